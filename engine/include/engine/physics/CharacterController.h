#pragma once
#include "engine/physics/Collider.h"

#include <cstdint>

namespace lb {

/// Where the last move touched something.
enum CollisionFlags : uint8_t {
    CollisionNone = 0,
    CollisionSides = 1,
    CollisionAbove = 2,
    CollisionBelow = 4
};

/// A capsule mover for the player and other walkers: it is moved by Move and
/// SimpleMove only, slides along walls, climbs steps up to `stepOffset`,
/// keeps `skinWidth` away from what it touches and never passes through
/// walls (every move is a swept test). It is a collider upright along Y:
/// triggers see it (it is never a trigger itself) and dynamic bodies bump
/// into it; it does not push them.
class CharacterController : public Collider {
public:
    float height = 2.f;           ///< full height, caps included
    float radius = 0.5f;
    float slopeLimit = 45.f;      ///< steepest walkable ground, degrees
    float stepOffset = 0.3f;      ///< highest step climbed while walking
    float skinWidth = 0.08f;      ///< gap kept to other colliders
    float minMoveDistance = 0.001f;  ///< shorter moves are ignored

    static void Reflect(Schema<CharacterController>& s);
    ColliderGeometry Geometry() const override;

    /// Moves by `motion` (world units), colliding with every non-trigger
    /// collider on a layer it touches. Returns where it touched.
    CollisionFlags Move(const Vec3& motion);
    /// Moves with `speed` (units per second, y ignored) for this frame's game
    /// time, adding gravity itself. Returns isGrounded().
    bool SimpleMove(const Vec3& speed);

    /// Velocity of the last move: distance actually moved over its time.
    Vec3 velocity() const { return m_velocity; }
    /// True when the last move ended on walkable ground.
    bool isGrounded() const { return m_grounded; }
    CollisionFlags collisionFlags() const { return m_flags; }

private:
    Vec3 m_velocity{0.f};
    float m_fallSpeed = 0.f;  // SimpleMove's own gravity, m/s (negative is down)
    bool m_grounded = false;
    CollisionFlags m_flags = CollisionNone;
};

}  // namespace lb
