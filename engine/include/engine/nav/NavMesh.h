#pragma once
#include "engine/core/Math.h"
#include "engine/nav/NavMeshSettings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lb {

struct NavGeometry;

enum class NavPathStatus {
    Complete,  ///< the path ends at the requested point
    Partial,   ///< the point cannot be reached; the path ends at the nearest reachable point
    Invalid    ///< no path: the start or the end is not near the mesh
};

/// A path over the mesh as its straight-line corners, start and end included.
struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;
    /// Sum of the corner-to-corner distances, metres.
    float Length() const;
};

/// What a walkability ray along the mesh found.
struct NavRaycastHit {
    bool hit = false;    ///< true when the ray left the walkable surface before its end
    Vec3 position{0.f};  ///< where it stopped (the end when nothing was hit)
    Vec3 normal{0.f};    ///< the blocking edge's normal in the ground plane; zero without a hit
    float distance = 0;  ///< metres from the start to `position`
};

/// A navigation mesh built with Recast from static geometry, with Detour
/// queries on it. Tiled, so large levels build in pieces. Queries are cheap
/// but not thread-safe (they share one search pool).
class NavMesh {
public:
    /// Builds a mesh. Walkable triangles give ground where flat enough;
    /// Obstacle triangles block but are never walkable, not even their tops.
    /// Triangles face out when cross(b - a, c - a) points away from the solid.
    /// nullptr with a message in `error` for bad geometry or settings, or
    /// when nothing is walkable.
    static std::unique_ptr<NavMesh> Build(const NavGeometry& geometry,
                                          const NavMeshSettings& settings, std::string& error);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavMeshSettings& settings() const { return m_settings; }
    int tileCount() const;
    int polygonCount() const;

    /// Path from the mesh point nearest `from` to the mesh point nearest `to`
    /// (each looked for within a few metres). Partial when `to` cannot be reached.
    NavPath CalculatePath(const Vec3& from, const Vec3& to) const;
    /// Nearest point of the mesh within `maxDistance` metres of `point`, if any.
    std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance) const;
    /// True when `point` stands on the walkable surface: over a polygon and
    /// within the agent's climb height of it.
    bool IsOnMesh(const Vec3& point) const;
    /// Walks a straight line along the surface from the mesh point nearest
    /// `from` toward `to` (compared in the ground plane). A start off the
    /// mesh counts as a hit at `from`.
    NavRaycastHit Raycast(const Vec3& from, const Vec3& to) const;

    /// Recast/Detour objects, for the crowd of the navigation system.
    struct Detour;
    Detour& detour() const { return *m_detour; }

private:
    NavMesh(const NavMeshSettings& settings, std::unique_ptr<Detour> detour);
    NavMeshSettings m_settings;
    std::unique_ptr<Detour> m_detour;
};

}  // namespace lb
