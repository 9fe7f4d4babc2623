/*
 * Renders a fixed set of characters from a font file into one single-channel texture image and
 * answers glyph and text-width queries from it. Load does all the FreeType work up front: it
 * rasterises each glyph, packs the results in rows and records their texture coordinates.
 * Afterwards the atlas no longer needs the font, and Get and LineWidth only read the finished
 * table.
 */
#include "engine/render/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>

namespace lb::render {

// Each lead byte tells how many continuation bytes follow, and each of those adds six bits. C3 A9
// gives 3, then (3 << 6) | 0x29 = 0xE9.
std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        int extra;
        uint32_t cp;
        if (c < 0x80) { extra = 0; cp = c; }
        else if ((c >> 5) == 0x6) { extra = 1; cp = c & 0x1fu; }
        else if ((c >> 4) == 0xe) { extra = 2; cp = c & 0x0fu; }
        else if ((c >> 3) == 0x1e) { extra = 3; cp = c & 0x07u; }
        else { out.push_back(0xfffd); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + size_t(k) >= n || (s[i + size_t(k)] & 0xc0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (s[i + size_t(k)] & 0x3fu);
        }
        // A broken or cut-off sequence yields one U+FFFD and skips only its first byte, so a valid
        // character right behind it is still decoded: C3 41 gives U+FFFD and "A".
        if (!ok) { out.push_back(0xfffd); ++i; continue; }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// Returns the first of these files that exists, or an empty string when none does.
std::string DefaultFontFile() {
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/TTF/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(f, ec)) return f;
    }
    return {};
}

// Returns null and fills `error` on failure; each early return after FT_Init_FreeType also closes
// the library.
std::unique_ptr<FontAtlas> FontAtlas::Load(const std::string& fontFile, int pixelSize, std::string& error) {
    if (pixelSize < 4 || pixelSize > 256) {
        error = "font size " + std::to_string(pixelSize) + " is out of range";
        return nullptr;
    }
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) {
        error = "cannot start FreeType";
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(lib, fontFile.c_str(), 0, &face)) {
        error = "cannot read the font " + fontFile;
        FT_Done_FreeType(lib);
        return nullptr;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));

    auto atlas = std::unique_ptr<FontAtlas>(new FontAtlas());
    atlas->m_pixelSize = pixelSize;
    // FreeType metrics are in 1/64 pixel, so 1216 means 19 pixels.
    atlas->m_lineHeight = float(face->size->metrics.height) / 64.f;
    atlas->m_ascender = float(face->size->metrics.ascender) / 64.f;

    std::vector<uint32_t> codes;
    for (uint32_t c = 32; c < 127; ++c) codes.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) codes.push_back(c);
    codes.push_back(0xfffd);

    // Shelf packing into a square-ish atlas wide enough for all glyphs.
    const int width = std::max(256, pixelSize * 16);
    struct Raster {
        uint32_t code;
        int w, h;
        std::vector<uint8_t> bits;
        Glyph g;
    };
    std::vector<Raster> rasters;
    for (uint32_t code : codes) {
        // A character that fails to load is left out, and Get later replaces it.
        if (FT_Load_Char(face, code, FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot slot = face->glyph;
        Raster r{code, int(slot->bitmap.width), int(slot->bitmap.rows), {}, {}};
        // The slot is reused by the next FT_Load_Char, so the bitmap is copied out now. Rows are
        // taken by pitch, which may exceed the width, and stored without padding. A space has an
        // empty bitmap and only its advance matters.
        r.bits.resize(size_t(r.w) * size_t(r.h));
        for (int y = 0; y < r.h; ++y)
            std::copy_n(slot->bitmap.buffer + y * slot->bitmap.pitch, r.w, r.bits.data() + size_t(y) * size_t(r.w));
        r.g.size = {float(r.w), float(r.h)};
        r.g.bearing = {float(slot->bitmap_left), float(slot->bitmap_top)};
        r.g.advance = float(slot->advance.x) / 64.f;
        rasters.push_back(std::move(r));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    int x = 1, y = 1, shelf = 0;
    std::vector<std::pair<int, int>> places;
    for (auto& r : rasters) {
        // A glyph that would pass the right edge starts a new row below the tallest glyph of the
        // current one. The one-pixel gaps keep neighbours from bleeding into each other when the
        // texture is filtered.
        if (x + r.w + 1 > width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        places.emplace_back(x, y);
        x += r.w + 1;
        shelf = std::max(shelf, r.h);
    }
    // Rounds up to a power of two: y = 100 with a shelf of 30 needs 131 rows and gets 256.
    int height = 1;
    while (height < y + shelf + 1) height *= 2;
    atlas->m_width = width;
    atlas->m_height = height;
    atlas->m_pixels.assign(size_t(width) * size_t(height), 0);
    for (size_t i = 0; i < rasters.size(); ++i) {
        auto& r = rasters[i];
        auto [px, py] = places[i];
        for (int row = 0; row < r.h; ++row)
            std::copy_n(r.bits.data() + size_t(row) * size_t(r.w), r.w,
                        atlas->m_pixels.data() + size_t(py + row) * size_t(width) + size_t(px));
        r.g.uvMin = {float(px) / float(width), float(py) / float(height)};
        r.g.uvMax = {float(px + r.w) / float(width), float(py + r.h) / float(height)};
        atlas->m_glyphs[r.code] = r.g;
    }
    // Get falls back to '?' without a further check, so an atlas lacking it is refused here.
    if (!atlas->m_glyphs.count('?')) {
        error = "the font " + fontFile + " has no usable glyphs";
        return nullptr;
    }
    return atlas;
}

const Glyph& FontAtlas::Get(uint32_t codePoint) const {
    auto it = m_glyphs.find(codePoint);
    if (it != m_glyphs.end()) return it->second;
    return m_glyphs.at('?');
}

// Sums advances as one line, without kerning; characters outside the atlas count with the width of
// '?'.
float FontAtlas::LineWidth(const std::string& utf8) const {
    float w = 0;
    for (uint32_t c : DecodeUtf8(utf8)) w += Get(c).advance;
    return w;
}

}  // namespace lb::render
