// The crowd's polygon corridor: walked, shortcut, tidied and stretched side
// by side with Detour's, it holds the same polygons, position and end, and
// finds the same corners, also when its first polygon comes again later on.
#include "NavCorridor.h"
#include "NavMeshDetour.h"
#include "NavTestScene.h"
#include "StraightPath.h"

#include <DetourCommon.h>
#include <DetourPathCorridor.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace lb {
namespace {

using test::NavGeometryBuilder;

// Each leg of a planned path may take half of this. Joined at one shared polygon, two full legs
// make 32 + 32 - 1 = 63 polygons, which still fits.
constexpr int kRoom = 64;

// Two corridors with equal room. The comparison only means something while both get the same calls
// with the same arguments in the same order.
struct Pair {
    dtPathCorridor theirs;
    NavCorridor ours;
    Pair() {
        EXPECT_TRUE(theirs.init(kRoom));
        EXPECT_TRUE(ours.Init(kRoom));
    }
};

// Positions and ends are compared for exact equality, not within a tolerance: a difference in the
// last bit would grow over a long walk. The counts are asserted first because the loop indexes
// both paths by our count. A failed ASSERT_ leaves only this function, so callers that must stop
// check HasFatalFailure themselves.
void ExpectSame(const Pair& p, const std::string& when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(p.ours.pathCount(), p.theirs.getPathCount());
    for (int i = 0; i < p.ours.pathCount(); ++i)
        ASSERT_EQ(p.ours.path()[i], p.theirs.getPath()[i]) << "polygon " << i;
    EXPECT_EQ(p.ours.firstPoly(), p.theirs.getFirstPoly());
    EXPECT_EQ(p.ours.lastPoly(), p.theirs.getLastPoly());
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p.ours.pos()[k], p.theirs.getPos()[k]) << "position " << k;
        EXPECT_EQ(p.ours.target()[k], p.theirs.getTarget()[k]) << "end " << k;
    }
}

// Holds up to four corners of three floats each. The sizes must stay in step with the 4 that
// FindTheirs and FindOurs pass as the limit.
struct Corners {
    float verts[4 * 3] = {};
    unsigned char flags[4] = {};
    dtPolyRef polys[4] = {};
    int count = 0;
};

class CorridorWalk {
public:
    explicit CorridorWalk(uint32_t seed) : m_rng(seed), m_mesh(test::RollingRooms()) {}

    const NavMesh::Detour& d() const { return m_mesh->detour(); }

    bool RandomPoint(float* p, dtPolyRef& ref) {
        return test::RandomRoomsPoint(d(), m_rng, p, ref);
    }

    // A path between two random points by way of a third, handed to both:
    // the detour leaves shortcuts and tidier starts to be found.
    bool Plan(Pair& p, std::vector<dtPolyRef>& path) {
        float start[3], via[3], end[3];
        dtPolyRef from = 0, by = 0, to = 0;
        if (!RandomPoint(start, from) || !RandomPoint(via, by) || !RandomPoint(end, to))
            return false;
        std::vector<dtPolyRef> first(kRoom), second(kRoom);
        int n1 = 0, n2 = 0;
        d().query->findPath(from, by, start, via, &d().filter, first.data(), &n1, kRoom / 2);
        d().query->findPath(by, to, via, end, &d().filter, second.data(), &n2, kRoom / 2);
        // A path that cannot reach its goal, or runs out of room, stops at another polygon. The
        // second leg starts at `by`, so the two would not join up.
        if (n1 < 1 || n2 < 1 || first[size_t(n1 - 1)] != by) return false;
        path.assign(first.begin(), first.begin() + n1);
        // The second leg's first polygon is the first leg's last and is skipped: A B V and V C
        // become A B V C.
        path.insert(path.end(), second.begin() + 1, second.begin() + n2);
        if (path.size() < 2) return false;
        const int n = int(path.size());
        // The reset comes first, as it sets the position; setting the corridor then replaces the
        // path and the end but keeps that position, which lies in the path's first polygon.
        p.theirs.reset(from, start);
        p.ours.Reset(from, start);
        p.theirs.setCorridor(end, path.data(), n);
        p.ours.SetCorridor(end, path.data(), n);
        return true;
    }

    Corners FindTheirs(Pair& p) {
        Corners c;
        c.count = p.theirs.findCorners(c.verts, c.flags, c.polys, 4, d().query, &d().filter);
        return c;
    }
    Corners FindOurs(const Pair& p, PortalMemo* memo = nullptr) {
        Corners c;
        c.count = p.ours.FindCorners(c.verts, c.flags, c.polys, 4, d().query, &d().filter, memo);
        return c;
    }

    // Moves `p` by up to `reach` along x and z, at random.
    void Stray(float* p, float reach) {
        std::uniform_real_distribution<float> u(-1, 1);
        p[0] += u(m_rng) * reach;
        p[2] += u(m_rng) * reach;
    }

    // Steps toward the next corner, strayed sideways now and then (into
    // walls too), with the other operations mixed in.
    void Walk(Pair& p, int steps) {
        for (int s = 0; s < steps; ++s) {
            const std::string at = "step " + std::to_string(s);
            // Read from the mesh, and through one memo kept over the whole
            // walk, whose paths change under it in every way a walk has.
            const Corners theirs = FindTheirs(p), ours = FindOurs(p),
                          remembered = FindOurs(p, &m_memo);
            for (const Corners* c : {&ours, &remembered}) {
                const std::string which = at + (c == &ours ? "" : ", through the memo");
                ASSERT_EQ(c->count, theirs.count) << which;
                for (int i = 0; i < c->count * 3; ++i)
                    ASSERT_EQ(c->verts[i], theirs.verts[i]) << which;
                for (int i = 0; i < c->count; ++i) {
                    ASSERT_EQ(c->flags[i], theirs.flags[i]) << which;
                    ASSERT_EQ(c->polys[i], theirs.polys[i]) << which;
                }
            }
            if (ours.count == 0) return;
            const float* next = &ours.verts[(ours.count > 1 ? 1 : 0) * 3];
            if (s % 5 == 0) {
                const std::vector<dtPolyRef> before(p.theirs.getPath(),
                                                    p.theirs.getPath() + p.theirs.getPathCount());
                p.theirs.optimizePathVisibility(next, 12.0f, d().query, &d().filter);
                p.ours.OptimizePathVisibility(next, 12.0f, d().query, &d().filter);
                shortcuts += !std::equal(before.begin(), before.end(), p.theirs.getPath(),
                                         p.theirs.getPath() + p.theirs.getPathCount());
                ExpectSame(p, at + ", after a shortcut");
            }
            if (s % 7 == 3) {
                const bool t = p.theirs.optimizePathTopology(d().query, &d().filter);
                const bool o = p.ours.OptimizePathTopology(d().query, &d().filter);
                EXPECT_EQ(o, t) << at;
                tidies += t;
                ExpectSame(p, at + ", after a tidy");
            }
            if (s % 9 == 4) {
                float end[3];
                dtVcopy(end, p.ours.target());
                Stray(end, 0.8f);
                const bool t = p.theirs.moveTargetPosition(end, d().query, &d().filter);
                const bool o = p.ours.MoveTargetPosition(end, d().query, &d().filter);
                EXPECT_EQ(o, t) << at;
                ExpectSame(p, at + ", after the end moved");
            }
            float to[3];
            dtVsub(to, ours.verts, p.ours.pos());
            to[1] = 0;
            const float len = dtVlen(to);
            const float step = 0.35f;
            if (len > step) dtVscale(to, to, step / len);
            float npos[3];
            dtVadd(npos, p.ours.pos(), to);
            if (s % 4 == 1) Stray(npos, 0.6f);
            const bool t = p.theirs.movePosition(npos, d().query, &d().filter);
            const bool o = p.ours.MovePosition(npos, d().query, &d().filter);
            ASSERT_EQ(o, t) << at;
            ExpectSame(p, at + ", after a move");
            if (::testing::Test::HasFatalFailure()) return;
        }
    }

    std::mt19937 m_rng;
    std::unique_ptr<NavMesh> m_mesh;
    PortalMemo m_memo;
    int shortcuts = 0;  // that changed Detour's corridor
    // Times that Detour's tidy reported success.
    int tidies = 0;
};

TEST(NavCorridorTest, WalksAlikeWithDetoursCorridor) {
    int walks = 0, shortcuts = 0, tidies = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CorridorWalk w(seed);
        ASSERT_NE(w.m_mesh, nullptr);
        Pair p;
        std::vector<dtPolyRef> path;
        if (!w.Plan(p, path)) continue;
        ExpectSame(p, "planned");
        w.Walk(p, 200);
        // A failed ASSERT_ inside Walk returns from Walk alone; without this check the remaining
        // seeds would run on.
        if (HasFatalFailure()) return;
        ++walks;
        shortcuts += w.shortcuts;
        tidies += w.tidies;
    }
    // The walks went where the two could differ.
    EXPECT_GE(walks, 20);
    EXPECT_GT(shortcuts, 0);
    EXPECT_GT(tidies, 0);
}

// A corridor that goes back to where it started and on (as a merged slide
// can leave one): a move inside the first polygon cuts the loop off, as
// Detour's does, rather than being taken for a move that changes nothing.
TEST(NavCorridorTest, AMoveInAFirstPolygonThatComesAgainCutsTheLoop) {
    int tried = 0;
    for (uint32_t seed = 1; seed <= 40 && tried < 5; ++seed) {
        CorridorWalk w(seed);
        Pair p;
        std::vector<dtPolyRef> path;
        if (!w.Plan(p, path) || path.size() < 3) continue;
        ++tried;
        // A path A B C becomes A B A B C. The move visits only A, whose last place in the path is
        // index 2, so the two polygons before it go and A B C is left.
        std::vector<dtPolyRef> loop = {path[0], path[1]};
        loop.insert(loop.end(), path.begin(), path.end());
        const float* end = p.ours.target();
        // Copied out so that our corridor is not handed a pointer obtained from itself while it is
        // being set.
        float endCopy[3];
        dtVcopy(endCopy, end);
        p.theirs.setCorridor(endCopy, loop.data(), int(loop.size()));
        p.ours.SetCorridor(endCopy, loop.data(), int(loop.size()));
        // A move that goes nowhere stays in the first polygon for sure.
        float nudge[3];
        dtVcopy(nudge, p.ours.pos());
        ASSERT_TRUE(p.theirs.movePosition(nudge, w.d().query, &w.d().filter));
        ASSERT_TRUE(p.ours.MovePosition(nudge, w.d().query, &w.d().filter));
        ExpectSame(p, "seed " + std::to_string(seed));
        // For a loop of five polygons the count must be below 4, so dropping a single polygon is
        // not enough.
        EXPECT_LT(p.ours.pathCount(), int(loop.size()) - 1) << "the loop is gone";
    }
    // Guards against seeds that give no usable plan, which would leave the test with nothing
    // checked.
    EXPECT_EQ(tried, 5);
}

TEST(NavCorridorTest, WithoutRoomOrPolygonsItRefusesToMove) {
    NavCorridor none;
    EXPECT_FALSE(none.Init(0));
    const float at[3] = {0, 0, 0};
    none.Reset(7, at);
    EXPECT_EQ(none.pathCount(), 0);
    EXPECT_EQ(none.firstPoly(), 0u);

    auto mesh = test::RollingRooms();
    ASSERT_NE(mesh, nullptr);
    NavCorridor empty;
    ASSERT_TRUE(empty.Init(8));
    const float to[3] = {1, 0, 1};
    EXPECT_FALSE(empty.MovePosition(to, mesh->detour().query, &mesh->detour().filter));
    EXPECT_FALSE(empty.MoveTargetPosition(to, mesh->detour().query, &mesh->detour().filter));
    EXPECT_FALSE(empty.OptimizePathTopology(mesh->detour().query, &mesh->detour().filter));
    EXPECT_EQ(empty.pathCount(), 0);
}

}  // namespace
}  // namespace lb
