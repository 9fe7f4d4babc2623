// The security-camera view and the enemy-eye view: switching, cycling, the
// sounds at their places, the watch time, and ending either on a catch.
#include "LevelFixture.h"

#include "game/PrefKeys.h"

#include "engine/prefs/PrefsStore.h"

namespace lb::game::test {
namespace {

// Both views hand the player back the same way when they end.
class RemoteViewTest : public LevelTest {
protected:
    // The flag is passed as a value read after the view has ended, and the panel is the view's
    // own. The player must be unlocked with camera and controls back on, whichever view was open.
    void ExpectHandedBack(bool viewFlag, const GameObject* viewPanel) {
        EXPECT_FALSE(viewFlag);
        EXPECT_FALSE(player->locked);
        EXPECT_TRUE(playerCamera->activeSelf());
        EXPECT_TRUE(controlsPanel->activeSelf());
        EXPECT_FALSE(viewPanel->activeSelf());
    }
};

// Builds a level with up to three cameras and tells from the scene which one is shown. The point
// sounds are recorded too, so a test can check both the clip and the place it was played at.
class SecurityCamerasTest : public RemoteViewTest {
protected:
    // Kept in the order of creation, so an index from Shown is also the index into the room names.
    std::vector<Videcam*> cams;

    void BuildWithCameras(int count) {
        extra = [this, count](Scene& s) {
            // There are three names, so count must not exceed 3. The cameras stand at x = 10, 20
            // and 30, far enough apart to tell their sounds by position.
            const char* rooms[] = {"Hall", "Gym", "Library"};
            for (int i = 0; i < count; ++i)
                cams.push_back(AddVidecam(s, rooms[i], {float(10 * (i + 1)), 3, 0}));
        };
        BuildAndPlay();
        // Moved to a spot no camera occupies, so a sound at the player cannot be mistaken for one
        // at a camera.
        player->transform().SetPosition({1, 0, 2});
        // Drops the sounds made while the level was built and the intro ran, so the tests start
        // from an empty list.
        audio.Clear();
    }
    // Returns the index of the camera that is switched on, or -1 for none. It also fails the test
    // if two are on, so each use checks that a change switched the previous camera off.
    int Shown() const {
        int shown = -1;
        for (size_t i = 0; i < cams.size(); ++i)
            if (cams[i]->m_camera->activeSelf()) {
                EXPECT_EQ(shown, -1) << "two cameras shown at once";
                shown = int(i);
            }
        return shown;
    }
    /// Everything the camera view takes over is back with the player.
    void ExpectCameraViewClosed() {
        ExpectHandedBack(gc->m_isOnSecurityCamerasView, camsPanel);
        EXPECT_EQ(Shown(), -1);
    }
    void ExpectLastPointSound(const std::string& clip, Vec3 at) {
        const auto sounds = PointSounds();
        // Ends only this helper, not the calling test, and keeps back() from being called on an
        // empty list.
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.back().clip, clip);
        EXPECT_NEAR(math::Distance(sounds.back().position, at), 0, 1e-4);
    }
};

// The sound follows the viewpoint: switching on is heard at the first camera, switching off at the
// player.
TEST_F(SecurityCamerasTest, OpeningShowsTheFirstCameraAndClosingRestoresThePlayer) {
    BuildWithCameras(3);
    gc->SetSecurityCameras();
    EXPECT_TRUE(gc->m_isOnSecurityCamerasView);
    EXPECT_TRUE(player->locked);
    EXPECT_FALSE(playerCamera->activeSelf());
    EXPECT_FALSE(controlsPanel->activeSelf());
    EXPECT_TRUE(camsPanel->activeSelf());
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(roomText->text, "Camera Hall");
    ExpectLastPointSound("camOn", {10, 3, 0});

    gc->SetSecurityCameras();
    ExpectCameraViewClosed();
    ExpectLastPointSound("camOff", {1, 0, 2});
}

TEST_F(SecurityCamerasTest, NextAndPreviousWrapAroundAndPlayTheChangeSoundAtTheNewCamera) {
    BuildWithCameras(3);
    gc->SetSecurityCameras();
    struct Step {
        int id, shown;
        const char* room;
    };
    // Only the sign of the id counts: above zero goes one camera forward, zero or below one back.
    // From camera 0 the steps lead to 1, then 2 (5 is still a single step), wrap to 0, wrap back
    // to 2, then to 1 and 0.
    const Step steps[] = {{1, 1, "Gym"},     {5, 2, "Library"}, {1, 0, "Hall"},
                          {0, 2, "Library"}, {-4, 1, "Gym"},    {0, 0, "Hall"}};
    for (const Step& st : steps) {
        gc->SetSecurityCamerasChange(st.id);
        EXPECT_EQ(Shown(), st.shown) << "id " << st.id;
        EXPECT_EQ(roomText->text, std::string("Camera ") + st.room);
        ExpectLastPointSound("camChange", cams[size_t(st.shown)]->transform().position());
    }
}

// The only camera is its own neighbour in both directions, so it stays on, but each change still
// plays its sound.
TEST_F(SecurityCamerasTest, OneCameraStaysAndOnlyPlaysTheChangeSound) {
    BuildWithCameras(1);
    gc->SetSecurityCameras();
    const size_t before = PointSounds().size();
    gc->SetSecurityCamerasChange(1);
    gc->SetSecurityCamerasChange(-1);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(roomText->text, "Camera Hall");
    EXPECT_EQ(PointSounds().size(), before + 2);
    ExpectLastPointSound("camChange", {10, 3, 0});
}

// With no camera to show, the view must not open at all, otherwise the player would be locked in
// front of nothing.
TEST_F(SecurityCamerasTest, ASceneWithoutCamerasIgnoresTheComputer) {
    BuildWithCameras(0);
    gc->SetSecurityCameras();
    gc->SetSecurityCamerasChange(1);
    ExpectCameraViewClosed();
    EXPECT_TRUE(PointSounds().empty());
}

TEST_F(SecurityCamerasTest, ALockedPlayerCannotOpenTheView) {
    BuildWithCameras(2);
    // Pausing is used here simply as a way to lock the player.
    gc->PauseGame();
    gc->SetSecurityCameras();
    EXPECT_FALSE(gc->m_isOnSecurityCamerasView);
    EXPECT_EQ(Shown(), -1);
}

TEST_F(SecurityCamerasTest, ReopeningStartsAtTheFirstCamera) {
    BuildWithCameras(3);
    gc->SetSecurityCameras();
    // Two steps forward leave the index at 2, so the 0 after reopening shows that it was reset.
    gc->SetSecurityCamerasChange(1);
    gc->SetSecurityCamerasChange(1);
    gc->SetSecurityCameras();
    EXPECT_EQ(Shown(), -1);
    gc->SetSecurityCameras();
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(gc->m_currentVidecam, 0);
    EXPECT_EQ(roomText->text, "Camera Hall");
}

// Tests the view through an enemy's head camera. In mode 1 the enemies taking part are e1 and e2,
// in that order, and a mode the level lacks leaves none.
class EnemyEyesTest : public RemoteViewTest {
protected:
    void BuildWithMode(int mode, int pills) {
        // The mode has to be stored before the level is built, while the pills are set on the
        // controller during the build.
        world.prefs->SetInt(keys::EnemyMode, mode);
        extra = [this, pills](Scene&) { gc->m_eyesCount = pills; };
        BuildAndPlay();
    }
    /// Everything the eye view takes over is back with the player.
    void ExpectEyeViewClosed() {
        ExpectHandedBack(gc->m_isOnEnemyEyesView, eyesPanel);
        EXPECT_FALSE(e1->m_enemyHeadCamera->activeSelf());
        EXPECT_FALSE(e2->m_enemyHeadCamera->activeSelf());
        // The watch time must be back at 0 as well, or the next view would start partly used.
        EXPECT_FLOAT_EQ(gc->m_currentWatchTime, 0);
    }
};

TEST_F(EnemyEyesTest, WithoutPillsTheEyeControlDoesNothing) {
    BuildWithMode(1, 0);
    gc->SetEnemyEyes();
    ExpectEyeViewClosed();
}

TEST_F(EnemyEyesTest, ThePillLooksThroughTheNearestEnemyUntilTheWatchTimeIsUsed) {
    BuildWithMode(1, 2);  // e1 at 12 units, e2 at 40
    gc->SetEnemyEyes();
    EXPECT_TRUE(gc->m_isOnEnemyEyesView);
    // The pill is taken when the view opens, not when it ends.
    EXPECT_EQ(gc->m_eyesCount, 1);
    EXPECT_TRUE(player->locked);
    EXPECT_FALSE(playerCamera->activeSelf());
    EXPECT_FALSE(controlsPanel->activeSelf());
    EXPECT_TRUE(eyesPanel->activeSelf());
    EXPECT_TRUE(e1->m_enemyHeadCamera->activeSelf());
    EXPECT_FALSE(e2->m_enemyHeadCamera->activeSelf());

    // 9.9 s and then 0.2 s more put the two checks on either side of the 10 s limit.
    world.Wait(9.9f);
    EXPECT_TRUE(gc->m_isOnEnemyEyesView);
    world.Wait(0.2f);
    EXPECT_FALSE(gc->m_isOnEnemyEyesView) << "10 s of game time used the pill up";
    ExpectEyeViewClosed();
    EXPECT_EQ(eyesText->text, "1");
}

TEST_F(EnemyEyesTest, ClosingEarlyGivesNoPillBack) {
    BuildWithMode(1, 2);
    gc->SetEnemyEyes();
    world.Wait(1.0f);
    // The same call that opens the view closes it when it is open. Of the two pills one is gone
    // after the first opening, the close leaves it at 1, and the second opening brings it to 0.
    gc->SetEnemyEyes();
    EXPECT_FALSE(gc->m_isOnEnemyEyesView);
    EXPECT_EQ(gc->m_eyesCount, 1);
    gc->SetEnemyEyes();
    EXPECT_FLOAT_EQ(gc->m_currentWatchTime, 0) << "a new view starts its own time";
    EXPECT_EQ(gc->m_eyesCount, 0);
}

TEST_F(EnemyEyesTest, TheViewOpensOnTheNearestEnemyWithinTheLimit) {
    struct Case {
        Vec3 first, second;  // of the two enemies of the mode, player at the origin
        bool firstShown;
        const char* why;
    };
    // In the last case the second enemy is nearer, but at 90000 it no longer counts as within the
    // limit, so the choice falls back on the first enemy in the list.
    const Case cases[] = {
        {{0, 0, 30}, {0, 0, 12}, false, "the nearer one, though later in the list"},
        {{0, 0, 20}, {20, 0, 0}, true, "equal distances keep the earlier enemy"},
        {{0, 0, 95000}, {0, 0, 90000}, true, "at the far limit and beyond: the first"},
    };
    BuildWithMode(1, 0);
    player->transform().SetPosition({0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        e1->transform().SetPosition(c.first);
        e2->transform().SetPosition(c.second);
        // Each opening uses up a pill, so every case gets a new one.
        gc->m_eyesCount = 1;
        gc->SetEnemyEyes();
        ASSERT_TRUE(gc->m_isOnEnemyEyesView);
        EXPECT_EQ(e1->m_enemyHeadCamera->activeSelf(), c.firstShown);
        EXPECT_EQ(e2->m_enemyHeadCamera->activeSelf(), !c.firstShown);
        // Closes the view again, because the next case needs this call to open it.
        gc->SetEnemyEyes();
        ExpectEyeViewClosed();
    }
}

// With the player locked and the eye view not open, the control takes its closing path. That
// unlocks the player and brings the controls back, and no pill is spent.
TEST_F(EnemyEyesTest, AnotherLockRunsTheSwitchingOffSteps) {
    BuildWithMode(1, 2);
    gc->PauseGame();
    ASSERT_TRUE(player->locked);
    // Hidden by hand, so that finding it shown afterwards proves the closing steps ran.
    controlsPanel->SetActive(false);
    gc->SetEnemyEyes();
    EXPECT_FALSE(player->locked) << "the quirk of the eye control: it frees the player";
    ExpectEyeViewClosed();
    EXPECT_EQ(gc->m_eyesCount, 2);
}

TEST_F(EnemyEyesTest, WithoutEnemiesThePillIsKept) {
    BuildWithMode(5, 2);  // no such mode: no enemy takes part
    ASSERT_TRUE(gc->enemy.empty());
    gc->SetEnemyEyes();
    ExpectEyeViewClosed();
    EXPECT_EQ(gc->m_eyesCount, 2);
}

// ResetPlayerStates has to close whichever view is open, with the same end state as a normal
// close, and must not play the camera sound for the eye view.
TEST_F(EnemyEyesTest, ACatchEndsTheEnemyEyeView) {
    BuildWithMode(1, 1);
    gc->SetEnemyEyes();
    world.Wait(2.0f);
    const size_t soundsBefore = PointSounds().size();
    gc->ResetPlayerStates();
    ExpectEyeViewClosed();
    EXPECT_EQ(PointSounds().size(), soundsBefore) << "no camera-off sound without the camera view";
}

TEST_F(SecurityCamerasTest, ACatchEndsTheCameraView) {
    BuildWithCameras(2);
    gc->SetSecurityCameras();
    // Moves to the second camera first, so the catch has to switch off the current camera and not
    // just the first one.
    gc->SetSecurityCamerasChange(1);
    gc->ResetPlayerStates();
    ExpectCameraViewClosed();
    ExpectLastPointSound("camOff", {1, 0, 2});
    const size_t sounds = PointSounds().size();
    gc->ResetPlayerStates();
    EXPECT_EQ(PointSounds().size(), sounds) << "nothing to end the second time";
}

}  // namespace
}  // namespace lb::game::test
