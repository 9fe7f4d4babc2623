#pragma once
#include "engine/core/Math.h"
#include "engine/scene/FieldCodec.h"

#include <limits>
#include <vector>

namespace lb {

class Scene;
class Collider;
class GameObject;

/// A half-line: `direction` is a unit vector.
struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Layer 2 is left out of ray and sphere casts unless a mask names it.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kDefaultRaycastMask{~(1u << kIgnoreRaycastLayer)};
inline constexpr LayerMask kAllLayers{0xFFFFFFFFu};
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// Whether a query hits trigger volumes. UseGlobal follows the scene's
/// PhysicsWorld::queriesHitTriggers(), which is true unless the scene turns it off.
enum class QueryTriggerInteraction : uint8_t { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Vec3 point{0.f};   ///< world point where the ray (or the sphere) touched
    Vec3 normal{0.f};  ///< surface normal there, pointing back at the caster
    float distance = 0.f;  ///< along the direction from the origin
};

/// Scene queries. Only colliders in the world are seen (enabled, object
/// active), on a layer in the mask. A query never reports a collider it
/// starts inside (a ray from inside a box passes out of it). A zero or
/// non-finite direction, a negative length or radius find nothing.
/// An infinite length reaches 100 km.
class Physics {
public:
    /// The first collider along the ray.
    static bool Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastMask,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Scene& scene, const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = kDefaultRaycastMask,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The first collider a sphere of `radius` meets moving from `origin`
    /// along `direction`; colliders it already overlaps at the start are
    /// skipped. A radius of 0 is a ray cast.
    static bool SphereCast(Scene& scene, const Vec3& origin, float radius, const Vec3& direction,
                           RaycastHit& hit, float maxDistance = kInfinity,
                           LayerMask mask = kDefaultRaycastMask,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider touching or inside the sphere, in the order they joined the world.
    static std::vector<Collider*> OverlapSphere(
        Scene& scene, const Vec3& center, float radius, LayerMask mask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace lb
