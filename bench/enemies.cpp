// One frame of a 100 x 100 m level with 100 enemies patrolling, perceiving
// and chasing a player who keeps moving, on a real navigation mesh with real
// ray and sphere casts.
#include "support/TestWorld.h"

#include "game/enemy/Enemy.h"
#include "game/enemy/WayPoints.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerRegistration.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/NavGeometry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace lb;
using namespace lb::game;

// Builds a walled level in code, runs it untimed until the enemies are busy, then times single
// frames while the player circles. Level creates the floor and walls first, because the navigation
// mesh is built from them, then the route, the player and the enemies. Each Frame moves the player
// and steps the world. The benchmark reads the enemies' sight and search flags after every timed
// frame and reports averages, which show how much chasing the measured time covers.
constexpr int kPlayerLayer = 8;
constexpr int kWallLayer = 9;
constexpr int kEnemies = 100;

// The raw pointers refer to components of objects in the world's scene, so they are good only as
// long as the world member lives.
struct Level {
    test::TestWorld world;
    PlayerController* player = nullptr;
    std::vector<Enemy*> enemies;
    float angle = 0;

    Level() {
        RegisterPlayerComponents();
        Log::SetStderr(false);
        Scene& s = world.scene();
        // The box is 1 m thick and centred at y = -0.5, which puts its top at y = 0, the height
        // the enemies and way points are placed at.
        Box(s, "Floor", {0, -0.5f, 0}, {100, 1, 100}, 0, NavArea::Walkable);
        // Rows of walls that break the sight lines.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                Box(s, "Wall", {-30.0f + 20.0f * float(i), 1.5f, -25.0f + 25.0f * float(j)},
                    {8, 3, 0.5f}, kWallLayer, NavArea::Obstacle);
        // Has to follow the boxes above, since the geometry is collected from what the scene holds
        // at this moment. A failed build throws, so no frame is timed without a mesh.
        std::string error;
        if (!NavMeshSystem::Of(s)->Build(CollectNavGeometry(s), {}, error))
            throw std::runtime_error(error);

        GameObject* route = s.CreateObject("Route");
        route->AddComponent<WayPoints>();
        // A 5 x 5 grid with 20 m spacing, children of the route object. For example, i = 7 gives
        // column 2 and row 1, so x = 0 and z = -18.
        for (int i = 0; i < 25; ++i)
            s.CreateObject("WP", &route->transform())
                ->transform()
                .SetPosition({-40.0f + 20.0f * float(i % 5), 0, -38.0f + 20.0f * float(i / 5)});

        GameObject* p = s.CreateObject("Player");
        p->SetTag("Player");
        p->SetLayer(kPlayerLayer);
        p->transform().SetPosition({30, 1, 0});
        p->AddComponent<CharacterController>();
        p->AddComponent<AudioSource>()->SetPlayOnAwake(false);
        player = p->AddComponent<PlayerController>();
        player->cameraTransform = &s.CreateObject("Camera", &p->transform())->transform();
        player->locked = true;  // moved along its path by the benchmark

        for (int i = 0; i < kEnemies; ++i) {
            GameObject* o = s.CreateObject("Enemy" + std::to_string(i));
            // Kept inactive until its components and fields are set, so that activation at the end
            // of the loop body meets a fully configured enemy.
            o->SetActive(false);
            o->SetTag("Enemy");
            // A 10 x 10 grid over the floor: i = 37 gives column 7 and row 3, so x = 18 and z =
            // -16.5.
            o->transform().SetPosition(
                {-45.0f + 9.0f * float(i % 10), 0, -45.0f + 9.5f * float(i / 10)});
            auto* agent = o->AddComponent<NavMeshAgent>();
            agent->stoppingDistance = 0.5f;
            o->AddComponent<Animator>();
            o->AddComponent<AudioSource>()->SetPlayOnAwake(false);
            GameObject* head = s.CreateObject("Head", &o->transform());
            head->transform().SetLocalPosition({0, 1.6f, 0});
            auto* e = o->AddComponent<Enemy>();
            e->head = &head->transform();
            // Bits 8, 9 and 0, that is 256 + 512 + 1 = 769: the player, the walls and the floor's
            // layer.
            e->searchLayers = LayerMask{1u << kPlayerLayer | 1u << kWallLayer | 1u};
            e->seeDistance = 15;
            e->enemyFOV = {-60, 60};
            e->lostTime = 4;
            e->patrolTime = 2;
            e->walkSpeed = 3.5f;
            e->killDistance = 0;  // keeps the chase going: nobody catches him
            e->m_useEnemyInteractPoints = true;
            e->m_radiusToFindInteractObjects = 3;
            o->SetActive(true);
            enemies.push_back(e);
        }
    }

    // Takes the centre and the full size, not half extents. The area is what the mesh build later
    // reads from the collider.
    static void Box(Scene& s, const char* name, Vec3 at, Vec3 size, int layer, NavArea area) {
        GameObject* o = s.CreateObject(name);
        o->transform().SetPosition(at);
        o->SetLayer(layer);
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        b->navArea = area;
    }

    /// The player walks a 30 m circle at 5 m/s; then one frame runs.
    void Frame() {
        // 5 m/s on a 30 m radius is 1/6 rad/s, or about 0.0028 rad in a frame of 1/60 s; a full
        // circle takes about 2,260 frames. Angle 0 is the player's starting point (30, 1, 0), so
        // the first frame makes no jump.
        angle += 5.0f / 30.0f / 60.0f;
        player->transform().SetPosition({30 * std::cos(angle), 1, 30 * std::sin(angle)});
        world.Frame();
    }
    int Chasing() const {
        int n = 0;
        for (const Enemy* e : enemies) n += e->seePlayer ? 1 : 0;
        return n;
    }
    // Leaves out enemies that see the player, so none is counted both here and in Chasing.
    int Searching() const {
        int n = 0;
        for (const Enemy* e : enemies) n += (!e->seePlayer && e->searchPlayer) ? 1 : 0;
        return n;
    }
};

void BM_EnemiesFrame(benchmark::State& state) {
    auto level = std::make_unique<Level>();
    for (int i = 0; i < 600; ++i) level->Frame();  // 10 s: routes, sightings and chases under way
    int chasing = 0, searching = 0, frames = 0;
    for (auto _ : state) {
        level->Frame();
        chasing += level->Chasing();
        searching += level->Searching();
        ++frames;
    }
    state.counters["chasing"] = double(chasing) / frames;
    state.counters["searching"] = double(searching) / frames;
    state.counters["enemies"] = kEnemies;
}
// The library may call the function several times to reach the minimum time, and each call builds
// a new level and repeats the warm-up.
BENCHMARK(BM_EnemiesFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
