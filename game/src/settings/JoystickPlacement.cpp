/*
 * Decides whether a press takes hold of the stick, where its centre goes, and how far a finger
 * deflects it.
 */
#include "game/settings/JoystickPlacement.h"

#include <algorithm>
#include <cmath>

namespace lb::game {

bool JoystickPlacement::Takes(Vec2 press) const {
    if (m_floating) return m_zone.Contains(press);
    const Rect border = Rect::FromMinMax(m_rest - m_size * 0.5f, m_rest + m_size * 0.5f);
    return border.Contains(press);
}

Vec2 JoystickPlacement::CentreFor(Vec2 press) const {
    if (!m_floating) return m_rest;
    auto axis = [](float p, float lo, float extent, float size) {
        const float half = size * 0.5f;
        // A zone smaller than the stick would give clamp a low bound above its high one, which is
        // undefined, so the stick is centred on that axis.
        if (size >= extent) return lo + extent * 0.5f;
        return std::clamp(p, lo + half, lo + extent - half);
    };
    return {axis(press.x, m_zone.x, m_zone.width, m_size.x), axis(press.y, m_zone.y, m_zone.height, m_size.y)};
}

Vec2 JoystickPlacement::Deflection(Vec2 centre, Vec2 finger) const {
    if (!(m_size.x > 0) || !(m_size.y > 0)) return {0, 0};
    // Measured in full sizes: with a size of 100, a finger 50 away gives 0.5 and full deflection
    // needs 100.
    Vec2 d = (finger - centre) / m_size;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (!std::isfinite(len)) return {0, 0};
    if (len > 1) d /= len;
    return d;
}

}  // namespace lb::game
