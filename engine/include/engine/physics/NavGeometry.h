#pragma once
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace lb {

class Scene;

/// How a static collider takes part in the navigation mesh.
enum class NavArea : uint8_t {
    Walkable,  ///< its surfaces may be walked on where flat enough (the default)
    Obstacle,  ///< it blocks, but its top is never walkable
    Ignore     ///< not part of the navigation mesh at all
};

/// The static geometry of a scene as triangles in world space, for the
/// navigation mesh builder. One area per triangle.
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices;       ///< three per triangle
    std::vector<NavArea> areas;     ///< one per triangle
    bool Empty() const { return indices.empty(); }
};

/// Collects every active, static (no rigid body), non-trigger collider of the
/// scene whose area is not Ignore, as triangles in world space.
NavGeometry CollectNavGeometry(Scene& scene);

}  // namespace lb
