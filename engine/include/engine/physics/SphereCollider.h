#pragma once
#include "engine/physics/Collider.h"

namespace lb {

/// A sphere around `center`. A non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    static void Reflect(Schema<SphereCollider>& s);
    ColliderGeometry Geometry() const override;
};

}  // namespace lb
