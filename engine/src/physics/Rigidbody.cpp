/*
 * Keeps a body's settings and velocities and passes velocity changes on to the Bullet body. While
 * m_body is set, the getters read from it; otherwise they answer from m_velocity and
 * m_angularVelocity, which the setters fill either way. Enabling and disabling both end in the
 * world's RefreshObject, called after the live flag has changed.
 */
#include "engine/physics/Rigidbody.h"

#include "PhysicsWorldImpl.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace lb {

void Rigidbody::Reflect(Schema<Rigidbody>& s) {
    s.Field("mass", &Rigidbody::mass);
    s.Field("drag", &Rigidbody::drag);
    s.Field("angularDrag", &Rigidbody::angularDrag);
    s.Field("useGravity", &Rigidbody::useGravity);
    s.Field("isKinematic", &Rigidbody::isKinematic);
    s.Field("freezeRotation", &Rigidbody::freezeRotation);
    s.Hidden("velocity", &Rigidbody::m_velocity);
    s.Hidden("angularVelocity", &Rigidbody::m_angularVelocity);
}

void Rigidbody::OnEnable() {
    m_live = true;
    PhysicsWorld& w = PhysicsWorld::Of(scene());
    m_world = &w;
    w.RefreshObject(gameObject());
}

void Rigidbody::OnDisable() {
    m_live = false;
    // Must come before m_body is cleared, since velocity() and angularVelocity() fall back to
    // these copies afterwards.
    if (m_body) {
        m_velocity = FromBt(m_body->getLinearVelocity());
        m_angularVelocity = FromBt(m_body->getAngularVelocity());
    }
    m_body = nullptr;
    if (m_world) m_world->RefreshObject(gameObject());
}

Vec3 Rigidbody::velocity() const { return m_body ? FromBt(m_body->getLinearVelocity()) : m_velocity; }

void Rigidbody::SetVelocity(const Vec3& v) {
    m_velocity = v;
    if (m_body && !isKinematic) {
        m_body->setLinearVelocity(ToBt(v));
        // Bullet does not wake a sleeping body when its velocity is set, so without this the new
        // velocity would have no effect.
        m_body->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    return m_body ? FromBt(m_body->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    m_angularVelocity = w;
    if (m_body && !isKinematic) {
        m_body->setAngularVelocity(ToBt(w));
        m_body->activate(true);
    }
}

// Force and Acceleration add up in m_pendingForce; the other two modes change the velocity at
// once. With mass 2, an impulse of 10 adds 5 to the velocity.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) return;
    if (isKinematic) return;
    const float m = std::max(mass, 1e-3f);
    switch (mode) {
        case ForceMode::Force: m_pendingForce += force; break;
        case ForceMode::Acceleration: m_pendingForce += force * m; break;
        // Worked out here with the current mass, which the body may not have taken up yet.
        case ForceMode::Impulse: SetVelocity(velocity() + force / m); break;
        case ForceMode::VelocityChange: SetVelocity(velocity() + force); break;
    }
}

}  // namespace lb
