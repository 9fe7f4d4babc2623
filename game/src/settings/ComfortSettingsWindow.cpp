/*
 * Shows the comfort settings and lets the player change them. Refresh loads m_settings from the
 * preferences; after that a slider or toggle edits this copy and calls Changed, which stores it,
 * applies it to the game and redraws with Show. Rebinding a key can take several frames: Rebind
 * asks ComfortHooks to capture a key, OnUpdate waits for it, and OfferKey tries to bind it.
 * m_waiting holds the index of the action being rebound, or a negative value for none.
 */
#include "game/settings/ComfortSettingsWindow.h"

#include "game/player/PlayerController.h"

#include "engine/camera/Camera.h"
#include "engine/runtime/ComfortHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace lb::game {

namespace {

void SetText(Text* t, const std::string& s) {
    if (t) t->text = s;
}

const char* OnOff(bool on) { return on ? "On" : "Off"; }

}  // namespace

void ComfortSettingsWindow::Reflect(Schema<ComfortSettingsWindow>& s) {
    s.Field("brightnessSlider", &ComfortSettingsWindow::brightnessSlider);
    s.Field("brightnessHintText", &ComfortSettingsWindow::brightnessHintText);
    s.Field("invertLookText", &ComfortSettingsWindow::invertLookText);
    s.Field("fieldOfViewSlider", &ComfortSettingsWindow::fieldOfViewSlider);
    s.Field("fieldOfViewText", &ComfortSettingsWindow::fieldOfViewText);
    s.Field("captionsText", &ComfortSettingsWindow::captionsText);
    s.Field("keyTexts", &ComfortSettingsWindow::keyTexts);
    s.Field("keyWarningText", &ComfortSettingsWindow::keyWarningText);
    s.Field("joystickText", &ComfortSettingsWindow::joystickText);
    s.Field("buttonSizeSlider", &ComfortSettingsWindow::buttonSizeSlider);
    s.Private("m_waiting", &ComfortSettingsWindow::m_waiting);
    s.Operation("ToggleInvertLook", &ComfortSettingsWindow::ToggleInvertLook);
    s.Operation("ToggleCaptions", &ComfortSettingsWindow::ToggleCaptions);
    s.Operation("ToggleJoystickFloating", &ComfortSettingsWindow::ToggleJoystickFloating);
    s.Operation("Rebind", &ComfortSettingsWindow::Rebind);
    s.Operation("ResetKeys", &ComfortSettingsWindow::ResetKeys);
    s.Operation("Refresh", &ComfortSettingsWindow::Refresh);
}

// Keeps the listener's id in the caller's field so that OnDestroy can remove it; without a slider
// the id stays untouched.
void ComfortSettingsWindow::Listen(Slider* slider, int& id, void (ComfortSettingsWindow::*onChange)(float)) {
    if (!slider) return;
    id = slider->valueListeners().Add([this, onChange](float v) { (this->*onChange)(v); });
}

void ComfortSettingsWindow::OnCreate() {
    // The window owns what its sliders mean, so the scene cannot give them a wrong range.
    auto range = [](Slider* s, float lo, float hi) {
        if (!s) return;
        s->minValue = lo;
        s->maxValue = hi;
        s->wholeNumbers = false;
    };
    range(brightnessSlider, ComfortSettings::kMinBrightness, ComfortSettings::kMaxBrightness);
    range(fieldOfViewSlider, ComfortSettings::kMinFieldOfView, ComfortSettings::kMaxFieldOfView);
    range(buttonSizeSlider, ComfortSettings::kMinButtonSize, ComfortSettings::kMaxButtonSize);
    // Must follow range, which sets wholeNumbers to false.
    if (fieldOfViewSlider) fieldOfViewSlider->wholeNumbers = true;
    Listen(brightnessSlider, m_brightnessListener, &ComfortSettingsWindow::BrightnessMoved);
    Listen(fieldOfViewSlider, m_fovListener, &ComfortSettingsWindow::FieldOfViewMoved);
    Listen(buttonSizeSlider, m_buttonListener, &ComfortSettingsWindow::ButtonSizeMoved);
    SetText(brightnessHintText, kBrightnessHint);
}

// The listeners hold a pointer to this window, so they must go before it does, or a slider that
// lives on would call a dead object.
void ComfortSettingsWindow::OnDestroy() {
    if (brightnessSlider) brightnessSlider->valueListeners().Remove(m_brightnessListener);
    if (fieldOfViewSlider) fieldOfViewSlider->valueListeners().Remove(m_fovListener);
    if (buttonSizeSlider) buttonSizeSlider->valueListeners().Remove(m_buttonListener);
}

void ComfortSettingsWindow::OnEnable() { Refresh(); }

void ComfortSettingsWindow::OnDisable() {
    // The capture is cancelled only if this window is waiting for a key.
    if (m_waiting >= 0)
        if (ComfortHooks* hooks = scene().services().comfort) hooks->captureKey = false;
    m_waiting = -1;
}

void ComfortSettingsWindow::Refresh() {
    m_settings = ComfortSettings::Load(prefs());
    m_warning.clear();
    if (ComfortHooks* hooks = scene().services().comfort) m_settings.ApplyTo(*hooks);
    m_settings.ApplyToPlayer(scene());
    m_settings.ApplyToControls(scene());
    Show();
}

void ComfortSettingsWindow::OnUpdate() {
    ComfortHooks* hooks = scene().services().comfort;
    // The key is ready once captureKey is back to false and capturedKey is filled; until then this
    // returns each frame.
    if (m_waiting < 0 || !hooks || hooks->captureKey || hooks->capturedKey.empty()) return;
    const std::string key = hooks->capturedKey;
    hooks->capturedKey.clear();
    OfferKey(key);
}

// A change is stored at once, so there is no separate save step; while a slider is dragged this
// runs for each value it reports.
void ComfortSettingsWindow::Changed() {
    m_settings.Store(prefs());
    if (ComfortHooks* hooks = scene().services().comfort) m_settings.ApplyTo(*hooks);
    m_settings.ApplyToPlayer(scene());
    m_settings.ApplyToControls(scene());
    Show();
}

void ComfortSettingsWindow::BrightnessMoved(float v) {
    m_settings.brightness = v;
    Changed();
}

void ComfortSettingsWindow::FieldOfViewMoved(float v) {
    // From the first move on, the field of view counts as set, so Store writes it instead of
    // deleting the key.
    m_settings.fieldOfView = v;
    Changed();
}

void ComfortSettingsWindow::ButtonSizeMoved(float v) {
    m_settings.buttonSize = v;
    Changed();
}

void ComfortSettingsWindow::ToggleInvertLook() {
    m_settings.invertLook = !m_settings.invertLook;
    Changed();
}

void ComfortSettingsWindow::ToggleCaptions() {
    m_settings.captions = !m_settings.captions;
    Changed();
}

void ComfortSettingsWindow::ToggleJoystickFloating() {
    m_settings.joystickFloating = !m_settings.joystickFloating;
    Changed();
}

void ComfortSettingsWindow::Rebind(int index) {
    const auto actions = KeyBindings::Actions();
    if (index < 0 || index >= int(actions.size())) return;
    m_waiting = index;
    m_warning.clear();
    if (ComfortHooks* hooks = scene().services().comfort) {
        hooks->captureKey = true;
        // A key left from an earlier capture would otherwise be taken as the answer.
        hooks->capturedKey.clear();
    }
    Show();
}

void ComfortSettingsWindow::OfferKey(const std::string& key) {
    if (m_waiting < 0) return;
    const std::string action = KeyBindings::Actions()[size_t(m_waiting)];
    // Reset before the redraw, or Show would still print the prompt in this row.
    m_waiting = -1;
    if (ComfortHooks* hooks = scene().services().comfort) hooks->captureKey = false;
    const KeyBindings::Outcome o = m_settings.keyBindings.Bind(action, key);
    m_warning = o.message;
    // A refused key is not stored; just the message is shown. m_warning is set before this, since
    // Changed also ends in Show.
    if (o.result == KeyBindings::Result::Bound) Changed();
    else Show();
}

void ComfortSettingsWindow::ResetKeys() {
    m_settings.keyBindings.Reset();
    m_warning.clear();
    Changed();
}

// Sliders are set without notifying: a notification would call Changed, which calls Show again.
void ComfortSettingsWindow::Show() {
    if (brightnessSlider) brightnessSlider->SetValueWithoutNotify(m_settings.brightness);
    SetText(invertLookText, OnOff(m_settings.invertLook));
    SetText(captionsText, OnOff(m_settings.captions));
    SetText(joystickText, m_settings.joystickFloating ? "Floating" : "Fixed");
    if (buttonSizeSlider) buttonSizeSlider->SetValueWithoutNotify(m_settings.buttonSize);
    float fov = m_settings.fieldOfView;
    if (!(fov > 0)) {
        // Unset: show what the player's camera has (or the usual 60).
        fov = 60;
        if (PlayerController* p = scene().FindFirst<PlayerController>(); p && p->cameraTransform)
            if (Camera* c = p->cameraTransform->gameObject().GetComponent<Camera>()) fov = c->fieldOfView;
    }
    if (fieldOfViewSlider) fieldOfViewSlider->SetValueWithoutNotify(fov);
    // The text is rounded to a whole number and held within 1 to 179, so 72.6 reads 73; the slider
    // gets the value before this step.
    SetText(fieldOfViewText, std::to_string(int(std::lround(std::clamp(fov, 1.f, 179.f)))));
    const auto actions = KeyBindings::Actions();
    // Stops at the shorter list: with 4 texts and 6 actions, the last 2 actions are not shown.
    // While m_waiting is -1 no row matches it, so the rows show their keys.
    for (size_t i = 0; i < keyTexts.size() && i < actions.size(); ++i) {
        const std::string key = int(i) == m_waiting ? "press a key" : m_settings.keyBindings.KeyFor(actions[i]);
        SetText(keyTexts[i], actions[i] + ": " + key);
    }
    SetText(keyWarningText, m_warning);
}

}  // namespace lb::game
