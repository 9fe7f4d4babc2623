#pragma once
#include "engine/physics/Collider.h"

namespace lb {

/// Which local axis a capsule's length runs along.
enum class CapsuleDirection : uint8_t { X = 0, Y = 1, Z = 2 };
LB_ENUM_NAMES(CapsuleDirection, {CapsuleDirection::X, "X"}, {CapsuleDirection::Y, "Y"},
              {CapsuleDirection::Z, "Z"})

/// A capsule around `center`: `height` is the full length including both
/// caps; a height below twice the radius gives a sphere.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.f;
    CapsuleDirection direction = CapsuleDirection::Y;

    static void Reflect(Schema<CapsuleCollider>& s);
    ColliderGeometry Geometry() const override;
};

}  // namespace lb
