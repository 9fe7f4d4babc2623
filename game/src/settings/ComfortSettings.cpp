/*
 * Reads the player's comfort settings from the preferences, brings them into range, writes them
 * back and pushes them into the running game. Values reach three places: the engine's
 * ComfortHooks, the player's camera and the touch controls. Install adds a hook that loads and
 * applies settings at scene setup, so what was stored carries over from scene to scene. A
 * fieldOfView of 0 means unset and leaves the camera as it is.
 */
#include "game/settings/ComfortSettings.h"

#include "game/controls/ButtonControll.h"
#include "game/controls/JoystickControll.h"
#include "game/player/PlayerController.h"
#include "game/settings/BackgroundPause.h"

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/runtime/ComfortHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace lb::game {

namespace {

// std::clamp would pass NaN through, so a value that is not finite becomes the fallback; infinity
// does too, rather than landing on a limit.
float Within(float v, float lo, float hi, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, lo, hi);
}

}  // namespace

TouchControlSettings TouchControlSettings::Load(const PrefsStore& store) {
    TouchControlSettings s;
    s.joystickFloating = store.GetInt(keys::JoystickFloating) != 0;
    // Without the key the member keeps its own default; the fallback of 1 is for a stored value
    // that is not finite.
    if (store.HasKey(keys::ButtonSize))
        s.buttonSize = Within(store.GetFloat(keys::ButtonSize), kMinButtonSize, kMaxButtonSize, 1);
    s.invertLook = store.GetInt(keys::InvertLook) != 0;
    return s;
}

ComfortSettings ComfortSettings::Load(const PrefsStore& store) {
    ComfortSettings s;
    if (store.HasKey(keys::Brightness))
        s.brightness = Within(store.GetFloat(keys::Brightness), kMinBrightness, kMaxBrightness, 0);
    const TouchControlSettings touch = TouchControlSettings::Load(store);
    s.invertLook = touch.invertLook;
    if (store.HasKey(keys::FieldOfView))
        s.fieldOfView = Within(store.GetFloat(keys::FieldOfView), kMinFieldOfView, kMaxFieldOfView, 0);
    s.captions = store.GetInt(keys::Captions) != 0;
    bool ok = true;
    s.keyBindings = KeyBindings::Parse(store.GetString(keys::KeyBindings), &ok);
    if (!ok) Log::Write("settings: the stored key bindings use one key twice; the default keys are used");
    s.joystickFloating = touch.joystickFloating;
    s.buttonSize = touch.buttonSize;
    return s;
}

void ComfortSettings::Store(PrefsStore& store) const {
    // One change: a kill half way never leaves half the settings written.
    PrefsBatch batch(store);
    store.SetFloat(keys::Brightness, brightness);
    store.SetInt(keys::InvertLook, invertLook ? 1 : 0);
    // Unset is stored as no key: a stored 0 would be clamped to kMinFieldOfView on the next Load
    // and then count as a choice.
    if (fieldOfView > 0) store.SetFloat(keys::FieldOfView, fieldOfView);
    else store.DeleteKey(keys::FieldOfView);
    store.SetInt(keys::Captions, captions ? 1 : 0);
    store.SetString(keys::KeyBindings, keyBindings.Serialize());
    store.SetInt(keys::JoystickFloating, joystickFloating ? 1 : 0);
    store.SetFloat(keys::ButtonSize, buttonSize);
}

void ComfortSettings::ApplyTo(ComfortHooks& hooks) const {
    hooks.brightness = brightness;
    hooks.invertLook = invertLook;
    hooks.captions = captions;
    hooks.captionRules = CaptionRules();
    hooks.keyBindings = keyBindings.all();
}

void ComfortSettings::ApplyToPlayer(Scene& scene) const {
    // Written as a negation so that NaN is skipped as well as 0.
    if (!(fieldOfView > 0)) return;
    PlayerController* player = scene.FindFirst<PlayerController>();
    if (!player || !player->cameraTransform) return;
    GameObject& eyes = player->cameraTransform->gameObject();
    Camera* camera = eyes.GetComponent<Camera>();
    if (!camera) camera = eyes.GetComponentInChildren<Camera>();
    if (camera) camera->fieldOfView = fieldOfView;
}

void ComfortSettings::ApplyToControls(Scene& scene) const {
    const TouchControlSettings touch = touchControls();
    for (JoystickControll* stick : scene.FindAll<JoystickControll>(true)) stick->ApplyTouchSettings(touch);
    for (ButtonControll* button : scene.FindAll<ButtonControll>(true)) button->ApplyTouchSettings(touch);
}

std::vector<CaptionRule> ComfortSettings::CaptionRules() {
    // Footsteps count only when placed in the world and near: the player's
    // own steps play flat on his own source.
    return {
        {"footstep", "Footsteps", true, 15.f},
        {"door", "A door opens", false, 25.f},
        {"impact", "Something falls", false, 25.f},
        {"fall", "Something falls", false, 25.f},
        {"catch", "It caught you", false, 0.f},
    };
}

void ComfortSettings::Install(SceneManager& scenes) {
    scenes.AddSetupHook([](Scene& scene, const Json&) {
        Services& services = scene.services();
        // With no preferences nothing is applied, and the pause on entering the background is not
        // set up either.
        if (!services.prefs) return;
        // Read afresh at each setup, so changes stored during the last scene take effect here.
        const ComfortSettings settings = Load(*services.prefs);
        if (services.comfort) {
            settings.ApplyTo(*services.comfort);
            services.comfort->enterBackground = [](Scene& s) { BackgroundPause::PauseLevel(s); };
        }
        settings.ApplyToPlayer(scene);
    });
}

}  // namespace lb::game
