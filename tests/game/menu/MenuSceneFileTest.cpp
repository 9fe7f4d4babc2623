// The menu as content writes it: a scene file whose fields and bound
// controls reach MainMenu by the names the scene uses.
#include "support/TestWorld.h"

#include "game/menu/MainMenu.h"
#include "game/menu/MenuRegistration.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>

namespace lb::game {
namespace {

// Loads the menu from a real scene file, so field names, object paths and button bindings are
// tested along with the behaviour.
class MenuSceneFileTest : public ::testing::Test {
protected:
    // The catalogue scan makes the scene files of the test folder loadable by name, while
    // "Loading" is added in code as an empty target. Both component sets are registered before any
    // scene loads.
    MenuSceneFileTest() {
        RegisterUiComponents();
        RegisterMenuComponents();
        world.services.audio = &device;
        world.scenes->ScanCatalogue(LASTBELL_SOURCE_DIR "/tests/game/menu/scenes");
        world.scenes->AddScene("Loading", [](Scene&) { return true; });
    }
    GameObject* Find(const std::string& path) { return world.scene().FindObject(path); }
    template <class T>
    T* Get(const std::string& path) {
        // A wrong path gives null instead of a crash here, but the checks below use the result
        // directly, so their paths must match the scene file.
        GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // The ASSERT ends only this helper, not the calling test; the streamed path tells which
    // control was missing.
    void Click(const std::string& path) {
        auto* b = Get<Button>(path);
        ASSERT_NE(b, nullptr) << path;
        b->Click();
    }

    // Must be declared before world so that it is still alive while world, which points to it, is
    // destroyed.
    NullAudioDevice device;
    lb::test::TestWorld world;
};

// The preferences describe a return from a game and are written before the load, because the
// result window is checked straight after it. The test then follows one visit: look at the result,
// pick a locked level, buy it and start.
TEST_F(MenuSceneFileTest, TheSceneFileSetsUpTheMenuAndItsControlsDriveIt) {
    world.prefs->SetInt("XP", 200);
    world.prefs->SetInt("PLUS_XP", 150);
    world.prefs->SetInt("CollectedPictures", 2);
    world.prefs->SetInt("ReturnFromGame", 1);
    LogCapture log;
    // The captured log is printed if the load fails, which shows what was reported about the scene
    // file.
    ASSERT_TRUE(world.scenes->LoadNow("MenuScene")) << testing::PrintToString(log.Lines());

    auto* menu = world.scene().FindFirst<MainMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->m_levels.size(), 2u);
    EXPECT_EQ(menu->m_enemys[1].m_enemyShowGameobject.size(), 2u);
    EXPECT_EQ(Get<Text>("UI/ResultWindow/PlusXp")->text, "+ 150");
    EXPECT_EQ(Get<Text>("UI/ResultWindow/Collected")->text, "You Collect 2 Pictures!");
    EXPECT_TRUE(Find("UI/ResultWindow")->activeSelf());
    EXPECT_EQ(Get<Text>("UI/SetupWindow/LevelName")->text, "School");
    EXPECT_EQ(Get<Text>("UI/SetupWindow/DifficultDescription")->text, "As meant.");
    EXPECT_TRUE(Find("Shows/School")->activeSelf());
    EXPECT_TRUE(Find("Shows/Janitor")->activeSelf());
    EXPECT_FLOAT_EQ(menu->sensitivitySlider->value(), 2.0f);
    // The total is checked after a frame has run: 200 stored plus 150 earned gives 350.
    world.Frame();
    EXPECT_EQ(Get<Text>("UI/Xp")->text, "350");

    Click("UI/SetupWindow/NextLevel");
    EXPECT_EQ(Get<Text>("UI/SetupWindow/LevelName")->text, "Hospital");
    EXPECT_TRUE(Find("UI/SetupWindow/BuyLevel")->activeSelf());
    // A locked level shows the buy icon and also blocks Play, so the click below must leave the
    // scene unchanged.
    EXPECT_FALSE(Get<Button>("UI/Play")->interactable);
    Click("UI/Play");  // not interactable: nothing happens
    world.Frame();
    EXPECT_EQ(world.scenes->activeName(), "MenuScene");

    Click("UI/SetupWindow/BuyLevel");
    // The earned points were already added to the stored total: 350 less the price of 300 leaves
    // 50. A lock state of 1 marks the level as bought.
    EXPECT_EQ(world.prefs->GetInt("XP"), 50);
    EXPECT_EQ(world.prefs->GetInt("HospitalLockState"), 1);
    EXPECT_TRUE(Find("UI/SetupWindow")->activeSelf());
    EXPECT_TRUE(Get<Button>("UI/Play")->interactable);

    Click("UI/Play");
    // The choices are in the store as soon as the click returns, while the scene changes only
    // during the next frame. The checks on the store therefore come before that frame.
    EXPECT_EQ(world.prefs->GetString("GameLevel"), "Hospital");
    EXPECT_EQ(world.prefs->GetInt("EnemyMode"), 0);
    EXPECT_EQ(world.prefs->GetInt("GameDifficulty"), 0);
    world.Frame();
    EXPECT_EQ(world.scenes->activeName(), "Loading");
}

// Scene files reach classes and operations by these strings, so renaming one in code without its
// registration would break content. A class with an empty list is checked for its own name only.
TEST_F(MenuSceneFileTest, EveryClassAndOperationIsRegisteredUnderItsOwnName) {
    struct Case {
        const char* cls;
        std::vector<const char*> operations;
    };
    const std::vector<Case> cases{
        {"MainMenu",
         {"GameSetup", "UpdateGameInfo", "ChangeLevel", "ChangeEnemy", "ChangeDifficulty",
          "BuyMode", "ApplyConfig", "ClearAllSaves", "StartGame", "QuitGame"}},
        {"AddExperience", {"AddExp"}},
        {"Experience", {"AddExp"}},
        {"SetLevel", {}},
        {"MainMenuCutscene", {}},
        {"SceneLoader", {}},
        {"SceneLoading", {}},
        {"ScreenFader", {"EndScene"}},
        {"SplashScreen", {"SplashScreenDone"}},
        {"ButtonScenez", {"LoadScene"}},
        {"ChangeScene", {"ChangeMap"}},
        {"ReloadScene", {"ChangeMap"}},
        {"SaveGame", {"Save"}},
        {"LoadGame", {"Load"}}};
    // A missing class ends the test, since info could not be used afterwards. A missing operation
    // only counts as a failure, so one run reports every absent name of that class.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        const ClassInfo* info = Registry::Get().Find(c.cls);
        ASSERT_NE(info, nullptr);
        for (const char* op : c.operations) EXPECT_NE(info->FindOperation(op), nullptr) << op;
    }
}

}  // namespace
}  // namespace lb::game
