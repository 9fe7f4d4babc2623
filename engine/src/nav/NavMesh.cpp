/*
 * Builds a navigation mesh from level triangles and answers path, nearest-point and ray questions
 * on it. Path and ray queries first snap their start to a polygon through the Detour holder's
 * Nearest, then run Detour's search from that polygon. The holder owns the mesh, the query and the
 * filter that they share. The queries are const, yet they write to the shared query's node pool
 * and the holder's recent answers, so they must not overlap on several threads.
 */
#include "engine/nav/NavMesh.h"

#include "NavMeshBuilder.h"
#include "NavMeshDetour.h"

#include <cfloat>

namespace lb {

float NavPath::Length() const {
    float sum = 0;
    for (size_t i = 1; i < corners.size(); ++i) sum += math::Distance(corners[i - 1], corners[i]);
    return sum;
}

NavMesh::NavMesh(const NavMeshSettings& settings, std::unique_ptr<Detour> detour)
    : m_settings(settings), m_detour(std::move(detour)) {}

NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Build(const NavGeometry& geometry,
                                        const NavMeshSettings& settings, std::string& error) {
    // The holder takes the mesh as soon as it exists, so its destructor frees mesh and query on
    // the failing return below.
    NavMeshBuilder builder(geometry, settings);
    dtNavMesh* mesh = builder.Build(error);
    if (!mesh) return nullptr;
    auto detour = std::make_unique<Detour>();
    detour->mesh = mesh;
    detour->query = dtAllocNavMeshQuery();
    if (!detour->query || dtStatusFailed(detour->query->init(mesh, nav::kQueryNodes))) {
        error = "navigation mesh: could not set up the path search";
        return nullptr;
    }
    // The flags must be set before the edges are built, since that step reads the filter, and the
    // overlaps too.
    detour->filter.setIncludeFlags(nav::kWalkFlag);
    detour->filter.setExcludeFlags(0);
    detour->overlaps.Build(*mesh);
    detour->edges.Build(*mesh, *detour->query, detour->filter, detour->overlaps);
    return std::unique_ptr<NavMesh>(new NavMesh(settings, std::move(detour)));
}

int NavMesh::tileCount() const {
    const dtNavMesh& mesh = *m_detour->mesh;
    int n = 0;
    // This walks tile slots, not tiles: a slot without data has no header and is skipped.
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header) ++n;
    return n;
}

int NavMesh::polygonCount() const {
    const dtNavMesh& mesh = *m_detour->mesh;
    int n = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

NavPath NavMesh::CalculatePath(const Vec3& from, const Vec3& to) const {
    NavPath out;
    const Detour& d = *m_detour;
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 start, end;
    // The start must lie close to the mesh, within about the agent's own size, while the
    // destination may be metres away.
    if (!d.Nearest(from, d.PlacementExtents(m_settings), startRef, start)) return out;
    if (!d.Nearest(to, Detour::DestinationExtents(m_settings), endRef, end)) return out;

    std::vector<dtPolyRef> path;
    const Detour::PathResult found = d.FindPath(startRef, start, endRef, end, path);
    if (found.count == 0) return out;
    // For a partial path this is the reachable point nearest the goal, inside the path's last
    // polygon, so the corners below end there and not at the unreachable goal.
    end = found.end;

    std::vector<float> corners(size_t(nav::kMaxCorners) * 3);
    int ncorners = 0;
    if (dtStatusFailed(d.query->findStraightPath(&start.x, &end.x, path.data(), found.count,
                                                 corners.data(), nullptr, nullptr, &ncorners,
                                                 nav::kMaxCorners)))
        return out;
    for (int i = 0; i < ncorners; ++i)
        out.corners.emplace_back(corners[size_t(i) * 3], corners[size_t(i) * 3 + 1],
                                 corners[size_t(i) * 3 + 2]);
    out.status = found.reached ? NavPathStatus::Complete : NavPathStatus::Partial;
    return out;
}

std::optional<Vec3> NavMesh::SamplePosition(const Vec3& point, float maxDistance) const {
    // Beyond this the search box would cover every tile of any level anyway.
    constexpr float kLongestSearch = 1000.0f;
    if (!(maxDistance >= 0)) return std::nullopt;  // also NaN
    // Nearest refuses a box that isn't finite, so the cap lets an infinite distance work.
    const float reach = std::fmin(maxDistance, kLongestSearch);
    dtPolyRef ref = 0;
    Vec3 found;
    if (!m_detour->Nearest(point, Vec3(reach), ref, found)) return std::nullopt;
    // The search covers a box, whose corners reach beyond the distance: with 2 m, a point 1.5 m
    // off in both x and z passes the box but is 2.12 m away.
    if (math::Distance(point, found) > maxDistance) return std::nullopt;
    return found;
}

bool NavMesh::IsOnMesh(const Vec3& point) const {
    const float vertical = std::fmax(m_settings.agentMaxClimb, 2.0f * m_settings.cellHeight);
    dtPolyRef ref = 0;
    Vec3 found;
    bool over = false;
    const Vec3 half(m_settings.cellSize, vertical, m_settings.cellSize);
    if (!m_detour->Nearest(point, half, ref, found, &over)) return false;
    // Nearest can also return a polygon beside the point, so the point must be over it as well as
    // close in height.
    return over && std::fabs(found.y - point.y) <= vertical;
}

NavRaycastHit NavMesh::Raycast(const Vec3& from, const Vec3& to) const {
    NavRaycastHit out;
    const Detour& d = *m_detour;
    dtPolyRef startRef = 0;
    Vec3 start;
    // Nearest checks only `from`, so `to` is checked here before Detour sees it.
    if (!nav::IsSanePoint(to) ||
        !d.Nearest(from, d.PlacementExtents(m_settings), startRef, start)) {
        out.hit = true;
        out.position = from;
        return out;
    }
    float t = 0;
    float normal[3] = {0, 0, 0};
    dtPolyRef visited[256];
    int nvisited = 0;
    const dtStatus st =
        d.query->raycast(startRef, &start.x, &to.x, &d.filter, &t, normal, visited, &nvisited, 256);
    if (dtStatusFailed(st)) {
        out.hit = true;
        out.position = start;
        return out;
    }
    // Detour leaves t at FLT_MAX when the ray reaches its end; otherwise t is the fraction walked,
    // so 0.25 of a 10 m ray stops at 2.5 m.
    out.hit = t != FLT_MAX;
    Vec3 p = out.hit ? start + (to - start) * t : to;
    // Put the stop on the surface of the last polygon walked.
    if (nvisited > 0) {
        float h = p.y;
        // The ray is walked in plan view, so the height interpolated along it can be off the
        // surface; if the lookup fails, that height stays.
        if (dtStatusSucceed(d.query->getPolyHeight(visited[nvisited - 1], &p.x, &h))) p.y = h;
    }
    out.position = p;
    out.normal = out.hit ? Vec3(normal[0], normal[1], normal[2]) : Vec3(0.f);
    out.distance = math::Distance(start, p);
    return out;
}

}  // namespace lb
