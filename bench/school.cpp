// The School level from its file: loading it (objects, templates, the
// navigation mesh and every creation step), and a headless frame of it with
// 8 enemies (the ones its intro lets in, plus copies of its enemy template on
// the patrol route, none of whom catches) while a scripted player walks the
// corridor route: the scene of `lastbell --headless --bench School --enemies 8`.
#include "app/BenchMode.h"

#include "engine/core/Log.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"
#include "game/enemy/Enemy.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<lb::Host> MakeHost() {
    lb::Log::SetStderr(false);
    lb::RegisterGameComponents();
    lb::HostOptions o;
    o.contentDir = LASTBELL_CONTENT_DIR;
    o.prefsPath = ":memory:";
    return std::make_unique<lb::Host>(o);
}

void BM_SchoolLoad(benchmark::State& state) {
    auto host = MakeHost();
    if (!host->scenes().HasScene("School")) {
        state.SkipWithError("no School scene in the content folder");
        return;
    }
    for (auto _ : state)
        if (!host->scenes().LoadNow("School")) {
            state.SkipWithError("School did not load");
            break;
        }
}
BENCHMARK(BM_SchoolLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_SchoolFrame(benchmark::State& state) {
    auto host = MakeHost();
    if (!host->scenes().HasScene("School") || !host->scenes().LoadNow("School")) {
        state.SkipWithError("School did not load");
        return;
    }
    // The intro first (Skip pressed), then the enemies, as the bench mode does.
    if (lb::app::PlayIntro(*host, kFrame) < 0) {
        state.SkipWithError("School left during its intro");
        return;
    }
    auto loop = lb::app::WalkLoop(*host->scenes().active());
    std::string why;
    if (!lb::app::SetEnemyCount(*host, *host->scenes().active(), int(state.range(0)), why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    lb::Scene* scene = host->scenes().active();
    lb::app::KeepTheChaseGoing(*scene);
    auto walk = std::make_unique<lb::app::ScriptedWalk>(*scene, std::move(loop));
    auto frame = [&] {
        walk->Steer(host->input(), kFrame);
        host->RunFrame(kFrame);
        if (host->scenes().active() != scene) {  // a catch restarts the level
            scene = host->scenes().active();
            walk = std::make_unique<lb::app::ScriptedWalk>(*scene, lb::app::WalkLoop(*scene));
        }
    };
    for (int i = 0; i < 300; ++i) frame();
    for (auto _ : state) frame();
    state.counters["enemies"] = double(scene->FindAll<lb::game::Enemy>().size());
    state.counters["walked_m"] = walk->walked();
}
BENCHMARK(BM_SchoolFrame)->Arg(8)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
