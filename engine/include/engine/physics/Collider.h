#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace lb {

class GameObject;

/// Base of every collider shape. Other components meet colliders in contact
/// hooks (OnTriggerEnter(Collider& other) ...) and query hits, and read the
/// object and its tag from there.
class Collider : public Component {
public:
    /// A trigger reports overlaps and never blocks.
    bool isTrigger = false;
    /// Centre of the shape in the object's local space.
    Vec3 center{0.f};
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
