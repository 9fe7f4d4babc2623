#include "engine/physics/CharacterController.h"

#include "PhysicsWorldImpl.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace lb {
namespace {

constexpr int kSlideIterations = 4;
constexpr int kPushOutIterations = 4;

struct SweepResult {
    bool hit = false;
    float fraction = 1.f;
    Vec3 normal{0.f};
    Vec3 point{0.f};
};

// The mover's view of the world: every solid collider on a layer it touches,
// except its own object's, and never a surface it is leaving.
class MoverSweep : public btCollisionWorld::ClosestConvexResultCallback {
public:
    MoverSweep(const PhysicsWorld::Impl& w, const ColliderEntry& self, const btVector3& from,
               const btVector3& to)
        : ClosestConvexResultCallback(from, to), m_w(w), m_self(self), m_dir((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* e = PhysicsWorld::Impl::EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return e && e != &m_self && !e->isTrigger && m_w.Touch(m_self, *e);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(m_dir) >= -1e-4f) return 1;  // sliding along or moving away
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

private:
    const PhysicsWorld::Impl& m_w;
    const ColliderEntry& m_self;
    btVector3 m_dir;
};

struct PushOut : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl& w;
    const ColliderEntry& self;
    Vec3 push{0.f};
    PushOut(const PhysicsWorld::Impl& world, const ColliderEntry& s) : w(world), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* e = PhysicsWorld::Impl::EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return e && e != &self && !e->isTrigger && w.Touch(self, *e);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float depth = -cp.getDistance();
        if (depth <= 1e-4f) return 0;
        // The normal points from the second object to the first.
        Vec3 n = FromBt(cp.m_normalWorldOnB);
        if (w0->getCollisionObject() != self.object.get()) n = -n;
        const Vec3 want = n * depth;
        // Keep the deepest push along each axis rather than summing overlaps.
        for (int i = 0; i < 3; ++i)
            if (std::abs(want[i]) > std::abs(push[i])) push[i] = want[i];
        return 0;
    }
};

class CapsuleMover {
public:
    CapsuleMover(CharacterController& cc, PhysicsWorld::Impl& w, ColliderEntry& self)
        : m_w(w), m_self(self) {
        const ColliderShape s = cc.WorldShape();
        m_shape = std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfSegment);
        m_pos = s.position;
        m_skin = std::max(cc.skinWidth, 1e-3f);
        m_walkable = std::cos(std::clamp(cc.slopeLimit, 0.f, 90.f) * math::kDeg2Rad) - 1e-4f;
    }

    Vec3 position() const { return m_pos; }
    uint8_t flags = CollisionNone;
    bool grounded = false;
    bool metHighEdge = false;  // came down onto something steep above the step height

    SweepResult Sweep(const Vec3& from, const Vec3& to) {
        SweepResult r;
        if (glm::length(to - from) < 1e-7f) return r;
        // Bullet's capsule runs along y; an upright mover keeps its rotation out of the sweep.
        const btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
        MoverSweep cb(m_w, m_self, a.getOrigin(), b.getOrigin());
        m_w.world.convexSweepTest(m_shape.get(), a, b, cb, 0);
        if (cb.hasHit()) {
            r.hit = true;
            r.fraction = std::clamp(float(cb.m_closestHitFraction), 0.f, 1.f);
            r.normal = math::Normalize(FromBt(cb.m_hitNormalWorld));
            r.point = FromBt(cb.m_hitPointWorld);
        }
        return r;
    }

    void PushOutOfOverlaps() {
        btCollisionObject& obj = *m_self.object;
        const btTransform keep = obj.getWorldTransform();
        const btCollisionShape* keepShape = obj.getCollisionShape();
        obj.setCollisionShape(m_shape.get());
        for (int i = 0; i < kPushOutIterations; ++i) {
            obj.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(m_pos)));
            PushOut cb(m_w, m_self);
            m_w.world.contactTest(&obj, cb);
            if (glm::length(cb.push) < 1e-4f) break;
            m_pos += cb.push;
        }
        obj.setCollisionShape(const_cast<btCollisionShape*>(keepShape));
        obj.setWorldTransform(keep);
    }

    // Moves along `delta`, sliding over what it meets. `horizontal` treats
    // steep slopes as walls so the mover cannot walk up them.
    void Slide(Vec3 delta, bool horizontal) {
        const Vec3 wanted = delta;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float len = glm::length(delta);
            if (len < 1e-6f) break;
            const Vec3 dir = delta / len;
            // Look a skin further, so that a move ending just short of a wall stops a skin away.
            const float reach = len + m_skin;
            const SweepResult r = Sweep(m_pos, m_pos + dir * reach);
            const float approach = r.hit ? std::max(-glm::dot(dir, r.normal), 0.2f) : 1.f;
            const float room = r.hit ? reach * r.fraction - m_skin / approach : len;
            if (!r.hit || room >= len) {
                m_pos += delta;
                break;
            }
            Note(r.normal);
            // Stop `skin` short of the surface, measured along its normal.
            const float travel = std::max(0.f, room);
            m_pos += dir * travel;
            Vec3 n = r.normal;
            if (horizontal && n.y < m_walkable) {
                n.y = 0;
                n = glm::length(n) > 1e-5f ? glm::normalize(n) : r.normal;
            }
            Vec3 rest = delta - dir * travel;
            rest -= n * glm::dot(rest, n);
            if (glm::dot(rest, wanted) <= 0) break;  // turned back on itself: stop in the corner
            delta = rest;
        }
    }

    // Moves down by `distance`, looking a little further to tell whether it
    // stands. An edge no higher than `stepTop` counts as ground: that is the
    // lip of a step being climbed.
    void Settle(float distance, float stepTop) {
        float remaining = distance;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float probe = remaining + 2 * m_skin;
            const SweepResult r = Sweep(m_pos, m_pos + Vec3(0, -probe, 0));
            if (!r.hit) {
                m_pos.y -= remaining;
                return;
            }
            Note(r.normal);
            const float gap = probe * r.fraction;
            if (r.normal.y >= m_walkable || (r.normal.y > 0 && r.point.y <= stepTop)) {
                // Ground within reach: stand a skin above it.
                m_pos.y -= std::max(gap - m_skin, 0.f);
                grounded = true;
                return;
            }
            if (std::isfinite(stepTop)) metHighEdge = true;
            const float drop = std::clamp(gap - m_skin, 0.f, remaining);
            m_pos.y -= drop;
            remaining -= drop;
            if (remaining < 1e-6f) return;
            // Too steep to stand on: slide down along it with what is left.
            Vec3 down(0, -remaining, 0);
            down -= r.normal * glm::dot(down, r.normal);
            const float before = m_pos.y;
            Slide(down, false);
            remaining -= before - m_pos.y;
            if (remaining < 1e-6f || before - m_pos.y < 1e-6f) return;
        }
    }

    void SetPosition(const Vec3& p) { m_pos = p; }

    void Rise(float distance) {
        const float reach = distance + m_skin;
        const SweepResult r = Sweep(m_pos, m_pos + Vec3(0, reach, 0));
        if (!r.hit || reach * r.fraction - m_skin >= distance) {
            m_pos.y += distance;
            return;
        }
        Note(r.normal);
        m_pos.y += std::max(0.f, reach * r.fraction - m_skin);
    }

private:
    void Note(const Vec3& n) {
        if (n.y >= m_walkable) flags |= CollisionBelow;
        else if (n.y < -0.7f) flags |= CollisionAbove;
        else flags |= CollisionSides;
    }

    PhysicsWorld::Impl& m_w;
    ColliderEntry& m_self;
    std::unique_ptr<btCapsuleShape> m_shape;
    float m_skin = 0, m_walkable = 0;
    Vec3 m_pos{0.f};
};

}  // namespace

void CharacterController::Reflect(Schema<CharacterController>& s) {
    // isTrigger is read but ignored: a mover is always solid.
    s.Inherit<Collider>();
    s.Field("height", &CharacterController::height);
    s.Field("radius", &CharacterController::radius);
    s.Field("slopeLimit", &CharacterController::slopeLimit);
    s.Field("stepOffset", &CharacterController::stepOffset);
    s.Field("skinWidth", &CharacterController::skinWidth);
    s.Field("minMoveDistance", &CharacterController::minMoveDistance);
}

ColliderGeometry CharacterController::Geometry() const {
    ColliderGeometry g;
    g.kind = ColliderKind::Capsule;
    g.radius = radius;
    g.height = height;
    g.axis = 1;
    return g;
}

CollisionFlags CharacterController::Move(const Vec3& motion) {
    const float dt = time().deltaTime();
    const bool finite = std::isfinite(motion.x) && std::isfinite(motion.y) && std::isfinite(motion.z);
    if (!finite || !isActiveAndEnabled() || glm::length(motion) < minMoveDistance) {
        m_velocity = Vec3(0.f);
        return m_flags = CollisionNone;
    }
    PhysicsWorld& pw = PhysicsWorld::Of(scene());
    ColliderEntry* self = pw.impl().EntryOf(*this);
    if (!self) return m_flags = CollisionNone;
    pw.impl().SyncForQuery();
    pw.impl().Refresh(*self);  // a new height, radius or centre counts at once

    CapsuleMover start(*this, pw.impl(), *self);
    const Vec3 from = start.position();
    start.PushOutOfOverlaps();
    const Vec3 clear = start.position();
    const float bottom = clear.y - self->world.halfSegment - self->world.radius;

    const Vec3 across(motion.x, 0, motion.z);
    const bool walking = glm::length(across) > 1e-6f;
    // One try: rise by `step` (and any upward motion), walk, come down.
    auto attempt = [&](float step) {
        CapsuleMover m(*this, pw.impl(), *self);
        m.SetPosition(clear);
        const float up = step + std::max(motion.y, 0.f);
        float climbed = 0.f;
        if (up > 0) {
            m.Rise(up);
            climbed = (m.position().y - clear.y) * (step / up);
        }
        if (walking) m.Slide(across, true);
        m.Settle(climbed + std::max(-motion.y, 0.f), climbed > 0 ? bottom + step : -INFINITY);
        return m;
    };
    // Steps are climbed only when walking on the ground; a climb that does
    // not end on the ground (a step too high) is taken back.
    const float step = walking && m_grounded ? std::max(stepOffset, 0.f) : 0.f;
    CapsuleMover climbing = attempt(step);
    const bool retry = step > 0 && (!climbing.grounded || climbing.metHighEdge);
    CapsuleMover mover = retry ? attempt(0.f) : std::move(climbing);
    // Back to the object's own frame: the capsule sits at `center`.
    Transform& t = transform();
    const Vec3 moved = mover.position() - from;
    t.SetPosition(t.position() + moved);
    pw.impl().Refresh(*self);
    m_grounded = mover.grounded;
    m_flags = CollisionFlags(mover.flags);
    m_velocity = dt > 0 ? moved / dt : Vec3(0.f);
    return m_flags;
}

bool CharacterController::SimpleMove(const Vec3& speed) {
    const float dt = time().deltaTime();
    if (!(dt > 0)) {
        m_velocity = Vec3(0.f);
        return m_grounded;
    }
    const Vec3 g = PhysicsWorld::Of(scene()).gravity();
    // Standing, the fall starts again from rest each frame (so walking off a
    // ledge does not drop at full speed); airborne, gravity builds up.
    if (m_grounded) m_fallSpeed = 0.f;
    m_fallSpeed += g.y * dt;
    Vec3 motion(speed.x * dt, m_fallSpeed * dt, speed.z * dt);
    if (!std::isfinite(motion.x) || !std::isfinite(motion.z)) motion = Vec3(0, m_fallSpeed * dt, 0);
    Move(motion);
    if (m_grounded) m_fallSpeed = 0.f;
    return m_grounded;
}

}  // namespace lb
