// An agent's local walls: fetched they are Detour's local boundary, segment
// for segment; kept, they claim to hold every wall within a reach only where
// a fresh fetch finds no other one there.
#include "LocalWalls.h"
#include "NavMeshDetour.h"
#include "NavTestScene.h"

#include <DetourCommon.h>
#include <DetourLocalBoundary.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace lb {
namespace {

using test::NavGeometryBuilder;

constexpr float kRange = 4.2f;  // what an enemy's walls are fetched within
constexpr float kReach = 2.5f;  // and how near it avoids them

// A 40 x 40 m floor with a few long walls and a field of pillars: open
// ground where few walls are near, and ground where more than a fetch
// holds are.
std::unique_ptr<NavMesh> Yard() {
    NavGeometryBuilder b;
    b.Floor(-20, -20, 20, 20).Wall(-12, -0.25f, 4, 0.25f).Wall(8, -18, 8.5f, 6);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const float x = -16 + 2.2f * float(i), z = 6 + 2.2f * float(j);
            b.Box({x, 1, z}, {0.6f, 2, 0.6f});
        }
    return test::BuildMesh(b.Take());
}

// A 30 x 30 m floor with a deck 2.4 m up across its middle, reached by a
// ramp at its east end: the floor under the deck and the deck lie over each
// other, and a search from the ramp meets both.
std::unique_ptr<NavMesh> Bridge() {
    NavGeometryBuilder b;
    b.Floor(-15, -15, 15, 15).Box({0, 2.3f, 0}, {12, 0.2f, 4});
    NavGeometry g = b.Take();
    // The ramp, from the deck's east edge down to the floor.
    const int first = int(g.vertices.size());
    g.vertices.insert(g.vertices.end(), {{6, 2.4f, -2}, {13, 0, -2}, {13, 0, 2}, {6, 2.4f, 2}});
    g.indices.insert(g.indices.end(), {first, first + 3, first + 2, first, first + 2, first + 1});
    g.areas.insert(g.areas.end(), {NavArea::Walkable, NavArea::Walkable});
    return test::BuildMesh(g);
}

struct Place {
    dtPolyRef ref = 0;
    float pos[3] = {};
};

// Anywhere on the mesh at about height y, or every other time among the
// yard's pillars.
bool RandomPlace(const NavMesh::Detour& d, std::mt19937& rng, Place& out, float y = 0) {
    std::uniform_real_distribution<float> u(-14, 14), pillars(-16, -7), pillarsZ(6, 15);
    const bool amongPillars = rng() % 2 == 0;
    const Vec3 at = amongPillars ? Vec3(pillars(rng), y, pillarsZ(rng)) : Vec3(u(rng), y, u(rng));
    Vec3 point;
    if (!d.Nearest(at, Vec3(1, 2, 1), out.ref, point)) return false;
    dtVcopy(out.pos, &point.x);
    return true;
}

bool Holds(const LocalWalls& w, const float* s) {
    for (int i = 0; i < w.count(); ++i)
        if (std::equal(s, s + 6, w.segment(i))) return true;
    return false;
}

// Every wall of the polygons a fetch at `p` searches, within the range
// and however many there are: the walls that fetch knows of.
std::vector<std::array<float, 6>> AllWallsAround(const NavMesh::Detour& d, const Place& p) {
    std::vector<std::array<float, 6>> out;
    dtPolyRef polys[LocalWalls::kMaxPolys];
    int polyCount = 0;
    d.query->findLocalNeighbourhood(p.ref, p.pos, kRange, &d.filter, polys, nullptr, &polyCount,
                                    LocalWalls::kMaxPolys);
    for (int j = 0; j < polyCount; ++j) {
        float segs[DT_VERTS_PER_POLYGON * 3 * 6];
        int n = 0;
        d.query->getPolyWallSegments(polys[j], &d.filter, segs, nullptr, &n,
                                     DT_VERTS_PER_POLYGON * 3);
        for (int k = 0; k < n; ++k) {
            std::array<float, 6> s;
            std::copy(segs + k * 6, segs + k * 6 + 6, s.begin());
            float along = 0;
            if (dtDistancePtSegSqr2D(p.pos, s.data(), s.data() + 3, along) <= kRange * kRange)
                out.push_back(s);
        }
    }
    return out;
}

// Whether one of `known` within `reach` of `at` is not among those `kept` holds.
bool Misses(const LocalWalls& kept, const std::vector<std::array<float, 6>>& known, const float* at,
            float reach) {
    for (const std::array<float, 6>& s : known) {
        float along = 0;
        if (dtDistancePtSegSqr2D(at, s.data(), s.data() + 3, along) <= reach * reach &&
            !Holds(kept, s.data()))
            return true;
    }
    return false;
}

struct MeshCase {
    const char* name;
    std::unique_ptr<NavMesh> (*make)();
    float minY, maxY;  // heights places are looked for at
};

class LocalWallsFetchTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(LocalWallsFetchTest, AFetchHoldsWhatDetoursLocalBoundaryHolds) {
    auto mesh = GetParam().make();
    ASSERT_NE(mesh, nullptr);
    const NavMesh::Detour& d = mesh->detour();
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> height(GetParam().minY, GetParam().maxY);
    int crowded = 0;
    for (int i = 0; i < 400; ++i) {
        Place p;
        if (!RandomPlace(d, rng, p, height(rng))) continue;
        dtLocalBoundary theirs;
        theirs.update(p.ref, p.pos, kRange, d.query, &d.filter);
        LocalWalls ours;
        ours.Fetch(p.ref, p.pos, kRange, d);
        const std::string where = "place " + std::to_string(i);
        ASSERT_EQ(ours.count(), theirs.getSegmentCount()) << where;
        for (int k = 0; k < ours.count(); ++k)
            for (int c = 0; c < 6; ++c)
                ASSERT_EQ(ours.segment(k)[c], theirs.getSegment(k)[c]) << where;
        EXPECT_EQ(ours.centre()[0], p.pos[0]);
        if (ours.count() == LocalWalls::kMaxSegments) ++crowded;
    }
    EXPECT_GT(crowded, 5) << "the mesh should have places with more walls than a fetch holds";
}

INSTANTIATE_TEST_SUITE_P(Meshes, LocalWallsFetchTest,
                         ::testing::Values(MeshCase{"Yard", Yard, 0, 0},
                                           MeshCase{"Bridge", Bridge, 0, 2.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only where the mesh lies over itself does a polygon have a partner.
TEST(PolyOverlapsTest, OnlyTheLayeredPartsOfAMeshOverlap) {
    for (const MeshCase& c : {MeshCase{"Yard", Yard, 0, 0}, MeshCase{"Bridge", Bridge, 0, 2.4f}}) {
        auto mesh = c.make();
        ASSERT_NE(mesh, nullptr);
        const NavMesh::Detour& d = mesh->detour();
        auto aloneAt = [&](const Vec3& p) {
            dtPolyRef ref = 0;
            Vec3 on;
            EXPECT_TRUE(d.Nearest(p, Vec3(0.5f, 0.5f, 0.5f), ref, on))
                << c.name << " at " << math::FormatVec3(p);
            return d.overlaps.Alone(*d.mesh, ref);
        };
        const bool layered = std::string(c.name) == "Bridge";
        EXPECT_TRUE(aloneAt({-12, 0, 12})) << c.name;
        if (layered) {
            EXPECT_FALSE(aloneAt({0, 2.4f, 0})) << "the deck";
            EXPECT_FALSE(aloneAt({0, 0, 0})) << "the floor under it";
        } else {
            EXPECT_TRUE(aloneAt({0, 0, -10})) << "open ground";
        }
        EXPECT_FALSE(d.overlaps.Alone(*d.mesh, 0)) << "no polygon is not known to be alone";
    }
}

// Wherever a kept set says it covers a reach, every wall within that reach
// of the polygons it was fetched from is among those kept, though it holds
// only the nearest few of them. (A wall that only a search from the new
// place reaches, round a corner, is left for the next fetch, as between
// any two fetches.)
TEST(LocalWallsTest, ACoverNeverMissesAWallWithinReach) {
    auto mesh = Yard();
    ASSERT_NE(mesh, nullptr);
    const NavMesh::Detour& d = mesh->detour();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> step(-2.5f, 2.5f);
    int covered = 0, refused = 0, rightlyRefused = 0;
    for (int i = 0; i < 2000; ++i) {
        Place from;
        if (!RandomPlace(d, rng, from)) continue;
        LocalWalls kept;
        kept.Fetch(from.ref, from.pos, kRange, d);
        // Walk a little over the mesh, as an agent would.
        const float goal[3] = {from.pos[0] + step(rng), from.pos[1], from.pos[2] + step(rng)};
        float to[3];
        dtPolyRef visited[16];
        int visitedCount = 0;
        ASSERT_TRUE(dtStatusSucceed(d.query->moveAlongSurface(from.ref, from.pos, goal, &d.filter,
                                                              to, visited, &visitedCount, 16)));
        const bool misses = Misses(kept, AllWallsAround(d, from), to, kReach);
        if (!kept.Cover(to, kReach)) {
            ++refused;
            rightlyRefused += misses ? 1 : 0;
            continue;
        }
        ++covered;
        EXPECT_FALSE(misses) << "place " << i << ": a wall within reach is missing";
    }
    // Both answers come up, and some refusals were needed: the kept walls
    // lacked one within reach.
    EXPECT_GT(covered, 50);
    EXPECT_GT(refused, 50);
    EXPECT_GT(rightlyRefused, 5);
}

TEST(LocalWallsTest, WhereFewWallsAreTheyAreWholeOverTheRange) {
    auto mesh = Yard();
    ASSERT_NE(mesh, nullptr);
    const NavMesh::Detour& d = mesh->detour();
    dtPolyRef ref = 0;
    Vec3 p;
    ASSERT_TRUE(
        d.Nearest(Vec3(0, 0, -10), Vec3(1, 2, 1), ref, p));  // open ground south of the long wall
    LocalWalls w;
    w.Fetch(ref, &p.x, kRange, d);
    ASSERT_LT(w.count(), LocalWalls::kMaxSegments);
    EXPECT_FLOAT_EQ(w.wholeWithin(), kRange);
    // Covered while the reach stays inside the range around the centre.
    const float nearBy[3] = {p.x + 1.5f, p.y, p.z};
    const float tooFar[3] = {p.x + 1.8f, p.y, p.z};
    EXPECT_TRUE(w.Cover(&p.x, kReach));
    EXPECT_TRUE(w.Cover(nearBy, kReach));
    EXPECT_FALSE(w.Cover(tooFar, kReach));
    EXPECT_FALSE(w.Cover(&p.x, kRange));
}

TEST(LocalWallsTest, NothingFetchedOrNoPolygonCoversNothing) {
    LocalWalls w;
    w.Reset();
    const float at[3] = {0, 0, 0};
    EXPECT_FALSE(w.Cover(at, 0.1f));
    auto mesh = Yard();
    ASSERT_NE(mesh, nullptr);
    w.Fetch(0, at, kRange, mesh->detour());
    EXPECT_EQ(w.count(), 0);
    EXPECT_LT(w.wholeWithin(), 0);
    EXPECT_FALSE(w.Cover(at, 0.1f));
}

}  // namespace
}  // namespace lb
