#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace lb {

/// A scene object: a name, a tag, a layer, an active flag, a transform and
/// its components. The scene owns it; components are owned by their object.
class alignas(64) GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return m_name; }
    void SetName(std::string n) { m_name = std::move(n); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string t) { m_tag = std::move(t); }
    bool CompareTag(const std::string& t) const { return m_tag == t; }
    /// Layer 0..31; other values are ignored.
    int layer() const { return m_layer; }
    void SetLayer(int layer);

    /// Its own active flag.
    bool activeSelf() const { return m_activeSelf; }
    /// True when it and every parent are active (and it is not destroyed).
    bool activeInHierarchy() const;
    /// Shows or hides the object; components get their enable/disable and
    /// creation steps, and sequences of a hidden subtree end.
    void SetActive(bool active);
    bool destroyed() const { return m_destroyed; }

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene& scene() const { return *m_scene; }
    /// Path of names from its root, joined with '/'.
    std::string Path() const;
    /// Unique within its runner.
    uint64_t id() const { return m_id; }

    /// Adds a component; it gets its creation step at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->m_steps = Component::StepsOf<T>();
        AddComponent(std::unique_ptr<Component>(std::move(c)));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (!c->destroyed())
                if (auto* t = CastTo<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (!c->destroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// First T on this object or below, depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// First T on this object or above.
    template <class T>
    T* GetComponentInParent() const;

    /// A component by its registered class name, nullptr when absent.
    Component* GetComponentByClass(const std::string& className) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    // A class nothing derives from needs no walk of the class hierarchy: its
    // type either is the component's or is not. The layout asks for such
    // components of every element twice a frame.
    template <class T>
    static T* CastTo(Component* c) {
        if constexpr (std::is_final_v<T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }

    friend class Scene;
    friend class Transform;
    // The fields every step reads, ahead of the transform's own hot line.
    Scene* m_scene;
    std::vector<std::unique_ptr<Component>> m_components;
    // activeInHierarchy as of the scene's activation count in m_activeAsOf.
    mutable uint64_t m_activeAsOf = 0;
    uint64_t m_id;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_destroyed = false;
    mutable bool m_activeInHierarchy = false;
    Transform m_transform;
    std::string m_name;
    std::string m_tag = "Untagged";
};

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* c : m_transform.children())
        if (auto* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : m_transform.children())
        for (auto* t : c->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &m_transform; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace lb
