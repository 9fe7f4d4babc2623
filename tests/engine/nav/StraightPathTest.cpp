// The straight path along a polygon path, side by side with Detour's query:
// the same corners, flags and polygons for any start, end and corner
// count, for a path broken in the middle and for bad input, and the same
// again when the portals come from a memo filled by other searches.
#include "NavMeshDetour.h"
#include "NavTestScene.h"
#include "StraightPath.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace lb {
namespace {

constexpr int kMaxCorners = 16;

struct Corners {
    float verts[kMaxCorners * 3] = {};
    unsigned char flags[kMaxCorners] = {};
    dtPolyRef polys[kMaxCorners] = {};
    int count = 0;
};

struct Search {
    float start[3];
    float end[3];
    std::vector<dtPolyRef> path;
    int maxCorners;
};

class StraightPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_mesh = test::RollingRooms();
        ASSERT_NE(m_mesh, nullptr);
    }
    const NavMesh::Detour& d() const { return m_mesh->detour(); }

    bool RandomPoint(float* p, dtPolyRef& ref) {
        return test::RandomRoomsPoint(d(), m_rng, p, ref);
    }
    // Moves `p` by up to `reach` along x and z: off its polygon at times.
    void Stray(float* p, float reach) {
        std::uniform_real_distribution<float> u(-1, 1);
        p[0] += u(m_rng) * reach;
        p[2] += u(m_rng) * reach;
    }
    // A path between two random points; false when there is none.
    bool Plan(Search& s) {
        dtPolyRef from = 0, to = 0;
        if (!RandomPoint(s.start, from) || !RandomPoint(s.end, to)) return false;
        s.path.resize(256);
        int n = 0;
        d().query->findPath(from, to, s.start, s.end, &d().filter, s.path.data(), &n, 256);
        s.path.resize(size_t(n));
        return n > 0;
    }

    Corners Theirs(const Search& s) const {
        Corners c;
        d().query->findStraightPath(s.start, s.end, s.path.data(), int(s.path.size()), c.verts,
                                    c.flags, c.polys, &c.count, s.maxCorners);
        return c;
    }
    Corners Ours(const Search& s, PortalMemo* memo = nullptr) const {
        Corners c;
        c.count = FindStraightPath(*d().query, s.start, s.end, s.path.data(), int(s.path.size()),
                                   c.verts, c.flags, c.polys, s.maxCorners, memo);
        return c;
    }
    static void ExpectSame(const Corners& ours, const Corners& theirs, const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(ours.count, theirs.count);
        for (int i = 0; i < ours.count * 3; ++i) ASSERT_EQ(ours.verts[i], theirs.verts[i]) << i;
        for (int i = 0; i < ours.count; ++i) {
            ASSERT_EQ(ours.flags[i], theirs.flags[i]) << "corner " << i;
            ASSERT_EQ(ours.polys[i], theirs.polys[i]) << "corner " << i;
        }
    }

    std::unique_ptr<NavMesh> m_mesh;
    std::mt19937 m_rng{11};
};

TEST_F(StraightPathTest, FindsTheCornersDetourFinds) {
    int planned = 0, turning = 0, cut = 0;
    for (int round = 0; round < 300; ++round) {
        Search s;
        if (!Plan(s)) continue;
        ++planned;
        // Starts and ends off their polygons too, and every length of list.
        if (round % 3 == 1) Stray(s.start, 1.5f);
        if (round % 4 == 2) Stray(s.end, 1.5f);
        for (int corners : {1, 2, 3, 4, 8, kMaxCorners}) {
            s.maxCorners = corners;
            const Corners theirs = Theirs(s);
            ExpectSame(Ours(s), theirs,
                       "round " + std::to_string(round) + ", up to " + std::to_string(corners) +
                           " corners");
            if (HasFatalFailure()) return;
            if (corners == kMaxCorners && theirs.count > 2) ++turning;
            if (theirs.count == corners && corners < 4) ++cut;
        }
    }
    // The paths went round corners, and lists filled before the end.
    EXPECT_GE(planned, 200);
    EXPECT_GT(turning, 50);
    EXPECT_GT(cut, 50);
}

TEST_F(StraightPathTest, APathBrokenInTheMiddleEndsWhereDetoursDoes) {
    int broken = 0;
    for (int round = 0; round < 100 && broken < 30; ++round) {
        Search s, other;
        if (!Plan(s) || !Plan(other) || s.path.size() < 4) continue;
        // A polygon from elsewhere, with no link from the one before it.
        const size_t at = s.path.size() / 2;
        const dtPolyRef stranger = other.path.back();
        bool linked = false;
        for (dtPolyRef p : {s.path[at - 1], s.path[at]}) linked |= p == stranger;
        if (linked) continue;
        s.path[at] = stranger;
        s.maxCorners = kMaxCorners;
        ExpectSame(Ours(s), Theirs(s), "round " + std::to_string(round));
        if (HasFatalFailure()) return;
        ++broken;
    }
    EXPECT_EQ(broken, 30);
}

TEST_F(StraightPathTest, BadInputGivesNoCorners) {
    Search good;
    ASSERT_TRUE(Plan(good));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        void (*spoil)(Search&, float);
    };
    const Case cases[] = {
        {"no polygons", [](Search& s, float) { s.path.clear(); }},
        {"no first polygon", [](Search& s, float) { s.path[0] = 0; }},
        {"a first polygon of no tile", [](Search& s, float) { s.path[0] = 0x7fffffffu; }},
        {"a start that is no point", [](Search& s, float n) { s.start[0] = n; }},
        {"an end that is no point", [](Search& s, float n) { s.end[2] = n; }},
        {"no room for a corner", [](Search& s, float) { s.maxCorners = 0; }},
    };
    for (const Case& c : cases) {
        Search s = good;
        s.maxCorners = 4;
        c.spoil(s, nan);
        PortalMemo memo;
        EXPECT_EQ(Ours(s).count, 0) << c.what;
        EXPECT_EQ(Ours(s, &memo).count, 0) << c.what;
        EXPECT_EQ(Ours(s).count, Theirs(s).count) << c.what;
    }
}

// One memo serves searches from pushed starts over the same path, with the
// end moved, and over other paths in between: its answers stay Detour's.
TEST_F(StraightPathTest, AMemoChangesNoAnswer) {
    PortalMemo memo;
    int searches = 0;
    for (int round = 0; round < 60; ++round) {
        Search s, other;
        if (!Plan(s) || !Plan(other)) continue;
        s.maxCorners = 4;
        other.maxCorners = 4;
        for (int push = 0; push < 12; ++push) {
            const std::string what =
                "round " + std::to_string(round) + ", push " + std::to_string(push);
            Search pushed = s;
            Stray(pushed.start, 0.4f);
            if (push % 4 == 3) Stray(pushed.end, 0.5f);
            ExpectSame(Ours(pushed, &memo), Theirs(pushed), what);
            if (push % 5 == 2)
                ExpectSame(Ours(other, &memo), Theirs(other), what + ", another path");
            if (HasFatalFailure()) return;
            ++searches;
        }
        // The same path without its head, as after a step into the next
        // polygon: the held portals sit at other places now.
        if (s.path.size() > 2) {
            s.path.erase(s.path.begin());
            ExpectSame(Ours(s, &memo), Theirs(s), "round " + std::to_string(round) + ", headless");
        }
    }
    EXPECT_GE(searches, 400);
}

}  // namespace
}  // namespace lb
