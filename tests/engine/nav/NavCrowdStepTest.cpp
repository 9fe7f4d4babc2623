// The crowd's step: steering corners kept between steps while they hold,
// agents pressing through a doorway together, and a crowd that grows while
// its agents walk.
#include "NavTestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lb {
namespace {

using test::FlatDistance;
using test::NavGeometryBuilder;
using test::NavWorld;

// A 60 x 10 m hall, open from end to end.
NavGeometry LongHall() {
    return NavGeometryBuilder().Floor(-30, -5, 30, 5).Take();
}

// Two 12 x 12 m rooms side by side, joined by a 2.4 m doorway in the wall
// between them at x = 0.
NavGeometry RoomsWithADoorway() {
    return NavGeometryBuilder()
        .Floor(-12, -6, 12, 6)
        .Wall(-0.2f, -6, 0.2f, -1.2f)
        .Wall(-0.2f, 1.2f, 0.2f, 6)
        .Take();
}

// Agents of a group come to rest this near their goals: the neighbours'
// separation holds them a little apart.
constexpr float kRestSlack = 0.75f;

bool AllWithin(const std::vector<NavMeshAgent*>& agents, const std::vector<Vec3>& goals, float d) {
    for (size_t i = 0; i < agents.size(); ++i)
        if (FlatDistance(agents[i]->transform().position(), goals[i]) > d) return false;
    return true;
}

TEST(CrowdCornersTest, AWalkerInTheOpenLooksForItsCornersOnlyWhenTheyChange) {
    NavWorld w;
    w.Build(LongHall());
    NavMeshAgent* a = w.AddAgent("Walker", {-27, 0, 0});
    const Vec3 goal(27, 0, 0);
    ASSERT_TRUE(a->SetDestination(goal));
    const long long before = w.nav().cornerSearches();
    int steps = 0;
    const bool arrived = w.RunUntil([&] { return FlatDistance(a->transform().position(), goal) < 0.1f; },
                                    30.0f, [&] { ++steps; });
    ASSERT_TRUE(arrived) << "stopped at " << math::FormatVec3(a->transform().position());
    ASSERT_GT(steps, 500);
    // Once per polygon entered and per tidy of the corridor, not once a step.
    EXPECT_LT(w.nav().cornerSearches() - before, steps / 8);
}

TEST(CrowdCornersTest, AgentsPressingThroughADoorwayAllGetThrough) {
    NavWorld w;
    w.Build(RoomsWithADoorway());
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> goals;
    // Three rows of four, each agent bound for the mirrored place in the
    // other room: they meet at the doorway and push each other off their lines.
    for (int i = 0; i < 12; ++i) {
        const float x = -9.0f + float(i / 4) * 1.5f, z = -3.0f + float(i % 4) * 2.0f;
        agents.push_back(w.AddAgent("A" + std::to_string(i), {x, 0, z}, 2.0f));
        goals.emplace_back(-x, 0, z);
    }
    for (size_t i = 0; i < agents.size(); ++i) ASSERT_TRUE(agents[i]->SetDestination(goals[i]));

    float closest = 1e9f;
    const bool through = w.RunUntil(
        [&] { return AllWithin(agents, goals, kRestSlack); }, 60.0f,
        [&] {
            for (size_t i = 0; i < agents.size(); ++i) {
                const Vec3 p = agents[i]->transform().position();
                // No one is squeezed into the wall around the doorway.
                if (std::fabs(p.x) < 0.2f) {
                    EXPECT_LT(std::fabs(p.z), 1.2f) << i;
                }
                for (size_t j = i + 1; j < agents.size(); ++j)
                    closest = std::min(closest, FlatDistance(p, agents[j]->transform().position()));
            }
        });
    for (size_t i = 0; i < agents.size(); ++i)
        EXPECT_LT(FlatDistance(agents[i]->transform().position(), goals[i]), kRestSlack)
            << i << " at " << math::FormatVec3(agents[i]->transform().position());
    EXPECT_TRUE(through);
    EXPECT_GT(closest, 0.5f * (agents[0]->radius * 2)) << "they may brush, not pass through";
}

TEST(CrowdGrowthTest, WalkersKeepTheirPathsAndSpeedWhenTheCrowdGrows) {
    NavWorld w;
    w.Build(NavGeometryBuilder().Floor(-40, -15, 40, 15).Take());
    std::vector<NavMeshAgent*> walkers;
    std::vector<Vec3> goals;
    // 60 walkers in lanes 1.25 m apart, each going 20 m straight on.
    for (int i = 0; i < 60; ++i) {
        const Vec3 start(-37.0f + float(i) * 1.25f, 0, -12);
        walkers.push_back(w.AddAgent("W" + std::to_string(i), start));
        goals.push_back(start + Vec3(0, 0, 20));
        ASSERT_TRUE(walkers.back()->SetDestination(goals.back()));
    }
    w.world.Wait(1.0f);
    std::vector<Vec3> velocities;
    for (auto* a : walkers) velocities.push_back(a->velocity());

    // Ten more than the crowd first had room for, standing aside.
    for (int i = 0; i < 10; ++i) w.AddAgent("Late" + std::to_string(i), {-37.0f + float(i) * 2, 0, 13});
    w.world.Frame();
    for (size_t i = 0; i < walkers.size(); ++i) {
        EXPECT_TRUE(walkers[i]->hasPath()) << i;
        EXPECT_LT(math::Distance(walkers[i]->velocity(), velocities[i]), 0.5f) << i;
    }
    // Their neighbours keep them a little apart at the end.
    EXPECT_TRUE(w.RunUntil([&] { return AllWithin(walkers, goals, kRestSlack); }, 20.0f));
}

}  // namespace
}  // namespace lb
