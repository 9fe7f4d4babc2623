#pragma once
#include "engine/physics/Collider.h"

namespace lb {

/// A box around `center`, `size` long along the object's own axes.
class BoxCollider : public Collider {
public:
    Vec3 size{1.f};

    static void Reflect(Schema<BoxCollider>& s);
    ColliderGeometry Geometry() const override;
};

}  // namespace lb
