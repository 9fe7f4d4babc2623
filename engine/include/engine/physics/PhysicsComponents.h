#pragma once
#include "engine/scene/FieldCodec.h"

namespace lb {

class Scene;

/// Registers BoxCollider, SphereCollider, CapsuleCollider, MeshCollider,
/// Rigidbody and CharacterController with every field. Safe to call twice.
void RegisterPhysicsComponents();

/// Applies a scene's physics settings, a "physics" object inside the scene's
/// "settings":
///   "gravity": [x, y, z]                      m/s², default [0, -9.81, 0]
///   "queriesHitTriggers": bool                default true
///   "ignoreLayerCollisions": [[a, b], ...]    layer pairs that never touch
/// A faulty value is reported in the log (one line naming the scene and the
/// setting) and its default kept.
void SetupScenePhysics(Scene& scene, const Json& settings);

}  // namespace lb
