#pragma once
#include "engine/core/Math.h"
#include "engine/physics/NavGeometry.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

#include <cstdint>
#include <vector>

namespace lb {

class GameObject;
class PhysicsWorld;
class Rigidbody;
template <class T>
class Schema;

LB_ENUM_NAMES(NavArea, {NavArea::Walkable, "Walkable"}, {NavArea::Obstacle, "Obstacle"},
              {NavArea::Ignore, "Ignore"})

enum class ColliderKind : uint8_t { Box, Sphere, Capsule, Mesh };

/// A collider's own shape settings in its object's local units, before the
/// object's scale. Two equal values describe the same shape.
struct ColliderGeometry {
    ColliderKind kind = ColliderKind::Box;
    Vec3 size{1.f};        ///< box: full size
    float radius = 0.5f;   ///< sphere, capsule
    float height = 2.f;    ///< capsule: full height, end caps included
    int axis = 1;          ///< capsule: 0 x, 1 y, 2 z
    const std::vector<Vec3>* vertices = nullptr;  ///< mesh
    const std::vector<int>* indices = nullptr;    ///< mesh, three per triangle
    const void* meshData = nullptr;               ///< mesh: changes when the lists are replaced
    size_t meshVertexCount = 0, meshIndexCount = 0;
    uint64_t meshRevision = 0;
    bool operator==(const ColliderGeometry& o) const {
        return kind == o.kind && size == o.size && radius == o.radius && height == o.height &&
               axis == o.axis && meshData == o.meshData && meshVertexCount == o.meshVertexCount &&
               meshIndexCount == o.meshIndexCount && meshRevision == o.meshRevision;
    }
};

/// A collider's shape placed in the world: sizes already scaled by the object.
struct ColliderShape {
    ColliderKind kind = ColliderKind::Box;
    Vec3 position{0.f};       ///< world position of the shape's centre
    Quat rotation{1, 0, 0, 0};
    Vec3 halfExtents{0.5f};   ///< box
    float radius = 0.5f;      ///< sphere, capsule
    float halfSegment = 0.f;  ///< capsule: half the distance between its end-sphere centres
    int axis = 1;             ///< capsule axis in the shape's frame
    Vec3 scale{1.f};          ///< mesh: local vertices are scaled by this, then placed
    const std::vector<Vec3>* vertices = nullptr;
    const std::vector<int>* indices = nullptr;
};

/// Base of every collider shape. Other components meet colliders in contact
/// hooks (OnTriggerEnter(Collider& other) ...) and query hits, and read the
/// object and its tag from there.
///
/// A collider takes part in physics while it is enabled and its object is
/// active; it follows its object's transform. The object's layer decides
/// which queries see it and which other layers it touches.
class Collider : public Component {
public:
    /// A trigger reports overlaps and never blocks.
    bool isTrigger = false;
    /// Centre of the shape in the object's local space.
    Vec3 center{0.f};
    /// How the navigation mesh treats it (static, non-trigger colliders only).
    NavArea navArea = NavArea::Walkable;

    static void Reflect(Schema<Collider>& s);
    ~Collider() override;

    /// The shape settings, for change detection and the shape builders.
    virtual ColliderGeometry Geometry() const = 0;
    /// The shape as it stands in the world right now.
    ColliderShape WorldShape() const;
    /// The enabled Rigidbody of the same object, nullptr when none.
    Rigidbody* attachedRigidbody() const;
    /// True while it is part of its scene's physics world.
    bool inWorld() const { return m_world != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* m_world = nullptr;  // set while registered
    int m_slot = -1;                  // index of its entry in the world
};

/// What a collision-enter hook receives.
struct Collision {
    /// The other object's collider and object.
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    /// Velocity of the other body relative to this one at the moment of impact.
    Vec3 relativeVelocity{0.f};
    /// A contact point in world space.
    Vec3 point{0.f};
};

}  // namespace lb
