#pragma once
// The player's comfort settings: brightness, inverted look, field of view,
// sound captions, key bindings and the touch layout. They live in the
// preferences store under keys of their own (so the menu's ClearAllSaves
// wipes them with the rest) and reach the window front-end through
// Services::comfort and the player through his camera.

#include "game/settings/KeyBindings.h"
#include "game/settings/TouchControlSettings.h"

#include <string>
#include <vector>

namespace lb {
class PrefsStore;
class Scene;
class SceneManager;
struct ComfortHooks;
struct CaptionRule;
}  // namespace lb

namespace lb::game {

namespace keys {
inline constexpr const char* Brightness = "Brightness";              // float, 0 when absent, -1..1
inline constexpr const char* InvertLook = "InvertLook";              // int 0/1, 0 when absent
inline constexpr const char* FieldOfView = "FieldOfView";            // float degrees; absent: the scene's own
inline constexpr const char* Captions = "Captions";                  // int 0/1, 0 when absent
inline constexpr const char* KeyBindings = "KeyBindings";            // string "Action=Key" lines, "" default
inline constexpr const char* JoystickFloating = "JoystickFloating";  // int 0 fixed / 1 floating
inline constexpr const char* ButtonSize = "ButtonSize";              // float scale, 1 when absent
}  // namespace keys

struct ComfortSettings {
    static constexpr float kMinBrightness = -1, kMaxBrightness = 1;
    static constexpr float kMinFieldOfView = 50, kMaxFieldOfView = 100;
    static constexpr float kMinButtonSize = TouchControlSettings::kMinButtonSize;
    static constexpr float kMaxButtonSize = TouchControlSettings::kMaxButtonSize;

    /// -1 darker .. 1 lighter; 0 as the scenes were made.
    float brightness = 0;
    bool invertLook = false;
    /// Vertical field of view of the player's camera in degrees; 0 keeps the scene's.
    float fieldOfView = 0;
    bool captions = false;
    KeyBindings keyBindings;
    /// The on-screen stick comes to where the thumb lands (true) or stays put.
    bool joystickFloating = false;
    /// Scale of the on-screen stick and buttons.
    float buttonSize = 1;

    /// The stored settings; absent keys give the defaults above, values out of
    /// range are brought inside it, and key bindings that do not make sense
    /// together fall back to the defaults (with one log line).
    static ComfortSettings Load(const PrefsStore& store);
    /// Writes every setting (the field of view only when set).
    void Store(PrefsStore& store) const;

    /// Hands brightness, look, captions (with their rules) and key bindings to the front-end.
    void ApplyTo(ComfortHooks& hooks) const;
    /// Sets the field of view of the player's camera in `scene` (the camera on
    /// the PlayerController's cameraTransform); nothing when unset or there is no player.
    void ApplyToPlayer(Scene& scene) const;
    /// The settings the on-screen controls read.
    TouchControlSettings touchControls() const { return {joystickFloating, buttonSize, invertLook}; }
    /// Hands them to every on-screen stick and button of `scene`, shown or
    /// not (they read the store themselves whenever they are enabled).
    void ApplyToControls(Scene& scene) const;

    /// What the captions say: enemy footsteps near the player, doors, falling
    /// things, being caught, chosen by the clip names' beginnings.
    static std::vector<CaptionRule> CaptionRules();

    /// Applies the stored settings to every scene `scenes` builds, before its
    /// creation steps, and has the front-end's background event pause a level.
    static void Install(SceneManager& scenes);
};

}  // namespace lb::game
