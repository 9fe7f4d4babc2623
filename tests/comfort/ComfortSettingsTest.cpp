// The comfort settings in the store: read back as written, kept in range,
// applied to the front-end's hooks and the player's camera on every scene,
// and wiped by the menu's ClearAllSaves with everything else.
#include "support/TestWorld.h"

#include "game/GameComponents.h"
#include "game/menu/MainMenu.h"
#include "game/player/PlayerController.h"
#include "game/settings/ComfortSettings.h"
#include "game/settings/SettingsRegistration.h"

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/runtime/ComfortHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lb::game {
namespace {

// Follows ComfortSettings along its whole route: Store and Load carry it to and from the
// preferences, ApplyTo writes it to the front-end's hooks and ApplyToPlayer to the player's
// camera. After Install, loading a scene brings the stored values to both. The fixture puts its
// own hooks into the world's services, so what a scene load writes is what the tests inspect.
class ComfortSettingsTest : public ::testing::Test {
protected:
    ComfortSettingsTest() {
        RegisterGameComponents();
        RegisterSettingsComponents();
        world.services.comfort = &hooks;
    }
    PrefsStore& store() { return *world.prefs; }

    /// A player whose view camera starts at `fov` degrees.
    Camera* AddPlayer(Scene& s, float fov = 60) {
        GameObject* body = s.CreateObject("Player");
        auto* player = body->AddComponent<PlayerController>();
        GameObject* eyes = s.CreateObject("Eyes", &body->transform());
        auto* cam = eyes->AddComponent<Camera>();
        cam->fieldOfView = fov;
        player->cameraTransform = &eyes->transform();
        return cam;
    }

    // Declared before `world`, which holds a pointer to it: members are destroyed in reverse
    // order, so the hooks outlive the world.
    ComfortHooks hooks;
    lb::test::TestWorld world;
};

TEST_F(ComfortSettingsTest, AnEmptyStoreGivesTheDefaults) {
    const ComfortSettings s = ComfortSettings::Load(store());
    EXPECT_EQ(s.brightness, 0);
    EXPECT_FALSE(s.invertLook);
    // Zero lies outside the range of 50 to 100 that a stored angle is held to, so it cannot be
    // mistaken for a chosen one.
    EXPECT_EQ(s.fieldOfView, 0) << "the scene's own field of view";
    EXPECT_FALSE(s.captions) << "captions are off until asked for";
    EXPECT_TRUE(s.keyBindings.IsDefault());
    EXPECT_FALSE(s.joystickFloating);
    EXPECT_EQ(s.buttonSize, 1);
}

TEST_F(ComfortSettingsTest, EverySettingIsStoredUnderItsOwnKeyAndReadBack) {
    ComfortSettings s;
    s.brightness = -0.5f;
    s.invertLook = true;
    s.fieldOfView = 85;
    s.captions = true;
    // ASSERT, because the stored text and the value read back are only meaningful if F was free
    // and the binding was accepted.
    ASSERT_EQ(s.keyBindings.Bind("Interact", "F").result, KeyBindings::Result::Bound);
    s.joystickFloating = true;
    s.buttonSize = 1.25f;
    s.Store(store());

    // The keys are read by name, not just through Load: renaming one would still pass a round trip
    // but lose the settings players have already saved.
    EXPECT_FLOAT_EQ(store().GetFloat("Brightness"), -0.5f);
    EXPECT_EQ(store().GetInt("InvertLook"), 1);
    EXPECT_FLOAT_EQ(store().GetFloat("FieldOfView"), 85);
    EXPECT_EQ(store().GetInt("Captions"), 1);
    // Only bindings that differ from the defaults are written, one `action=key` line for each.
    EXPECT_EQ(store().GetString("KeyBindings"), "Interact=F\n");
    EXPECT_EQ(store().GetInt("JoystickFloating"), 1);
    EXPECT_FLOAT_EQ(store().GetFloat("ButtonSize"), 1.25f);

    const ComfortSettings back = ComfortSettings::Load(store());
    EXPECT_FLOAT_EQ(back.brightness, -0.5f);
    EXPECT_TRUE(back.invertLook);
    EXPECT_FLOAT_EQ(back.fieldOfView, 85);
    EXPECT_TRUE(back.captions);
    EXPECT_EQ(back.keyBindings.KeyFor("Interact"), "F");
    EXPECT_TRUE(back.joystickFloating);
    EXPECT_FLOAT_EQ(back.buttonSize, 1.25f);
}

TEST_F(ComfortSettingsTest, StoredValuesOutOfRangeAreBroughtInside) {
    // NaN compares false with everything, so an ordinary range check can let it through. The last
    // row expects each setting's default instead: 0, 0 and 1.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float brightness, fov, buttons;
        float wantBrightness, wantFov, wantButtons;
    } cases[] = {
        {5, 500, 9, 1, 100, 1.6f},
        {-5, 10, 0.1f, -1, 50, 0.6f},
        {nan, nan, nan, 0, 0, 1},
    };
    // The first row lies above each range and the second below, which fixes the limits: -1 to 1
    // for brightness, 50 to 100 degrees, and 0.6 to 1.6 for the button size.
    for (const Case& c : cases) {
        store().SetFloat("Brightness", c.brightness);
        store().SetFloat("FieldOfView", c.fov);
        store().SetFloat("ButtonSize", c.buttons);
        const ComfortSettings s = ComfortSettings::Load(store());
        EXPECT_FLOAT_EQ(s.brightness, c.wantBrightness) << c.brightness;
        EXPECT_FLOAT_EQ(s.fieldOfView, c.wantFov) << c.fov;
        EXPECT_FLOAT_EQ(s.buttonSize, c.wantButtons) << c.buttons;
    }
}

TEST_F(ComfortSettingsTest, KeyBindingsThatUseAKeyTwiceFallBackToTheDefaultsWithALogLine) {
    // Must exist before Load runs, or the line it logs would be missed.
    LogCapture log;
    store().SetString("KeyBindings", "Forward=E\n");  // Interact keeps E
    const ComfortSettings s = ComfortSettings::Load(store());
    // One clash discards the whole stored set, not just the offending line.
    EXPECT_TRUE(s.keyBindings.IsDefault());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("key bindings"), std::string::npos);
}

TEST_F(ComfortSettingsTest, ApplyingHandsTheSettingsToTheFrontEndAndTheFieldOfViewToThePlayer) {
    Camera* cam = AddPlayer(world.scene(), 60);
    ComfortSettings s;
    s.brightness = 0.75f;
    s.invertLook = true;
    s.captions = true;
    s.keyBindings.Bind("Run", "Space");
    s.fieldOfView = 90;
    s.ApplyTo(hooks);
    s.ApplyToPlayer(world.scene());
    EXPECT_FLOAT_EQ(hooks.brightness, 0.75f);
    EXPECT_TRUE(hooks.invertLook);
    EXPECT_TRUE(hooks.captions);
    EXPECT_EQ(hooks.keyBindings.at("Run"), "Space");
    // The hooks receive the complete map, unchanged actions included, whereas the store holds only
    // the differences.
    EXPECT_EQ(hooks.keyBindings.at("Forward"), "W");
    // Nothing in this test sets caption rules, so they must have been filled in by ApplyTo.
    EXPECT_FALSE(hooks.captionRules.empty());
    EXPECT_FLOAT_EQ(cam->fieldOfView, 90);

    ComfortSettings unset;
    // The camera is at 90 from the first call, so this also shows that an unset value does not
    // bring back the original 60.
    unset.ApplyToPlayer(world.scene());
    EXPECT_FLOAT_EQ(cam->fieldOfView, 90) << "an unset field of view leaves the camera alone";
}

TEST_F(ComfortSettingsTest, EverySceneThatLoadsGetsTheStoredSettings) {
    // Installed before the values are stored, so the test passes only if they are read when the
    // scene loads and not at this point.
    ComfortSettings::Install(*world.scenes);
    store().SetFloat("FieldOfView", 72);
    store().SetInt("InvertLook", 1);
    store().SetFloat("Brightness", -1);
    Camera* cam = nullptr;
    world.scenes->AddScene("Level", [&](Scene& s) {
        // The camera starts at 60 and is created by the scene's builder, so the stored 72 can
        // reach it only if it is applied after the builder has run.
        cam = AddPlayer(s, 60);
        return true;
    });
    ASSERT_TRUE(world.scenes->LoadNow("Level"));
    EXPECT_FLOAT_EQ(cam->fieldOfView, 72);
    EXPECT_TRUE(hooks.invertLook);
    EXPECT_FLOAT_EQ(hooks.brightness, -1);
    EXPECT_TRUE(hooks.enterBackground) << "the background event pauses a level";
}

TEST_F(ComfortSettingsTest, ClearAllSavesWipesTheComfortKeysWithTheRest) {
    ComfortSettings s;
    s.brightness = 0.5f;
    s.invertLook = true;
    s.fieldOfView = 80;
    s.captions = true;
    s.keyBindings.Bind("Crouch", "Left Ctrl");
    s.joystickFloating = true;
    s.buttonSize = 1.5f;
    s.Store(store());
    store().SetInt("XP", 300);

    GameObject* o = world.scene().CreateObject("Menu");
    auto* menu = o->AddComponent<MainMenu>();
    // Each of the three lists gets an entry before the frame runs, so the menu has data when it is
    // first updated and when the saves are cleared.
    menu->m_levels.push_back({"School", "School", "", nullptr, false, 0, 0});
    menu->m_enemys.push_back({"Janitor", 0, "", {}, false, 0, 0});
    menu->m_difficults.push_back({"Easy", 0, ""});
    world.Frame();
    menu->ClearAllSaves();

    // Looks for the keys themselves, since a default value written back would read the same
    // through Load as a key that is gone.
    for (const char* key : {"Brightness", "InvertLook", "FieldOfView", "Captions", "KeyBindings",
                            "JoystickFloating", "ButtonSize"})
        EXPECT_FALSE(store().HasKey(key)) << key;
    const ComfortSettings after = ComfortSettings::Load(store());
    EXPECT_EQ(after.brightness, 0);
    EXPECT_FALSE(after.invertLook);
    EXPECT_FALSE(after.captions);
    EXPECT_TRUE(after.keyBindings.IsDefault());
    EXPECT_FALSE(after.joystickFloating);
    EXPECT_EQ(after.buttonSize, 1);
}

TEST(Brightness, TheCurveGoesDarkerAndLighterAroundOne) {
    // The expected values fit 2 to the power of minus the brightness, used as an exponent on the
    // colour: 0.5 squared is 0.25, and 0.5 to the power 0.5 is about 0.71.
    EXPECT_FLOAT_EQ(BrightnessGamma(0), 1);
    EXPECT_FLOAT_EQ(BrightnessGamma(-1), 2) << "darker: mid-grey 0.5 becomes 0.25";
    EXPECT_FLOAT_EQ(BrightnessGamma(1), 0.5f) << "lighter: mid-grey becomes 0.71";
    // Out of range input is held at the limit, so -7 gives the same as -1, and NaN on the next
    // line counts as neutral.
    EXPECT_FLOAT_EQ(BrightnessGamma(-7), 2);
    EXPECT_FLOAT_EQ(BrightnessGamma(std::numeric_limits<float>::quiet_NaN()), 1);
    EXPECT_GT(BrightnessGamma(-0.5f), BrightnessGamma(0.5f));
}

}  // namespace
}  // namespace lb::game
