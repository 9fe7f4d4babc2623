#include "LocalWalls.h"

#include "NavMeshDetour.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace lb {
namespace {

// A polygon has at most this many wall segments (its edges, each split
// where it borders other tiles' polygons).
constexpr int kMaxSegmentsPerPoly = DT_VERTS_PER_POLYGON * 3;
// Slack for the rounding of the distances a cover is judged by, m.
constexpr float kCoverSlack = 0.01f;
// Detour's local search keeps this many polygons in its small node pool,
// and this many waiting to be expanded.
constexpr int kSearchNodes = 64;
constexpr int kSearchQueue = 48;

// The ends of the edge of `fromPoly` that leads to `to`, clipped to the part
// shared with a polygon of another tile; false when no edge leads there.
// Neither polygon is an off-mesh connection.
bool PortalPoints(const dtPoly* fromPoly, const dtMeshTile* fromTile, dtPolyRef to, float* left,
                  float* right) {
    const dtLink* link = nullptr;
    for (unsigned int i = fromPoly->firstLink; i != DT_NULL_LINK; i = fromTile->links[i].next)
        if (fromTile->links[i].ref == to) {
            link = &fromTile->links[i];
            break;
        }
    if (!link) return false;
    const float* v0 = &fromTile->verts[fromPoly->verts[link->edge] * 3];
    const float* v1 =
        &fromTile->verts[fromPoly->verts[(link->edge + 1) % int(fromPoly->vertCount)] * 3];
    dtVcopy(left, v0);
    dtVcopy(right, v1);
    if (link->side != 0xff && (link->bmin != 0 || link->bmax != 255)) {
        const float s = 1.0f / 255.0f;
        dtVlerp(left, v0, v1, link->bmin * s);
        dtVlerp(right, v0, v1, link->bmax * s);
    }
    return true;
}

// The polygons around `startRef` (passed by the mesh's filter) whose edges toward it come within
// `radius` of `centre`, none lying over another: what Detour's local neighbourhood search finds, in
// its order and with its status. That search tests each new polygon against all it took before;
// this one only a polygon that lies over or under some other one at all.
dtStatus Neighbourhood(const NavMesh::Detour& d, dtPolyRef startRef, const float* centre,
                       float radius, dtPolyRef* result, int* resultCount, int maxResult) {
    *resultCount = 0;
    const dtQueryFilter* filter = &d.filter;
    const dtNavMesh& mesh = *d.mesh;
    if (!mesh.isValidPolyRef(startRef) || !dtVisfinite(centre) || radius < 0 ||
        !std::isfinite(radius) || maxResult < 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    const dtMeshTile* startTile = nullptr;
    const dtPoly* startPoly = nullptr;
    mesh.getTileAndPolyByRefUnsafe(startRef, &startTile, &startPoly);
    // From a link's end Detour's own search takes its portals differently.
    if (startPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
        return d.query->findLocalNeighbourhood(startRef, centre, radius, filter, result, nullptr,
                                               resultCount, maxResult);

    // The polygons met so far, at most as many as Detour's pool holds.
    dtPolyRef met[kSearchNodes];
    bool closed[kSearchNodes];
    int metCount = 0;
    auto meet = [&](dtPolyRef ref) {
        for (int i = 0; i < metCount; ++i)
            if (met[i] == ref) return i;
        if (metCount == kSearchNodes) return -1;
        met[metCount] = ref;
        closed[metCount] = false;
        return metCount++;
    };
    struct Waiting {
        dtPolyRef ref;
        const dtMeshTile* tile;
        const dtPoly* poly;
    };
    Waiting queue[kSearchQueue];
    int waiting = 0;
    closed[meet(startRef)] = true;
    queue[waiting++] = {startRef, startTile, startPoly};

    const float radiusSqr = dtSqr(radius);
    float pa[DT_VERTS_PER_POLYGON * 3], pb[DT_VERTS_PER_POLYGON * 3];
    dtStatus status = DT_SUCCESS;
    int n = 0;
    if (n < maxResult)
        result[n++] = startRef;
    else
        status |= DT_BUFFER_TOO_SMALL;
    while (waiting > 0) {
        const Waiting cur = queue[0];
        std::copy(queue + 1, queue + waiting, queue);
        --waiting;
        for (unsigned int i = cur.poly->firstLink; i != DT_NULL_LINK; i = cur.tile->links[i].next) {
            const dtPolyRef neighbourRef = cur.tile->links[i].ref;
            if (!neighbourRef) continue;
            const int node = meet(neighbourRef);
            if (node < 0 || closed[node]) continue;
            const dtMeshTile* tile = nullptr;
            const dtPoly* poly = nullptr;
            mesh.getTileAndPolyByRefUnsafe(neighbourRef, &tile, &poly);
            if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            // The filter's own test (the library keeps it to itself).
            if ((poly->flags & filter->getIncludeFlags()) == 0 ||
                (poly->flags & filter->getExcludeFlags()) != 0)
                continue;
            float va[3], vb[3];
            if (!PortalPoints(cur.poly, cur.tile, neighbourRef, va, vb)) continue;
            float along = 0;
            if (dtDistancePtSegSqr2D(centre, va, vb, along) > radiusSqr) continue;
            // Met for good before the overlap test: a polygon that fails it
            // is not looked at again.
            closed[node] = true;
            bool overlap = false;
            if (!d.overlaps.Alone(mesh, neighbourRef)) {
                for (int k = 0; k < poly->vertCount; ++k)
                    dtVcopy(&pa[k * 3], &tile->verts[poly->verts[k] * 3]);
                for (int j = 0; j < n && !overlap; ++j) {
                    const dtPolyRef pastRef = result[j];
                    bool linked = false;  // polygons next to each other do not overlap
                    for (unsigned int k = cur.poly->firstLink; k != DT_NULL_LINK;
                         k = cur.tile->links[k].next)
                        if (cur.tile->links[k].ref == pastRef) {
                            linked = true;
                            break;
                        }
                    if (linked) continue;
                    const dtMeshTile* pastTile = nullptr;
                    const dtPoly* pastPoly = nullptr;
                    mesh.getTileAndPolyByRefUnsafe(pastRef, &pastTile, &pastPoly);
                    for (int k = 0; k < pastPoly->vertCount; ++k)
                        dtVcopy(&pb[k * 3], &pastTile->verts[pastPoly->verts[k] * 3]);
                    overlap = dtOverlapPolyPoly2D(pa, poly->vertCount, pb, pastPoly->vertCount);
                }
            }
            if (overlap) continue;
            if (n < maxResult)
                result[n++] = neighbourRef;
            else
                status |= DT_BUFFER_TOO_SMALL;
            if (waiting < kSearchQueue) queue[waiting++] = {neighbourRef, tile, poly};
        }
    }
    *resultCount = n;
    return status;
}

}  // namespace

void LocalWalls::Reset() {
    dtVset(m_centre, FLT_MAX, FLT_MAX, FLT_MAX);
    m_count = 0;
    m_wholeWithin = -1;
}

float LocalWalls::Add(float distSqr, const float* ends) {
    // In order of distance, ties placed as Detour places them: one as far
    // as the last goes after it, one as far as another before it.
    int at = 0;
    if (m_count > 0 && distSqr >= m_segs[m_count - 1].distSqr) {
        if (m_count == kMaxSegments) return distSqr;
        at = m_count;
    } else {
        while (at < m_count && distSqr > m_segs[at].distSqr) ++at;
    }
    const float dropped = m_count == kMaxSegments ? m_segs[kMaxSegments - 1].distSqr : -1.0f;
    const int moved = std::min(m_count, kMaxSegments - 1) - at;
    if (moved > 0) std::memmove(&m_segs[at + 1], &m_segs[at], sizeof(Segment) * size_t(moved));
    m_segs[at].distSqr = distSqr;
    std::memcpy(m_segs[at].ends, ends, sizeof(m_segs[at].ends));
    m_count = std::min(m_count + 1, kMaxSegments);
    return dropped;
}

void LocalWalls::Fetch(dtPolyRef ref, const float* pos, float range, const NavMesh::Detour& d) {
    Reset();
    if (!ref) return;
    dtVcopy(m_centre, pos);
    dtPolyRef polys[kMaxPolys];
    int polyCount = 0;
    const dtStatus found = Neighbourhood(d, ref, pos, range, polys, &polyCount, kMaxPolys);
    // A search that ran out of room may have missed walls anywhere.
    bool whole = !dtStatusFailed(found) && !dtStatusDetail(found, DT_BUFFER_TOO_SMALL);
    float nearestDropped = range * range;
    float segs[kMaxSegmentsPerPoly * 6];
    for (int j = 0; j < polyCount; ++j) {
        int segCount = 0;
        const dtStatus walls = d.query->getPolyWallSegments(polys[j], &d.filter, segs, nullptr,
                                                            &segCount, kMaxSegmentsPerPoly);
        if (dtStatusFailed(walls) || dtStatusDetail(walls, DT_BUFFER_TOO_SMALL)) whole = false;
        for (int k = 0; k < segCount; ++k) {
            const float* s = &segs[k * 6];
            float along = 0;
            const float distSqr = dtDistancePtSegSqr2D(pos, s, s + 3, along);
            if (distSqr > range * range) continue;
            const float dropped = Add(distSqr, s);
            if (dropped >= 0) nearestDropped = std::min(nearestDropped, dropped);
        }
    }
    m_wholeWithin = whole ? std::sqrt(nearestDropped) : -1.0f;
}

bool LocalWalls::Cover(const float* pos, float reach) const {
    if (m_wholeWithin < 0) return false;
    const float dx = pos[0] - m_centre[0], dz = pos[2] - m_centre[2];
    // A wall within reach of pos is within this of the centre.
    const float farthest = std::sqrt(dx * dx + dz * dz) + reach + kCoverSlack;
    return farthest < m_wholeWithin;
}

}  // namespace lb
