#pragma once
// The Bullet side of a scene's physics world, shared by the world, the
// queries and the character mover.

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace lb {

class CharacterController;

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

/// A body's pose as the step takes it (kinematic) or leaves it (dynamic).
/// Bullet's default motion state is a block of its own, read and written
/// once a step per body, and works the pose through an offset that is
/// always none here; this one lives in the collider's entry.
struct PoseState final : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform& t) override { pose = t; }
};

/// Bullet's world, but for one pass: a kinematic body saves its state for
/// the step (the velocity it moved at since the last one) in the sync pass
/// that has just placed it (PhysicsWorld::Impl::ReadyForStep), instead of
/// in a pass of Bullet's own over every collision object at the start of
/// the step. With a crowd of kinematic enemies that pass found none of
/// their bodies in cache any more.
class StepWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void saveKinematicState(btScalar) override {}
};

/// One collider in the Bullet world.
struct ColliderEntry {
    // What the pose checks, the placing and the step read comes first, in
    // the entry's first lines; what it was built from and the contact
    // bookkeeping follow.
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's, cached for the cheap pose check
    uint64_t poseVersion = ~uint64_t(0);   // of the pose last placed
    Rigidbody* body = nullptr;  // this entry carries the object's body
    struct BodyKey {
        float mass = 0, drag = 0, angularDrag = 0;
        bool useGravity = false, isKinematic = false, freezeRotation = false;
        bool operator==(const BodyKey&) const = default;
    } bodyKey;
    bool isCharacter = false;
    bool isTrigger = false;
    std::unique_ptr<btCollisionObject> object;
    Vec3 velocityBeforeStep{0.f};
    ColliderShape world;  // the shape as last placed
    PoseState motion;     // a body's; unused by a plain collision object

    uint64_t serial = 0;  // order of joining; keys pairs so reports come in a stable order
    // The nearest object at or above this one with a body: colliders under the
    // same body never touch each other, and they move with it.
    const GameObject* bodyRoot = nullptr;
    // What the Bullet objects were built from.
    ColliderGeometry geometry;
    Vec3 center{0.f};
    // Boxes, spheres and capsules of the same size share one shape (see
    // PhysicsWorld::Impl::SharedShape); a mesh's is its own.
    std::shared_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;

    ColliderEntry() = default;
    ColliderEntry(const ColliderEntry&) = delete;
    ColliderEntry& operator=(const ColliderEntry&) = delete;
    // The object goes first: it points at the shape and the pose.
    ~ColliderEntry() { object.reset(); }

    bool dynamic() const { return body && !bodyKey.isKinematic; }
    bool mover() const { return body || isCharacter || bodyRoot; }
    GameObject& gameObject() const { return collider->gameObject(); }
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    StepWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btOverlapFilterCallback> pairFilter;

    std::vector<std::unique_ptr<ColliderEntry>> entries;
    uint64_t nextSerial = 1;
    uint32_t layerTouch[32];  // bit b of layerTouch[a]: layers a and b touch

    using PairKey = std::pair<uint64_t, uint64_t>;  // lower serial first
    struct Pair {
        Collider* a;
        Collider* b;
    };
    std::map<PairKey, Pair> triggerPairs;
    std::map<PairKey, Pair> collisionPairs;
    std::vector<std::string> reportedMeshFaults;

    /// The box, sphere or capsule shape of `s`'s kind and size, shared by
    /// every collider of that size: Bullet reads a shape at every bounds
    /// update, and a crowd of enemies with one capsule then reads one block
    /// instead of one each. Shapes are never changed once made.
    std::shared_ptr<btCollisionShape> SharedShape(const ColliderShape& s);
    struct ShapeKey {
        ColliderKind kind;
        int axis;
        float x, y, z;  // half extents, or radius and half segment
        auto operator<=>(const ShapeKey&) const = default;
    };
    std::map<ShapeKey, std::weak_ptr<btCollisionShape>> sharedShapes;
    size_t nextShapeSweep = 64;

    static ColliderEntry* EntryOf(const btCollisionObject* o) {
        return o ? static_cast<ColliderEntry*>(o->getUserPointer()) : nullptr;
    }
    ColliderEntry* EntryOf(const Collider& c) const {
        return c.m_world == &owner && c.m_slot >= 0 && size_t(c.m_slot) < entries.size()
                   ? entries[size_t(c.m_slot)].get()
                   : nullptr;
    }
    static PairKey KeyOf(const ColliderEntry& a, const ColliderEntry& b) {
        return a.serial < b.serial ? PairKey{a.serial, b.serial} : PairKey{b.serial, a.serial};
    }
    bool Touch(const ColliderEntry& a, const ColliderEntry& b) const;

    /// Full: shapes, bodies and poses. Otherwise poses only (the cheap check
    /// queries make between full ones).
    /// With `forStep`, a full sync that also readies each collider for
    /// a step of `dt` (see ReadyForStep).
    void Sync(bool full, bool forStep = false, float dt = 0);
    uint64_t Frame() const;  // the scene's frame count, 0 without a clock
    void SyncForQuery();
    /// Places what moved since the pose-change count `since`, when the
    /// scene still knows which transforms changed; false, placing nothing
    /// for sure, when it does not (a full pass is due then).
    bool PlaceMovedSince(uint64_t since);
    std::vector<size_t> movedSlots;  // scratch
    /// Brings one collider up to date: shape, body settings and pose.
    void Refresh(ColliderEntry& e);
    uint64_t lastFullSyncFrame = ~uint64_t(0);
    // The scene's pose-change count when the last sync ended: a query finds
    // every pose as it was left while the count stands still.
    uint64_t syncedPoseChanges = ~uint64_t(0);
    void Build(ColliderEntry& e);      // (re)makes the Bullet objects from the collider
    void Place(ColliderEntry& e);      // moves them to the collider's current pose
    void Unlink(ColliderEntry& e);     // takes them out of the Bullet world
    Rigidbody* BodyFor(const Collider& c) const;
    /// Before a step of `dt`: one collider brought up to date, its body's
    /// force applied, a kinematic body's state saved for the step and its
    /// velocity noted; the dynamic ones and the triggers are listed for the
    /// passes after the step.
    void ReadyForStep(ColliderEntry& e, float dt);
    std::vector<ColliderEntry*> stepDynamic, stepTriggers;
    void WriteBack();
    void ReportContacts();
    void DeliverTrigger(int kind, Collider& a, Collider& b);
    void DeliverCollision(Collider& self, Collider& other, const Vec3& relative, const Vec3& point);
};

}  // namespace lb
