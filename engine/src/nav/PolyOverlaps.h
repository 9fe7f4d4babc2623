#pragma once
// Internal: which polygons of a navigation mesh lie over or under another
// one, seen from above (a floor below a bridge, the flights of a stair).
//
// Worked out once for a built mesh. A search around a point that must not
// take two polygons lying over each other (the walls around an agent) then
// checks only the polygons that have such a partner, instead of testing
// every new polygon against all it took before.
#include <DetourNavMesh.h>

#include <cstdint>
#include <vector>

namespace lb {

class PolyOverlaps {
public:
    /// For every ground polygon of `mesh`, whether its outline overlaps
    /// another's, as Detour's polygon overlap test judges it.
    void Build(const dtNavMesh& mesh);

    /// True when polygon `ref` overlaps no other polygon of the mesh;
    /// false for one that does, and for one the table does not know.
    bool Alone(const dtNavMesh& mesh, dtPolyRef ref) const;

private:
    std::vector<uint32_t> m_tileFirst;  // per tile index, its first polygon's place in m_alone
    std::vector<bool> m_alone;
};

}  // namespace lb
