#pragma once
#include "engine/render/Painter2D.h"

namespace lb {
class Scene;
}

namespace lb::render {

class TextureCache;

/// Draws the scene's canvases over the 3D image: images (simple and
/// filled), texts, and the buttons' and sliders' looks through their
/// graphics' tint, in the UI's own draw order.
class UiRenderer {
public:
    UiRenderer(Painter2D& painter, TextureCache& textures) : m_painter(painter), m_textures(textures) {}
    void Render(Scene& scene, int width, int height);

private:
    Painter2D& m_painter;
    TextureCache& m_textures;
};

}  // namespace lb::render
