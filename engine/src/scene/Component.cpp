#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <cstdio>
#include <cstdlib>

namespace lb {

Transform& Component::transform() const { return m_gameObject->transform(); }
Scene& Component::scene() const { return m_gameObject->scene(); }

std::string Component::className() const {
    return m_classInfo ? m_classInfo->name : std::string("Component");
}

void Component::SetEnabled(bool on) {
    if (on == m_enabled || m_destroyed) return;
    m_enabled = on;
    scene().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && !m_destroyed && m_gameObject->activeInHierarchy();
}

// Services are set up by the runner before any scene exists; a missing one
// is a wiring bug in the caller, not something a component can recover from.
template <class T>
static T& Need(T* p) {
    if (!p) {
        std::fputs("lastbell: a component asked for a service the runner does not have\n", stderr);
        std::abort();
    }
    return *p;
}

Time& Component::time() const { return Need(scene().services().time); }
Random& Component::random() const { return Need(scene().services().random); }
Input& Component::input() const { return Need(scene().services().input); }
PrefsStore& Component::prefs() const { return Need(scene().services().prefs); }
AdService& Component::ads() const { return Need(scene().services().ads); }
AudioDevice& Component::audio() const { return Need(scene().services().audio); }
SceneManager& Component::sceneManager() const { return Need(scene().services().scenes); }

void Component::StartSequence(Sequence s) {
    // A hidden object runs nothing: a sequence started on it ends at once.
    if (m_destroyed || !m_gameObject->activeInHierarchy()) return;
    scene().sequences().Start(this, std::move(s));
}

void Component::StopAllSequences() { scene().sequences().StopAll(this); }

size_t Component::RunningSequences() const { return scene().sequences().CountOf(this); }

void Component::Invoke(const std::string& name, float delay) {
    scene().Invoke(this, name, delay);
}

}  // namespace lb
