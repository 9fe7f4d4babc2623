/*
 * Finds which ground polygons of a Detour mesh overlap no other when seen from above. Build
 * collects the polygons' outlines, spreads them over a grid of cells and tests pairs that share a
 * cell, clearing the flag of both when they overlap. Alone then looks a reference up by the same
 * numbering Build used: the first place of its tile plus the polygon's index.
 */
#include "PolyOverlaps.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

namespace lb {
namespace {

// Ground polygons are bucketed by their outline's box, seen from above, in
// cells at least this wide (m), so that only those with boxes near each
// other are tested; a mesh spread far gets wider cells, so that there are
// never many more cells than polygons.
constexpr float kCell = 4.0f;
constexpr double kCellsPerPolygon = 4.0;
// The overlap test counts outlines this close as touching, not overlapping.
constexpr float kTouch = 1e-4f;

// A ground polygon's corners as x, y, z triples, with its box over x and z only.
struct Outline {
    uint32_t place;  // in the table
    int count;
    float verts[DT_VERTS_PER_POLYGON * 3];
    float minX, minZ, maxX, maxZ;
};

}  // namespace

void PolyOverlaps::Build(const dtNavMesh& mesh) {
    m_tileFirst.assign(size_t(mesh.getMaxTiles()), 0);
    std::vector<Outline> outlines;
    uint32_t places = 0;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        m_tileFirst[size_t(t)] = places;
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            const uint32_t place = places + uint32_t(p);
            // It still uses up a place, so that place minus the tile's first stays equal to the
            // polygon's index.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            Outline o{};
            o.place = place;
            o.count = poly.vertCount;
            o.minX = o.minZ = INFINITY;
            o.maxX = o.maxZ = -INFINITY;
            for (int k = 0; k < poly.vertCount; ++k) {
                const float* v = &tile->verts[poly.verts[k] * 3];
                dtVcopy(&o.verts[k * 3], v);
                o.minX = std::min(o.minX, v[0]);
                o.maxX = std::max(o.maxX, v[0]);
                o.minZ = std::min(o.minZ, v[2]);
                o.maxZ = std::max(o.maxZ, v[2]);
            }
            outlines.push_back(o);
        }
        places += uint32_t(tile->header->polyCount);
    }
    // Everything starts alone except the off-mesh connections, which are
    // never taken for ground.
    m_alone.assign(places, false);
    for (const Outline& o : outlines) m_alone[o.place] = true;
    // Without outlines the box below would stay infinite and give no usable grid size.
    if (outlines.empty()) return;

    float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    for (const Outline& o : outlines) {
        minX = std::min(minX, o.minX);
        minZ = std::min(minZ, o.minZ);
        maxX = std::max(maxX, o.maxX);
        maxZ = std::max(maxZ, o.maxZ);
    }
    // For 100 outlines the limit is 1424 cells. Ground of 400 x 400 m would take 101 x 101 at 4 m
    // and 51 x 51 at 8 m, both too many, so the cells end at 16 m with 26 x 26 = 676.
    const double most = kCellsPerPolygon * double(outlines.size()) + 1024.0;
    double cell = kCell;
    while ((double(maxX - minX) / cell + 1) * (double(maxZ - minZ) / cell + 1) > most) cell *= 2;
    // The extra column takes the far edge: 8 m in cells of 4 m gives 3 columns, and a point at
    // exactly 8 m falls into index 2.
    const int columns = int(double(maxX - minX) / cell) + 1;
    const int rows = int(double(maxZ - minZ) / cell) + 1;
    auto cellOf = [&](float v, float from, int count) {
        return std::clamp(int(double(v - from) / cell), 0, count - 1);
    };
    std::vector<std::vector<uint32_t>> cells(size_t(columns) * size_t(rows));
    for (uint32_t i = 0; i < outlines.size(); ++i) {
        const Outline& o = outlines[i];
        // An outline goes into each cell its box touches, so two that overlap share at least one.
        // They may meet again in other cells, which does no harm since flags are only ever
        // cleared.
        for (int z = cellOf(o.minZ, minZ, rows); z <= cellOf(o.maxZ, minZ, rows); ++z)
            for (int x = cellOf(o.minX, minX, columns); x <= cellOf(o.maxX, minX, columns); ++x)
                cells[size_t(z) * size_t(columns) + size_t(x)].push_back(i);
    }
    for (const std::vector<uint32_t>& cell : cells)
        for (size_t a = 0; a < cell.size(); ++a)
            for (size_t b = a + 1; b < cell.size(); ++b) {
                const Outline& p = outlines[cell[a]];
                const Outline& q = outlines[cell[b]];
                // One flag still set is reason enough to test: the polygon known to overlap may
                // also overlap the other one.
                if (!m_alone[p.place] && !m_alone[q.place]) continue;  // both known to overlap
                if (p.minX > q.maxX + kTouch || q.minX > p.maxX + kTouch ||
                    p.minZ > q.maxZ + kTouch || q.minZ > p.maxZ + kTouch)
                    continue;
                // Height plays no part here, so a walkway and the ground beneath it both lose
                // their flag.
                if (!dtOverlapPolyPoly2D(p.verts, p.count, q.verts, q.count)) continue;
                m_alone[p.place] = false;
                m_alone[q.place] = false;
            }
}

// False is also the answer for a reference that is not valid in the mesh or lies outside the
// table, so true always comes from a flag Build left set.
bool PolyOverlaps::Alone(const dtNavMesh& mesh, dtPolyRef ref) const {
    if (!mesh.isValidPolyRef(ref)) return false;
    unsigned int salt = 0, tile = 0, poly = 0;
    mesh.decodePolyId(ref, salt, tile, poly);
    if (tile >= m_tileFirst.size()) return false;
    const size_t place = size_t(m_tileFirst[tile]) + poly;
    const dtMeshTile* t = mesh.getTile(int(tile));
    if (!t || !t->header || int(poly) >= t->header->polyCount || place >= m_alone.size())
        return false;
    return m_alone[place];
}

}  // namespace lb
