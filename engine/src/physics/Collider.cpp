/*
 * Keeps a collider enrolled in its scene's PhysicsWorld while it is enabled, and turns its fields
 * into the shape that the physics world and the navigation mesh work with. Each subclass's
 * Geometry gives a kind and unscaled sizes, and WorldShape applies the transform to them. The link
 * is m_world, which PhysicsWorld sets in Add and clears in Remove or in its own teardown. The
 * disable, destroy and destructor paths can therefore follow one another, the later ones finding
 * nothing left to do.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace lb {

void Collider::Reflect(Schema<Collider>& s) {
    s.Field("isTrigger", &Collider::isTrigger);
    s.Field("center", &Collider::center);
    s.Field("navArea", &Collider::navArea);
}

Collider::~Collider() {
    if (m_world) m_world->Remove(*this, false);
}

void Collider::OnEnable() { PhysicsWorld::Of(scene()).Add(*this); }

// Passing true sends OnTriggerExit for the trigger pairs this collider was in, once it has left
// the world.
void Collider::OnDisable() {
    if (m_world) m_world->Remove(*this, true);
}

void Collider::OnDestroy() {
    // Scene teardown destroys without disabling first: leave quietly.
    if (m_world) m_world->Remove(*this, false);
}

// Looks on the collider's own object only: a body on a parent is not returned, although it does
// move this collider.
Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* b = gameObject().GetComponent<Rigidbody>();
    return b && b->isActiveAndEnabled() && !b->destroyed() ? b : nullptr;
}

ColliderShape Collider::WorldShape() const {
    const Transform& t = transform();
    const ColliderGeometry g = Geometry();
    const Vec3 scale = t.lossyScale();
    // Mirroring does not change the size of a box, sphere or capsule. A mesh keeps the signed
    // scale below, because its sign tells whether the triangles are turned inside out.
    const Vec3 s = glm::abs(scale);
    ColliderShape out;
    out.kind = g.kind;
    out.position = t.TransformPoint(center);
    out.rotation = t.rotation();
    switch (g.kind) {
        case ColliderKind::Box:
            out.halfExtents = glm::abs(g.size) * 0.5f * s;
            break;
        case ColliderKind::Sphere:
            // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at
            // scale (1, 2, 3) becomes 1.5.
            out.radius = std::abs(g.radius) * std::max({s.x, s.y, s.z});
            break;
        case ColliderKind::Capsule: {
            // The axis indexes the scale vector next, so it has to be 0, 1 or 2.
            const int axis = std::clamp(g.axis, 0, 2);
            const float along = s[axis];
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            out.axis = axis;
            out.radius = std::abs(g.radius) * across;
            // The height includes both caps: height 2 and radius 0.5 at scale 1 leave a half
            // segment of 0.5. A capsule no taller than its diameter gets 0 and acts as a sphere.
            out.halfSegment = std::max(0.f, std::abs(g.height) * along * 0.5f - out.radius);
            break;
        }
        case ColliderKind::Mesh:
            out.scale = scale;
            // These point into the MeshCollider's own vectors, so the shape must not outlive the
            // collider.
            out.vertices = g.vertices;
            out.indices = g.indices;
            break;
    }
    return out;
}

// --- shapes ------------------------------------------------------------------

void BoxCollider::Reflect(Schema<BoxCollider>& s) {
    s.Inherit<Collider>();
    s.Field("size", &BoxCollider::size);
}

ColliderGeometry BoxCollider::Geometry() const {
    ColliderGeometry g;
    g.kind = ColliderKind::Box;
    g.size = size;
    return g;
}

void SphereCollider::Reflect(Schema<SphereCollider>& s) {
    s.Inherit<Collider>();
    s.Field("radius", &SphereCollider::radius);
}

ColliderGeometry SphereCollider::Geometry() const {
    ColliderGeometry g;
    g.kind = ColliderKind::Sphere;
    g.radius = radius;
    return g;
}

void CapsuleCollider::Reflect(Schema<CapsuleCollider>& s) {
    s.Inherit<Collider>();
    s.Field("radius", &CapsuleCollider::radius);
    s.Field("height", &CapsuleCollider::height);
    s.Field("direction", &CapsuleCollider::direction);
}

ColliderGeometry CapsuleCollider::Geometry() const {
    ColliderGeometry g;
    g.kind = ColliderKind::Capsule;
    g.radius = radius;
    g.height = height;
    g.axis = int(direction);
    return g;
}

void MeshCollider::Reflect(Schema<MeshCollider>& s) {
    s.Inherit<Collider>();
    s.Field("vertices", &MeshCollider::vertices);
    s.Field("indices", &MeshCollider::indices);
}

ColliderGeometry MeshCollider::Geometry() const {
    ColliderGeometry g;
    g.kind = ColliderKind::Mesh;
    g.vertices = &vertices;
    g.indices = &indices;
    g.meshData = vertices.data();
    g.meshVertexCount = vertices.size();
    g.meshIndexCount = indices.size();
    // A vertex overwritten in place changes neither the data address nor the counts, so only the
    // revision can tell such an edit apart.
    g.meshRevision = m_revision;
    return g;
}

// Returns an empty string for a sound mesh. It names only the first index out of range, so one bad
// mesh gives one short message.
std::string MeshCollider::Validate() const {
    std::string out;
    if (indices.size() % 3 != 0)
        out = std::to_string(indices.size()) + " indices is not a whole number of triangles";
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] < 0 || size_t(indices[i]) >= vertices.size()) {
            if (!out.empty()) out += "; ";
            out += "index " + std::to_string(i) + " (" + std::to_string(indices[i]) +
                   ") is outside the " + std::to_string(vertices.size()) + " vertices";
            break;
        }
    }
    return out;
}

}  // namespace lb
