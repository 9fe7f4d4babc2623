// The settings window's comfort controls: each change is stored at once and
// handed to the front-end; rebinding waits for the front-end's captured key
// and warns about a conflict instead of binding.
#include "support/TestWorld.h"

#include "game/GameComponents.h"
#include "game/controls/ButtonControll.h"
#include "game/controls/JoystickControll.h"
#include "game/player/PlayerController.h"
#include "game/settings/ComfortSettingsWindow.h"
#include "game/settings/SettingsRegistration.h"

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/runtime/ComfortHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>

namespace lb::game {
namespace {

// Builds a small scene with a player camera and a fully wired settings window, then drives the
// window through its public operations and its sliders. Results are read from three places: the
// preference store, the ComfortHooks object standing between window and front-end, and the scene
// itself (texts, camera, touch controls). The tests play the front-end's part by writing to the
// hooks themselves. The constructor's order matters: components are registered and the hooks
// installed first, and the window is activated only once its references are filled.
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
        // A value set here so that the window has something to show when no field of view is
        // stored; the opening test expects this same 65.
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
        // The position in keyTexts is the number Rebind takes: 0 is Forward and 6 is Interact, so
        // valid numbers run from 0 to 6.
        for (const char* a : {"K0", "K1", "K2", "K3", "K4", "K5", "K6"}) window->keyTexts.push_back(text(a));
        window->keyWarningText = text("Warning");
        window->joystickText = text("Stick");
        window->buttonSizeSlider = slider("Buttons");
        // Activation comes after the last reference is assigned, so the window never opens with
        // half of its controls missing; the frame that follows completes the opening before a test
        // body starts.
        w->SetActive(true);
        world.Frame();
    }
    PrefsStore& store() { return *world.prefs; }

    // Declared before world because members are destroyed in reverse order: world's services point
    // at the hooks, so the hooks must outlive it.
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
    // The fixture sets no range on this slider, so the limits checked here were not put there by
    // the test.
    EXPECT_FLOAT_EQ(window->brightnessSlider->minValue, -1);
    EXPECT_FLOAT_EQ(window->brightnessSlider->maxValue, 1);
}

TEST_F(WindowTest, TogglesAndSlidersAreStoredAndAppliedAtOnce) {
    window->ToggleInvertLook();
    window->ToggleCaptions();
    window->ToggleJoystickFloating();
    // SetValue alone carries the change through to the store, the hooks and the camera. No frame
    // runs before the checks, so a window that waited for its next update would fail.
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
    // The field of view is looked for on the player's camera, while brightness, captions and
    // inverted look are looked for in the hooks.
    EXPECT_FLOAT_EQ(camera->fieldOfView, 88);
    EXPECT_EQ(window->invertLookText->text, "On");
    EXPECT_EQ(window->joystickText->text, "Floating");
    EXPECT_EQ(window->fieldOfViewText->text, "88");

    // Toggling back must write an explicit 0 over the stored 1 and clear the hook as well; a
    // toggle that could only switch on would pass everything above.
    window->ToggleInvertLook();
    EXPECT_EQ(store().GetInt("InvertLook"), 0);
    EXPECT_FALSE(hooks.invertLook);
}

TEST_F(WindowTest, TouchChangesReachTheOnScreenControlsAlreadyShown) {
    Scene& s = world.scene();
    GameObject* canvas = s.FindObject("Canvas");
    // Both anchors sit in the parent's lower-left corner, so anchored positions count from there
    // and can be compared directly with the pointer positions used below.
    auto element = [&](const char* name, GameObject* parent, Vec2 anchored, Vec2 size) {
        GameObject* o = s.CreateObject(name, &parent->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = anchored;
        rt->sizeDelta = size;
        o->AddComponent<Image>();
        return o;
    };
    auto stickOn = [&](GameObject* border, const char* horizontal, const char* vertical) {
        // The knob is anchored to the middle of its border, so it stays centred when the button
        // size setting scales the border.
        element("Knob", border, {0, 0}, {60, 60})->GetComponent<RectTransform>()->SetAnchors({0.5f, 0.5f},
                                                                                             {0.5f, 0.5f});
        border->SetActive(false);  // named before it registers its axes
        auto* stick = border->AddComponent<JoystickControll>();
        stick->horizontalAxisName = horizontal;
        stick->verticalAxisName = vertical;
        border->SetActive(true);
        return stick;
    };
    GameObject* move = element("Move", canvas, {200, 150}, {200, 200});
    JoystickControll* moveStick = stickOn(move, "Horizontal", "Vertical");
    GameObject* look = element("Look", canvas, {1000, 150}, {200, 200});
    JoystickControll* lookStick = stickOn(look, "Mouse X", "Mouse Y");
    GameObject* run = element("Run", canvas, {1000, 400}, {100, 50});
    run->AddComponent<ButtonControll>()->Name = "Run";
    world.Frame();
    // No zone exists while the stick is fixed; the first switch to floating creates it, without a
    // frame in between.
    ASSERT_EQ(moveStick->floatingZone(), nullptr);

    window->ToggleJoystickFloating();
    ASSERT_NE(moveStick->floatingZone(), nullptr);
    EXPECT_TRUE(moveStick->floatingZone()->activeSelf());
    // Only the stick on the Horizontal and Vertical axes gets a zone. The look stick stays fixed,
    // although the button size still scales it.
    EXPECT_EQ(lookStick->floatingZone(), nullptr);
    window->buttonSizeSlider->SetValue(1.2f);
    // Sizes are multiplied by the setting: 100 x 50 times 1.2 gives 120 x 60, and the 200-unit
    // borders become 240.
    EXPECT_EQ(run->GetComponent<RectTransform>()->sizeDelta, Vec2(120, 60));
    EXPECT_EQ(move->GetComponent<RectTransform>()->sizeDelta, Vec2(240, 240));
    EXPECT_EQ(look->GetComponent<RectTransform>()->sizeDelta, Vec2(240, 240));

    // A thumb in the move stick's half, away from it: the stick comes there.
    world.input.SetMousePosition({400, 400});
    world.input.SetMouseButton(0, true);
    world.Frame();
    EXPECT_EQ(move->GetComponent<RectTransform>()->ScreenRect().center(), Vec2(400, 400));
    // The switch happens with the thumb still down, so the stick must return to its resting place
    // without waiting for a release. The zone is only deactivated, which is why it can still be
    // asked for its state.
    window->ToggleJoystickFloating();
    EXPECT_FALSE(moveStick->floatingZone()->activeSelf()) << "fixed again: nothing catches the half";
    EXPECT_EQ(move->GetComponent<RectTransform>()->anchoredPosition, Vec2(200, 150)) << "back at rest";
    world.input.SetMouseButton(0, false);
    world.Frame();

    // Inverted look reaches the look stick at once: a quarter up reads a quarter down.
    window->ToggleInvertLook();
    // The border is 240 high after the earlier scaling, so 60 above its centre is 60 / 240 = 0.25,
    // and the inversion makes it -0.25. At the original 200 the same press would give 0.3, so this
    // step depends on the size set above.
    world.input.SetMousePosition({1000, 150 + 60});
    world.input.SetMouseButton(0, true);
    world.Frame();
    EXPECT_NEAR(world.input.GetAxis("Mouse Y"), -0.25f, 1e-4f);
    EXPECT_NEAR(world.input.GetAxis("Mouse X"), 0, 1e-4f);
    world.input.SetMouseButton(0, false);
    world.Frame();
}

TEST_F(WindowTest, RebindingTakesTheCapturedKey) {
    window->Rebind(6);  // Interact
    EXPECT_TRUE(hooks.captureKey) << "the front-end keeps the next key for the window";
    EXPECT_EQ(window->keyTexts[6]->text, "Interact: press a key");
    // The front-end caught F.
    hooks.captureKey = false;
    // The handover has two halves: the front-end drops captureKey and leaves the key's name in
    // capturedKey, and the window picks the name up during the next frame.
    hooks.capturedKey = "F";
    world.Frame();
    EXPECT_EQ(window->waitingFor(), -1);
    // The window empties the field once it has used the name, so one press cannot be taken again
    // by a later rebind.
    EXPECT_EQ(hooks.capturedKey, "");
    EXPECT_EQ(window->keyTexts[6]->text, "Interact: F");
    EXPECT_EQ(hooks.keyBindings.at("Interact"), "F");
    // Only bindings that differ from the defaults are stored, one "Action=Key" per line; the six
    // untouched actions leave no trace.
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
        // OfferKey hands the key over directly, without the hooks or a frame. A refusal also ends
        // the wait, so the second case starts with a fresh Rebind on the same window and must
        // replace the first case's warning.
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
    // Defaults are stored as an empty string, the same as if no key had ever been rebound.
    EXPECT_EQ(store().GetString("KeyBindings"), "");
    // With seven actions, 7 is the first number past the end and -1 is the value waitingFor uses
    // for "none"; neither may start a capture.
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
    // Deactivating the object is enough to end the wait, with no frame needed. Otherwise the
    // front-end would go on holding back a key for a window that is no longer open.
    window->gameObject().SetActive(false);
    EXPECT_FALSE(hooks.captureKey);
    EXPECT_EQ(window->waitingFor(), -1);
}

TEST_F(WindowTest, RefreshAfterTheStoreWasWipedShowsAndAppliesTheDefaults) {
    window->ToggleCaptions();
    window->brightnessSlider->SetValue(0.8f);
    // The store is emptied behind the window's back, so the hooks, text and slider still hold the
    // old values until Refresh reads the store again: captions return to off and brightness goes
    // from 0.8 to 0.
    store().DeleteAll();
    window->Refresh();
    EXPECT_EQ(window->captionsText->text, "Off");
    EXPECT_FALSE(hooks.captions);
    EXPECT_FLOAT_EQ(hooks.brightness, 0);
    EXPECT_FLOAT_EQ(window->brightnessSlider->value(), 0);
}

TEST_F(WindowTest, TheConsoleAndScenesReachTheOperationsByName) {
    const ClassInfo* info = Registry::Get().Find("ComfortSettingsWindow");
    // Stops the test here on a missing class, because the loop below dereferences info.
    ASSERT_NE(info, nullptr);
    for (const char* op : {"ToggleInvertLook", "ToggleCaptions", "ToggleJoystickFloating", "Rebind", "ResetKeys",
                           "Refresh"})
        EXPECT_NE(info->FindOperation(op), nullptr) << op;
}

}  // namespace
}  // namespace lb::game
