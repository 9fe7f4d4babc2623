// The School's pause menu played from the real content: the on-screen pause
// button, the sliders and their apply control, resume, and the two ways out.
#include "LevelSession.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <cmath>

namespace lb::levels::test {
namespace {

// Plays the School through its pause menu and checks what opening, applying, resuming, quitting
// and restarting change: the panels, the player's lock, the stored settings, the advertisement
// requests and the loaded scene. The tests share a fixture whose session starts the level, feeds
// input and steps the world, while small helpers read live engine state such as clock speed,
// listener volume and heading. Component values come back from the session as text, so numbers are
// compared as strings like "60". Advertisement counts are compared with a baseline taken inside
// the test, never with a fixed total.
class SchoolPause : public ::testing::Test {
protected:
    LevelSession s;

    float TimeScale() { return s.host().time().timeScale(); }
    float ListenerVolume() { return s.host().audio()->listenerVolume(); }
    // The heading comes from the forward vector: 0 degrees looks along +z and 90 along +x. atan2
    // keeps it between -180 and 180, so a difference of two headings has to be wrapped before it
    // is compared.
    float Yaw() {
        const Vec3 f = s.scene().FindObject("Player")->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // Holds only in free play: during the intro, while paused or after a catch the player is
    // locked and this would fail.
    void ExpectPlayingPanels() {
        EXPECT_FALSE(s.Active("UI/Pause"));
        EXPECT_TRUE(s.Active("UI/Game"));
        EXPECT_EQ(s.Get("Player", "PlayerController", "locked"), "false");
        EXPECT_FLOAT_EQ(TimeScale(), 1);
    }
};

TEST_F(SchoolPause, ThePauseButtonOpensTheMenuOverAWorldThatKeepsRunning) {
    s.StartFromLoading("School", 0, 0);
    const int adsBefore = s.InterstitialRequests();
    const Vec3 janitorBefore = s.PositionOf("Enemies/Janitor");
    const Vec3 playerBefore = s.PositionOf("Player");

    s.Press("UI/Game/PauseButton");
    ASSERT_TRUE(s.Active("UI/Pause")) << "the pause button did not open the menu";
    EXPECT_EQ(s.Get("Player", "PlayerController", "locked"), "true");
    EXPECT_EQ(s.InterstitialRequests(), adsBefore + 1) << "pausing asks for one interstitial";

    // Only the player stops: the clock runs at full speed and the janitor walks on.
    EXPECT_FLOAT_EQ(TimeScale(), 1);
    // One walk feeds both checks below: it pushes the locked player and lets the world run long
    // enough for the janitor to move.
    s.Walk(1.5f);
    EXPECT_LT(glm::distance(s.PositionOf("Player"), playerBefore), 0.05f)
        << "a paused player moved";
    EXPECT_GT(glm::distance(s.PositionOf("Enemies/Janitor"), janitorBefore), 1.f)
        << "the janitor stood still under the pause menu";

    s.Run("click UI/Pause/Resume");
    ExpectPlayingPanels();
    EXPECT_EQ(s.InterstitialRequests(), adsBefore + 1) << "resuming asks for no advertisement";

    // The desktop's pause key toggles it the same way, both ways.
    s.Run("button down Pause");
    // A frame runs after the press and another after the release, so the game can see each change
    // and the second press counts as a new one.
    s.Frames(1);
    s.Run("button up Pause");
    s.Frames(1);
    EXPECT_TRUE(s.Active("UI/Pause"));
    s.Run("button down Pause");
    s.Frames(1);
    s.Run("button up Pause");
    s.Frames(1);
    ExpectPlayingPanels();
    // One request for the button's pause and one for the key's; neither resume added any.
    EXPECT_EQ(s.InterstitialRequests(), adsBefore + 2);
}

TEST_F(SchoolPause, TheSlidersAreStoredByApplyAndThePlayerLooksAtTheNewSensitivity) {
    s.StartFromLoading("School", 0, 0);
    // A fresh store: full volume, the sensitivity slider at half its maximum of 120.
    EXPECT_EQ(s.Get("UI/Pause/Volume", "Slider", "value"), "1");
    EXPECT_EQ(s.Get("UI/Pause/Sensitivity", "Slider", "value"), "60");
    EXPECT_EQ(s.Get("Player", "PlayerController", "mouseSensetivity"), "60");
    EXPECT_FLOAT_EQ(ListenerVolume(), 1);

    s.Press("UI/Game/PauseButton");
    ASSERT_TRUE(s.Active("UI/Pause"));
    // The argument is a fraction of the slider's range: 0.25 gives 0.25 on the volume's scale and
    // 0.25 x 120 = 30 on the sensitivity's.
    s.SlideTo("UI/Pause/Volume", 0.25f);
    s.SlideTo("UI/Pause/Sensitivity", 0.25f);
    EXPECT_EQ(s.Get("UI/Pause/Volume", "Slider", "value"), "0.25");
    EXPECT_EQ(s.Get("UI/Pause/Sensitivity", "Slider", "value"), "30");
    // Moving a slider alone changes nothing yet.
    EXPECT_FALSE(s.PrefHas("Volume"));
    // The store, the listener and the player are checked separately, because apply has to reach
    // all three.
    EXPECT_FALSE(s.PrefHas("Sensitivity"));
    EXPECT_FLOAT_EQ(ListenerVolume(), 1);
    EXPECT_EQ(s.Get("Player", "PlayerController", "mouseSensetivity"), "60");

    s.Run("click UI/Pause/Apply");
    EXPECT_EQ(s.Pref("float", "Volume"), "0.25");
    EXPECT_EQ(s.Pref("float", "Sensitivity"), "30");
    EXPECT_FLOAT_EQ(ListenerVolume(), 0.25f);
    EXPECT_EQ(s.Get("Player", "PlayerController", "mouseSensetivity"), "30");
    EXPECT_TRUE(s.Active("UI/Pause")) << "apply leaves the menu open";

    // Back in play, half a second of full look input turns 2 x 30 x 0.5 degrees.
    s.Run("click UI/Pause/Resume");
    const float before = Yaw();
    s.Run("axis \"Mouse X\" 1");
    // Thirty frames make the half second, so the expected angle rests on the session stepping 60
    // frames a second.
    s.Frames(30);
    s.Run("axis \"Mouse X\" 0");
    // The remainder folds the difference into -180 to 180. A turn from 170 to -160 degrees
    // subtracts to -330 and still comes out as 30.
    EXPECT_NEAR(std::remainder(Yaw() - before, 360.f), 30.f, 0.5f);
}

TEST_F(SchoolPause, MainMenuLeavesThroughTheLoadingSceneWithoutAResult) {
    s.StartFromLoading("School", 0, 1);
    s.Press("UI/Game/PauseButton");
    // Counted after the menu opened, since opening it makes a request of its own.
    const int ads = s.InterstitialRequests();
    s.Run("click UI/Pause/Quit");
    // GameLevel names the scene that Loading goes on to, so it must be stored before the level is
    // left.
    EXPECT_EQ(s.Pref("string", "GameLevel"), "Menu");
    for (const char* key : {"ReturnFromGame", "CollectedPictures", "PLUS_XP"})
        EXPECT_FALSE(s.PrefHas(key)) << key;
    EXPECT_EQ(s.InterstitialRequests(), ads) << "the exit to the menu asks for no advertisement";
    // Waiting for Loading first proves the route; waiting for the menu alone would also pass on a
    // direct jump.
    ASSERT_TRUE(s.RunUntil([&] { return s.SceneName() == "Loading"; }, 2))
        << "still in " << s.SceneName();
    ASSERT_TRUE(s.RunUntil([&] { return s.SceneName() == "Menu"; }, 10))
        << "still in " << s.SceneName();
    s.Frames(2);
    EXPECT_TRUE(s.Active("UI/StartWindow"));
    EXPECT_FALSE(s.Active("UI/ResultWindow"))
        << "leaving from the pause menu has no result to show";
    // With no result stored, the menu has nothing to add to the XP.
    EXPECT_EQ(s.Pref("int", "XP"), "0");
}

TEST_F(SchoolPause, RestartLoadsTheSchoolAnewWithTheAppliedSettings) {
    s.StartFromLoading("School", 1, 2);
    s.Press("UI/Game/PauseButton");
    s.SlideTo("UI/Pause/Volume", 0.5f);
    // 0.75 x 120 = 90, the value expected on the slider and the player after the reload.
    s.SlideTo("UI/Pause/Sensitivity", 0.75f);
    s.Run("click UI/Pause/Apply");
    const int ads = s.InterstitialRequests();
    // The scene's name is School before and after the restart, so only its address can tell the
    // two apart. The old scene goes away, so this pointer may be compared but not followed.
    const Scene* played = &s.scene();

    s.Run("click UI/Pause/Restart");
    EXPECT_EQ(s.InterstitialRequests(), ads + 1) << "the scene button asks for an interstitial";
    // The new scene is built while the old one still stands, so it lives elsewhere.
    ASSERT_TRUE(s.RunUntil([&] { return &s.scene() != played; }, 5))
        << "the level was not loaded again";
    EXPECT_EQ(s.SceneName(), "School");
    s.Frames(1);
    EXPECT_TRUE(s.Active("UI/Intro"));
    EXPECT_FALSE(s.Active("UI/Pause")) << "the new level starts unpaused";
    EXPECT_FLOAT_EQ(TimeScale(), 1);
    EXPECT_EQ(s.Get("Player", "PlayerController", "locked"), "true")
        << "the intro holds the player again";
    // A fresh store would give 1 and 60 here, so these values show that the new level read what
    // apply had stored.
    EXPECT_EQ(s.Get("UI/Pause/Volume", "Slider", "value"), "0.5");
    EXPECT_EQ(s.Get("UI/Pause/Sensitivity", "Slider", "value"), "90");
    EXPECT_EQ(s.Get("Player", "PlayerController", "mouseSensetivity"), "90");
    EXPECT_FLOAT_EQ(ListenerVolume(), 0.5f);
    EXPECT_EQ(s.Get("UI/Game/Pictures/Count", "Text", "text"), "0/8");

    // The menu's choices are still in force: mode 1 brings the nurse, difficulty 2 its sight.
    s.DismissIntro();
    EXPECT_TRUE(s.Active("Enemies/Nurse"));
    EXPECT_FALSE(s.Active("Enemies/Ghost"));
    EXPECT_EQ(s.Get("Enemies/Nurse", "Enemy", "seeDistance"), "16");
}

TEST_F(SchoolPause, ThePauseButtonDoesNothingOnceTheJanitorHasCaughtThePlayer) {
    s.StartFromLoading("School", 0, 1);
    GameObject* janitor = s.scene().FindObject("Enemies/Janitor");
    ASSERT_NE(janitor, nullptr);
    Vec3 ahead = janitor->transform().forward();
    // Flattening the direction before normalising it keeps the distance at four metres along the
    // floor, even if the body is tilted.
    ahead.y = 0;
    const Vec3 spot = janitor->transform().position() + glm::normalize(ahead) * 4.f;
    s.Run("move Player " + LevelSession::F(spot.x) + " 0.92 " + LevelSession::F(spot.z));
    ASSERT_TRUE(
        s.RunUntil([&] { return s.Get("Enemies/Janitor", "Enemy", "killState") == "2"; }, 20))
        << "the janitor never caught the player";
    EXPECT_EQ(s.Get("Player", "PlayerController", "lockedByDying"), "true");
    // The baseline has to come after killState 2, or the kill's own request would be blamed on the
    // button.
    const int ads = s.InterstitialRequests();  // the kill stage has asked for its own
    // A raw touch is used so that the test can first see the Pause button go down and then see the
    // game ignore it. Without that check, a touch that missed the button would pass as a refused
    // pause.
    const Vec2 button = s.ScreenCentreOf("UI/Game/PauseButton");
    s.Run("touch begin 2 " + LevelSession::F(button.x) + " " + LevelSession::F(button.y));
    s.Frames(1);
    EXPECT_TRUE(s.host().input().GetButton("Pause")) << "the thumb did not reach the pause button";
    s.Run("touch end 2");
    s.Frames(1);
    EXPECT_FALSE(s.Active("UI/Pause"));
    EXPECT_EQ(s.Get("GameControll", "GameControll", "pause"), "false");
    EXPECT_EQ(s.InterstitialRequests(), ads) << "a pause refused asks for no advertisement";
}

}  // namespace
}  // namespace lb::levels::test
