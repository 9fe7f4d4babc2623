#pragma once
// Internal: the first corners of the straight path along a polygon path,
// found as Detour's straight path query finds them (without its options
// for area crossings): the same corners, flags and polygons, from the same
// portals, in the same order.
//
// The portals (the edges the path crosses from each polygon into the next)
// can be read through a PortalMemo kept for one agent. In a crowd half the
// searches for corners are set off by a push: the agent looks again from
// where it was pushed to, over the corridor it searched last time, and
// then reads the portals from the memo instead of from the mesh (on a long
// street, twenty links to chase and as many tiles to decode).
#include <DetourNavMesh.h>

class dtNavMeshQuery;

namespace lb {

/// The edge a path crosses from one polygon into the next, as Detour
/// gives it, and the type of the polygon it leads into.
struct Portal {
    float left[3];
    float right[3];
    unsigned char toType;
};

/// The portal from polygon `from` of `mesh` into `to`; false when no link
/// of `from` leads to `to`, or either is no polygon of the mesh.
bool PortalBetween(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to, Portal& out);

/// What searches for one agent read: the portals of the first polygons of
/// its last path, each with the two polygons it lies between, and the end
/// clamped onto the last polygon, with that polygon and the end it was
/// clamped from. A portal is a matter of the mesh alone, which never
/// changes, so what the memo holds is right for any path that passes the
/// same polygons in the same places; it is checked against the path at
/// each read.
class PortalMemo {
public:
    // Portals of this many first polygons are held (a search after a push
    // in the stress yard walks 22 on average; 16 were too few, 64 no better).
    static constexpr int kRoom = 32;

    /// The portal from path[i] into path[i + 1], if held for those two.
    const Portal* Find(int i, dtPolyRef from, dtPolyRef to) const {
        if (i >= kRoom) return nullptr;
        const Held& h = m_held[i];
        return h.from == from && h.to == to && from ? &h.portal : nullptr;
    }
    void Keep(int i, dtPolyRef from, dtPolyRef to, const Portal& p) {
        if (i < kRoom) m_held[i] = {from, to, p};
    }
    /// `end` clamped onto polygon `last`, if held.
    const float* FindEnd(dtPolyRef last, const float* end) const;
    void KeepEnd(dtPolyRef last, const float* end, const float* clamped);

private:
    // Each portal next to the two polygons it is checked against, so that a
    // search reads one run of memory.
    struct Held {
        dtPolyRef from = 0, to = 0;
        Portal portal = {};
    };
    Held m_held[kRoom];
    dtPolyRef m_last = 0;
    float m_endFrom[3] = {};
    float m_end[3] = {};
};

/// Up to `maxCorners` corners of the straight path from `start` along
/// `path` to `end` (start and end clamped onto the first and last polygons),
/// each with its flags and the polygon it leads into, as Detour's query
/// gives them; returns how many. None for a bad path or point. With a
/// `memo`, portals and the clamped end are read from it where it holds
/// them, and kept in it where it does not.
int FindStraightPath(const dtNavMeshQuery& query, const float* start, const float* end,
                     const dtPolyRef* path, int pathCount, float* verts, unsigned char* flags,
                     dtPolyRef* polys, int maxCorners, PortalMemo* memo = nullptr);

}  // namespace lb
