// Sphere casts and sphere overlaps.
#include "PhysicsFixture.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

using test::PhysicsScene;

TEST(SphereCastTest, SkipsWhatTheSphereOverlapsAtItsStartAndReportsTheNextCollider) {
    PhysicsScene w;
    // The caster's own body, around the start, and a ceiling above it.
    w.Box("Self", {0, 1, 0}, {1, 2, 1});
    w.Box("Ceiling", {0, 5.5f, 0}, {4, 1, 4});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(w.scene(), {0, 0.5f, 0}, 0.4f, {0, 1, 0}, hit, 10));
    EXPECT_EQ(hit.gameObject->name(), "Ceiling");
    EXPECT_NEAR(hit.distance, 5.f - 0.5f - 0.4f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 5.f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, -1.f, 1e-4f);
    // Nothing beyond the overlapped one within reach: no hit at all.
    EXPECT_FALSE(Physics::SphereCast(w.scene(), {0, 0.5f, 0}, 0.4f, {0, 1, 0}, hit, 3));
}

struct SphereCase {
    const char* what;
    Vec3 origin, direction;
    float radius, distance;
};

class SphereCastDistanceTest : public ::testing::TestWithParam<SphereCase> {};

// A unit cube at (0, 0, 10) and a sphere of radius 1 at (10, 0, 0).
TEST_P(SphereCastDistanceTest, MeetsTheShapeAtTheExactDistance) {
    const SphereCase& c = GetParam();
    PhysicsScene w;
    w.Box("Cube", {0, 0, 10}, {2, 2, 2});
    w.Sphere("Ball", {10, 0, 0}, 1.f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(w.scene(), c.origin, c.radius, c.direction, hit, 100)) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SphereCastDistanceTest,
    ::testing::Values(SphereCase{"cube face", {0.5f, 0.5f, 0}, {0, 0, 1}, 0.5f, 8.5f},
                      // Passing beside the cube's edge x = 1: touches where the
                      // centre is 0.5 from the edge, at z = 9 - sqrt(0.25 - 0.09).
                      SphereCase{"cube edge", {1.3f, 0, 0}, {0, 0, 1}, 0.5f, 9.f - std::sqrt(0.16f)},
                      SphereCase{"ball", {0, 0, 0}, {1, 0, 0}, 0.5f, 8.5f},
                      SphereCase{"radius zero is a ray", {0, 0, 0}, {0, 0, 1}, 0.f, 9.f}));

TEST(SphereCastTest, RespectsTheLayerMaskAndTheDefaultSkipsLayerTwo) {
    PhysicsScene w;
    w.Box("Hidden", {0, 0, 3}, {2, 2, 0.2f}, kIgnoreRaycastLayer);
    w.Box("Wall", {0, 0, 6}, {2, 2, 0.2f}, 5);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(w.scene(), {0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
    EXPECT_FALSE(Physics::SphereCast(w.scene(), {0, 0, 0}, 0.5f, {0, 0, 1}, hit, 100, LayerMask{1u}));
}

TEST(SphereCastTest, MeetsAMeshAndSkipsAMeshItStartsOn) {
    PhysicsScene w;
    auto* m = w.Object("Ground", {0, 0, 0})->AddComponent<MeshCollider>();
    m->vertices = {{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}};
    m->indices = {0, 2, 1};
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(w.scene(), {0, 3, 0}, 0.5f, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.gameObject->name(), "Ground");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-2f);  // Bullet's convex cast against triangles
    EXPECT_FALSE(Physics::SphereCast(w.scene(), {0, 0.2f, 0}, 0.5f, {0, -1, 0}, hit, 10));
}

TEST(OverlapSphereTest, ListsEveryColliderTouchingTheSphere) {
    PhysicsScene w;
    w.Box("Touching", {2, 0, 0}, {2, 2, 2});     // face at x = 1
    w.Sphere("Inside", {0, 0.2f, 0}, 0.1f);
    w.Box("Outside", {0, 0, 3}, {2, 2, 2});      // face at z = 2
    w.Box("OtherLayer", {0, -1, 0}, {1, 1, 1}, 9);
    std::vector<std::string> names;
    for (Collider* c : Physics::OverlapSphere(w.scene(), {0, 0, 0}, 1.f, LayerMask{1u}))
        names.push_back(c->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Touching", "Inside"}));
    EXPECT_EQ(Physics::OverlapSphere(w.scene(), {0, 0, 0}, 1.f).size(), 3u);
    EXPECT_TRUE(Physics::OverlapSphere(w.scene(), {0, 0, 0}, -1.f).empty());
}

}  // namespace
}  // namespace lb
