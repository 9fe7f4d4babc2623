// A hard impact plays its sound where it happened and calls the enemies;
// a soft one does nothing. Real physics drops the props; a real enemy hears.
#include "game/enemy/EnemyWorld.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemy/EnemyCall.h"
#include "game/helpers/SceneBehaviours.h"

namespace lb::game::test {
namespace {

class CollideEventTest : public EnemyWorld {
protected:
    std::shared_ptr<AudioClip> bang = MakeSound("bang");

    void SetUp() override {
        Floor();
        BuildNav();
        StillPlayer({18, 0, 18});
    }
    /// A crate whose bottom is `height` above the floor, falling when let go.
    GameObject* Crate(const std::string& name, const Vec3& at, float height) {
        GameObject* o = scene().CreateObject(name);
        o->transform().SetPosition(at + Vec3(0, 0.5f + height, 0));
        o->AddComponent<BoxCollider>()->size = Vec3(1);
        o->AddComponent<Rigidbody>()->mass = 2;
        o->AddComponent<CollideEvent>()->collideSound = bang.get();
        o->AddComponent<EnemyCall>();
        return o;
    }
    size_t Bangs() {
        size_t n = 0;
        for (const auto& line : world.audio.PlayLines()) n += line.rfind("sound = bang at", 0) == 0;
        return n;
    }
    static void Blind(Enemy& e) { e.seeDistance = 0; }
};

TEST_F(CollideEventTest, AHardLandingBangsAndCallsTheEnemies) {
    Enemy* listener = SpawnEnemy("Guard", {-6, 0, 0}, true, Blind);
    Crate("Crate", {0, 0, 6}, 2.0f);
    world.Wait(1.5f);
    EXPECT_EQ(Bangs(), 1u) << "one impact, one sound";
    EXPECT_TRUE(listener->searchPlayer);
    EXPECT_LT(math::Distance(listener->lastSawPoint, {0, 0.5f, 6}), 0.6f);
}

TEST_F(CollideEventTest, TheThresholdIsStrictlyAboveTwo) {
    Enemy* listener = SpawnEnemy("Guard", {-6, 0, 0}, true, Blind);
    GameObject* crate = Crate("Resting", {0, 0, 6}, 0.0f);
    world.Frames(30);  // settles gently on the floor
    EXPECT_EQ(Bangs(), 0u);
    auto* event = crate->GetComponent<CollideEvent>();
    Collision c;
    c.relativeVelocity = {0, 2.0f, 0};
    event->OnCollisionEnter(c);
    EXPECT_EQ(Bangs(), 0u) << "exactly 2.0 is soft";
    EXPECT_FALSE(listener->searchPlayer);
    c.relativeVelocity = {0, -1.5f, 1.5f};  // length 2.12
    event->OnCollisionEnter(c);
    EXPECT_EQ(Bangs(), 1u);
    EXPECT_TRUE(listener->searchPlayer);
}

}  // namespace
}  // namespace lb::game::test
