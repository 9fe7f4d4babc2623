// The capsule mover: gravity, ground, walls, steps, thin walls, crouching.
#include "PhysicsFixture.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

using test::PhysicsScene;

// A walker driven like the player controller: SimpleMove every frame.
class Walker : public Component {
public:
    Vec3 speed{0.f};
    CharacterController* cc = nullptr;

protected:
    void OnCreate() override { cc = GetComponent<CharacterController>(); }
    void OnUpdate() override { cc->SimpleMove(speed); }
};

class CharacterControllerTest : public ::testing::Test {
protected:
    // A standing capsule 2 m tall whose bottom is at `feet`.
    Walker* Spawn(const Vec3& feet) {
        GameObject* o = w.Object("Player", feet + Vec3(0, 1, 0));
        o->SetTag("Player");
        cc = o->AddComponent<CharacterController>();
        cc->height = 2.f;
        cc->radius = 0.4f;
        return o->AddComponent<Walker>();
    }
    float Bottom() const {
        return cc->transform().position().y + cc->center.y - cc->height * 0.5f;
    }
    Vec3 Pos() const { return cc->transform().position(); }

    PhysicsScene w;
    CharacterController* cc = nullptr;
};

TEST_F(CharacterControllerTest, FallsUnderGravityAndLandsGrounded) {
    w.Floor();
    Spawn({0, 3, 0});
    w.world.Frame();
    EXPECT_FALSE(cc->isGrounded());
    w.world.Wait(0.4f);
    // SimpleMove's own gravity: about g t² / 2 (a frame's worth of Euler error allowed).
    const float t = float(w.world.time.time());
    EXPECT_NEAR(Bottom(), 3.f - 0.5f * 9.81f * t * t, 9.81f * t / 60.f + 0.01f);
    EXPECT_LT(cc->velocity().y, -3.f);
    EXPECT_FALSE(cc->isGrounded());
    w.world.Wait(1.f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Bottom(), cc->skinWidth, 0.02f);
    EXPECT_NEAR(cc->velocity().y, 0.f, 0.2f);
    // Standing still stays grounded frame after frame.
    for (int i = 0; i < 30; ++i) {
        w.world.Frame();
        ASSERT_TRUE(cc->isGrounded()) << "frame " << i;
    }
}

TEST_F(CharacterControllerTest, WalksAtTheAskedSpeed) {
    w.Floor();
    auto* walker = Spawn({0, 0.1f, 0});
    w.world.Wait(0.5f);
    walker->speed = {0, 0, 3};
    const float z0 = Pos().z;
    w.world.Wait(1.f);
    EXPECT_NEAR(Pos().z - z0, 3.f, 0.1f);
    EXPECT_NEAR(cc->velocity().z, 3.f, 0.05f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterControllerTest, SlidesAlongAWallItWalksIntoAtAnAngle) {
    w.Floor();
    w.Box("Wall", {0, 1.5f, 2}, {20, 3, 0.5f});  // face at z = 1.75
    auto* walker = Spawn({0, 0.05f, 0});
    w.world.Wait(0.3f);
    walker->speed = Vec3(1, 0, 1) * 3.f;
    w.world.Wait(2.f);
    // Held off the wall by radius and skin, still moving along it.
    EXPECT_NEAR(Pos().z, 1.75f - cc->radius - cc->skinWidth, 0.03f);
    EXPECT_GT(Pos().x, 4.5f);
    EXPECT_GT(cc->velocity().x, 2.5f);
    EXPECT_TRUE(cc->collisionFlags() & CollisionSides);
}

struct StepCase {
    float stepHeight;
    bool climbs;
};

class CharacterStepTest : public CharacterControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CharacterStepTest, ClimbsStepsUpToStepOffsetOnly) {
    const StepCase c = GetParam();
    w.Floor();
    w.Box("Step", {0, c.stepHeight * 0.5f, 5}, {10, c.stepHeight, 6});  // front at z = 2
    auto* walker = Spawn({0, 0.05f, 0});
    cc->stepOffset = 0.3f;
    w.world.Wait(0.3f);
    walker->speed = {0, 0, 2};
    w.world.Wait(2.5f);
    if (c.climbs) {
        EXPECT_GT(Pos().z, 3.f);
        EXPECT_NEAR(Bottom(), c.stepHeight + cc->skinWidth, 0.03f);
        EXPECT_TRUE(cc->isGrounded());
    } else {
        // Held in front of the step, about a skin away, feet still on the floor.
        EXPECT_LT(Pos().z, 2.f - cc->radius - 0.01f);
        EXPECT_GT(Pos().z, 2.f - cc->radius - cc->skinWidth - 0.03f);
        EXPECT_NEAR(Bottom(), cc->skinWidth, 0.03f);
        EXPECT_TRUE(cc->isGrounded());
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, CharacterStepTest,
                         ::testing::Values(StepCase{0.2f, true}, StepCase{0.28f, true},
                                           StepCase{0.5f, false}, StepCase{1.0f, false}));

struct TunnelCase {
    float speed;
    float dt;
};

class CharacterTunnelTest : public CharacterControllerTest,
                            public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(CharacterTunnelTest, NeverPassesThroughAThinWall) {
    const TunnelCase c = GetParam();
    w.Floor();
    w.Box("Thin", {0, 1.5f, 3}, {10, 3, 0.02f});
    auto* walker = Spawn({0, 0.05f, 0});
    w.world.Wait(0.2f, c.dt);
    walker->speed = {0, 0, c.speed};
    w.world.Wait(2.f, c.dt);
    EXPECT_LT(Pos().z, 3.f - cc->radius);
    EXPECT_NEAR(Pos().z, 2.99f - cc->radius - cc->skinWidth, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, CharacterTunnelTest,
                         ::testing::Values(TunnelCase{10.f, 1 / 60.f}, TunnelCase{10.f, 1 / 10.f},
                                           TunnelCase{40.f, 1 / 20.f}));

TEST_F(CharacterControllerTest, CrouchingAsThePlayerDoesKeepsTheBottomInPlace) {
    w.Floor();
    auto* walker = Spawn({0, 0.2f, 0});
    (void)walker;
    w.world.Wait(0.5f);
    ASSERT_TRUE(cc->isGrounded());
    const float standingY = Pos().y;
    const float bottom = Bottom();
    // The player blends the height toward the target and sets the centre so
    // that the bottom stays where a standing capsule's bottom is.
    const float normalHeight = 2.f, crouchHeight = 1.f;
    for (float target : {crouchHeight, normalHeight}) {
        for (int i = 0; i < 90; ++i) {
            const float t = std::clamp(w.world.time.deltaTime() * 10.f, 0.f, 1.f);
            cc->height += (target - cc->height) * t;
            cc->center = {0, -(normalHeight - cc->height) / 2, 0};
            w.world.Frame();
            ASSERT_NEAR(Bottom(), bottom, 0.01f) << "frame " << i << " toward " << target;
            ASSERT_NEAR(Pos().y, standingY, 0.01f) << "frame " << i << " toward " << target;
            ASSERT_TRUE(cc->isGrounded()) << "frame " << i << " toward " << target;
        }
        EXPECT_NEAR(cc->height, target, 0.01f);
    }
    // The crouched capsule is what queries see: a ray at standing head height passes over it.
    cc->height = crouchHeight;
    cc->center = {0, -0.5f, 0};
    w.world.Frame();  // its next move takes the new shape up
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(w.scene(), {-3, bottom + 1.5f, 0}, {1, 0, 0}, hit, 6));
    EXPECT_TRUE(Physics::Raycast(w.scene(), {-3, bottom + 0.5f, 0}, {1, 0, 0}, hit, 6));
}

TEST_F(CharacterControllerTest, TriggersSeeTheMoverWithItsTag) {
    w.Floor();
    std::vector<std::string> log;
    auto* zone = w.Box("Zone", {0, 1, 3}, {4, 2, 1}, 0, true);
    struct TagLog : Component {
        std::vector<std::string>* log;
        void OnTriggerEnter(Collider& o) override { log->push_back("enter " + o.gameObject().tag()); }
        void OnTriggerExit(Collider& o) override { log->push_back("exit " + o.gameObject().tag()); }
    };
    zone->gameObject().AddComponent<TagLog>()->log = &log;
    auto* walker = Spawn({0, 0.05f, 0});
    walker->speed = {0, 0, 3};
    w.world.Wait(3.f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter Player", "exit Player"}));
    EXPECT_GT(Pos().z, 5.f);  // a trigger never blocks
}

TEST_F(CharacterControllerTest, MoveReportsWhatItTouchedAndIgnoresBadInput) {
    w.Floor();
    w.Box("Ceiling", {0, 3.5f, 0}, {10, 1, 10});  // underside at y = 3
    Spawn({0, 0.08f, 0});
    const Vec3 before = Pos();
    EXPECT_EQ(cc->Move({0, std::numeric_limits<float>::quiet_NaN(), 0}), CollisionNone);
    EXPECT_EQ(Pos(), before);
    EXPECT_TRUE(cc->Move({0, 5, 0}) & CollisionAbove);
    EXPECT_NEAR(Pos().y + 1.f, 3.f - cc->skinWidth, 0.02f);
    EXPECT_TRUE(cc->Move({0, -5, 0}) & CollisionBelow);
    EXPECT_TRUE(cc->isGrounded());
}

}  // namespace
}  // namespace lb

namespace lb {
namespace {

TEST(CharacterBodiesTest, ABoxDroppedOnTheMoverLandsOnItAndReportsTheHit) {
    test::PhysicsScene w;
    w.Floor();
    GameObject* player = w.Object("Player", {0, 1.05f, 0});
    player->SetTag("Player");
    player->AddComponent<CharacterController>()->radius = 0.5f;
    std::vector<std::string> log;
    auto* probe = w.Probe(player, log);
    auto* box = w.Box("Box", {0, 4, 0}, {0.5f, 0.5f, 0.5f});
    box->gameObject().AddComponent<Rigidbody>();
    w.world.Wait(1.5f);
    // Resting on the capsule's top (y = 2.05), not fallen through it.
    EXPECT_GT(box->transform().position().y, 2.f);
    ASSERT_FALSE(probe->collisions.empty());
    EXPECT_EQ(probe->collisions.front().gameObject, &box->gameObject());
    EXPECT_GT(glm::length(probe->collisions.front().relativeVelocity), 2.f);
}

}  // namespace
}  // namespace lb
