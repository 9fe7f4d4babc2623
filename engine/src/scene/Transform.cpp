#include "engine/scene/Transform.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace lb {

void Transform::Touch() {
    ++m_version;
    MarkWorldStale();
    m_owner->scene().NotePoseChange(*this);
}

void Transform::MarkWorldStale() {
    if (m_worldStale) return;  // its subtree is stale already
    m_worldStale = true;
    if (!m_freshChild) return;  // and so are all its children
    m_freshChild = false;
    for (Transform* c : m_children) c->MarkWorldStale();
}

namespace {

// translate(p) * mat4_cast(q) * scale(s), built directly. The products that
// the general form spends on the zeros and ones of those matrices add
// nothing, so the result is the same, bit for bit, for any finite pose.
Mat4 ComposeLocal(const Vec3& p, const Quat& q, const Vec3& s) {
    const glm::mat3 r = glm::mat3_cast(q);
    return Mat4(Vec4(r[0] * s.x, 0.0f), Vec4(r[1] * s.y, 0.0f), Vec4(r[2] * s.z, 0.0f),
                Vec4(p, 1.0f));
}

// parent * local for two such poses (bottom row 0 0 0 1): the general
// product's sums in the same order, without the terms that are zero.
Mat4 ComposeAffine(const Mat4& a, const Mat4& b) {
    Mat4 m;
    for (int c = 0; c < 3; ++c) m[c] = a[0] * b[c][0] + a[1] * b[c][1] + a[2] * b[c][2];
    m[3] = a[0] * b[3][0] + a[1] * b[3][1] + a[2] * b[3][2] + a[3];
    return m;
}

}  // namespace

void Transform::UpdateWorld() const {
    if (!m_worldStale) return;
    // The same products, in the same order, as composing up the chain on
    // every call: cached values are bit for bit what a fresh walk gives.
    const Mat4 local = ComposeLocal(m_localPosition, m_localRotation, m_localScale);
    if (m_parent) {
        m_parent->UpdateWorld();
        m_world = ComposeAffine(m_parent->m_world, local);
        m_worldRotation = glm::normalize(m_parent->m_worldRotation * m_localRotation);
        m_worldScale = m_parent->m_worldScale * m_localScale;
        m_parent->m_freshChild = true;
    } else {
        m_world = local;
        m_worldRotation = m_localRotation;
        m_worldScale = m_localScale;
    }
    m_worldStale = false;
    m_inverseStale = true;
}

void Transform::SetLocalPosition(const Vec3& p) {
    m_localPosition = p;
    Touch();
}
void Transform::SetLocalRotation(const Quat& q) {
    m_localRotation = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(const Vec3& s) {
    m_localScale = s;
    Touch();
}

Mat4 Transform::localToWorldMatrix() const {
    UpdateWorld();
    return m_world;
}

Mat4 Transform::worldToLocalMatrix() const {
    UpdateWorld();
    // Kept until the world pose changes: every child placed in world space
    // asks its parent for it, and a parent seldom moves.
    if (m_inverseStale) {
        if (!m_worldInverse) m_worldInverse = std::make_unique<Mat4>();
        *m_worldInverse = glm::inverse(m_world);
        m_inverseStale = false;
    }
    return *m_worldInverse;
}

Vec3 Transform::position() const {
    if (!m_parent) return m_localPosition;
    m_parent->UpdateWorld();
    return Vec3(m_parent->m_world * Vec4(m_localPosition, 1.0f));
}

// A moved object's rotation and scale come from its parents' alone, the
// same products UpdateWorld makes, without composing its whole matrix: an
// agent turned after each move only needs these.
Quat Transform::rotation() const {
    if (!m_parent) return m_localRotation;
    if (!m_worldStale) return m_worldRotation;
    return glm::normalize(m_parent->rotation() * m_localRotation);
}

Vec3 Transform::lossyScale() const {
    if (!m_parent) return m_localScale;
    if (!m_worldStale) return m_worldScale;
    return m_parent->lossyScale() * m_localScale;
}

void Transform::SetPosition(const Vec3& p) {
    m_localPosition = m_parent ? Vec3(m_parent->worldToLocalMatrix() * Vec4(p, 1.0f)) : p;
    Touch();
}

void Transform::SetRotation(const Quat& q) {
    m_localRotation =
        m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * q) : glm::normalize(q);
    Touch();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::forward() const { return rotation() * math::kForward; }
Vec3 Transform::right() const { return rotation() * math::kRight; }
Vec3 Transform::up() const { return rotation() * math::kUp; }

void Transform::Rotate(const Vec3& e, Space relativeTo) {
    const Quat r = math::Euler(e);
    if (relativeTo == Space::Self) SetLocalRotation(m_localRotation * r);
    else SetRotation(r * rotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space relativeTo) {
    const Quat r = math::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) SetLocalRotation(m_localRotation * r);
    else SetRotation(r * rotation());
}

void Transform::Translate(const Vec3& d, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? rotation() * d : d));
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 dir = target - position();
    if (glm::length(dir) < 1e-9f) return;
    SetRotation(math::LookRotation(dir, worldUp));
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}
Vec3 Transform::TransformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
    return glm::inverse(rotation()) * d;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a loop
    Scene& scene = m_owner->scene();
    const bool wasActive = m_owner->activeInHierarchy();
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();

    if (m_parent) std::erase(m_parent->m_children, this);
    else scene.DetachRoot(*m_owner);
    m_parent = parent;
    scene.NoteActivationChange();
    if (m_parent) m_parent->m_children.push_back(this);
    else scene.AttachRoot(*m_owner);

    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vec3 ps = m_parent ? m_parent->lossyScale() : Vec3(1);
        m_localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    Touch();
    scene.MarkOrderDirty();
    scene.OnActivationChanged(*m_owner, wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(m_children.size())) return nullptr;
    return m_children[size_t(index)];
}

int Transform::GetSiblingIndex() const {
    const auto& list = m_parent ? m_parent->m_children : std::vector<Transform*>{};
    if (m_parent) {
        auto it = std::find(list.begin(), list.end(), this);
        return int(it - list.begin());
    }
    const auto& roots = m_owner->scene().roots();
    auto it = std::find(roots.begin(), roots.end(), m_owner);
    return int(it - roots.begin());
}

namespace {
// Whether any object of the subtree holds a component (destroyed ones too).
bool HoldsComponents(const Transform& t) {
    if (!t.gameObject().components().empty()) return true;
    for (const Transform* c : t.children())
        if (HoldsComponents(*c)) return true;
    return false;
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
    Scene& scene = m_owner->scene();
    if (m_parent) {
        auto& list = m_parent->m_children;
        std::erase(list, this);
        index = std::clamp(index, 0, int(list.size()));
        list.insert(list.begin() + index, this);
    } else {
        scene.DetachRoot(*m_owner);
        scene.AttachRoot(*m_owner, index);
    }
    // Moving a subtree without components (a patrol route's point) leaves
    // the order of the scene's components as it was.
    if (HoldsComponents(*this)) scene.MarkOrderDirty();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(const std::string& path) const {
    if (path.empty()) return const_cast<Transform*>(this);
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->m_children)
            if (!c->m_owner->destroyed() && c->m_owner->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

uint64_t Transform::poseVersion() const {
    uint64_t v = 0;
    for (const Transform* t = this; t; t = t->m_parent) v += t->m_version;
    return v;
}

}  // namespace lb
