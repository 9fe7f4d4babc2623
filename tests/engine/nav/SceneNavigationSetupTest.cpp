// The scene set-up hook: a mesh from the scene's own colliders and settings.
#include "NavTestScene.h"

#include "engine/core/Log.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsComponents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace lb {
namespace {

namespace fs = std::filesystem;
using test::FlatDistance;

// Runs SetupSceneNavigation as a scene set-up hook and checks the mesh that NavMeshSystem then
// holds for the scene. The first test registers a level built in code, loads it and walks an agent
// round a crate; the fixture's tests write a small JSON level to a temporary folder and build the
// scene from that. The hook has to be added before the scene is loaded or built, since the mesh is
// looked up straight afterwards.
GameObject* AddBox(Scene& s, const std::string& name, const Vec3& pos, const Vec3& size,
                   NavArea area = NavArea::Walkable) {
    GameObject* o = s.CreateObject(name);
    o->transform().SetPosition(pos);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->navArea = area;
    return o;
}

TEST(SceneNavigationSetupTest, LoadedLevelWalksAroundItsObstacleColliders) {
    lb::test::TestWorld w;
    w.scenes->AddSetupHook(SetupSceneNavigation);
    NavMeshAgent* agent = nullptr;
    w.scenes->AddScene("Level", [&](Scene& s) {
        AddBox(s, "Floor", {0, -0.5f, 0}, {30, 1, 30});
        // Spans -3 to 3 in x and z and 0 to 2 in y, so it sits across the straight line from z =
        // -8 to z = 8.
        AddBox(s, "Crate", {0, 1, 0}, {6, 2, 6}, NavArea::Obstacle);
        // A trigger volume and an ignored collider across the way block nothing.
        AddBox(s, "Trigger", {0, 1, 5}, {30, 2, 1})->GetComponent<BoxCollider>()->isTrigger = true;
        AddBox(s, "Decal", {0, 1, -5}, {30, 2, 1}, NavArea::Ignore);
        GameObject* enemy = s.CreateObject("Enemy");
        enemy->transform().SetPosition({0, 0, -8});
        agent = enemy->AddComponent<NavMeshAgent>();
        return true;
    });
    ASSERT_TRUE(w.scenes->LoadNow("Level"));
    const NavMesh* mesh = NavMeshSystem::Of(w.scene())->mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->IsOnMesh({0, 2, 0})) << "the crate's top";
    EXPECT_TRUE(mesh->IsOnMesh({10, 0, 10}));
    EXPECT_TRUE(agent->isOnNavMesh()) << "placed when its scene started";

    ASSERT_TRUE(agent->SetDestination({0, 0, 8}));
    const NavPath direct = mesh->CalculatePath({0, 0, -8}, {0, 0, 8});
    EXPECT_EQ(direct.status, NavPathStatus::Complete);
    // Round the 6 m crate: about 2 x hypot(3.5, 8), not blocked by the trigger or the decal.
    EXPECT_LT(direct.Length(), 20.0f);
    // Simulated seconds, so a stuck agent ends the loop instead of hanging the test. Some 17.5 m
    // in 15 s needs about 1.2 m/s.
    const double until = w.time.time() + 15;
    while (w.time.time() < until && FlatDistance(agent->transform().position(), {0, 0, 8}) > 0.1f)
        w.Frame();
    EXPECT_LT(FlatDistance(agent->transform().position(), {0, 0, 8}), 0.1f);
}

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPhysicsComponents();
        RegisterNavComponents();
        w.scenes->AddSetupHook(SetupSceneNavigation);
        dir = fs::temp_directory_path() /
              ("lastbell-nav-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::unique_ptr<Scene> Load(const std::string& settings, bool withFloor = true) {
        const std::string floor =
            R"({"name": "Floor", "position": [0, -0.5, 0],
                "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]})";
        const fs::path file = dir / "level.json";
        // The temporary stream closes at the end of this statement, so the text is written out
        // before BuildFile opens the file.
        std::ofstream(file) << R"({"settings": )" << settings << R"(, "objects": [)"
                            << (withFloor ? floor : "") << "]}";
        std::vector<BuildError> errors;
        auto scene = w.scenes->BuildFile(file, "Level", errors);
        // front() is evaluated only when the expectation fails, so never on an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front().ToString();
        return scene;
    }
    lb::test::TestWorld w;
    fs::path dir;
};

TEST_F(SceneFileTest, NavigationSettingsShapeTheMesh) {
    auto scene = Load(R"({"navigation": {"agentRadius": 1.0}})");
    ASSERT_TRUE(scene);
    const NavMesh* mesh = NavMeshSystem::Of(*scene)->mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_FLOAT_EQ(mesh->settings().agentRadius, 1.0f);
    // The 20 m floor ends at x = 10 and a radius of 1 pulls the mesh back to 9. The query at 9.9
    // is therefore off the mesh and has to snap inward, within its 2 m reach.
    const auto edge = mesh->SamplePosition({9.9f, 0, 0}, 2.0f);
    ASSERT_TRUE(edge);
    EXPECT_NEAR(edge->x, 9.0f, 0.2f) << "the floor's edge less the wider radius";
}

// Settings are judged one by one: the rejected radius falls back to its default while the height
// beside it still applies.
TEST_F(SceneFileTest, ABadSettingIsLoggedAndItsDefaultKept) {
    LogCapture log;
    auto scene = Load(R"({"navigation": {"agentRadius": -1, "agentHeight": 1.5}})");
    ASSERT_TRUE(scene);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0],
              "Scene 'Level': navigation settings: agentRadius must be from 0 to 100, got -1");
    const NavMesh* mesh = NavMeshSystem::Of(*scene)->mesh();
    ASSERT_NE(mesh, nullptr) << "the level still gets its mesh";
    EXPECT_FLOAT_EQ(mesh->settings().agentRadius, NavMeshSettings{}.agentRadius);
    EXPECT_FLOAT_EQ(mesh->settings().agentHeight, 1.5f);
}

// An empty navigation block already asks for a mesh. Failing to make one gives a log line, not a
// BuildError, which Load would report as a failure.
TEST_F(SceneFileTest, SettingsButNothingToWalkOnIsLogged) {
    LogCapture log;
    auto scene = Load(R"({"navigation": {}})", false);
    ASSERT_TRUE(scene);
    EXPECT_EQ(NavMeshSystem::Of(*scene)->mesh(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Scene 'Level': no navigation mesh: navigation geometry: no walkable"))
        << log.Lines()[0];
}

// The floor is present here, so a walkable collider alone asks for no mesh. The first test gives
// no settings either, but it has an agent.
TEST_F(SceneFileTest, SceneWithoutSettingsOrAgentsGetsNoMesh) {
    LogCapture log;
    auto scene = Load("{}");
    ASSERT_TRUE(scene);
    EXPECT_EQ(NavMeshSystem::Of(*scene)->mesh(), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace lb
