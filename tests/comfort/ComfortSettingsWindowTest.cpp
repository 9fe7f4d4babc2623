// The settings window's comfort controls: each change is stored at once and
// handed to the front-end; rebinding waits for the front-end's captured key
// and warns about a conflict instead of binding.
#include "support/TestWorld.h"

#include "game/GameComponents.h"
#include "game/player/PlayerController.h"
#include "game/settings/ComfortSettingsWindow.h"
#include "game/settings/SettingsRegistration.h"

#include "engine/camera/Camera.h"
#include "engine/runtime/ComfortHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>

namespace lb::game {
namespace {

class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        RegisterUiComponents();
        RegisterGameComponents();
        RegisterSettingsComponents();
        world.services.comfort = &hooks;
        Scene& s = world.scene();
        s.CreateObject("Canvas")->AddComponent<Canvas>();
        GameObject* body = s.CreateObject("Player");
        auto* player = body->AddComponent<PlayerController>();
        GameObject* eyes = s.CreateObject("Eyes", &body->transform());
        camera = eyes->AddComponent<Camera>();
        camera->fieldOfView = 65;
        player->cameraTransform = &eyes->transform();

        GameObject* w = s.CreateObject("Settings");
        w->SetActive(false);  // a window opens when shown
        window = w->AddComponent<ComfortSettingsWindow>();
        auto text = [&](const char* name) { return s.CreateObject(name, &w->transform())->AddComponent<Text>(); };
        auto slider = [&](const char* name) { return s.CreateObject(name, &w->transform())->AddComponent<Slider>(); };
        window->brightnessSlider = slider("Brightness");
        window->brightnessHintText = text("Hint");
        window->invertLookText = text("Invert");
        window->fieldOfViewSlider = slider("Fov");
        window->fieldOfViewText = text("FovValue");
        window->captionsText = text("Captions");
        for (const char* a : {"K0", "K1", "K2", "K3", "K4", "K5", "K6"}) window->keyTexts.push_back(text(a));
        window->keyWarningText = text("Warning");
        window->joystickText = text("Stick");
        window->buttonSizeSlider = slider("Buttons");
        w->SetActive(true);
        world.Frame();
    }
    PrefsStore& store() { return *world.prefs; }

    ComfortHooks hooks;
    lb::test::TestWorld world;
    ComfortSettingsWindow* window = nullptr;
    Camera* camera = nullptr;
};

TEST_F(WindowTest, OpeningShowsTheStoredSettingsAndTheHint) {
    EXPECT_EQ(window->brightnessHintText->text, "Move the slider until the mark in the middle is barely visible");
    EXPECT_EQ(window->invertLookText->text, "Off");
    EXPECT_EQ(window->captionsText->text, "Off");
    EXPECT_EQ(window->joystickText->text, "Fixed");
    EXPECT_EQ(window->fieldOfViewText->text, "65") << "unset: the player's camera as it is";
    EXPECT_EQ(window->keyTexts[0]->text, "Forward: W");
    EXPECT_EQ(window->keyTexts[6]->text, "Interact: E");
    EXPECT_FLOAT_EQ(window->brightnessSlider->minValue, -1);
    EXPECT_FLOAT_EQ(window->brightnessSlider->maxValue, 1);
}

TEST_F(WindowTest, TogglesAndSlidersAreStoredAndAppliedAtOnce) {
    window->ToggleInvertLook();
    window->ToggleCaptions();
    window->ToggleJoystickFloating();
    window->brightnessSlider->SetValue(-0.6f);
    window->fieldOfViewSlider->SetValue(88);
    window->buttonSizeSlider->SetValue(1.4f);

    EXPECT_EQ(store().GetInt("InvertLook"), 1);
    EXPECT_EQ(store().GetInt("Captions"), 1);
    EXPECT_EQ(store().GetInt("JoystickFloating"), 1);
    EXPECT_FLOAT_EQ(store().GetFloat("Brightness"), -0.6f);
    EXPECT_FLOAT_EQ(store().GetFloat("FieldOfView"), 88);
    EXPECT_FLOAT_EQ(store().GetFloat("ButtonSize"), 1.4f);

    EXPECT_TRUE(hooks.invertLook);
    EXPECT_TRUE(hooks.captions);
    EXPECT_FLOAT_EQ(hooks.brightness, -0.6f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 88);
    EXPECT_EQ(window->invertLookText->text, "On");
    EXPECT_EQ(window->joystickText->text, "Floating");
    EXPECT_EQ(window->fieldOfViewText->text, "88");

    window->ToggleInvertLook();
    EXPECT_EQ(store().GetInt("InvertLook"), 0);
    EXPECT_FALSE(hooks.invertLook);
}

TEST_F(WindowTest, RebindingTakesTheCapturedKey) {
    window->Rebind(6);  // Interact
    EXPECT_TRUE(hooks.captureKey) << "the front-end keeps the next key for the window";
    EXPECT_EQ(window->keyTexts[6]->text, "Interact: press a key");
    // The front-end caught F.
    hooks.captureKey = false;
    hooks.capturedKey = "F";
    world.Frame();
    EXPECT_EQ(window->waitingFor(), -1);
    EXPECT_EQ(hooks.capturedKey, "");
    EXPECT_EQ(window->keyTexts[6]->text, "Interact: F");
    EXPECT_EQ(hooks.keyBindings.at("Interact"), "F");
    EXPECT_EQ(store().GetString("KeyBindings"), "Interact=F\n");
    EXPECT_EQ(window->keyWarningText->text, "");
}

TEST_F(WindowTest, AConflictWarnsAndBindsNothing) {
    struct Case {
        int action;
        const char* key;
        const char* warning;
    } cases[] = {
        {6, "C", "C is already used for Crouch"},
        {5, "Escape", "Escape stays the pause key"},
    };
    for (const Case& c : cases) {
        window->Rebind(c.action);
        window->OfferKey(c.key);
        EXPECT_EQ(window->keyWarningText->text, c.warning);
        EXPECT_FALSE(hooks.captureKey);
        EXPECT_EQ(store().GetString("KeyBindings"), "") << "nothing stored for " << c.key;
        EXPECT_EQ(hooks.keyBindings.at("Interact"), "E");
        EXPECT_EQ(hooks.keyBindings.at("Crouch"), "C");
    }
}

TEST_F(WindowTest, ResetPutsEveryKeyBackAndOutOfRangeRebindsAreIgnored) {
    window->Rebind(0);
    window->OfferKey("I");
    EXPECT_EQ(hooks.keyBindings.at("Forward"), "I");
    window->ResetKeys();
    EXPECT_EQ(hooks.keyBindings.at("Forward"), "W");
    EXPECT_EQ(store().GetString("KeyBindings"), "");
    window->Rebind(7);
    window->Rebind(-1);
    EXPECT_EQ(window->waitingFor(), -1);
    EXPECT_FALSE(hooks.captureKey);
    window->OfferKey("J");
    EXPECT_EQ(hooks.keyBindings.at("Forward"), "W") << "no action was waiting";
}

TEST_F(WindowTest, ClosingWhileWaitingGivesTheKeyboardBack) {
    window->Rebind(1);
    ASSERT_TRUE(hooks.captureKey);
    window->gameObject().SetActive(false);
    EXPECT_FALSE(hooks.captureKey);
    EXPECT_EQ(window->waitingFor(), -1);
}

TEST_F(WindowTest, RefreshAfterTheStoreWasWipedShowsAndAppliesTheDefaults) {
    window->ToggleCaptions();
    window->brightnessSlider->SetValue(0.8f);
    store().DeleteAll();
    window->Refresh();
    EXPECT_EQ(window->captionsText->text, "Off");
    EXPECT_FALSE(hooks.captions);
    EXPECT_FLOAT_EQ(hooks.brightness, 0);
    EXPECT_FLOAT_EQ(window->brightnessSlider->value(), 0);
}

TEST_F(WindowTest, TheConsoleAndScenesReachTheOperationsByName) {
    const ClassInfo* info = Registry::Get().Find("ComfortSettingsWindow");
    ASSERT_NE(info, nullptr);
    for (const char* op : {"ToggleInvertLook", "ToggleCaptions", "ToggleJoystickFloating", "Rebind", "ResetKeys",
                           "Refresh"})
        EXPECT_NE(info->FindOperation(op), nullptr) << op;
}

}  // namespace
}  // namespace lb::game
