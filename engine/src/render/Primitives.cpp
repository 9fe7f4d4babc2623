/*
 * Builds the vertices and indices of the built-in shapes on the CPU. MakePrimitive picks the
 * builder: flat shapes are put together from AddQuad, round ones by Revolve, which sweeps a
 * profile around the y axis. The shapes are centred on the origin; box, sphere, plane and quad
 * span one unit, while capsule and cylinder are 2 high and 1 wide.
 */
#include "engine/render/Primitives.h"

#include <cmath>

namespace lb::render {

namespace {

constexpr float kPi = math::kPi;

// right and up are half edges, so the quad is twice as long each way. The normal is stored as
// given, not worked out from them. Each quad has its own four vertices, which keeps box edges hard
// in lighting.
void AddQuad(MeshData& m, Vec3 center, Vec3 right, Vec3 up, Vec3 normal) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({center - right - up, normal, {0, 0}});
    m.vertices.push_back({center + right - up, normal, {1, 0}});
    m.vertices.push_back({center + right + up, normal, {1, 1}});
    m.vertices.push_back({center - right + up, normal, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData Box() {
    MeshData m;
    const float h = 0.5f;
    AddQuad(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
    AddQuad(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
    AddQuad(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
    AddQuad(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
    AddQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
    AddQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
    return m;
}

/// A surface of revolution about y: `ring(i)` gives radius and height of
/// ring i of `rings`, with the normal's (radial, vertical) parts.
template <class Ring>
MeshData Revolve(int rings, int segments, Ring ring) {
    MeshData m;
    for (int i = 0; i <= rings; ++i) {
        float radius, y, nr, ny;
        ring(i, radius, y, nr, ny);
        // The last column repeats the first position with u at 1 instead of 0; sharing those
        // vertices would squeeze the whole texture backwards into the last segment.
        for (int j = 0; j <= segments; ++j) {
            const float a = 2 * kPi * float(j) / float(segments);
            const Vec3 dir(std::sin(a), 0, std::cos(a));
            Vec3 n = dir * nr + Vec3(0, ny, 0);
            const float len = glm::length(n);
            // A ring that gives no normal direction gets straight up or down instead of a division
            // by zero.
            n = len > 0 ? n / len : Vec3(0, ny >= 0 ? 1.f : -1.f, 0);
            m.vertices.push_back({dir * radius + Vec3(0, y, 0), n,
                                  {float(j) / float(segments), float(i) / float(rings)}});
        }
    }
    const uint32_t stride = segments + 1;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // a is on ring i and b directly above it on the next. With 24 segments the stride is
            // 25, so i = 1, j = 0 gives a = 25, b = 50 and the triangles 25, 50, 26 and 26, 50,
            // 51.
            const uint32_t a = i * stride + j, b = a + stride;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

MeshData Sphere() {
    const int rings = 16;
    return Revolve(rings, 24, [&](int i, float& r, float& y, float& nr, float& ny) {
        // Ring 0 sits at y = -0.5, ring 8 is the equator with radius 0.5, and ring 16 is the top
        // at y = 0.5.
        const float phi = kPi * float(i) / float(rings);  // 0 at the bottom pole
        r = 0.5f * std::sin(phi);
        y = -0.5f * std::cos(phi);
        nr = std::sin(phi);
        ny = -std::cos(phi);
    });
}

MeshData Capsule() {
    // Two hemispheres of radius 0.5 joined by a cylinder: height 2 in all.
    const int cap = 8;
    // The extra ring doubles the equator: rings 8 and 9 both have radius 0.5 but lie at y = -0.5
    // and 0.5, and the band between them is the straight wall.
    const int rings = 2 * cap + 1;
    return Revolve(rings, 24, [&](int i, float& r, float& y, float& nr, float& ny) {
        int k = i <= cap ? i : i - 1;  // ring cap and cap+1 share an angle
        const float phi = kPi * float(k) / float(2 * cap);
        r = 0.5f * std::sin(phi);
        nr = std::sin(phi);
        ny = -std::cos(phi);
        y = -0.5f * std::cos(phi) + (i <= cap ? -0.5f : 0.5f);
    });
}

MeshData Cylinder() {
    MeshData m = Revolve(1, 24, [](int i, float& r, float& y, float& nr, float& ny) {
        r = 0.5f;
        y = i == 0 ? -1.f : 1.f;
        nr = 1;
        ny = 0;
    });
    // Caps as fans.
    for (float side : {-1.f, 1.f}) {
        // The caps can't reuse the wall's rim vertices, whose normals point sideways.
        const auto center = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({{0, side, 0}, {0, side, 0}, {0.5f, 0.5f}});
        for (int j = 0; j <= 24; ++j) {
            const float a = 2 * kPi * float(j) / 24.f;
            m.vertices.push_back({{0.5f * std::sin(a), side, 0.5f * std::cos(a)},
                                  {0, side, 0},
                                  {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
        }
        // The rim holds 25 vertices after the centre, so the last triangle, j = 23, ends on center
        // + 25.
        for (uint32_t j = 0; j < 24; ++j) m.indices.insert(m.indices.end(), {center, center + 1 + j, center + 2 + j});
    }
    return m;
}

}  // namespace

MeshData MakePrimitive(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box: return Box();
        case MeshShape::Plane: {
            MeshData m;
            AddQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, 1, 0});
            return m;
        }
        case MeshShape::Quad: {
            MeshData m;
            AddQuad(m, {0, 0, 0}, {-0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
            return m;
        }
        case MeshShape::Sphere: return Sphere();
        case MeshShape::Capsule: return Capsule();
        case MeshShape::Cylinder: return Cylinder();
        // Has no built-in geometry; the empty mesh makes a GpuMesh that draws nothing.
        case MeshShape::Model: return {};
    }
    return {};
}

}  // namespace lb::render
