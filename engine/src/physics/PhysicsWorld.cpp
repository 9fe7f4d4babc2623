#include "engine/physics/PhysicsWorld.h"

#include "PhysicsWorldImpl.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

namespace lb {
namespace {

// Triggers are found by contact tests, and two things that never move never
// need a contact: keep both out of the solver's pairs.
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(PhysicsWorld::Impl& w) : m_w(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = PhysicsWorld::Impl::EntryOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        auto* b = PhysicsWorld::Impl::EntryOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        if (a->isTrigger || b->isTrigger) return false;
        if (!a->dynamic() && !b->dynamic()) return false;
        return m_w.Touch(*a, *b);
    }

private:
    PhysicsWorld::Impl& m_w;
};

// Keeps very thin boxes sound: Bullet's margin sits inside the box.
float BoxMargin(const Vec3& half) {
    const float smallest = std::min({half.x, half.y, half.z});
    return std::clamp(smallest * 0.5f, 1e-4f, 0.01f);
}

enum TriggerReport { kEnter, kStay, kExit };

}  // namespace

// --- the world ---------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    pairFilter = std::make_unique<PairFilter>(*this);
    world.getPairCache()->setOverlapFilterCallback(pairFilter.get());
    // Static colliders get their bounds updated when they move, not every step.
    world.setForceUpdateAllAabbs(false);
    // A moving collider's broad-phase box reaches ahead by its own half size
    // in the direction it moves, so a walker leaves it every few frames
    // instead of every other one; each time it does, the broad phase looks
    // for its new overlaps in both trees. Measured on the stress yard: 7%
    // of the 1,000-enemy frame; the boxes only ever widen the candidates.
    broadphase.setVelocityPrediction(1.0f);
    world.setGravity(ToBt(o.m_gravity));
    std::fill(std::begin(layerTouch), std::end(layerTouch), 0xFFFFFFFFu);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& e : entries) {
        Unlink(*e);
        e->collider->m_world = nullptr;
        e->collider->m_slot = -1;
        if (e->body) e->body->m_body = nullptr;
    }
}

PhysicsWorld::PhysicsWorld(Scene& scene) : m_scene(scene), m_impl(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
    // Bodies keep a pointer to their world; let them go first.
    for (Rigidbody* b : m_scene.FindAll<Rigidbody>(true))
        if (b->m_world == this) b->m_world = nullptr;
    m_impl.reset();
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene) { return scene.System<PhysicsWorld>(); }

void PhysicsWorld::SetGravity(const Vec3& g) {
    m_gravity = g;
    m_impl->world.setGravity(ToBt(g));
    for (auto& e : m_impl->entries)
        if (e->dynamic()) {
            auto* rb = static_cast<btRigidBody*>(e->object.get());
            rb->setGravity(e->bodyKey.useGravity ? ToBt(g) : btVector3(0, 0, 0));
            rb->activate(true);
        }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Write("IgnoreLayerCollision: layers are 0 to 31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    auto set = [&](int x, int y) {
        if (ignore) m_impl->layerTouch[x] &= ~(1u << y);
        else m_impl->layerTouch[x] |= 1u << y;
    };
    set(a, b);
    set(b, a);
    // Existing pairs of those layers are dropped and made again through the filter.
    for (auto& e : m_impl->entries)
        if (e->object && e->object->getBroadphaseHandle())
            m_impl->world.getPairCache()->cleanProxyFromPairs(e->object->getBroadphaseHandle(),
                                                              &m_impl->dispatcher);
}

bool PhysicsWorld::LayersTouch(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (m_impl->layerTouch[a] >> b) & 1u;
}

bool PhysicsWorld::Impl::Touch(const ColliderEntry& a, const ColliderEntry& b) const {
    if (&a.gameObject() == &b.gameObject()) return false;
    if (a.bodyRoot && a.bodyRoot == b.bodyRoot) return false;
    return owner.LayersTouch(a.gameObject().layer(), b.gameObject().layer());
}

size_t PhysicsWorld::colliderCount() const { return m_impl->entries.size(); }

// --- membership --------------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
    if (c.m_world == this) return;
    if (c.m_world) c.m_world->Remove(c, false);
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->transform = &c.transform();
    e->serial = m_impl->nextSerial++;
    e->isCharacter = dynamic_cast<CharacterController*>(&c) != nullptr;
    c.m_world = this;
    c.m_slot = int(m_impl->entries.size());
    ColliderEntry& ref = *e;
    m_impl->entries.push_back(std::move(e));
    // A body's shape may move to the newcomer: rebuild the whole object then.
    if (auto* b = c.gameObject().GetComponent<Rigidbody>(); b && b->m_live) RefreshObject(c.gameObject());
    else m_impl->Build(ref);
}

void PhysicsWorld::Remove(Collider& c, bool reportExits) {
    ColliderEntry* e = m_impl->EntryOf(c);
    if (!e) return;
    // Forget its pairs before anything else can run.
    std::vector<Impl::Pair> exits;
    for (auto it = m_impl->triggerPairs.begin(); it != m_impl->triggerPairs.end();) {
        if (it->first.first == e->serial || it->first.second == e->serial) {
            exits.push_back(it->second);
            it = m_impl->triggerPairs.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(m_impl->collisionPairs, [&](auto& kv) {
        return kv.first.first == e->serial || kv.first.second == e->serial;
    });
    m_impl->Unlink(*e);
    const bool carriedBody = e->body != nullptr;
    if (e->body) e->body->m_body = nullptr;

    const size_t slot = size_t(c.m_slot);
    if (slot + 1 != m_impl->entries.size()) {
        std::swap(m_impl->entries[slot], m_impl->entries.back());
        m_impl->entries[slot]->collider->m_slot = int(slot);
    }
    m_impl->entries.pop_back();
    c.m_world = nullptr;
    c.m_slot = -1;
    // Another collider of the object takes the body over.
    if (carriedBody) RefreshObject(c.gameObject());

    if (reportExits)
        for (auto& p : exits) {
            // An earlier exit hook may have taken the other collider out too;
            // it is still alive (freeing waits for the end of the frame).
            m_impl->DeliverTrigger(kExit, *p.a, *p.b);
        }
}

void PhysicsWorld::RefreshObject(GameObject& object) {
    // Colliders below the object move with its body too.
    for (auto& e : m_impl->entries)
        if (e->transform->IsChildOf(object.transform())) m_impl->Build(*e);
}

void PhysicsWorld::ObjectFreed(GameObject& object) {
    // Normally gone already through their disable steps; never keep a freed one.
    std::vector<Collider*> left;
    for (auto& e : m_impl->entries)
        if (&e->gameObject() == &object) left.push_back(e->collider);
    for (Collider* c : left) Remove(*c, false);
}

// --- building Bullet objects -------------------------------------------------

Rigidbody* PhysicsWorld::Impl::BodyFor(const Collider& c) const {
    if (dynamic_cast<const CharacterController*>(&c) || dynamic_cast<const MeshCollider*>(&c))
        return nullptr;
    Rigidbody* body = c.gameObject().GetComponent<Rigidbody>();
    if (!body || !body->m_live) return nullptr;
    // The first box, sphere or capsule of the object carries the body,
    // non-triggers before triggers.
    const ColliderEntry* best = nullptr;
    for (auto& e : entries) {
        if (&e->gameObject() != &c.gameObject() || e->isCharacter) continue;
        if (dynamic_cast<const MeshCollider*>(e->collider)) continue;
        const bool better = !best || (best->collider->isTrigger && !e->collider->isTrigger) ||
                            (best->collider->isTrigger == e->collider->isTrigger &&
                             e->serial < best->serial);
        if (better) best = e.get();
    }
    return best && best->collider == &c ? body : nullptr;
}

void PhysicsWorld::Impl::Unlink(ColliderEntry& e) {
    if (!e.object) return;
    if (auto* rb = btRigidBody::upcast(e.object.get())) world.removeRigidBody(rb);
    else world.removeCollisionObject(e.object.get());
}

std::shared_ptr<btCollisionShape> PhysicsWorld::Impl::SharedShape(const ColliderShape& s) {
    ShapeKey key{s.kind, 1, s.radius, 0, 0};
    if (s.kind == ColliderKind::Box)
        key = {s.kind, 1, s.halfExtents.x, s.halfExtents.y, s.halfExtents.z};
    else if (s.kind == ColliderKind::Capsule)
        key = {s.kind, s.axis, s.radius, s.halfSegment, 0};
    auto make = [&]() -> std::shared_ptr<btCollisionShape> {
        switch (s.kind) {
            case ColliderKind::Box: {
                auto box = std::make_shared<btBoxShape>(ToBt(s.halfExtents));
                box->setMargin(BoxMargin(s.halfExtents));
                return box;
            }
            case ColliderKind::Sphere: return std::make_shared<btSphereShape>(s.radius);
            default:
                if (s.axis == 0) return std::make_shared<btCapsuleShapeX>(s.radius, 2 * s.halfSegment);
                if (s.axis == 2) return std::make_shared<btCapsuleShapeZ>(s.radius, 2 * s.halfSegment);
                return std::make_shared<btCapsuleShape>(s.radius, 2 * s.halfSegment);
        }
    };
    // A size that is no number orders nowhere among the others: its shape is its own.
    if (!std::isfinite(key.x) || !std::isfinite(key.y) || !std::isfinite(key.z)) return make();
    std::weak_ptr<btCollisionShape>& kept = sharedShapes[key];
    if (std::shared_ptr<btCollisionShape> shape = kept.lock()) return shape;
    std::shared_ptr<btCollisionShape> shape = make();
    kept = shape;
    // Sizes no collider has any more are forgotten now and then (a collider
    // whose size keeps changing would otherwise leave one behind each time).
    if (sharedShapes.size() >= nextShapeSweep) {
        std::erase_if(sharedShapes, [](const auto& entry) { return entry.second.expired(); });
        nextShapeSweep = std::max<size_t>(64, 2 * sharedShapes.size());
    }
    return shape;
}

void PhysicsWorld::Impl::Build(ColliderEntry& e) {
    Collider& c = *e.collider;
    // Keep a body's motion across a rebuild.
    Vec3 keepVelocity(0.f), keepSpin(0.f);
    bool hadBody = false;
    if (auto* rb = e.object ? btRigidBody::upcast(e.object.get()) : nullptr) {
        keepVelocity = FromBt(rb->getLinearVelocity());
        keepSpin = FromBt(rb->getAngularVelocity());
        hadBody = true;
    }
    Unlink(e);
    if (e.body && e.body->m_body == e.object.get()) e.body->m_body = nullptr;
    e.object.reset();
    e.shape.reset();
    e.meshArray.reset();

    e.geometry = c.Geometry();
    e.center = c.center;
    e.isTrigger = c.isTrigger && !e.isCharacter;
    e.world = c.WorldShape();
    e.poseVersion = c.transform().poseVersion();

    const ColliderShape& s = e.world;
    switch (s.kind) {
        case ColliderKind::Box:
        case ColliderKind::Sphere:
        case ColliderKind::Capsule: e.shape = SharedShape(s); break;
        case ColliderKind::Mesh: {
            const auto& vs = *s.vertices;
            const auto& is = *s.indices;
            const std::string fault = static_cast<const MeshCollider&>(c).Validate();
            if (!fault.empty()) {
                const std::string line = "MeshCollider on '" + c.gameObject().Path() + "': " + fault +
                                         "; the faulty triangles are left out";
                if (std::find(reportedMeshFaults.begin(), reportedMeshFaults.end(), line) ==
                    reportedMeshFaults.end()) {
                    reportedMeshFaults.push_back(line);
                    Log::Write(line);
                }
            }
            e.meshVertices.clear();
            for (const Vec3& v : vs) {
                const Vec3 p = v * s.scale;
                e.meshVertices.insert(e.meshVertices.end(), {p.x, p.y, p.z});
            }
            e.meshIndices.clear();
            for (size_t t = 0; t + 2 < is.size(); t += 3) {
                bool ok = true;
                for (int k = 0; k < 3; ++k)
                    if (is[t + k] < 0 || size_t(is[t + k]) >= vs.size()) ok = false;
                if (ok) e.meshIndices.insert(e.meshIndices.end(), {is[t], is[t + 1], is[t + 2]});
            }
            if (e.meshIndices.empty()) {
                e.shape = std::make_unique<btEmptyShape>();
            } else {
                e.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                    int(e.meshIndices.size() / 3), e.meshIndices.data(), int(3 * sizeof(int)),
                    int(e.meshVertices.size() / 3), e.meshVertices.data(), int(3 * sizeof(btScalar)));
                e.shape = std::make_unique<btBvhTriangleMeshShape>(e.meshArray.get(), true);
            }
            break;
        }
    }

    btTransform pose(ToBt(s.rotation), ToBt(s.position));
    e.body = BodyFor(c);
    e.bodyRoot = nullptr;
    for (const Transform* t = &c.transform(); t && !e.bodyRoot; t = t->parent())
        if (auto* b = t->gameObject().GetComponent<Rigidbody>(); b && b->m_live) e.bodyRoot = &t->gameObject();
    if (e.body) {
        Rigidbody& b = *e.body;
        e.bodyKey = {b.mass, b.drag, b.angularDrag, b.useGravity, b.isKinematic, b.freezeRotation};
        const float mass = b.isKinematic ? 0.f : std::max(b.mass, 1e-3f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) e.shape->calculateLocalInertia(mass, inertia);
        e.motion.pose = pose;
        btRigidBody::btRigidBodyConstructionInfo info(mass, &e.motion, e.shape.get(), inertia);
        auto rb = std::make_unique<btRigidBody>(info);
        rb->setDamping(std::max(b.drag, 0.f), std::max(b.angularDrag, 0.f));
        if (b.freezeRotation) rb->setAngularFactor(0);
        if (b.isKinematic) {
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setActivationState(DISABLE_DEACTIVATION);
        } else {
            // A body stays awake: scripts move the things it rests on without telling it.
            rb->setActivationState(DISABLE_DEACTIVATION);
            if (hadBody) {
                rb->setLinearVelocity(ToBt(keepVelocity));
                rb->setAngularVelocity(ToBt(keepSpin));
            } else {
                rb->setLinearVelocity(ToBt(b.m_velocity));
                rb->setAngularVelocity(ToBt(b.m_angularVelocity));
            }
        }
        if (e.isTrigger)
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        rb->setUserPointer(&e);
        world.addRigidBody(rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // addRigidBody sets the world's gravity; a body without it floats.
        rb->setGravity(b.useGravity && !b.isKinematic ? ToBt(owner.m_gravity) : btVector3(0, 0, 0));
        b.m_body = rb.get();
        b.m_world = &owner;
        e.object = std::move(rb);
    } else {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(e.shape.get());
        obj->setWorldTransform(pose);
        int flags = e.isCharacter ? btCollisionObject::CF_KINEMATIC_OBJECT
                                  : btCollisionObject::CF_STATIC_OBJECT;
        if (e.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj->setCollisionFlags(flags);
        // A static collider sleeps as Bullet's static bodies do: the step
        // then leaves its bounds alone (they change only when it is moved,
        // and Place updates them).
        obj->setActivationState(e.isCharacter ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        obj->setUserPointer(&e);
        world.addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
        e.object = std::move(obj);
    }
    world.updateSingleAabb(e.object.get());
}

void PhysicsWorld::Impl::Place(ColliderEntry& e) {
    const ColliderShape s = e.collider->WorldShape();
    const bool resized = s.halfExtents != e.world.halfExtents || s.radius != e.world.radius ||
                         s.halfSegment != e.world.halfSegment || s.scale != e.world.scale;
    if (resized) {
        Build(e);
        return;
    }
    e.world = s;
    e.poseVersion = e.collider->transform().poseVersion();
    const btTransform pose(ToBt(s.rotation), ToBt(s.position));
    if (auto* rb = btRigidBody::upcast(e.object.get())) {
        e.motion.setWorldTransform(pose);
        // A kinematic body takes the pose from its motion state at the next
        // step, which also refreshes its bounds; until then it stands where
        // it was, and so do its bounds.
        if (e.bodyKey.isKinematic) return;
        // A script put it somewhere: it starts from there.
        rb->setWorldTransform(pose);
        rb->setInterpolationWorldTransform(pose);
        rb->activate(true);
    } else {
        e.object->setWorldTransform(pose);
    }
    world.updateSingleAabb(e.object.get());
}

uint64_t PhysicsWorld::Impl::Frame() const {
    const Time* t = owner.m_scene.services().time;
    return t ? t->frameCount() : 0;
}

void PhysicsWorld::Impl::Sync(bool full, bool forStep, float dt) {
    if (full) lastFullSyncFrame = Frame();
    if (forStep) {
        stepDynamic.clear();
        stepTriggers.clear();
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        ColliderEntry& e = *entries[i];
        if (!full) {
            if (e.transform->poseVersion() != e.poseVersion) Place(e);
        } else if (forStep) {
            ReadyForStep(e, dt);
        } else {
            Refresh(e);
        }
    }
    syncedPoseChanges = owner.m_scene.poseChanges();
}

void PhysicsWorld::Impl::Refresh(ColliderEntry& e) {
    Collider& c = *e.collider;
    bool rebuild = !(c.Geometry() == e.geometry) || c.center != e.center ||
                   (c.isTrigger && !e.isCharacter) != e.isTrigger;
    if (e.body) {
        const Rigidbody& b = *e.body;
        const ColliderEntry::BodyKey key{b.mass,       b.drag,        b.angularDrag,
                                         b.useGravity, b.isKinematic, b.freezeRotation};
        rebuild = rebuild || !(key == e.bodyKey);
    }
    if (rebuild) Build(e);
    else if (e.transform->poseVersion() != e.poseVersion) Place(e);
}

void PhysicsWorld::Impl::SyncForQuery() {
    // Moves are seen by every query; edited sizes and settings from the
    // frame's first query (or the next step) on, which saves a full pass per query.
    const bool full = Frame() != lastFullSyncFrame;
    // Nothing moved since the last sync: a pose pass would find nothing to
    // place (a pass per query made the cost grow with queries x colliders).
    if (!full && owner.m_scene.poseChanges() == syncedPoseChanges) return;
    if (!full && PlaceMovedSince(syncedPoseChanges)) return;
    Sync(full);
}

bool PhysicsWorld::Impl::PlaceMovedSince(uint64_t since) {
    // After a few changes (the player's step, a camera's turn) only the
    // colliders at or below the transforms that changed can have moved:
    // looking there costs less than a pass over every collider. Past a
    // pass's worth of objects looked at, the pass is cheaper.
    size_t budget = entries.size();
    movedSlots.clear();
    // False once the budget is spent.
    auto under = [&](auto& self, const Transform& t) -> bool {
        if (budget-- == 0) return false;
        for (const auto& c : t.gameObject().components())
            if (auto* collider = dynamic_cast<Collider*>(c.get()))
                if (ColliderEntry* e = EntryOf(*collider); e && e->transform->poseVersion() != e->poseVersion)
                    movedSlots.push_back(size_t(collider->m_slot));
        for (const Transform* child : t.children())
            if (!self(self, *child)) return false;
        return true;
    };
    bool within = true;
    const Transform* last = nullptr;
    const bool kept = owner.m_scene.ForEachPoseChangeSince(since, [&](const Transform& t) {
        if (within && &t != last) within = under(under, t);
        last = &t;
    });
    if (!kept || !within) return false;
    // In the order of a pass, and each once.
    std::sort(movedSlots.begin(), movedSlots.end());
    movedSlots.erase(std::unique(movedSlots.begin(), movedSlots.end()), movedSlots.end());
    for (size_t slot : movedSlots) Place(*entries[slot]);
    syncedPoseChanges = owner.m_scene.poseChanges();
    return true;
}

void PhysicsWorld::SyncTransforms() { m_impl->Sync(true); }

void PhysicsWorld::Impl::WriteBack() {
    for (ColliderEntry* ep : stepDynamic) {
        ColliderEntry& e = *ep;
        auto* rb = static_cast<btRigidBody*>(e.object.get());
        const btTransform& t = rb->getWorldTransform();
        const Quat rot = FromBt(t.getRotation());
        const Vec3 shapePos = FromBt(t.getOrigin());
        Transform& tr = e.collider->transform();
        // The body sits at the collider's centre; the object is offset from it.
        const Vec3 objPos = shapePos - rot * (e.center * tr.lossyScale());
        tr.SetPositionAndRotation(objPos, rot);
        e.world.position = shapePos;
        e.world.rotation = rot;
        e.poseVersion = tr.poseVersion();
        e.body->m_velocity = FromBt(rb->getLinearVelocity());
        e.body->m_angularVelocity = FromBt(rb->getAngularVelocity());
    }
}

// --- stepping and contacts ---------------------------------------------------

void PhysicsWorld::Impl::ReadyForStep(ColliderEntry& e, float dt) {
    Refresh(e);
    if (auto* rb = btRigidBody::upcast(e.object.get())) {
        Rigidbody& b = *e.body;
        if (!e.bodyKey.isKinematic) {
            if (b.m_pendingForce != Vec3(0.f)) rb->applyCentralForce(ToBt(b.m_pendingForce));
        }
        b.m_pendingForce = Vec3(0.f);
        e.velocityBeforeStep = FromBt(rb->getLinearVelocity());
        // What Bullet's step would do first, on the bodies it would do it
        // to (see StepWorld): takes the pose just placed, with the speed
        // it was reached at. A step too short to run saves nothing.
        if (rb->isKinematicObject() && rb->getActivationState() != ISLAND_SLEEPING && !btFuzzyZero(dt))
            rb->saveKinematicState(dt);
    } else if (e.isCharacter) {
        e.velocityBeforeStep = static_cast<CharacterController*>(e.collider)->velocity();
    } else {
        e.velocityBeforeStep = Vec3(0.f);
    }
    if (e.dynamic()) stepDynamic.push_back(&e);
    if (e.isTrigger) stepTriggers.push_back(&e);
}

void PhysicsWorld::PhysicsStep(float dt) {
    if (!(dt > 0)) return;
    Impl& w = *m_impl;
    // A full sync and the step's own preparation in one pass over the
    // colliders: with a thousand of them, a second pass found none of them
    // in cache any more.
    w.Sync(true, true, dt);
    // One step of exactly dt: the runner already keeps the fixed rate.
    w.world.stepSimulation(dt, 0);
    w.WriteBack();
    w.ReportContacts();
}

namespace {

// Everything a collider touches, by contact test.
struct TouchCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    std::vector<const btCollisionObject*> found;
    explicit TouchCollector(const btCollisionObject* s) : self(s) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObject* other =
            w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
        if (std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
        return 0;
    }
};

}  // namespace

namespace {
// The colliders whose bounds overlap a trigger's and that may report with
// it: a pair needs a mover in it, and layers that touch.
struct TriggerNeighbours : btBroadphaseAabbCallback {
    const PhysicsWorld::Impl& world;
    const ColliderEntry& trigger;
    std::vector<ColliderEntry*> found;
    TriggerNeighbours(const PhysicsWorld::Impl& w, const ColliderEntry& t) : world(w), trigger(t) {}
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == trigger.object.get()) return true;
        ColliderEntry* other = PhysicsWorld::Impl::EntryOf(o);
        if (other && (trigger.mover() || other->mover()) && world.Touch(trigger, *other))
            found.push_back(other);
        return true;
    }
};
}  // namespace

void PhysicsWorld::Impl::ReportContacts() {
    // Collisions: new touching pairs of the solver.
    struct CollisionEvent {
        Collider* a;
        Collider* b;
        Vec3 va, vb, point;
    };
    std::vector<CollisionEvent> collisions;
    std::map<PairKey, Pair> touching;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        ColliderEntry* a = EntryOf(m->getBody0());
        ColliderEntry* b = EntryOf(m->getBody1());
        if (!a || !b || a->isTrigger || b->isTrigger) continue;
        int closest = -1;
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() < 0.01f &&
                (closest < 0 || m->getContactPoint(k).getDistance() <
                                    m->getContactPoint(closest).getDistance()))
                closest = k;
        if (closest < 0) continue;
        const PairKey key = KeyOf(*a, *b);
        touching[key] = {a->collider, b->collider};
        if (!collisionPairs.count(key))
            collisions.push_back({a->collider, b->collider, a->velocityBeforeStep, b->velocityBeforeStep,
                                  FromBt(m->getContactPoint(closest).getPositionWorldOnB())});
    }
    collisionPairs = std::move(touching);

    // Triggers: what touches each trigger now, where a mover is one of the
    // two. A scene has few triggers and may have many movers, so each
    // trigger asks the broad phase what overlaps its bounds (those of a body
    // moved by the step cover its whole move) and tests only those.
    std::map<PairKey, Pair> inside;
    for (ColliderEntry* tp : stepTriggers) {
        ColliderEntry& t = *tp;
        btVector3 lo, hi;
        t.object->getCollisionShape()->getAabb(t.object->getWorldTransform(), lo, hi);
        TriggerNeighbours near(*this, t);
        world.getBroadphase()->aabbTest(lo, hi, near);
        for (ColliderEntry* other : near.found) {
            const PairKey key = KeyOf(t, *other);
            if (inside.count(key)) continue;  // two triggers find each other
            TouchCollector touch(t.object.get());
            world.contactPairTest(t.object.get(), other->object.get(), touch);
            if (touch.found.empty()) continue;
            if (t.serial < other->serial) inside[key] = {t.collider, other->collider};
            else inside[key] = {other->collider, t.collider};
        }
    }
    struct TriggerEvent {
        int kind;
        Pair pair;
    };
    std::vector<TriggerEvent> triggers;
    for (auto& [key, p] : inside) triggers.push_back({triggerPairs.count(key) ? kStay : kEnter, p});
    for (auto& [key, p] : triggerPairs)
        if (!inside.count(key)) triggers.push_back({kExit, p});
    triggerPairs = std::move(inside);

    // Hooks may take colliders out of the world; a pair with a side gone is
    // not reported (its exit went out when it left).
    auto live = [&](Collider* c) { return c->m_world == &owner; };
    for (auto& ev : collisions) {
        if (!live(ev.a) || !live(ev.b)) continue;
        DeliverCollision(*ev.a, *ev.b, ev.vb - ev.va, ev.point);
        if (!live(ev.a) || !live(ev.b)) continue;
        DeliverCollision(*ev.b, *ev.a, ev.va - ev.vb, ev.point);
    }
    for (auto& ev : triggers) {
        if (ev.kind != kExit && (!live(ev.pair.a) || !live(ev.pair.b))) continue;
        if (ev.kind != kExit &&
            !triggerPairs.count(KeyOf(*EntryOf(*ev.pair.a), *EntryOf(*ev.pair.b))))
            continue;
        DeliverTrigger(ev.kind, *ev.pair.a, *ev.pair.b);
    }
}

namespace {
std::vector<Component*> LiveComponents(GameObject& o) {
    std::vector<Component*> out;
    for (auto& c : o.components())
        if (!c->destroyed()) out.push_back(c.get());
    return out;
}
}  // namespace

void PhysicsWorld::Impl::DeliverTrigger(int kind, Collider& a, Collider& b) {
    auto send = [kind](GameObject& target, Collider& other) {
        for (Component* c : LiveComponents(target)) {
            if (c->destroyed()) continue;
            switch (kind) {
                case kEnter: c->OnTriggerEnter(other); break;
                case kStay: c->OnTriggerStay(other); break;
                default: c->OnTriggerExit(other); break;
            }
        }
    };
    send(a.gameObject(), b);
    send(b.gameObject(), a);
}

void PhysicsWorld::Impl::DeliverCollision(Collider& self, Collider& other, const Vec3& relative,
                                          const Vec3& point) {
    Collision info;
    info.collider = &other;
    info.gameObject = &other.gameObject();
    info.relativeVelocity = relative;
    info.point = point;
    for (Component* c : LiveComponents(self.gameObject()))
        if (!c->destroyed()) c->OnCollisionEnter(info);
}

}  // namespace lb
