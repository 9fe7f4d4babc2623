#pragma once
// Where the on-screen stick sits for a thumb: a fixed stick stays at its own
// place; a floating one comes to where the thumb lands within its zone.

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace lb::game {

class JoystickPlacement {
public:
    /// `floating`: the stored "JoystickFloating"; `rest`: the stick's own
    /// centre; `zone`: where a thumb may start a floating stick; `borderSize`:
    /// the stick's border in the same units, already times "ButtonSize".
    JoystickPlacement(bool floating, Vec2 rest, Rect zone, Vec2 borderSize)
        : m_floating(floating), m_rest(rest), m_zone(zone), m_size(borderSize) {}

    /// A press here takes the stick: inside the border when fixed, anywhere in
    /// the zone when floating.
    bool Takes(Vec2 press) const;
    /// The stick's centre while this press holds it: `rest` when fixed; the
    /// press moved just far enough into the zone for the whole border to fit
    /// when floating (the zone's centre if the border is bigger than the zone).
    Vec2 CentreFor(Vec2 press) const;
    /// Deflection of a finger at `finger` from a stick centred at `centre`:
    /// (offset / border size) with a length of at most 1, as the fixed stick reads it.
    Vec2 Deflection(Vec2 centre, Vec2 finger) const;

private:
    bool m_floating;
    Vec2 m_rest;
    Rect m_zone;
    Vec2 m_size;
};

}  // namespace lb::game
