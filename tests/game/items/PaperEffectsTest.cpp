// The effects of a read picture and how the next picture undoes them.
#include "../interact/InteractFixture.h"

namespace lb::game::test {
namespace {

// Applies picture effects through SetEffect and looks at their traces on the player, the enemies
// and the pill count. Each call first undoes the effect recorded in m_currentEffect and then
// applies and records the new one, so the order of calls matters. Random effects are made
// predictable by queueing draws before the call, and they are recorded as the effect that was
// drawn. The helpers put enemies into a state that a patrol reset would visibly change.
class PaperEffectsTest : public InteractTest {
protected:
    Enemy* e1 = nullptr;
    Enemy* e2 = nullptr;

    void BuildWithEnemies() {
        // Stored now and run inside Build, so the enemies exist as part of the scene. The loop
        // goes over the addresses of the two members so that it can fill them in.
        extra = [this](Scene& s) {
            for (Enemy** e : {&e1, &e2}) {
                GameObject* o = s.CreateObject(e == &e1 ? "Enemy1" : "Enemy2");
                o->SetTag("Enemy");
                *e = o->AddComponent<Enemy>();
            }
        };
        Build();
        gc->enemy = {e1, e2};
        // Away from the origin, so that a call to the player's place cannot be confused with the
        // zero point of a reset enemy.
        player->transform().SetPosition({3, 0, 4});
    }
    /// An enemy in the middle of a search, so that a reset shows.
    static void Searching(Enemy* e) {
        e->searchPlayer = true;
        e->lastSawPoint = Vec3(9, 0, 9);
    }
    // Judges by the two fields that Searching sets: no search under way and the last seen point
    // back at zero.
    static bool Patrolling(const Enemy* e) {
        return !e->searchPlayer && e->lastSawPoint == Vec3(0, 0, 0);
    }
};

// One row of the table. The effect passed in and the one recorded differ for the random kinds, and
// called means that the enemies are sent to where the player stands.
struct EffectCase {
    const char* name;
    effectType effect;
    std::vector<int> draws;  // queued random draws
    effectType recorded;
    bool stamina, alwaysSee, called;
    int pills;
};

class EffectTableTest : public PaperEffectsTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectTableTest, AppliedRecordedAndUndoneByANullPicture) {
    const EffectCase& c = GetParam();
    BuildWithEnemies();
    // Has to happen before SetEffect, which takes its draw at once. The queue must be empty
    // afterwards, so a plain effect queues nothing and a random one takes exactly one draw.
    for (int d : c.draws) world.random.QueueNext(d);
    gc->SetEffect(c.effect);
    EXPECT_EQ(world.random.QueuedCount(), 0u) << "every queued draw is used";
    EXPECT_EQ(gc->m_currentEffect, c.recorded);
    EXPECT_EQ(player->m_unlimitedStamina, c.stamina);
    EXPECT_EQ(gc->m_eyesCount, c.pills);
    for (Enemy* e : {e1, e2}) {
        EXPECT_EQ(e->alwaysSeePlayer, c.alwaysSee);
        EXPECT_EQ(e->searchPlayer, c.called);
        EXPECT_EQ(e->lastSawPoint, c.called ? Vec3(3, 0, 4) : Vec3(0, 0, 0));
    }

    // The next picture ends it, whatever that picture's effect is.
    for (Enemy* e : {e1, e2})
        if (!c.called) Searching(e);
    gc->SetEffect(effectType::Null);
    EXPECT_EQ(gc->m_currentEffect, effectType::Null);
    EXPECT_FALSE(player->m_unlimitedStamina);
    // Pills are a gift and not a state, so undoing the effect takes none back.
    EXPECT_EQ(gc->m_eyesCount, c.pills) << "pills given stay";
    for (Enemy* e : {e1, e2}) {
        EXPECT_FALSE(e->alwaysSeePlayer);
        // Only the end of "always see" resets the patrols; a call stays as it is.
        if (c.recorded == effectType::EnemyAlwaysSeePlayer)
            EXPECT_TRUE(Patrolling(e));
        else
            EXPECT_TRUE(e->searchPlayer);
    }
}

// The same draw means different things in the two random kinds. Random maps 0 to pills, 1 to
// always see, 2 to the call and 3 to stamina; RandomBad maps 0 to always see and 1 to the call.
// Reordering either list in the controller breaks these rows. The name becomes part of the test's
// name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Effects, EffectTableTest,
    ::testing::Values(
        EffectCase{"Null", effectType::Null, {}, effectType::Null, false, false, false, 0},
        EffectCase{"EnemyCall", effectType::EnemyCall, {}, effectType::EnemyCall, false, false, true, 0},
        EffectCase{"AlwaysSee", effectType::EnemyAlwaysSeePlayer, {},
                   effectType::EnemyAlwaysSeePlayer, false, true, false, 0},
        EffectCase{"Stamina", effectType::UnlimitedStamina, {}, effectType::UnlimitedStamina, true,
                   false, false, 0},
        EffectCase{"Pills", effectType::AddEyePills, {}, effectType::AddEyePills, false, false, false, 1},
        EffectCase{"Random0Pills", effectType::Random, {0}, effectType::AddEyePills, false, false,
                   false, 1},
        EffectCase{"Random1AlwaysSee", effectType::Random, {1}, effectType::EnemyAlwaysSeePlayer,
                   false, true, false, 0},
        EffectCase{"Random2Call", effectType::Random, {2}, effectType::EnemyCall, false, false, true, 0},
        EffectCase{"Random3Stamina", effectType::Random, {3}, effectType::UnlimitedStamina, true,
                   false, false, 0},
        EffectCase{"RandomBad0AlwaysSee", effectType::RandomBad, {0},
                   effectType::EnemyAlwaysSeePlayer, false, true, false, 0},
        EffectCase{"RandomBad1Call", effectType::RandomBad, {1}, effectType::EnemyCall, false, false,
                   true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaperEffectsTest, UnlimitedStaminaReadTwiceStaysInForce) {
    BuildWithEnemies();
    gc->SetEffect(effectType::UnlimitedStamina);
    // The old effect is undone before the new one is applied. In the opposite order the second
    // reading would switch off what it had just granted.
    gc->SetEffect(effectType::UnlimitedStamina);
    EXPECT_TRUE(player->m_unlimitedStamina);
    // A random picture that drew it is undone like a plain one.
    world.random.QueueNext(3);
    // The drawn effect is what gets recorded, and the later call ends the stamina on the strength
    // of that record.
    gc->SetEffect(effectType::Random);
    EXPECT_TRUE(player->m_unlimitedStamina);
    gc->SetEffect(effectType::EnemyCall);
    EXPECT_FALSE(player->m_unlimitedStamina);
}

TEST_F(PaperEffectsTest, AlwaysSeeReplacedClearsTheFlagsAndResetsEveryPatrol) {
    BuildWithEnemies();
    gc->SetEffect(effectType::EnemyAlwaysSeePlayer);
    Searching(e1);
    Searching(e2);
    gc->SetEffect(effectType::EnemyCall);
    // Undone first, then the call: the enemies search at the player's place.
    for (Enemy* e : {e1, e2}) {
        EXPECT_FALSE(e->alwaysSeePlayer);
        EXPECT_TRUE(e->searchPlayer);
        // A reset that came after the call would leave the point at zero and the search off.
        EXPECT_EQ(e->lastSawPoint, Vec3(3, 0, 4));
    }
    gc->SetEffect(effectType::EnemyAlwaysSeePlayer);
    Searching(e1);
    // Pills do not touch the enemies, so what is seen here comes from the undo step alone.
    gc->SetEffect(effectType::AddEyePills);
    EXPECT_TRUE(Patrolling(e1));
    EXPECT_FALSE(e1->alwaysSeePlayer);
}

TEST_F(PaperEffectsTest, ACallGoesWhereThePlayerStoodAndAChasingEnemyIgnoresIt) {
    BuildWithEnemies();
    // An enemy that already sees the player is skipped by the call, so its search flag stays off.
    e2->seePlayer = true;
    gc->SetEffect(effectType::EnemyCall);
    EXPECT_EQ(e1->lastSawPoint, Vec3(3, 0, 4));
    EXPECT_FALSE(e2->searchPlayer);
}

TEST_F(PaperEffectsTest, AnEmptyEnemyListReadsEveryEffectWithoutEnemies) {
    BuildWithEnemies();
    // The enemies stay in the scene and only the controller's list is emptied. That they remain
    // untouched shows that effects reach enemies through this list and not by searching the scene.
    gc->enemy.clear();
    // Always see comes up twice, each time followed by another effect, so its undo step also runs
    // over the empty list.
    for (effectType t : {effectType::EnemyCall, effectType::EnemyAlwaysSeePlayer,
                         effectType::UnlimitedStamina, effectType::AddEyePills,
                         effectType::EnemyAlwaysSeePlayer, effectType::Null}) {
        gc->SetEffect(t);
        EXPECT_EQ(gc->m_currentEffect, t);
    }
    EXPECT_FALSE(e1->alwaysSeePlayer);
    EXPECT_FALSE(e1->searchPlayer);
    EXPECT_EQ(gc->m_eyesCount, 1);
}

TEST_F(PaperEffectsTest, AnOutOfRangeQueuedDrawStillPicksARealEffect) {
    BuildWithEnemies();
    // Far outside the two choices of RandomBad. Which of them results is left open; it only has to
    // be one of the two.
    world.random.QueueNext(17);
    gc->SetEffect(effectType::RandomBad);
    EXPECT_TRUE(gc->m_currentEffect == effectType::EnemyAlwaysSeePlayer ||
                gc->m_currentEffect == effectType::EnemyCall);
}

}  // namespace
}  // namespace lb::game::test
