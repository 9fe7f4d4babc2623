// Sight with real ray casts (cone, walls, distance), the chase, following
// and lingering, calls and the always-see effect.
#include "EnemyWorld.h"

#include <cmath>

namespace lb::game::test {
namespace {

// --- the sight test alone: no floor and no agent, so nothing but the cone,
// --- the walls and the distance decide.

struct ConeCase {
    const char* name;
    // Lower and upper bound in degrees for the unsigned angle between the head's forward and the
    // player. A lower bound of -70 therefore excludes nothing, while 10 cuts out the centre on all
    // sides: yaw -40 is an angle of 40 and lies within {10, 70}.
    Vec2 fov;
    float yaw;    // degrees right of the head's forward
    float pitch;  // degrees up from it
    bool seen;
};

class EnemySightConeTest : public EnemyWorld, public ::testing::WithParamInterface<ConeCase> {};

TEST_P(EnemySightConeTest, SeesWithinTheRangeOfAnglesAroundTheHeadForward) {
    const ConeCase& c = GetParam();
    // Has to match the head of the spawned enemy. The edge cases leave half a degree, which at 8
    // units is only about 7 cm.
    const Vec3 head(0, 1.6f, 0);
    const float y = c.yaw * math::kDeg2Rad, p = c.pitch * math::kDeg2Rad;
    // Unit vector with +z as forward: yaw 90 gives (1, 0, 0), and pitch 65 gives about (0, 0.91,
    // 0.42).
    const Vec3 dir(std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p));
    // StillPlayer takes a point one unit below the position the player ends up with, so 1 is
    // subtracted to put that position itself on the ray, 8 units from the head.
    StillPlayer(head + dir * 8.0f - Vec3(0, 1, 0));
    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0}, false, [&](Enemy& en) { en.enemyFOV = c.fov; });
    world.Frame();
    EXPECT_EQ(e->seePlayer, c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnemySightConeTest,
    ::testing::Values(
        ConeCase{"Ahead", {-70, 70}, 0, 0, true}, ConeCase{"Behind", {-70, 70}, 180, 0, false},
        ConeCase{"Beside", {-70, 70}, 90, 0, false},
        ConeCase{"JustInsideTheRightEdge", {-70, 70}, 69.5f, 0, true},
        ConeCase{"JustOutsideTheRightEdge", {-70, 70}, 70.5f, 0, false},
        ConeCase{"JustInsideTheLeftEdge", {-70, 70}, -69.5f, 0, true},
        ConeCase{"JustOutsideTheLeftEdge", {-70, 70}, -70.5f, 0, false},
        ConeCase{"Up", {-70, 70}, 0, 65, true}, ConeCase{"TooFarUp", {-70, 70}, 0, 75, false},
        ConeCase{"Down", {-70, 70}, 0, -65, true}, ConeCase{"TooFarDown", {-70, 70}, 0, -75, false},
        // A positive lower bound leaves a blind cone straight ahead.
        ConeCase{"BlindConeAhead", {10, 70}, 0, 0, false},
        ConeCase{"BlindConeEdge", {10, 70}, 9.5f, 0, false},
        ConeCase{"PastTheBlindCone", {10, 70}, 0, 30, true},
        ConeCase{"PastTheBlindConeSideways", {10, 70}, -40, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct WallCase {
    const char* name;
    // Bit mask with one bit per layer, as in 1u << kPlayerLayer.
    uint32_t searchLayers;
    bool wall;
    bool seen;
};

class EnemySightWallTest : public EnemyWorld, public ::testing::WithParamInterface<WallCase> {};

TEST_P(EnemySightWallTest, OnlyWallsOnSearchedLayersBlockTheView) {
    const WallCase& c = GetParam();
    // Stands halfway to the player, across the straight line from the head to him.
    if (c.wall) Box("Wall", {0, 1, 4}, {4, 4, 0.3f}, kWallLayer);
    StillPlayer({0, -1, 8});
    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0}, false,
                          [&](Enemy& en) { en.searchLayers = LayerMask{c.searchLayers}; });
    world.Frame();
    EXPECT_EQ(e->seePlayer, c.seen);
}

constexpr uint32_t kPlayerBit = 1u << kPlayerLayer, kWallBit = 1u << kWallLayer;
// The last case has no wall at all: the ray has to hit the player himself, so leaving out his
// layer makes him unseen even in the open.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemySightWallTest,
    ::testing::Values(WallCase{"Open", kPlayerBit, false, true},
                      WallCase{"WallOnASearchedLayer", kPlayerBit | kWallBit, true, false},
                      WallCase{"WallOnAnotherLayer", kPlayerBit, true, true},
                      WallCase{"PlayerLayerNotSearched", kWallBit, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The prop is the player's child and on his layer, so neither hierarchy nor layer makes a hit
// count as seeing him; only his own collider does.
TEST_F(EnemyWorld, AnyOtherColliderFirstOnTheRayBlocksTheView) {
    StillPlayer({0, -1, 8});
    // A prop the player carries, between him and the enemy.
    GameObject* prop = scene().CreateObject("Prop", &player->transform());
    // A ray from the head at 1.6 down to his position 8 units away passes about 0.16 above the
    // prop's centre, well within its half height of 0.5.
    prop->transform().SetLocalPosition({0, 0, -0.8f});
    prop->SetLayer(kPlayerLayer);
    prop->AddComponent<BoxCollider>()->size = {1, 1, 0.2f};
    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0}, false);
    world.Frame();
    EXPECT_FALSE(e->seePlayer);
    // Removing the prop brings the sighting back, which proves that nothing else blocked the ray.
    prop->SetActive(false);
    world.Frame();
    EXPECT_TRUE(e->seePlayer);
}

struct DistanceCase {
    const char* name;
    float distance;
    bool seen;
};

class EnemySightDistanceTest : public EnemyWorld,
                               public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(EnemySightDistanceTest, SeesUpToExactlyTheSeeDistance) {
    StillPlayer({0, -1, GetParam().distance});
    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0}, false, [](Enemy& en) { en.seeDistance = 10; });
    // Guards the -1 in the start point: the limit is tested between the two positions, so they
    // must be level and exactly this far apart for the "Exactly" case to mean anything.
    ASSERT_FLOAT_EQ(math::Distance(Pos(e), Pos(player)), GetParam().distance);
    world.Frame();
    EXPECT_EQ(e->seePlayer, GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemySightDistanceTest,
                         ::testing::Values(DistanceCase{"Near", 3, true},
                                           DistanceCase{"Exactly", 10, true},
                                           DistanceCase{"JustBeyond", 10.01f, false},
                                           DistanceCase{"Far", 30, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- chase and search on a navigation mesh.

class EnemyChaseTest : public EnemyWorld {
protected:
    // The mesh is built from the finished floor, before a test spawns an enemy whose agent needs
    // it.
    void SetUp() override {
        Floor();
        BuildNav();
    }
};

TEST_F(EnemyChaseTest, ASightingStartsTheChaseTowardThePlayersCurrentPosition) {
    StillPlayer({0, 0, 10});
    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0});
    world.Frame();
    ASSERT_TRUE(e->seePlayer);
    EXPECT_TRUE(e->searchPlayer);
    EXPECT_EQ(e->lastSawPoint, Pos(player));
    // Both countdowns stand at their full values after a frame with a sighting: seeing him refills
    // them, and they only run down once he is lost.
    EXPECT_FLOAT_EQ(e->m_currentFollowTime, e->lostTime);
    EXPECT_FLOAT_EQ(e->m_currentSearchTime, e->patrolTime);
    world.Wait(1);
    EXPECT_LT(Pos(e).z - 0, 10.0f);
    EXPECT_GT(Pos(e).z, 2.5f) << "walked toward him";

    PutPlayer({4, 0, 10});
    world.Frame();
    EXPECT_EQ(e->agent->destination(), Pos(player)) << "the destination follows him";
}

// A player walking behind a wall the enemy sees through: every frame the
// path must end at his current position, and lead around the wall to him.
TEST_F(EnemyWorld, TheChaseFollowsAWalkingPlayerAroundAWallItSeesThrough) {
    Floor();
    Box("Wall", {0, 1.5f, 4}, {8, 3, 0.3f}, kWallLayer);
    // Built after the wall, so that the paths have to lead around it.
    BuildNav();
    StillPlayer({-6, 0, 8});
    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0}, true, [](Enemy& en) {
        // Only the player's layer is searched, so the ray ignores the wall and the sighting never
        // breaks during the walk.
        en.searchLayers = LayerMask{1u << kPlayerLayer};
        en.enemyFOV = {-1, 180};  // all around
        en.seeDistance = 30;
    });
    world.Frame();
    ASSERT_TRUE(e->seePlayer);

    bool crossedWall = false;
    const Vec3 from(-6, 0, 8), to(6, 0, 8);
    const float walk = 8;  // s, 1.5 m/s
    for (float t = 0; t < walk; t += kFrame) {
        PutPlayer(math::Lerp(from, to, t / walk));
        world.Frame();
        ASSERT_TRUE(e->seePlayer);
        // He moves 1.5 / 60 = 0.025 units a frame, more than the tolerance of 0.02, so even a path
        // that is one frame old fails here.
        ASSERT_LT(FlatDistance(e->agent->pathEndPosition(), Pos(player)), 0.02f)
            << "the path ends where he stands, at " << t << " s";
        const Vec3 p = Pos(e);
        // The wall's footprint: 8 wide gives x within 4 of the centre, 0.3 deep gives z within
        // 0.15 of 4.
        if (std::fabs(p.x) < 4 && std::fabs(p.z - 4) < 0.15f) crossedWall = true;
    }
    EXPECT_FALSE(crossedWall);
    const float reached =
        RunUntil([&] { return FlatDistance(Pos(e), Pos(player)) < 1.5f; }, 6);
    EXPECT_GT(reached, -1.0f) << "caught up with him on the far side";
    EXPECT_GT(Pos(e).z, 4.0f);
}

// The halves come from countdowns that lose two seconds per second: the follow time runs from 4 to
// 0 in 2 s, then the search time from 6 to 0 in 3 s.
TEST_F(EnemyChaseTest, FollowsForHalfTheLostTimeThenLingersHalfThePatrolTimeNearTheLastSeenPoint) {
    StillPlayer({0, 0, 6});
    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0});  // lostTime 4, patrolTime 6
    world.Frame();
    ASSERT_TRUE(e->seePlayer);
    const Vec3 lastSeen = Pos(player);
    e->seeDistance = 0;  // loses him from the next frame on

    const float follow = RunUntil([&] { return !e->seePlayer; }, 5);
    EXPECT_NEAR(follow, 2.0f, 2 * kFrame);
    EXPECT_TRUE(e->searchPlayer) << "searching after the chase";
    EXPECT_EQ(e->lastSawPoint, lastSeen);
    // The search countdown only runs within 2 units of the point. Being there already lets the
    // linger be timed from this moment, without any walking in it.
    ASSERT_LE(math::Distance(Pos(e), lastSeen), 2.0f) << "already near the point";

    const float linger = RunUntil([&] { return !e->searchPlayer; }, 5);
    EXPECT_NEAR(linger, 3.0f, 2 * kFrame);
    // A zero vector stands for "no point" and -1 for "no waypoint", so the enemy is ready to
    // choose a patrol target again.
    EXPECT_EQ(e->lastSawPoint, Vec3(0, 0, 0));
    EXPECT_EQ(e->wpID, -1);
}

TEST_F(EnemyChaseTest, TheSearchCountdownRunsOnlyWithinTwoUnitsOfThePoint) {
    StillPlayer({15, 0, 15});
    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0}, true, [](Enemy& en) { en.seeDistance = 0; });
    world.Frame();
    // Set by hand because a call gives a point but does not refill the countdown.
    e->m_currentSearchTime = 1;  // as a sighting leaves it
    e->CallEnemy({0, 0, 12});
    world.Wait(1.5f);
    EXPECT_TRUE(e->searchPlayer);
    EXPECT_FLOAT_EQ(e->m_currentSearchTime, 1) << "still on the way";
    const float arrive = RunUntil([&] { return math::Distance(Pos(e), {0, 0, 12}) <= 2.0f; }, 10);
    ASSERT_GT(arrive, 0);
    // One second left at double rate is gone in 0.5 s.
    EXPECT_NEAR(RunUntil([&] { return !e->searchPlayer; }, 5), 0.5f, 2 * kFrame);
}

struct CallCase {
    const char* name;
    bool chasing;
    bool searching;
    bool ignored;
};

class EnemyCallStateTest : public EnemyChaseTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(EnemyCallStateTest, ACallSendsThePatrollingAndSearchingButNotTheChasing) {
    const CallCase& c = GetParam();
    Route({{0, 0, 0}, {-8, 0, -8}, {8, 0, -8}});
    StillPlayer({0, 0, 8});
    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0}, true,
                          [&](Enemy& en) { en.seeDistance = c.chasing ? 20 : 0; });
    world.Frame();
    // A first call is what puts the enemy into the searching state; the second call must then
    // replace its point.
    if (c.searching) e->CallEnemy({-10, 0, 10});
    world.Frame();
    ASSERT_EQ(e->seePlayer, c.chasing);
    // For a chasing enemy this is the player's place, and the ignored call must leave it alone.
    const Vec3 before = e->lastSawPoint;

    e->CallEnemy({10, 0, 10});
    world.Frame();
    if (c.ignored) {
        EXPECT_EQ(e->lastSawPoint, before);
        EXPECT_EQ(e->agent->destination(), Pos(player));
    } else {
        EXPECT_TRUE(e->searchPlayer);
        EXPECT_EQ(e->lastSawPoint, Vec3(10, 0, 10));
        EXPECT_EQ(e->agent->destination(), Vec3(10, 0, 10));
        // Patrolling left its search countdown at 0: back to the patrol on arrival.
        EXPECT_GT(RunUntil([&] { return !e->searchPlayer; }, 10), 0);
        EXPECT_LE(math::Distance(Pos(e), {10, 0, 10}), 2.0f);
        // Depending on the frame, the next target is still open or already chosen; index 0 is
        // missing because the first waypoint is not a target.
        EXPECT_EQ(e->wpID == -1 || e->wpID == 1 || e->wpID == 2, true);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyCallStateTest,
                         ::testing::Values(CallCase{"Patrolling", false, false, false},
                                           CallCase{"Searching", false, true, false},
                                           CallCase{"Chasing", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The zero vector doubles as the "no point" mark, so a call to the origin cannot be told from
// having nothing to search.
TEST_F(EnemyChaseTest, ACallToTheOriginMeansNoPointAndTheEnemyPatrolsAgain) {
    Route({{0, 0, 0}, {-8, 0, -8}, {8, 0, -8}});
    StillPlayer({15, 0, 15});
    Enemy* e = SpawnEnemy("Enemy", {0, 0, 4}, true, [](Enemy& en) { en.seeDistance = 0; });
    world.Frame();
    const int target = e->wpID;
    ASSERT_NE(target, -1);
    e->CallEnemy({0, 0, 0});
    // The call itself raises the flag; the next frame finds no point and drops it, and the frame
    // after that has a patrol target again.
    EXPECT_TRUE(e->searchPlayer);
    world.Frame();
    EXPECT_FALSE(e->searchPlayer);
    EXPECT_EQ(e->lastSawPoint, Vec3(0, 0, 0));
    world.Frame();
    EXPECT_NE(e->wpID, -1) << "patrolling again";
}

TEST_F(EnemyChaseTest, AlwaysSeeWalksToThePlayerButCatchesOnlyAfterARealSighting) {
    StillPlayer({0, 0, 12});
    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0}, true, [](Enemy& en) {
        // An angle cannot exceed 180 degrees, so a lower bound of 200 rules out a sighting from
        // anywhere.
        en.enemyFOV = {200, 200};  // blind
        en.killDistance = 1.5f;
    });
    e->alwaysSeePlayer = true;
    world.Frame();
    EXPECT_TRUE(e->searchPlayer);
    EXPECT_EQ(e->lastSawPoint, Pos(player));
    world.Wait(5);
    EXPECT_FALSE(e->seePlayer);
    // Closer than the killDistance of 1.5, so only the missing sighting holds the catch back.
    EXPECT_LT(math::Distance(Pos(e), Pos(player)), 1.5f) << "walked right up to him";
    EXPECT_EQ(e->killState, 0);
    EXPECT_FALSE(player->lockedByDying);

    // With the normal cone back, a single frame brings both the sighting and the catch.
    e->enemyFOV = {-70, 70};
    world.Frame();
    EXPECT_TRUE(e->seePlayer);
    EXPECT_EQ(e->killState, 1);
}

TEST_F(EnemyChaseTest, AlwaysSeeKeepsTheChaseGoingWithoutAView) {
    StillPlayer({0, 0, 8});
    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0});
    e->alwaysSeePlayer = true;
    world.Frame();
    ASSERT_TRUE(e->seePlayer);
    // From here on only alwaysSeePlayer keeps the chase alive, as the distance check fails.
    e->seeDistance = 0;
    world.Wait(5);  // far more than lostTime / 2
    EXPECT_TRUE(e->seePlayer);
    EXPECT_FLOAT_EQ(e->m_currentFollowTime, 4) << "the countdown does not run";
    e->alwaysSeePlayer = false;
    // The countdown was held at 4, so the full 2 s begin only when the effect ends, however long
    // it lasted.
    EXPECT_NEAR(RunUntil([&] { return !e->seePlayer; }, 5), 2.0f, 2 * kFrame);
}

}  // namespace
}  // namespace lb::game::test
