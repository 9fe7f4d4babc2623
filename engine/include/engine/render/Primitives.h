#pragma once
#include "engine/core/Math.h"
#include "engine/graphics/MeshRenderer.h"

#include <cstdint>
#include <vector>

namespace lb::render {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

/// Triangles on the CPU, in the world's left-handed space.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

/// The unit primitives MeshRenderer names: box 1 × 1 × 1, plane and quad
/// 1 × 1 (plane facing up, quad facing -z toward a camera looking at +z),
/// sphere diameter 1, capsule and cylinder height 2 and diameter 1, all
/// centred on the origin. Model is not a primitive (empty).
MeshData MakePrimitive(MeshShape shape);

}  // namespace lb::render
