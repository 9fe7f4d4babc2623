#pragma once
// Exact sweeps of a point or a sphere against the primitive shapes, so that
// hit distances do not carry the tolerance of an iterative convex cast.

#include "engine/physics/Collider.h"

namespace lb::shapequery {

struct Hit {
    float distance = 0;  ///< along the unit direction
    Vec3 normal{0.f};    ///< world, out of the shape
};

/// Sweeps a sphere of `radius` (0: a point) from `origin` along unit `dir`
/// up to `maxDistance` against a box, sphere or capsule. `overlapsAtStart`
/// is set (and false returned) when the sphere already touches the shape.
bool Sweep(const ColliderShape& shape, const Vec3& origin, const Vec3& dir, float maxDistance,
           float radius, Hit& hit, bool& overlapsAtStart);

/// Distance from `p` to a box, sphere or capsule; 0 inside.
float Distance(const ColliderShape& shape, const Vec3& p);

}  // namespace lb::shapequery
