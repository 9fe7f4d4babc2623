/*
 * Paints a scene's images and texts through one Painter2D batch, in the order GraphicsInDrawOrder
 * returns. Each graphic's rectangle is mapped to screen points by its RectTransform, and partly
 * filled images are cut in local space before that mapping.
 */
#include "engine/render/UiRenderer.h"

#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace lb::render {

namespace {

// A radial fill becomes a fan of triangles around the centre; other images become one rectangle.
// Nothing is drawn at zero alpha or zero fill.
void DrawImage(Painter2D& painter, TextureCache& textures, Image& image, RectTransform& rt) {
    const Color c = image.DrawColor();
    if (c.a <= 0.f) return;
    Rect local = image.DrawRect();
    const unsigned tex = textures.Get(image.sprite);
    const float fill = image.type == ImageType::Filled ? image.fillAmount() : 1.f;
    if (fill <= 0.f) return;
    auto screen = [&](Vec2 p) { return rt.LocalToScreenPoint(p); };
    if (image.type == ImageType::Filled && image.fillMethod == FillMethod::Radial360 && fill < 1.f) {
        // Clockwise from the top, as a clock hand sweeps.
        const Vec2 centre = local.center();
        const Vec2 half = local.size() * 0.5f;
        // A full turn would have 64 slices, so a fill of 0.25 uses 16; tiny fills still get one.
        const int segments = std::max(1, int(std::ceil(64 * fill)));
        for (int i = 0; i < segments; ++i) {
            const float a0 = 2 * math::kPi * fill * float(i) / float(segments);
            const float a1 = 2 * math::kPi * fill * float(i + 1) / float(segments);
            auto edge = [&](float a) {
                // The unit circle stretched onto the box, pushed out to its border.
                Vec2 d(std::sin(a), std::cos(a));
                // The larger of the two parts is at least about 0.707, so this cannot divide by
                // zero. At 45 degrees k is about 1.414, which puts the point on the box's corner.
                const float k = 1.f / std::max(std::fabs(d.x), std::fabs(d.y));
                return centre + d * k * half;
            };
            const Vec2 p0 = edge(a0), p1 = edge(a1);
            // Sprite rows run top-down: v counts from the image's top.
            auto uv = [&](Vec2 p) {
                // The lower bound avoids dividing by zero for a box without width or height.
                const Vec2 t = (p - local.min()) / glm::max(local.size(), Vec2(1e-6f));
                return Vec2(t.x, 1.f - t.y);
            };
            painter.Triangle(screen(centre), screen(p0), screen(p1), c, tex, uv(centre), uv(p0), uv(p1));
        }
        return;
    }
    Vec2 uvMax(1, 1);
    if (image.type == ImageType::Filled && image.fillMethod == FillMethod::Horizontal) {
        // Box and sampled part shrink together, so the image is cut and not squeezed: 200 wide at
        // 0.25 gives 50, with u ending at 0.25.
        local.width *= fill;
        uvMax.x = fill;
    } else if (image.type == ImageType::Filled && image.fillMethod == FillMethod::Vertical) {
        // At a fill of 0.25 v runs from 1 to 0.75, the image's lowest quarter.
        local.height *= fill;
        uvMax.y = fill;
    }
    // Sprite rows run top-down, so the rectangle's bottom edge samples v = 1.
    painter.Rect(screen(local.min()), screen(local.max()), c, tex, {0, 1}, {uvMax.x, 1.f - uvMax.y});
}

void DrawText(Painter2D& painter, Text& text, RectTransform& rt) {
    const Color c = text.DrawColor();
    if (c.a <= 0.f || text.text.empty()) return;
    const Rect local = rt.rect();
    // A flipped transform can swap these corners, so they are ordered again by min and max below.
    const Vec2 lo = rt.LocalToScreenPoint(local.min()), hi = rt.LocalToScreenPoint(local.max());
    // Font pixels follow the canvas scale, so texts keep their place in the layout.
    const Canvas* canvas = RootCanvasOf(text.gameObject());
    const float scale = canvas ? canvas->ScaleFactor() : 1.f;
    // Relies on the enum counting row by row from the top left: 5 gives column 2, right, and row
    // 1, middle.
    const int a = static_cast<int>(text.alignment);
    const TextAlign h = a % 3 == 0 ? TextAlign::Left : a % 3 == 1 ? TextAlign::Center : TextAlign::Right;
    const TextVAlign v = a / 3 == 0 ? TextVAlign::Top : a / 3 == 1 ? TextVAlign::Middle : TextVAlign::Bottom;
    painter.Text(text.text, glm::min(lo, hi), glm::max(lo, hi), float(text.fontSize) * scale, c, h, v);
}

}  // namespace

void UiRenderer::Render(Scene& scene, int width, int height) {
    const auto graphics = GraphicsInDrawOrder(scene);
    if (graphics.empty()) return;
    m_painter.Begin(width, height);
    for (Graphic* g : graphics) {
        RectTransform* rt = g->rectTransform();
        // Graphics without a RectTransform are skipped, and those that are neither Image nor Text
        // draw nothing.
        if (!rt) continue;
        if (auto* image = dynamic_cast<Image*>(g)) DrawImage(m_painter, m_textures, *image, *rt);
        else if (auto* text = dynamic_cast<Text*>(g)) DrawText(m_painter, *text, *rt);
    }
    m_painter.End();
}

}  // namespace lb::render
