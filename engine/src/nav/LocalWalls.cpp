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

// Slack for the rounding of the distances a cover is judged by, m.
constexpr float kCoverSlack = 0.01f;
// Detour's local search keeps this many polygons in its small node pool,
// and this many waiting to be expanded.
constexpr int kSearchNodes = 64;
constexpr int kSearchQueue = 48;

// The polygons around `startRef` (passed by the mesh's filter) whose edges toward it come within
// `radius` of `centre`, none lying over another: what Detour's local neighbourhood search finds, in
// its order and with its status, with each one's record in the mesh's edge table. That search tests
// each new polygon against all it took before; this one only a polygon that lies over or under some
// other one at all, and it reads the links and portals from the table.
dtStatus Neighbourhood(const NavMesh::Detour& d, dtPolyRef startRef, const float* centre,
                       float radius, dtPolyRef* result, uint32_t* records, int* resultCount,
                       int maxResult) {
    *resultCount = 0;
    const dtNavMesh& mesh = *d.mesh;
    if (!mesh.isValidPolyRef(startRef) || !dtVisfinite(centre) || radius < 0 ||
        !std::isfinite(radius) || maxResult < 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    const dtMeshTile* startTile = nullptr;
    const dtPoly* startPoly = nullptr;
    mesh.getTileAndPolyByRefUnsafe(startRef, &startTile, &startPoly);
    const PolyEdges& edges = d.edges;
    const uint32_t startRecord = edges.RecordOf(mesh, startRef);
    // From a link's end Detour's own search takes its portals differently.
    if (startPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION || !edges.Has(startRecord)) {
        const dtStatus st = d.query->findLocalNeighbourhood(startRef, centre, radius, &d.filter,
                                                            result, nullptr, resultCount, maxResult);
        for (int i = 0; i < *resultCount; ++i) records[i] = edges.RecordOf(mesh, result[i]);
        return st;
    }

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
        uint32_t record;
    };
    // First in, first out; never more than kSearchQueue waiting.
    Waiting queue[kSearchQueue];
    int head = 0, waiting = 0;
    closed[meet(startRef)] = true;
    queue[waiting++] = {startRef, startRecord};

    const float radiusSqr = dtSqr(radius);
    float pa[DT_VERTS_PER_POLYGON * 3], pb[DT_VERTS_PER_POLYGON * 3];
    dtStatus status = DT_SUCCESS;
    int n = 0;
    if (n < maxResult) {
        records[n] = startRecord;
        result[n++] = startRef;
    } else {
        status |= DT_BUFFER_TOO_SMALL;
    }
    while (waiting > 0) {
        const Waiting cur = queue[head];
        head = (head + 1) % kSearchQueue;
        --waiting;
        for (const PolyEdges::Link& link : edges.links(edges.poly(cur.record))) {
            const dtPolyRef neighbourRef = link.ref;
            if (!neighbourRef) continue;
            const int node = meet(neighbourRef);
            if (node < 0 || closed[node]) continue;
            if (!link.open) continue;
            float along = 0;
            if (dtDistancePtSegSqr2D(centre, link.left, link.right, along) > radiusSqr) continue;
            // Met for good before the overlap test: a polygon that fails it
            // is not looked at again.
            closed[node] = true;
            bool overlap = false;
            if (!link.alone) {
                const dtMeshTile* curTile = nullptr;
                const dtPoly* curPoly = nullptr;
                mesh.getTileAndPolyByRefUnsafe(cur.ref, &curTile, &curPoly);
                const dtMeshTile* tile = nullptr;
                const dtPoly* poly = nullptr;
                mesh.getTileAndPolyByRefUnsafe(neighbourRef, &tile, &poly);
                for (int k = 0; k < poly->vertCount; ++k)
                    dtVcopy(&pa[k * 3], &tile->verts[poly->verts[k] * 3]);
                for (int j = 0; j < n && !overlap; ++j) {
                    const dtPolyRef pastRef = result[j];
                    bool linked = false;  // polygons next to each other do not overlap
                    for (unsigned int k = curPoly->firstLink; k != DT_NULL_LINK;
                         k = curTile->links[k].next)
                        if (curTile->links[k].ref == pastRef) {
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
            if (n < maxResult) {
                records[n] = link.to;
                result[n++] = neighbourRef;
            } else {
                status |= DT_BUFFER_TOO_SMALL;
            }
            if (waiting < kSearchQueue) {
                queue[(head + waiting) % kSearchQueue] = {neighbourRef, link.to};
                ++waiting;
            }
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
    uint32_t records[kMaxPolys];
    int polyCount = 0;
    const dtStatus found = Neighbourhood(d, ref, pos, range, polys, records, &polyCount, kMaxPolys);
    // A search that ran out of room may have missed walls anywhere.
    bool whole = !dtStatusFailed(found) && !dtStatusDetail(found, DT_BUFFER_TOO_SMALL);
    float nearestDropped = range * range;
    for (int j = 0; j < polyCount; ++j) {
        // Each polygon's walls as Detour gives them for the mesh's filter,
        // from the table.
        if (!d.edges.Has(records[j])) {
            whole = false;
            continue;
        }
        const PolyEdges::Poly& poly = d.edges.poly(records[j]);
        if (!poly.wallsWhole) whole = false;
        for (const PolyEdges::Wall& w : d.edges.walls(poly)) {
            const float* s = w.ends;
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
