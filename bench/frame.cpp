// Costs of the frame loop itself: a frame of many components with an empty
// per-frame step, and a frame with many sequences waiting on game time.

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/sequence/Sequence.h"
#include "support/TestWorld.h"

#include <benchmark/benchmark.h>

namespace {

class EmptyStep : public lb::Component {
protected:
    void OnUpdate() override {}
};

class Waiter : public lb::Component {
public:
    explicit Waiter(int count) : sequences(count) {}
    int sequences;

protected:
    void OnCreate() override {
        for (int i = 0; i < sequences; ++i) StartSequence(WaitLong());
    }

private:
    lb::Sequence WaitLong() { co_await lb::WaitSeconds(1e6f); }
};

void BM_FrameOfEmptyComponents(benchmark::State& state) {
    lb::Log::SetStderr(false);
    lb::test::TestWorld world;
    const int count = static_cast<int>(state.range(0));
    // Ten components an object, as a busy level has.
    for (int i = 0; i < count / 10; ++i) {
        auto* o = world.scene().CreateObject("o" + std::to_string(i));
        for (int c = 0; c < 10; ++c) o->AddComponent<EmptyStep>();
    }
    world.Frame();
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfEmptyComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameOfWaitingSequences(benchmark::State& state) {
    lb::Log::SetStderr(false);
    lb::test::TestWorld world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count / 100; ++i) {
        auto* o = world.scene().CreateObject("w" + std::to_string(i));
        o->AddComponent<Waiter>(100);
    }
    world.Frame();
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfWaitingSequences)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
