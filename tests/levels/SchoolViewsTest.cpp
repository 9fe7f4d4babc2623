// The School's two remote views played from the real content: eye pills
// picked up and swallowed to look through an enemy's eyes, and the security
// computer with its three cameras.
#include "LevelSession.h"

#include "game/items/Item.h"

#include <vector>

namespace lb::levels::test {
namespace {

const std::vector<std::string> kPlayerEye = {"Player/Camera/Eye"};

class SchoolViews : public ::testing::Test {
protected:
    LevelSession s;

    std::string Pills() { return s.Get("UI/Game/Pills/Count", "Text", "text"); }
    const std::vector<PlayRecord>& Plays() { return s.Plays(); }
    /// Paths of the eye pills the spawner placed.
    std::vector<std::string> SpawnedPills() {
        std::vector<std::string> paths;
        for (auto* item : s.scene().FindAll<game::Item>())
            if (item->itemID == 0) paths.push_back(item->gameObject().Path());
        return paths;
    }
    void ExpectBackInPlay() {
        EXPECT_TRUE(s.Active("UI/Game"));
        EXPECT_FALSE(s.Active("UI/EnemyEyes"));
        EXPECT_FALSE(s.Active("UI/Videcam"));
        EXPECT_EQ(s.Get("Player", "PlayerController", "locked"), "false");
        EXPECT_EQ(s.RenderingCameras(), kPlayerEye);
    }
};

TEST_F(SchoolViews, APillFromTheDeskFeedsTheCounterAndTheJanitorsEyesCloseAfterTheWatchTime) {
    s.StartFromLoading("School", 0, 0);
    EXPECT_EQ(Pills(), "1") << "the level starts with one pill";
    EXPECT_EQ(s.RenderingCameras(), kPlayerEye);

    const std::vector<std::string> pills = SpawnedPills();
    ASSERT_EQ(pills.size(), 3u) << "three of the four pill places get a pill";
    // Every pill place is a desk or table top, open to the south.
    const std::string pill = pills.front();
    s.TakeItem(pill, {0, 0, 1});
    EXPECT_EQ(s.scene().FindObject(pill), nullptr) << "a taken pill is gone from the world";
    EXPECT_EQ(s.Get("UI/Tip", "Text", "text"), "You take a Eye Pills");
    s.Frames(1);
    EXPECT_EQ(Pills(), "2");
    EXPECT_EQ(s.scene().FindObject("UI/Game/Inventory/Slot"), nullptr) << "pills never take a slot";
    EXPECT_EQ(SpawnedPills().size(), 2u);

    s.Run("click UI/Game/EyeButton");
    const double opened = s.Now();
    s.Frames(1);
    EXPECT_EQ(Pills(), "1") << "opening the view swallows a pill";
    EXPECT_TRUE(s.Active("UI/EnemyEyes"));
    EXPECT_FALSE(s.Active("UI/Game"));
    EXPECT_EQ(s.Get("Player", "PlayerController", "locked"), "true");
    EXPECT_EQ(s.RenderingCameras(), std::vector<std::string>{"Enemies/Janitor/Head/EyeCam"});

    // The School's pills last eight seconds of game time.
    ASSERT_TRUE(s.RunUntil([&] { return !s.Active("UI/EnemyEyes"); }, 10))
        << "the view never closed";
    EXPECT_NEAR(s.Now() - opened, 8.0, 0.05);
    ExpectBackInPlay();
    EXPECT_EQ(Pills(), "1");

    // The second pill, closed early: the pill is spent all the same.
    s.Run("click UI/Game/EyeButton");
    s.Wait(1);
    EXPECT_EQ(s.RenderingCameras(), std::vector<std::string>{"Enemies/Janitor/Head/EyeCam"});
    s.Run("click UI/EnemyEyes/Close");
    s.Frames(1);
    ExpectBackInPlay();
    EXPECT_EQ(Pills(), "0");

    // Without a pill the eye button does nothing.
    s.Run("click UI/Game/EyeButton");
    s.Frames(1);
    ExpectBackInPlay();
    EXPECT_EQ(Pills(), "0");
}

TEST_F(SchoolViews, ThePillLooksThroughTheNearestEnemyOfTheChosenMode) {
    struct Case {
        int mode;
        Vec3 player;  // where the player swallows the pill, just after the intro
        const char* eyes;
    };
    // The janitor starts in the gym, the nurse by the security room, the ghost in class C.
    const Case cases[] = {
        {0, {16, 0.92f, 8}, "Enemies/Janitor/Head/EyeCam"},  // alone, however far
        {1, {16, 0.92f, 8}, "Enemies/Nurse/Head/EyeCam"},
        {1, {-20, 0.92f, 0}, "Enemies/Janitor/Head/EyeCam"},
        {2, {-20, 0.92f, 0}, "Enemies/Ghost/Head/EyeCam"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + " eyes " + c.eyes);
        LevelSession run;
        run.StartFromLoading("School", c.mode, 0);
        run.Run("move Player " + LevelSession::F(c.player.x) + " " + LevelSession::F(c.player.y) +
                " " + LevelSession::F(c.player.z));
        run.Frames(1);
        run.Run("click UI/Game/EyeButton");
        run.Frames(1);
        EXPECT_EQ(run.RenderingCameras(), std::vector<std::string>{c.eyes});
    }
}

TEST_F(SchoolViews, TheSecurityComputerShowsEachCameraInTurnAndTheViewCloses) {
    s.StartFromLoading("School", 0, 0);
    const Vec3 computer = s.PositionOf("Security/Computer");
    s.LookAt(computer, {0, 0, 1}, 1.3f);
    s.TapCentre();
    ASSERT_TRUE(s.Active("UI/Videcam")) << "the tap did not reach the security computer";
    EXPECT_FALSE(s.Active("UI/Game"));
    EXPECT_EQ(s.Get("Player", "PlayerController", "locked"), "true");
    EXPECT_EQ(s.Get("UI/Videcam/RoomName", "Text", "text"), "Camera Corridor");
    EXPECT_EQ(s.RenderingCameras(), std::vector<std::string>{"Security/CamCorridor/View"});
    ASSERT_FALSE(Plays().empty());
    EXPECT_TRUE(Plays().back().atPoint);
    EXPECT_LT(glm::distance(Plays().back().position, s.PositionOf("Security/CamCorridor")), 1e-3f)
        << "the switch-on sound plays at the first camera";

    struct Step {
        const char* control;
        const char* camera;
        const char* room;
    };
    const Step steps[] = {
        {"Next", "CamGym", "Gym"},           {"Next", "CamLobby", "Exit Lobby"},
        {"Next", "CamCorridor", "Corridor"}, {"Prev", "CamLobby", "Exit Lobby"},
        {"Prev", "CamGym", "Gym"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(std::string(st.control) + " to " + st.camera);
        const size_t before = Plays().size();
        s.Run(std::string("click UI/Videcam/") + st.control);
        const std::string camera = std::string("Security/") + st.camera;
        EXPECT_EQ(s.Get("UI/Videcam/RoomName", "Text", "text"), std::string("Camera ") + st.room);
        EXPECT_EQ(s.RenderingCameras(), std::vector<std::string>{camera + "/View"});
        ASSERT_EQ(Plays().size(), before + 1);
        EXPECT_LT(glm::distance(Plays().back().position, s.PositionOf(camera)), 1e-3f)
            << "the change sound plays at the camera now shown";
    }

    // While watching, the player's body stays put whatever the joystick says.
    const Vec3 body = s.PositionOf("Player");
    s.Walk(1);
    EXPECT_LT(glm::distance(s.PositionOf("Player"), body), 0.05f);

    s.Run("click UI/Videcam/Close");
    ExpectBackInPlay();
    ASSERT_FALSE(Plays().empty());
    EXPECT_LT(glm::distance(Plays().back().position, s.PositionOf("Player")), 1e-3f)
        << "the switch-off sound plays where the player stands";

    // Using the computer again starts at the first camera, wherever it was left.
    s.TapCentre();
    EXPECT_EQ(s.Get("UI/Videcam/RoomName", "Text", "text"), "Camera Corridor");
    EXPECT_EQ(s.RenderingCameras(), std::vector<std::string>{"Security/CamCorridor/View"});
}

TEST_F(SchoolViews, ACatchEndsTheCameraViewAndGivesTheJanitorThePlayer) {
    s.StartFromLoading("School", 0, 2);
    const Vec3 computer = s.PositionOf("Security/Computer");
    s.LookAt(computer, {0, 0, 1}, 1.3f);
    s.TapCentre();
    ASSERT_TRUE(s.Active("UI/Videcam"));
    // The janitor comes into the room while the player watches the corridor.
    s.Run("random next 6");
    bool watching = true;
    ASSERT_TRUE(s.RunUntil(
        [&] {
            if (s.Get("Enemies/Janitor", "Enemy", "killState") != "0") return true;
            watching = watching && s.Active("UI/Videcam");
            return false;
        },
        60))
        << "the janitor never reached the player at the computer";
    EXPECT_TRUE(watching) << "the view closed before the catch";
    EXPECT_FALSE(s.Active("UI/Videcam")) << "the catch closes the camera view";
    EXPECT_EQ(s.RenderingCameras(), kPlayerEye) << "the player sees his killer with his own eyes";
    EXPECT_EQ(s.Get("Player", "PlayerController", "locked"), "true");
    EXPECT_EQ(s.Get("GameControll", "GameControll", "m_isOnSecurityCamerasView"), "false");
    ASSERT_TRUE(s.RunUntil([&] { return s.Active("UI/GameOver"); }, 6));
}

}  // namespace
}  // namespace lb::levels::test
