// Agents sent after a target that moves a little every frame, and sent down
// paths much longer than the crowd is handed at once.
#include "NavTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lb {
namespace {

using test::FlatDistance;
using test::NavGeometryBuilder;
using test::NavWorld;

constexpr float kFrame = 1.0f / 60.0f;

// Every leg between corners runs over the walkable surface (corners hug its
// edges, so points along the legs are looked for within a few centimetres).
void ExpectWalkable(const NavMesh& mesh, const std::vector<Vec3>& corners) {
    for (size_t i = 1; i < corners.size(); ++i)
        for (float f = 0.1f; f < 0.95f; f += 0.1f) {
            const Vec3 p = math::Lerp(corners[i - 1], corners[i], f);
            EXPECT_TRUE(mesh.SamplePosition(p, 0.1f).has_value())
                << "leg " << i << " leaves the mesh at " << math::FormatVec3(p);
        }
}

struct FollowCase {
    const char* name;
    Vec3 from, via, to;  // the target walks from one to the next at an even pace
    float seconds;
    Vec3 At(float t) const {
        const float legA = math::Distance(from, via), legB = math::Distance(via, to);
        const float s = std::clamp(t / seconds, 0.0f, 1.0f) * (legA + legB);
        return s <= legA ? math::Lerp(from, via, s / legA) : math::Lerp(via, to, (s - legA) / legB);
    }
};

class FollowMovingTargetTest : public ::testing::TestWithParam<FollowCase> {};

// A 6 x 6 m block in the middle of a 30 x 30 m floor.
TEST_P(FollowMovingTargetTest, ThePathEndsAtTheTargetEveryFrameAndTheAgentArrives) {
    const FollowCase& c = GetParam();
    NavWorld w;
    w.Build(NavGeometryBuilder()
                .Floor(-15, -15, 15, 15)
                .Box({0, 1, 0}, {6, 2, 6}, NavArea::Obstacle)
                .Take());
    NavMeshAgent* a = w.AddAgent("Follower", {-10, 0, -10});
    a->stoppingDistance = 0.5f;
    const float clearance = 3.0f + a->radius - 0.15f;
    bool enteredBlock = false;
    for (float t = 0; t <= c.seconds; t += kFrame) {
        const Vec3 target = c.At(t);
        ASSERT_TRUE(a->SetDestination(target)) << t << " s";
        EXPECT_EQ(a->destination(), target);
        ASSERT_LT(FlatDistance(a->pathEndPosition(), target), 0.01f) << t << " s";
        const std::vector<Vec3> corners = a->PathCorners();
        ASSERT_GE(corners.size(), 2u);
        ASSERT_LT(FlatDistance(corners.back(), target), 0.01f) << t << " s";
        EXPECT_NEAR(corners.back().y, 0.0f, 0.15f) << "the end lies on the floor";
        if (int(t / kFrame) % 30 == 0) ExpectWalkable(*w.nav().mesh(), corners);
        w.world.Frame();
        const Vec3 p = a->transform().position();
        if (std::fabs(p.x) < clearance && std::fabs(p.z) < clearance) enteredBlock = true;
    }
    EXPECT_FALSE(enteredBlock);
    ASSERT_TRUE(w.RunUntilAtRest(*a, 15));
    EXPECT_LE(FlatDistance(a->transform().position(), c.to), a->stoppingDistance + 0.1f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FollowMovingTargetTest,
    ::testing::Values(
        // Along the far side of the block, 2 m/s.
        FollowCase{"AlongTheFarSide", {-8, 0, 8}, {0, 0, 8}, {8, 0, 8}, 8},
        // Hugging the block round its corner, half a metre off its edge.
        FollowCase{"RoundTheCorner", {4, 0, -4}, {4, 0, 4}, {-4, 0, 4}, 6},
        // Held 1.5 m above the floor, as an object's centre would be.
        FollowCase{"AboveTheFloor", {-8, 1.5f, 8}, {0, 1.5f, 8}, {8, 1.5f, 8}, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FollowMovingTargetTest, AJumpFarAwayIsPlannedAfreshAroundTheBlock) {
    NavWorld w;
    w.Build(NavGeometryBuilder()
                .Floor(-15, -15, 15, 15)
                .Box({0, 1, 0}, {6, 2, 6}, NavArea::Obstacle)
                .Take());
    NavMeshAgent* a = w.AddAgent("Follower", {0, 0, -8});
    ASSERT_TRUE(a->SetDestination({0, 0, -10}));
    w.world.Frames(10);
    // Straight through the block would be 16 m; round it more than 17.
    ASSERT_TRUE(a->SetDestination({0, 0, 8}));
    EXPECT_GT(a->remainingDistance(), 17.0f);
    ExpectWalkable(*w.nav().mesh(), a->PathCorners());
}

// A 320 m long, 10 m wide gallery with a row of pillars down its middle
// every 2 m: a path between its ends crosses some 320 polygons, more than
// an agent's corridor holds at once, beside a straight open lane.
NavGeometry Gallery() {
    NavGeometryBuilder b;
    b.Floor(0, -5, 320, 5);
    for (int i = 1; i < 160; ++i) b.Box({2.0f * float(i), 1, 0}, {0.4f, 2, 0.4f}, NavArea::Obstacle);
    return b.Take();
}

TEST(LongPathTest, AnAgentWalksTheWholeLengthWithoutWaitingOrSlowing) {
    NavWorld w;
    w.Build(Gallery());
    ASSERT_GE(w.nav().mesh()->polygonCount(), 400);
    NavMeshAgent* a = w.AddAgent("Walker", {1, 0, 2.5f});
    a->acceleration = 8;
    const Vec3 goal(318, 0, 2.5f);
    ASSERT_TRUE(a->SetDestination(goal));
    EXPECT_FALSE(a->pathPending());

    float slowest = 1e9f, slowAt = 0;
    bool waited = false, lost = false;
    const bool arrived = w.RunUntil(
        [&] { return FlatDistance(a->transform().position(), goal) < 0.2f; }, 120,
        [&] {
            waited = waited || a->pathPending();
            lost = lost || !a->hasPath();
            const float x = a->transform().position().x;
            if (w.world.time.time() > 1.5 && x < goal.x - 3) {
                const float v = math::Magnitude(a->velocity());
                if (v < slowest) { slowest = v; slowAt = x; }
            }
        });
    ASSERT_TRUE(arrived) << "stopped at x = " << a->transform().position().x;
    EXPECT_FALSE(waited) << "the rest of the way never waited in the crowd's queue";
    EXPECT_FALSE(lost);
    EXPECT_GT(slowest, 0.5f * a->speed) << "never braked for the end of a part; slowest at x = "
                                        << slowAt;
}

}  // namespace
}  // namespace lb
