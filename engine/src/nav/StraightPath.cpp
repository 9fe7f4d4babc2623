#include "StraightPath.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>

#include <cstring>

namespace lb {

bool PortalBetween(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to, Portal& out) {
    const dtMeshTile* fromTile = nullptr;
    const dtPoly* fromPoly = nullptr;
    if (dtStatusFailed(mesh.getTileAndPolyByRef(from, &fromTile, &fromPoly))) return false;
    const dtMeshTile* toTile = nullptr;
    const dtPoly* toPoly = nullptr;
    if (dtStatusFailed(mesh.getTileAndPolyByRef(to, &toTile, &toPoly))) return false;
    out.toType = toPoly->getType();

    const dtLink* link = nullptr;
    for (unsigned int i = fromPoly->firstLink; i != DT_NULL_LINK; i = fromTile->links[i].next)
        if (fromTile->links[i].ref == to) {
            link = &fromTile->links[i];
            break;
        }
    if (!link) return false;

    // An off-mesh link is crossed at its end: both sides are that vertex,
    // the link's own one when leaving it, the one it lands on when entering.
    if (fromPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
        const float* v = &fromTile->verts[fromPoly->verts[link->edge] * 3];
        dtVcopy(out.left, v);
        dtVcopy(out.right, v);
        return true;
    }
    if (toPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
        for (unsigned int i = toPoly->firstLink; i != DT_NULL_LINK; i = toTile->links[i].next)
            if (toTile->links[i].ref == from) {
                const float* v = &toTile->verts[toPoly->verts[toTile->links[i].edge] * 3];
                dtVcopy(out.left, v);
                dtVcopy(out.right, v);
                return true;
            }
        return false;
    }

    const float* v0 = &fromTile->verts[fromPoly->verts[link->edge] * 3];
    const float* v1 =
        &fromTile->verts[fromPoly->verts[(link->edge + 1) % int(fromPoly->vertCount)] * 3];
    dtVcopy(out.left, v0);
    dtVcopy(out.right, v1);
    // At a tile's border only the part of the edge the two polygons share.
    if (link->side != 0xff && (link->bmin != 0 || link->bmax != 255)) {
        const float s = 1.0f / 255.0f;
        dtVlerp(out.left, v0, v1, link->bmin * s);
        dtVlerp(out.right, v0, v1, link->bmax * s);
    }
    return true;
}

const float* PortalMemo::FindEnd(dtPolyRef last, const float* end) const {
    if (!last || last != m_last || std::memcmp(end, m_endFrom, sizeof(m_endFrom)) != 0)
        return nullptr;
    return m_end;
}

void PortalMemo::KeepEnd(dtPolyRef last, const float* end, const float* clamped) {
    m_last = last;
    std::memcpy(m_endFrom, end, sizeof(m_endFrom));
    dtVcopy(m_end, clamped);
}

namespace {

// The corners found so far. A corner where the last one lies takes over
// that one's place (its flags and polygon are the new ones).
struct CornerList {
    float* verts;
    unsigned char* flags;
    dtPolyRef* polys;
    int room;
    int count = 0;

    // False once no more are to come: the list is full, or the end is in.
    bool Append(const float* pos, unsigned char flag, dtPolyRef ref) {
        if (count > 0 && dtVequal(&verts[(count - 1) * 3], pos)) {
            flags[count - 1] = flag;
            polys[count - 1] = ref;
            return true;
        }
        dtVcopy(&verts[count * 3], pos);
        flags[count] = flag;
        polys[count] = ref;
        ++count;
        return count < room && flag != DT_STRAIGHTPATH_END;
    }
};

unsigned char CornerFlag(dtPolyRef ref, unsigned char type) {
    if (!ref) return DT_STRAIGHTPATH_END;
    return type == DT_POLYTYPE_OFFMESH_CONNECTION ? DT_STRAIGHTPATH_OFFMESH_CONNECTION : 0;
}

}  // namespace

int FindStraightPath(const dtNavMeshQuery& query, const float* start, const float* end,
                     const dtPolyRef* path, int pathCount, float* verts, unsigned char* flags,
                     dtPolyRef* polys, int maxCorners, PortalMemo* memo) {
    if (!start || !dtVisfinite(start) || !end || !dtVisfinite(end) || !path || pathCount <= 0 ||
        !path[0] || maxCorners <= 0)
        return 0;
    const dtNavMesh& mesh = *query.getAttachedNavMesh();
    float closestStart[3];
    if (dtStatusFailed(query.closestPointOnPolyBoundary(path[0], start, closestStart))) return 0;
    const dtPolyRef last = path[pathCount - 1];
    float closestEnd[3];
    if (const float* held = memo ? memo->FindEnd(last, end) : nullptr) {
        dtVcopy(closestEnd, held);
    } else {
        if (dtStatusFailed(query.closestPointOnPolyBoundary(last, end, closestEnd))) return 0;
        if (memo) memo->KeepEnd(last, end, closestEnd);
    }

    CornerList out{verts, flags, polys, maxCorners};
    if (!out.Append(closestStart, DT_STRAIGHTPATH_START, path[0])) return out.count;

    if (pathCount > 1) {
        // The funnel: from the apex, the narrowest opening the portals
        // crossed so far leave. A portal beyond one side makes that side's
        // end a corner, the new apex, and the walk starts again after it.
        float apex[3], funnelLeft[3], funnelRight[3];
        dtVcopy(apex, closestStart);
        dtVcopy(funnelLeft, apex);
        dtVcopy(funnelRight, apex);
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        unsigned char leftType = 0, rightType = 0;
        dtPolyRef leftRef = path[0], rightRef = path[0];
        // A side's end (of the portal at `index`, leading into `ref` of
        // `type`) becomes the apex and a corner; the funnel closes on it.
        // False once no more corners are to come.
        auto turnAt = [&](const float* corner, int index, dtPolyRef ref, unsigned char type) {
            dtVcopy(apex, corner);
            apexIndex = index;
            if (!out.Append(apex, CornerFlag(ref, type), ref)) return false;
            dtVcopy(funnelLeft, apex);
            dtVcopy(funnelRight, apex);
            leftIndex = rightIndex = apexIndex;
            return true;
        };

        for (int i = 0; i < pathCount; ++i) {
            const float* left;
            const float* right;
            unsigned char toType;
            Portal read;
            if (i + 1 < pathCount) {
                const Portal* p = memo ? memo->Find(i, path[i], path[i + 1]) : nullptr;
                if (!p) {
                    if (!PortalBetween(mesh, path[i], path[i + 1], read)) {
                        // The path breaks here: it ends where the end comes
                        // nearest on the last polygon reached.
                        if (dtStatusFailed(
                                query.closestPointOnPolyBoundary(path[i], end, closestEnd)))
                            return out.count;
                        out.Append(closestEnd, 0, path[i]);
                        return out.count;
                    }
                    if (memo) memo->Keep(i, path[i], path[i + 1], read);
                    p = &read;
                }
                left = p->left;
                right = p->right;
                toType = p->toType;
                // Starting on the first portal, the walk begins past it.
                if (i == 0) {
                    float t = 0;
                    if (dtDistancePtSegSqr2D(apex, left, right, t) < dtSqr(0.001f)) continue;
                }
            } else {
                left = right = closestEnd;
                toType = DT_POLYTYPE_GROUND;
            }
            const dtPolyRef next = i + 1 < pathCount ? path[i + 1] : 0;

            if (dtTriArea2D(apex, funnelRight, right) <= 0.0f) {
                if (dtVequal(apex, funnelRight) || dtTriArea2D(apex, funnelLeft, right) > 0.0f) {
                    dtVcopy(funnelRight, right);
                    rightRef = next;
                    rightType = toType;
                    rightIndex = i;
                } else {
                    if (!turnAt(funnelLeft, leftIndex, leftRef, leftType)) return out.count;
                    i = apexIndex;  // and on from the portal after it
                    continue;
                }
            }
            if (dtTriArea2D(apex, funnelLeft, left) >= 0.0f) {
                if (dtVequal(apex, funnelLeft) || dtTriArea2D(apex, funnelRight, left) < 0.0f) {
                    dtVcopy(funnelLeft, left);
                    leftRef = next;
                    leftType = toType;
                    leftIndex = i;
                } else {
                    if (!turnAt(funnelRight, rightIndex, rightRef, rightType)) return out.count;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }
    out.Append(closestEnd, DT_STRAIGHTPATH_END, 0);
    return out.count;
}

}  // namespace lb
