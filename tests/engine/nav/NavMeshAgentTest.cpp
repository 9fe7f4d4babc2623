// Agents walking the mesh: arriving, avoiding each other, handing their
// object to scripts and back, and what they do when they cannot go.
#include "NavTestScene.h"

#include "engine/core/Log.h"
#include "engine/nav/NavComponents.h"
#include "engine/scene/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lb {
namespace {

using test::FlatDistance;
using test::NavGeometryBuilder;
using test::NavWorld;

// 30 x 30 m open floor.
NavGeometry OpenFloor() {
    return NavGeometryBuilder().Floor(-15, -15, 15, 15).Take();
}

struct StopCase {
    float stoppingDistance;
};

class ArrivalTest : public ::testing::TestWithParam<StopCase> {};

// A 6 x 6 m block between the agent and its destination.
TEST_P(ArrivalTest, GoesAroundTheObstacleAndStopsWithinItsStoppingDistance) {
    NavWorld w;
    w.Build(NavGeometryBuilder()
                .Floor(-15, -15, 15, 15)
                .Box({0, 1, 0}, {6, 2, 6}, NavArea::Obstacle)
                .Take());
    NavMeshAgent* a = w.AddAgent("Walker", {0, 0, -8});
    a->stoppingDistance = GetParam().stoppingDistance;
    const Vec3 goal(0, 0, 8);
    // The path is there as soon as the call returns, with no frame run in between. The straight
    // line is 16 m, while going by the block's corners takes about 5.8 + 6 + 5.8 = 17.7 m even
    // without the agent's radius, so 16.5 tells the two apart.
    ASSERT_TRUE(a->SetDestination(goal));
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    EXPECT_GT(a->remainingDistance(), 16.5f) << "the path bends around the block";

    bool enteredBlock = false;
    // Half the block's width plus the agent's radius, less 0.15 m of tolerance: 3.35 m for a
    // radius of 0.5.
    const float clearance = 3.0f + a->radius - 0.15f;
    // An agent at rest also describes the very start, before it has picked up speed, so the first
    // second does not count as arrival.
    const bool rested = w.RunUntil(
        [&] { return math::Magnitude(a->velocity()) < 0.01f && w.world.time.time() > 1.0; }, 20.0f,
        [&] {
            const Vec3 p = a->transform().position();
            // Both axes must be within the clearance. Walking past the block's side brings only
            // one of them near 0, which is allowed.
            if (std::fabs(p.x) < clearance && std::fabs(p.z) < clearance) enteredBlock = true;
        });
    ASSERT_TRUE(rested);
    EXPECT_FALSE(enteredBlock);
    const float left = FlatDistance(a->transform().position(), goal);
    // For a stopping distance of 1.5 the agent must rest between 1.2 and 1.6 m from its goal. For
    // 0 the lower bound is negative and holds by itself.
    EXPECT_LE(left, a->stoppingDistance + 0.1f);
    EXPECT_GE(left, a->stoppingDistance - 0.3f) << "stops short rather than walking on";
    EXPECT_LE(a->remainingDistance(), a->stoppingDistance + 0.1f);
    EXPECT_TRUE(a->hasPath()) << "arrival keeps the path";
    EXPECT_NEAR(a->transform().position().y, 0.0f, 0.12f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrivalTest,
                         ::testing::Values(StopCase{0.0f}, StopCase{1.5f}, StopCase{4.0f}));

// The second agent's line and speed vary, while the first keeps its default speed and the
// corridor's middle.
struct CrossingCase {
    const char* name;
    float offsetZ;  // lateral offset of the second agent's line
    float speedB;
};

class CorridorCrossingTest : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(CorridorCrossingTest, TwoAgentsPassWithoutOverlapping) {
    const CrossingCase& c = GetParam();
    NavWorld w;
    // A 4 m corridor: room for two agents side by side, little more.
    w.Build(NavGeometryBuilder()
                .Floor(-15, -2, 15, 2)
                .Wall(-15, -2.5f, 15, -2)
                .Wall(-15, 2, 15, 2.5f)
                .Take());
    NavMeshAgent* a = w.AddAgent("A", {-10, 0, 0});
    NavMeshAgent* b = w.AddAgent("B", {10, 0, c.offsetZ}, c.speedB);
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    ASSERT_TRUE(b->SetDestination({-10, 0, c.offsetZ}));

    // Starts above any real distance, so the first frame's distance replaces it.
    float closest = 1e9f;
    // Both must be near their ends in the same frame; the smallest distance is gathered on the way
    // there.
    const bool done = w.RunUntil(
        [&] {
            return FlatDistance(a->transform().position(), {10, 0, 0}) < 0.3f &&
                   FlatDistance(b->transform().position(), {-10, 0, c.offsetZ}) < 0.3f;
        },
        30.0f,
        [&] {
            closest = std::min(closest,
                               FlatDistance(a->transform().position(), b->transform().position()));
        });
    EXPECT_TRUE(done) << "A at " << math::FormatVec3(a->transform().position()) << ", B at "
                      << math::FormatVec3(b->transform().position());
    // The centres may come 0.1 m nearer than the sum of the radii: for two agents of radius 0.5,
    // no nearer than 0.9 m.
    EXPECT_GE(closest, a->radius + b->radius - 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CorridorCrossingTest,
                         ::testing::Values(CrossingCase{"HeadOn", 0.0f, 3.5f},
                                           CrossingCase{"SlightlyOffset", 0.2f, 3.5f},
                                           CrossingCase{"FastMeetsSlow", 0.0f, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// An agent can be switched off by itself or together with its whole object, and both must behave
// alike.
enum class SwitchOff { Component, Object };

class DisabledAgentTest : public ::testing::TestWithParam<SwitchOff> {
protected:
    void TurnOff(NavMeshAgent& a) {
        if (GetParam() == SwitchOff::Component)
            a.SetEnabled(false);
        else
            a.gameObject().SetActive(false);
    }
    void TurnOn(NavMeshAgent& a) {
        if (GetParam() == SwitchOff::Component)
            a.SetEnabled(true);
        else
            a.gameObject().SetActive(true);
    }
};

TEST_P(DisabledAgentTest, LeavesTheObjectWhereAScriptPutsItAndCarriesOnFromThere) {
    NavWorld w;
    w.Build(OpenFloor());
    NavMeshAgent* a = w.AddAgent("Enemy", {-10, 0, -10});
    const Vec3 goal(10, 0, -10);
    ASSERT_TRUE(a->SetDestination(goal));
    w.world.Wait(1.0f);
    // It set out from x = -10, so it has covered more than a metre. Without this the test could
    // pass with an agent that never walked.
    ASSERT_GT(a->transform().position().x, -9.0f) << "it was walking";

    TurnOff(*a);
    const Vec3 placed(-5, 0, 5);
    a->transform().SetPosition(placed);
    a->transform().SetRotation(math::Euler({0, 45, 0}));
    w.world.Wait(2.0f);
    // Exact equality is meant: while it is off, the agent must not write to the transform at all,
    // not even to settle it onto the mesh.
    EXPECT_EQ(a->transform().position(), placed);
    EXPECT_LT(math::Angle(a->transform().rotation(), math::Euler({0, 45, 0})), 1e-3f);
    EXPECT_FALSE(a->SetDestination({0, 0, 0})) << "a disabled agent takes no destination";

    TurnOn(*a);
    // Read before a frame has run, so the speed from before the switch-off must already be gone.
    EXPECT_EQ(a->velocity(), Vec3(0.f));
    w.world.Frame();
    // The tolerance leaves room for one frame's walking. The place it was switched off at is about
    // 15 m away, so a jump back there could not pass.
    EXPECT_LT(FlatDistance(a->transform().position(), placed), 0.2f)
        << "goes on from where the script left it";
    // No new destination is given: the request refused while it was off must not have replaced the
    // old one.
    ASSERT_TRUE(w.RunUntilAtRest(*a, 20.0f));
    EXPECT_LT(FlatDistance(a->transform().position(), goal), 0.1f)
        << "and still heads for its destination";
}

INSTANTIATE_TEST_SUITE_P(Cases, DisabledAgentTest,
                         ::testing::Values(SwitchOff::Component, SwitchOff::Object),
                         [](const auto& info) {
                             return std::string(info.param == SwitchOff::Component ? "Component"
                                                                                   : "Object");
                         });

TEST(NavMeshAgentTest, UnreachableDestinationLeadsToTheNearestReachablePoint) {
    NavWorld w;
    // A closed room from (2, 2) to (8, 8) in an open floor.
    w.Build(NavGeometryBuilder()
                .Floor(-15, -15, 15, 15)
                .Wall(2, 2, 8, 2.5f)
                .Wall(2, 7.5f, 8, 8)
                .Wall(2, 2, 2.5f, 8)
                .Wall(7.5f, 2, 8, 8)
                .Take());
    NavMeshAgent* a = w.AddAgent("Enemy", {-8, 0, 5});
    // Nearer the west wall than any other: the nearest reachable point is just outside it.
    const Vec3 inside(3.5f, 0, 5);
    // A destination that cannot be reached is still accepted. The agent reports the point it was
    // asked for as its destination, and the point its path leads to as its path's end.
    ASSERT_TRUE(a->SetDestination(inside));
    EXPECT_EQ(a->destination(), inside);
    ASSERT_TRUE(w.RunUntilAtRest(*a, 20.0f));
    const Vec3 p = a->transform().position();
    // Outside the west wall (x = 2) by the agent's radius.
    EXPECT_NEAR(p.x, 1.5f, 0.3f) << math::FormatVec3(p);
    EXPECT_NEAR(p.z, 5.0f, 1.0f) << math::FormatVec3(p);
    EXPECT_LT(FlatDistance(p, a->pathEndPosition()), 0.1f);
}

TEST(NavMeshAgentTest, AgentOffTheMeshLogsOneLineAndStays) {
    NavWorld w;
    w.Build(OpenFloor());
    // Set up before the agent is added, so that a line logged on adding it is caught too.
    LogCapture log;
    NavMeshAgent* a = w.AddAgent("Lost", {40, 0, 40});
    w.world.Frames(30);
    // The refused request falls between two runs of frames, so neither the frames nor the request
    // may add a second line.
    EXPECT_FALSE(a->SetDestination({0, 0, 0}));
    w.world.Frames(30);
    // Must be an ASSERT_, since the next check reads the first line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0],
              "NavMeshAgent on 'Lost' does not move: its object at 40 0 40 is not on the "
              "navigation mesh");
    // The agent is neither moved nor snapped toward the floor, whose edge is at 15.
    EXPECT_EQ(a->transform().position(), Vec3(40, 0, 40));
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath());

    // Put on the mesh by a script, it joins and walks.
    a->transform().SetPosition({0, 0, 0});
    w.world.Frame();
    EXPECT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    ASSERT_TRUE(w.RunUntilAtRest(*a, 10.0f));
    EXPECT_LT(FlatDistance(a->transform().position(), {5, 0, 0}), 0.1f);
    // Joining the mesh later adds nothing to the log.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(NavMeshAgentTest, SceneWithoutAMeshLogsOneLinePerAgent) {
    // A plain world, in which no mesh is ever built.
    lb::test::TestWorld world;
    LogCapture log;
    GameObject* o = world.scene().CreateObject("Enemy");
    auto* a = o->AddComponent<NavMeshAgent>();
    world.Frames(10);
    EXPECT_FALSE(a->SetDestination({1, 0, 0}));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0],
              "NavMeshAgent on 'Enemy' does not move: the scene has no navigation mesh");
}

// Reads the agent from the object's own per-frame step, as a game script does.
class VelocityProbe : public Component {
public:
    static void Reflect(Schema<VelocityProbe>&) {}
    NavMeshAgent* agent = nullptr;
    // Must be set to the agent's position before the first frame, or the first difference is taken
    // from the origin.
    Vec3 lastPosition{0.f};
    float worstError = 0;
    int checkedFrames = 0;

protected:
    void OnUpdate() override {
        const Vec3 p = transform().position();
        const float speed = math::Magnitude(agent->velocity());
        // Frames at low speed are left out. The others compare the distance covered over this
        // frame's time with the velocity the agent reports, and keep the largest difference.
        if (speed > 1.0f) {
            const Vec3 moved = (p - lastPosition) / time().deltaTime();
            worstError = std::max(worstError, math::Distance(moved, agent->velocity()));
            ++checkedFrames;
        }
        // Updated on skipped frames too, so that a difference spans exactly one frame and matches
        // that frame's deltaTime.
        lastPosition = p;
    }
};

TEST(NavMeshAgentTest, PerFrameStepsSeeTheVelocityOfThisFramesMove) {
    NavWorld w;
    w.Build(OpenFloor());
    NavMeshAgent* a = w.AddAgent("Enemy", {-10, 0, 0});
    auto* probe = a->gameObject().AddComponent<VelocityProbe>();
    probe->agent = a;
    probe->lastPosition = a->transform().position();
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    // Uneven frames: a velocity one frame old would not match this frame's move.
    for (int i = 0; i < 120; ++i) w.world.Frame(i % 2 ? 1.0f / 30 : 1.0f / 90);
    // The worst error starts at 0, so with no frames checked the next line would pass by itself.
    EXPECT_GT(probe->checkedFrames, 60);
    EXPECT_LT(probe->worstError, 1e-3f);
}

TEST(NavMeshAgentTest, TurnsTowardItsMotionAtItsAngularSpeed) {
    NavWorld w;
    w.Build(OpenFloor());
    NavMeshAgent* a = w.AddAgent("Enemy", {0, 0, 0});
    // At 90 degrees a second a frame of 1/60 s turns it by 1.5 degrees. The quarter turn from -z
    // to +x takes about 60 frames, so the 90 run below leave time to finish it.
    a->angularSpeed = 90;
    a->transform().SetRotation(math::Euler({0, 180, 0}));  // facing -z
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));            // walks +x
    const float dt = 1.0f / 60;
    float worstStep = 0;
    Quat before = a->transform().rotation();
    for (int i = 0; i < 90; ++i) {
        w.world.Frame(dt);
        const Quat now = a->transform().rotation();
        // The largest single turn shows both that the rate is never exceeded and that it is
        // reached: it must lie between 1.35 and 1.51 degrees.
        worstStep = std::max(worstStep, math::Angle(before, now));
        before = now;
    }
    EXPECT_LE(worstStep, 90 * dt + 0.01f);
    EXPECT_GT(worstStep, 90 * dt * 0.9f) << "it did turn at full rate";
    const Vec3 fwd = a->transform().forward();
    // A dot product of 0.99 allows about 8 degrees between facing and motion. The goal is far
    // enough away that the agent is still walking and its velocity has a direction.
    EXPECT_GT(glm::dot(fwd, math::Normalize(a->velocity())), 0.99f);
    EXPECT_NEAR(fwd.y, 0.0f, 1e-4f) << "stays upright";
}

TEST(NavMeshAgentTest, AnObjectMovedByAScriptIsFollowedFromItsNewPlace) {
    NavWorld w;
    w.Build(OpenFloor());
    NavMeshAgent* a = w.AddAgent("Enemy", {-10, 0, 0});
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    w.world.Wait(1.0f);
    // Three metres to the side of its line, so being pulled back would show clearly against the
    // 0.2 m allowed below.
    const Vec3 nudged = a->transform().position() + Vec3(0, 0, 3);
    a->transform().SetPosition(nudged);
    w.world.Frame();
    EXPECT_LT(FlatDistance(a->transform().position(), nudged), 0.2f) << "not pulled back";
    ASSERT_TRUE(w.RunUntilAtRest(*a, 20.0f));
    EXPECT_LT(FlatDistance(a->transform().position(), {10, 0, 0}), 0.1f);
}

TEST(NavMeshAgentTest, IsStoppedHoldsTheAgentAndKeepsItsPath) {
    NavWorld w;
    w.Build(OpenFloor());
    NavMeshAgent* a = w.AddAgent("Enemy", {-10, 0, 0});
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    w.world.Wait(1.0f);
    a->isStopped = true;
    w.world.Wait(1.5f);  // time to brake
    // Taken only after the braking, so that the distance rolled while slowing down does not count
    // as movement.
    const Vec3 held = a->transform().position();
    w.world.Wait(1.0f);
    EXPECT_LT(math::Distance(a->transform().position(), held), 0.01f);
    EXPECT_LT(math::Magnitude(a->velocity()), 0.01f);
    EXPECT_TRUE(a->hasPath());
    // Clearing the flag is enough to go on: the destination is not set again.
    a->isStopped = false;
    ASSERT_TRUE(w.RunUntilAtRest(*a, 20.0f));
    EXPECT_LT(FlatDistance(a->transform().position(), {10, 0, 0}), 0.1f);
}

TEST(NavMeshAgentTest, PausedTimeMovesNothing) {
    NavWorld w;
    w.Build(OpenFloor());
    NavMeshAgent* a = w.AddAgent("Enemy", {-10, 0, 0});
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    w.world.Frames(30);
    w.world.time.SetTimeScale(0);
    const Vec3 held = a->transform().position();
    w.world.Frames(30);
    // With time at a standstill not even rounding may shift the object, so the positions are
    // compared exactly.
    EXPECT_EQ(a->transform().position(), held);
    w.world.time.SetTimeScale(1);
    w.world.Frames(5);
    EXPECT_GT(a->transform().position().x, held.x);
}

TEST(NavMeshAgentTest, WarpMovesOntoTheMeshAndDropsThePath) {
    NavWorld w;
    w.Build(OpenFloor());
    NavMeshAgent* a = w.AddAgent("Enemy", {-10, 0, 0});
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    w.world.Frames(10);
    ASSERT_GT(math::Magnitude(a->velocity()), 0.5f) << "walking";
    // The point is half a metre above the floor, and the agent lands on the mesh rather than in
    // the air. The 0.15 m below allows for the mesh's own height.
    ASSERT_TRUE(a->Warp({5, 0.5f, 5}));
    EXPECT_LT(math::Distance(a->transform().position(), {5, 0, 5}), 0.15f);
    EXPECT_EQ(a->velocity(), Vec3(0.f)) << "lands at rest, at once";
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->PathText(), "none");

    const Vec3 here = a->transform().position();
    // A warp to a point far from the mesh fails and leaves the agent where it is. With its path
    // already dropped it should not drift in the frames after.
    EXPECT_FALSE(a->Warp({60, 0, 60}));
    w.world.Frames(10);
    EXPECT_LT(math::Distance(a->transform().position(), here), 1e-4f);
}

TEST(NavMeshAgentTest, PathCornersRunFromTheAgentToTheEnd) {
    NavWorld w;
    // The wall leaves 5 m free at each end of the floor, so the way from one side to the other has
    // to bend.
    w.Build(NavGeometryBuilder().Floor(-15, -15, 15, 15).Wall(-10, -0.25f, 10, 0.25f).Take());
    NavMeshAgent* a = w.AddAgent("Enemy", {0, 0, -5});
    EXPECT_TRUE(a->PathCorners().empty());
    EXPECT_EQ(a->PathText(), "none");
    ASSERT_TRUE(a->SetDestination({0, 0, 5}));
    // After some walking, the first corner has to be where the agent is now, not where it set out.
    w.world.Frames(20);
    const auto corners = a->PathCorners();
    ASSERT_GE(corners.size(), 3u) << "round the wall's end";
    EXPECT_LT(FlatDistance(corners.front(), a->transform().position()), 0.01f);
    EXPECT_LT(FlatDistance(corners.back(), {0, 0, 5}), 0.01f);
    float length = 0;
    // Adds up the legs between neighbouring corners; the remaining distance must be measured along
    // the path, not straight to the goal.
    for (size_t i = 1; i < corners.size(); ++i)
        length += math::Distance(corners[i - 1], corners[i]);
    EXPECT_NEAR(a->remainingDistance(), length, 1e-4f);

    const std::string text = a->PathText();
    // Coordinates are separated by spaces and corners by commas, so three corners give two commas.
    // The text after the last comma is the path's end.
    EXPECT_EQ(size_t(std::count(text.begin(), text.end(), ',')), corners.size() - 1);
    EXPECT_EQ(text.substr(text.rfind(", ") + 2), math::FormatVec3(corners.back()));

    // The path and its distance are gone at once, but the agent still has speed to lose, so its
    // rest is checked later.
    a->ResetPath();
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    w.world.Wait(2.0f);
    EXPECT_LT(math::Magnitude(a->velocity()), 0.01f) << "comes to rest";
}

TEST(NavMeshAgentTest, DestinationFarFromTheMeshIsRefusedAndThePathKept) {
    NavWorld w;
    w.Build(OpenFloor());
    NavMeshAgent* a = w.AddAgent("Enemy", {-10, 0, 0});
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    EXPECT_FALSE(a->SetDestination({60, 0, 60}));
    // Comparisons with NaN are false, so a check of the form "too far away" would not catch it by
    // itself.
    EXPECT_FALSE(a->SetDestination({std::numeric_limits<float>::quiet_NaN(), 0, 0}));
    // Neither refused request may have touched the destination or the path, and the agent still
    // walks to the first one.
    EXPECT_EQ(a->destination(), Vec3(10, 0, 0));
    ASSERT_TRUE(w.RunUntilAtRest(*a, 20.0f));
    EXPECT_LT(FlatDistance(a->transform().position(), {10, 0, 0}), 0.1f);
}

TEST(NavMeshAgentTest, MoreAgentsThanTheFirstCrowdHoldsAllWalk) {
    NavWorld w;
    w.Build(OpenFloor());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 80; ++i) {
        // Ten columns 2.5 m apart and eight rows 1.5 m apart: agent 79 stands at x = 10.5, z =
        // -1.5. With 12 m added to z the goals reach 10.5, still on the floor.
        const float x = -12.0f + float(i % 10) * 2.5f, z = -12.0f + float(i / 10) * 1.5f;
        agents.push_back(w.AddAgent("A" + std::to_string(i), {x, 0, z}));
    }
    for (auto* a : agents)
        ASSERT_TRUE(a->SetDestination(a->transform().position() + Vec3(0, 0, 12)));
    w.world.Wait(1.0f);
    int moved = 0;
    for (size_t i = 0; i < agents.size(); ++i) {
        EXPECT_TRUE(agents[i]->isOnNavMesh()) << i;
        // Counts those really walking toward +z after a second; being on the mesh alone would not
        // show that.
        if (agents[i]->velocity().z > 0.5f) ++moved;
    }
    EXPECT_EQ(moved, 80);
}

TEST(NavMeshAgentTest, RegistersEveryFieldForScenesAndTheConsole) {
    // Registered first, because the lookup below finds only classes that are in the registry.
    RegisterNavComponents();
    const ClassInfo* info = Registry::Get().Find("NavMeshAgent");
    ASSERT_NE(info, nullptr);
    for (const char* name : {"speed", "acceleration", "angularSpeed", "stoppingDistance", "radius",
                             "height", "isStopped", "destination"})
        EXPECT_NE(info->FindField(name), nullptr) << name;
    // Listed among the fields, yet marked private.
    EXPECT_EQ(info->FindField("destination")->visibility, FieldVisibility::Private);
    EXPECT_NE(info->FindOperation("ResetPath"), nullptr);

    auto c = info->create();
    FieldContext ctx;
    // The component is created from its class info alone, without an object or a scene, and the
    // value is written through the field as loading would. 1.25 has an exact float form.
    ASSERT_TRUE(info->FindField("stoppingDistance")->fromJson(*c, Json(1.25), ctx)) << ctx.error;
    EXPECT_FLOAT_EQ(static_cast<NavMeshAgent&>(*c).stoppingDistance, 1.25f);
}

TEST(NavMeshAgentTest, BadAgentSettingsAreLoggedOnceAndReplaced) {
    NavWorld w;
    w.Build(OpenFloor());
    LogCapture log;
    NavMeshAgent* a = w.AddAgent("Enemy", {-5, 0, 0});
    // Two settings are bad at once, yet over 60 frames a single line is expected, and it names the
    // radius.
    a->radius = -2;
    a->speed = std::numeric_limits<float>::quiet_NaN();
    // The destination is still accepted; it is the unusable speed that keeps the agent in place.
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    w.world.Frames(60);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("NavMeshAgent on 'Enemy': radius is -2")) << log.Lines()[0];
    const Vec3 p = a->transform().position();
    // Checks that the NaN has not spread into the object's position.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    EXPECT_LT(FlatDistance(p, {-5, 0, 0}), 0.01f) << "a speed it cannot use holds it still";
}

}  // namespace
}  // namespace lb
