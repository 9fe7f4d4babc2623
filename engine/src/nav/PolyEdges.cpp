/*
 * Flattens a Detour mesh into three arrays, so that a polygon's links and wall segments can be
 * read as runs of indices. Build numbers the polygons tile by tile, then fills each record from
 * the mesh, the filter and the overlap table. RecordOf repeats that numbering to turn a reference
 * into a record, so it answers correctly only for the mesh last built.
 */
#include "PolyEdges.h"

#include "PolyOverlaps.h"
#include "StraightPath.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>

namespace lb {
namespace {

// A polygon has at most this many wall segments (its edges, each split
// where it borders other tiles' polygons).
constexpr int kMaxSegmentsPerPoly = DT_VERTS_PER_POLYGON * 3;

}  // namespace

// Two passes: the first fixes every record's place, so that a link can name a record in a tile not
// yet filled. With tiles of 5 and 3 polygons, polygon 2 of the second tile is record 5 + 2 = 7.
void PolyEdges::Build(const dtNavMesh& mesh, const dtNavMeshQuery& query,
                      const dtQueryFilter& filter, const PolyOverlaps& overlaps) {
    m_tileFirst.assign(size_t(mesh.getMaxTiles()), 0);
    m_polys.clear();
    m_links.clear();
    m_walls.clear();
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        m_tileFirst[size_t(t)] = uint32_t(m_polys.size());
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        m_polys.resize(m_polys.size() + size_t(tile->header->polyCount));
    }
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        const dtPolyRef base = mesh.getPolyRefBase(tile);
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly* poly = &tile->polys[p];
            // This reference stays valid because m_polys no longer grows in this pass; m_links and
            // m_walls do, hence indices into them.
            Poly& rec = m_polys[m_tileFirst[size_t(t)] + uint32_t(p)];
            rec.firstLink = uint32_t(m_links.size());
            for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
                // Zeroed, so a link to nothing keeps open false; its `to` of 0 is then no real
                // target.
                Link l{};
                l.ref = tile->links[i].ref;
                const dtMeshTile* toTile = nullptr;
                const dtPoly* toPoly = nullptr;
                if (l.ref && dtStatusSucceed(mesh.getTileAndPolyByRef(l.ref, &toTile, &toPoly))) {
                    l.to = RecordOf(mesh, l.ref);
                    l.alone = overlaps.Alone(mesh, l.ref);
                    // The filter's own test (the library keeps it to itself).
                    Portal portal;
                    // PortalBetween comes last, so the portal is computed only for ground polygons
                    // the filter passes, and is read only if that succeeded.
                    l.open = poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION &&
                             toPoly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION &&
                             (toPoly->flags & filter.getIncludeFlags()) != 0 &&
                             (toPoly->flags & filter.getExcludeFlags()) == 0 &&
                             PortalBetween(mesh, base | dtPolyRef(p), l.ref, portal);
                    if (l.open) {
                        dtVcopy(l.left, portal.left);
                        dtVcopy(l.right, portal.right);
                    }
                }
                m_links.push_back(l);
            }
            rec.linkCount = uint32_t(m_links.size()) - rec.firstLink;

            rec.firstWall = uint32_t(m_walls.size());
            float segs[kMaxSegmentsPerPoly * 6];
            int count = 0;
            // With null for the segment references Detour returns walls only, not the edges that
            // lead to passable neighbours.
            const dtStatus st = query.getPolyWallSegments(base | dtPolyRef(p), &filter, segs,
                                                          nullptr, &count, kMaxSegmentsPerPoly);
            // A full buffer is reported as a detail of a successful status, so both are tested;
            // the segments that did fit are still stored.
            rec.wallsWhole = !dtStatusFailed(st) && !dtStatusDetail(st, DT_BUFFER_TOO_SMALL);
            for (int k = 0; k < count; ++k) {
                Wall w;
                for (int c = 0; c < 6; ++c) w.ends[c] = segs[k * 6 + c];
                m_walls.push_back(w);
            }
            rec.wallCount = uint32_t(m_walls.size()) - rec.firstWall;
        }
    }
}

uint32_t PolyEdges::RecordOf(const dtNavMesh& mesh, dtPolyRef ref) const {
    unsigned int salt = 0, tile = 0, poly = 0;
    mesh.decodePolyId(ref, salt, tile, poly);
    // The count of records is one past the last, so Has() turns it down.
    if (tile >= m_tileFirst.size()) return uint32_t(m_polys.size());
    return m_tileFirst[tile] + poly;
}

}  // namespace lb
