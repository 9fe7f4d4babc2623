#include "NavCorridor.h"

#include "StraightPath.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cstring>

namespace lb {
namespace {

// Polygons a move along the surface may pass in one step.
constexpr int kCorridorMoveVisits = 16;
// Corners nearer than this to the agent at the start are dropped, m.
constexpr float kCornerNear = 0.01f;
// Nodes a local search may expand.
constexpr int kTopologyIterations = 32;

}  // namespace

bool NavCorridor::Init(int maxPath) {
    if (maxPath <= 0) return false;
    m_path = std::make_unique<dtPolyRef[]>(size_t(maxPath));
    m_room = maxPath;
    m_count = 0;
    m_first = 0;
    m_firstRepeats = false;
    return true;
}

void NavCorridor::NoteHead() {
    m_first = m_count ? m_path[0] : 0;
    const dtPolyRef* begin = m_path.get();
    const dtPolyRef* end = begin + m_count;
    m_firstRepeats = m_count > 1 && std::find(begin + 1, end, m_first) != end;
}

void NavCorridor::Reset(dtPolyRef ref, const float* pos) {
    if (m_room == 0) return;
    m_path[0] = ref;
    m_count = 1;
    dtVcopy(m_pos, pos);
    dtVcopy(m_target, pos);
    NoteHead();
}

void NavCorridor::SetCorridor(const float* target, const dtPolyRef* path, int count) {
    count = std::clamp(count, 0, m_room);
    dtVcopy(m_target, target);
    std::copy(path, path + count, m_path.get());
    m_count = count;
    NoteHead();
}

int NavCorridor::FindCorners(float* verts, unsigned char* flags, dtPolyRef* polys, int maxCorners,
                             const dtNavMeshQuery* query, const dtQueryFilter*,
                             PortalMemo* memo) const {
    int n = FindStraightPath(*query, m_pos, m_target, m_path.get(), m_count, verts, flags, polys,
                             maxCorners, memo);
    // Corners about on the agent are no corners to steer by; an off-mesh
    // link's is kept whatever its distance, and nothing past it.
    int drop = 0;
    while (drop < n && !(flags[drop] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
           dtVdist2DSqr(&verts[drop * 3], m_pos) <= dtSqr(kCornerNear))
        ++drop;
    if (drop > 0) {
        n -= drop;
        std::memmove(flags, flags + drop, size_t(n));
        std::memmove(polys, polys + drop, sizeof(dtPolyRef) * size_t(n));
        std::memmove(verts, verts + 3 * drop, sizeof(float) * 3 * size_t(n));
    }
    for (int i = 0; i < n; ++i)
        if (flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) return i + 1;
    return n;
}

void NavCorridor::OptimizePathVisibility(const float* next, float range,
                                         const dtNavMeshQuery* query, const dtQueryFilter* filter) {
    if (m_count == 0) return;
    float dist = dtVdist2D(m_pos, next);
    if (dist < 0.01f) return;  // too near to gain anything
    // The ray looks the whole range ahead toward the corner, and as far as
    // the corner when that is farther: in open ground it finds the cuts
    // beyond the corner too.
    dist = std::min(dist + 0.01f, range);
    float delta[3], goal[3];
    dtVsub(delta, next, m_pos);
    dtVmad(goal, m_pos, delta, range / dist);
    dtPolyRef crossed[kShortcutPolys];
    int count = 0;
    float t = 0, normal[3];
    query->raycast(m_first, m_pos, goal, filter, &t, normal, crossed, &count, kShortcutPolys);
    if (count > 1 && t > 0.99f) {
        m_count = dtMergeCorridorStartShortcut(m_path.get(), m_count, m_room, crossed, count);
        NoteHead();
    }
}

bool NavCorridor::OptimizePathTopology(dtNavMeshQuery* query, const dtQueryFilter* filter) {
    if (m_count < 3) return false;
    dtPolyRef found[kShortcutPolys];
    int count = 0;
    query->initSlicedFindPath(m_first, m_path[m_count - 1], m_pos, m_target, filter);
    query->updateSlicedFindPath(kTopologyIterations, nullptr);
    const dtStatus status =
        query->finalizeSlicedFindPathPartial(m_path.get(), m_count, found, &count, kShortcutPolys);
    if (!dtStatusSucceed(status) || count <= 0) return false;
    m_count = dtMergeCorridorStartShortcut(m_path.get(), m_count, m_room, found, count);
    NoteHead();
    return true;
}

bool NavCorridor::MovePosition(const float* pos, const dtNavMeshQuery* query,
                               const dtQueryFilter* filter) {
    float result[3];
    dtPolyRef visited[kCorridorMoveVisits];
    int count = 0;
    if (!dtStatusSucceed(query->moveAlongSurface(m_first, m_pos, pos, filter, result, visited,
                                                 &count, kCorridorMoveVisits)))
        return false;
    // Still in the first polygon, which comes nowhere further on: merging
    // the move into the corridor would leave it as it is.
    const bool stayed = count == 1 && visited[0] == m_first && m_count > 0 && !m_firstRepeats;
    if (!stayed) {
        m_count = dtMergeCorridorStartMoved(m_path.get(), m_count, m_room, visited, count);
        NoteHead();
    }
    // On the polygon's surface, not where the flat move left the height.
    float h = m_pos[1];
    query->getPolyHeight(m_first, result, &h);
    result[1] = h;
    dtVcopy(m_pos, result);
    return true;
}

bool NavCorridor::MoveTargetPosition(const float* pos, const dtNavMeshQuery* query,
                                     const dtQueryFilter* filter) {
    if (m_count == 0) return false;
    float result[3];
    dtPolyRef visited[kCorridorMoveVisits];
    int count = 0;
    if (!dtStatusSucceed(query->moveAlongSurface(m_path[m_count - 1], m_target, pos, filter, result,
                                                 visited, &count, kCorridorMoveVisits)))
        return false;
    m_count = dtMergeCorridorEndMoved(m_path.get(), m_count, m_room, visited, count);
    NoteHead();
    dtVcopy(m_target, result);
    return true;
}

}  // namespace lb
