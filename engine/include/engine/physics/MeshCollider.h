#pragma once
#include "engine/physics/Collider.h"

#include <string>
#include <vector>

namespace lb {

/// A static triangle mesh in the object's local space (scaled by the object,
/// offset by `center`). A scene file lists the corners and the triangles:
///
///   {"type": "MeshCollider",
///    "vertices": [[0,0,0], [4,0,0], [0,0,4]],
///    "indices": [0, 2, 1]}
///
/// `indices` holds three corner numbers per triangle. Faulty input (a count
/// not a multiple of three, a number out of range) is reported once in the
/// log and the faulty triangles are left out; the rest of the mesh stays.
/// Meshes never move as rigid bodies: a Rigidbody on the same object leaves a
/// mesh collider as a static shape following the object.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> indices;

    static void Reflect(Schema<MeshCollider>& s);
    ColliderGeometry Geometry() const override;
    /// Call after editing `vertices` or `indices` in place.
    void MarkMeshChanged() { ++m_revision; }
    /// The faults of the current lists, empty when the mesh is sound.
    std::string Validate() const;

private:
    uint64_t m_revision = 0;
};

}  // namespace lb
