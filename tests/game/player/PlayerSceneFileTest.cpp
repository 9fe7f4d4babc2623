// A yard read from a scene file: every class of the player, the controls
// and the enemies wired by their field names, then played for a while.
#include "support/TestWorld.h"

#include "game/controls/ButtonControll.h"
#include "game/controls/JoystickControll.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/EnemyCall.h"
#include "game/enemy/EnemyInteractPoint.h"
#include "game/enemy/WayPoints.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerRegistration.h"

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

namespace lb::game::test {
namespace {

// Loads the PatrolYard fixture scene and checks first the references it ends up with, then a short
// stretch of play. SetUp registers the component classes, installs the navigation hook and scans
// the fixture folder before loading, since the load depends on them; any line logged during the
// load counts as a failure. The tests fetch objects by their path in the scene, and the play test
// moves the player only through the on-screen controls.
class PlayerSceneFileTest : public ::testing::Test {
protected:
    lb::test::TestWorld world;

    void SetUp() override {
        RegisterPhysicsComponents();
        RegisterNavComponents();
        RegisterAnimComponents();
        RegisterAudioComponents();
        RegisterUiComponents();
        RegisterPlayerComponents();
        world.services.screenSize = Vec2{800, 600};
        world.scenes->AddSetupHook(SetupSceneNavigation);
        world.scenes->ScanCatalogue(std::string(LASTBELL_FIXTURE_DIR) + "/player");
        LogCapture log;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
        // loaded scene.
        ASSERT_TRUE(world.scenes->LoadNow("PatrolYard"));
        for (const std::string& l : log.Lines()) ADD_FAILURE() << l;
    }
    GameObject* Find(const std::string& path) { return world.scene().FindObject(path); }
    template <class T>
    T* At(const std::string& path) {
        // Gives null for a missing object as well as for a missing component.
        GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

TEST_F(PlayerSceneFileTest, TheFileWiresThePlayerTheEnemyAndTheControls) {
    auto* player = At<PlayerController>("Player");
    auto* enemy = At<Enemy>("Janitor");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(player->characterController, At<CharacterController>("Player"));
    EXPECT_EQ(player->cameraTransform, &Find("Player/Camera")->transform());
    EXPECT_FLOAT_EQ(player->moveSpeed, 2) << "the walking speed from the creation step";
    EXPECT_EQ(enemy->player, player);
    EXPECT_EQ(enemy->agent, At<NavMeshAgent>("Janitor"));
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(enemy->wayPoints.size(), 3u);
    EXPECT_EQ(enemy->wayPoints[0], &Find("Route/Start")->transform());
    EXPECT_FLOAT_EQ(enemy->agent->speed, 3);
    EXPECT_EQ(At<EnemyCall>("Vase")->enemy, std::vector<GameObject*>{Find("Janitor")});
    EXPECT_EQ(At<EnemyInteractPoint>("Locker")->m_enemyHandItemId, 0);
    EXPECT_TRUE(world.input.AxisExists("Horizontal"));
    EXPECT_TRUE(world.input.AxisExists("Vertical"));
}

TEST_F(PlayerSceneFileTest, TheYardPlays) {
    auto* player = At<PlayerController>("Player");
    auto* enemy = At<Enemy>("Janitor");
    world.Wait(2);
    EXPECT_NE(enemy->wpID, -1) << "patrolling";
    EXPECT_FALSE(enemy->seePlayer) << "the wall hides him";

    // The run button and the stick move the player out from behind the wall.
    auto& ui = UiEventSystem::Of(world.scene());
    ASSERT_NE(ui.ClickElement(*Find("UI/RunButton")), nullptr);
    world.Frame();
    EXPECT_TRUE(player->m_running);
    // Presses the stick and drags it 200 pixels to the right, with a frame after each step so that
    // the press is seen before the move. The button stays down, which keeps the stick deflected
    // during the loop below.
    world.input.SetMousePosition({150, 150});
    world.input.SetMouseButton(0, true);
    world.Frame();
    world.input.SetMousePosition({350, 150});  // full right
    world.Frame();
    EXPECT_FLOAT_EQ(world.input.GetAxis("Horizontal"), 1);
    // Seconds until the enemy sees him, or -1 after 600 frames (10 s). A sighting in the first
    // frame gives 0 and fails the check too, so he has to start out hidden.
    const float seen = [&] {
        for (int i = 0; i < 600; ++i) {
            world.Frame();
            if (enemy->seePlayer) return float(i) / 60;
        }
        return -1.0f;
    }();
    EXPECT_GT(seen, 0) << "seen once out in the open";
    EXPECT_GT(player->transform().position().x, 3);
}

}  // namespace
}  // namespace lb::game::test
