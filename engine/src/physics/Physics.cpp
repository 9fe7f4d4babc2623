/*
 * Answers ray, sphere-cast and overlap queries against a scene's colliders. Raycast and SphereCast
 * share Cast, where a ray is a sphere of radius 0. A query first rejects unusable numbers, then
 * syncs the physics world, collects candidates by their bounds, filters them by layer and trigger,
 * and tests the rest exactly. The sync has to come before the broad phase is asked, or moved
 * colliders would be looked for at their old bounds. Meshes are tested by Bullet, the other kinds
 * by shapequery.
 */
#include "engine/physics/Physics.h"

#include "PhysicsWorldImpl.h"
#include "ShapeQueries.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace lb {
namespace {

// How far an "infinite" query reaches.
constexpr float kFarthest = 1e5f;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The trigger flag is the one stored when the entry was last built, while the layer is read from
// the object at the time of the query.
struct QueryFilter {
    LayerMask mask;
    bool hitTriggers;
    bool Accepts(const ColliderEntry& e) const {
        if (e.isTrigger && !hitTriggers) return false;
        return mask.Contains(e.gameObject().layer());
    }
};

// UseGlobal defers to the world's setting, Collide takes triggers in, and any other value leaves
// them out.
QueryFilter MakeFilter(PhysicsWorld& w, LayerMask mask, QueryTriggerInteraction q) {
    const bool triggers = q == QueryTriggerInteraction::UseGlobal ? w.queriesHitTriggers()
                                                                  : q == QueryTriggerInteraction::Collide;
    return {mask, triggers};
}

// Colliders whose bounds the swept sphere (radius 0: the ray) passes.
class SweepCandidates : public btBroadphaseRayCallback {
public:
    // Fills in the fields of Bullet's ray callback that its tree walk reads to test the ray
    // against each box.
    SweepCandidates(const btVector3& from, const btVector3& to) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // An axis the ray does not move along gets a huge inverse instead of a division by
            // zero. A ray straight down has the y inverse -1 and only the y sign set.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The unit direction dotted with the whole path gives the path's length, where the tree
        // walk stops.
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (auto* e = PhysicsWorld::Impl::EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject)))
            found.push_back(e);
        return true;
    }
    std::vector<ColliderEntry*> found;
};

// Entries arrive in the order of the tree walk, which is why OverlapSphere sorts them before use.
class AabbCandidates : public btBroadphaseAabbCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override {
        if (auto* e = PhysicsWorld::Impl::EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject)))
            found.push_back(e);
        return true;
    }
    std::vector<ColliderEntry*> found;
};

struct AnyContact : btCollisionWorld::ContactResultCallback {
    bool touched = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet can also report points that are merely near, with a positive distance; only
        // touching or overlapping ones count.
        if (cp.getDistance() <= 0) touched = true;
        return 0;
    }
};

// A sphere standing alone, for the mesh tests.
struct ProbeSphere {
    btSphereShape shape;
    btCollisionObject object;
    // The object keeps a pointer to the shape beside it, so a probe must stay where it was built
    // and not be copied. The floor on the radius gives a query of radius 0 a real sphere to test
    // with.
    ProbeSphere(float r, const Vec3& at) : shape(std::max(r, 1e-4f)) {
        object.setCollisionShape(&shape);
        object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(at)));
    }
};

// Length must be the distance between from and to, because Bullet returns the hit as a fraction of
// that path: 0.25 of 40 units is 10.
bool MeshRay(ColliderEntry& e, const Vec3& from, const Vec3& to, float length, shapequery::Hit& hit) {
    btCollisionWorld::ClosestRayResultCallback cb(ToBt(from), ToBt(to));
    const btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
    btCollisionWorld::rayTestSingle(a, b, e.object.get(), e.shape.get(), e.object->getWorldTransform(), cb);
    if (!cb.hasHit()) return false;
    hit.distance = cb.m_closestHitFraction * length;
    btVector3 n = cb.m_hitNormalWorld.normalized();
    // Triangles are hit from either side; the normal faces the caster.
    if (n.dot(ToBt(to - from)) > 0) n = -n;
    hit.normal = FromBt(n);
    return true;
}

bool MeshSphere(PhysicsWorld::Impl& w, ColliderEntry& e, const Vec3& from, const Vec3& to, float length,
                float radius, shapequery::Hit& hit) {
    ProbeSphere probe(radius, from);
    AnyContact overlap;
    // A mesh the sphere touches at its start gives no hit, so the cast can still find colliders
    // beyond it.
    w.world.contactPairTest(&probe.object, e.object.get(), overlap);
    if (overlap.touched) return false;  // already inside at the start
    btCollisionWorld::ClosestConvexResultCallback cb(ToBt(from), ToBt(to));
    const btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
    btCollisionWorld::objectQuerySingle(&probe.shape, a, b, e.object.get(), e.shape.get(),
                                        e.object->getWorldTransform(), cb, 0);
    if (!cb.hasHit()) return false;
    hit.distance = cb.m_closestHitFraction * length;
    btVector3 n = cb.m_hitNormalWorld.normalized();
    if (n.dot(ToBt(to - from)) > 0) n = -n;
    hit.normal = FromBt(n);
    return true;
}

bool Cast(Scene& scene, const Vec3& origin, float radius, const Vec3& direction, RaycastHit& out,
          float maxDistance, LayerMask mask, QueryTriggerInteraction q) {
    // Written as a negated comparison, the radius test turns away NaN as well as negative values.
    // An infinite maxDistance is allowed and is cut to kFarthest below.
    if (!Finite(origin) || !Finite(direction) || !(radius >= 0) || !std::isfinite(radius) ||
        std::isnan(maxDistance) || maxDistance < 0)
        return false;
    const float len = glm::length(direction);
    if (!(len > 1e-8f)) return false;
    // With a unit direction, distances are in world units: direction (0, 0, 10) with maxDistance 5
    // reaches 5 units, not 50.
    const Vec3 dir = direction / len;
    const float reach = std::min(maxDistance, kFarthest);

    PhysicsWorld& pw = PhysicsWorld::Of(scene);
    PhysicsWorld::Impl& w = pw.impl();
    w.SyncForQuery();
    const QueryFilter filter = MakeFilter(pw, mask, q);

    const Vec3 to = origin + dir * reach;
    SweepCandidates candidates(ToBt(origin), ToBt(to));
    const btVector3 grow(radius, radius, radius);
    // Sweeping a sphere against a box is treated as a ray against that box grown by the radius on
    // every side. This can let in extra candidates near the corners, which the exact tests drop.
    w.broadphase.rayTest(ToBt(origin), ToBt(to), candidates, -grow, grow);

    ColliderEntry* bestEntry = nullptr;
    shapequery::Hit best;
    best.distance = INFINITY;
    // Candidates are not sorted by distance, so all of them are looked at and the nearest hit is
    // kept.
    for (ColliderEntry* e : candidates.found) {
        if (!filter.Accepts(*e)) continue;
        shapequery::Hit h;
        bool ok;
        if (e->world.kind == ColliderKind::Mesh) {
            ok = radius > 0 ? MeshSphere(w, *e, origin, to, reach, radius, h)
                            : MeshRay(*e, origin, to, reach, h);
        } else {
            bool inside;
            ok = shapequery::Sweep(e->world, origin, dir, reach, radius, h, inside);
        }
        // Equal distances go to the earlier collider, so results do not depend on tree order.
        if (ok && (h.distance < best.distance ||
                   (h.distance == best.distance && bestEntry && e->serial < bestEntry->serial))) {
            best = h;
            bestEntry = e;
        }
    }
    // On a miss the caller's hit is left as it was.
    if (!bestEntry) return false;
    out.collider = bestEntry->collider;
    out.gameObject = &bestEntry->gameObject();
    out.distance = best.distance;
    out.normal = best.normal;
    // Steps from the sphere's centre at impact back to the surface. A sphere of radius 0.5 dropped
    // from y = 5 onto a floor at y = 0 travels 4.5, its centre stops at 0.5, and the point lies at
    // 0.
    out.point = origin + dir * best.distance - best.normal * radius;
    return true;
}

}  // namespace

bool Physics::Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    return Cast(scene, origin, 0.f, direction, hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(Scene& scene, const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    return Cast(scene, ray.origin, 0.f, ray.direction, hit, maxDistance, mask, triggers);
}

bool Physics::SphereCast(Scene& scene, const Vec3& origin, float radius, const Vec3& direction,
                         RaycastHit& hit, float maxDistance, LayerMask mask,
                         QueryTriggerInteraction triggers) {
    return Cast(scene, origin, radius, direction, hit, maxDistance, mask, triggers);
}

// Returns the colliders in the order they joined the world; one that is disabled and enabled again
// moves to the end. Bad input gives an empty list.
std::vector<Collider*> Physics::OverlapSphere(Scene& scene, const Vec3& center, float radius,
                                              LayerMask mask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return out;
    PhysicsWorld& pw = PhysicsWorld::Of(scene);
    PhysicsWorld::Impl& w = pw.impl();
    w.SyncForQuery();
    const QueryFilter filter = MakeFilter(pw, mask, triggers);

    AabbCandidates candidates;
    const btVector3 r(radius, radius, radius);
    w.broadphase.aabbTest(ToBt(center) - r, ToBt(center) + r, candidates);
    std::sort(candidates.found.begin(), candidates.found.end(),
              [](auto* a, auto* b) { return a->serial < b->serial; });
    for (ColliderEntry* e : candidates.found) {
        if (!filter.Accepts(*e)) continue;
        bool touches;
        if (e->world.kind == ColliderKind::Mesh) {
            // Bullet's triangle mesh is a surface without an inside, so a sphere wholly within a
            // closed mesh does not touch it.
            ProbeSphere probe(radius, center);
            AnyContact c;
            w.world.contactPairTest(&probe.object, e->object.get(), c);
            touches = c.touched;
        } else {
            touches = shapequery::Distance(e->world, center) <= radius;
        }
        if (touches) out.push_back(e->collider);
    }
    return out;
}

}  // namespace lb
