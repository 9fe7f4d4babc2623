// Building the mesh: what becomes walkable, and refusing bad input.
#include "NavTestScene.h"

#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace lb {
namespace {

using test::NavGeometryBuilder;

// Checks NavMesh::Build from both sides: geometry that must give a mesh, which is then probed with
// points and paths, and geometry or settings that must give null and a telling error. Tests of the
// first kind go through MustBuild, which reports the error but still returns the null, so each
// caller asserts on the mesh before using it. Tests of the second kind call Build directly and
// search the error for a fragment. Two suites run one body over a table, whose name field becomes
// the test's suffix.
std::unique_ptr<NavMesh> MustBuild(const NavGeometry& g, const NavMeshSettings& s = {}) {
    std::string error;
    auto mesh = NavMesh::Build(g, s, error);
    EXPECT_NE(mesh, nullptr) << error;
    return mesh;
}

struct TopCase {
    const char* name;
    float height;
    NavArea area;
    bool topWalkable;
};

class ObstacleTopTest : public ::testing::TestWithParam<TopCase> {};

// A 4 x 4 m block in the middle of a floor; a block lower than a step
// is the case where Recast would merge it with the floor.
TEST_P(ObstacleTopTest, TopIsWalkableOnlyWhenTheBlockIsNotAnObstacle) {
    const TopCase& c = GetParam();
    NavGeometryBuilder b;
    // Box takes its centre, so half the height puts the base on the floor at y = 0 and the top at
    // c.height.
    b.Floor(-10, -10, 10, 10).Box({0, c.height / 2, 0}, {4, c.height, 4}, c.area);
    auto mesh = MustBuild(b.geometry());
    ASSERT_TRUE(mesh);
    const Vec3 top(0, c.height, 0);
    EXPECT_EQ(mesh->IsOnMesh(top), c.topWalkable);
    // The open floor starts about 2.5 m from the centre, far beyond a reach of 0.3 m, so a point
    // found here can only be on the top.
    EXPECT_EQ(mesh->SamplePosition(top, 0.3f).has_value(), c.topWalkable);
    // For WalkableBlock there is mesh 1 m above this point, so the answer must also take height
    // into account.
    EXPECT_FALSE(mesh->IsOnMesh({0, 0, 0})) << "the floor under the block is covered";
    EXPECT_TRUE(mesh->IsOnMesh({6, 0, 6})) << "the open floor is walkable";
    // The floor beside the block ends one radius from its face at x = 2,
    // rounded up to whole cells.
    const auto beside = mesh->SamplePosition({2.1f, 0, 0}, 1.0f);
    ASSERT_TRUE(beside);
    const float cell = NavMeshSettings{}.cellSize;
    // Face at 2 plus the default radius of 0.5 gives 2.5. Rounding only moves the edge outward, so
    // the lower bound allows 1 cm and the upper one two cells.
    EXPECT_GE(beside->x, 2.5f - 0.01f);
    EXPECT_LE(beside->x, 2.5f + 2 * cell + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ObstacleTopTest,
                         ::testing::Values(TopCase{"LowObstacle", 0.3f, NavArea::Obstacle, false},
                                           TopCase{"TallObstacle", 1.0f, NavArea::Obstacle, false},
                                           TopCase{"WalkableBlock", 1.0f, NavArea::Walkable, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavMeshBuildTest, IgnoredTrianglesTakeNoPart) {
    NavGeometryBuilder b;
    // The wall runs the full depth of the floor. If it took part it would cut the floor in two,
    // and no complete path could join x = -5 to x = 5.
    b.Floor(-10, -10, 10, 10).Wall(-1, -10, 1, 10, 3.0f, NavArea::Ignore);
    auto mesh = MustBuild(b.geometry());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->CalculatePath({-5, 0, 0}, {5, 0, 0}).status, NavPathStatus::Complete);
    // Exactly the straight distance from -5 to 5: a longer path would mean that the ignored wall
    // still bends it.
    EXPECT_NEAR(mesh->CalculatePath({-5, 0, 0}, {5, 0, 0}).Length(), 10.0f, 0.05f);
}

TEST(NavMeshBuildTest, WallsKeepTheAgentRadiusAway) {
    NavGeometryBuilder b;
    b.Floor(-10, -10, 10, 10).Wall(-0.5f, -10, 0.5f, 10);
    NavMeshSettings s;
    s.agentRadius = 0.6f;
    auto mesh = MustBuild(b.geometry(), s);
    ASSERT_TRUE(mesh);
    // The point lies in the strip the radius clears, 0.5 m from the edge expected at 1.1 and 1.7 m
    // from the one at -1.1, so the nearest point is on the positive side.
    const auto nearest = mesh->SamplePosition({0.6f, 0, 3}, 3.0f);
    ASSERT_TRUE(nearest);
    // Face at x = 0.5, plus the radius, plus at most a cell of rounding.
    EXPECT_NEAR(nearest->x, 1.1f, s.cellSize + 0.01f);
}

TEST(NavMeshBuildTest, BoxFloorsAndSlopesFollowTheSlopeLimit) {
    NavGeometryBuilder b;
    // Centre at -0.25 and height 0.5 put the top face at y = 0.
    b.Box({0, -0.25f, 0}, {20, 0.5f, 20});  // a slab as the floor
    auto slab = MustBuild(b.geometry());
    ASSERT_TRUE(slab);
    EXPECT_TRUE(slab->IsOnMesh({3, 0, 3}));

    // A 30 degree ramp: walkable with a 45 degree limit, not with 20.
    NavGeometry ramp;
    const float rise = std::tan(30.0f * math::kDeg2Rad) * 10;
    ramp.vertices = {{0, 0, 0}, {10, rise, 0}, {10, rise, 10}, {0, 0, 10}};
    // Wound to face up: for the first triangle, (v3 - v0) x (v2 - v0) is about (-57.7, 100, 0),
    // with a positive y. The second has the same normal.
    ramp.indices = {0, 3, 2, 0, 2, 1};
    ramp.areas = {NavArea::Walkable, NavArea::Walkable};
    const Vec3 mid(5, rise / 2, 5);
    auto steepOk = MustBuild(ramp);
    ASSERT_TRUE(steepOk);
    EXPECT_TRUE(steepOk->IsOnMesh(mid));
    NavMeshSettings strict;
    strict.agentMaxSlope = 20;
    std::string error;
    // The ramp is the only geometry, so once it is too steep nothing is left to walk on, and Build
    // refuses instead of returning an empty mesh.
    EXPECT_EQ(NavMesh::Build(ramp, strict, error), nullptr);
    EXPECT_NE(error.find("no walkable surface"), std::string::npos) << error;
}

TEST(NavMeshBuildTest, PathsCrossTileBorders) {
    // 60 m is several tiles at the default cell size.
    NavGeometryBuilder b;
    b.Floor(-30, -5, 30, 5);
    auto mesh = MustBuild(b.geometry());
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->tileCount(), 2);
    // Both ends lie 2 m inside the floor, clear of the margin the radius takes. The path can only
    // be complete if the tiles between them are linked.
    const NavPath p = mesh->CalculatePath({-28, 0, 0}, {28, 0, 0});
    EXPECT_EQ(p.status, NavPathStatus::Complete);
    EXPECT_NEAR(p.Length(), 56.0f, 0.1f);
}

// One way to damage a good floor: spoil edits the geometry in place, and message is a fragment the
// error must contain.
struct GeometryFault {
    const char* name;
    std::function<void(NavGeometry&)> spoil;
    const char* message;
};

class BadGeometryTest : public ::testing::TestWithParam<GeometryFault> {};

TEST_P(BadGeometryTest, IsRefusedWithAClearMessage) {
    NavGeometryBuilder b;
    b.Floor(-5, -5, 5, 5);
    NavGeometry g = b.Take();
    GetParam().spoil(g);
    std::string error;
    EXPECT_EQ(NavMesh::Build(g, {}, error), nullptr);
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// The floor has 4 vertices, 6 indices and 2 areas, and the messages quote those counts. Index 4
// belongs to triangle 4 / 3 = 1, and dropping one area leaves 2 triangles with 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadGeometryTest,
    ::testing::Values(GeometryFault{"Empty", [](NavGeometry& g) { g = {}; }, "no walkable surface"},
                      GeometryFault{"LooseIndex", [](NavGeometry& g) { g.indices.push_back(0); },
                                    "not a whole number of triangles"},
                      GeometryFault{"MissingArea", [](NavGeometry& g) { g.areas.pop_back(); },
                                    "2 triangles but 1 areas"},
                      GeometryFault{"IndexOutOfRange", [](NavGeometry& g) { g.indices[4] = 99; },
                                    "triangle 1 uses vertex 99 of 4"},
                      GeometryFault{"NegativeIndex", [](NavGeometry& g) { g.indices[0] = -1; },
                                    "triangle 0 uses vertex -1"},
                      GeometryFault{"NaNVertex",
                                    [](NavGeometry& g) {
                                        g.vertices[2].y = std::numeric_limits<float>::quiet_NaN();
                                    },
                                    "vertex 2 is not a finite point"},
                      GeometryFault{"AllObstacle",
                                    [](NavGeometry& g) {
                                        for (auto& a : g.areas) a = NavArea::Obstacle;
                                    },
                                    "no walkable surface"},
                      GeometryFault{"TooManyTiles",
                                    [](NavGeometry& g) {
                                        // Vertex 0 stays at (-5, 0, -5) while the other three
                                        // corners move out, so the floor remains a flat, finite
                                        // rectangle facing up and only its size of some 900 km is
                                        // at fault.
                                        g.vertices[1].x = 9.0e5f;
                                        g.vertices[2] = {9.0e5f, 0, 9.0e5f};
                                        g.vertices[3].z = 9.0e5f;
                                    },
                                    "use a larger cellSize"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavMeshBuildTest, BadSettingsAreRefusedBeforeAnyWork) {
    NavGeometryBuilder b;
    b.Floor(-5, -5, 5, 5);
    NavMeshSettings s;
    s.cellSize = -1;
    std::string error;
    // The floor itself is good, so the refusal must come from the settings.
    EXPECT_EQ(NavMesh::Build(b.geometry(), s, error), nullptr);
    EXPECT_NE(error.find("cellSize"), std::string::npos) << error;
}

TEST(NavMeshBuildTest, AFloorTooNarrowForTheAgentGivesNoMesh) {
    NavGeometryBuilder b;
    // A radius of 0.5 taken off both sides needs more than 1 m of width; 0.6 m leaves nothing.
    b.Floor(0, 0, 0.6f, 20);  // narrower than two radii
    std::string error;
    EXPECT_EQ(NavMesh::Build(b.geometry(), {}, error), nullptr);
    EXPECT_NE(error.find("radius 0.5"), std::string::npos) << error;
}

}  // namespace
}  // namespace lb

namespace lb {
namespace {

// The mesh keeps its last few nearest-polygon answers; asked in any order,
// with the same point under boxes of other sizes and with points off the
// mesh in between, it must answer as a mesh asked each question first.
TEST(NavMeshBuildTest, RepeatedQuestionsGetTheAnswersOfFreshOnes) {
    NavGeometryBuilder b;
    b.Floor(-10, -10, 10, 10).Box({0, 0.5f, 0}, {4, 1, 4}, NavArea::Obstacle);
    auto asked = MustBuild(b.geometry());
    auto fresh = MustBuild(b.geometry());
    ASSERT_TRUE(asked && fresh);
    struct Question {
        Vec3 point;
        float reach;  // < 0: asks whether the point is on the mesh
    };
    // Neighbouring entries share a point but differ in reach or kind, so an answer kept for one
    // must not be given for the next. The points at y = 0.2 and y = 3 do the same for height.
    const std::vector<Question> questions = {
        {{6, 0, 6}, 0.5f},   {{6, 0, 6}, -1},    {{6, 0, 6}, 3.0f},   {{0, 0, 0}, 0.5f},
        {{0, 0, 0}, 3.0f},   {{0, 0, 0}, -1},    {{2.1f, 0, 0}, 1.0f}, {{40, 0, 40}, 2.0f},
        {{6, 0.2f, 6}, -1},  {{6, 3, 6}, -1},    {{6, 3, 6}, 3.5f},   {{-9, 0, 9}, 0.2f}};
    // Both kinds of question are turned into text, so that one comparison covers on, off, none and
    // a position to six decimals.
    auto answer = [](const NavMesh& m, const Question& q) {
        if (q.reach < 0) return std::string(m.IsOnMesh(q.point) ? "on" : "off");
        const auto p = m.SamplePosition(q.point, q.reach);
        return p ? std::to_string(p->x) + " " + std::to_string(p->y) + " " + std::to_string(p->z)
                 : std::string("none");
    };
    std::vector<std::string> want;
    // The second mesh is asked from last to first, so its kept answers have another history than
    // those of the first. Reversing the list then lines want[i] up with questions[i].
    for (auto it = questions.rbegin(); it != questions.rend(); ++it) want.push_back(answer(*fresh, *it));
    std::reverse(want.begin(), want.end());
    // From the second round on, the first questions meet whatever the end of the round before left
    // behind.
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < questions.size(); ++i) {
            // Each question twice in a row, then on to the next: hits and evictions both.
            EXPECT_EQ(answer(*asked, questions[i]), want[i]) << "question " << i << " round " << round;
            EXPECT_EQ(answer(*asked, questions[i]), want[i]) << "question " << i << " again";
        }
}

}  // namespace
}  // namespace lb
