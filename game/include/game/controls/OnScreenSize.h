#pragma once
// An on-screen control's size as the scene made it, and that size times the
// player's "ButtonSize": the control grows or shrinks about its pivot and
// keeps its place relative to its anchors.

#include "engine/core/Math.h"

namespace lb {
class RectTransform;
}

namespace lb::game {

class OnScreenSize {
public:
    /// Sizes `rect` to `scale` times the size it had the first time this was
    /// called. A scale that is not a positive finite number counts as 1.
    void Apply(RectTransform& rect, float scale);

private:
    bool m_known = false;
    Vec2 m_sizeDelta{0, 0};
};

}  // namespace lb::game
