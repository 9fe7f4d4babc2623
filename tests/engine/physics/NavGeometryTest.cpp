// The static geometry handed to the navigation mesh builder.
#include "PhysicsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lb {
namespace {

using test::PhysicsScene;

struct Bounds {
    // Starts inside out, so the first vertex sets both ends. With no matching triangle it stays
    // infinite, and a comparison with real bounds fails instead of passing by chance.
    Vec3 lo{INFINITY}, hi{-INFINITY};
};

// Bounds of the triangles with `area`.
Bounds Of(const NavGeometry& g, NavArea area) {
    Bounds b;
    // `areas` has one entry per triangle, and triangle t has its corners at indices 3t, 3t + 1 and
    // 3t + 2.
    for (size_t t = 0; t < g.areas.size(); ++t) {
        if (g.areas[t] != area) continue;
        for (int k = 0; k < 3; ++k) {
            const Vec3 v = g.vertices[size_t(g.indices[3 * t + k])];
            b.lo = glm::min(b.lo, v);
            b.hi = glm::max(b.hi, v);
        }
    }
    return b;
}

TEST(NavGeometryTest, AFloorAndAnObstacleBecomeOutwardFacingTriangles) {
    PhysicsScene w;
    // Keeps its default area, which the checks below expect to be Walkable.
    w.Box("Floor", {0, -0.5f, 0}, {20, 1, 10});
    auto* pillar = w.Box("Pillar", {3, 1, 2}, {1, 2, 1});
    pillar->navArea = NavArea::Obstacle;
    const NavGeometry g = CollectNavGeometry(w.scene());
    // Two boxes of 12 triangles with three indices each, 72 in all.
    ASSERT_EQ(g.indices.size(), 2u * 12u * 3u);
    ASSERT_EQ(g.areas.size(), 24u);
    EXPECT_EQ(std::count(g.areas.begin(), g.areas.end(), NavArea::Walkable), 12);
    EXPECT_EQ(std::count(g.areas.begin(), g.areas.end(), NavArea::Obstacle), 12);
    const Bounds floor = Of(g, NavArea::Walkable);
    // Compared exactly: -10, -1 and -5 follow from halves that a float holds without rounding.
    EXPECT_EQ(floor.lo, Vec3(-10, -1, -5));
    EXPECT_EQ(floor.hi, Vec3(10, 0, 5));
    const Bounds obstacle = Of(g, NavArea::Obstacle);
    EXPECT_EQ(obstacle.lo, Vec3(2.5f, 0, 1.5f));
    EXPECT_EQ(obstacle.hi, Vec3(3.5f, 2, 2.5f));
    // Stops the test here on a bad index, before the loop below uses the indices to read vertices.
    for (int i : g.indices) ASSERT_TRUE(i >= 0 && size_t(i) < g.vertices.size());

    // Every triangle's normal points away from its box's centre; the top faces point up.
    int upward = 0;
    for (size_t t = 0; t < g.areas.size(); ++t) {
        const Vec3 a = g.vertices[size_t(g.indices[3 * t])], b = g.vertices[size_t(g.indices[3 * t + 1])],
                   c = g.vertices[size_t(g.indices[3 * t + 2])];
        // The normal follows from the order of the corners. Its length is not 1, but the dot
        // product below needs only its sign.
        const Vec3 n = glm::cross(b - a, c - a);
        const Vec3 centre = g.areas[t] == NavArea::Walkable ? Vec3(0, -0.5f, 0) : Vec3(3, 1, 2);
        // From the centre of a convex box the way to a triangle's middle leads outward, so a
        // negative product means reversed corners.
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.f - centre), 0.f) << "triangle " << t;
        if (glm::normalize(n).y > 0.99f) ++upward;
    }
    EXPECT_EQ(upward, 4);  // two triangles on each top
}

TEST(NavGeometryTest, LeavesOutTriggersHiddenMovingIgnoredAndMoverColliders) {
    PhysicsScene w;
    w.Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    w.Box("Trigger", {5, 1, 5}, {2, 2, 2}, 0, true);
    w.Box("Hidden", {5, 1, -5}, {2, 2, 2})->gameObject().SetActive(false);
    w.Box("Disabled", {-5, 1, -5}, {2, 2, 2})->SetEnabled(false);
    // An ordinary falling body: where it stands now says nothing about where it will be.
    w.Box("Crate", {-5, 1, 5}, {1, 1, 1})->gameObject().AddComponent<Rigidbody>();
    // Has no body of its own. It is left out because its parent, the cart, carries one, so the
    // parents have to be looked at too.
    auto* carried = w.Box("Carried", {0, 0, 0}, {1, 1, 1});
    GameObject* cart = w.Object("Cart", {8, 1, 0});
    cart->AddComponent<Rigidbody>()->isKinematic = true;
    carried->transform().SetParent(&cart->transform(), false);
    w.Box("Ignored", {0, 1, 8}, {1, 1, 1})->navArea = NavArea::Ignore;
    w.Object("Player", {0, 1, 0})->AddComponent<CharacterController>();
    const NavGeometry g = CollectNavGeometry(w.scene());
    // The other boxes would also give 12 triangles each, so the bounds below confirm that these
    // belong to the floor.
    EXPECT_EQ(g.areas.size(), 12u);  // the floor only
    const Bounds b = Of(g, NavArea::Walkable);
    EXPECT_EQ(b.lo, Vec3(-10, -1, -10));
    EXPECT_EQ(b.hi, Vec3(10, 0, 10));
}

TEST(NavGeometryTest, MeshesArePlacedInWorldSpaceWithoutTheirFaultyTriangles) {
    PhysicsScene w;
    auto* mesh = w.Object("Ramp", {0, 0, 0})->AddComponent<MeshCollider>();
    // Stretches x only, so the corner at x = 1 must come out at x = 2.
    mesh->transform().SetLocalScale({2, 1, 1});
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {9, 9, 9}};
    // Index 7 points past the four vertices. Only its triangle is dropped, not the whole mesh.
    mesh->indices = {0, 2, 1, 0, 1, 7};  // the second triangle is faulty and left out
    const NavGeometry g = CollectNavGeometry(w.scene());
    ASSERT_EQ(g.areas.size(), 1u);
    // The corners come out in the order 0, 2, 1 as given; swapping two would turn the face over.
    EXPECT_EQ(g.vertices[size_t(g.indices[0])], Vec3(0, 0, 0));
    EXPECT_EQ(g.vertices[size_t(g.indices[1])], Vec3(0, 0, 1));
    EXPECT_EQ(g.vertices[size_t(g.indices[2])], Vec3(2, 0, 0));
}

TEST(NavGeometryTest, ACapsuleLyingDownIsCoveredAlongItsLength) {
    PhysicsScene w;
    auto* log = w.Object("Log", {0, 0.5f, 0})->AddComponent<CapsuleCollider>();
    log->radius = 0.5f;
    // The height includes both caps, so along z the capsule reaches 2 m either way.
    log->height = 4.f;
    log->direction = CapsuleDirection::Z;
    const NavGeometry g = CollectNavGeometry(w.scene());
    const Bounds b = Of(g, NavArea::Walkable);
    EXPECT_NEAR(b.lo.z, -2.f, 1e-5f);
    EXPECT_NEAR(b.hi.z, 2.f, 1e-5f);
    EXPECT_NEAR(b.lo.y, 0.f, 1e-5f);
    EXPECT_NEAR(b.hi.y, 1.f, 1e-5f);
    for (const Vec3& v : g.vertices) {
        // The straight part ends 1.5 m from the middle, half the height less the radius. Clamping
        // z finds the nearest point of the axis, and each vertex must be one radius away from it.
        const Vec3 onAxis(0, 0.5f, std::clamp(v.z, -1.5f, 1.5f));
        EXPECT_NEAR(glm::distance(v, onAxis), 0.5f, 1e-5f);
    }
}

TEST(NavGeometryTest, ASphereBecomesTrianglesOnItsSurface) {
    PhysicsScene w;
    w.Sphere("Ball", {10, 1, 0}, 1.f);
    const NavGeometry g = CollectNavGeometry(w.scene());
    ASSERT_FALSE(g.Empty());
    const Bounds b = Of(g, NavArea::Walkable);
    EXPECT_NEAR(b.lo.y, 0.f, 1e-5f);
    EXPECT_NEAR(b.hi.y, 2.f, 1e-5f);
    // Also shows that a vertex lies on the equator, at 10 + 1 along x.
    EXPECT_NEAR(b.hi.x, 11.f, 1e-5f);
    for (const Vec3& v : g.vertices) EXPECT_NEAR(glm::distance(v, Vec3(10, 1, 0)), 1.f, 1e-5f);
    for (size_t t = 0; t < g.areas.size(); ++t) {
        const Vec3 a = g.vertices[size_t(g.indices[3 * t])], b2 = g.vertices[size_t(g.indices[3 * t + 1])],
                   c = g.vertices[size_t(g.indices[3 * t + 2])];
        // The same outward test as for the boxes, measured from the ball's centre.
        EXPECT_GT(glm::dot(glm::cross(b2 - a, c - a), (a + b2 + c) / 3.f - Vec3(10, 1, 0)), 0.f) << t;
    }
}

}  // namespace
}  // namespace lb
