// The timed-sequence scheduler on its own: 100,000 sequences waiting on game
// time, a frame in which none is due, and frames in which a few fall due
// and wait again; and starting and stopping sequences among many waiting.
#include "engine/sequence/Sequence.h"
#include "engine/sequence/SequenceScheduler.h"

#include <benchmark/benchmark.h>

namespace {

lb::Sequence WaitLong() { co_await lb::WaitSeconds(1e9f); }  // never due in a run

// Waits `period` seconds again and again.
lb::Sequence Every(float period) {
    for (;;) co_await lb::WaitSeconds(period);
}

// One scheduler frame of 1/60 s per iteration; reports how many still wait.
void TickFrames(benchmark::State& state, lb::SequenceScheduler& s) {
    double now = 0;
    uint64_t frame = 0;
    for (auto _ : state) {
        now += 1.0 / 60;
        s.BeginFrame(now, ++frame);
        s.Tick();
    }
    state.counters["waiting"] = double(s.Count());
}

// 100,000 sequences waiting far into the future (about 30 years of frames):
// a frame where nothing is due.
void BM_TickNothingDue(benchmark::State& state) {
    lb::SequenceScheduler s;
    const int count = int(state.range(0));
    int owner = 0;
    s.BeginFrame(0, 0);
    for (int i = 0; i < count; ++i) s.Start(&owner, WaitLong());
    TickFrames(state, s);
}
BENCHMARK(BM_TickNothingDue)->Arg(100000)->Unit(benchmark::kMicrosecond);

// 100,000 sequences with periods spread over 1 to 11 s: about 1% fall due in
// a frame of 1/60 s and wait again.
void BM_TickSomeDue(benchmark::State& state) {
    lb::SequenceScheduler s;
    const int count = int(state.range(0));
    int owner = 0;
    s.BeginFrame(0, 0);
    for (int i = 0; i < count; ++i) s.Start(&owner, Every(1.0f + float(i % 1000) * 0.01f));
    TickFrames(state, s);
}
BENCHMARK(BM_TickSomeDue)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Starting one sequence and stopping its owner's sequences while 100,000
// others wait: what an enemy's "new patrol leg" costs in a busy scene.
void BM_StartStopAmongMany(benchmark::State& state) {
    lb::SequenceScheduler s;
    const int count = int(state.range(0));
    int many = 0, one = 0;
    s.BeginFrame(0, 0);
    for (int i = 0; i < count; ++i) s.Start(&many, WaitLong());
    for (auto _ : state) {
        s.Start(&one, WaitLong());
        s.StopAll(&one);
    }
}
BENCHMARK(BM_StartStopAmongMany)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
