// Ray casts: layers, exact distances, triggers, and what the ray cannot see.
#include "PhysicsFixture.h"

#include "engine/physics/PhysicsComponents.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

namespace lb {
namespace {

using test::PhysicsScene;

TEST(RaycastTest, AWallOnAMaskedLayerBlocksAndOneOutsideTheMaskDoesNot) {
    PhysicsScene w;
    w.Box("Near", {0, 0, 5}, {4, 4, 0.2f}, /*layer*/ 8);
    w.Box("Far", {0, 0, 10}, {4, 4, 0.2f}, /*layer*/ 0);
    RaycastHit hit;
    // Bits 8 and 0 are set, so both walls count and the nearer one wins.
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask{1u << 8 | 1u}));
    EXPECT_EQ(hit.gameObject->name(), "Near");
    // With only bit 0 set the near wall is passed through, not treated as the end of the ray.
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask{1u}));
    EXPECT_EQ(hit.gameObject->name(), "Far");
    // No wall is on layer 3, so a mask that matches nothing gives a miss.
    EXPECT_FALSE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask{1u << 3}));
}

TEST(RaycastTest, TheDefaultMaskSkipsLayerTwoOnly) {
    PhysicsScene w;
    w.Box("IgnoreRaycast", {0, 0, 3}, {4, 4, 0.2f}, kIgnoreRaycastLayer);
    // Layer 31 is the highest bit of the mask, so the default mask must reach to its very end.
    w.Box("Wall", {0, 0, 6}, {4, 4, 0.2f}, 31);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
    // An explicit mask brings the skipped layer back, and its wall is the nearer one.
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit, kInfinity, kAllLayers));
    EXPECT_EQ(hit.gameObject->name(), "IgnoreRaycast");
}

struct DistanceCase {
    const char* what;
    std::function<void(PhysicsScene&)> build;
    // The direction need not have length 1; the distance below is in metres either way.
    Vec3 origin, direction;
    float distance;
    Vec3 normal;
};

class RaycastDistanceTest : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(RaycastDistanceTest, HitsAtTheExactDistanceWithTheSurfaceNormal) {
    const DistanceCase& c = GetParam();
    PhysicsScene w;
    c.build(w);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w.scene(), c.origin, c.direction, hit, 1000)) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
    const Vec3 dir = glm::normalize(c.direction);
    // Worked out from the normalised direction: for (3, 0, 4) and 3.5 m the point is (2.1, 0,
    // 2.8).
    const Vec3 expectedPoint = c.origin + dir * c.distance;
    EXPECT_NEAR(glm::length(hit.point - expectedPoint), 0.f, 1e-4f) << c.what;
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.f, 1e-3f) << c.what;
}

const float kSqrt2 = std::sqrt(2.f);

INSTANTIATE_TEST_SUITE_P(
    Shapes, RaycastDistanceTest,
    ::testing::Values(
        DistanceCase{"box face", [](PhysicsScene& w) { w.Box("B", {0, 0, 10}, {2, 2, 2}); },
                     {0.3f, 0.2f, 0}, {0, 0, 1}, 9.f, {0, 0, -1}},
        DistanceCase{"thin box seen from above",
                     [](PhysicsScene& w) { w.Box("B", {0, 1, 0}, {4, 0.01f, 4}); },
                     {0.5f, 7.123f, -0.25f}, {0, -1, 0}, 6.118f, {0, 1, 0}},
        DistanceCase{"box turned 45 degrees, hit beside its near edge",
                     [](PhysicsScene& w) {
                         // Turned by 45 degrees, the box points an edge at the ray, at z = 10 -
                         // sqrt(2). At 0.3 m beside the edge the face lies 0.3 m further back,
                         // hence 10.3 - sqrt(2).
                         auto* b = w.Box("B", {0, 0, 10}, {2, 2, 2});
                         b->transform().SetEulerAngles({0, 45, 0});
                     },
                     {0.3f, 0, 0}, {0, 0, 1}, 10.3f - kSqrt2, {1 / kSqrt2, 0, -1 / kSqrt2}},
        DistanceCase{"scaled box with a centre offset",
                     [](PhysicsScene& w) {
                         auto* b = w.Box("B", {0, 0, 10}, {1, 1, 1});
                         // The scale acts on the offset too: the middle moves 2 m, to z = 12, and
                         // half the scaled size is 1, which leaves 11.
                         b->center = {0, 0, 1};
                         b->transform().SetLocalScale({2, 2, 2});
                     },
                     {0, 0, 0}, {0, 0, 1}, 11.f, {0, 0, -1}},
        DistanceCase{"sphere, slanting ray",
                     [](PhysicsScene& w) { w.Sphere("S", {3, 0, 4}, 1.5f); },
                     {0, 0, 0}, {3, 0, 4}, 3.5f, {-0.6f, 0, -0.8f}},
        DistanceCase{"capsule side",
                     [](PhysicsScene& w) {
                         auto* c = w.Object("C", {5, 0, 0})->AddComponent<CapsuleCollider>();
                         c->radius = 0.5f;
                         // The straight part reaches 1 m up and down, half the height less the
                         // radius. The ray at 0.9 is still on it, so the normal is level.
                         c->height = 3.f;
                     },
                     {0, 0.9f, 0}, {1, 0, 0}, 4.5f, {-1, 0, 0}},
        DistanceCase{"capsule cap",
                     [](PhysicsScene& w) {
                         auto* c = w.Object("C", {0, 0, 0})->AddComponent<CapsuleCollider>();
                         c->radius = 0.5f;
                         // The height includes the caps, so the top is at 1.5 and the ray from 10
                         // goes 8.5 m.
                         c->height = 3.f;
                     },
                     {0, 10, 0}, {0, -1, 0}, 8.5f, {0, 1, 0}},
        DistanceCase{"capsule lying along x",
                     [](PhysicsScene& w) {
                         auto* c = w.Object("C", {0, 0, 6})->AddComponent<CapsuleCollider>();
                         c->radius = 0.25f;
                         c->height = 4.f;
                         // Along x the straight part reaches 1.75 m, so the ray at 1.5 meets the
                         // side and not the cap.
                         c->direction = CapsuleDirection::X;
                     },
                     {1.5f, 0, 0}, {0, 0, 1}, 5.75f, {0, 0, -1}},
        DistanceCase{"mesh triangle",
                     [](PhysicsScene& w) {
                         auto* m = w.Object("M", {0, 2, 0})->AddComponent<MeshCollider>();
                         m->vertices = {{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}};
                         // This order of corners makes the face look up, towards the ray. The
                         // triangle lies at the object's height of 2.
                         m->indices = {0, 2, 1};
                     },
                     {0.1f, 10, 0.2f}, {0, -1, 0}, 8.f, {0, 1, 0}}));

TEST(RaycastTest, LengthLimitsTheRayAndInfinityReachesFar) {
    PhysicsScene w;
    w.Box("Far", {0, 0, 5000}, {10, 10, 1});
    RaycastHit hit;
    // The wall's near face is at 4999.5, half a metre beyond this length.
    EXPECT_FALSE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit, 4999.f));
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit, kInfinity));
    EXPECT_NEAR(hit.distance, 4999.5f, 1e-3f);
    // The direction need not be a unit vector.
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 250}, hit));
    // Still in metres; counted in lengths of the given direction it would be about 20.
    EXPECT_NEAR(hit.distance, 4999.5f, 1e-3f);
}

TEST(RaycastTest, BadInputFindsNothing) {
    PhysicsScene w;
    w.Box("B", {0, 0, 5}, {2, 2, 2});
    RaycastHit hit;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A direction of zero length cannot be normalised and must give a miss, not a NaN distance.
    EXPECT_FALSE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit, -1.f));
    EXPECT_FALSE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit, nan));
    EXPECT_FALSE(Physics::Raycast(w.scene(), {nan, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, nan, 1}, hit));
    // None of the failed casts may have put a collider into `hit`.
    EXPECT_EQ(hit.collider, nullptr);
}

TEST(RaycastTest, ARayStartingInsideAColliderPassesOutOfIt) {
    PhysicsScene w;
    // The ray starts at this box's centre. Its far wall at z = 1 lies in the ray's way and still
    // must not be reported.
    w.Box("Around", {0, 0, 0}, {2, 2, 2});
    w.Sphere("Ahead", {0, 0, 5}, 1.f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Ahead");
}

TEST(RaycastTest, HiddenDisabledAndDestroyedCollidersAreNotSeen) {
    PhysicsScene w;
    // The three that go stand in front of "Back", so any of them still seen would be hit first.
    auto* hidden = w.Box("Hidden", {0, 0, 2}, {2, 2, 0.2f});
    auto* disabled = w.Box("Disabled", {0, 0, 3}, {2, 2, 0.2f});
    auto* destroyed = w.Box("Destroyed", {0, 0, 4}, {2, 2, 0.2f});
    w.Box("Back", {0, 0, 8}, {2, 2, 0.2f});
    hidden->gameObject().SetActive(false);
    disabled->SetEnabled(false);
    // No frame runs before the cast: even an object only marked for destruction must be gone from
    // queries at once.
    w.scene().Destroy(&destroyed->gameObject());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Back");
    // Shown again, it blocks again.
    hidden->gameObject().SetActive(true);
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Hidden");
    w.world.Frame();  // the destroyed one is freed; nothing dangles
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Hidden");
}

TEST(RaycastTest, MovedResizedAndRelayeredCollidersAreSeenAtOnce) {
    PhysicsScene w;
    auto* b = w.Box("B", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // Needs neither a frame nor a sync: a moved transform is picked up by the next query.
    b->transform().SetPosition({0, 0, 7});
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
    // An edited size counts from the next frame, or at once after SyncTransforms.
    b->size = {1, 1, 3};
    // The box at z = 7 is now 3 m deep, so its near face is at 5.5.
    w.physics().SyncTransforms();
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
    b->size = {1, 1, 5};
    // The other way to make an edited size count: 5 m deep puts the near face at 4.5.
    w.world.Frame();
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    b->size = {1, 1, 3};
    w.physics().SyncTransforms();
    // Moving the parent moves the child's collider too.
    GameObject* parent = w.scene().CreateObject("Parent");
    // The parent stands at the origin, so the box stays at z = 7 until the parent moves.
    b->transform().SetParent(&parent->transform());
    parent->transform().SetPosition({0, 0, 1});
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit));
    // The centre is now at 8, less half the depth of 1.5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
    // A change of layer also counts at once; the default mask now skips the box.
    b->gameObject().SetLayer(kIgnoreRaycastLayer);
    EXPECT_FALSE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit));
}

// Between two queries of a frame the world catches up on only the poses
// that changed, while it can tell which: whatever moved, and however often,
// the next query must find every collider where it now is.
struct MoveBetweenQueries {
    const char* name;
    // Such moves are changes too, but they touch no collider.
    int lampMoves;       // objects without colliders, moved first
    bool moveGrandparent;  // of box A: from z 0 to z 2
    // Only the last place may count for the query.
    int boxBMoves;       // each 1 m further along x
};

class CollidersMovedBetweenQueries : public ::testing::TestWithParam<MoveBetweenQueries> {};

TEST_P(CollidersMovedBetweenQueries, AreSeenWhereTheyAre) {
    const MoveBetweenQueries& c = GetParam();
    PhysicsScene w;
    GameObject* grand = w.scene().CreateObject("Grand");
    // Collider A hangs two levels below "Grand", so a move of "Grand" changes A's world pose
    // without touching A's own transform.
    GameObject* parent = w.scene().CreateObject("Parent", &grand->transform());
    auto* a = w.Box("A", {0, 0, 5}, {1, 1, 1});
    a->transform().SetParent(&parent->transform());
    auto* b = w.Box("B", {5, 0, 0}, {1, 1, 1});
    std::vector<GameObject*> lamps;
    // At y = 5, clear of both rays, which run along z and x from the origin.
    for (int i = 0; i < 3; ++i) lamps.push_back(w.Object("Lamp" + std::to_string(i), {0, 5, 0}));
    // Out of the rays' way; enough of them that looking below a few moved
    // objects is cheaper than a pass over all.
    for (int i = 0; i < 30; ++i) w.Box("Crate" + std::to_string(i), {float(i), -20, 0}, {1, 1, 1});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit));  // the frame's full sync
    // The starting point for the cases where A does not move.
    ASSERT_NEAR(hit.distance, 4.5f, 1e-4f);

    // Goes round the three lamps, so 40 moves change the same few objects again and again.
    for (int i = 0; i < c.lampMoves; ++i)
        lamps[size_t(i) % lamps.size()]->transform().SetPosition({float(i), 5, 0});
    if (c.moveGrandparent) grand->transform().SetPosition({0, 0, 2});
    // Ends at x = 5 + boxBMoves; the places in between must leave no trace.
    for (int i = 0; i < c.boxBMoves; ++i) b->transform().SetPosition({6.0f + float(i), 0, 0});

    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, &a->gameObject());
    EXPECT_NEAR(hit.distance, c.moveGrandparent ? 6.5f : 4.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject, &b->gameObject());
    // Half a metre before the last centre: 12 moves end at x = 17 and give 16.5.
    EXPECT_NEAR(hit.distance, c.boxBMoves > 0 ? 5.5f + float(c.boxBMoves - 1) : 4.5f, 1e-4f);
}

// The cases run from a change that concerns no collider up to 44 changes between two queries. The
// results must be right whichever way the world catches up.
INSTANTIATE_TEST_SUITE_P(
    RaycastTest, CollidersMovedBetweenQueries,
    ::testing::Values(MoveBetweenQueries{"OnlyObjectsWithoutColliders", 2, false, 0},
                      MoveBetweenQueries{"ACollidersOwnObject", 0, false, 1},
                      MoveBetweenQueries{"AnAncestorTwoLevelsUp", 0, true, 0},
                      MoveBetweenQueries{"SomeOfEach", 3, true, 2},
                      MoveBetweenQueries{"OneColliderMovedAgainAndAgain", 0, false, 12},
                      MoveBetweenQueries{"MoreChangesThanAreKept", 40, true, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RaycastTest, TriggersAreHitByDefaultAndSkippedWhenAsked) {
    PhysicsScene w;
    // Its near face is at z = 2, in front of the wall, so whatever is hit tells whether triggers
    // count.
    w.Box("Trigger", {0, 0, 3}, {2, 2, 2}, 0, /*trigger*/ true);
    w.Box("Wall", {0, 0, 8}, {2, 2, 0.2f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Trigger");
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit, kInfinity, kDefaultRaycastMask,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
    // The scene may turn trigger hits off; an explicit Collide still hits them.
    w.physics().SetQueriesHitTriggers(false);
    // The same call as the first one, with no trigger argument, now follows the scene's setting.
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 0, 0}, {0, 0, 1}, hit, kInfinity, kDefaultRaycastMask,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject->name(), "Trigger");
}

TEST(RaycastTest, ADynamicBodyIsHitWhereTheSimulationPutIt) {
    PhysicsScene w;
    w.Floor();
    auto* box = w.Box("Crate", {0, 5, 0}, {1, 1, 1});
    box->gameObject().AddComponent<Rigidbody>();
    // The fall of 4.5 m takes just under a second, so the crate is at rest when the ray is cast.
    w.world.Wait(3.f);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w.scene(), {0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Crate");
    // Measured against the transform, not against 0.5, so it shows that the query and the object
    // agree on the place.
    EXPECT_NEAR(hit.distance, 10.f - (box->transform().position().y + 0.5f), 1e-4f);
}

// Colliders of one kind and size share their shape in the physics world;
// one that changes size, by its own settings or its object's scale, must
// take that size alone, and one made later at the new size must have it.
struct ResizeCase {
    const char* what;
    // Called for several colliders in one scene, so each call must give the same kind and size
    // under a new name.
    std::function<Collider*(PhysicsScene&, const std::string&, const Vec3&)> make;
    std::function<void(Collider&)> grow;  // to a reach of at least 1 m around its middle
};

// GoogleTest finds this function by the argument's type, so it must stay in the same namespace as
// ResizeCase.
void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.what;
}

// An enemy's body: the size every enemy of a level shares.
Collider* EnemyCapsule(PhysicsScene& w, const std::string& name, const Vec3& at) {
    auto* k = w.Object(name, at)->AddComponent<CapsuleCollider>();
    // Well short of the ray, which passes 0.8 m beside the middle.
    k->radius = 0.35f;
    k->height = 1.9f;
    return k;
}

class SharedSizeTest : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(SharedSizeTest, OneColliderResizedLeavesTheOthersOfItsSizeAlone) {
    const ResizeCase& c = GetParam();
    PhysicsScene w;
    Collider* a = c.make(w, "A", {0, 0, 0});
    // Same kind and size as A, but 10 m away, so it may share A's shape yet cannot be hit by A's
    // ray.
    c.make(w, "B", {10, 0, 0});
    // A ray straight down 0.8 m beside each middle: past both at first.
    auto hitsBeside = [&](float x) {
        RaycastHit hit;
        // Starts at y = 10 and is 20 m long, so it passes the full height of the shapes.
        return Physics::Raycast(w.scene(), {x + 0.8f, 10, 0}, {0, -1, 0}, hit, 20);
    };
    w.world.Frame();
    ASSERT_FALSE(hitsBeside(0)) << c.what;
    ASSERT_FALSE(hitsBeside(10)) << c.what;

    c.grow(*a);
    // Edited settings count from the next frame, so the check must not come before it.
    w.world.Frame();
    EXPECT_TRUE(hitsBeside(0)) << c.what;
    EXPECT_FALSE(hitsBeside(10)) << c.what << ": the other one grew with it";

    // Made at the old size and grown before any frame runs, so it must end up with the new size
    // and not the one it was made with.
    Collider* late = c.make(w, "Late", {20, 0, 0});
    c.grow(*late);
    w.world.Frame();
    EXPECT_TRUE(hitsBeside(20)) << c.what;
    // B must still be small after a second collider has changed size.
    EXPECT_FALSE(hitsBeside(10)) << c.what;
}

// Each case starts with a reach below 0.8 m and grows past it: the box to 1.25, the sphere to 1.2,
// the capsule to 1.0, and the scaled one to 0.35 · 3 = 1.05.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SharedSizeTest,
    ::testing::Values(
        ResizeCase{"box",
                   [](PhysicsScene& w, const std::string& n, const Vec3& p) -> Collider* {
                       return w.Box(n, p, {1, 1, 1});
                   },
                   [](Collider& col) {
                       static_cast<BoxCollider&>(col).size = {2.5f, 1, 2.5f};
                   }},
        ResizeCase{"sphere",
                   [](PhysicsScene& w, const std::string& n, const Vec3& p) -> Collider* {
                       return w.Sphere(n, p, 0.5f);
                   },
                   [](Collider& col) { static_cast<SphereCollider&>(col).radius = 1.2f; }},
        ResizeCase{"capsule",
                   EnemyCapsule,
                   [](Collider& col) { static_cast<CapsuleCollider&>(col).radius = 1.0f; }},
        ResizeCase{"capsule scaled by its object",
                   EnemyCapsule,
                   [](Collider& col) {
                       // Leaves the collider's own settings alone; the size in the world changes
                       // through the object only.
                       col.transform().SetLocalScale({3, 1, 3});
                   }}),
    [](const ::testing::TestParamInfo<ResizeCase>& info) {
        // Test names may not hold spaces, so only letters and digits are kept: "capsule scaled by
        // its object" becomes "capsulescaledbyitsobject".
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

}  // namespace
}  // namespace lb
