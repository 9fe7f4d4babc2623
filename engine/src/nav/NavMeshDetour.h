#pragma once
// Internal: the Detour objects behind a NavMesh, shared by the queries and the crowd.
#include "PolyEdges.h"
#include "PolyOverlaps.h"
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourNode.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace lb {

namespace nav {
/// Poly flag every walkable polygon carries (Detour's default filter skips flag 0).
constexpr unsigned short kWalkFlag = 1;
/// Search-pool size of a query; enough for paths across a large level.
constexpr int kQueryNodes = 8192;
/// Longest polygon path a single query returns.
constexpr int kMaxPathPolys = 2048;
/// Most corners a straight path returns.
constexpr int kMaxCorners = 512;
/// Coordinates beyond this are no place in any level; Detour turns positions
/// into tile indices with float-to-int casts, so such input must not reach it.
constexpr float kMaxCoordinate = 1.0e6f;

inline bool IsSanePoint(const Vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
           std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate &&
           std::fabs(p.z) <= kMaxCoordinate;
}
}  // namespace nav

struct NavMesh::Detour {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    PolyOverlaps overlaps;  // worked out once the mesh is built
    PolyEdges edges;        // and then this

    Detour() = default;
    Detour(const Detour&) = delete;
    Detour& operator=(const Detour&) = delete;
    ~Detour() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    /// Nearest polygon to `p` within the box of half size `half`; false when none.
    bool Nearest(const Vec3& p, const Vec3& half, dtPolyRef& ref, Vec3& point,
                 bool* overPoly = nullptr) const {
        ref = 0;
        if (!nav::IsSanePoint(p) || !nav::IsSanePoint(half)) return false;
        // Every chaser looks for the mesh under the same player in a frame:
        // the last few answers are kept (the mesh and filter never change
        // once built, so an answer holds for the same question).
        for (const NearestAnswer& a : m_recentNearest)
            if (a.used && a.p == p && a.half == half) {
                ref = a.ref;
                if (ref == 0) return false;
                point = a.point;
                if (overPoly) *overPoly = a.over;
                return true;
            }
        const float c[3] = {p.x, p.y, p.z};
        const float e[3] = {half.x, half.y, half.z};
        float out[3] = {p.x, p.y, p.z};
        bool over = false;
        const dtStatus st = query->findNearestPoly(c, e, &filter, &ref, out, &over);
        if (dtStatusFailed(st)) ref = 0;
        NearestAnswer& keep = m_recentNearest[m_nextNearest];
        m_nextNearest = (m_nextNearest + 1) % kRecentNearest;
        keep = {true, p, half, ref, Vec3(out[0], out[1], out[2]), over};
        if (ref == 0) return false;
        point = keep.point;
        if (overPoly) *overPoly = over;
        return true;
    }

    /// How far above a polygon a point still counts as standing on it, m.
    float ClimbOf(dtPolyRef ref) const {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly)) || !tile->header) return 0;
        return tile->header->walkableClimb;
    }

    /// Point of polygon `ref` nearest to `p` (its surface height included).
    Vec3 ClosestOnPoly(dtPolyRef ref, const Vec3& p) const {
        const float in[3] = {p.x, p.y, p.z};
        float out[3] = {p.x, p.y, p.z};
        query->closestPointOnPoly(ref, in, out, nullptr);
        return Vec3(out[0], out[1], out[2]);
    }

    struct PathResult {
        int count = 0;         ///< polygons in the path; 0 when there is none
        bool reached = false;  ///< the path ends in the end polygon
        bool ranOut = false;   ///< the search ran out of room before it could tell
        Vec3 end{0.f};         ///< where the path ends
    };
    /// Polygons from `startRef` toward `endRef` into `path`. When the end
    /// cannot be reached the path leads to the reachable point nearest `end`.
    PathResult FindPath(dtPolyRef startRef, const Vec3& start, dtPolyRef endRef, const Vec3& end,
                        std::vector<dtPolyRef>& path) const {
        path.resize(size_t(nav::kMaxPathPolys));
        PathResult r;
        const dtStatus st = query->findPath(startRef, endRef, &start.x, &end.x, &filter,
                                            path.data(), &r.count, nav::kMaxPathPolys);
        if (dtStatusFailed(st) || r.count <= 0) return PathResult{};
        const dtPolyRef last = path[size_t(r.count - 1)];
        r.reached = last == endRef;
        r.ranOut = !r.reached && dtStatusDetail(st, DT_OUT_OF_NODES | DT_BUFFER_TOO_SMALL);
        r.end = r.reached ? end : ClosestOnPoly(last, end);
        if (r.reached || r.ranOut) return r;

        // Detour ends a partial path in the polygon it entered nearest the
        // end, which need not be the polygon nearest to it. Every polygon the
        // search reached is in its node pool: take the nearest of those.
        const dtNodePool* pool = query->getNodePool();
        const dtNode* best = nullptr;
        float bestDist = FLT_MAX;
        Vec3 bestPoint = r.end;
        for (int i = 1; i <= pool->getNodeCount(); ++i) {
            const dtNode* node = pool->getNodeAtIdx(unsigned(i));
            if (!node || node->id == 0) continue;
            const Vec3 p = ClosestOnPoly(node->id, end);
            const Vec3 d = p - end;
            const float dist = d.x * d.x + d.y * d.y + d.z * d.z;
            if (dist < bestDist) {
                bestDist = dist;
                best = node;
                bestPoint = p;
            }
        }
        if (!best) return r;
        int n = 0;
        for (const dtNode* k = best; k && n <= nav::kMaxPathPolys; k = pool->getNodeAtIdx(k->pidx))
            ++n;
        if (n > nav::kMaxPathPolys) return r;
        r.count = n;
        for (const dtNode* k = best; k; k = pool->getNodeAtIdx(k->pidx)) path[size_t(--n)] = k->id;
        r.end = bestPoint;
        return r;
    }

    /// How far from an object's position its agent may be found on the mesh.
    Vec3 PlacementExtents(const NavMeshSettings& s) const {
        const float h = s.agentRadius + 2.0f * s.cellSize;
        return Vec3(h, s.agentHeight, h);
    }
    /// How far from a requested destination the mesh is looked for.
    static Vec3 DestinationExtents(const NavMeshSettings& s) {
        return Vec3(5.0f, std::fmax(4.0f, 2.0f * s.agentHeight), 5.0f);
    }

private:
    struct NearestAnswer {
        bool used = false;
        Vec3 p{0.f}, half{0.f};
        dtPolyRef ref = 0;
        Vec3 point{0.f};
        bool over = false;
    };
    static constexpr int kRecentNearest = 4;
    mutable NearestAnswer m_recentNearest[kRecentNearest];
    mutable int m_nextNearest = 0;
};

}  // namespace lb
