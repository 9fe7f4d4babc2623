// Navigation costs: one frame of 100 agents on a 100 x 100 m mesh, one path
// query across it, and building the mesh of a level-sized (200 x 200 m)
// scene of rooms and obstacles.

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/NavGeometry.h"
#include "engine/runtime/Host.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace {

using lb::NavArea;
using lb::NavGeometry;
using lb::Vec3;

class Geometry {
public:
    void Floor(float x0, float z0, float x1, float z1) {
        const int a = V({x0, 0, z0}), b = V({x1, 0, z0}), c = V({x1, 0, z1}), d = V({x0, 0, z1});
        T(a, d, c, NavArea::Walkable);
        T(a, c, b, NavArea::Walkable);
    }
    void Box(const Vec3& center, const Vec3& size, NavArea area) {
        const Vec3 h = size * 0.5f;
        int v[8];
        for (int i = 0; i < 8; ++i)
            v[i] =
                V(center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
        static const int faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                        {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
        for (auto& f : faces) {
            T(v[f[0]], v[f[1]], v[f[2]], area);
            T(v[f[0]], v[f[2]], v[f[3]], area);
        }
    }
    NavGeometry g;

private:
    int V(const Vec3& p) {
        g.vertices.push_back(p);
        return int(g.vertices.size()) - 1;
    }
    void T(int a, int b, int c, NavArea area) {
        g.indices.insert(g.indices.end(), {a, b, c});
        g.areas.push_back(area);
    }
};

/// A square level `size` metres wide: rooms of `room` metres with a 2 m
/// doorway in every wall, and a crate in each room.
NavGeometry Level(float size, float room) {
    Geometry geo;
    const float h = size / 2;
    geo.Floor(-h, -h, h, h);
    const int rooms = int(size / room);
    for (int i = 1; i < rooms; ++i) {
        const float line = -h + float(i) * room;
        for (int j = 0; j < rooms; ++j) {
            const float a = -h + float(j) * room, b = a + room;
            const float gap = (a + b) / 2;
            // Two pieces either side of the doorway, across x and across z.
            geo.Box({line, 1.5f, (a + gap - 1) / 2}, {0.3f, 3, gap - 1 - a}, NavArea::Walkable);
            geo.Box({line, 1.5f, (gap + 1 + b) / 2}, {0.3f, 3, b - gap - 1}, NavArea::Walkable);
            geo.Box({(a + gap - 1) / 2, 1.5f, line}, {gap - 1 - a, 3, 0.3f}, NavArea::Walkable);
            geo.Box({(gap + 1 + b) / 2, 1.5f, line}, {b - gap - 1, 3, 0.3f}, NavArea::Walkable);
        }
    }
    for (int i = 0; i < rooms; ++i)
        for (int j = 0; j < rooms; ++j)
            geo.Box({-h + (float(i) + 0.3f) * room, 0.5f, -h + (float(j) + 0.3f) * room},
                    {1.5f, 1, 1.5f}, NavArea::Obstacle);
    return std::move(geo.g);
}

/// 100 x 100 m open ground with scattered obstacles.
NavGeometry Yard() {
    Geometry geo;
    geo.Floor(-50, -50, 50, 50);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-45, 45);
    for (int i = 0; i < 40; ++i) geo.Box({pos(rng), 1, pos(rng)}, {2, 2, 2}, NavArea::Obstacle);
    return std::move(geo.g);
}

struct Scene {
    Scene() {
        lb::Log::SetStderr(false);
        lb::HostOptions options;
        host = std::make_unique<lb::Host>(options);
        host->scenes().AddScene("Bench", [](lb::Scene&) { return true; });
        host->scenes().LoadNow("Bench");
        nav = lb::NavMeshSystem::Of(*host->scenes().active());
    }
    lb::Scene& scene() { return *host->scenes().active(); }
    /// `count` agents at random points of the mesh, x and z drawn from `pos`.
    std::vector<lb::NavMeshAgent*> SpawnAgents(int count, std::mt19937& rng,
                                               std::uniform_real_distribution<float>& pos) {
        std::vector<lb::NavMeshAgent*> agents;
        for (int i = 0; i < count; ++i) {
            lb::GameObject* o = scene().CreateObject("Agent" + std::to_string(i));
            Vec3 p(pos(rng), 0, pos(rng));
            if (auto on = nav->mesh()->SamplePosition(p, 5)) p = *on;
            o->transform().SetPosition(p);
            agents.push_back(o->AddComponent<lb::NavMeshAgent>());
        }
        return agents;
    }
    std::unique_ptr<lb::Host> host;
    lb::NavMeshSystem* nav = nullptr;
};

void BM_NavAgentsFrame(benchmark::State& state) {
    Scene s;
    std::string error;
    if (!s.nav->Build(Yard(), {}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-48, 48);
    const std::vector<lb::NavMeshAgent*> agents = s.SpawnAgents(int(state.range(0)), rng, pos);
    auto retarget = [&] {
        for (auto* a : agents)
            if (!a->hasPath() || a->remainingDistance() < 3)
                a->SetDestination({pos(rng), 0, pos(rng)});
    };
    retarget();
    for (int i = 0; i < 60; ++i) s.nav->Step(1.0f / 60);  // into their stride
    int frame = 0;
    for (auto _ : state) {
        s.nav->Step(1.0f / 60);
        // Keep them walking; a chasing enemy asks for a new path about this often.
        if (++frame % 30 == 0) retarget();
    }
    state.SetLabel(std::to_string(agents.size()) + " agents, one frame");
}
BENCHMARK(BM_NavAgentsFrame)->Arg(100)->Unit(benchmark::kMicrosecond);

// Agents after a target that walks a circle at 2 m/s, each asking for a path
// to it every frame, as chasing enemies do: a small move of the target slides
// the end of the path instead of planning it afresh.
void BM_NavFollowMovingTarget(benchmark::State& state) {
    Scene s;
    std::string error;
    if (!s.nav->Build(Yard(), {}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> pos(-40, 40);
    const std::vector<lb::NavMeshAgent*> agents = s.SpawnAgents(int(state.range(0)), rng, pos);
    float t = 0;
    auto frame = [&] {
        t += 1.0f / 60;
        const float angle = t * 2.0f / 20.0f;  // 20 m radius, 2 m/s
        const Vec3 target(20 * std::cos(angle), 0, 20 * std::sin(angle));
        for (auto* a : agents) a->SetDestination(target);
        s.nav->Step(1.0f / 60);
    };
    for (int i = 0; i < 60; ++i) frame();
    for (auto _ : state) frame();
    state.SetLabel(std::to_string(agents.size()) + " agents after one moving target, one frame");
}
BENCHMARK(BM_NavFollowMovingTarget)->Arg(8)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_NavPathQuery(benchmark::State& state) {
    std::string error;
    auto mesh = lb::NavMesh::Build(Yard(), {}, error);
    if (!mesh) {
        state.SkipWithError(error.c_str());
        return;
    }
    size_t corners = 0;
    for (auto _ : state) {
        lb::NavPath p = mesh->CalculatePath({-47, 0, -47}, {47, 0, 47});
        corners = p.corners.size();
        benchmark::DoNotOptimize(p);
    }
    state.SetLabel("corner to corner of 100 x 100 m, " + std::to_string(corners) + " corners");
}
BENCHMARK(BM_NavPathQuery)->Unit(benchmark::kMicrosecond);

void BM_NavMeshBuildLevel(benchmark::State& state) {
    const NavGeometry level = Level(200, 10);
    int polys = 0, tiles = 0;
    for (auto _ : state) {
        std::string error;
        auto mesh = lb::NavMesh::Build(level, {}, error);
        if (!mesh) {
            state.SkipWithError(error.c_str());
            return;
        }
        polys = mesh->polygonCount();
        tiles = mesh->tileCount();
    }
    state.SetLabel("200 x 200 m, " + std::to_string(level.areas.size()) + " triangles, " +
                   std::to_string(tiles) + " tiles, " + std::to_string(polys) + " polygons");
}
BENCHMARK(BM_NavMeshBuildLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
