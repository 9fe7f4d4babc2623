#include "engine/physics/NavGeometry.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace lb {
namespace {

// Triangles are wound so that cross(b - a, c - a) points out of the shape.
class TriangleSink {
public:
    TriangleSink(NavGeometry& out, NavArea area) : m_out(out), m_area(area) {}
    int Vertex(const Vec3& v) {
        m_out.vertices.push_back(v);
        return int(m_out.vertices.size()) - 1;
    }
    void Triangle(int a, int b, int c) {
        m_out.indices.insert(m_out.indices.end(), {a, b, c});
        m_out.areas.push_back(m_area);
    }

private:
    NavGeometry& m_out;
    NavArea m_area;
};

void AddBox(const ColliderShape& s, TriangleSink& sink) {
    const Vec3 h = s.halfExtents;
    int v[8];
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        v[i] = sink.Vertex(s.position + s.rotation * local);
    }
    // Each face as a quad of corner numbers, counter-clockwise seen from outside.
    static const int faces[6][4] = {
        {1, 3, 7, 5},  // +x
        {0, 4, 6, 2},  // -x
        {2, 6, 7, 3},  // +y
        {0, 1, 5, 4},  // -y
        {4, 5, 7, 6},  // +z
        {0, 2, 3, 1},  // -z
    };
    for (auto& f : faces) {
        sink.Triangle(v[f[0]], v[f[1]], v[f[2]]);
        sink.Triangle(v[f[0]], v[f[2]], v[f[3]]);
    }
}

// A sphere or capsule as rings of points around its axis: good enough for
// the navigation mesh, which only needs where it blocks.
void AddRound(const ColliderShape& s, TriangleSink& sink) {
    constexpr int kSlices = 12;
    constexpr int kRingsPerCap = 4;
    const int axis = s.kind == ColliderKind::Capsule ? s.axis : 1;
    const float half = s.kind == ColliderKind::Capsule ? s.halfSegment : 0.f;
    auto place = [&](float along, float ringRadius, float angle) {
        Vec3 local(0.f);
        local[axis] = along;
        local[(axis + 1) % 3] = ringRadius * std::cos(angle);
        local[(axis + 2) % 3] = ringRadius * std::sin(angle);
        return sink.Vertex(s.position + s.rotation * local);
    };
    // Rings from the bottom pole to the top pole.
    std::vector<std::pair<float, float>> rings;  // (position along the axis, radius)
    for (int i = 1; i <= kRingsPerCap; ++i) {
        const float a = -math::kPi / 2 + math::kPi / 2 * float(i) / kRingsPerCap;
        rings.push_back({-half + s.radius * std::sin(a), s.radius * std::cos(a)});
    }
    // A sphere shares its equator between the two caps.
    for (int i = half > 0 ? 0 : 1; i < kRingsPerCap; ++i) {
        const float a = math::kPi / 2 * float(i) / kRingsPerCap;
        rings.push_back({half + s.radius * std::sin(a), s.radius * std::cos(a)});
    }
    Vec3 axisLocal(0.f);
    axisLocal[axis] = 1.f;
    const int bottom = sink.Vertex(s.position + s.rotation * (axisLocal * (-half - s.radius)));
    const int top = sink.Vertex(s.position + s.rotation * (axisLocal * (half + s.radius)));
    std::vector<std::vector<int>> ids;
    for (auto& [along, r] : rings) {
        std::vector<int> ring;
        for (int k = 0; k < kSlices; ++k) ring.push_back(place(along, r, 2 * math::kPi * k / kSlices));
        ids.push_back(std::move(ring));
    }
    // The ring basis (axis+1, axis+2, axis) is right-handed, so increasing
    // angle runs counter-clockwise seen from the +axis end.
    for (int k = 0; k < kSlices; ++k) {
        const int n = (k + 1) % kSlices;
        sink.Triangle(bottom, ids.front()[n], ids.front()[k]);
        sink.Triangle(top, ids.back()[k], ids.back()[n]);
        for (size_t r = 0; r + 1 < ids.size(); ++r) {
            sink.Triangle(ids[r][k], ids[r][n], ids[r + 1][n]);
            sink.Triangle(ids[r][k], ids[r + 1][n], ids[r + 1][k]);
        }
    }
}

void AddMesh(const ColliderShape& s, TriangleSink& sink) {
    if (!s.vertices || !s.indices) return;
    const auto& vs = *s.vertices;
    const auto& is = *s.indices;
    // A mirrored object turns its triangles inside out; turn them back.
    const bool mirrored = s.scale.x * s.scale.y * s.scale.z < 0;
    for (size_t t = 0; t + 2 < is.size(); t += 3) {
        int c[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            const int i = is[t + k];
            if (i < 0 || size_t(i) >= vs.size()) ok = false;
            else c[k] = i;
        }
        if (!ok) continue;  // reported by the physics world when the mesh is built
        int v[3];
        for (int k = 0; k < 3; ++k) v[k] = sink.Vertex(s.position + s.rotation * (vs[c[k]] * s.scale));
        if (mirrored) sink.Triangle(v[0], v[2], v[1]);
        else sink.Triangle(v[0], v[1], v[2]);
    }
}

bool IsStaticNavCollider(const Collider& c) {
    if (c.destroyed() || !c.isActiveAndEnabled() || c.isTrigger) return false;
    if (c.navArea == NavArea::Ignore) return false;
    if (dynamic_cast<const CharacterController*>(&c)) return false;  // walkers move
    // Anything carried by a body, even a sleeping or kinematic one, moves.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (auto* b = t->gameObject().GetComponent<Rigidbody>(); b && b->enabled()) return false;
    return true;
}

}  // namespace

NavGeometry CollectNavGeometry(Scene& scene) {
    NavGeometry out;
    for (Collider* c : scene.FindAll<Collider>()) {
        if (!IsStaticNavCollider(*c)) continue;
        const ColliderShape shape = c->WorldShape();
        TriangleSink sink(out, c->navArea);
        switch (shape.kind) {
            case ColliderKind::Box: AddBox(shape, sink); break;
            case ColliderKind::Sphere:
            case ColliderKind::Capsule: AddRound(shape, sink); break;
            case ColliderKind::Mesh: AddMesh(shape, sink); break;
        }
    }
    return out;
}

}  // namespace lb
