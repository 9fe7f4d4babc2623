// The front-end's side of the comfort settings and of a phone's life:
// background events pause (through the game's hook), mute and save; the
// back key pauses; captured keys go to rebinding; rebound keys, inverted
// look, captions and brightness all follow the hooks.
#include "support/WindowEvents.h"
#include "RenderFixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraComponents.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/FrontEnd.h"
#include "engine/runtime/Host.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <SDL.h>

#include <filesystem>
#include <unistd.h>

namespace lb::render::test {
namespace {

using lb::test::PushEvent;
using lb::test::PushKey;
using lb::test::PushWindowEvent;

namespace fs = std::filesystem;

/// Counts its frames and keeps what the controls gave it this frame.
class Probe : public Component {
public:
    static void Reflect(Schema<Probe>&) {}
    int frames = 0;
    float mouseY = 0, vertical = 0;
    // Latched with |=, unlike the axes: once seen, a press stays true, so a test can step past the
    // frame of the press before it looks.
    bool pauseDown = false, interactDown = false;

protected:
    // Asks for the pointer on the first frame; mouse motion turns into look only once the window
    // has captured it.
    void OnFirstFrame() override { input().SetCursorLocked(true); }
    void OnUpdate() override {
        ++frames;
        mouseY = input().GetAxis("Mouse Y");
        vertical = input().GetAxis("Vertical");
        pauseDown |= input().GetButtonDown("Pause");
        interactDown |= input().GetButtonDown("Interact");
    }
};

class FrontEndComfortTest : public ::testing::Test {
protected:
    fs::path dir;
    // The front-end is built on the host, so the host has to outlive it.
    std::unique_ptr<Host> host;
    std::unique_ptr<FrontEnd> front;
    ComfortHooks hooks;
    // Both belong to the scene and are set when "Room" is loaded; they are not valid once the host
    // is gone.
    Probe* probe = nullptr;
    GameObject* screen = nullptr;
    int backgroundCalls = 0;
    std::string hostDevice;  // the kind of sound device the host opened

    void SetUp() override {
        // The process id and the test's name keep tests that run side by side out of each other's
        // store.
        dir = fs::temp_directory_path() / ("lastbell-comfort-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        HostOptions o;
        o.contentDir = LASTBELL_CONTENT_DIR;
        o.prefsPath = dir / "prefs.sqlite";
        o.headless = false;
        host = std::make_unique<Host>(o);
        // The host is given a plain pointer to hooks. As a later member, hooks would be destroyed
        // before host, which is why TearDown drops front and host by hand.
        host->services().comfort = &hooks;
        hooks.enterBackground = [this](Scene&) { ++backgroundCalls; };
        // Read before the front-end exists, so the captions test can compare it with the name
        // afterwards.
        hostDevice = host->audio()->name();
        front = std::make_unique<FrontEnd>(*host, lb::test::HiddenWindow(64, 64));
        std::string error;
        if (!front->Open(error)) {
            if (std::getenv("LASTBELL_REQUIRE_DISPLAY")) FAIL() << error;
            // Returns from SetUp here, so no scene is added and the test body does not run.
            GTEST_SKIP() << error;
        }
        // The scene is built by this function when LoadNow asks for it, not at this call.
        host->scenes().AddScene("Room", [this](Scene& s) {
            auto* mood = s.CreateObject("Mood")->AddComponent<RenderSettings>();
            mood->backgroundColor = {0, 0, 0, 1};
            screen = s.CreateObject("Screen");
            screen->transform().SetPosition({0, 0, 3});
            // Reaches 10 units to each side only 3 units ahead, so it covers the middle of the
            // picture with plenty to spare.
            screen->transform().SetLocalScale({20, 20, 0.1f});
            auto* r = screen->AddComponent<MeshRenderer>();
            // Unlit, so that the pixel read is the plain grey of 0.5, about 128 of 255, with no
            // light or shade in it.
            r->unlit = true;
            r->color = {0.5f, 0.5f, 0.5f, 1};
            probe = s.CreateObject("Probe")->AddComponent<Probe>();
            s.CreateObject("Eyes")->AddComponent<Camera>();
            return true;
        });
        ASSERT_TRUE(host->scenes().LoadNow("Room"));
    }
    void TearDown() override {
        // The front-end goes first, while the host it works on is still there; the folder goes
        // last, when the store in it is no longer in use.
        front.reset();
        host.reset();
        fs::remove_all(dir);
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) front->Step(1.f / 60.f);
    }
    int CentreGrey() {
        front->Draw();
        const auto px = front->ReadScreen();
        // The red byte of pixel (32, 32) in rows of 64 with 4 bytes each: (32 * 64 + 32) * 4 =
        // 8320. The screen is grey, so one channel is enough.
        return px[(size_t(32) * 64 + 32) * 4];
    }
};

TEST_F(FrontEndComfortTest, GoingToTheBackgroundPausesMutesAndSavesAndNothingResumesByItself) {
    // Gives the probe its first frame, which asks for the pointer, so there is a capture to lose
    // later on.
    Steps(2);
    host->prefs().SetInt("XP", 250);
    // Copying only the database file shows what a full sync has put there.
    auto copyHasXp = [&] {
        const fs::path copy = dir / "copy.sqlite";
        // copy_file throws when its target exists, and this runs twice.
        fs::remove(copy);
        fs::copy_file(dir / "prefs.sqlite", copy);
        auto store = OpenPrefsStore(copy);
        return store->HasKey("XP");
    };
    EXPECT_FALSE(copyHasXp()) << "not yet synced into the file";

    // The system tells of one change in two events; together they must make a single call to the
    // hook.
    PushEvent(SDL_APP_WILLENTERBACKGROUND);
    PushEvent(SDL_APP_DIDENTERBACKGROUND);
    Steps(1);
    EXPECT_TRUE(front->inBackground());
    EXPECT_EQ(backgroundCalls, 1) << "the game is asked to pause once";
    EXPECT_TRUE(host->audio()->pausedAll()) << "muted";
    EXPECT_TRUE(copyHasXp()) << "the store was saved with a full sync";
    EXPECT_FALSE(front->window().pointerCaptured());

    // Taken after the step that went to the background, so the count has to stand still from here
    // on.
    const int frames = probe->frames;
    Steps(5);
    EXPECT_EQ(probe->frames, frames) << "nothing runs while hidden";

    PushEvent(SDL_APP_WILLENTERFOREGROUND);
    PushEvent(SDL_APP_DIDENTERFOREGROUND);
    Steps(2);
    EXPECT_FALSE(front->inBackground());
    EXPECT_FALSE(host->audio()->pausedAll()) << "sound comes back";
    EXPECT_EQ(backgroundCalls, 1) << "and the game is not resumed or paused again";
    // Frames run again although the hook is not called: staying paused is up to the game.
    EXPECT_GT(probe->frames, frames);
}

TEST_F(FrontEndComfortTest, MinimisingTheWindowCountsAsTheBackground) {
    Steps(1);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Steps(1);
    EXPECT_TRUE(front->inBackground());
    EXPECT_EQ(backgroundCalls, 1);
    EXPECT_TRUE(host->audio()->pausedAll());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    Steps(1);
    EXPECT_FALSE(front->inBackground());
    EXPECT_FALSE(host->audio()->pausedAll());
    // A lost focus keeps the sound off even back from the background.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Three events in one Step: the window is back at the end, yet the visit to the background
    // still counts as the second call. Lost focus and background each mute by themselves, so the
    // sound returns only when neither holds.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    Steps(1);
    EXPECT_TRUE(host->audio()->pausedAll());
    EXPECT_EQ(backgroundCalls, 2);
}

TEST_F(FrontEndComfortTest, ThePhonesBackKeyPresses_Pause) {
    Steps(1);
    PushKey(SDL_KEYDOWN, SDLK_AC_BACK);
    Steps(1);
    PushKey(SDL_KEYUP, SDLK_AC_BACK);
    // The press was two steps ago, but the probe has latched it.
    Steps(1);
    EXPECT_TRUE(probe->pauseDown);
}

TEST_F(FrontEndComfortTest, ACapturedKeyGoesToTheSettingsNotTheGame) {
    Steps(1);
    // Good for one key: the next key down is stored in capturedKey and the flag is cleared.
    hooks.captureKey = true;
    PushKey(SDL_KEYDOWN, SDLK_e);
    Steps(1);
    // The capture is already over when this release arrives, and it must not reach the game as a
    // press either.
    PushKey(SDL_KEYUP, SDLK_e);
    Steps(1);
    EXPECT_FALSE(hooks.captureKey);
    EXPECT_EQ(hooks.capturedKey, "E");
    EXPECT_FALSE(probe->interactDown) << "the key did not interact";
}

TEST_F(FrontEndComfortTest, ReboundKeysAndInvertedLookFollowTheHooks) {
    Steps(2);
    // Changed while the front-end runs, with no call to tell it; the next Step picks the new
    // bindings up.
    hooks.keyBindings = {{"Forward", "I"}};
    PushKey(SDL_KEYDOWN, SDLK_i);
    Steps(1);
    EXPECT_FLOAT_EQ(probe->vertical, 1);
    PushKey(SDL_KEYUP, SDLK_i);
    PushKey(SDL_KEYDOWN, SDLK_w);
    Steps(1);
    EXPECT_FLOAT_EQ(probe->vertical, 0) << "W no longer walks";
    PushKey(SDL_KEYUP, SDLK_w);

    // Motion is ignored without the capture, and the loop below would then fail for the wrong
    // reason.
    ASSERT_TRUE(front->window().pointerCaptured());
    for (bool invert : {false, true}) {
        hooks.invertLook = invert;
        // Zeroed, so xrel and the position stay 0 and only the vertical look is tested.
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.yrel = -10;  // the mouse goes up
        SDL_PushEvent(&m);
        Steps(1);
        EXPECT_FLOAT_EQ(probe->mouseY, invert ? -1.f : 1.f) << "invert " << invert;
    }
}

TEST_F(FrontEndComfortTest, CaptionsComeFromWhatIsPlayedOnlyWhenOn) {
    EXPECT_EQ(host->audio()->name(), hostDevice) << "the device the captions watch still makes the sound";
    Steps(1);
    // 800 samples at 8000 a second are 0.1 s of silence: the rule goes by the clip's name, not by
    // what can be heard.
    const AudioClip steps("footstep_wood", 8000, 1, std::vector<int16_t>(800, 0));
    hooks.captionRules = {{"footstep", "Footsteps", true, 15.f}};
    host->audio()->PlayClipAtPoint(steps, {4, 0, 0}, 1);
    EXPECT_TRUE(front->captions().lines().empty()) << "off by default";

    hooks.captions = true;
    // The listener looks along +z with +y up, so a sound at x 4 is to the right, as the caption
    // says.
    host->audio()->SetListenerPose({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    host->audio()->PlayClipAtPoint(steps, {4, 0, 0}, 1);
    // One line only: the clip played while captions were off is not made up for later. Asserted,
    // since the next line reads the first entry.
    ASSERT_EQ(front->captions().lines().size(), 1u);
    EXPECT_EQ(front->captions().lines()[0].text, "Footsteps (right)");
    // As many steps of 1/60 s as the caption is shown for, and two more so that rounding cannot
    // leave it up.
    Steps(int(SoundCaptions::kShowSeconds * 60) + 2);
    EXPECT_TRUE(front->captions().lines().empty()) << "gone after a few seconds";
}

TEST_F(FrontEndComfortTest, BrightnessDarkensAndLightensTheImage) {
    Steps(1);
    struct Case {
        float brightness;
        int lo, hi;
    } cases[] = {{0, 124, 132}, {-1, 60, 68}, {1, 176, 186}};
    for (const Case& c : cases) {
        hooks.brightness = c.brightness;
        Steps(1);
        const int g = CentreGrey();
        EXPECT_GE(g, c.lo) << "brightness " << c.brightness;
        EXPECT_LE(g, c.hi) << "brightness " << c.brightness;
    }
}

}  // namespace
}  // namespace lb::render::test
