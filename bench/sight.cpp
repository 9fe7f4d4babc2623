// The queries an enemy's senses make, in the stress yard (wall blocks,
// crates, and every enemy's kinematic capsule in the physics world): the
// sight ray from the enemy to the player, the cone test that gates it, and
// the upward sphere sweep that looks for interaction points.
#include "StressYard.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"
#include "game/enemy/Enemy.h"
#include "game/player/PlayerController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

using lb::Vec3;

struct Yard {
    std::unique_ptr<lb::Host> host;
    std::vector<lb::game::Enemy*> enemies;
    lb::game::PlayerController* player = nullptr;

    explicit Yard(int count) {
        host = lb::bench::LoadStressYard(count);
        host->RunFrame(1.0f / 60);  // the physics world takes its colliders
        enemies = scene().FindAll<lb::game::Enemy>();
        player = scene().FindFirst<lb::game::PlayerController>();
    }
    lb::Scene& scene() { return *host->scenes().active(); }
};

Yard& YardOf(int count) {
    static std::map<int, std::unique_ptr<Yard>> yards;
    auto& y = yards[count];
    if (!y) y = std::make_unique<Yard>(count);
    return *y;
}

// From each enemy's feet toward the player, as far as it goes: the ray of the
// sight test (most are blocked by a wall, a crate or another enemy).
void BM_SightRay(benchmark::State& state) {
    Yard& y = YardOf(int(state.range(0)));
    const Vec3 target = y.player->transform().position();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const lb::game::Enemy* e = y.enemies[i++ % y.enemies.size()];
        const Vec3 origin = e->transform().position();
        lb::RaycastHit hit;
        hits += lb::Physics::Raycast(y.scene(), origin, lb::math::Normalize(target - origin), hit, lb::kInfinity,
                                     e->searchLayers);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["enemies"] = double(y.enemies.size());
    state.counters["hit_share"] = double(hits) / double(std::max<size_t>(1, size_t(state.iterations())));
}
BENCHMARK(BM_SightRay)->Arg(100)->Arg(1000);

// A ray of seeDistance (10 m) instead of an unbounded one: what the sight
// test costs when the ray stops where sight ends.
void BM_SightRayBounded(benchmark::State& state) {
    Yard& y = YardOf(int(state.range(0)));
    const Vec3 target = y.player->transform().position();
    size_t i = 0;
    for (auto _ : state) {
        const lb::game::Enemy* e = y.enemies[i++ % y.enemies.size()];
        const Vec3 origin = e->transform().position();
        lb::RaycastHit hit;
        benchmark::DoNotOptimize(lb::Physics::Raycast(y.scene(), origin, lb::math::Normalize(target - origin), hit,
                                                      e->seeDistance, e->searchLayers));
    }
}
BENCHMARK(BM_SightRayBounded)->Arg(100)->Arg(1000);

// The cone test alone (done before the ray, in double precision).
void BM_SightCone(benchmark::State& state) {
    Yard& y = YardOf(100);
    const Vec3 target = y.player->transform().position();
    size_t i = 0;
    for (auto _ : state) {
        const lb::game::Enemy* e = y.enemies[i++ % y.enemies.size()];
        const glm::dvec3 d(target - e->head->position());
        const glm::dvec3 f(e->head->forward());
        const double root = std::sqrt(glm::dot(d, d) * glm::dot(f, f));
        const double a = root >= 1e-15 ? std::acos(std::clamp(glm::dot(d, f) / root, -1.0, 1.0)) * 57.29577951308232 : 0;
        benchmark::DoNotOptimize(double(e->enemyFOV.x) <= a && a <= double(e->enemyFOV.y));
    }
}
BENCHMARK(BM_SightCone);

// The upward sweep of the interaction-point search (radius growing 0..3 m,
// 3 m long), from each enemy's feet.
void BM_InteractSphereCast(benchmark::State& state) {
    Yard& y = YardOf(int(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        const lb::game::Enemy* e = y.enemies[i % y.enemies.size()];
        const float radius = float(i % 30) * 0.1f;
        ++i;
        lb::RaycastHit hit;
        benchmark::DoNotOptimize(lb::Physics::SphereCast(y.scene(), e->transform().position(), radius,
                                                         e->transform().up(), hit, 3.0f));
    }
}
BENCHMARK(BM_InteractSphereCast)->Arg(100)->Arg(1000);

}  // namespace
