/*
 * Owns the scene's objects and takes their components through creation, enabling, frame steps and
 * destruction. The Run methods call components in hierarchy order, from lists rebuilt when
 * m_orderDirty is set, and skip those that RunFirstFrameSteps has not yet started. Destroy without
 * a delay switches things off, marks them and records them in m_dead; their memory stays valid
 * until EndFrame clears references and frees it. This lets the steps loop over copied lists of raw
 * pointers while components add or destroy objects.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/Template.h"

#include <algorithm>
#include <chrono>

namespace lb {

Scene::Scene(Services& services, std::string name) : m_services(&services), m_name(std::move(name)) {}

Scene::~Scene() {
    // Sequences stop first so that none is left running on a component being torn down. Systems go
    // before objects, so their destructors run while the objects still exist.
    m_sequences.StopEverything();
    // Components may look at each other while being torn down; give every
    // one its destroy step while all still exist. One never created (hidden
    // all along, or in a scene that failed to load) ran nothing and ends so.
    for (auto& o : m_objects)
        for (auto& c : o->m_components)
            if (!c->m_destroyed) {
                c->m_destroyed = true;
                if (c->m_created) c->OnDestroy();
            }
    m_systems.clear();
    m_objects.clear();
}

GameObject* Scene::CreateObject(const std::string& name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, name);
    GameObject* raw = obj.get();
    // m_objects owns every object; the hierarchy holds plain pointers. An object is linked either
    // under its parent or in m_roots, and EndFrame relies on that when it unlinks. No component
    // step runs here.
    m_objects.push_back(std::move(obj));
    if (parent) {
        raw->m_transform.m_parent = parent;
        parent->m_children.push_back(&raw->m_transform);
    } else {
        m_roots.push_back(raw);
    }
    m_orderDirty = true;
    return raw;
}

void Scene::DetachRoot(GameObject& object) { std::erase(m_roots, &object); }

void Scene::AttachRoot(GameObject& object, int index) {
    // An index outside the list, such as -1, means append.
    if (index < 0 || index >= int(m_roots.size())) m_roots.push_back(&object);
    else m_roots.insert(m_roots.begin() + index, &object);
}

void Scene::CollectOrder(GameObject& o, std::vector<Component*>& out) const {
    // An object's own components come before those of its children, depth first, so a parent's
    // steps run ahead of its children's.
    for (auto& c : o.m_components)
        if (!c->m_destroyed) out.push_back(c.get());
    for (Transform* child : o.m_transform.m_children) CollectOrder(child->gameObject(), out);
}

const std::vector<Component*>& Scene::ComponentsInOrder() {
    if (m_orderDirty) {
        // One walk fills the main list and the list for each step, so the steps need not visit
        // components without that step. The returned reference changes with the next rebuild,
        // which is why callers that run component code copy it.
        m_order.clear();
        m_ofType.clear();
        for (GameObject* r : m_roots) CollectOrder(*r, m_order);
        m_physicsSteppers.clear();
        m_updaters.clear();
        m_lateUpdaters.clear();
        m_unstarted.clear();
        for (Component* c : m_order) {
            if (c->m_steps & Component::kPhysicsStep) m_physicsSteppers.push_back(c);
            if (c->m_steps & Component::kUpdateStep) m_updaters.push_back(c);
            if (c->m_steps & Component::kLateUpdateStep) m_lateUpdaters.push_back(c);
            if (!c->m_started) m_unstarted.push_back(c);
        }
        m_orderDirty = false;
    }
    return m_order;
}

const std::vector<Component*>& Scene::Steppers(std::vector<Component*> Scene::*list) {
    // The rebuild must come first, as the chosen list may still describe the old hierarchy.
    ComponentsInOrder();
    return this->*list;
}

GameObject* Scene::FindObject(const std::string& path) const {
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    // "Hud/Panel/Text" splits into root "Hud" and rest "Panel/Text". Roots may share a name, so
    // when the rest is not found under one the search moves on to the next.
    const std::string rootName = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    for (GameObject* r : m_roots) {
        if (r->destroyed() || r->name() != rootName) continue;
        if (Transform* t = r->transform().Find(rest)) return &t->gameObject();
    }
    return nullptr;
}

static void CollectTagged(GameObject& o, const std::string& tag, std::vector<GameObject*>& out,
                          bool firstOnly) {
    // A hidden object ends the walk for its whole subtree, so tag searches find active objects
    // only.
    if (!o.activeInHierarchy()) return;
    if (o.tag() == tag) {
        out.push_back(&o);
        if (firstOnly) return;
    }
    for (Transform* c : o.transform().children()) {
        if (firstOnly && !out.empty()) return;
        CollectTagged(c->gameObject(), tag, out, firstOnly);
    }
}

GameObject* Scene::FindWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* r : m_roots) {
        CollectTagged(*r, tag, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* r : m_roots) CollectTagged(*r, tag, out, false);
    return out;
}

GameObject* Scene::Instantiate(const Template& t, Transform* parent) {
    std::vector<BuildError> errors;
    SceneBuilder builder(*this, m_services->assets);
    GameObject* root = builder.BuildTemplate(t, parent, errors);
    // Build errors are logged rather than passed on; the caller gets whatever root the builder
    // returned.
    for (auto& e : errors) Log::Write(e.ToString());
    return root;
}

GameObject* Scene::Instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
    std::vector<BuildError> errors;
    SceneBuilder builder(*this, m_services->assets);
    GameObject* root = builder.BuildTemplate(t, parent, errors, &position, &rotation);
    for (auto& e : errors) Log::Write(e.ToString());
    return root;
}

// --- lifecycle ---------------------------------------------------------------

void Scene::AwakenComponent(Component& c) {
    if (c.m_destroyed || !c.m_gameObject->activeInHierarchy()) return;
    if (!c.m_created) {
        // Set before the call so that OnCreate cannot run twice if it leads back here, for example
        // by hiding and showing its own object. A disabled component is still created; only
        // OnEnable waits for m_enabled.
        c.m_created = true;
        c.OnCreate();
    }
    // The creation step may have hidden the object or disabled the component.
    if (!c.m_live && c.m_enabled && !c.m_destroyed && c.m_gameObject->activeInHierarchy()) {
        c.m_live = true;
        c.OnEnable();
    }
}

void Scene::Disable(Component& c) {
    // m_live pairs each OnDisable with an earlier OnEnable, so calling this again does nothing. It
    // is cleared before the call, which lets OnDisable itself disable or destroy the component.
    if (!c.m_live) return;
    c.m_live = false;
    c.OnDisable();
}

void Scene::Awaken(GameObject* root) {
    if (m_suspended > 0) return;
    // From here on, components added, shown or enabled are awakened at once, unless the scene is
    // suspended.
    m_started = true;
    // A separate list, because creation steps may add objects and cause m_order to be rebuilt.
    std::vector<Component*> list;
    if (root) CollectOrder(*root, list);
    else list = ComponentsInOrder();
    for (Component* c : list) AwakenComponent(*c);
}

void Scene::OnActivationChanged(GameObject& object, bool wasActive) {
    const bool now = object.activeInHierarchy();
    // Under a hidden parent, changing an object's own flag changes nothing in effect, so no steps
    // run.
    if (now == wasActive) return;
    std::vector<Component*> list;
    CollectOrder(object, list);
    if (now) {
        // The list also holds components of children that are hidden themselves; AwakenComponent
        // passes over those.
        if (m_started && m_suspended == 0)
            for (Component* c : list) AwakenComponent(*c);
    } else {
        for (Component* c : list) {
            // A hidden object runs nothing: its sequences and delayed calls end.
            m_sequences.StopAll(c);
            Disable(*c);
        }
    }
}

void Scene::OnComponentAdded(Component& c) {
    m_orderDirty = true;
    if (m_started && m_suspended == 0) AwakenComponent(c);
}

void Scene::OnEnabledChanged(Component& c) {
    if (c.m_enabled) {
        if (m_started && m_suspended == 0) AwakenComponent(c);
    } else {
        Disable(c);
    }
}

double& Scene::SecondsOf(const SceneSystem* s) {
    // A system met for the first time gets an entry starting at zero.
    for (auto& [system, seconds] : m_systemSeconds)
        if (system == s) return seconds;
    return m_systemSeconds.emplace_back(s, 0.0).second;
}

template <class F>
void Scene::ForEachSystem(F&& step) {
    if (!m_profileSystems) {
        // SystemsInOrder returns a copy, so a step may add a system without upsetting this loop.
        for (SceneSystem* s : SystemsInOrder()) step(*s);
        return;
    }
    using Clock = std::chrono::steady_clock;
    for (SceneSystem* s : SystemsInOrder()) {
        const auto start = Clock::now();
        step(*s);
        // Times add up over all the phases of a frame until BeginFrame resets them: 2 ms in
        // PhysicsStep and 1 ms in LateFrame show as 3 ms.
        SecondsOf(s) += std::chrono::duration<double>(Clock::now() - start).count();
    }
}

void Scene::BeginFrame() {
    for (auto& entry : m_systemSeconds) entry.second = 0;
    const Time* t = m_services->time;
    m_sequences.BeginFrame(t ? t->time() : 0.0, t ? t->frameCount() : 0);
}

void Scene::RunFirstFrameSteps() {
    // Only the components not started yet are walked; those that start
    // leave the list. Copy: a first-frame step may add objects and rebuild
    // the order (and the list with it).
    const std::vector<Component*> list(Steppers(&Scene::m_unstarted));
    bool startedAny = false;
    for (Component* c : list) {
        // A component that is hidden or disabled now stays in the list and gets its first-frame
        // step once it is active.
        if (c->m_started || !c->m_created || !c->isActiveAndEnabled()) continue;
        // Set even for components without a first-frame step, because the physics, update and late
        // steps wait for this flag.
        c->m_started = true;
        startedAny = true;
        if (c->m_steps & Component::kFirstFrameStep) c->OnFirstFrame();
    }
    // If the order is dirty, the next rebuild leaves out the started ones itself.
    if (startedAny && !m_orderDirty)
        std::erase_if(m_unstarted, [](const Component* c) { return c->m_started; });
}

void Scene::RunPhysicsStep(float dt) {
    const std::vector<Component*> list(Steppers(&Scene::m_physicsSteppers));
    // Checked again for each component, since an earlier one may have disabled or destroyed it
    // during this loop.
    for (Component* c : list)
        if (c->m_started && c->isActiveAndEnabled()) c->OnPhysicsStep();
    ForEachSystem([dt](SceneSystem& s) { s.PhysicsStep(dt); });
}

void Scene::RunUpdate() {
    // Systems go ahead of the components here, but after them in the physics and late steps.
    ForEachSystem([](SceneSystem& s) { s.BeforeUpdate(); });
    const std::vector<Component*> list(Steppers(&Scene::m_updaters));
    for (Component* c : list)
        if (c->m_started && c->isActiveAndEnabled()) c->OnUpdate();
}

void Scene::RunSequences() {
    m_sequences.Tick();
    const Time* t = m_services->time;
    const double now = t ? t->time() : 0.0;
    const uint64_t frame = t ? t->frameCount() : 0;

    // Delayed calls, in the order they fall due; calls added meanwhile wait a frame.
    std::vector<DelayedCall> due;
    for (auto it = m_invokes.begin(); it != m_invokes.end();) {
        // The frame test makes even a zero delay wait for a later frame. The small tolerance
        // absorbs rounding in the clock: a call due at 0.5 runs when the time reads 0.499995.
        if (it->sinceFrame < frame && now + 1e-5 >= it->at) {
            due.push_back(*it);
            it = m_invokes.erase(it);
        } else {
            ++it;
        }
    }
    // Calls due at the same moment keep the order in which they were added.
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.at < b.at; });
    for (auto& call : due) {
        // An earlier call in this loop may have destroyed the target of a later one.
        if (m_dead.count(call.target) || call.target->m_destroyed || !call.target->classInfo())
            continue;
        const OperationInfo* op = call.target->classInfo()->FindOperation(call.operation);
        if (!op) {
            Log::Write("Invoke: " + call.target->className() + " has no operation '" +
                       call.operation + "'");
            continue;
        }
        std::string err;
        if (!Registry::Call(*call.target, *op, OperationArg{}, err)) Log::Write("Invoke: " + err);
    }

    // Collected first, because Destroy runs OnDisable, which may queue another delayed destroy and
    // change the list being walked.
    std::vector<GameObject*> destroyNow;
    for (auto it = m_delayedDestroys.begin(); it != m_delayedDestroys.end();) {
        if (now + 1e-5 >= it->at) {
            destroyNow.push_back(it->object);
            it = m_delayedDestroys.erase(it);
        } else {
            ++it;
        }
    }
    for (GameObject* o : destroyNow)
        if (!o->m_destroyed) Destroy(o);
}

void Scene::RunLateUpdate(float dt) {
    const std::vector<Component*> list(Steppers(&Scene::m_lateUpdaters));
    for (Component* c : list)
        if (c->m_started && c->isActiveAndEnabled()) c->OnLateUpdate();
    ForEachSystem([dt](SceneSystem& s) { s.LateFrame(dt); });
}

std::vector<SceneSystem*> Scene::SystemsInOrder() {
    if (m_systemOrderDirty) {
        m_systemOrder.clear();
        // Systems with equal Order keep the order they have in m_systems.
        for (auto& [type, s] : m_systems) m_systemOrder.push_back(s.get());
        std::stable_sort(m_systemOrder.begin(), m_systemOrder.end(),
                         [](SceneSystem* a, SceneSystem* b) { return a->Order() < b->Order(); });
        m_systemOrderDirty = false;
    }
    return m_systemOrder;
}

// --- destruction -------------------------------------------------------------

void Scene::MarkDestroyed(GameObject& object) {
    for (Transform* child : object.m_transform.m_children) MarkDestroyed(child->gameObject());
    for (auto& c : object.m_components) {
        if (c->m_destroyed) continue;
        // Destroy has already switched off the components it listed; this catches any that their
        // disable steps added since.
        m_sequences.StopAll(c.get());
        Disable(*c);
        c->m_destroyed = true;
        m_dead.insert(c.get());
    }
    object.m_destroyed = true;
    m_dead.insert(&object);
    // Makes cached activeInHierarchy answers stale, so the destroyed objects report inactive from
    // now on.
    NoteActivationChange();
}

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->m_destroyed) return;
    // With a delay the object stays fully alive: asked at time 2.0 with 0.5 seconds, it is
    // destroyed by the first RunSequences at about 2.5. Zero or a negative delay acts now.
    if (delaySeconds > 0) {
        const Time* t = m_services->time;
        m_delayedDestroys.push_back({object, (t ? t->time() : 0.0) + delaySeconds});
        return;
    }
    // Sequences and disable steps first, while the subtree still looks alive
    // to the components being switched off.
    std::vector<Component*> list;
    CollectOrder(*object, list);
    for (Component* c : list) {
        m_sequences.StopAll(c);
        Disable(*c);
    }
    MarkDestroyed(*object);
    m_orderDirty = true;
    m_hasDestroyed = true;
}

void Scene::Destroy(Component* component) {
    if (!component || component->m_destroyed) return;
    m_sequences.StopAll(component);
    Disable(*component);
    // The object and its other components live on; EndFrame removes just this one.
    component->m_destroyed = true;
    m_dead.insert(component);
    m_orderDirty = true;
    m_hasDestroyed = true;
}

void Scene::Invoke(Component* target, const std::string& operation, float delaySeconds) {
    if (!target || target->m_destroyed) return;
    const Time* t = m_services->time;
    // A negative delay counts as zero. The frame number is kept so that RunSequences can hold the
    // call back until a later frame.
    m_invokes.push_back({target, operation, (t ? t->time() : 0.0) + std::max(0.0f, delaySeconds),
                         t ? t->frameCount() : 0});
}

void Scene::CancelInvokes(Component* target) {
    std::erase_if(m_invokes, [&](const DelayedCall& c) { return c.target == target; });
}

void Scene::ClearReferences() {
    // Every registered reference to something freed now becomes null, so no
    // component is left holding a dangling pointer.
    for (auto& o : m_objects) {
        // Only survivors need their references cleared, as destroyed holders are about to be freed
        // themselves.
        if (o->m_destroyed) continue;
        for (auto& c : o->m_components) {
            if (c->m_destroyed || !c->classInfo()) continue;
            c->classInfo()->ClearDead(*c, m_dead);
        }
    }
}

void Scene::FreeObject(GameObject& object) {
    m_poseJournalFrom = m_poseChanges;  // the journal may name it
    // Lets each system drop what it keeps for the object. The memory itself is released later, in
    // EndFrame.
    for (SceneSystem* s : SystemsInOrder()) s->ObjectFreed(object);
}

void Scene::EndFrame() {
    if (!m_hasDestroyed) return;
    // Cleared before the destroy steps, so a Destroy made from one of them raises it again for the
    // next frame.
    m_hasDestroyed = false;

    // Destroy steps run before anything is freed.
    for (auto& o : m_objects)
        for (auto& c : o->m_components)
            if (c->m_destroyed && c->m_created && m_dead.count(c.get())) c->OnDestroy();

    ClearReferences();
    // Waiting calls and destroys hold raw pointers, so those naming something dead must go before
    // the memory does.
    std::erase_if(m_invokes, [&](const DelayedCall& c) { return m_dead.count(c.target) > 0; });
    std::erase_if(m_delayedDestroys,
                  [&](const DelayedDestroy& d) { return m_dead.count(d.object) > 0; });

    // Unlink destroyed objects from the hierarchy, then free them.
    for (auto& o : m_objects) {
        if (!o->m_destroyed) continue;
        FreeObject(*o);
        Transform& t = o->m_transform;
        if (t.m_parent) {
            // A destroyed parent takes its child list with it, so only a surviving parent needs
            // the link removed. Freeing waits until this loop is over, since it still reads
            // parents.
            if (!t.m_parent->m_owner->m_destroyed) std::erase(t.m_parent->m_children, &t);
        } else {
            std::erase(m_roots, o.get());
        }
    }
    for (auto& o : m_objects)
        if (!o->m_destroyed)
            std::erase_if(o->m_components, [](const std::unique_ptr<Component>& c) {
                return c->m_destroyed;
            });
    std::erase_if(m_objects, [](const std::unique_ptr<GameObject>& o) { return o->m_destroyed; });
    // Must be emptied once the memory is freed, because a new object could get the same address
    // and be taken for dead.
    m_dead.clear();
    m_orderDirty = true;
}

}  // namespace lb
