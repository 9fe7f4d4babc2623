// The crowd's velocity sampling for one agent, against Detour's sampler on
// the same scenes: 0 to 6 neighbours around it and one wall, the obstacles
// a crowd agent has in a busy yard. Both score 12 samples over 2 depths
// (Detour's ring of 6 scores its centre twice).

#include "VelocitySampler.h"
#include "support/DetourSampler.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Times two velocity samplers on identical input. Scenes draws 256 agents with neighbours and a
// wall from a fixed seed, and both benchmarks call it with the same neighbour count, so they
// answer the same questions. Each iteration takes the next scene, clears the sampler, adds the
// circles and the wall, then asks for a velocity. The sampler outlives the iterations, so the
// clearing has to come before the new obstacles are added.
struct Neighbour {
    float pos[3], vel[3], desiredVel[3], radius;
};
struct Scene {
    float pos[3], vel[3], desiredVel[3];
    std::vector<Neighbour> neighbours;
    float wallP[3], wallQ[3];
};

// The seed is fixed, so a given count yields the same scenes on every call. Each neighbour uses up
// random numbers too, so from the second scene on, runs with different counts also differ in agent
// positions.
std::vector<Scene> Scenes(int neighbours) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<Scene> scenes(256);
    for (Scene& s : scenes) {
        s.pos[0] = unit(rng) * 50;
        s.pos[1] = 0;
        s.pos[2] = unit(rng) * 50;
        s.vel[0] = unit(rng) * 2.5f, s.vel[1] = 0, s.vel[2] = unit(rng) * 2.5f;
        s.desiredVel[0] = unit(rng) * 3.5f, s.desiredVel[1] = 0, s.desiredVel[2] = unit(rng) * 3.5f;
        for (int i = 0; i < neighbours; ++i) {
            // The empty braces zero the y components, which the lines below leave unset.
            Neighbour n{};
            n.pos[0] = s.pos[0] + unit(rng) * 4;
            n.pos[2] = s.pos[2] + unit(rng) * 4;
            n.vel[0] = unit(rng) * 2.5f, n.vel[2] = unit(rng) * 2.5f;
            n.desiredVel[0] = unit(rng) * 3.5f, n.desiredVel[2] = unit(rng) * 3.5f;
            n.radius = 0.4f;
            s.neighbours.push_back(n);
        }
        // The ends are 0.5 m apart in z, so the wall never shrinks to a point even when both x
        // draws agree.
        s.wallP[0] = s.pos[0] + unit(rng) * 3, s.wallP[1] = 0, s.wallP[2] = s.pos[2] + 2;
        s.wallQ[0] = s.pos[0] + unit(rng) * 3, s.wallQ[1] = 0, s.wallQ[2] = s.pos[2] + 2.5f;
    }
    return scenes;
}

void BM_SampleVelocity(benchmark::State& state) {
    const std::vector<Scene> scenes = Scenes(int(state.range(0)));
    lb::VelocitySampler sampler;
    lb::VelocitySamplerParams p;
    p.farSample = false;
    size_t i = 0;
    for (auto _ : state) {
        // Wraps after 256 scenes: iteration 256 uses scene 0 again.
        const Scene& s = scenes[i++ % scenes.size()];
        sampler.Reset();
        for (const Neighbour& n : s.neighbours) sampler.AddCircle(n.pos, n.radius, n.vel, n.desiredVel);
        sampler.AddSegment(s.wallP, s.wallQ);
        float chosen[3];
        benchmark::DoNotOptimize(sampler.Sample(s.pos, 0.4f, 3.5f, s.vel, s.desiredVel, chosen, p));
        benchmark::DoNotOptimize(chosen);
    }
}
// Runs with 0, 2, 4 and 6 neighbours; keep the range equal to the Detour one below so the rows can
// be compared.
BENCHMARK(BM_SampleVelocity)->DenseRange(0, 6, 2);

void BM_SampleVelocityDetour(benchmark::State& state) {
    const std::vector<Scene> scenes = Scenes(int(state.range(0)));
    lb::test::DetourSampler q = lb::test::MakeDetourSampler(8, 8);
    const dtObstacleAvoidanceParams p = lb::test::ToDetourParams(lb::VelocitySamplerParams{});
    size_t i = 0;
    for (auto _ : state) {
        const Scene& s = scenes[i++ % scenes.size()];
        q->reset();
        for (const Neighbour& n : s.neighbours) q->addCircle(n.pos, n.radius, n.vel, n.desiredVel);
        q->addSegment(s.wallP, s.wallQ);
        float chosen[3];
        benchmark::DoNotOptimize(
            q->sampleVelocityAdaptive(s.pos, 0.4f, 3.5f, s.vel, s.desiredVel, chosen, &p, nullptr));
        benchmark::DoNotOptimize(chosen);
    }
}
BENCHMARK(BM_SampleVelocityDetour)->DenseRange(0, 6, 2);

}  // namespace
