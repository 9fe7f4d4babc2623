// A frame of the generated stress yard (200 x 200 m, wall blocks, a patrol
// route) with 10, 100 and 1,000 enemies patrolling, perceiving and chasing a
// player who walks a loop through it with virtual input: the same scene and
// walker as `lastbell --headless --bench Stress --enemies K`.
#include "StressYard.h"

#include "engine/core/Log.h"
#include "engine/runtime/Host.h"
#include "game/GameComponents.h"
#include "game/enemy/Enemy.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Yard {
    std::unique_ptr<lb::Host> host;
    std::unique_ptr<lb::app::ScriptedWalk> walk;

    explicit Yard(int enemies) {
        host = lb::bench::LoadStressYard(enemies);
        lb::Scene& s = *host->scenes().active();
        walk = std::make_unique<lb::app::ScriptedWalk>(s, lb::app::WalkLoop(s));
    }
    void Frame() {
        walk->Steer(host->input(), kFrame);
        host->RunFrame(kFrame);
    }
};

void BM_StressFrame(benchmark::State& state) {
    const int enemies = int(state.range(0));
    Yard yard(enemies);
    for (int i = 0; i < 300; ++i) yard.Frame();  // 5 s: routes and sightings under way
    for (auto _ : state) yard.Frame();
    int chasing = 0;
    for (const auto* e : yard.host->scenes().active()->FindAll<lb::game::Enemy>()) chasing += e->seePlayer;
    state.counters["enemies"] = enemies;
    state.counters["chasing"] = chasing;
    state.counters["walked_m"] = yard.walk->walked();
}
BENCHMARK(BM_StressFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Building the yard with its navigation mesh and running the creation steps.
void BM_StressLoad(benchmark::State& state) {
    lb::Log::SetStderr(false);
    lb::RegisterGameComponents();
    lb::HostOptions o;
    o.contentDir = LASTBELL_CONTENT_DIR;
    o.prefsPath = ":memory:";
    lb::Host host(o);
    const int enemies = int(state.range(0));
    host.scenes().AddScene("Stress", [enemies](lb::Scene& s) { return lb::app::BuildStressScene(s, enemies); });
    for (auto _ : state)
        if (!host.scenes().LoadNow("Stress")) state.SkipWithError("the stress yard did not load");
}
BENCHMARK(BM_StressLoad)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
