// Queries on a built mesh: nearest points, paths and rays along the surface.
#include "NavTestScene.h"

#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lb {
namespace {

using test::NavGeometryBuilder;

// A 30 x 30 m floor with a wall across the middle (open at its ends) and
// a closed room of walls in one corner.
class NavMeshQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        NavGeometryBuilder b;
        b.Floor(-15, -15, 15, 15)
            .Wall(-10, -0.25f, 10, 0.25f)  // across x, at z = 0
            .Wall(2, 4, 8, 4.5f)
            .Wall(2, 9.5f, 8, 10)  // room from (2, 4) to (8, 10)
            .Wall(2, 4, 2.5f, 10)
            .Wall(7.5f, 4, 8, 10)
            .Box({-8, 0.5f, 8}, {4, 1, 4}, NavArea::Obstacle);
        std::string error;
        mesh = NavMesh::Build(b.geometry(), {}, error);
        ASSERT_TRUE(mesh) << error;
    }
    std::unique_ptr<NavMesh> mesh;
};

struct SampleCase {
    const char* name;
    Vec3 point;
    float maxDistance;
    bool found;
    Vec3 expected;  // when found, to within a cell
};

class SamplePositionTest : public NavMeshQueryTest,
                           public ::testing::WithParamInterface<SampleCase> {};

TEST_P(SamplePositionTest, FindsTheNearestMeshPointWithinReach) {
    const SampleCase& c = GetParam();
    const auto p = mesh->SamplePosition(c.point, c.maxDistance);
    ASSERT_EQ(p.has_value(), c.found);
    if (!c.found) return;
    EXPECT_NEAR(p->x, c.expected.x, 0.2f);
    EXPECT_NEAR(p->y, c.expected.y, 0.12f);
    EXPECT_NEAR(p->z, c.expected.z, 0.2f);
    EXPECT_LE(math::Distance(*p, c.point), c.maxDistance);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, SamplePositionTest,
    ::testing::Values(SampleCase{"AboveTheFloor", {3, 1.2f, -5}, 2.0f, true, {3, 0, -5}},
                      SampleCase{"TooHighForTheReach", {3, 1.2f, -5}, 1.0f, false, {}},
                      // Obstacle from x -10 to -6: nearest walkable is its face plus the radius.
                      SampleCase{"InsideAnObstacle", {-6.5f, 0, 8}, 2.0f, true, {-5.5f, 0, 8}},
                      SampleCase{"FarOutside", {40, 0, 40}, 5.0f, false, {}},
                      SampleCase{"NegativeReach", {3, 0, -5}, -1.0f, false, {}},
                      SampleCase{"NaNReach", {3, 0, -5}, kNaN, false, {}},
                      SampleCase{"NaNPoint", {kNaN, 0, 0}, 5.0f, false, {}},
                      SampleCase{"AbsurdPoint", {1e30f, 0, 0}, 5.0f, false, {}},
                      SampleCase{"HugeReach", {3, 50, -5}, 1e30f, true, {3, 0, -5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavMeshQueryTest, PathGoesAroundTheWallEnd) {
    const NavPath p = mesh->CalculatePath({0, 0, -5}, {0, 0, 5});
    ASSERT_EQ(p.status, NavPathStatus::Complete);
    ASSERT_GE(p.corners.size(), 3u);
    EXPECT_NEAR(p.corners.front().z, -5.0f, 0.05f);
    EXPECT_NEAR(p.corners.back().z, 5.0f, 0.05f);
    // Around an end at |x| = 10 plus the radius; never through the wall.
    float widest = 0;
    for (const Vec3& c : p.corners) widest = std::max(widest, std::fabs(c.x));
    EXPECT_GT(widest, 10.0f);
    EXPECT_GT(p.Length(), 2 * std::hypot(10.0f, 5.0f) - 0.5f);
}

TEST_F(NavMeshQueryTest, ClosedRoomGivesAPartialPathToTheNearestReachablePoint) {
    const NavPath p = mesh->CalculatePath({-5, 0, 12}, {5, 0, 7});
    ASSERT_EQ(p.status, NavPathStatus::Partial);
    ASSERT_FALSE(p.corners.empty());
    const Vec3 end = p.corners.back();
    // Outside the room, hugging its walls: one radius (and a cell) from the room's outline.
    const float dx = std::max({2.0f - end.x, 0.0f, end.x - 8.0f});
    const float dz = std::max({4.0f - end.z, 0.0f, end.z - 10.0f});
    const float fromRoom = std::hypot(dx, dz);
    EXPECT_GT(fromRoom, 0.3f) << math::FormatVec3(end);
    EXPECT_LT(fromRoom, 0.5f + 0.3f) << math::FormatVec3(end);
}

TEST_F(NavMeshQueryTest, PathWithAnEndOffTheMeshIsInvalid) {
    EXPECT_EQ(mesh->CalculatePath({0, 0, 5}, {60, 0, 60}).status, NavPathStatus::Invalid);
    EXPECT_EQ(mesh->CalculatePath({60, 0, 60}, {0, 0, 5}).status, NavPathStatus::Invalid);
    EXPECT_TRUE(mesh->CalculatePath({60, 0, 60}, {0, 0, 5}).corners.empty());
}

TEST_F(NavMeshQueryTest, RaycastStopsAtTheWall) {
    const NavRaycastHit hit = mesh->Raycast({0, 0, -5}, {0, 0, 5});
    ASSERT_TRUE(hit.hit);
    // The wall's face at z = -0.25, less the radius.
    EXPECT_NEAR(hit.position.z, -0.75f, 0.2f);
    EXPECT_NEAR(hit.distance, 4.25f, 0.2f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.05f);

    const NavRaycastHit open = mesh->Raycast({-5, 0, -5}, {5, 0, -5});
    EXPECT_FALSE(open.hit);
    EXPECT_NEAR(open.distance, 10.0f, 0.01f);
    EXPECT_NEAR(open.position.x, 5.0f, 0.01f);

    const NavRaycastHit offMesh = mesh->Raycast({60, 0, 0}, {0, 0, 0});
    EXPECT_TRUE(offMesh.hit);
    EXPECT_FLOAT_EQ(offMesh.distance, 0.0f);
}

}  // namespace
}  // namespace lb
