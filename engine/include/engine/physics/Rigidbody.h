#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace lb {

template <class T>
class Schema;
class PhysicsWorld;
}  // namespace lb
class btRigidBody;
namespace lb {

enum class ForceMode : uint8_t {
    Force,           ///< newtons, applied over the next physics step (mass matters)
    Impulse,         ///< newton-seconds, at once (mass matters)
    Acceleration,    ///< m/s², over the next step (mass ignored)
    VelocityChange   ///< m/s, at once (mass ignored)
};

/// Lets the physics world move its object. The body's shape is the first
/// enabled box, sphere or capsule collider of the same object (its other
/// colliders follow the object). A dynamic body falls and collides; a
/// kinematic one is moved by its transform only and pushes dynamic bodies.
class Rigidbody : public Component {
public:
    float mass = 1.f;             ///< kg; at most 0 is read as 1e-3
    float drag = 0.f;             ///< linear damping, 1/s
    float angularDrag = 0.05f;    ///< angular damping, 1/s
    bool useGravity = true;
    bool isKinematic = false;
    /// Keeps the body from turning (props that should only slide and fall).
    bool freezeRotation = false;

    static void Reflect(Schema<Rigidbody>& s);

    /// World velocity in m/s. Set before the body is in the world, it is kept
    /// and given to the body when it joins.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    /// Angular velocity in radians per second, world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    /// True while it moves a collider in the physics world.
    bool simulated() const { return m_body != nullptr; }
    /// Adds a force at the centre of mass (see ForceMode for units).
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    Vec3 m_velocity{0.f};          // mirror of the body's, or the pending value
    Vec3 m_angularVelocity{0.f};
    Vec3 m_pendingForce{0.f};      // newtons for the next step
    PhysicsWorld* m_world = nullptr;
    btRigidBody* m_body = nullptr;  // set while its collider carries it in the world
    bool m_live = false;            // between its enable and disable steps
};

}  // namespace lb
