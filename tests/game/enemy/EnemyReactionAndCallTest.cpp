// Reaction triggers that follow the last enemy contact, and calls that reach
// the enemies active when the caller was created.
#include "EnemyWorld.h"

#include "game/enemy/EnemyCall.h"
#include "game/enemy/EnemyReactionTrigger.h"

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Registry.h"

namespace lb::game::test {
namespace {

// Checks two ways enemies set things off: a trigger box that animates its reactors and plays a
// sound on enemy contact, and a caller that sends enemies to its own position. The first fixture
// moves bodies in and out of the box by setting their positions, then reads the state through the
// registry and the outcome from the animations and the speaker. The second builds the floor, then
// the navigation mesh, then the player, so that the mesh sees just the floor. Its tests turn on
// whether an enemy is active before or after the caller is created, because the caller's list is
// filled at that moment.
class EnemyReactionTriggerTest : public EnemyWorld {
protected:
    void SetUp() override {
        GameObject* t = scene().CreateObject("Reaction");
        auto* box = t->AddComponent<BoxCollider>();
        box->size = {4, 4, 4};
        box->isTrigger = true;
        for (int i = 0; i < 2; ++i) {
            auto* a = scene().CreateObject("Prop" + std::to_string(i))->AddComponent<Animation>();
            a->playAutomatically = false;
            a->clips = {&idleClip, &moveClip};
            reactors.push_back(a);
        }
        speaker = scene().CreateObject("Speaker")->AddComponent<AudioSource>();
        speaker->SetPlayOnAwake(false);
        trigger = t->AddComponent<EnemyReactionTrigger>();
        trigger->m_reactor = reactors;
        trigger->m_idleAnimationName = "CamIdle";
        trigger->m_reactionAnimationName = "CamMove";
        trigger->m_reactionSound = roar.get();
        trigger->m_AS = speaker;
        trigger->m_animationFade = 0.2f;
    }
    /// A moving body tagged as asked, far from the trigger.
    GameObject* Walker(const std::string& name, const std::string& tag) {
        GameObject* o = scene().CreateObject(name);
        o->SetTag(tag);
        // The box reaches 2 units from the origin, so at x = 20 contact starts when a test moves
        // the body in.
        o->transform().SetPosition({20, 0, 0});
        o->AddComponent<SphereCollider>()->radius = 0.5f;
        o->AddComponent<Rigidbody>()->isKinematic = true;
        return o;
    }
    // Values come back as formatted text, which is why Reacting compares with "1". The name has to
    // be a registered field.
    std::string Field(const char* name) {
        const ClassInfo* info = Registry::Get().Find("EnemyReactionTrigger");
        return info->FindField(name)->format(*trigger);
    }
    bool Reacting() { return Field("state") == "1"; }

    std::vector<Animation*> reactors;
    AudioSource* speaker = nullptr;
    EnemyReactionTrigger* trigger = nullptr;
};

TEST_F(EnemyReactionTriggerTest, ReactsWhileAnEnemyIsInsideAndIdlesWhenItLeaves) {
    GameObject* player = Walker("Visitor", "Player");
    player->transform().SetPosition({0, 0, 0});
    world.Wait(0.2f);
    EXPECT_FALSE(Reacting()) << "only enemies count";

    GameObject* enemy = Walker("Enemy", "Enemy");
    // With radius 0.5 the body spans x = 0.5 to 1.5, inside the box.
    enemy->transform().SetPosition({1, 0, 0});
    world.Wait(0.1f);
    EXPECT_TRUE(Reacting());
    for (Animation* a : reactors) EXPECT_TRUE(a->IsPlaying("CamMove"));
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_EQ(speaker->clip(), roar.get());
    world.Wait(1);
    EXPECT_EQ(Plays("roar"), 1) << "started once while it stays";

    enemy->transform().SetPosition({20, 0, 0});
    world.Wait(0.1f);
    EXPECT_FALSE(Reacting());
    for (Animation* a : reactors) EXPECT_TRUE(a->IsPlaying("CamIdle"));
    // Leaving pauses the roar, so the speaker must report paused and not just silent.
    EXPECT_TRUE(speaker->isPaused());
}

TEST_F(EnemyReactionTriggerTest, TheLastContactWinsWhenOneOfTwoEnemiesLeaves) {
    GameObject* a = Walker("EnemyA", "Enemy");
    GameObject* b = Walker("EnemyB", "Enemy");
    a->transform().SetPosition({1, 0, 0});
    b->transform().SetPosition({-1, 0, 0});
    world.Wait(0.2f);
    ASSERT_TRUE(Reacting());

    // A leaves: its exit clears the flag although B stays, until B's next stay report.
    a->transform().SetPosition({20, 0, 0});
    bool idled = false;
    // The idle state can be over within a few frames, so it is looked for after each one; a longer
    // single wait could step past it.
    for (int i = 0; i < 10 && !idled; ++i) {
        world.Frame();
        idled = !Reacting();
    }
    EXPECT_TRUE(idled);
    world.Wait(0.1f);
    EXPECT_TRUE(Reacting()) << "B's stay sets it again";
    // One start for the first contact and one when B sets the flag again. The second enemy coming
    // in added none.
    EXPECT_EQ(Plays("roar"), 2);
}

class EnemyCallTest : public EnemyWorld {
protected:
    void SetUp() override {
        Floor();
        BuildNav();
        StillPlayer({18, 0, 18});
    }
    EnemyCall* Caller(const Vec3& at) {
        GameObject* o = scene().CreateObject("Noise");
        o->transform().SetPosition(at);
        return o->AddComponent<EnemyCall>();
    }
    // Passed as `configure`, this replaces the sight distance of 20 from SpawnEnemy, so that a
    // search seen here comes from the call and not from sighting the player.
    static void Blind(Enemy& e) { e.seeDistance = 0; }
};

TEST_F(EnemyCallTest, CallsOnlyTheEnemiesActiveWhenItWasCreated) {
    Enemy* a = SpawnEnemy("A", {-5, 0, 0}, true, Blind);
    Enemy* hidden = SpawnEnemy("Hidden", {5, 0, 0}, true, Blind);
    hidden->gameObject().SetActive(false);
    EnemyCall* call = Caller({0, 0, 8});
    ASSERT_EQ(call->enemy.size(), 1u);
    Enemy* later = SpawnEnemy("Later", {0, 0, -5}, true, Blind);
    hidden->gameObject().SetActive(true);
    world.Frame();

    const ClassInfo* info = Registry::Get().Find("EnemyCall");
    std::string error;
    // Calling by name with no arguments also checks that the operation is registered; the next
    // test calls the method directly.
    ASSERT_TRUE(Registry::Call(*call, *info->FindOperation("CallEnemy"), {}, error)) << error;
    EXPECT_TRUE(a->searchPlayer);
    EXPECT_EQ(a->lastSawPoint, Vec3(0, 0, 8));
    EXPECT_FALSE(hidden->searchPlayer);
    EXPECT_FALSE(later->searchPlayer);
    world.Wait(2);
    // The way from (-5, 0, 0) is about 9.4 long, so more than 5.4 must be covered in 2 seconds. A
    // walk speed of 3.5 allows up to 7.
    EXPECT_LT(math::Distance(Pos(a), {0, 0, 8}), 4.0f) << "walking to the noise";
}

TEST_F(EnemyCallTest, ACallerCreatedWhileTheEnemiesWereHiddenCallsNobody) {
    Enemy* a = SpawnEnemy("A", {-5, 0, 0}, true, Blind);
    a->gameObject().SetActive(false);
    EnemyCall* call = Caller({0, 0, 8});
    a->gameObject().SetActive(true);
    world.Frame();
    call->CallEnemy();
    world.Frame();
    EXPECT_TRUE(call->enemy.empty());
    EXPECT_FALSE(a->searchPlayer);
}

}  // namespace
}  // namespace lb::game::test
