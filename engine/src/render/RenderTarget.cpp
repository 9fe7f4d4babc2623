/*
 * Provides off-screen images to render into, each a colour texture with a depth buffer, and reads
 * finished pixels back. Bind or BindScreen chooses where later drawing goes; the colour texture
 * can then be sampled by a following pass, as GpuGraphicsDevice::Blit does.
 */
#include "engine/render/RenderTarget.h"

#include "engine/render/Gl.h"

#include <algorithm>

namespace lb::render {

RenderTarget::RenderTarget(int width, int height) : m_width(width), m_height(height) {
    glGenTextures(1, &m_color);
    glBindTexture(GL_TEXTURE_2D, m_color);
    // Null data only reserves storage; the contents are undefined until something clears or draws
    // the target.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Depth is only tested, not sampled, so a renderbuffer is enough.
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    // Leaves the screen bound, so Bind must be called before drawing into the new target.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RenderTarget::~RenderTarget() {
    if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
    if (m_depth) glDeleteRenderbuffers(1, &m_depth);
    if (m_color) glDeleteTextures(1, &m_color);
}

// The viewport isn't part of a framebuffer object, so it has to be set along with each binding.
void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, m_width, m_height);
}

void RenderTarget::BindScreen(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

// Reads from whichever framebuffer is bound at the time, four bytes per pixel.
std::vector<uint8_t> ReadPixels(int width, int height) {
    std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL's rows start at the bottom; images start at the top.
    std::vector<uint8_t> out(raw.size());
    // Rows are copied in reverse: with a height of 3, output row 0 comes from raw row 2.
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + size_t(height - 1 - y) * row, row, out.data() + size_t(y) * row);
    return out;
}

}  // namespace lb::render
