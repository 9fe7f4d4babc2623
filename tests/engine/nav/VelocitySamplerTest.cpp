// The crowd's velocity sampler: it chooses as Detour's sampler does wherever
// that one's pattern is whole, its own pattern closes the ring on the far
// side, and it steers clear of what is in the way.
#include "VelocitySampler.h"
#include "support/DetourSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace lb {
namespace {

struct Neighbour {
    float pos[3], vel[3], desiredVel[3], radius;
};
struct Wall {
    float p[3], q[3];
};
struct Scene {
    float pos[3] = {0, 0, 0};
    float radius = 0.4f;
    float maxSpeed = 3.5f;
    float vel[3] = {0, 0, 0};
    float desiredVel[3] = {0, 0, 0};
    std::vector<Neighbour> neighbours;
    std::vector<Wall> walls;
};

VelocitySamplerParams Params(int divisions, int rings, int depth) {
    VelocitySamplerParams p;
    p.divisions = divisions;
    p.rings = rings;
    p.depth = depth;
    return p;
}

struct Choice {
    float vel[3];
    int scored;
};

Choice Ours(const Scene& s, const VelocitySamplerParams& p) {
    VelocitySampler sampler;
    for (const Neighbour& n : s.neighbours) sampler.AddCircle(n.pos, n.radius, n.vel, n.desiredVel);
    for (const Wall& w : s.walls) sampler.AddSegment(w.p, w.q);
    Choice c{};
    c.scored = sampler.Sample(s.pos, s.radius, s.maxSpeed, s.vel, s.desiredVel, c.vel, p);
    return c;
}

Choice Detours(const Scene& s, const VelocitySamplerParams& p) {
    test::DetourSampler q = test::MakeDetourSampler(16, 16);
    for (const Neighbour& n : s.neighbours) q->addCircle(n.pos, n.radius, n.vel, n.desiredVel);
    for (const Wall& w : s.walls) q->addSegment(w.p, w.q);
    const dtObstacleAvoidanceParams dp = test::ToDetourParams(p);
    Choice c{};
    c.scored = q->sampleVelocityAdaptive(s.pos, s.radius, s.maxSpeed, s.vel, s.desiredVel, c.vel,
                                         &dp, nullptr);
    return c;
}

// A crowd scene around the agent: neighbours up to a few metres off,
// some overlapping it, walking every way; walls near and far, one touching.
Scene RandomScene(std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(-1, 1);
    std::uniform_int_distribution<int> count(0, 6);
    Scene s;
    s.pos[0] = unit(rng) * 50;
    s.pos[1] = unit(rng) * 0.2f;
    s.pos[2] = unit(rng) * 50;
    auto velocity = [&](float* v, float speed) {
        v[0] = unit(rng) * speed;
        v[1] = 0;
        v[2] = unit(rng) * speed;
    };
    velocity(s.vel, 2.5f);
    velocity(s.desiredVel, 3.5f);
    for (int i = count(rng); i > 0; --i) {
        Neighbour n{};
        const float reach = i == 1 ? 0.5f : 4.0f;  // the first one often overlaps
        n.pos[0] = s.pos[0] + unit(rng) * reach;
        n.pos[1] = s.pos[1] + unit(rng) * 0.3f;
        n.pos[2] = s.pos[2] + unit(rng) * reach;
        n.radius = 0.3f + 0.2f * (unit(rng) + 1);
        velocity(n.vel, 2.5f);
        velocity(n.desiredVel, 3.5f);
        s.neighbours.push_back(n);
    }
    for (int i = count(rng) / 2; i > 0; --i) {
        Wall w{};
        w.p[0] = s.pos[0] + unit(rng) * 5;
        w.p[2] = s.pos[2] + unit(rng) * 5;
        w.q[0] = s.pos[0] + unit(rng) * 5;
        w.q[2] = s.pos[2] + unit(rng) * 5;
        s.walls.push_back(w);
    }
    if (count(rng) == 0) {  // the agent stands on a wall
        Wall w{};
        w.p[0] = s.pos[0] - 1;
        w.p[2] = s.pos[2] + 0.001f;
        w.q[0] = s.pos[0] + 1;
        w.q[2] = s.pos[2] + 0.001f;
        s.walls.push_back(w);
    }
    return s;
}

struct PatternCase {
    int divisions, rings, depth;
};

class SamplerAgreesWithDetour : public ::testing::TestWithParam<PatternCase> {};

// Detour's own sampler leaves the last sample of an even ring unset, so the
// two are compared where its rings are odd: there they must agree exactly.
TEST_P(SamplerAgreesWithDetour, OnRandomCrowdScenes) {
    const PatternCase& c = GetParam();
    const VelocitySamplerParams p = Params(c.divisions, c.rings, c.depth);
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        const Scene s = RandomScene(rng);
        const Choice ours = Ours(s, p);
        const Choice theirs = Detours(s, p);
        const std::string where = "scene " + std::to_string(i);
        ASSERT_EQ(ours.vel[0], theirs.vel[0]) << where;
        ASSERT_EQ(ours.vel[1], theirs.vel[1]) << where;
        ASSERT_EQ(ours.vel[2], theirs.vel[2]) << where;
        ASSERT_EQ(ours.scored, theirs.scored) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(OddRings, SamplerAgreesWithDetour,
                         ::testing::Values(PatternCase{5, 1, 2}, PatternCase{7, 2, 3},
                                           PatternCase{3, 1, 1}, PatternCase{9, 3, 2},
                                           PatternCase{1, 1, 4}),
                         [](const auto& info) {
                             return "divs" + std::to_string(info.param.divisions) + "_rings" +
                                    std::to_string(info.param.rings) + "_depth" +
                                    std::to_string(info.param.depth);
                         });

// With six divisions the ring is six samples 60 degrees apart: the far one,
// straight against the wish, is among them, and only one sample is the centre.
TEST(VelocitySampler, EvenRingClosesOnTheFarSide) {
    Scene s;
    s.desiredVel[0] = 2;  // wants to go +x, at 2 of 3.5
    // Only keeping to the current velocity counts, and the agent is walking
    // straight back: the far sample is the nearest to it.
    VelocitySamplerParams p = Params(6, 1, 1);
    p.weightDesVel = 0;
    p.weightSide = 0;
    p.weightToi = 0;
    p.weightCurVel = 1;
    s.vel[0] = -3;
    const Choice c = Ours(s, p);
    // Centre 1 (half the wish), ring radius 1.75: the far sample is -0.75.
    EXPECT_NEAR(c.vel[0], 1.0f - 1.75f, 1e-5f);
    EXPECT_NEAR(c.vel[2], 0.0f, 1e-5f);
    EXPECT_EQ(c.scored, 7);

    // Without the far sample the nearest left are those 120 degrees round.
    p.farSample = false;
    const Choice without = Ours(s, p);
    EXPECT_NEAR(without.vel[0], 1.0f - 1.75f * 0.5f, 1e-5f);
    EXPECT_NEAR(std::fabs(without.vel[2]), 1.75f * std::sqrt(3.0f) * 0.5f, 1e-5f);
    EXPECT_EQ(without.scored, 6);
}

// Nothing in the way: the sample nearest the wish wins at each depth. The
// first ring (centre 1.5, radius 1.75) gives 3.25; the second (radius
// 0.875) has nothing nearer to 3.
TEST(VelocitySampler, NothingInTheWayGivesTheSampleNearestTheWish) {
    Scene s;
    s.vel[0] = 3;
    s.desiredVel[0] = 3;
    const Choice c = Ours(s, Params(6, 1, 2));
    EXPECT_NEAR(c.vel[0], 3.25f, 1e-5f);
    EXPECT_NEAR(c.vel[2], 0.0f, 1e-5f);
}

// Two walking at each other: the sampler turns aside, and the two turn to
// opposite sides of the line between them (each passes on its right).
TEST(VelocitySampler, HeadOnPairTurnsApart) {
    Scene a;
    a.vel[0] = a.desiredVel[0] = 3;
    a.neighbours.push_back({{3, 0, 0}, {-3, 0, 0}, {-3, 0, 0}, 0.4f});
    Scene b;
    b.pos[0] = 3;
    b.vel[0] = b.desiredVel[0] = -3;
    b.neighbours.push_back({{0, 0, 0}, {3, 0, 0}, {3, 0, 0}, 0.4f});
    const VelocitySamplerParams p = Params(6, 1, 2);
    const Choice ca = Ours(a, p);
    const Choice cb = Ours(b, p);
    EXPECT_NE(ca.vel[2], 0.0f) << "keeps walking into the other";
    EXPECT_GT(ca.vel[0], 0.0f) << "still heads on";
    // Mirror images: if a sidesteps to +z, b sidesteps to -z.
    EXPECT_FLOAT_EQ(ca.vel[2], -cb.vel[2]);
}

// A wall straight ahead within reach: the straight-on sample hits it soonest
// and loses to one that slows or turns.
TEST(VelocitySampler, WallAheadIsAvoided) {
    Scene s;
    s.vel[0] = s.desiredVel[0] = 3;
    const Choice free = Ours(s, Params(6, 1, 2));
    s.walls.push_back({{1.0f, 0, -3}, {1.0f, 0, 3}});
    const Choice blocked = Ours(s, Params(6, 1, 2));
    EXPECT_LT(blocked.vel[0], free.vel[0] - 0.1f);
}

// An agent standing on a wall may leave it, but not walk into it.
TEST(VelocitySampler, TouchingWallLetsOnlyTheWayOff) {
    Scene s;
    s.desiredVel[2] = -3;  // into the wall below it
    s.vel[2] = -3;
    // The wall runs along x just below the agent; its left side faces +z.
    s.walls.push_back({{2, 0, -0.001f}, {-2, 0, -0.001f}});
    const Choice c = Ours(s, Params(6, 1, 2));
    EXPECT_GE(c.vel[2], 0.0f) << "walks through the wall it stands on";
}

// An agent on the very spot of a neighbour gets no direction to it: the
// sampler still chooses a finite velocity instead of stopping dead on NaNs.
TEST(VelocitySampler, NeighbourOnTheSameSpotStillGivesAVelocity) {
    Scene s;
    s.vel[0] = s.desiredVel[0] = 3;
    s.neighbours.push_back({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.4f});
    const Choice c = Ours(s, Params(6, 1, 2));
    EXPECT_TRUE(std::isfinite(c.vel[0]) && std::isfinite(c.vel[2]));
    EXPECT_GT(std::hypot(c.vel[0], c.vel[2]), 0.1f);
}

TEST(VelocitySampler, ObstaclesBeyondCapacityAreIgnored) {
    VelocitySampler sampler;
    const float p[3] = {1, 0, 1}, v[3] = {0, 0, 0};
    for (int i = 0; i < VelocitySampler::kMaxCircles + 3; ++i) sampler.AddCircle(p, 0.4f, v, v);
    for (int i = 0; i < VelocitySampler::kMaxSegments + 3; ++i) sampler.AddSegment(p, v);
    EXPECT_EQ(sampler.circleCount(), VelocitySampler::kMaxCircles);
    EXPECT_EQ(sampler.segmentCount(), VelocitySampler::kMaxSegments);
    sampler.Reset();
    EXPECT_EQ(sampler.circleCount(), 0);
    EXPECT_EQ(sampler.segmentCount(), 0);
}

}  // namespace
}  // namespace lb
