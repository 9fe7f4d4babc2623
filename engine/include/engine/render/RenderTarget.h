#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lb::render {

/// An offscreen colour + depth buffer a camera renders into, or an image
/// effect's intermediate image.
class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    void Bind() const;
    /// Binds the window's own framebuffer at the given size.
    static void BindScreen(int width, int height);
    unsigned colorTexture() const { return m_color; }
    unsigned framebuffer() const { return m_fbo; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    unsigned m_fbo = 0, m_color = 0, m_depth = 0;
    int m_width = 0, m_height = 0;
};

/// RGBA8 pixels of the bound framebuffer, top row first.
std::vector<uint8_t> ReadPixels(int width, int height);
/// Writes RGBA8 pixels (top row first) to a PNG; false with a reason.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace lb::render
