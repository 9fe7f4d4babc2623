/*
 * Builds scenes for the physics tests on top of a TestWorld and turns contact hooks into lines of
 * text. The shape helpers go through Object, so each collider gets a new object that is already
 * placed and on its layer when the component is added. Probes may share one list, which then shows
 * the order of hooks across objects. That list belongs to the test and must outlive the scene,
 * because a probe keeps only a pointer to it.
 */
#pragma once
// A small world for physics tests: shapes made in one line, and a probe
// that writes down every contact hook it receives.

#include "support/TestWorld.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <string>
#include <vector>

namespace lb::test {

/// Writes "enter Other", "stay Other", "exit Other", "collide Other" into a shared list.
class ContactProbe : public Component {
public:
    // May stay null; then only `collisions` is filled.
    std::vector<std::string>* log = nullptr;
    std::vector<Collision> collisions;

    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerStay(Collider& other) override { Note("stay", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        // Kept whole for checks on point and velocity. Its object pointer is good only while that
        // object exists.
        collisions.push_back(c);
        if (log) log->push_back(gameObject().name() + " collide " + c.gameObject->name());
    }

private:
    void Note(const char* what, Collider& other) {
        if (log) log->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
    }
};

struct PhysicsScene {
    TestWorld world;
    Scene& scene() { return world.scene(); }
    PhysicsWorld& physics() { return PhysicsWorld::Of(scene()); }

    GameObject* Object(const std::string& name, const Vec3& pos, int layer = 0) {
        GameObject* o = scene().CreateObject(name);
        // The object has no parent yet, so this is its world position.
        o->transform().SetPosition(pos);
        o->SetLayer(layer);
        return o;
    }
    BoxCollider* Box(const std::string& name, const Vec3& pos, const Vec3& size, int layer = 0,
                     bool trigger = false) {
        auto* b = Object(name, pos, layer)->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    SphereCollider* Sphere(const std::string& name, const Vec3& pos, float radius, int layer = 0,
                           bool trigger = false) {
        auto* s = Object(name, pos, layer)->AddComponent<SphereCollider>();
        s->radius = radius;
        s->isTrigger = trigger;
        return s;
    }
    /// A 40 x 1 x 40 floor whose top is at y = 0.
    BoxCollider* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    ContactProbe* Probe(GameObject* o, std::vector<std::string>& log) {
        auto* p = o->AddComponent<ContactProbe>();
        // Set only after the component exists, so no hook may be expected in the log before this.
        p->log = &log;
        return p;
    }
};

}  // namespace lb::test
