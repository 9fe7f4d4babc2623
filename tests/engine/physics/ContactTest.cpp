// Trigger enter / stay / exit and collision enter, as components receive them.
#include "PhysicsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lb {
namespace {

using test::PhysicsScene;

// A trigger volume with a probe, and a kinematic mover with a probe.
class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stay counts below rest on this: three frames must mean three steps, and so three
        // stay lines for each side.
        world.world.time.SetFixedStep(1.f / 60.f);  // one physics step per frame
        // The zone spans -1 to 1 on each axis and the mover starts at z = -5, so nothing overlaps
        // until a test calls MoveTo. Both probes write to one log, which lets a test check the
        // order of the two sides' hooks as well.
        zone = world.Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
        world.Probe(&zone->gameObject(), log);
        mover = world.Sphere("Mover", {0, 0, -5}, 0.5f);
        mover->gameObject().SetTag("Player");
        // The body is what makes the mover count as moving: two colliders without one report
        // nothing to each other. Being kinematic, it stays where MoveTo puts it.
        mover->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
        world.Probe(&mover->gameObject(), log);
    }
    void MoveTo(const Vec3& p) { mover->transform().SetPosition(p); }
    // Hands over the lines gathered so far and leaves the log empty, so the next check sees only
    // what came after this call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    // Looks for whole lines and leaves the log as it is, so lines from before an event must be
    // dropped with Take first if they are not to be counted.
    size_t Count(const std::string& line) const { return size_t(std::count(log.begin(), log.end(), line)); }

public:
    // Public because the leave cases are lambdas outside the class that reach these through a
    // TriggerTest reference.
    PhysicsScene world;
    BoxCollider* zone = nullptr;
    SphereCollider* mover = nullptr;
    std::vector<std::string> log;
};

TEST_F(TriggerTest, EnterThenStayEveryStepThenExit) {
    world.world.Frame();
    EXPECT_TRUE(Take().empty());
    MoveTo({0, 0, 0});
    world.world.Frame();
    // The whole log is compared, so this also checks that the volume hears first and that the step
    // of the enter brings no stay.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone enter Mover", "Mover enter Zone"}));
    world.world.Frames(3);
    EXPECT_EQ(Count("Zone stay Mover"), 3u);
    EXPECT_EQ(Count("Mover stay Zone"), 3u);
    // Drops the stay lines, so that the comparison after the exit sees that step alone.
    Take();
    MoveTo({0, 0, 5});
    world.world.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone exit Mover", "Mover exit Zone"}));
    world.world.Frames(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, TheOtherCollidersTagCanBeReadInTheHook) {
    struct TagReader : Component {
        std::string seen;
        void OnTriggerEnter(Collider& other) override { seen = other.gameObject().tag(); }
    };
    auto* reader = zone->gameObject().AddComponent<TagReader>();
    MoveTo({0, 0, 0});
    world.world.Frame();
    EXPECT_EQ(reader->seen, "Player");
}

// One way for an overlap to end without the mover travelling out. It gets the whole fixture, since
// some cases act on the mover and one on the zone itself.
struct LeaveCase {
    const char* what;
    std::function<void(TriggerTest&)> leave;
};

// TriggerTest is a plain fixture, so the parameter comes in through the interface class and the
// same SetUp serves both kinds of test.
class TriggerLeaveTest : public TriggerTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerLeaveTest, AColliderGoneWhileInsideReportsExitOnceAndNothingAfter) {
    MoveTo({0, 0, 0});
    world.world.Frame();
    // Drops the enter lines, so the counts below cover only what the leaving itself brings.
    Take();
    GetParam().leave(*this);
    // The exit goes to the volume at once, while the collider still exists.
    EXPECT_EQ(Count("Zone exit Mover"), 1u) << GetParam().what;
    // Further steps must neither repeat the exit nor go on reporting a stay for a pair that has
    // ended.
    world.world.Frames(3);
    EXPECT_EQ(Count("Zone exit Mover"), 1u) << GetParam().what;
    EXPECT_EQ(Count("Zone stay Mover"), 0u) << GetParam().what;
}

// No name function is given, so gtest numbers the cases and the texts may hold spaces. The checks
// print the text to tell which case failed.
INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerLeaveTest,
    ::testing::Values(LeaveCase{"collider disabled", [](TriggerTest& t) { t.mover->SetEnabled(false); }},
                      LeaveCase{"object hidden",
                                [](TriggerTest& t) { t.mover->gameObject().SetActive(false); }},
                      LeaveCase{"object destroyed",
                                [](TriggerTest& t) { t.world.scene().Destroy(&t.mover->gameObject()); }},
                      LeaveCase{"collider destroyed",
                                [](TriggerTest& t) { t.world.scene().Destroy(t.mover); }},
                      LeaveCase{"trigger disabled", [](TriggerTest& t) { t.zone->SetEnabled(false); }}));

TEST_F(TriggerTest, ADisabledColliderEnteringAgainReportsANewEnter) {
    MoveTo({0, 0, 0});
    world.world.Frame();
    mover->SetEnabled(false);
    world.world.Frame();
    // The first enter and the exit from disabling are dropped here. The mover has not left the
    // origin, so the enter counted below can only come from enabling it again.
    Take();
    mover->SetEnabled(true);
    world.world.Frame();
    EXPECT_EQ(Count("Zone enter Mover"), 1u);
}

TEST_F(TriggerTest, AHookThatDestroysTheOtherObjectIsSafe) {
    struct Destroyer : Component {
        void OnTriggerEnter(Collider& other) override { scene().Destroy(&other.gameObject()); }
    };
    // The zone now carries two hook receivers: the probe from SetUp keeps logging while this one
    // destroys the visitor in the middle of the enter report.
    zone->gameObject().AddComponent<Destroyer>();
    MoveTo({0, 0, 0});
    world.world.Frames(3);
    EXPECT_EQ(world.scene().FindObject("Mover"), nullptr);
    // The destroyed visitor still owes the zone its exit, and the later frames must not add a
    // second one.
    EXPECT_EQ(Count("Zone exit Mover"), 1u);
}

TEST_F(TriggerTest, LayersThatDoNotTouchReportNothing) {
    mover->gameObject().SetLayer(4);
    // The zone was built on layer 0, so this switches off exactly the pair under test. It is set
    // before the move, while the two are still apart.
    world.physics().IgnoreLayerCollision(0, 4);
    MoveTo({0, 0, 0});
    world.world.Frames(2);
    EXPECT_TRUE(Take().empty());
}

// The crate lies wholly inside the zone, but neither has a Rigidbody. Overlap alone is not enough:
// one of the pair has to be able to move.
TEST(TriggerPairsTest, TwoStillCollidersNeverReportContact) {
    PhysicsScene w;
    std::vector<std::string> log;
    w.Probe(&w.Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true)->gameObject(), log);
    w.Box("Crate", {0, 0, 0}, {1, 1, 1});
    w.world.Frames(3);
    EXPECT_TRUE(log.empty());
}

// Collisions --------------------------------------------------------------------

struct DropResult {
    // Stays zero when no hook came, which would pass a check for a gentle hit. Callers therefore
    // assert the hook count first.
    Vec3 relativeVelocity{0.f};
    int hooks = 0;
    int floorHooks = 0;
};

// Drops a unit box whose underside starts `height` above the floor's top at y = 0, hence the extra
// 0.5 for its centre. `startSpeed` is positive downward.
DropResult Drop(float height, float startSpeed = 0.f) {
    PhysicsScene w;
    std::vector<std::string> log;
    auto* floor = w.Floor();
    auto* floorProbe = w.Probe(&floor->gameObject(), log);
    auto* box = w.Box("Box", {0, height + 0.5f, 0}, {1, 1, 1});
    auto* body = box->gameObject().AddComponent<Rigidbody>();
    body->SetVelocity({0, -startSpeed, 0});
    auto* probe = w.Probe(&box->gameObject(), log);
    // Long enough to land and then rest: a fall of 2 m takes about 0.64 s, so any repeated enter
    // from the resting box would show up in the counts.
    w.world.Wait(3.f);
    DropResult r;
    r.hooks = int(probe->collisions.size());
    r.floorHooks = int(floorProbe->collisions.size());
    if (!probe->collisions.empty()) {
        // The first contact is the landing; a later one could only be a slower bounce.
        r.relativeVelocity = probe->collisions.front().relativeVelocity;
        EXPECT_EQ(probe->collisions.front().gameObject, &floor->gameObject());
        EXPECT_NEAR(probe->collisions.front().point.y, 0.f, 0.05f);
    }
    if (!floorProbe->collisions.empty()) {
        // Each side sees the other's velocity relative to itself.
        EXPECT_NEAR(glm::length(floorProbe->collisions.front().relativeVelocity + r.relativeVelocity), 0.f,
                    1e-5f);
    }
    return r;
}

TEST(CollisionTest, ABoxDroppedFromTwoMetresHitsFasterThanTwoUnitsPerSecond) {
    const DropResult r = Drop(2.f);
    ASSERT_GE(r.hooks, 1);
    EXPECT_EQ(r.floorHooks, r.hooks);
    // Free fall from 2 m lands at sqrt(2 g h) = 6.26 m/s; the floor moves up relative to the box.
    EXPECT_GT(glm::length(r.relativeVelocity), 2.f);
    // Positive although the box falls: the value is the other object's velocity as seen from the
    // box, 0 - (-6.26).
    EXPECT_NEAR(r.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.f), 0.4f);
}

TEST(CollisionTest, AGentleContactStaysBelowTwoUnitsPerSecond) {
    // The impact speed is sqrt(0.3² + 2 · 9.81 · 0.02), about 0.69 m/s, well under the limit of 2.
    const DropResult r = Drop(0.02f, 0.3f);
    ASSERT_GE(r.hooks, 1);
    EXPECT_LT(glm::length(r.relativeVelocity), 2.f);
}

TEST(CollisionTest, ARestingBoxReportsEnterOnceNotEveryStep) {
    const DropResult r = Drop(0.5f);
    EXPECT_EQ(r.hooks, 1);
}

// Rigid bodies ------------------------------------------------------------------

TEST(RigidbodyTest, FallsUnderGravityAndStopsOnTheFloor) {
    PhysicsScene w;
    w.Floor();
    auto* box = w.Box("Box", {0, 10, 0}, {1, 1, 1});
    auto* body = box->gameObject().AddComponent<Rigidbody>();
    w.world.Wait(0.5f);
    // Half a second of free fall: about 1.2 m down, moving at about 4.9 m/s.
    EXPECT_NEAR(box->transform().position().y, 10.f - 0.5f * 9.81f * 0.25f, 0.15f);
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.5f, 0.25f);
    // The centre has 9.5 m to fall before the box touches, about 1.4 s in all, so this leaves some
    // two seconds for it to settle.
    w.world.Wait(3.f);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(body->velocity()), 0.f, 0.05f);
}

TEST(RigidbodyTest, WithoutGravityOrWhenKinematicItKeepsItsPlace) {
    PhysicsScene w;
    auto* floating = w.Box("Floating", {0, 5, 0}, {1, 1, 1})->gameObject().AddComponent<Rigidbody>();
    floating->useGravity = false;
    auto* kinematic = w.Box("Kinematic", {3, 5, 0}, {1, 1, 1})->gameObject().AddComponent<Rigidbody>();
    // Gravity stays at its default here: being kinematic must be enough to hold the body up.
    kinematic->isKinematic = true;
    w.world.Wait(1.f);
    EXPECT_NEAR(floating->transform().position().y, 5.f, 1e-4f);
    EXPECT_NEAR(kinematic->transform().position().y, 5.f, 1e-4f);
}

// A kinematic body moved by a script hits with the speed it moves at: a
// floating box it walks into is carried off at about that speed, not just
// nudged out of the overlap.
TEST(RigidbodyTest, AKinematicBodyMovedByAScriptPushesWithItsSpeed) {
    PhysicsScene w;
    auto* pusher = w.Box("Pusher", {-2, 0, 0}, {1, 1, 1});
    pusher->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    auto* box = w.Box("Box", {0, 0, 0}, {1, 1, 1});
    auto* body = box->gameObject().AddComponent<Rigidbody>();
    body->useGravity = false;
    constexpr float kSpeed = 2.0f;
    const float dt = 1.0f / 60.0f;
    w.world.Frame();
    // The faces start 1 m apart and the pusher covers 1/30 m a frame, so they meet after 30 frames
    // and the last 15 do the pushing.
    for (int i = 0; i < 45; ++i) {
        // Only the transform is written and no velocity is ever set, so the speed of the push has
        // to come from the distance moved per step.
        pusher->transform().Translate({kSpeed * dt, 0, 0});
        w.world.Frame();
    }
    // Touching after half a second; the box has been pushed for the rest.
    EXPECT_GT(body->velocity().x, kSpeed * 0.8f);
    EXPECT_NEAR(body->velocity().y, 0.f, 0.2f);
    // The pusher ends at x = -0.5 with its face at 0, so a box pushed clear of it has its centre
    // at 0.5 or beyond; 0.3 leaves some slack.
    EXPECT_GT(box->transform().position().x, 0.3f);
    // A body that stands still pushes nothing: the box drifts on at the speed it got.
    const float drift = body->velocity().x;
    w.world.Frames(10);
    EXPECT_NEAR(body->velocity().x, drift, 0.05f);
}

TEST(RigidbodyTest, VelocityAndForcesMoveIt) {
    PhysicsScene w;
    auto* body = w.Box("Box", {0, 0, 0}, {1, 1, 1})->gameObject().AddComponent<Rigidbody>();
    body->useGravity = false;
    body->mass = 2.f;
    body->SetVelocity({1, 0, 0});
    // Read back before any frame has run: a velocity that was set, and the impulse below, must
    // show at once and not only after the next step.
    EXPECT_EQ(body->velocity(), Vec3(1, 0, 0));
    body->AddForce({0, 0, 4}, ForceMode::Impulse);  // 4 N s on 2 kg: +2 m/s
    EXPECT_NEAR(body->velocity().z, 2.f, 1e-5f);
    w.world.Wait(1.f);
    EXPECT_NEAR(body->transform().position().x, 1.f, 0.05f);
    EXPECT_NEAR(body->transform().position().z, 2.f, 0.1f);
}

TEST(RigidbodyTest, AScriptMovingTheBodyPutsItThere) {
    PhysicsScene w;
    auto* box = w.Box("Box", {0, 0, 0}, {1, 1, 1});
    box->gameObject().AddComponent<Rigidbody>()->useGravity = false;
    // Lets the simulation take the body up at the origin first, so the position written next has
    // to win over the one it already holds.
    w.world.Frame();
    box->transform().SetPosition({7, 1, 2});
    w.world.Frames(2);
    EXPECT_NEAR(glm::length(box->transform().position() - Vec3(7, 1, 2)), 0.f, 1e-4f);
}

TEST(RigidbodyTest, ACentreOffsetIsKeptBetweenBodyAndObject) {
    PhysicsScene w;
    w.Floor();
    auto* box = w.Box("Box", {0, 3, 0}, {1, 1, 1});
    box->center = {0, 0.5f, 0};
    // With the collider off the object's origin, a box that tipped would also swing the object's
    // position and spoil the height check.
    box->gameObject().AddComponent<Rigidbody>()->freezeRotation = true;
    w.world.Wait(3.f);
    // The box's bottom (object y + 0.5 - 0.5) rests on the floor.
    EXPECT_NEAR(box->transform().position().y, 0.f, 0.02f);
}

}  // namespace
}  // namespace lb

namespace lb {
namespace {

using test::PhysicsScene;

TEST(RigidbodyTest, RemovingTheBodyLeavesAStaticColliderWhereItWas) {
    PhysicsScene w;
    auto* box = w.Box("Box", {0, 10, 0}, {1, 1, 1});
    auto* body = box->gameObject().AddComponent<Rigidbody>();
    w.world.Wait(0.3f);
    w.scene().Destroy(body);
    // The height is read only after this frame, once the removal has taken effect, so the later
    // comparison can be exact.
    w.world.Frame();
    const float y = box->transform().position().y;
    EXPECT_LT(y, 10.f);
    w.world.Wait(0.5f);
    EXPECT_FLOAT_EQ(box->transform().position().y, y);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 20, 0}, {0, -1, 0}, hit));
    // The ray meets the top face, half a unit above the centre, which shows that queries find the
    // collider at the height where the fall ended.
    EXPECT_NEAR(hit.distance, 20.f - (y + 0.5f), 1e-4f);
}

TEST(RigidbodyTest, WhenTheBodysColliderGoesAnotherOfTheObjectCarriesIt) {
    PhysicsScene w;
    w.Floor();
    auto* first = w.Box("Box", {0, 3, 0}, {1, 1, 1});
    GameObject& object = first->gameObject();
    // The small sphere sits inside the box and cannot reach the floor while the box is there. The
    // final height tells who carries the body: 0.5 for the box, 0.25 for the sphere, far below the
    // floor for neither.
    object.AddComponent<SphereCollider>()->radius = 0.25f;
    object.AddComponent<Rigidbody>();
    w.world.Frame();
    w.scene().Destroy(first);
    w.world.Wait(3.f);
    // It fell and rests on the sphere now.
    EXPECT_NEAR(object.transform().position().y, 0.25f, 0.03f);
}

TEST(CollisionTest, LayersThatDoNotTouchPassThroughEachOther) {
    PhysicsScene w;
    w.physics().IgnoreLayerCollision(9, 10);
    w.Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, 10);
    auto* box = w.Box("Ghost", {0, 1, 0}, {1, 1, 1}, 9);
    box->gameObject().AddComponent<Rigidbody>();
    w.world.Wait(1.f);
    // The floor slab reaches down to y = -1. In one second of free fall the ghost drops about 4.9
    // m, from 1 to about -3.9, so it is well past the slab.
    EXPECT_LT(box->transform().position().y, -1.f);
}

TEST(CollisionTest, AHookDestroyingTheOtherObjectIsSafe) {
    PhysicsScene w;
    struct Crusher : Component {
        int hits = 0;
        void OnCollisionEnter(const Collision& c) override {
            ++hits;
            scene().Destroy(c.gameObject);
        }
    };
    auto* floor = w.Floor();
    auto* crusher = floor->gameObject().AddComponent<Crusher>();
    // The three boxes start at one height and 2 m apart, so they land together without touching
    // each other, and the hook destroys objects while several contacts are fresh.
    for (int i = 0; i < 3; ++i)
        w.Box("Box" + std::to_string(i), {float(i) * 2, 1.f, 0}, {1, 1, 1})->gameObject().AddComponent<Rigidbody>();
    w.world.Wait(2.f);
    EXPECT_EQ(crusher->hits, 3);
    // Only the floor's collider is left, so the destroyed boxes have gone from the physics world
    // too and not just from the scene.
    EXPECT_EQ(w.physics().colliderCount(), 1u);
}

TEST(CollisionTest, ASceneEndingWithBodiesAndTriggersInsideLeavesCleanly) {
    // Declared outside the block so that it outlives the scene: a probe that reported during
    // teardown would still have a log to write to.
    std::vector<std::string> log;
    {
        PhysicsScene w;
        w.Floor();
        w.Probe(&w.Box("Zone", {0, 0.5f, 0}, {4, 1, 4}, 0, true)->gameObject(), log);
        w.Box("Box", {0, 0.5f, 0}, {1, 1, 1})->gameObject().AddComponent<Rigidbody>();
        w.world.Wait(0.5f);
        // Shows that the box really was inside the zone; otherwise the empty log at the end would
        // prove nothing.
        EXPECT_FALSE(log.empty());
        log.clear();
    }
    // No exit hooks from a scene being torn down.
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace lb

namespace lb {
namespace {

using test::PhysicsScene;

// An enemy-like object: a kinematic body with a solid child and a trigger child.
TEST(CompoundTest, CollidersUnderOneBodyIgnoreEachOtherAndItsTriggerChildSeesTheWorld) {
    PhysicsScene w;
    w.world.time.SetFixedStep(1.f / 60.f);
    std::vector<std::string> log;
    GameObject* enemy = w.Object("Enemy", {0, 1, -6});
    enemy->AddComponent<Rigidbody>()->isKinematic = true;
    auto* bodyPart = w.Box("Torso", {0, 0, 0}, {1, 2, 1});
    // With false the zero position counts as an offset from the parent, so the torso and the sense
    // volume sit on the enemy at z = -6 and not on the crate at the origin.
    bodyPart->transform().SetParent(&enemy->transform(), false);
    auto* sense = w.Box("Sense", {0, 0, 0}, {3, 3, 3}, 0, true);
    sense->transform().SetParent(&enemy->transform(), false);
    w.Probe(&sense->gameObject(), log);
    w.Box("Crate", {0, 1, 0}, {1, 1, 1});  // a still, static collider
    w.world.Frames(2);
    EXPECT_TRUE(log.empty());  // its own torso is not reported
    // The sense volume is 3 deep, so it moves from -7.5..-4.5 to -2.5..0.5 and now covers the
    // crate. The body on the parent is what makes this child trigger a moving one.
    enemy->transform().SetPosition({0, 1, -1});
    w.world.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Sense enter Crate"}));
}

}  // namespace
}  // namespace lb

namespace lb {
namespace {

using test::PhysicsScene;

// Each kind of thing that can move through a trigger, or a trigger that
// moves over something still: each reports its enter once and its exit once.
struct MoverKind {
    // Used as the test's name suffix, where gtest takes only letters, digits and underscores.
    const char* name;
    // Builds the pair; returns the object that moves, set off from x = -6.
    GameObject* (*build)(PhysicsScene& w);
    // Moves it one frame's worth toward x = +6 (scripts and bodies differ).
    void (*advance)(GameObject& o);
};

// This one falls along y and has no floor to stop it. It nears the zone at about 14.6 m/s, some
// 0.24 m a step, and overlaps it over 1 m of travel, so about four steps see it inside.
GameObject* DroppedBoxThroughZone(PhysicsScene& w) {
    w.Box("Zone", {0, 4, 0}, {3, 0.5f, 3}, 0, true);
    auto* box = w.Box("Mover", {0, 8, 0}, {0.5f, 0.5f, 0.5f});
    box->gameObject().AddComponent<Rigidbody>()->SetVelocity({0, -12, 0});
    return &box->gameObject();
}

// There is no Rigidbody here: the controller alone has to make the object count as a mover.
GameObject* WalkerThroughZone(PhysicsScene& w) {
    w.Floor();
    w.Box("Zone", {0, 1, 0}, {2, 2, 2}, 0, true);
    GameObject* o = w.Object("Mover", {-6, 1.1f, 0});
    o->AddComponent<CharacterController>();
    return o;
}

// The roles are swapped: the trigger itself travels, and the crate has no body at all.
GameObject* ZoneOverCrate(PhysicsScene& w) {
    w.Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* zone = w.Box("Mover", {-6, 0.5f, 0}, {1, 1, 1}, 0, true);
    zone->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    return &zone->gameObject();
}

GameObject* ZoneThroughZone(PhysicsScene& w) {
    w.Box("Zone", {0, 0.5f, 0}, {1, 1, 1}, 0, true);
    auto* zone = w.Sphere("Mover", {-6, 0.5f, 0}, 0.4f, 0, true);
    zone->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    return &zone->gameObject();
}

// Nothing to do: gravity and the starting velocity carry the box.
void Fall(GameObject&) {}
void Walk(GameObject& o) { o.GetComponent<CharacterController>()->Move({0.25f, 0, 0}); }
// Writes the position outright. At 0.25 a frame, 60 frames lead from x = -6 to 9, through the
// middle and well out on the other side.
void Slide(GameObject& o) { o.transform().SetPosition(o.transform().position() + Vec3(0.25f, 0, 0)); }

class TriggerKindsTest : public ::testing::TestWithParam<MoverKind> {};

TEST_P(TriggerKindsTest, EntersOnceAndLeavesOnce) {
    PhysicsScene w;
    w.world.time.SetFixedStep(1.f / 60.f);
    std::vector<std::string> log;
    GameObject* mover = GetParam().build(w);
    w.Probe(mover, log);
    for (int frame = 0; frame < 60; ++frame) {
        // Moves first, so that the step inside Frame already sees the new place.
        GetParam().advance(*mover);
        w.world.Frame();
    }
    const auto count = [&](const std::string& what) {
        return std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            // Matches only the start of the line, so the name of the other object, which differs
            // between the kinds, does not matter.
            return l.rfind("Mover " + what + " ", 0) == 0;
        });
    };
    EXPECT_EQ(count("enter"), 1);
    EXPECT_EQ(count("exit"), 1);
    // The number of stays depends on how fast each kind crosses, so only a lower bound is common
    // to them.
    EXPECT_GE(count("stay"), 1);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().rfind("Mover enter ", 0), 0u) << log.front();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TriggerKindsTest,
    ::testing::Values(MoverKind{"FastFallingBody", DroppedBoxThroughZone, Fall},
                      MoverKind{"CharacterController", WalkerThroughZone, Walk},
                      MoverKind{"MovingTriggerOverAStillCrate", ZoneOverCrate, Slide},
                      MoverKind{"TriggerThroughTrigger", ZoneThroughZone, Slide}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lb
