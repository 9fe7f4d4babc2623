#pragma once
// The part of the comfort settings the on-screen controls read for
// themselves: the stick fixed or floating, the controls' size, and whether
// a look stick's "Mouse Y" runs the other way.

namespace lb {
class PrefsStore;
}

namespace lb::game {

struct TouchControlSettings {
    static constexpr float kMinButtonSize = 0.6f, kMaxButtonSize = 1.6f;

    /// The stick comes to where the thumb lands (true) or stays put.
    bool joystickFloating = false;
    /// Scale of the on-screen stick and buttons about their pivots.
    float buttonSize = 1;
    /// A stick writing "Mouse Y" writes it the other way round.
    bool invertLook = false;

    /// "JoystickFloating", "ButtonSize" and "InvertLook" from the store; absent
    /// keys give the defaults above, a size out of range is brought inside it.
    static TouchControlSettings Load(const PrefsStore& store);
};

}  // namespace lb::game
