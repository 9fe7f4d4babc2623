#pragma once
// Internal: the walls around an agent, the wall segments of the mesh
// polygons near where it stood when they were fetched, nearest first.
//
// They are fetched as Detour's local boundary fetches them (the same
// polygons, the same segments, the same order), and they also know how far
// around that place they are whole: every wall of those polygons nearer
// than that is held, not only the nearest few. An agent that only looks at
// walls within a short reach can then keep them until it walks far enough
// that one within its reach might be missing. (A wall that only a search
// from the new place would reach, round a corner, waits for the next
// fetch, as it does between any two.)
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>

namespace lb {

class LocalWalls {
public:
    static constexpr int kMaxSegments = 8;
    /// Polygons the search around the agent visits at most.
    static constexpr int kMaxPolys = 16;

    /// Holds nothing, and claims nothing about any place.
    void Reset();
    /// The kMaxSegments segments nearest to `pos` (seen from above) within
    /// `range`, from the polygons of mesh `d` around `ref` within that
    /// range that its filter passes. Without a polygon, none.
    void Fetch(dtPolyRef ref, const float* pos, float range, const NavMesh::Detour& d);

    /// True when every wall of the fetched polygons within `reach` of `pos`
    /// is held: `pos` is near enough to where they were fetched.
    bool Cover(const float* pos, float reach) const;

    const float* centre() const { return m_centre; }
    int count() const { return m_count; }
    /// Segment `i`: its two ends, x y z each.
    const float* segment(int i) const { return m_segs[i].ends; }
    /// Every wall of the fetched polygons nearer than this to the centre is
    /// held; below 0 when that is not known (nothing fetched, or the search
    /// ran out of room).
    float wholeWithin() const { return m_wholeWithin; }

private:
    struct Segment {
        float ends[6];
        float distSqr;  // from the centre, seen from above
    };
    // Keeps the nearest kMaxSegments; returns the squared distance of the
    // one left out (the new one or the farthest held), negative if none was.
    float Add(float distSqr, const float* ends);

    float m_centre[3] = {};
    Segment m_segs[kMaxSegments] = {};
    int m_count = 0;
    float m_wholeWithin = -1;
};

}  // namespace lb
