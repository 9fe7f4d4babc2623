/*
 * Sizes a root canvas to the screen and lists the graphics to draw. ScaleFactor gives the pixels
 * per canvas unit; size and SafeRect divide by it, and Refresh writes it to the Transform, so the
 * layout and the transform agree. Nested canvases take no scale of their own and are drawn as part
 * of their root's tree.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiEventSystem.h"

#include <algorithm>
#include <cmath>

namespace lb {

void Canvas::Reflect(Schema<Canvas>& s) {
    s.Field("scaleMode", &Canvas::scaleMode);
    s.Field("scaleFactor", &Canvas::scaleFactor);
    s.Field("referenceResolution", &Canvas::referenceResolution);
    s.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    s.Field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::OnCreate() {
    UiEventSystem::Of(scene());
    Refresh();
}

Vec2 Canvas::screenSize() const {
    return scene().services().screenSize;
}

static bool Positive(float v) {
    return std::isfinite(v) && v > 0;
}

// Each path returns a finite factor above zero, which the divisions in size and SafeRect depend
// on. Bad settings or an empty screen give 1.
float Canvas::ScaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return Positive(scaleFactor) ? scaleFactor : 1.0f;
    const Vec2 screen = screenSize();
    if (!Positive(referenceResolution.x) || !Positive(referenceResolution.y) ||
        !Positive(screen.x) || !Positive(screen.y))
        return 1.0f;
    const float match =
        std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
    // Blending the logarithms makes doubling and halving weigh the same. With a reference of
    // 800x600 and a screen of 1600x600, logW is 1 and logH is 0: match 0 gives 2, match 1 gives 1,
    // and 0.5 gives about 1.41.
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    const float s = std::exp2(logW + (logH - logW) * match);
    return Positive(s) ? s : 1.0f;
}

Vec2 Canvas::size() const {
    const Vec2 screen = screenSize();
    const float s = ScaleFactor();
    return {std::max(0.0f, screen.x) / s, std::max(0.0f, screen.y) / s};
}

Rect Canvas::SafeRect() const {
    const Rect safe = SafeArea::ScreenRect(scene());
    const float s = ScaleFactor();
    return Rect{safe.x / s, safe.y / s, safe.width / s, safe.height / s};
}

bool Canvas::isRootCanvas() const {
    // The walk starts at the parent, so the canvas does not find itself. A disabled canvas further
    // up is not told apart here.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Refresh() {
    if (!isRootCanvas()) return;
    Transform& t = transform();
    const float s = ScaleFactor();
    Vec3 scale{s, s, s};
    if (const Transform* p = t.parent()) {
        // Undo whatever the non-UI parents scale by, so the screen sees exactly s.
        const Vec3 ps = p->lossyScale();
        // With s = 2 under a parent scaled by 4, the local scale becomes 0.5. An axis whose parent
        // scale is zero or not finite keeps plain s, as it cannot be divided out.
        for (int i = 0; i < 3; ++i)
            if (std::isfinite(ps[i]) && ps[i] != 0) scale[i] = s / ps[i];
    }
    // Each setter is called only on a difference, so refreshing an unchanged canvas writes nothing
    // to the Transform.
    if (t.localScale() != scale) t.SetLocalScale(scale);
    if (t.rotation() != math::Identity()) t.SetRotation(math::Identity());
    if (t.position() != Vec3{0, 0, 0}) t.SetPosition(Vec3{0, 0, 0});
}

// Goes on to the top instead of stopping at the first hit, so the outermost canvas wins; the
// object's own canvas counts too. Null when there is none.
Canvas* RootCanvasOf(const GameObject& object) {
    Canvas* top = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) top = c;
    return top;
}

// Depth first, parents before children; a hidden object or a disabled nested
// canvas hides its whole subtree.
static void CollectGraphics(GameObject& o, std::vector<Graphic*>& out) {
    if (!o.activeInHierarchy()) return;
    if (auto* c = o.GetComponent<Canvas>(); c && !c->enabled()) return;
    // A disabled graphic is left out by itself; its children are still visited below.
    for (auto* g : o.GetComponents<Graphic>())
        if (g->isActiveAndEnabled()) out.push_back(g);
    for (Transform* child : o.transform().children()) CollectGraphics(child->gameObject(), out);
}

std::vector<Graphic*> GraphicsInDrawOrder(Scene& scene) {
    std::vector<Canvas*> roots;
    for (Canvas* c : scene.FindAll<Canvas>())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    // The stable sort keeps canvases of equal sortingOrder in the order FindAll gave them.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    std::vector<Graphic*> out;
    for (Canvas* c : roots) CollectGraphics(c->gameObject(), out);
    return out;
}

}  // namespace lb
