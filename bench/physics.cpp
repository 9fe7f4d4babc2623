// Physics costs: ray casts against a level-sized scene and stepping a pile
// of falling bodies. Scenes are built in code on a bare Scene.

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using namespace lb;

// Times ray casts, sphere casts, simulation steps and the check for moved colliders on scenes
// built without a host. BenchScene supplies the time and services a Scene needs; the scene is
// declared last so that it is destroyed first, while both still exist. The query benchmarks fill
// it through FillLevel from the same seed, so they all measure the same level. Work that should
// not count, such as a first sync or building the crates, is done before timing starts or while it
// is paused.
struct BenchScene {
    Time time;
    Services services;
    std::unique_ptr<Scene> scene;
    BenchScene() {
        Log::SetStderr(false);
        services.time = &time;
        scene = std::make_unique<Scene>(services, "Bench");
        scene->Awaken();
    }
};

// 500 static colliders scattered over 100 x 100 m: walls, pillars, props.
void FillLevel(Scene& s, std::mt19937& rng) {
    std::uniform_real_distribution<float> xz(-50.f, 50.f), size(0.3f, 4.f), h(0.f, 3.f);
    // The floor is the first of the 500 colliders, which is why the loop below starts at 1 and
    // adds 499.
    s.CreateObject("Floor")->AddComponent<BoxCollider>()->size = {100, 0.2f, 100};
    for (int i = 1; i < 500; ++i) {
        GameObject* o = s.CreateObject("C" + std::to_string(i));
        o->transform().SetPosition({xz(rng), h(rng), xz(rng)});
        // Stretches the -50 to 50 draw to a yaw of -180 to 180 degrees.
        o->transform().SetEulerAngles({0, xz(rng) * 3.6f, 0});
        // Every seventh object, 71 in all, goes on the ignore-raycast layer.
        o->SetLayer(i % 7 == 0 ? kIgnoreRaycastLayer : 0);
        switch (i % 3) {
            case 0: o->AddComponent<BoxCollider>()->size = {size(rng), size(rng), size(rng)}; break;
            case 1: o->AddComponent<SphereCollider>()->radius = size(rng) * 0.5f; break;
            default: {
                auto* c = o->AddComponent<CapsuleCollider>();
                c->radius = size(rng) * 0.25f;
                c->height = size(rng) + 1.f;
            }
        }
    }
}

void BM_Raycast1000In500Colliders(benchmark::State& state) {
    BenchScene b;
    std::mt19937 rng(7);
    FillLevel(*b.scene, rng);
    std::uniform_real_distribution<float> xz(-50.f, 50.f), y(0.5f, 2.5f), d(-1.f, 1.f);
    std::vector<std::pair<Vec3, Vec3>> rays;
    // Scaling y by 0.2 keeps the rays fairly flat, so they tend to run through the level rather
    // than out of it. The directions are not normalised here.
    for (int i = 0; i < 1000; ++i) rays.push_back({{xz(rng), y(rng), xz(rng)}, {d(rng), d(rng) * 0.2f, d(rng)}});
    Physics::Raycast(*b.scene, {0, 1, 0}, {1, 0, 0}, *std::make_unique<RaycastHit>());  // first sync
    int hits = 0;
    for (auto _ : state) {
        for (auto& [o, dir] : rays) {
            RaycastHit hit;
            hits += Physics::Raycast(*b.scene, o, dir, hit, 60.f);
        }
    }
    benchmark::DoNotOptimize(hits);
    // Hits add up over all iterations, so they are divided by all rays cast: 4,000 hits in 10
    // iterations of 1,000 rays is 40 %.
    state.counters["hit%"] = 100.0 * hits / (1000.0 * double(state.iterations()));
    // A rate would be rays per second; inverting it gives seconds per ray. Two million rays in one
    // second come out as 5e-7, or 500 ns.
    state.counters["per_ray_ns"] =
        benchmark::Counter(double(state.iterations()) * 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Raycast1000In500Colliders)->Unit(benchmark::kMicrosecond);

void BM_SphereCast1000In500Colliders(benchmark::State& state) {
    BenchScene b;
    std::mt19937 rng(7);
    FillLevel(*b.scene, rng);
    std::uniform_real_distribution<float> xz(-50.f, 50.f), y(0.5f, 2.5f), d(-1.f, 1.f);
    std::vector<std::pair<Vec3, Vec3>> rays;
    // The same seed and order of draws as in the ray benchmark, so these are the same 1,000
    // origins and directions.
    for (int i = 0; i < 1000; ++i) rays.push_back({{xz(rng), y(rng), xz(rng)}, {d(rng), d(rng) * 0.2f, d(rng)}});
    int hits = 0;
    for (auto _ : state) {
        for (auto& [o, dir] : rays) {
            RaycastHit hit;
            hits += Physics::SphereCast(*b.scene, o, 0.3f, dir, hit, 20.f);
        }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_SphereCast1000In500Colliders)->Unit(benchmark::kMicrosecond);

// 100 steps of 1/50 s: `n` crates dropped in a grid over a floor, landing and settling.
void BM_Simulate100StepsFallingBodies(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        BenchScene b;
        b.scene->CreateObject("Floor")->AddComponent<BoxCollider>()->size = {100, 1, 100};
        for (int i = 0; i < n; ++i) {
            GameObject* o = b.scene->CreateObject("Crate" + std::to_string(i));
            // Ten columns, ten rows, and a new layer 1 m higher for each further hundred. Crate 57
            // gets x = 3.5, y = 2 and z = 0.5. The 1.5 m spacing is centred near the middle of the
            // floor.
            o->transform().SetPosition({float(i % 10) * 1.5f - 7.f, 2.f + float(i / 100), float(i / 10 % 10) * 1.5f - 7.f});
            o->AddComponent<BoxCollider>();
            o->AddComponent<Rigidbody>();
        }
        // Fetched while the timer is paused, so that only the steps are timed.
        PhysicsWorld& w = PhysicsWorld::Of(*b.scene);
        state.ResumeTiming();
        for (int step = 0; step < 100; ++step) w.PhysicsStep(1.f / 50.f);
        state.PauseTiming();
        // Destroys the scene while the timer is paused. Left to the end of the loop body, the
        // teardown would run after ResumeTiming and be counted.
        b.scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Simulate100StepsFallingBodies)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// What every query pays first: checking 500 colliders for moves and edits.
void BM_SyncCheck500Colliders(benchmark::State& state) {
    BenchScene b;
    std::mt19937 rng(7);
    FillLevel(*b.scene, rng);
    PhysicsWorld& w = PhysicsWorld::Of(*b.scene);
    // Takes in the new colliders untimed. Nothing moves afterwards, so each timed call finds no
    // changes to apply.
    w.SyncTransforms();
    for (auto _ : state) w.SyncTransforms();
}
BENCHMARK(BM_SyncCheck500Colliders)->Unit(benchmark::kMicrosecond);

// The pose-only check the queries of a frame make after its first.
void BM_PoseCheck500Colliders(benchmark::State& state) {
    BenchScene b;
    std::mt19937 rng(7);
    FillLevel(*b.scene, rng);
    PhysicsWorld& w = PhysicsWorld::Of(*b.scene);
    w.SyncTransforms();
    RaycastHit hit;
    // Starts 1,000 m up and points upwards for 1 m, far above every collider, so there is nothing
    // to hit and the time is mostly the check before the cast.
    for (auto _ : state) Physics::Raycast(*b.scene, {0, 1000, 0}, {0, 1, 0}, hit, 1.f);
}
BENCHMARK(BM_PoseCheck500Colliders)->Unit(benchmark::kMicrosecond);
}  // namespace
