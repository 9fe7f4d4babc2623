// A level on a phone: going to the background opens the pause menu (once,
// never closing it), silences the sound and saves; coming back leaves the
// game paused. The back key pauses as Escape does.
#include "FrontEndFixture.h"

#include "game/level/GameControll.h"
#include "game/player/PlayerController.h"
#include "game/settings/BackgroundPause.h"

#include "engine/ads/AdService.h"
#include "engine/camera/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace lb::game::test {
namespace {

// Runs a minimal level in the real front-end and feeds it SDL application and key events, then
// checks the pause state, player lock, sound and ad requests. SetUp registers a scene builder that
// fills the fixture's pointers when the scene loads, so they are usable only after LoadNow.
// Background and Foreground push the paired events and step the front-end, because events take
// effect only when frames run. Pausing the level and silencing the sound are checked separately,
// since one can happen without the other.
class LifecycleTest : public FrontEndFixture {
protected:
    GameControll* level = nullptr;
    PlayerController* player = nullptr;
    GameObject* pausePanel = nullptr;

    void SetUp() override {
        // On failure the macro returns from SetUp only. Where a display is required the failure is
        // non-fatal, so the test body still runs with no front-end; the check for front at the top
        // of the tests covers that case.
        LB_OPEN_WINDOW_OR_LEAVE(64, 64);
        host->scenes().AddScene("Level", [this](Scene& s) {
            GameObject* body = s.CreateObject("Player");
            player = body->AddComponent<PlayerController>();
            GameObject* eyes = s.CreateObject("Eyes", &body->transform());
            eyes->AddComponent<Camera>();
            player->cameraTransform = &eyes->transform();
            pausePanel = s.CreateObject("Pause");
            level = s.CreateObject("GameControll")->AddComponent<GameControll>();
            level->pausePanel = pausePanel;
            return true;
        });
        ASSERT_TRUE(host->scenes().LoadNow("Level"));
        Steps(2);
        ASSERT_FALSE(level->pause);
    }
    void Background() {
        PushEvent(SDL_APP_WILLENTERBACKGROUND);
        PushEvent(SDL_APP_DIDENTERBACKGROUND);
        Steps(1);
    }
    void Foreground() {
        PushEvent(SDL_APP_WILLENTERFOREGROUND);
        PushEvent(SDL_APP_DIDENTERFOREGROUND);
        // Several frames pass after the return, so a resume or an ad arriving a frame or two late
        // would still be seen by the checks.
        Steps(3);
    }
};

TEST_F(LifecycleTest, TheBackgroundOpensThePauseMenuAndItStaysOpen) {
    if (!front) return;
    Background();
    EXPECT_TRUE(level->pause);
    EXPECT_TRUE(pausePanel->activeSelf());
    EXPECT_TRUE(player->locked);
    EXPECT_TRUE(host->audio()->pausedAll());
    Foreground();
    EXPECT_TRUE(level->pause) << "no resume by itself";
    EXPECT_TRUE(player->locked);
    EXPECT_FALSE(host->audio()->pausedAll());
    // Away again with the menu open: it must not toggle shut.
    Background();
    EXPECT_TRUE(level->pause);
    Foreground();
    EXPECT_TRUE(level->pause);
}

TEST_F(LifecycleTest, ACaughtPlayerIsNotPausedButTheSoundStillStops) {
    if (!front) return;
    // A level whose player is locked by dying refuses the pause, and PauseLevel reports that by
    // returning false; the sound does not depend on that answer.
    player->lockedByDying = true;
    Background();
    EXPECT_FALSE(level->pause);
    EXPECT_TRUE(host->audio()->pausedAll());
    EXPECT_FALSE(BackgroundPause::PauseLevel(*host->scenes().active()));
}

TEST_F(LifecycleTest, ThePausesInterstitialIsNotShownInTheBackgroundAndNothingPopsUpOnReturn) {
    if (!front) return;
    LocalAdService& ads = host->ads();
    ads.Initialize();
    Steps(1);
    Background();
    ASSERT_TRUE(level->pause);
    ASSERT_FALSE(ads.Requests().empty());
    // Taken as a copy, so it stays valid when later frames add to the request list.
    const AdRequest asked = ads.Requests().back();
    EXPECT_EQ(asked.kind, AdRequest::Kind::Interstitial) << "the pause still asks";
    EXPECT_FALSE(asked.shown);
    EXPECT_EQ(asked.reason, "in the background");
    Foreground();
    EXPECT_FALSE(ads.inBackground());
    EXPECT_EQ(ads.CurrentlyShowing(), LocalAdService::Showing::None) << "nothing pops up on return";
    EXPECT_EQ(ads.InterstitialCount(), 0);

    // In play again, the player's own pause is served as always.
    for (int i = 0; i < 2; ++i) {  // resume, then pause
        // The level is still paused from the background, so the first press resumes and the second
        // pauses. The release gets its own frame, so the second press counts as a new one.
        PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        Steps(1);
        PushKey(SDL_KEYUP, SDLK_ESCAPE);
        Steps(1);
    }
    EXPECT_TRUE(level->pause);
    // The same kind of pause is served now, which shows that the earlier refusal came from being
    // in the background.
    EXPECT_TRUE(ads.Requests().back().shown);
    EXPECT_EQ(ads.CurrentlyShowing(), LocalAdService::Showing::Interstitial);
}

TEST_F(LifecycleTest, TheBackKeyPausesAndResumesLikeEscape) {
    if (!front) return;
    PushKey(SDL_KEYDOWN, SDLK_AC_BACK);
    Steps(1);
    PushKey(SDL_KEYUP, SDLK_AC_BACK);
    Steps(1);
    EXPECT_TRUE(level->pause);
    PushKey(SDL_KEYDOWN, SDLK_AC_BACK);
    Steps(1);
    PushKey(SDL_KEYUP, SDLK_AC_BACK);
    Steps(1);
    EXPECT_FALSE(level->pause);
}

TEST_F(LifecycleTest, AMenuSceneHasNothingToPause) {
    if (!front) return;
    host->scenes().AddScene("Menu", [](Scene& s) {
        s.CreateObject("Title");
        return true;
    });
    ASSERT_TRUE(host->scenes().LoadNow("Menu"));
    // The scene holds no GameControll, so there is nothing to pause and the answer is false. The
    // front-end still goes to the background and stops the sound.
    EXPECT_FALSE(BackgroundPause::PauseLevel(*host->scenes().active()));
    Background();
    EXPECT_TRUE(front->inBackground());
    EXPECT_TRUE(host->audio()->pausedAll());
}

}  // namespace
}  // namespace lb::game::test
