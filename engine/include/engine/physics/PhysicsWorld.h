#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Scene.h"

#include <memory>

namespace lb {

class Collider;
class Rigidbody;

/// The Bullet world of one scene. It is made the first time a collider, a
/// body or a query needs it, so a scene needs no set-up; SetupScenePhysics
/// applies scene settings to it. Each fixed physics step it takes the
/// scene's moved transforms and changed shapes, steps the simulation by the
/// step's length, writes dynamic bodies back to their transforms, and then
/// reports collisions and trigger contacts.
///
/// Contacts: a pair is considered when at least one side moves (a Rigidbody,
/// a collider on or under a Rigidbody's object, or a CharacterController),
/// both sides are on layers that touch, and the two colliders belong neither
/// to the same object nor to the same body. Hooks go to every component of
/// both objects that is not destroyed, collisions first, then trigger enter
/// (the step an overlap begins), stay (every later step) and exit. A collider
/// leaving the world (disabled, its object hidden or destroyed) reports its
/// trigger exits at once, while both sides still exist. Collision enter is
/// reported for pairs with a dynamic body only; the character mover's own
/// moves report none.
///
/// Keeping up with the scene: moved transforms are seen by every query at
/// once. Edited shape sizes, centres, trigger flags and body settings are
/// taken up at each physics step, by the first query of each frame, by
/// SyncTransforms(), and for a mover by its own Move.
class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The scene's world, made on first use.
    static PhysicsWorld& Of(Scene& scene);

    Scene& scene() const { return m_scene; }
    /// m/s²; (0, -9.81, 0) unless the scene says otherwise.
    Vec3 gravity() const { return m_gravity; }
    void SetGravity(const Vec3& g);
    /// Whether queries asked with QueryTriggerInteraction::UseGlobal hit
    /// trigger volumes. True by default; scenes keep trigger volumes out of
    /// sight lines by putting them on layer 2.
    bool queriesHitTriggers() const { return m_queriesHitTriggers; }
    void SetQueriesHitTriggers(bool on) { m_queriesHitTriggers = on; }
    /// Layers that never touch each other (contacts and the character mover).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool LayersTouch(int a, int b) const;

    /// Brings every collider's pose and shape up to date with the scene.
    /// Queries and steps call it themselves.
    void SyncTransforms();
    /// Number of colliders in the world.
    size_t colliderCount() const;

    void PhysicsStep(float dt) override;
    void ObjectFreed(GameObject& object) override;
    int Order() const override { return -100; }

    // --- used by colliders, bodies and the queries -------------------------
    void Add(Collider& c);
    /// Takes a collider out; with `reportExits` its trigger pairs get their exit hooks.
    void Remove(Collider& c, bool reportExits);
    /// Rebuilds the colliders of `object` and below it (a body came or went).
    void RefreshObject(GameObject& object);

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    Scene& m_scene;
    Vec3 m_gravity{0.f, -9.81f, 0.f};
    bool m_queriesHitTriggers = true;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace lb
