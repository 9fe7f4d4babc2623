#pragma once
// The part of the screen that a phone's notch, camera hole and rounded
// corners leave free. The platform says how far each edge is covered
// (insets, in screen pixels); root canvases lay their children out in what
// is left, so a control anchored to a corner stays clear of the cut-outs.
//
// The rule for full-screen backgrounds: a canvas's root child with
// RectTransform::ignoreSafeArea set is laid out over the whole screen
// (fades, dimmed panels behind a menu); everything else keeps to the safe
// area. Children deeper down follow their parents as always.

#include "engine/scene/Scene.h"
#include "engine/ui/Rect.h"

#include <string>

namespace lb {

/// How far each edge of the screen is covered, in pixels (never negative).
struct SafeInsets {
    float left = 0, top = 0, right = 0, bottom = 0;

    bool none() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool operator==(const SafeInsets&) const = default;

    /// The screen (origin bottom-left) less the insets. Insets that meet or
    /// cross on a small screen leave an empty rectangle where they meet,
    /// never one of negative size.
    Rect Within(Vec2 screenSize) const;

    /// Reads "L,T,R,B": four whole numbers of pixels, each 0 to 16384.
    /// False with one line in `error` (and `out` untouched) otherwise.
    static bool Parse(const std::string& text, SafeInsets& out, std::string& error);
};

/// The safe area of one scene's screen, held where its canvases find it. The
/// window front-end sets it on every scene it shows; a scene nobody set it
/// for (headless runs, most tests) has the whole screen.
class SafeArea : public SceneSystem {
public:
    explicit SafeArea(Scene&) {}
    static SafeArea& Of(Scene& scene) { return scene.System<SafeArea>(); }

    SafeInsets insets;

    /// The safe rectangle of `scene`'s screen in pixels: the whole screen
    /// when no safe area was set for it.
    static Rect ScreenRect(const Scene& scene);
};

}  // namespace lb
