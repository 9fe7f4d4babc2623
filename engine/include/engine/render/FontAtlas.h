#pragma once
#include "engine/core/Math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lb::render {

/// One glyph's place in the atlas and how it sits on the baseline (pixels).
struct Glyph {
    Vec2 uvMin{0}, uvMax{0};
    Vec2 size{0};     ///< bitmap width and height
    Vec2 bearing{0};  ///< left of the bitmap from the pen, top above the baseline
    float advance = 0;
};

/// A TrueType font rasterised once at one pixel size into a single-channel
/// atlas: printable ASCII and Latin-1, so menu texts in western languages draw.
class FontAtlas {
public:
    /// Loads `fontFile` at `pixelSize`; nullptr with a reason in `error`.
    static std::unique_ptr<FontAtlas> Load(const std::string& fontFile, int pixelSize, std::string& error);

    /// The glyph of a code point; the '?' glyph for one the atlas lacks.
    const Glyph& Get(uint32_t codePoint) const;
    int pixelSize() const { return m_pixelSize; }
    float lineHeight() const { return m_lineHeight; }
    float ascender() const { return m_ascender; }
    int atlasWidth() const { return m_width; }
    int atlasHeight() const { return m_height; }
    /// Coverage, one byte a pixel, rows from the top.
    const std::vector<uint8_t>& pixels() const { return m_pixels; }

    /// Width in pixels of one line of UTF-8 text.
    float LineWidth(const std::string& utf8) const;

private:
    int m_pixelSize = 0;
    float m_lineHeight = 0, m_ascender = 0;
    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_pixels;
    std::map<uint32_t, Glyph> m_glyphs;
};

/// Decodes UTF-8 into code points; a broken sequence becomes U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

/// The UI font: the first of the usual Debian font files that exists.
std::string DefaultFontFile();

}  // namespace lb::render
