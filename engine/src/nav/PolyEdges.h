#pragma once
// Internal: what the search for an agent's walls reads of each polygon of a
// built mesh, worked out once and kept together: the polygons it links to,
// each with the portal toward it and whether the search may step there, and
// its wall segments for the mesh's own filter, as Detour gives them.
//
// The search runs a few times a step in a large crowd, each time over a
// handful of polygons whose data Detour keeps in several arrays of the
// tile (polygons, links, vertices), none of them in cache by then; here a
// polygon is one record with its links and walls next to it. The mesh and
// its filter never change once built, so the table holds as long as the
// mesh does.
#include <DetourNavMesh.h>

#include <cstdint>
#include <span>
#include <vector>

class dtNavMeshQuery;
class dtQueryFilter;

namespace lb {

class PolyOverlaps;

class PolyEdges {
public:
    struct Link {
        dtPolyRef ref;  // the polygon linked to; 0 for a link to nothing
        uint32_t to;    // its record
        // A ground polygon the filter passes, with a portal toward it.
        bool open;
        // It overlaps no other polygon (see PolyOverlaps).
        bool alone;
        float left[3], right[3];  // the portal, where open
    };
    struct Wall {
        float ends[6];
    };
    struct Poly {
        uint32_t firstLink = 0, linkCount = 0;
        uint32_t firstWall = 0, wallCount = 0;
        // Detour gave all its walls (it did not fail or run out of room).
        bool wallsWhole = false;
    };

    /// Works the table out for `mesh`, its `query` and `filter`; `overlaps`
    /// must have been built for the same mesh.
    void Build(const dtNavMesh& mesh, const dtNavMeshQuery& query, const dtQueryFilter& filter,
               const PolyOverlaps& overlaps);

    /// The record of polygon `ref`, which must be a valid polygon of the mesh.
    uint32_t RecordOf(const dtNavMesh& mesh, dtPolyRef ref) const;
    bool Has(uint32_t record) const { return record < m_polys.size(); }
    const Poly& poly(uint32_t record) const { return m_polys[record]; }
    std::span<const Link> links(const Poly& p) const {
        return {m_links.data() + p.firstLink, p.linkCount};
    }
    std::span<const Wall> walls(const Poly& p) const {
        return {m_walls.data() + p.firstWall, p.wallCount};
    }

private:
    std::vector<uint32_t> m_tileFirst;  // per tile index, its first polygon's record
    std::vector<Poly> m_polys;
    std::vector<Link> m_links;
    std::vector<Wall> m_walls;
};

}  // namespace lb
