#pragma once
// The comfort part of the menu's settings window and of the pause menu:
// brightness with its test-pattern hint, inverted look, field of view,
// captions, key rebinding and the touch layout. Every change is stored at
// once and applied to the front-end and the player's camera.

#include "game/EngineTypes.h"
#include "game/settings/ComfortSettings.h"

#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class ComfortSettingsWindow : public Component {
public:
    static void Reflect(Schema<ComfortSettingsWindow>& s);

    /// What the brightness hint says under the test pattern.
    static constexpr const char* kBrightnessHint =
        "Move the slider until the mark in the middle is barely visible";

    // Brightness (the slider runs -1 darker .. 1 lighter; set here on creation)
    Slider* brightnessSlider = nullptr;
    Text* brightnessHintText = nullptr;
    // Look
    Text* invertLookText = nullptr;
    Slider* fieldOfViewSlider = nullptr;  // degrees, 50..100
    Text* fieldOfViewText = nullptr;
    // Sound
    Text* captionsText = nullptr;
    // Controls: one text per action, in the order of KeyBindings::Actions()
    std::vector<Text*> keyTexts;
    Text* keyWarningText = nullptr;
    Text* joystickText = nullptr;
    Slider* buttonSizeSlider = nullptr;  // 0.6..1.6

    // --- operations bound to the window's controls -------------------------
    void ToggleInvertLook();
    void ToggleCaptions();
    void ToggleJoystickFloating();
    /// Waits for the next key for the action at `index` (see KeyBindings::Actions);
    /// an index out of range is ignored.
    void Rebind(int index);
    /// Every key back to its default.
    void ResetKeys();
    /// Reads the store again (after the menu's ClearAllSaves) and applies it.
    void Refresh();

    /// The key pressed while waiting for one (from the front-end's capture,
    /// or the console); ignored when not waiting.
    void OfferKey(const std::string& key);
    /// The action index waiting for a key, -1 when none.
    int waitingFor() const { return m_waiting; }
    const ComfortSettings& settings() const { return m_settings; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Changed();
    void Show();
    void Listen(Slider* slider, int& id, void (ComfortSettingsWindow::*onChange)(float));
    void BrightnessMoved(float v);
    void FieldOfViewMoved(float v);
    void ButtonSizeMoved(float v);

    ComfortSettings m_settings;
    int m_waiting = -1;
    std::string m_warning;
    int m_brightnessListener = 0, m_fovListener = 0, m_buttonListener = 0;
};

}  // namespace lb::game
