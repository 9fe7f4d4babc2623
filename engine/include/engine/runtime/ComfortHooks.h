#pragma once
// What the player's comfort settings ask of the window front-end, as plain
// values the game writes and the front-end reads once a frame. The game
// never includes a render header: it reaches this through Services::comfort.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lb {

class Scene;

/// One rebindable keyboard action and its default key (SDL key names).
struct KeyAction {
    const char* action;
    const char* defaultKey;
};

/// The actions the keyboard can be rebound for. "Forward".."Right" drive the
/// "Vertical" and "Horizontal" axes; the others press the virtual button of
/// the same name.
inline constexpr KeyAction kKeyActions[] = {
    {"Forward", "W"},  {"Back", "S"},         {"Left", "A"},      {"Right", "D"},
    {"Run", "Left Shift"}, {"Crouch", "C"},   {"Interact", "E"},
};

/// Keys that always do the same thing, whatever is rebound: Escape and the
/// phone's back key pause, the arrows and the right Shift are second keys for
/// moving and running, F11 and F12 are the window's own. Binding an action to
/// one of them is a conflict.
inline constexpr KeyAction kFixedKeys[] = {
    {"Pause", "Escape"}, {"Pause", "AC Back"}, {"Forward", "Up"}, {"Back", "Down"},
    {"Left", "Left"},    {"Right", "Right"},   {"Run", "Right Shift"},
    {"Fullscreen", "F11"}, {"Screenshot", "F12"},
};

/// A caption for the sounds whose clip name starts with `prefix` (letter case
/// ignored): `text` is shown with a direction hint for a sound placed in the
/// world. `spatialOnly` skips sounds not placed in the world (the player's
/// own footsteps); `maxDistance` > 0 skips sounds farther than that, in metres.
struct CaptionRule {
    std::string prefix;
    std::string text;
    bool spatialOnly = false;
    float maxDistance = 0;
};

struct ComfortHooks {
    /// -1 (darker) .. 1 (lighter); 0 draws colours as they are.
    float brightness = 0;
    /// "Mouse Y" from mouse and touch motion runs the other way.
    bool invertLook = false;
    /// Sound captions are drawn.
    bool captions = false;
    std::vector<CaptionRule> captionRules;
    /// Action -> key name for the actions of kKeyActions; a missing action
    /// keeps its default key.
    std::map<std::string, std::string> keyBindings;

    /// While set, the next key pressed goes to `capturedKey` (for rebinding)
    /// instead of the controls; the front-end clears it then.
    bool captureKey = false;
    std::string capturedKey;

    /// Called by the front-end when the application goes to the background
    /// or the window is minimised, with the active scene; the game pauses its
    /// level there. The front-end mutes the sound and saves the store itself.
    std::function<void(Scene&)> enterBackground;
};

/// The exponent a brightness puts on every colour channel (c^gamma): 2 at
/// -1, 1 at 0, 0.5 at 1; values outside -1..1 count as the limits, NaN as 0.
inline float BrightnessGamma(float brightness) {
    if (std::isnan(brightness)) return 1;
    return std::exp2(-std::clamp(brightness, -1.f, 1.f));
}

}  // namespace lb
