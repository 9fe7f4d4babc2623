// World poses read through a parent chain: an enemy's head, a player's
// camera. Reads far outnumber moves, so world poses are cached.
#include "engine/core/Log.h"
#include "engine/runtime/Host.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Chain {
    std::unique_ptr<lb::Host> host;
    std::vector<lb::Transform*> links;  // root first

    explicit Chain(int depth) {
        lb::Log::SetStderr(false);
        lb::HostOptions o;
        o.prefsPath = ":memory:";
        host = std::make_unique<lb::Host>(o);
        host->scenes().AddScene("Bench", [](lb::Scene&) { return true; });
        host->scenes().LoadNow("Bench");
        lb::Scene& s = *host->scenes().active();
        lb::Transform* parent = nullptr;
        for (int i = 0; i < depth; ++i) {
            lb::GameObject* g = s.CreateObject("Link" + std::to_string(i), parent);
            g->transform().SetLocalPosition({0.1f * float(i), 1, 0});
            g->transform().SetLocalEulerAngles({0, 10.0f * float(i), 0});
            links.push_back(&g->transform());
            parent = links.back();
        }
    }
};

// The tip's position, forward and rotation with nothing moving in between.
void BM_ReadDeepPose(benchmark::State& state) {
    Chain c(int(state.range(0)));
    lb::Transform& tip = *c.links.back();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tip.position());
        benchmark::DoNotOptimize(tip.forward());
        benchmark::DoNotOptimize(tip.rotation());
    }
    state.SetLabel("chain of " + std::to_string(state.range(0)));
}
BENCHMARK(BM_ReadDeepPose)->Arg(2)->Arg(4)->Arg(8);

// The root moves, then the tip is read: a walker and its head, once a frame.
void BM_MoveRootReadTip(benchmark::State& state) {
    Chain c(int(state.range(0)));
    lb::Transform& root = *c.links.front();
    lb::Transform& tip = *c.links.back();
    float x = 0;
    for (auto _ : state) {
        root.SetPosition({x += 0.01f, 0, 0});
        benchmark::DoNotOptimize(tip.position());
        benchmark::DoNotOptimize(tip.forward());
    }
    state.SetLabel("chain of " + std::to_string(state.range(0)));
}
BENCHMARK(BM_MoveRootReadTip)->Arg(2)->Arg(4)->Arg(8);

}  // namespace
