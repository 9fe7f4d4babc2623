// An agent's local walls: fetched they are Detour's local boundary, segment
// for segment; kept, they claim to hold every wall within a reach only where
// a fresh fetch finds no other one there.
#include "LocalWalls.h"
#include "NavMeshDetour.h"
#include "NavTestScene.h"

#include <DetourCommon.h>
#include <DetourLocalBoundary.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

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
    std::string error;
    auto mesh = NavMesh::Build(b.Take(), {}, error);
    EXPECT_NE(mesh, nullptr) << error;
    return mesh;
}

struct Place {
    dtPolyRef ref = 0;
    float pos[3] = {};
};

// Anywhere in the yard, or every other time among the pillars.
bool RandomPlace(const NavMesh::Detour& d, std::mt19937& rng, Place& out) {
    std::uniform_real_distribution<float> u(-19, 19), pillars(-16, -7), pillarsZ(6, 15);
    const bool amongPillars = rng() % 2 == 0;
    const Vec3 at = amongPillars ? Vec3(pillars(rng), 0, pillarsZ(rng)) : Vec3(u(rng), 0, u(rng));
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

// Whether `fresh` has a wall within `reach` of `at` that `kept` lacks.
bool Misses(const LocalWalls& kept, const LocalWalls& fresh, const float* at, float reach) {
    for (int k = 0; k < fresh.count(); ++k) {
        const float* s = fresh.segment(k);
        float along = 0;
        if (dtDistancePtSegSqr2D(at, s, s + 3, along) <= reach * reach && !Holds(kept, s))
            return true;
    }
    return false;
}

TEST(LocalWallsTest, AFetchHoldsWhatDetoursLocalBoundaryHolds) {
    auto mesh = Yard();
    ASSERT_NE(mesh, nullptr);
    const NavMesh::Detour& d = mesh->detour();
    std::mt19937 rng(3);
    int crowded = 0;
    for (int i = 0; i < 400; ++i) {
        Place p;
        if (!RandomPlace(d, rng, p)) continue;
        dtLocalBoundary theirs;
        theirs.update(p.ref, p.pos, kRange, d.query, &d.filter);
        LocalWalls ours;
        ours.Fetch(p.ref, p.pos, kRange, d.query, &d.filter);
        const std::string where = "place " + std::to_string(i);
        ASSERT_EQ(ours.count(), theirs.getSegmentCount()) << where;
        for (int k = 0; k < ours.count(); ++k)
            for (int c = 0; c < 6; ++c)
                ASSERT_EQ(ours.segment(k)[c], theirs.getSegment(k)[c]) << where;
        EXPECT_EQ(ours.centre()[0], p.pos[0]);
        if (ours.count() == LocalWalls::kMaxSegments) ++crowded;
    }
    EXPECT_GT(crowded, 5) << "the yard should have places with more walls than a fetch holds";
}

// Wherever a kept set says it covers a reach, every wall that a fresh fetch
// finds within that reach is among those kept.
TEST(LocalWallsTest, ACoverNeverMissesAWallWithinReach) {
    auto mesh = Yard();
    ASSERT_NE(mesh, nullptr);
    const NavMesh::Detour& d = mesh->detour();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> step(-2.5f, 2.5f);
    int covered = 0, refused = 0, rightlyRefused = 0;
    for (int i = 0; i < 600; ++i) {
        Place from;
        if (!RandomPlace(d, rng, from)) continue;
        LocalWalls kept;
        kept.Fetch(from.ref, from.pos, kRange, d.query, &d.filter);
        // Walk a little over the mesh, as an agent would.
        const float goal[3] = {from.pos[0] + step(rng), from.pos[1], from.pos[2] + step(rng)};
        float to[3];
        dtPolyRef visited[16];
        int visitedCount = 0;
        ASSERT_TRUE(dtStatusSucceed(d.query->moveAlongSurface(from.ref, from.pos, goal, &d.filter,
                                                              to, visited, &visitedCount, 16)));
        LocalWalls fresh;
        fresh.Fetch(visited[visitedCount - 1], to, kRange, d.query, &d.filter);
        const bool misses = Misses(kept, fresh, to, kReach);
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
    w.Fetch(ref, &p.x, kRange, d.query, &d.filter);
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
    w.Fetch(0, at, kRange, mesh->detour().query, &mesh->detour().filter);
    EXPECT_EQ(w.count(), 0);
    EXPECT_LT(w.wholeWithin(), 0);
    EXPECT_FALSE(w.Cover(at, 0.1f));
}

}  // namespace
}  // namespace lb
