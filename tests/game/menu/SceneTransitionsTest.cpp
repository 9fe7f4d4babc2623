// The components that change scenes: the loading screens, the fader and the
// splash screen, the scene buttons and the save points.
#include "RecordingStore.h"
#include "support/TestWorld.h"

#include "game/menu/MenuRegistration.h"
#include "game/scenes/ButtonScenez.h"
#include "game/scenes/ChangeScene.h"
#include "game/scenes/LoadGame.h"
#include "game/scenes/LoadingBar.h"
#include "game/scenes/ReloadScene.h"
#include "game/scenes/SaveGame.h"
#include "game/scenes/SceneLoader.h"
#include "game/scenes/SceneLoading.h"
#include "game/scenes/ScreenFader.h"
#include "game/scenes/SplashScreen.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace lb::game::test {
namespace {

// Shared base for the groups of tests below, which use it under aliases so that each group has its
// own name in the results.
class TransitionTest : public ::testing::Test {
protected:
    // The scenes are empty: the tests ask only which one is active, and a name outside the known
    // scenes is refused.
    TransitionTest() {
        RegisterUiComponents();
        RegisterMenuComponents();
        // Scenes of the game that the components may go to.
        for (const char* name : {"Menu", "School", "Event", "Next", "Save1", "Save2"})
            world.scenes->AddScene(name, [](Scene&) { return true; });
        world.ads.Initialize();
    }
    PrefsStore& store() { return *world.prefs; }

    /// Adds a scene built by `build` under `name` and loads it now.
    void Load(const std::string& name, std::function<void(Scene&)> build) {
        // The function is copied into the scene's builder, but the tests' lambdas capture locals
        // by reference. That holds because the load runs before this call returns. Tests with
        // several rows register the same name again and rely on the newest builder being used.
        world.scenes->AddScene(name, [build](Scene& s) {
            build(s);
            return true;
        });
        ASSERT_TRUE(world.scenes->LoadNow(name));
    }
    std::string Active() const { return world.scenes->activeName(); }
    // Counts from the start of the test, not from the last check, so a second ad is expected as 2.
    int Interstitials() const {
        int n = 0;
        for (const AdRequest& r : world.ads.Requests())
            if (r.kind == AdRequest::Kind::Interstitial) ++n;
        return n;
    }

    lb::test::TestWorld world;
};

// --- loading screens -----------------------------------------------------------

TEST(LoadingBarTest, TheBarIsFullOnceReadingEnds) {
    struct Case {
        float progress, fill;
    };
    // Reading ends at a progress of 0.9, so the fill is progress divided by 0.9: 0.45 gives 0.5. A
    // progress of 1 would give about 1.11 and must still show as 1.
    for (const Case& c : {Case{0, 0}, Case{0.45f, 0.5f}, Case{0.9f, 1}, Case{1, 1}}) {
        SCOPED_TRACE(c.progress);
        Image bar;
        bar.SetFillAmount(LoadingBarFill(c.progress));
        EXPECT_NEAR(bar.fillAmount(), c.fill, 1e-6);
    }
}

using SceneLoaderTest = TransitionTest;

// Notes the bar's fill at the end of every frame (after the sequences ran),
// also on the frame whose end replaces the scene.
class BarProbe : public Component {
public:
    // Both pointers must be set before the first frame, as OnLateUpdate uses them unchecked. The
    // vector belongs to the test, so the notes remain after the scene is replaced.
    Image* bar = nullptr;
    std::vector<float>* fills = nullptr;

protected:
    void OnLateUpdate() override { fills->push_back(bar->fillAmount()); }
};

// Follows a whole load frame by frame. The level name is stored before the loading scene opens,
// because the loader reads it on creation.
TEST_F(SceneLoaderTest, LoadsTheStoredLevelWhileTheBarFills) {
    store().SetString("GameLevel", "School");
    std::vector<float> fills;
    SceneLoader* loader = nullptr;
    Load("Loading", [&](Scene& s) {
        auto* bar = s.CreateObject("Bar")->AddComponent<Image>();
        bar->type = ImageType::Filled;
        loader = s.CreateObject("Loader")->AddComponent<SceneLoader>();
        loader->mainMenuSceneName = "Menu";
        loader->loadingBar = bar;
        auto* probe = s.CreateObject("Probe")->AddComponent<BarProbe>();
        probe->bar = bar;
        probe->fills = &fills;
    });
    // Checked before any frame runs, while the loading scene and its loader still exist.
    EXPECT_EQ(loader->sceneName, "School") << "read on creation";

    // The limit of ten frames turns a load that never ends into a failed check instead of a hang.
    for (int i = 0; i < 10 && Active() == "Loading"; ++i) world.Frame();
    EXPECT_EQ(Active(), "School");
    // Reading, building, then the switch: half full once read, full once built.
    EXPECT_EQ(fills, (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

// Each row stores "Event" as GameLevel and "Menu" as the main menu, so the scene reached tells
// which source was used. SceneLoader lets the flag decide; SceneLoading goes to the main menu in
// both rows.
TEST_F(SceneLoaderTest, TheNameComesFromTheStartSceneFlagOrTheStore) {
    struct Case {
        const char* what;
        bool startScene;
        bool useLoading;
        const char* expected;
    };
    for (const Case& c : {Case{"SceneLoader in the start scene", true, false, "Menu"},
                          Case{"SceneLoader elsewhere", false, false, "Event"},
                          Case{"SceneLoading ignores GameLevel", false, true, "Menu"},
                          Case{"SceneLoading ignores the start flag too", true, true, "Menu"}}) {
        SCOPED_TRACE(c.what);
        store().SetString("GameLevel", "Event");
        Load("Loading", [&](Scene& s) {
            GameObject* o = s.CreateObject("Loader");
            if (c.useLoading) {
                auto* l = o->AddComponent<SceneLoading>();
                l->isStartScene = c.startScene;
                l->mainMenuSceneName = "Menu";
            } else {
                auto* l = o->AddComponent<SceneLoader>();
                l->isStartScene = c.startScene;
                l->mainMenuSceneName = "Menu";
            }
        });
        // The test above sees three frames in the loading scene, so five leave room for the
        // switch.
        world.Frames(5);
        EXPECT_EQ(Active(), c.expected);
    }
}

// A missing name, a path and an unknown name must all end the same way: a log line, no scene
// change and an untouched bar.
TEST_F(SceneLoaderTest, ANameThatIsNoSceneOfTheGameIsLoggedAndTheLoadingSceneStays) {
    struct Case {
        const char* what;
        bool stored;
        const char* name;
    };
    for (const Case& c : {Case{"absent", false, ""}, Case{"a path", true, "../../secret"},
                          Case{"unknown", true, "Nowhere"}}) {
        SCOPED_TRACE(c.what);
        // Empties the store so that no name from the row before remains.
        store().DeleteAll();
        if (c.stored) store().SetString("GameLevel", c.name);
        Image* bar = nullptr;
        Load("Loading", [&](Scene& s) {
            bar = s.CreateObject("Bar")->AddComponent<Image>();
            // A load in progress sets the bar to 0, 0.5 and 1, so a bar still at 0.25 shows that
            // loading never began.
            bar->SetFillAmount(0.25f);
            auto* l = s.CreateObject("Loader")->AddComponent<SceneLoader>();
            l->mainMenuSceneName = "Menu";
            l->loadingBar = bar;
        });
        // Capturing starts after the scene is created, so the message has to come from the frames
        // that follow.
        LogCapture log;
        world.Frames(5);
        EXPECT_EQ(Active(), "Loading");
        EXPECT_TRUE(log.Contains("'" + std::string(c.name) + "' is not a scene of the game"));
        EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
    }
}

// --- fader and splash screen ----------------------------------------------------

using FaderTest = TransitionTest;

// Pointers into the scene just built; splash stays null when the scene has none.
struct FaderScene {
    Image* image = nullptr;
    ScreenFader* fader = nullptr;
    SplashScreen* splash = nullptr;
};

// Builds an opaque black image with a fader and, if asked, a splash screen that uses that fader
// and goes on to "Menu". The splash time is left at its default, which the timing test depends on.
FaderScene BuildFader(Scene& s, float fadeSpeed, bool withSplash) {
    FaderScene f;
    f.image = s.CreateObject("Fade")->AddComponent<Image>();
    f.image->color = Color{0, 0, 0, 1};
    f.fader = s.CreateObject("Fader")->AddComponent<ScreenFader>();
    f.fader->FadeImage = f.image;
    f.fader->fadeSpeed = fadeSpeed;
    if (withSplash) {
        f.splash = s.CreateObject("Splash")->AddComponent<SplashScreen>();
        f.splash->screenFader = f.fader;
        f.splash->levelToLoad = "Menu";
    }
    return f;
}

TEST_F(FaderTest, TheOpeningFadeClearsTheImageAndHidesItAfterFadeSpeed) {
    FaderScene f;
    Load("Splash", [&](Scene& s) { f = BuildFader(s, 1.5f, false); });
    world.Frame();
    EXPECT_TRUE(f.image->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(f.image->color.a, 1.0f);
    world.Wait(0.75f);
    EXPECT_NEAR(f.image->color.a, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(f.image->color.r, 0.0f);
    // Stops just short of the end of the fade, and the next wait of four frames passes it. The
    // moment of hiding is thus held between two close checks instead of one exact time.
    world.Wait(1.5f - 0.75f - 2.0f / 60);
    EXPECT_TRUE(f.image->gameObject().activeSelf()) << "not yet at " << world.time.time();
    EXPECT_FALSE(f.fader->sceneStarted);
    world.Wait(4.0f / 60);
    EXPECT_FALSE(f.image->gameObject().activeSelf()) << "hidden by " << world.time.time();
    EXPECT_TRUE(f.fader->sceneStarted);
    // Twice the length of the fade, so a scene change wrongly tied to its end would have happened
    // by now.
    world.Wait(3.0f);
    EXPECT_EQ(Active(), "Splash") << "the opening fade loads nothing";
}

TEST_F(FaderTest, EndSceneFadesToBlackAndThenLoads) {
    FaderScene f;
    Load("Splash", [&](Scene& s) { f = BuildFader(s, 0.5f, false); });
    // Lets the opening fade of half a second finish first, so EndScene starts from a hidden image.
    world.Wait(1.0f);
    ASSERT_TRUE(f.fader->sceneStarted);

    f.fader->EndScene("Next");
    // The image is active as soon as EndScene returns, before any frame has run.
    EXPECT_TRUE(f.image->gameObject().activeSelf());
    // Half of the 0.5 second fade gives an alpha near 0.5. One frame changes it by about 0.033,
    // hence the wider tolerance than in the slower fade above.
    world.Wait(0.25f);
    EXPECT_NEAR(f.image->color.a, 0.5f, 0.05f);
    EXPECT_EQ(Active(), "Splash");
    // The second half of the fade, plus two frames for its end and the scene switch.
    world.Wait(0.25f + 2.0f / 60);
    EXPECT_EQ(Active(), "Next");
}

TEST_F(FaderTest, AFadeSpeedOfZeroOrLessEndsAtOnceInsteadOfHanging) {
    // NaN has its own row because every ordered comparison with it is false, so a test such as
    // "speed <= 0" would let it through.
    for (float speed : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(speed);
        FaderScene f;
        Load("Splash", [&](Scene& s) { f = BuildFader(s, speed, false); });
        world.Frames(3);
        EXPECT_TRUE(f.fader->sceneStarted);
        EXPECT_FALSE(f.image->gameObject().activeSelf());
    }
}

// Checks the whole timeline: the opening fade ends at 1.5 seconds, the splash closes at 2.0, and a
// second fade of 1.5 leads to the next scene at 3.5.
TEST_F(FaderTest, TheSplashClosesAtItsTimeAndTheNextSceneFollowsAFadeLater) {
    FaderScene f;
    Load("Splash", [&](Scene& s) { f = BuildFader(s, 1.5f, true); });
    // A value of -1 means not seen yet; time never goes below zero, so it cannot be mistaken for a
    // real moment.
    double closing = -1, loaded = -1;
    bool hidden = false;
    // Six seconds is well past the expected 3.5, so a splash that never closes fails the checks
    // below instead of looping for ever.
    while (world.time.time() < 6 && loaded < 0) {
        world.Frame();
        // The scene is checked before the image is touched, since f.image belongs to the splash
        // scene and must not be used once that is replaced.
        if (Active() != "Splash") {
            loaded = world.time.time();
            break;
        }
        // The closing shows as the image coming back after it was hidden. Without the hidden flag,
        // the opening fade, where the image is also shown, would be taken for it.
        const bool shown = f.image->gameObject().activeSelf();
        if (!shown) hidden = true;
        if (hidden && shown && closing < 0) closing = world.time.time();
    }
    EXPECT_TRUE(hidden) << "the opening fade ended first";
    // The scene change is allowed one frame more than the closing, as it comes after a further
    // fade and a switch.
    EXPECT_NEAR(closing, 2.0, 1.5 / 60);
    EXPECT_NEAR(loaded, 3.5, 2.5 / 60);
    EXPECT_EQ(Active(), "Menu");
}

// Both the fade and the splash time must follow scaled time, so a paused game does not move on.
TEST_F(FaderTest, TheSplashStandsStillWhileTheTimeScaleIsZero) {
    FaderScene f;
    Load("Splash", [&](Scene& s) { f = BuildFader(s, 1.5f, true); });
    world.time.SetTimeScale(0);
    // At 60 frames a second this is ten seconds of frames, far more than the 3.5 the sequence
    // needs when time runs.
    world.Frames(600);
    EXPECT_EQ(Active(), "Splash");
    EXPECT_FALSE(f.fader->sceneStarted);
}

// The fader is left unset on purpose. The splash time is cut to half a second so that the wait of
// one second is sure to pass the moment the fader is needed.
TEST_F(FaderTest, ASplashWithoutAFaderSaysSoAndStays) {
    SplashScreen* splash = nullptr;
    Load("Splash", [&](Scene& s) {
        splash = s.CreateObject("Splash")->AddComponent<SplashScreen>();
        splash->splashScreenTime = 0.5f;
    });
    LogCapture log;
    world.Wait(1.0f);
    EXPECT_TRUE(log.Contains("no screenFader"));
    EXPECT_EQ(Active(), "Splash");
}

// --- scene buttons ---------------------------------------------------------------

using SceneButtonTest = TransitionTest;

// The ad request and the load are separate steps: an empty name still counts an ad but leaves the
// scene as it is.
TEST_F(SceneButtonTest, ButtonScenezShowsAnInterstitialThenLoadsTheNamedScene) {
    ButtonScenez* button = nullptr;
    Load("Here", [&](Scene& s) { button = s.CreateObject("B")->AddComponent<ButtonScenez>(); });
    button->LoadScene("");
    EXPECT_EQ(Interstitials(), 1) << "the ad comes even for an empty name";
    // A scene change shows only after a frame, so one is run here too before concluding that
    // nothing was loaded.
    world.Frame();
    EXPECT_EQ(Active(), "Here");

    button->LoadScene("Next");
    EXPECT_EQ(Interstitials(), 2);
    world.Frame();
    EXPECT_EQ(Active(), "Next");
}

// The two classes are tested alike through a function that adds the component. It returns the
// default map and then sets another, so both the default and the use of the field are checked.
TEST_F(SceneButtonTest, ChangeMapLoadsTeleportToMap) {
    struct Case {
        const char* what;
        std::function<std::string(GameObject&)> make;  // returns the default map
        const char* map;
    };
    // The new target "Next" differs from both defaults, "School" and "Menu", so arriving there
    // proves that the field was read.
    const std::vector<Case> cases{{"ChangeScene",
                                   [](GameObject& o) {
                                       auto* c = o.AddComponent<ChangeScene>();
                                       EXPECT_EQ(c->spawnPointName, "PlayerSpawnPointC");
                                       EXPECT_FLOAT_EQ(c->delay, 10);
                                       std::string d = c->teleportToMap;
                                       c->teleportToMap = "Next";
                                       return d;
                                   },
                                   "School"},
                                  {"ReloadScene",
                                   [](GameObject& o) {
                                       auto* c = o.AddComponent<ReloadScene>();
                                       EXPECT_EQ(c->spawnPointName, "PlayerSpawnPointC");
                                       EXPECT_FLOAT_EQ(c->delay, 10);
                                       std::string d = c->teleportToMap;
                                       c->teleportToMap = "Next";
                                       return d;
                                   },
                                   "Menu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string defaultMap;
        GameObject* obj = nullptr;
        Load("Here", [&](Scene& s) {
            obj = s.CreateObject("C");
            defaultMap = c.make(*obj);
        });
        EXPECT_EQ(defaultMap, c.map);
        // Finds the component and its operation by name and calls it through the registry, so one
        // loop serves both classes and the registered names are tested as well.
        Component* comp = obj->GetComponentByClass(c.what);
        ASSERT_NE(comp, nullptr);
        const OperationInfo* op = comp->classInfo()->FindOperation("ChangeMap");
        ASSERT_NE(op, nullptr);
        std::string err;
        ASSERT_TRUE(Registry::Call(*comp, *op, {}, err)) << err;
        world.Frame();
        EXPECT_EQ(Active(), "Next");
        // Unlike ButtonScenez, these two change the scene without asking for an ad.
        EXPECT_EQ(Interstitials(), 0);
    }
}

// --- save points ----------------------------------------------------------------

using SaveLoadTest = TransitionTest;

// The recording store is put in place before the load, so a write made during creation would be
// noted too. The exact list demands one write of the name followed by one save, in that order.
TEST_F(SaveLoadTest, EnteringASceneWithSaveGameSavesItsNameAndWritesTheStore) {
    RecordingStore recording(store());
    world.services.prefs = &recording;
    Load("Save1", [](Scene& s) { s.CreateObject("Save")->AddComponent<SaveGame>(); });
    // Starts after the load, so both log lines must come from the first frame and not from
    // creation.
    LogCapture log;
    world.Frame();
    EXPECT_EQ(store().GetString("sceneName"), "Save1");
    EXPECT_EQ(recording.writes, (std::vector<std::string>{"sceneName", "<save>"}));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Game saved!", "Game normally saved "}));
    EXPECT_EQ(Interstitials(), 0) << "the automatic save shows no ad";
    // The recording store is a local and is destroyed before world, so the services must point
    // back to the real store before the test ends.
    world.services.prefs = world.prefs.get();
}

// The first frame runs the automatic save. The stored name is then changed, so finding "Save1"
// again can only be the work of this call. The recorder is added after that, to leave the earlier
// writes out.
TEST_F(SaveLoadTest, SaveDoesTheSameWithAnInterstitial) {
    SaveGame* save = nullptr;
    Load("Save1", [&](Scene& s) { save = s.CreateObject("Save")->AddComponent<SaveGame>(); });
    world.Frame();
    store().SetString("sceneName", "Elsewhere");
    RecordingStore recording(store());
    world.services.prefs = &recording;
    LogCapture log;
    save->Save();
    EXPECT_EQ(store().GetString("sceneName"), "Save1");
    EXPECT_EQ(recording.writes, (std::vector<std::string>{"sceneName", "<save>"}));
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Game saved!", "Game normally saved "}));
    world.services.prefs = world.prefs.get();
}

// Every save uses the same key, so entering Save2 replaces the name left by Save1, and loading
// from a third scene goes to the later one.
TEST_F(SaveLoadTest, TheLastOfTwoSavesWinsAndLoadGoesThere) {
    Load("Save1", [](Scene& s) { s.CreateObject("Save")->AddComponent<SaveGame>(); });
    world.Frame();
    Load("Save2", [](Scene& s) { s.CreateObject("Save")->AddComponent<SaveGame>(); });
    world.Frame();
    EXPECT_EQ(store().GetString("sceneName"), "Save2");

    LoadGame* load = nullptr;
    Load("Title", [&](Scene& s) { load = s.CreateObject("Load")->AddComponent<LoadGame>(); });
    LogCapture log;
    load->Load();
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Game loaded!", "Game Loaded "}));
    // Load only asks for the change; the saved scene becomes active during this frame.
    world.Frame();
    EXPECT_EQ(Active(), "Save2");
}

// A stored name that is empty must count as nothing saved, just like a missing key. Both rows then
// go to the default "Event", and the third shows that the field can replace it.
TEST_F(SaveLoadTest, WithNothingSavedLoadGoesToSceneNew) {
    struct Case {
        const char* what;
        bool stored;
        std::string sceneNew;
        const char* expected;
    };
    for (const Case& c :
         {Case{"fresh store", false, "", "Event"}, Case{"empty name stored", true, "", "Event"},
          Case{"own sceneNew", false, "Next", "Next"}}) {
        SCOPED_TRACE(c.what);
        store().DeleteAll();
        if (c.stored) store().SetString("sceneName", "");
        LoadGame* load = nullptr;
        Load("Title", [&](Scene& s) {
            load = s.CreateObject("Load")->AddComponent<LoadGame>();
            // An empty sceneNew in a row means that the component keeps its own default, which the
            // next check compares with "Event".
            if (!c.sceneNew.empty()) load->sceneNew = c.sceneNew;
        });
        EXPECT_EQ(load->sceneNew, c.sceneNew.empty() ? "Event" : c.sceneNew);
        load->Load();
        world.Frame();
        EXPECT_EQ(Active(), c.expected);
    }
}

// The stored name is matched against the scenes of the game and not opened as a path. A refused
// name is logged in quotes and the current scene stays active.
TEST_F(SaveLoadTest, AStoredNameThatIsNoSceneIsRefusedAndTheSceneStays) {
    store().SetString("sceneName", "/tmp/evil");
    LoadGame* load = nullptr;
    Load("Title", [&](Scene& s) { load = s.CreateObject("Load")->AddComponent<LoadGame>(); });
    LogCapture log;
    load->Load();
    world.Frame();
    EXPECT_EQ(Active(), "Title");
    EXPECT_TRUE(log.Contains("'/tmp/evil' is not a scene of the game"));
}

}  // namespace
}  // namespace lb::game::test
