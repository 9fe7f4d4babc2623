#pragma once
// Layout of a UI element inside its parent's rectangle.
//
// Coordinates. A UI object's world Transform position is its pivot in SCREEN
// PIXELS (origin bottom-left). A root Canvas sits at screen (0, 0) with scale
// s (its scale factor), so every local position below it is in canvas units
// (screen pixels / s). The canvas rectangle covers the screen with its pivot
// at the bottom-left corner.
//
// Placement. With the parent's rectangle P (relative to the parent's pivot):
//   anchor corners  A0 = P.min + anchorMin * P.size,  A1 = P.min + anchorMax * P.size
//   size            = (A1 - A0) + sizeDelta
//   local position  = lerp(A0, A1, pivot) + anchoredPosition   (in parent units)
//   own rectangle   = [-pivot * size, (1 - pivot) * size]        (relative to own pivot)
// A parent without a RectTransform or a Canvas counts as an empty rectangle
// at its origin. On the canvas's own object the rectangle is the canvas's.
// For a child of a root canvas, P is the canvas's safe area (Canvas::SafeRect)
// unless the child sets ignoreSafeArea; with no cut-outs the two are the same.
//
// Two writers, one element. Code may write `anchoredPosition` (a joystick knob)
// or move the Transform (`transform().SetPosition(screenPoint)` for a dragged
// icon, or SetParent). Refresh() reconciles them: a changed anchoredPosition
// wins; otherwise a Transform that moved since the last layout (or got a new
// parent) keeps its place and anchoredPosition is derived from it; otherwise
// anchoredPosition places the element, so it follows its anchors when the
// parent's rectangle changes (a window resize). The first layout (when the
// component is created) uses anchoredPosition alone, so the "position" of a
// UI object in a scene file is ignored. The event system lays out every
// element before routing input and after the late steps; the queries below
// lay out on demand, so they always see fresh values.
//
// The z of the local position, the rotation and the scale stay the owner's;
// rotation and scale are honoured by the screen queries (the screen looks
// straight down the z axis).

#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Rect.h"

namespace lb {

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    /// On a root canvas's child: laid out over the whole screen rather than
    /// its safe area (a full-screen background or fade). Ignored further down.
    bool ignoreSafeArea = false;

    static void Reflect(Schema<RectTransform>& s);

    /// Brings the Transform in line with the layout (parents first).
    void Refresh();

    /// While one lives, every element is laid out at most once: a pass over
    /// all elements refreshes each parent once instead of once per child.
    /// Nothing may move UI elements while it lives, but the layout itself.
    class LayoutPass {
    public:
        LayoutPass();
        ~LayoutPass();
        LayoutPass(const LayoutPass&) = delete;
        LayoutPass& operator=(const LayoutPass&) = delete;

    private:
        unsigned m_outer;
    };
    /// Own rectangle in local (canvas) units, relative to the pivot.
    Rect rect();
    /// Bounding rectangle of the element on screen, in pixels.
    Rect ScreenRect();
    /// True when the screen point falls inside the element (left and bottom
    /// edges in, right and top edges out).
    bool Contains(Vec2 screenPoint);
    /// A point given relative to the pivot in local units, in screen pixels.
    Vec2 LocalToScreenPoint(Vec2 local);
    /// Screen position of the rectangle's centre, in pixels.
    Vec2 ScreenCenter() { return LocalToScreenPoint(rect().center()); }

    /// Sets both anchors at once (fill anchors of a slider, stretch to parent).
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    /// "anchoredPosition" and "sizeDelta", two floats each.
    bool SetAnimatedValue(const std::string& property, const float* values, int count) override;

protected:
    void OnCreate() override { Refresh(); }

private:
    friend bool ScreenPointToLocalPointInRectangle(RectTransform&, Vec2, Vec2&);
    void Place(Vec2 local);
    /// Screen point to local units, by the Transform alone (no layout).
    bool ScreenToLocal(Vec2 screenPoint, Vec2& local) const;

    bool m_laidOut = false;
    Vec2 m_appliedLocal{0, 0};
    Vec2 m_appliedAnchored{0, 0};
    const Transform* m_appliedParent = nullptr;  // compared only, never dereferenced
    Rect m_rect;
    unsigned m_pass = 0;  // the layout pass that last laid this element out
};

/// Converts a screen point into `rect`'s local units relative to its pivot
/// (with a centred pivot the centre gives (0, 0) and the right edge
/// (width / 2, 0)). False, leaving `local` alone, when the element cannot map
/// points back (it is scaled to nothing or edge-on, or the values are not finite).
bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screenPoint, Vec2& local);

}  // namespace lb
