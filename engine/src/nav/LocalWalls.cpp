#include "LocalWalls.h"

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

void LocalWalls::Fetch(dtPolyRef ref, const float* pos, float range, const dtNavMeshQuery* query,
                       const dtQueryFilter* filter) {
    Reset();
    if (!ref) return;
    dtVcopy(m_centre, pos);
    dtPolyRef polys[kMaxPolys];
    int polyCount = 0;
    const dtStatus found = query->findLocalNeighbourhood(ref, pos, range, filter, polys, nullptr,
                                                         &polyCount, kMaxPolys);
    // A search that ran out of room may have missed walls anywhere.
    bool whole = !dtStatusFailed(found) && !dtStatusDetail(found, DT_BUFFER_TOO_SMALL);
    float nearestDropped = range * range;
    float segs[kMaxSegmentsPerPoly * 6];
    for (int j = 0; j < polyCount; ++j) {
        int segCount = 0;
        const dtStatus walls = query->getPolyWallSegments(polys[j], filter, segs, nullptr,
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
