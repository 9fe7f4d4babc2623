// A level read from a scene file with the real components: the wiring by
// field names, the exit walked into with real physics, the ad hooks, and
// what the registry offers scenes and the console.
#include "support/TestWorld.h"

#include "game/PrefKeys.h"
#include "game/ads/GDPRS.h"
#include "game/ads/Intersitial.h"
#include "game/enemy/Enemy.h"
#include "game/level/GameControll.h"
#include "game/level/GameEndTrigger.h"
#include "game/level/ItemSpawnPlace.h"
#include "game/level/LevelRegistration.h"
#include "game/player/PlayerController.h"

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneEvent.h"
#include "engine/scene/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>

namespace lb::game::test {
namespace {

// Builds a world from the level's real component classes, a null audio device and just enough
// in-memory assets for the MiniLevel scene in the fixture directory to load. SetUp registers the
// classes and stores the templates and clips by name, and Load then opens the scene and hands back
// its GameControll. Choices kept in the preferences have to be stored before Load, and effects of
// the running level are checked after at least one frame. Find and At reach objects by their path
// in the scene, so the tests depend on the object names in that file.
class LevelSceneFileTest : public ::testing::Test {
protected:
    NullAudioDevice audio;  // outlives the world's scene
    lb::test::TestWorld world;

    void SetUp() override {
        // A scene file names its components by class, so the classes must be in the registry
        // before any scene is loaded.
        RegisterLevelComponents();
        RegisterUiComponents();
        RegisterAnimComponents();
        RegisterAudioComponents();
        RegisterPhysicsComponents();
        world.services.audio = &audio;
        for (const char* name : {"level/Picture0", "level/Picture1", "level/EyePills"}) {
            auto t = std::make_shared<Template>();
            t->name = name;
            // Cutting six characters removes "level/", so "level/EyePills" gets a root object
            // named "EyePills", the name the spawning test looks for under the pill point.
            t->root = Json{{"name", std::string(name).substr(6)}};
            world.assets.Put("template", name, t);
        }
        for (auto [name, length] :
             {std::pair{"level/FadeIn", 0.5f}, std::pair{"level/FadeOut", 0.5f}}) {
            auto c = std::make_shared<AnimationClip>();
            c->assetName = name;
            // The clip loses the same prefix and is called "FadeIn" or "FadeOut", while assetName
            // and the store key keep the full path.
            c->name = std::string(name).substr(6);
            c->length = length;
            world.assets.Put("clip", name, c);
        }
        world.scenes->ScanCatalogue(std::string(LASTBELL_FIXTURE_DIR) + "/level");
        // An empty target scene: leaving the level switches to "Loading", and the exit test checks
        // that it became active.
        world.scenes->AddScene("Loading", [](Scene&) { return true; });
    }

    // Every line logged during the load becomes a test failure, so a reference that could not be
    // wired shows up even if no test looks at that field. The capture ends with this function, so
    // later messages are not checked here.
    GameControll* Load() {
        LogCapture log;
        EXPECT_TRUE(world.scenes->LoadNow("MiniLevel"));
        for (const std::string& l : log.Lines()) ADD_FAILURE() << l;
        return world.scene().FindFirst<GameControll>();
    }
    GameObject* Find(const std::string& path) { return world.scene().FindObject(path); }
    template <class T>
    T* At(const std::string& path) {
        // An unknown path gives null instead of a component.
        GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // With shownOnly false, requests that were recorded but not shown are counted too.
    int Interstitials(bool shownOnly) const {
        int n = 0;
        for (const AdRequest& r : world.ads.Requests())
            if (r.kind == AdRequest::Kind::Interstitial && (r.shown || !shownOnly)) ++n;
        return n;
    }
};

TEST_F(LevelSceneFileTest, TheSceneFileWiresControllerModesAndSpawning) {
    // Both choices are stored before the load because the level picks them up while it sets itself
    // up.
    world.prefs->SetInt(keys::EnemyMode, 1);
    world.prefs->SetInt(keys::GameDifficulty, 1);
    GameControll* gc = Load();
    ASSERT_NE(gc, nullptr);
    world.Frame();

    ASSERT_NE(gc->player, nullptr);
    EXPECT_EQ(&gc->player->gameObject(), Find("Player"));
    EXPECT_NE(gc->m_spawner, nullptr);
    EXPECT_NE(gc->inventory, nullptr);
    ASSERT_EQ(gc->m_videcams.size(), 1u);
    auto* janitor = At<Enemy>("Janitor");
    auto* nurse = At<Enemy>("Nurse");
    // Comparing whole vectors also checks the order, which must be the order of the chosen mode's
    // list: Janitor, then Nurse.
    EXPECT_EQ(gc->enemy, (std::vector<Enemy*>{janitor, nurse}));
    EXPECT_FLOAT_EQ(gc->m_gameHadrnesMultip, 1.25f);
    EXPECT_FLOAT_EQ(nurse->seeDistance, 18);
    EXPECT_EQ(nurse->enemyFOV, Vec2(-75, 75));
    EXPECT_FLOAT_EQ(gc->player->mouseSensetivity, 2.0f) << "half of the slider's maximum of 4";

    // Both pictures at the two paper points; the one pill only at the pill point.
    EXPECT_EQ(Find("PaperPoint0")->transform().childCount(), 1);
    EXPECT_EQ(Find("PaperPoint1")->transform().childCount(), 1);
    ASSERT_EQ(Find("PillPoint")->transform().childCount(), 1);
    EXPECT_EQ(Find("PillPoint")->transform().GetChild(0)->gameObject().name(), "EyePills");
    // The counter reads collected over needed, so this scene asks for two pictures.
    EXPECT_EQ(At<Text>("UI/PapersCount")->text, "0/2");
    EXPECT_EQ(At<Text>("UI/EyesCount")->text, "1");
    EXPECT_TRUE(Find("UI/IntroPanel")->activeSelf());
    EXPECT_FALSE(Find("UI/PausePanel")->activeSelf());
}

// The order of the two requests matters: an interstitial asked for before the service is
// initialised is recorded but not shown, as the next test checks.
TEST_F(LevelSceneFileTest, TheAdHooksInitialiseFirstAndThenAskForAnInterstitial) {
    Load();
    EXPECT_TRUE(world.ads.Requests().empty()) << "nothing before the first frame";
    world.Frame();
    ASSERT_EQ(world.ads.Requests().size(), 2u);
    EXPECT_EQ(world.ads.Requests()[0].kind, AdRequest::Kind::Initialize);
    EXPECT_EQ(world.ads.Requests()[1].kind, AdRequest::Kind::Interstitial);
    EXPECT_TRUE(world.ads.Requests()[1].shown);
    // Further frames would reveal a hook that asks on each update instead of once.
    world.Frames(5);
    EXPECT_EQ(world.ads.Requests().size(), 2u) << "once per scene load";
}

// This scene holds only the interstitial hook and nothing that initialises the service. The
// request is still recorded once, with shown left false, and the scene stays active.
TEST_F(LevelSceneFileTest, AnInterstitialBeforeTheServiceStartsIsDroppedQuietly) {
    world.scenes->AddScene("AdOnly", [](Scene& s) {
        s.CreateObject("Ad")->AddComponent<Intersitial>();
        return true;
    });
    ASSERT_TRUE(world.scenes->LoadNow("AdOnly"));
    world.Frame();
    ASSERT_EQ(world.ads.Requests().size(), 1u);
    EXPECT_FALSE(world.ads.Requests()[0].shown);
    EXPECT_EQ(world.scenes->activeName(), "AdOnly");
}

// Moves the player into the exit twice, first with no pictures and then with both. The collision
// comes from the physics step, not from a direct call to the trigger.
TEST_F(LevelSceneFileTest, WalkingIntoTheExitNeedsEveryPicture) {
    GameControll* gc = Load();
    world.Frame();
    // The intro is skipped and given a second to finish, so the walk takes place in normal play.
    gc->SkipCutscene();
    world.Wait(1.0f);
    Transform& player = Find("Player")->transform();

    // The position is set in one jump, and the frames after it let physics notice the overlap and
    // report it to the trigger.
    player.SetPosition({0, 0, 20});
    world.Frames(3);
    EXPECT_EQ(At<Text>("UI/Tip")->text, "I need to find all notes before I leave this place!");
    EXPECT_FALSE(Find("UI/GameWin")->activeSelf());

    // The player has to leave the trigger first, because entering is reported only when an overlap
    // begins, not while it lasts.
    player.SetPosition({0, 0, 0});
    world.Frames(3);
    gc->AddPaperPicture();
    gc->AddPaperPicture();
    // Taken after the load's own interstitial, so the difference of two below belongs to the win
    // alone.
    const int before = Interstitials(false);
    player.SetPosition({0, 0, 20});
    world.Frames(3);
    EXPECT_TRUE(Find("UI/GameWin")->activeSelf());
    EXPECT_FALSE(Find("Janitor")->activeSelf());
    EXPECT_TRUE(gc->player->lockedByDying);
    EXPECT_EQ(Interstitials(false), before + 2);
}

// Scene files and the console reach these members by string, so the registered names are a
// contract. The spelling must match letter for letter, odd spellings included, and renaming an
// entry breaks every scene that uses the old name.
TEST_F(LevelSceneFileTest, EveryClassFieldAndOperationIsThereByItsOwnName) {
    // Empty lists are allowed: for such a class only the registration and the ability to create it
    // are checked.
    struct Entry {
        const char* cls;
        std::vector<const char*> fields;
        std::vector<const char*> operations;
    };
    const Entry entries[] = {
        {"GameControll",
         {"m_mobileTouchInput",
          "player",
          "m_spawner",
          "inventory",
          "pause",
          "m_loadingSceneName",
          "m_mainMenuSceneName",
          "m_difficultyModes",
          "m_eyesPillsCountText",
          "enemy",
          "m_eyesPillsAnimationUI",
          "m_addEyesPillsAnimation",
          "m_eyesCount",
          "m_maxWatchTime",
          "m_currentWatchTime",
          "m_isOnEnemyEyesView",
          "m_enemyModes",
          "m_videcamChangeSound",
          "m_videcamOnSound",
          "m_videcamOffSound",
          "m_isOnSecurityCamerasView",
          "m_videcams",
          "videcamControllPanel",
          "m_videcamRoomNameText",
          "m_currentVidecam",
          "fadeScreen",
          "fadeOutAnimName",
          "fadeInAnimName",
          "enemyEyesControllPanel",
          "gameControllPanel",
          "pausePanel",
          "gameOverPanel",
          "gameWinPanel",
          "volumeSlider",
          "sensitivitySlider",
          "m_TipText",
          "m_TipShowTime",
          "m_currentPicture",
          "m_nextPicture",
          "m_currentPapersCountText",
          "m_needPicturesCount",
          "m_currenPicturestCount",
          "m_paperPicturesAnimationUI",
          "m_addPaperPictureAnimation",
          "m_currentEffect",
          "m_cutsceneText",
          "m_cutscenePanel",
          "m_printSpeed",
          "m_cutsceneTextArea",
          "m_printSound",
          "m_printSpaceSound",
          "m_gameHadrnesMultip",
          "m_cutsceneEnded",
          "m_charID",
          "m_charCount",
          "m_cantPrint"},
         {"PauseGame", "ConfigureApply", "ResetPlayerStates", "ScreenFade", "GameOver", "GameWin",
          "MainMenuExit", "AddPaperPicture", "AddEyePills", "ChangePaperPictureIcon",
          "SkipCutscene", "SetEnemyEyes", "SetSecurityCameras", "SetSecurityCamerasChange"}},
        {"GameEndTrigger", {"m_gameControll"}, {}},
        {"ItemsSpawner",
         {"m_maxPillsCount", "m_picturesPrefabs", "m_eyePillsPrefab", "m_picturesSpawnPoints",
          "m_eyePillsSpawnPoints", "r_point", "r_pictPref"},
         {"SpawnPictures", "SpawnPills"}},
        {"ItemSpawnPlace", {"m_paperSpawnPoint", "m_eyePillsSpawnPoint"}, {}},
        {"Videcam", {"m_camera", "m_cameraRoonName"}, {}},
        {"SecurityComputer", {}, {}},
        {"GDPRS", {}, {}},
        {"Intersitial", {}, {}},
    };
    for (const Entry& e : entries) {
        const ClassInfo* info = Registry::Get().Find(e.cls);
        // The checks below read through info, so a class that is not registered must end the test
        // here.
        ASSERT_NE(info, nullptr) << e.cls;
        EXPECT_NE(info->create, nullptr) << e.cls << " can be placed in a scene";
        for (const char* f : e.fields) EXPECT_NE(info->FindField(f), nullptr) << e.cls << "." << f;
        for (const char* o : e.operations)
            EXPECT_NE(info->FindOperation(o), nullptr) << e.cls << "." << o;
    }
    const ClassInfo* gc = Registry::Get().Find("GameControll");
    // One sample each of the private, hidden and setting visibilities, so a field registered under
    // the wrong one is noticed even though its name is found.
    EXPECT_EQ(gc->FindField("m_charID")->visibility, FieldVisibility::Private);
    EXPECT_EQ(gc->FindField("m_currenPicturestCount")->visibility, FieldVisibility::Hidden);
    EXPECT_EQ(gc->FindField("m_needPicturesCount")->visibility, FieldVisibility::Setting);
}

// Follows an operation along its three routes: a direct call through the registry, the check of a
// binding without running it, and a scene event that is really invoked.
TEST_F(LevelSceneFileTest, BoundControlsReachTheController) {
    GameControll* gc = Load();
    world.Frame();
    const ClassInfo* info = Registry::Get().Find("GameControll");
    std::string error;
    // The console and scene events call operations by name.
    ASSERT_TRUE(Registry::Call(*gc, *info->FindOperation("AddEyePills"), OperationArg{2}, error))
        << error;
    // The scene starts with one pill and the call adds two, which gives 3.
    EXPECT_EQ(gc->m_eyesCount, 3);
    OperationArg step = 1;
    // Validation takes the class and operation by name and needs no object. An integer is accepted
    // here, while the empty argument is refused for MainMenuExit below.
    EXPECT_TRUE(ValidateBinding("GameControll", "SetSecurityCamerasChange", step, error)) << error;
    OperationArg none;
    EXPECT_FALSE(ValidateBinding("GameControll", "MainMenuExit", none, error))
        << "the exit needs its type";

    SceneEvent click;
    // Binds the exit the way a button in a scene would, with 0 as the exit type, which stores
    // "Menu" as the level to go to.
    click.Add({&gc->gameObject(), "GameControll", "MainMenuExit", OperationArg{0}});
    click.Invoke();
    EXPECT_EQ(world.prefs->GetString(keys::GameLevel), "Menu");
    // The scene change is checked after a frame has run, not straight after the click.
    world.Frame();
    EXPECT_EQ(world.scenes->activeName(), "Loading");
}

// The field expects a number and gets the text "eight". The build must fail with exactly one error
// that names the object and the field, the field prefixed with its component type, so an author
// can find the spot in a large scene file.
TEST_F(LevelSceneFileTest, ABadFieldInALevelFileIsReportedWithItsPlace) {
    std::vector<BuildError> errors;
    Json doc = {
        {"objects",
         Json::array({{{"name", "GameControll"},
                       {"components", Json::array({{{"type", "GameControll"},
                                                    {"m_needPicturesCount", "eight"}}})}}})}};
    SceneBuilder builder(world.scene(), &world.assets);
    // The document is built from memory, and "bad.json" is only the name handed to the builder for
    // it.
    EXPECT_FALSE(builder.BuildScene(doc, "bad.json", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field, "GameControll.m_needPicturesCount");
    EXPECT_EQ(errors[0].object, "GameControll");
}

}  // namespace
}  // namespace lb::game::test
