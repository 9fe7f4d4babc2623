// Patrol on a real navigation mesh: random targets that never include the
// route's first entry, the stand at a reached waypoint, the shared child
// order, short routes and the eased "MoveSpeed".
#include "EnemyWorld.h"

#include "engine/core/Log.h"

#include <set>

namespace lb::game::test {
namespace {

class EnemyPatrolTest : public EnemyWorld {
protected:
    void SetUp() override {
        Floor();
        BuildNav();
        StillPlayer({18, 0, 18});
    }
    // Sees nothing, so it only patrols.
    static void Blind(Enemy& e) { e.seeDistance = 0; }
    Transform* Child(WayPoints* r, int i) { return r->transform().GetChild(i); }
};

TEST_F(EnemyPatrolTest, TheFirstWaypointIsNeverATarget) {
    WayPoints* route = Route({{0, 0, 0}, {6, 0, 0}, {0, 0, 6}, {-6, 0, -6}});
    Transform* first = Child(route, 0);
    Enemy* e = SpawnEnemy("Enemy", {0, 0, -3}, true, [](Enemy& en) {
        Blind(en);
        en.patrolTime = 0.2f;
        en.walkSpeed = 8;
    });
    ASSERT_EQ(e->wayPoints.size(), 4u);
    EXPECT_EQ(e->wayPoints[0], first);

    std::multiset<Transform*> targets;
    int last = -1;
    const double until = world.time.time() + 40;
    while (world.time.time() < until) {
        world.Frame();
        if (e->wpID != -1 && e->wpID != last) targets.insert(e->wayPoints[size_t(e->wpID)]);
        last = e->wpID;
        ASSERT_NE(e->wpID, 0);
    }
    EXPECT_GE(targets.size(), 8u) << "it kept walking from target to target";
    EXPECT_EQ(targets.count(first), 0u);
    for (int i = 1; i < 4; ++i) EXPECT_GT(targets.count(e->wayPoints[size_t(i)]), 0u) << i;
}

TEST_F(EnemyPatrolTest, StandsAtAReachedWaypointForThePatrolTime) {
    Route({{0, 0, 0}, {6, 0, 0}});
    Enemy* e = SpawnEnemy("Enemy", {-4, 0, 0}, true, [](Enemy& en) {
        Blind(en);
        en.patrolTime = 1.5f;
    });
    const Vec3 target = Pos(e->wayPoints[1]);
    // Reached within the stopping distance and the agent's few centimetres of slack.
    const float walk = RunUntil(
        [&] { return math::Distance(Pos(e), target) <= e->agent->stoppingDistance + 0.15f; }, 10);
    ASSERT_GT(walk, 2.5f) << "10 m at 3.5 m/s";
    ASSERT_EQ(e->wpID, 1);
    const Vec3 stand = Pos(e);
    // The stand ends with ResetPatrol: no target until the next choice.
    const float wait = RunUntil([&] { return e->wpID == -1; }, 5);
    EXPECT_NEAR(wait, 1.5f, 2 * kFrame);
    EXPECT_LT(math::Distance(Pos(e), stand), 0.1f) << "stood still meanwhile";
}

// The target is read through the waypoint the enemy took, not the route's
// list: it must still follow the list when wpID is changed from outside,
// and forget a waypoint that died on the way.
TEST_F(EnemyPatrolTest, TheTargetFollowsWpIdAndDiesWithItsWaypoint) {
    Route({{0, 0, 0}, {6, 0, 0}, {-6, 0, 0}});
    Enemy* e = SpawnEnemy("Enemy", {0, 0, -3}, true, [](Enemy& en) {
        Blind(en);
        en.patrolTime = 0.5f;
    });
    world.Frame();
    ASSERT_TRUE(e->wpID == 1 || e->wpID == 2);

    // Sent to the other one by hand, as the console may: the stand starts
    // there, not at the waypoint chosen first.
    const int other = 3 - e->wpID;
    e->wpID = other;
    Transform* target = e->wayPoints[size_t(other)];
    e->agent->SetDestination(Pos(target));
    ASSERT_GT(RunUntil([&] { return e->wpID == -1; }, 10), 0) << "reached it and stood";
    EXPECT_LT(math::Distance(Pos(e), Pos(target)), e->agent->stoppingDistance + 0.2f);

    // The next target is destroyed on the way: no stand starts (nothing to
    // reach), and nothing reads the freed waypoint.
    ASSERT_GT(RunUntil([&] { return e->wpID != -1; }, 5), 0);
    const int chosen = e->wpID;
    scene().Destroy(&e->wayPoints[size_t(chosen)]->gameObject());
    world.Wait(0.5f);
    EXPECT_EQ(e->wayPoints[size_t(chosen)], nullptr);
    world.Wait(6);
    EXPECT_EQ(e->wpID, chosen) << "keeps the dead target, as the route's list does";
}

TEST_F(EnemyPatrolTest, AChosenWaypointGoesFirstForEnemiesCreatedLater) {
    WayPoints* route = Route({{0, 0, 0}, {6, 0, 0}, {0, 0, 6}});
    std::vector<Transform*> original(route->transform().children());
    Enemy* a = SpawnEnemy("A", {0, 0, -3}, true, Blind);
    world.Frame();
    ASSERT_TRUE(a->wpID == 1 || a->wpID == 2);
    Transform* chosen = a->wayPoints[size_t(a->wpID)];
    EXPECT_EQ(Child(route, 0), chosen) << "moved to the first place among the children";
    EXPECT_EQ(a->wayPoints, original) << "the earlier snapshot is kept";

    Enemy* b = SpawnEnemy("B", {3, 0, -3}, true, Blind);
    ASSERT_EQ(b->wayPoints.size(), 3u);
    EXPECT_EQ(b->wayPoints[0], chosen);
    for (int i = 0; i < 30; ++i) {
        world.Frame();
        if (b->wpID != -1) {
            ASSERT_NE(b->wayPoints[size_t(b->wpID)], chosen);
        }
    }
}

TEST_F(EnemyPatrolTest, ATwoWaypointRouteAlwaysGoesToTheSecondAndStaysThere) {
    WayPoints* route = Route({{0, 0, 0}, {5, 0, 5}});
    Transform* second = Child(route, 1);
    Enemy* e = SpawnEnemy("Enemy", {-3, 0, 0}, true, [](Enemy& en) {
        Blind(en);
        en.patrolTime = 0.3f;
    });
    ASSERT_GT(RunUntil([&] { return math::Distance(Pos(e), Pos(second)) <= 0.65f; }, 10), 0);
    int choices = 0;
    int last = e->wpID;
    for (int i = 0; i < 300; ++i) {
        world.Frame();
        ASSERT_TRUE(e->wpID == -1 || e->wpID == 1) << e->wpID;
        if (e->wpID == 1 && last == -1) ++choices;
        last = e->wpID;
        ASSERT_LE(math::Distance(Pos(e), Pos(second)), 0.65f) << "frame " << i;
    }
    EXPECT_GE(choices, 10) << "each new choice finds it already there";
}

TEST_F(EnemyPatrolTest, MoveSpeedEasesToZeroWhenTheAgentStops) {
    Route({{0, 0, 0}, {8, 0, 0}});
    Enemy* e = SpawnEnemy("Enemy", {-4, 0, 0}, true, [](Enemy& en) {
        Blind(en);
        en.patrolTime = 5;
    });
    Animator* anim = e->animator;
    world.Wait(1.5f);
    EXPECT_NEAR(anim->GetFloat("MoveSpeed"), 3.5f, 0.2f) << "follows the walking speed";
    ASSERT_GT(RunUntil([&] { return math::Magnitude(e->agent->velocity()) < 1e-3f; }, 10), 0);
    const float atStop = anim->GetFloat("MoveSpeed");
    EXPECT_GT(atStop, 0.3f) << "no jump to 0 when the agent stops";
    float last = atStop;
    for (int i = 0; i < 60; ++i) {
        world.Frame();
        ASSERT_LE(anim->GetFloat("MoveSpeed"), last + 1e-5f) << "frame " << i;
        last = anim->GetFloat("MoveSpeed");
    }
    EXPECT_LT(last, 0.05f) << "about 0 after a second (damp time 0.2 s)";
}

struct ShortRouteCase {
    const char* name;
    int waypoints;  // -1: no route object at all
};

class EnemyShortRouteTest : public EnemyPatrolTest,
                            public ::testing::WithParamInterface<ShortRouteCase> {};

TEST_P(EnemyShortRouteTest, KeepsStandingAndLogsOnce) {
    LogCapture log;
    if (GetParam().waypoints >= 0) {
        std::vector<Vec3> points;
        for (int i = 0; i < GetParam().waypoints; ++i)
            points.push_back({4.0f * float(i + 1), 0, 0});
        Route(points);
    }
    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0}, true, Blind);
    world.Frame();
    const Vec3 start = Pos(e);
    world.Wait(2);
    EXPECT_EQ(e->wpID, -1);
    EXPECT_LT(math::Distance(Pos(e), start), 0.05f);
    size_t lines = 0;
    for (const std::string& l : log.Lines())
        if (l.find("at least two waypoints") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyShortRouteTest,
                         ::testing::Values(ShortRouteCase{"NoRoute", -1},
                                           ShortRouteCase{"EmptyRoute", 0},
                                           ShortRouteCase{"OneWaypoint", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyPatrolTest, WalkSpeedReachesTheAgentOnlyAtCreation) {
    Route({{0, 0, 0}, {8, 0, 0}});
    Enemy* e = SpawnEnemy("Enemy", {-8, 0, 0}, true, [](Enemy& en) {
        Blind(en);
        en.walkSpeed = 2;
    });
    EXPECT_FLOAT_EQ(e->agent->speed, 2);
    e->walkSpeed = 6;  // a difficulty applied too late
    world.Wait(2);
    EXPECT_FLOAT_EQ(e->agent->speed, 2);
    EXPECT_NEAR(math::Magnitude(e->agent->velocity()), 2, 0.1f);
}

}  // namespace
}  // namespace lb::game::test
