/*
 * Paints flat shapes, textured quads and text in pixel coordinates with the origin at the bottom
 * left. After a successful Init, a frame runs Begin, then the shape calls, then End. Shapes become
 * vertices in one CPU-side batch, which is sent to GL whenever the texture changes and once more
 * at End, so they land in call order and later ones blend over earlier ones. Font atlases and
 * their textures are created on first use and cached per pixel size.
 */
#include "engine/render/Painter2D.h"

#include "engine/core/Log.h"
#include "engine/render/Gl.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <sstream>

namespace lb::render {

namespace {

// Colour and the text flag travel with each vertex, so shapes that differ only in these can share
// a draw call.
const char* kVertex = R"(
in vec2 aPosition;
in vec2 aUv;
in vec4 aColor;
in float aIsText;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out float vIsText;
void main() {
    vUv = aUv;
    vColor = aColor;
    vIsText = aIsText;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Text atlases hold coverage in the red channel.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vIsText;
uniform sampler2D uTexture;
uniform float uGamma;  // the player's brightness: 1 leaves colours alone
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    vec4 c = vIsText > 0.5 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
    fragColor = vec4(pow(clamp(c.rgb, 0.0, 1.0), vec3(uGamma)), c.a);
}
)";

}  // namespace

Painter2D::Painter2D() = default;

Painter2D::~Painter2D() {
    for (auto& [atlas, tex] : m_fontTextures) glDeleteTextures(1, &tex);
    if (m_white) glDeleteTextures(1, &m_white);
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
}

// Returns false, with no buffers or textures made, if the program doesn't build. A missing font is
// only logged: shapes still work and Text draws nothing.
bool Painter2D::Init(std::string& error) {
    if (!m_program.Build("painter", kVertex, kFragment, error)) return false;
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // Slots 0 and 2 are aPosition and aUv (bound by ShaderProgram); colour
    // and the text flag take 1 and 3.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, pos)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glBindVertexArray(0);
    const GLint color = glGetAttribLocation(0, "aColor");
    (void)color;
    // Untextured shapes sample this single white pixel; multiplying by 1 leaves their colour as it
    // is, so they need no shader of their own.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_fontFile = DefaultFontFile();
    if (m_fontFile.empty()) Log::Write("render: no font file found; texts are not drawn");
    return true;
}

// Sets up the program, uniforms and blending that Flush depends on but doesn't restore, so other
// GL code that changes them must not run before End.
void Painter2D::Begin(int width, int height) {
    // A size of 0, as from a minimised window, would make the projection divide by zero.
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    glViewport(0, 0, m_width, m_height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_program.Use();
    m_program.Set("uProjection", glm::ortho(0.f, float(m_width), 0.f, float(m_height), -1.f, 1.f));
    m_program.Set("uTexture", 0);
    m_program.Set("uGamma", m_gamma);
}

// The shader raises colours to this power, so 2 darkens a channel of 0.5 to 0.25 and 0.5 lifts it
// to about 0.71. NaN and infinity fall back to 1. A new value shows from the next Begin, where the
// uniform is set.
void Painter2D::SetGamma(float gamma) { m_gamma = std::isfinite(gamma) ? std::clamp(gamma, 0.25f, 4.f) : 1.f; }

void Painter2D::Push(unsigned texture, bool text, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& c) {
    // A batch is drawn with a single texture, so waiting shapes must go out before m_batchTexture
    // changes; otherwise they would be drawn with the new one.
    if (texture != m_batchTexture) {
        Flush();
        m_batchTexture = texture;
    }
    const Vec4 col(c.r, c.g, c.b, c.a);
    const float t = text ? 1.f : 0.f;
    const QuadVertex a{{min.x, min.y}, {uvMin.x, uvMin.y}, col, t}, b{{max.x, min.y}, {uvMax.x, uvMin.y}, col, t},
        cc{{max.x, max.y}, {uvMax.x, uvMax.y}, col, t}, d{{min.x, max.y}, {uvMin.x, uvMax.y}, col, t};
    // Two triangles share the diagonal from a to cc. There is no index buffer, so a quad costs six
    // vertices.
    m_batch.insert(m_batch.end(), {a, b, cc, a, cc, d});
}

void Painter2D::Rect(Vec2 min, Vec2 max, const Color& color, unsigned texture, Vec2 uvMin, Vec2 uvMax) {
    Push(texture ? texture : m_white, false, min, max, uvMin, uvMax, color);
}

// Sizes are rounded and clamped before lookup: 15.6 uses the 16 pixel atlas, 2 uses 4 and 1000
// uses 256. A failed load is cached as null, so it is logged once per size and Text skips drawing.
const FontAtlas* Painter2D::Font(float pixelSize) {
    if (m_fontFile.empty()) return nullptr;
    const int size = std::clamp(int(std::lround(pixelSize)), 4, 256);
    auto it = m_fonts.find(size);
    if (it == m_fonts.end()) {
        std::string error;
        auto atlas = FontAtlas::Load(m_fontFile, size, error);
        if (!atlas) Log::Write("render: " + error);
        it = m_fonts.emplace(size, std::move(atlas)).first;
    }
    return it->second.get();
}

// Textures are keyed by the atlas address, so an atlas must not move or be freed while its entry
// is in use.
unsigned Painter2D::FontTexture(const FontAtlas& atlas) {
    auto it = m_fontTextures.find(&atlas);
    if (it != m_fontTextures.end()) return it->second;
    unsigned tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Atlas rows are packed one byte per pixel. With the default alignment of 4, GL would read a
    // 30 pixel row as 32 bytes and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.atlasWidth(), atlas.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_fontTextures.emplace(&atlas, tex);
    return tex;
}

// Follows the same batching rule as Push, which can only build quads.
void Painter2D::Triangle(Vec2 a, Vec2 b, Vec2 c, const Color& color, unsigned texture, Vec2 uvA, Vec2 uvB,
                         Vec2 uvC) {
    const unsigned tex = texture ? texture : m_white;
    if (tex != m_batchTexture) {
        Flush();
        m_batchTexture = tex;
    }
    const Vec4 col(color.r, color.g, color.b, color.a);
    m_batch.insert(m_batch.end(), {QuadVertex{a, uvA, col, 0.f}, QuadVertex{b, uvB, col, 0.f},
                                   QuadVertex{c, uvC, col, 0.f}});
}

// Splits at newlines and places the lines against the box; they are neither wrapped nor clipped to
// it. Blank lines between others keep their height, but a final newline adds no line.
void Painter2D::Text(const std::string& utf8, Vec2 boxMin, Vec2 boxMax, float pixelSize, const Color& color,
                     TextAlign align, TextVAlign valign) {
    const FontAtlas* font = Font(pixelSize);
    if (!font || utf8.empty()) return;
    const unsigned tex = FontTexture(*font);
    std::vector<std::string> lines;
    std::stringstream ss(utf8);
    for (std::string line; std::getline(ss, line);) lines.push_back(line);
    const float lineH = font->lineHeight();
    const float blockH = lineH * float(lines.size());
    // y points up, so top is the upper edge of the first line. In a box from 0 to 100, two lines
    // of height 20 start at 100 for Top, 70 for the middle and 40 for Bottom.
    float top = valign == TextVAlign::Top      ? boxMax.y
                : valign == TextVAlign::Bottom ? boxMin.y + blockH
                                               : (boxMin.y + boxMax.y) * 0.5f + blockH * 0.5f;
    for (const std::string& line : lines) {
        const float w = font->LineWidth(line);
        float x = align == TextAlign::Left ? boxMin.x
                  : align == TextAlign::Right ? boxMax.x - w
                                              : (boxMin.x + boxMax.x - w) * 0.5f;
        const float baseline = top - font->ascender();
        for (uint32_t cp : DecodeUtf8(line)) {
            const Glyph& g = font->Get(cp);
            // Glyphs without pixels, such as a space, add no quad but still advance x.
            if (g.size.x > 0 && g.size.y > 0) {
                // Only the quad is snapped to whole pixels, to keep glyphs sharp under linear
                // filtering. x keeps its fraction, so rounding errors don't add up along the line.
                const Vec2 min(std::round(x + g.bearing.x), std::round(baseline + g.bearing.y - g.size.y));
                // Atlas rows run top-down; flip v so the glyph stands upright.
                Push(tex, true, min, min + g.size, {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, color);
            }
            x += g.advance;
        }
        top -= lineH;
    }
}

// Draws what is waiting and empties the batch; with nothing waiting it touches no GL state.
void Painter2D::Flush() {
    if (m_batch.empty()) return;
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_batch.size() * sizeof(QuadVertex)), m_batch.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, isText)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_batchTexture);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_batch.size()));
    glBindVertexArray(0);
    m_batch.clear();
}

// Shapes still in the batch would otherwise not appear. Blending is switched off again, but depth
// testing and culling stay disabled.
void Painter2D::End() {
    Flush();
    glDisable(GL_BLEND);
}

}  // namespace lb::render
