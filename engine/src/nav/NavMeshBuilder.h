#pragma once
// Internal: turns triangles into a tiled Detour mesh with Recast.
#include "engine/core/Math.h"
#include "engine/nav/NavMeshSettings.h"

#include <string>
#include <vector>

class dtNavMesh;

namespace lb {

struct NavGeometry;

class NavMeshBuilder {
public:
    NavMeshBuilder(const NavGeometry& geometry, const NavMeshSettings& settings);
    /// The finished mesh (the caller frees it with dtFreeNavMesh), or nullptr
    /// with a message in `error`.
    dtNavMesh* Build(std::string& error);

private:
    bool CheckInput(std::string& error);
    void ClassifyTriangles();
    void BinTriangles();
    /// Adds the tile at (tx, tz) to `mesh`; an empty tile adds nothing.
    bool BuildTile(int tx, int tz, dtNavMesh& mesh, std::string& error);

    const NavGeometry& m_geometry;
    NavMeshSettings m_settings;
    std::vector<int> m_used;             // triangles taking part, by index
    std::vector<unsigned char> m_areas;  // Recast area of each used triangle
    Vec3 m_min{0.f}, m_max{0.f};
    float m_tileWorld = 0;
    int m_borderCells = 0;
    int m_tilesX = 0, m_tilesZ = 0;
    std::vector<std::vector<int>> m_bins;  // per tile: positions in m_used
};

}  // namespace lb
