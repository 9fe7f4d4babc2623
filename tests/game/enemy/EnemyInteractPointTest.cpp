// Interaction points: the sweep that finds them, the walk and turn, the
// timed events and hand props, breaking, and one use per level.
#include "EnemyWorld.h"

namespace lb::game::test {
namespace {

class EnemyInteractPointTest : public EnemyWorld {
protected:
    void SetUp() override {
        Floor();
        BuildNav();  // before the point's collider, which floats over the floor
        // Far from the origin, where the enemies start, so the player does not disturb a test
        // until it is moved closer.
        StillPlayer({0, 0, -18});
        // Hidden objects that the point's three events switch on. Whether a marker is active
        // therefore tells whether its event has fired.
        for (const char* n : {"Started", "Middle", "Ended"}) {
            GameObject* o = scene().CreateObject(n);
            o->SetActive(false);
            markers.push_back(o);
        }
    }

    /// A point whose collider floats 2 m up, 1.5 m beside the origin; its
    /// action starts at (3, 0, 3) facing +x.
    EnemyInteractPoint* MakePoint(float middle, float end, bool onlyOnce = false,
                                  bool ifSearch = false, Vec3 at = {1.5f, 2, 0},
                                  Vec3 size = {0.5f, 0.5f, 0.5f}) {
        GameObject* o = scene().CreateObject("Point");
        o->SetTag("Interact");
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider>()->size = size;
        GameObject* start = scene().CreateObject("Start", &o->transform());
        // Set in world space although it is a child of the point, so the action starts at (3, 0,
        // 3) wherever the point itself is placed.
        start->transform().SetPositionAndRotation({3, 0, 3}, math::Euler({0, 90, 0}));
        auto* p = o->AddComponent<EnemyInteractPoint>();
        // An index into the enemy's hand props: 1 picks the second one, the Cup, so a test can
        // also check that the Knife stays hidden.
        p->m_enemyHandItemId = 1;
        p->m_enemyAnimatorActionId = 7;
        p->m_enemyStartActionPoint = &start->transform();
        p->m_usingOnceTime = onlyOnce;
        p->m_useIfSearch = ifSearch;
        // Both waits count from the start of the action and not one after the other: with 1 and 2,
        // the end comes two seconds after the start.
        p->m_waitTimeToMidleEvent = middle;
        p->m_waitTimeToEndEvent = end;
        p->EnemyStartEvent.Add({markers[0], "GameObject", "SetActive", OperationArg{true}});
        p->EnemyMidleEvent.Add({markers[1], "GameObject", "SetActive", OperationArg{true}});
        p->EnemyEndEvent.Add({markers[2], "GameObject", "SetActive", OperationArg{true}});
        return p;
    }
    // The props go into the fixture's list, which is then copied or assigned to the enemy, so a
    // test should call this once. The extra settings run last and can override the ones made here.
    Enemy* MakeEnemy(const std::function<void(Enemy&)>& more = {}) {
        for (const char* n : {"Knife", "Cup"}) {
            GameObject* prop = scene().CreateObject(n);
            prop->SetActive(false);
            props.push_back(prop);
        }
        return SpawnEnemy("Enemy", {0, 0, 0}, true, [&](Enemy& e) {
            e.m_useEnemyInteractPoints = true;
            e.m_radiusToFindInteractObjects = 3;
            e.m_enemyHandsObjects = props;
            if (more) more(e);
        });
    }
    bool Shown(int marker) const { return markers[size_t(marker)]->activeSelf(); }
    /// Runs until the enemy acts at the point; the seconds it took.
    float UntilActing(Enemy* e) {
        // Gives up after 8 seconds. The callers require a result above 0, which tells a success
        // from a timeout.
        return RunUntil([&] { return e->m_enemyUsingPoint; }, 8);
    }

    std::vector<GameObject*> markers;  // start, middle, end
    std::vector<GameObject*> props;    // hand props 0 and 1
};

class EnemyActionTest : public EnemyInteractPointTest,
                        public ::testing::WithParamInterface<bool> {};

// The parameter is the point's once-only flag. It changes just whether m_used stays set after the
// action; m_alreadyUsed stays set either way, and that is what keeps the enemy from coming back.
TEST_P(EnemyActionTest, ClaimsWalksTurnsActsAndNeverUsesThePointAgain) {
    EnemyInteractPoint* p = MakePoint(1, 2, GetParam());
    Enemy* e = MakeEnemy();
    ASSERT_GT(RunUntil([&] { return e->m_interactPoint == p; }, 1), 0) << "the sweep found it";
    // The point is marked as taken when the enemy claims it, before the walk. m_used follows when
    // the action itself starts.
    EXPECT_TRUE(p->m_alreadyUsed);
    EXPECT_FALSE(p->m_used);
    world.Frame();
    EXPECT_EQ(e->agent->destination(), Vec3(3, 0, 3)) << "walks to the start position";

    ASSERT_GT(UntilActing(e), 0);
    EXPECT_EQ(p->m_enemyAI, e);
    EXPECT_TRUE(p->m_used);
    // The agent is off during the action, so it cannot steer the enemy away from the exact spot
    // and turn checked below.
    EXPECT_FALSE(e->agent->enabled());
    EXPECT_EQ(e->animator->GetInteger("ActionId"), 7);
    EXPECT_EQ(Pos(e), Vec3(3, 0, 3)) << "placed exactly";
    EXPECT_LT(math::Angle(e->transform().rotation(), math::Euler({0, 90, 0})), 1e-3f);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(props[1]->activeSelf());

    // One second into the action the middle event is due and the prop appears. The end is still a
    // second away.
    world.Wait(1.0f);
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(props[1]->activeSelf()) << "the prop of the point's hand item id";
    EXPECT_FALSE(props[0]->activeSelf());
    EXPECT_FALSE(Shown(2));

    world.Wait(1.0f);
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(props[1]->activeSelf());
    EXPECT_EQ(e->animator->GetInteger("ActionId"), 0);
    EXPECT_TRUE(e->agent->enabled());
    EXPECT_EQ(e->m_interactPoint, nullptr);
    EXPECT_FALSE(e->m_enemyUsingPoint);
    EXPECT_EQ(p->m_used, GetParam()) << "cleared again unless used once";
    EXPECT_TRUE(p->m_alreadyUsed);

    // Back near the point, the enemy never takes it again.
    e->CallEnemy({0.5f, 0, 0});
    for (int i = 0; i < 300; ++i) {
        world.Frame();
        ASSERT_EQ(e->m_interactPoint, nullptr) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(UsingOnceTime, EnemyActionTest, ::testing::Bool());

// The end falls at 1 second and the middle at 2. The end puts the prop away before it has been
// shown, and the middle then shows it with no later step to hide it. The checks at about 1.05,
// 2.05 and 4.05 seconds follow that order.
TEST_F(EnemyInteractPointTest, AMiddleDelayLongerThanTheEndFiresAfterTheEndAndThePropStays) {
    EnemyInteractPoint* p = MakePoint(2, 1);
    Enemy* e = MakeEnemy();
    ASSERT_GT(UntilActing(e), 0);
    world.Wait(1.05f);
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(e->m_interactPoint, nullptr);
    world.Wait(1.0f);
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(props[1]->activeSelf());
    world.Wait(2.0f);
    EXPECT_TRUE(props[1]->activeSelf()) << "nothing puts it away";
    EXPECT_FALSE(p->m_used);
}

TEST_F(EnemyInteractPointTest, SeeingThePlayerBreaksTheActionAndTheChaseStartsAtOnce) {
    EnemyInteractPoint* p = MakePoint(0.5f, 3);
    Enemy* e = MakeEnemy();
    ASSERT_GT(UntilActing(e), 0);
    world.Wait(0.6f);
    ASSERT_TRUE(props[1]->activeSelf());
    // The enemy stands at (3, 0, 3) facing +x, so the player appears straight ahead. One frame
    // must be enough to see him and to undo the whole action.
    PutPlayer({9, 0, 3});  // 6 m ahead of the acting enemy
    world.Frame();
    EXPECT_TRUE(e->seePlayer);
    EXPECT_FALSE(props[1]->activeSelf());
    EXPECT_EQ(e->animator->GetInteger("ActionId"), 0);
    EXPECT_TRUE(e->agent->enabled());
    EXPECT_EQ(e->m_interactPoint, nullptr);
    EXPECT_FALSE(e->m_enemyUsingPoint);
    EXPECT_FALSE(p->m_used);
    EXPECT_TRUE(p->m_alreadyUsed);
    world.Wait(0.5f);
    EXPECT_GT(Pos(e).x, 3.5f) << "chasing";
    // About 4.1 seconds after the action began, well past the end delay of 3, so a timer that had
    // survived the break would have fired.
    world.Wait(3);
    EXPECT_FALSE(Shown(2)) << "no end event after a break";
}

TEST_F(EnemyInteractPointTest, ACallBreaksTheActionAndSendsTheEnemyOff) {
    MakePoint(1, 3);
    Enemy* e = MakeEnemy();
    ASSERT_GT(UntilActing(e), 0);
    // The checks that follow run no frame first: the call itself has to break the action and start
    // the search.
    e->CallEnemy({-10, 0, 10});
    EXPECT_EQ(e->m_interactPoint, nullptr);
    EXPECT_FALSE(e->m_enemyUsingPoint);
    EXPECT_TRUE(e->agent->enabled());
    EXPECT_TRUE(e->searchPlayer);
    EXPECT_EQ(e->lastSawPoint, Vec3(-10, 0, 10));
    // Outlasts both delays, 1 and 3 seconds, so neither the middle nor the end event survived the
    // call.
    world.Wait(4);
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_FALSE(props[1]->activeSelf());
}

TEST_F(EnemyInteractPointTest, APointDroppedOnTheWayIsSpentForGood) {
    EnemyInteractPoint* p = MakePoint(1, 2);
    Enemy* e = MakeEnemy();
    ASSERT_GT(RunUntil([&] { return e->m_interactPoint == p; }, 1), 0);
    // Called while still walking to the point. The target lies near the point's collider, so
    // staying away afterwards is due to the spent mark and not to distance.
    e->CallEnemy({1, 0, -1});
    EXPECT_EQ(e->m_interactPoint, nullptr);
    EXPECT_TRUE(p->m_alreadyUsed);
    EXPECT_FALSE(p->m_used);
    world.Wait(4);
    EXPECT_EQ(e->m_interactPoint, nullptr);
    EXPECT_FALSE(Shown(0));
}

struct SearchPointCase {
    const char* name;
    bool pointIfSearch;
    bool searching;
    // The distance counts from this place to the action's start at (3, 0, 3): (17, 0, 3) is 14 m
    // away, (3, 0, -12) is exactly 15 and still accepted, and (3, 0, -12.5) is 15.5 and refused.
    Vec3 call;  // where the enemy is sent before the sweep
    bool claimed;
};

class EnemySearchPointTest : public EnemyInteractPointTest,
                             public ::testing::WithParamInterface<SearchPointCase> {};

TEST_P(EnemySearchPointTest, SearchPointsServeSearchersNearTheirLastSeenPointOnly) {
    const SearchPointCase& c = GetParam();
    EnemyInteractPoint* p = MakePoint(1, 2, false, c.pointIfSearch);
    // A radius of 0 holds the sweep back until the enemy has been called. With the normal radius
    // it could claim a patrol point before it becomes a searcher.
    Enemy* e = MakeEnemy([](Enemy& en) { en.m_radiusToFindInteractObjects = 0; });
    world.Frame();  // no sweep yet
    if (c.searching) e->CallEnemy(c.call);
    e->m_radiusToFindInteractObjects = 3;
    world.Wait(0.5f);
    // The kinds have to match: search points are for searchers and the others for patrollers. A
    // refused point must also stay unmarked, so that it can still be claimed later.
    EXPECT_EQ(e->m_interactPoint == p, c.claimed);
    EXPECT_EQ(p->m_alreadyUsed, c.claimed);
    if (c.searching) {
        EXPECT_EQ(e->searchPlayer, !c.claimed) << "a claim ends the search";
    }
}

// The start position is (3, 0, 3).
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemySearchPointTest,
    ::testing::Values(SearchPointCase{"SearcherWithin15", true, true, {17, 0, 3}, true},
                      SearchPointCase{"SearcherExactly15", true, true, {3, 0, -12}, true},
                      SearchPointCase{"SearcherBeyond15", true, true, {3, 0, -12.5f}, false},
                      SearchPointCase{"PatrollerAtASearchPoint", true, false, {}, false},
                      SearchPointCase{"SearcherAtAPatrolPoint", false, true, {17, 0, 3}, false},
                      SearchPointCase{"PatrollerAtAPatrolPoint", false, false, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct SweepReachCase {
    const char* name;
    Vec3 at, size;
    bool claimed;
};

class EnemySweepReachTest : public EnemyInteractPointTest,
                            public ::testing::WithParamInterface<SweepReachCase> {};

// The sweep goes 3 m up from the enemy at the origin, its radius growing to
// 3 m: a point counts by its collider's extent, not by where its object stands.
TEST_P(EnemySweepReachTest, APointIsFoundWhereverItsColliderReachesIntoTheSweep) {
    const SweepReachCase& c = GetParam();
    EnemyInteractPoint* p = MakePoint(1, 2, false, false, c.at, c.size);
    Enemy* e = MakeEnemy();
    // Checked frame by frame for up to 1.5 seconds, since the sweep needs time to grow to its full
    // radius.
    const bool found = RunUntil([&] { return e->m_interactPoint == p; }, 1.5f) > 0;
    EXPECT_EQ(found, c.claimed);
    EXPECT_EQ(p->m_alreadyUsed, c.claimed);
}

// The long collider reaches from x = 5.5 back to 1.5 and is found, while the small one at the same
// place begins at 5.25, outside the 3 m radius. The high one begins at y = 6.75, above the 6 m
// that 3 m of travel and 3 m of radius can reach.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemySweepReachTest,
    ::testing::Values(SweepReachCase{"Near", {1.5f, 2, 0}, {0.5f, 0.5f, 0.5f}, true},
                      SweepReachCase{"FarButLongEnoughToReach", {5.5f, 2, 0}, {8, 0.5f, 0.5f}, true},
                      SweepReachCase{"FarAndSmall", {5.5f, 2, 0}, {0.5f, 0.5f, 0.5f}, false},
                      SweepReachCase{"AboveTheSweepsEnd", {0, 7, 0}, {0.5f, 0.5f, 0.5f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyInteractPointTest, ASpentPointIsNeverSweptForAgainButAFreshOneIs) {
    EnemyInteractPoint* spent = MakePoint(1, 2);
    // Marked by hand, as a claim would do it, so the point is spent before the first sweep.
    spent->m_alreadyUsed = true;
    Enemy* e = MakeEnemy();
    world.Wait(1.0f);
    EXPECT_EQ(e->m_interactPoint, nullptr);
    // Finding this one shows that the sweeps were running all along, so the first point was passed
    // over and not just missed.
    EnemyInteractPoint* fresh = MakePoint(1, 2, false, false, {-1.0f, 1.2f, 0});
    EXPECT_GT(RunUntil([&] { return e->m_interactPoint == fresh; }, 1.5f), 0);
}

}  // namespace
}  // namespace lb::game::test
