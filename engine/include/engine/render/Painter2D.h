#pragma once
#include "engine/core/Math.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/ShaderProgram.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lb::render {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

/// Screen-space drawing in pixels (origin bottom-left): coloured or
/// textured rectangles and text. Draws are batched per texture and flushed
/// in order, so later draws cover earlier ones.
class Painter2D {
public:
    Painter2D();
    ~Painter2D();
    bool Init(std::string& error);

    void Begin(int width, int height);
    /// `texture` 0 draws flat colour; uv in texture space (v up).
    void Rect(Vec2 min, Vec2 max, const Color& color, unsigned texture = 0, Vec2 uvMin = {0, 0},
              Vec2 uvMax = {1, 1});
    /// A filled triangle (radial fills).
    void Triangle(Vec2 a, Vec2 b, Vec2 c, const Color& color, unsigned texture = 0, Vec2 uvA = {0, 0},
                  Vec2 uvB = {0, 0}, Vec2 uvC = {0, 0});
    /// One line or several ('\n') laid out inside `box`.
    void Text(const std::string& utf8, Vec2 boxMin, Vec2 boxMax, float pixelSize, const Color& color,
              TextAlign align, TextVAlign valign = TextVAlign::Middle);
    void End();

    /// Exponent put on every colour channel drawn from the next Begin on (the
    /// player's brightness); 1 leaves colours alone. Kept within 0.25..4.
    void SetGamma(float gamma);
    float gamma() const { return m_gamma; }

    /// The atlas for a pixel size (rounded), made on first use.
    const FontAtlas* Font(float pixelSize);

private:
    struct QuadVertex {
        Vec2 pos, uv;
        Vec4 color;
        float isText;
    };
    void Flush();
    void Push(unsigned texture, bool text, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& c);
    unsigned FontTexture(const FontAtlas& atlas);

    ShaderProgram m_program;
    unsigned m_vao = 0, m_vbo = 0, m_white = 0;
    std::vector<QuadVertex> m_batch;
    unsigned m_batchTexture = 0;
    int m_width = 1, m_height = 1;
    float m_gamma = 1;
    std::string m_fontFile;
    std::map<int, std::unique_ptr<FontAtlas>> m_fonts;
    std::map<const FontAtlas*, unsigned> m_fontTextures;
};

}  // namespace lb::render
