/*
 * Holds a scene object's name, layer, active flag and components, and tells its Scene when a
 * change may have to run component steps. Being active depends on the parents too, so that answer
 * is cached against a counter kept by the scene.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <atomic>

namespace lb {
namespace {
std::atomic<uint64_t> g_nextObjectId{1};
}

GameObject::GameObject(Scene& scene, std::string name)
    : m_scene(&scene), m_id(g_nextObjectId++), m_transform(*this), m_name(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    // A layer outside 0..31 is ignored and the old one stays.
    if (layer >= 0 && layer < 32) m_layer = layer;
}

bool GameObject::activeInHierarchy() const {
    // Asked for every component every step; the walk up the parents is
    // made again only after something was shown, hidden, moved or destroyed.
    const uint64_t now = m_scene->activationChanges();
    if (m_activeAsOf == now) return m_activeInHierarchy;
    const Transform* parent = m_transform.parent();
    m_activeInHierarchy =
        m_activeSelf && !m_destroyed && (!parent || parent->gameObject().activeInHierarchy());
    m_activeAsOf = now;
    return m_activeInHierarchy;
}

void GameObject::SetActive(bool active) {
    if (active == m_activeSelf || m_destroyed) return;
    // Read before the flag changes, since the scene compares it with the new state. The counter
    // must move before OnActivationChanged, which would otherwise get the cached old answer.
    const bool was = activeInHierarchy();
    m_activeSelf = active;
    m_scene->NoteActivationChange();
    m_scene->OnActivationChanged(*this, was);
}

std::string GameObject::Path() const {
    std::string p = m_name;
    for (const Transform* t = m_transform.parent(); t; t = t->parent())
        p = t->gameObject().name() + "/" + p;
    return p;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Owner and class are set before OnComponentAdded, which may run OnCreate right away.
    // typeid(*raw) names the derived class.
    raw->m_gameObject = this;
    if (!raw->m_classInfo) raw->m_classInfo = Registry::Get().Find(typeid(*raw));
    m_components.push_back(std::move(c));
    m_scene->OnComponentAdded(*raw);
    return raw;
}

Component* GameObject::GetComponentByClass(const std::string& className) const {
    for (auto& c : m_components)
        if (!c->destroyed() && c->classInfo() && c->classInfo()->name == className) return c.get();
    return nullptr;
}

}  // namespace lb
