#pragma once
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace lb {

class GameObject;

enum class Space { Self, World };

/// Position, rotation and scale of an object, relative to its parent, and its
/// place in the hierarchy. World values are computed from the parent chain.
class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_owner; }

    // --- local pose ---------------------------------------------------------
    Vec3 localPosition() const { return m_localPosition; }
    Quat localRotation() const { return m_localRotation; }
    Vec3 localScale() const { return m_localScale; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    /// Local Euler angles in degrees (yaw(y) · pitch(x) · roll(z)).
    Vec3 localEulerAngles() const { return math::ToEuler(m_localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }

    // --- world pose ---------------------------------------------------------
    Vec3 position() const;
    Quat rotation() const;
    /// World scale, ignoring any shear from rotated parents.
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;

    /// Rotates by Euler angles in degrees about the object's own or the world axes.
    void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
    /// Rotates by `degrees` about `axis` of the object's own or the world frame.
    void Rotate(const Vec3& axis, float degrees, Space relativeTo = Space::Self);
    void Translate(const Vec3& delta, Space relativeTo = Space::Self);
    /// Turns the object so that its forward points at `target`.
    void LookAt(const Vec3& target, const Vec3& worldUp = math::kUp);

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const;
    Vec3 InverseTransformDirection(const Vec3& d) const;

    // --- hierarchy ----------------------------------------------------------
    Transform* parent() const { return m_parent; }
    /// The top of this object's hierarchy.
    Transform& root();
    /// Moves under `parent` (nullptr: to the scene root), last among its
    /// children. With `worldPositionStays` the world pose is kept, otherwise
    /// the local pose is kept. A parent inside this object's own subtree is refused.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(m_children.size()); }
    /// The child at `index`, nullptr when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    /// Index among its parent's children (or among the scene's roots).
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// Child by name or by a path of names joined with '/'; nullptr when absent.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& other) const;

    /// Bumped whenever this object's world pose may have changed (physics sync).
    uint64_t poseVersion() const;

private:
    friend class Scene;
    friend class GameObject;
    void Touch();
    /// Marks the cached world pose of this object and of its subtree stale.
    void MarkWorldStale();
    /// Brings the cached world pose up to date (parents first).
    void UpdateWorld() const;

    // What every move and every pose query reads, in one cache line: with a
    // thousand objects moving each frame the pose data does not stay in the
    // cache between the passes that read it.
    alignas(64) Transform* m_parent = nullptr;
    GameObject* m_owner;
    Vec3 m_localPosition{0, 0, 0};
    Quat m_localRotation{1, 0, 0, 0};
    uint64_t m_version = 0;
    // World pose, cached: reads far outnumber moves. A stale object has only
    // stale objects below it, so marking stops at the first stale child.
    mutable bool m_worldStale = true;
    mutable bool m_inverseStale = true;
    // Set when a child's world pose was computed: marking this object stale
    // visits its children only then (a moved agent's parts seldom are).
    mutable bool m_freshChild = false;

    Vec3 m_localScale{1, 1, 1};
    std::vector<Transform*> m_children;
    mutable Quat m_worldRotation{1, 0, 0, 0};
    mutable Vec3 m_worldScale{1, 1, 1};
    mutable Mat4 m_world{1.0f};
    // The inverse of m_world, made when first asked for.
    mutable std::unique_ptr<Mat4> m_worldInverse;
};

}  // namespace lb
