/*
 * Turns triangles into a tiled Detour mesh with Recast. Build checks the input, classifies the
 * triangles, sorts them into tiles, and has BuildTile voxelise each tile, filter and shrink its
 * walkable area, and hand the resulting polygons to Detour. The order is fixed: classification
 * yields the bounds that set the tile grid, and the grid must exist before binning. The triangle
 * lists are appended to and not cleared, so a builder serves for one pass. On failure the caller
 * gets null and a message in `error`.
 */
#include "NavMeshBuilder.h"

#include "NavMeshDetour.h"
#include "engine/physics/NavGeometry.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace lb {
namespace {

// Area ids while rasterising. Where spans of both meet, Recast keeps the
// higher id, so an obstacle standing on the floor wins over the floor under
// it, even when it is lower than a step.
constexpr unsigned char kAreaGround = 1;
constexpr unsigned char kAreaBlocker = 2;

// In cells, so the size in metres follows cellSize: at 0.25 m a tile is 32 m wide.
constexpr int kTileCells = 128;
// Detour's own limit for polygon vertices; dtCreateNavMeshData refuses more.
constexpr int kMaxVertsPerPoly = 6;
// A Detour poly ref has 22 bits for tile and polygon indices.
constexpr int kMaxTileBits = 14;

// Recast's objects must go back through Recast's own free functions. These deleters let unique_ptr
// do so on each early return of BuildTile.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// The smallest number of bits that can number n things: 1 gives 0, 5 gives 3, 8 gives 3.
int BitsFor(int n) {
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    return bits;
}

// Spans of obstacles take part in the filters like any solid, then lose
// their walkability for good.
void ClearBlockers(rcHeightfield& hf) {
    for (int i = 0; i < hf.width * hf.height; ++i)
        for (rcSpan* s = hf.spans[i]; s; s = s->next)
            if (s->area == kAreaBlocker) s->area = RC_NULL_AREA;
}

std::string TileName(int tx, int tz) {
    return "tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ")";
}

}  // namespace

NavMeshBuilder::NavMeshBuilder(const NavGeometry& geometry, const NavMeshSettings& settings)
    : m_geometry(geometry), m_settings(settings) {}

// The later steps index vertices and areas without checks and divide by the cell sizes, so they
// rely on this having passed. The settings come first because the last check here already divides
// by them.
bool NavMeshBuilder::CheckInput(std::string& error) {
    const auto problems = m_settings.Validate();
    if (!problems.empty()) {
        error = problems.front();
        return false;
    }
    const auto& g = m_geometry;
    if (g.indices.size() % 3 != 0) {
        error = "navigation geometry: " + std::to_string(g.indices.size()) +
                " indices is not a whole number of triangles";
        return false;
    }
    const size_t tris = g.indices.size() / 3;
    if (g.areas.size() != tris) {
        error = "navigation geometry: " + std::to_string(tris) + " triangles but " +
                std::to_string(g.areas.size()) + " areas";
        return false;
    }
    for (size_t i = 0; i < g.indices.size(); ++i) {
        const int v = g.indices[i];
        if (v < 0 || size_t(v) >= g.vertices.size()) {
            error = "navigation geometry: triangle " + std::to_string(i / 3) + " uses vertex " +
                    std::to_string(v) + " of " + std::to_string(g.vertices.size());
            return false;
        }
    }
    for (size_t i = 0; i < g.vertices.size(); ++i)
        if (!nav::IsSanePoint(g.vertices[i])) {
            error = "navigation geometry: vertex " + std::to_string(i) +
                    " is not a finite point within " + math::FormatFloat(nav::kMaxCoordinate) +
                    " m of the origin";
            return false;
        }
    const float cs = m_settings.cellSize, ch = m_settings.cellHeight;
    // Recast keeps these in 8-bit cells.
    if (std::ceil(m_settings.agentHeight / ch) > 255 ||
        std::ceil(m_settings.agentRadius / cs) > 250) {
        error =
            "navigation settings: agentHeight / cellHeight and agentRadius / cellSize must stay "
            "below 255 cells";
        return false;
    }
    return true;
}

// Compares the height of each unit normal with the cosine of the steepest slope. At 45 degrees the
// limit is 0.707: a 30 degree ramp has 0.866 and is ground, a 60 degree one has 0.5 and is not.
// Winding matters: (0,0,0), (0,0,1), (1,0,0) faces up, and the reverse order faces down and is not
// ground.
void NavMeshBuilder::ClassifyTriangles() {
    const float walkableY = std::cos(m_settings.agentMaxSlope * math::kDeg2Rad);
    const auto& g = m_geometry;
    bool first = true;
    for (size_t t = 0; t < g.areas.size(); ++t) {
        // Ignored triangles do not widen the bounds either, so they cannot add tiles.
        if (g.areas[t] == NavArea::Ignore) continue;
        const Vec3& a = g.vertices[size_t(g.indices[t * 3])];
        const Vec3& b = g.vertices[size_t(g.indices[t * 3 + 1])];
        const Vec3& c = g.vertices[size_t(g.indices[t * 3 + 2])];
        // Steep triangles keep this area but are still stored, since they are solid and must block
        // what is under or beside them.
        unsigned char area = RC_NULL_AREA;
        if (g.areas[t] == NavArea::Obstacle) {
            area = kAreaBlocker;
        } else {
            const Vec3 n = math::Normalize(glm::cross(b - a, c - a));
            if (n.y >= walkableY && n.y > 0) area = kAreaGround;
        }
        // m_used and m_areas run in parallel: entry k of both is the same triangle. The bins hold
        // k, not the index into the geometry.
        m_used.push_back(int(t));
        m_areas.push_back(area);
        for (const Vec3* p : {&a, &b, &c}) {
            m_min = first ? *p : glm::min(m_min, *p);
            m_max = first ? *p : glm::max(m_max, *p);
            first = false;
        }
    }
}

// Each tile is voxelised with a margin of its neighbours' ground, so a triangle goes into every
// tile its box touches once grown by the border. With 32 m tiles and a 1.25 m border, a triangle
// from x = 30 to 31 grows to 28.75 to 32.25 and lands in tiles 0 and 1.
void NavMeshBuilder::BinTriangles() {
    const float border = float(m_borderCells) * m_settings.cellSize;
    m_bins.assign(size_t(m_tilesX) * size_t(m_tilesZ), {});
    const auto& g = m_geometry;
    auto tileOf = [&](float v, float origin, int count) {
        const int i = int(std::floor((v - origin) / m_tileWorld));
        // The grown box can leave the grid, and a vertex on the far edge falls just past it: with
        // three 32 m tiles, 96 m gives index 3, which is clamped to 2.
        return std::clamp(i, 0, count - 1);
    };
    for (size_t k = 0; k < m_used.size(); ++k) {
        const size_t t = size_t(m_used[k]);
        Vec3 lo = g.vertices[size_t(g.indices[t * 3])], hi = lo;
        for (int j = 1; j < 3; ++j) {
            lo = glm::min(lo, g.vertices[size_t(g.indices[t * 3 + size_t(j)])]);
            hi = glm::max(hi, g.vertices[size_t(g.indices[t * 3 + size_t(j)])]);
        }
        const int x0 = tileOf(lo.x - border, m_min.x, m_tilesX);
        const int x1 = tileOf(hi.x + border, m_min.x, m_tilesX);
        const int z0 = tileOf(lo.z - border, m_min.z, m_tilesZ);
        const int z1 = tileOf(hi.z + border, m_min.z, m_tilesZ);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                m_bins[size_t(z) * size_t(m_tilesX) + size_t(x)].push_back(int(k));
    }
}

dtNavMesh* NavMeshBuilder::Build(std::string& error) {
    if (!CheckInput(error)) return nullptr;
    ClassifyTriangles();
    // Passing this also means at least one triangle was kept, so the bounds used below are real
    // ones.
    if (std::none_of(m_areas.begin(), m_areas.end(),
                     [](unsigned char a) { return a == kAreaGround; })) {
        error = "navigation geometry: no walkable surface (no triangle flatter than " +
                math::FormatFloat(m_settings.agentMaxSlope) + " degrees)";
        return nullptr;
    }
    const float cs = m_settings.cellSize, ch = m_settings.cellHeight;
    // Recast stores span heights in a few bits and clamps what exceeds them, so taller geometry
    // would have its upper floors squashed together.
    if ((m_max.y - m_min.y) / ch >= float(RC_SPAN_MAX_HEIGHT)) {
        error = "navigation geometry: " + math::FormatFloat(m_max.y - m_min.y) +
                " m from lowest to highest point is too tall for cellHeight " +
                math::FormatFloat(ch);
        return nullptr;
    }
    m_tileWorld = float(kTileCells) * cs;
    // The margin must cover the agent's radius, or shrinking near a tile edge would miss walls
    // just beyond it; three more cells leave room for the region and contour steps. A radius of
    // 0.5 m at 0.25 m cells gives 2 + 3 = 5 cells, or 1.25 m.
    m_borderCells = int(std::ceil(m_settings.agentRadius / cs)) + 3;
    // Kept as doubles until the limit is checked, since a huge level with tiny cells could
    // overflow an int.
    const double tilesX = std::ceil(double(m_max.x - m_min.x) / m_tileWorld);
    const double tilesZ = std::ceil(double(m_max.z - m_min.z) / m_tileWorld);
    if (tilesX * tilesZ > double(1 << kMaxTileBits)) {
        error = "navigation geometry: " + math::FormatFloat(m_max.x - m_min.x) + " x " +
                math::FormatFloat(m_max.z - m_min.z) + " m needs more than " +
                std::to_string(1 << kMaxTileBits) + " tiles at cellSize " + math::FormatFloat(cs) +
                "; use a larger cellSize";
        return nullptr;
    }
    m_tilesX = std::max(1, int(tilesX));
    m_tilesZ = std::max(1, int(tilesZ));
    BinTriangles();

    // Tiles and polygons share 22 bits of a ref, so fewer tiles leave more polygons for each. For
    // 5 x 4 = 20 tiles, 5 bits make 32 slots and 17 bits remain, 131072 polygons per tile. The
    // other 10 bits of a 32-bit ref are the salt, and Detour's init fails with fewer.
    const int tileBits = BitsFor(m_tilesX * m_tilesZ);
    dtNavMeshParams params{};
    params.orig[0] = m_min.x;
    params.orig[1] = m_min.y;
    params.orig[2] = m_min.z;
    params.tileWidth = m_tileWorld;
    params.tileHeight = m_tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        // dtFreeNavMesh accepts null, so this covers both a failed allocation and a failed init.
        dtFreeNavMesh(mesh);
        error = "navigation mesh: Detour could not set up a mesh of " +
                std::to_string(m_tilesX * m_tilesZ) + " tiles";
        return nullptr;
    }
    for (int z = 0; z < m_tilesZ; ++z)
        for (int x = 0; x < m_tilesX; ++x)
            if (!BuildTile(x, z, *mesh, error)) {
                dtFreeNavMesh(mesh);
                return nullptr;
            }
    // A single tile may well end up empty, so this is judged over the whole mesh. Ground can pass
    // the slope test and still vanish when it is too narrow or too low.
    int polys = 0;
    // Detour's public getTile is the const overload, hence the const reference.
    const dtNavMesh& cmesh = *mesh;
    for (int i = 0; i < cmesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = cmesh.getTile(i); t && t->header) polys += t->header->polyCount;
    if (polys == 0) {
        dtFreeNavMesh(mesh);
        error =
            "navigation geometry: no walkable surface wide and high enough for an agent of "
            "radius " +
            math::FormatFloat(m_settings.agentRadius) + " and height " +
            math::FormatFloat(m_settings.agentHeight);
        return nullptr;
    }
    return mesh;
}

// Returns true without adding a tile when nothing walkable remains at some stage; false means a
// real failure and makes Build drop the whole mesh.
bool NavMeshBuilder::BuildTile(int tx, int tz, dtNavMesh& mesh, std::string& error) {
    const auto& bin = m_bins[size_t(tz) * size_t(m_tilesX) + size_t(tx)];
    if (bin.empty()) return true;

    const NavMeshSettings& s = m_settings;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the voxel agent is no smaller and no
    // better a climber than asked. At 0.2 m cell height, 1.9 m becomes 10 cells and a climb of 0.5
    // m becomes 2 cells, or 0.4 m.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both limits count cells. Regions below 64 cells are dropped unless they touch the tile's
    // border, where they may go on in the next tile; those below 400 are merged into neighbours
    // where possible. At 0.25 m cells, 64 cells are 4 square metres.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.tileSize = kTileCells;
    cfg.borderSize = m_borderCells;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    const float border = float(cfg.borderSize) * cfg.cs;
    // The box is the tile plus its border on each side and must match width and height in cells.
    // Tile 1 of 32 m, with a 1.25 m border and the origin at 0, spans 30.75 to 65.25: 34.5 m, or
    // 128 + 2 * 5 = 138 cells of 0.25 m.
    cfg.bmin[0] = m_min.x + float(tx) * m_tileWorld - border;
    cfg.bmin[1] = m_min.y;
    cfg.bmin[2] = m_min.z + float(tz) * m_tileWorld - border;
    cfg.bmax[0] = m_min.x + float(tx + 1) * m_tileWorld + border;
    cfg.bmax[1] = m_max.y;
    cfg.bmax[2] = m_min.z + float(tz + 1) * m_tileWorld + border;

    // Triangle soup of this tile, in Recast's layout.
    std::vector<float> verts;
    std::vector<unsigned char> areas;
    verts.reserve(bin.size() * 9);
    areas.reserve(bin.size());
    for (int k : bin) {
        const size_t t = size_t(m_used[size_t(k)]);
        for (int j = 0; j < 3; ++j) {
            const Vec3& v = m_geometry.vertices[size_t(m_geometry.indices[t * 3 + size_t(j)])];
            verts.insert(verts.end(), {v.x, v.y, v.z});
        }
        areas.push_back(m_areas[size_t(k)]);
    }

    rcContext ctx(false);
    const std::string where = " of " + TileName(tx, tz);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        error = "navigation mesh: out of memory for the heightfield" + where;
        return false;
    }
    // The climb is the merge threshold here: when overlapping spans have tops no farther apart
    // than this, the higher area id wins. With a climb of 2 cells, a box top at 12 over a floor at
    // 10 stays a blocker.
    if (!rcRasterizeTriangles(&ctx, verts.data(), areas.data(), int(areas.size()), *solid,
                              cfg.walkableClimb)) {
        error = "navigation mesh: could not rasterise the triangles" + where;
        return false;
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    // Must come after the filters. The low-hanging filter makes an unwalkable span walkable when
    // it is within a step above walkable ground, so a low obstacle cleared earlier would turn into
    // floor.
    ClearBlockers(*solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = "navigation mesh: could not build the compact heightfield" + where;
        return false;
    }
    solid.reset();
    // The compact field keeps walkable spans alone, so zero means nothing in this tile can be
    // stood on.
    if (chf->spanCount == 0) return true;
    // The order matters: erosion pulls the walkable area back by the agent's radius, so that the
    // agent's centre can stand anywhere left; the distance field measures what remains, and the
    // regions grow from that field.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "navigation mesh: could not build the regions" + where;
        return false;
    }
    std::unique_ptr<rcContourSet, ContoursDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "navigation mesh: could not build the contours" + where;
        return false;
    }
    if (cset->nconts == 0) return true;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "navigation mesh: could not build the polygons" + where;
        return false;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    // Samples surface heights from the compact heightfield, which is why that one is kept until
    // here while the solid one was released early.
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh)) {
        error = "navigation mesh: could not build the detail mesh" + where;
        return false;
    }
    if (pmesh->npolys == 0) return true;
    // Vertex indices are 16 bits wide and 0xffff marks an unused one. Detour would refuse such a
    // tile as well, but without saying why.
    if (pmesh->nverts >= 0xffff) {
        error = "navigation mesh: too many vertices" + where + "; use a larger cellSize";
        return false;
    }
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == kAreaGround ? nav::kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in metres, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    // Detour's tile y runs along world z. The coordinates must fit the origin and tile size given
    // to the mesh's init, since neighbouring tiles are found and linked by them.
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    // Building the contours has already taken the border off these bounds, so adjacent tiles meet
    // at their shared edge instead of overlapping.
    std::copy(pmesh->bmin, pmesh->bmin + 3, params.bmin);
    std::copy(pmesh->bmax, pmesh->bmax + 3, params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "navigation mesh: Detour refused the polygons" + where;
        return false;
    }
    // With DT_TILE_FREE_DATA the mesh owns the data once the tile is added; after a failure it is
    // still ours to free.
    if (dtStatusFailed(mesh.addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        error = "navigation mesh: could not add " + TileName(tx, tz);
        return false;
    }
    return true;
}

}  // namespace lb
