#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Rect.h"

#include <vector>

namespace lb {

class Graphic;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
LB_ENUM_NAMES(CanvasScaleMode, {CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
              {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"})

/// A screen-space overlay: the root of a UI hierarchy. Its rectangle covers
/// the screen in canvas units (screen pixels / scale factor), with its pivot
/// at the bottom-left corner. Its children are laid out in the screen's safe
/// area unless they say otherwise (RectTransform::ignoreSafeArea). The screen size is read from the runner's
/// services on every layout, so a window resize takes effect at once.
///
/// A canvas below another canvas is laid out as a plain element of its
/// parent (its own settings are not used); disabling it hides its subtree.
/// Creating a canvas creates the scene's UiEventSystem.
class Canvas final : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    /// Scale of a constant-pixel-size canvas (values <= 0 or not finite count as 1).
    float scaleFactor = 1;
    /// Screen size the layout was made for (scale with screen size).
    Vec2 referenceResolution{1280, 720};
    /// 0 scales with the width, 1 with the height, in between blends the two
    /// in log space (clamped to 0..1).
    float matchWidthOrHeight = 0;
    /// Higher draws on top (and gets the pointer first); equal orders go by scene order.
    int sortingOrder = 0;

    static void Reflect(Schema<Canvas>& s);

    /// Screen pixels per canvas unit for the current screen (always > 0).
    float ScaleFactor() const;
    /// Canvas size in canvas units.
    Vec2 size() const;
    /// Own rectangle relative to its pivot (the bottom-left corner).
    Rect rect() const { return Rect{0, 0, size().x, size().y}; }
    /// The screen's safe area (see SafeArea.h) in canvas units, relative to
    /// the same pivot: where its root children are laid out. The whole
    /// rectangle when the screen has no cut-outs.
    Rect SafeRect() const;
    /// The screen size it lays out for, in pixels.
    Vec2 screenSize() const;
    /// No canvas on any object above it.
    bool isRootCanvas() const;
    /// Places its Transform at screen (0, 0) with scale ScaleFactor() and no
    /// rotation (root canvases only; a nested canvas is left alone).
    void Refresh();

protected:
    void OnCreate() override;
};

/// The root canvas of `object` (the top-most Canvas on it or above), nullptr when none.
Canvas* RootCanvasOf(const GameObject& object);

/// Every active, enabled graphic under an active, enabled root canvas, in
/// draw order: canvases by sortingOrder (then scene order), each drawn depth
/// first, parents before children, earlier siblings before later ones. The
/// last one is the top-most. The renderer draws this list.
std::vector<Graphic*> GraphicsInDrawOrder(Scene& scene);

}  // namespace lb
