/*
 * Registers the physics components by name and applies the physics block of a scene's settings to
 * that scene's PhysicsWorld. Each setting is checked by itself: a bad one is logged with the
 * scene's name and skipped, and the others still take effect.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace lb {

// A new physics component needs its own line here; the shared base Collider has none.
void RegisterPhysicsComponents() {
    Registry& r = Registry::Get();
    r.Register<BoxCollider>("BoxCollider");
    r.Register<SphereCollider>("SphereCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
    r.Register<MeshCollider>("MeshCollider");
    r.Register<Rigidbody>("Rigidbody");
    r.Register<CharacterController>("CharacterController");
}

// Settings without a physics block are normal and pass without a message; a block of the wrong
// type is logged.
void SetupScenePhysics(Scene& scene, const Json& settings) {
    if (!settings.is_object()) return;
    auto it = settings.find("physics");
    if (it == settings.end()) return;
    const std::string where = "scene '" + scene.name() + "': settings.physics";
    if (!it->is_object()) {
        Log::Write(where + ": expected an object of physics settings; defaults kept");
        return;
    }
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    for (auto kv = it->begin(); kv != it->end(); ++kv) {
        const std::string& key = kv.key();
        const Json& v = kv.value();
        if (key == "gravity") {
            FieldContext ctx;
            Vec3 g;
            // A value the codec accepts must also be finite, since SetGravity hands it on to every
            // dynamic body.
            if (FieldCodec<Vec3>::FromJson(v, g, ctx) && std::isfinite(g.x) && std::isfinite(g.y) &&
                std::isfinite(g.z)) {
                world.SetGravity(g);
            } else {
                Log::Write(where + ".gravity: expected [x, y, z]" +
                           (ctx.error.empty() ? "" : " (" + ctx.error + ")") + "; default kept");
            }
        } else if (key == "queriesHitTriggers") {
            if (v.is_boolean()) {
                world.SetQueriesHitTriggers(v.get<bool>());
            } else {
                Log::Write(where + ".queriesHitTriggers: expected true or false; default kept");
            }
        } else if (key == "ignoreLayerCollisions") {
            if (!v.is_array()) {
                Log::Write(where + ".ignoreLayerCollisions: expected a list of [a, b] layer pairs");
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                const Json& p = v[i];
                // The checks run left to right, so the numbers are read only once the item is
                // known to be a pair of integers. They are compared as 64-bit values before being
                // narrowed: 4294967296 is turned away here, where an int could have made it layer
                // 0. The limit of 31 matches the 32-bit mask each layer has.
                const bool good = p.is_array() && p.size() == 2 && p[0].is_number_integer() &&
                                  p[1].is_number_integer() && p[0].get<int64_t>() >= 0 &&
                                  p[0].get<int64_t>() <= 31 && p[1].get<int64_t>() >= 0 &&
                                  p[1].get<int64_t>() <= 31;
                if (!good) {
                    Log::Write(where + ".ignoreLayerCollisions: item " + std::to_string(i) +
                               " is not a pair of layers 0 to 31; left out");
                        continue;
                }
                // The world clears both directions: [3, 5] removes bit 5 from layer 3's mask and
                // bit 3 from layer 5's. Listing a pair twice or in reverse changes nothing more.
                world.IgnoreLayerCollision(p[0].get<int>(), p[1].get<int>(), true);
            }
        } else {
            // Keys are matched exactly, so a misspelt or differently capitalised name ends up
            // here.
            Log::Write(where + ": unknown setting '" + key + "'");
        }
    }
}

}  // namespace lb
