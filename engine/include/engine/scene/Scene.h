#pragma once
#include "engine/scene/GameObject.h"
#include "engine/scene/Services.h"
#include "engine/sequence/SequenceScheduler.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace lb {

struct Template;

/// A per-scene service that the frame loop drives (physics world, navigation,
/// animation, audio). Created on first use with Scene::System<T>().
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// After the components' physics steps, once per fixed step (dt in game seconds).
    virtual void PhysicsStep(float /*dt*/) {}
    /// Once a frame, after the first-frame steps and physics, right before the
    /// components' per-frame steps (the UI turns pointer input into events here).
    virtual void BeforeUpdate() {}
    /// After the late steps, once a frame (dt in game seconds).
    virtual void LateFrame(float /*dt*/) {}
    /// An object is about to be freed at the end of the frame.
    virtual void ObjectFreed(GameObject& /*object*/) {}
    /// Lower runs first.
    virtual int Order() const { return 0; }
};

/// One loaded scene: its objects in a stable order, the lifecycle of their
/// components, timed sequences, delayed destruction and delayed calls.
class Scene {
public:
    Scene(Services& services, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    Services& services() const { return *m_services; }
    SequenceScheduler& sequences() { return m_sequences; }

    // --- objects ------------------------------------------------------------
    /// Creates an active object under `parent` (nullptr: a root), last in order.
    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    /// Root objects in scene order.
    const std::vector<GameObject*>& roots() const { return m_roots; }
    /// Every live component in scene order (depth first through the roots);
    /// valid until the hierarchy changes.
    const std::vector<Component*>& ComponentsInOrder();
    /// Object at a path of names from a root ("Level/Door"), the first match
    /// in scene order, inactive objects included; nullptr when absent.
    GameObject* FindObject(const std::string& path) const;

    /// The first T in scene order on an active object (or any object when asked).
    template <class T>
    T* FindFirst(bool includeInactive = false);
    /// Every T in scene order.
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false);
    /// The first active object with `tag`, nullptr when none.
    GameObject* FindWithTag(const std::string& tag);
    /// Every active object with `tag`, in scene order.
    std::vector<GameObject*> FindAllWithTag(const std::string& tag);

    /// Copies a template into the scene under `parent`; its components get
    /// their creation steps at once when it is active. Returns its root, or
    /// nullptr (with a log line) when the template cannot be built.
    GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);

    /// Destroys an object and its children: they stop at once (disabled,
    /// sequences ended) and are freed at the end of the frame. With a delay,
    /// the same happens once `delaySeconds` of game time have passed.
    void Destroy(GameObject* object, float delaySeconds = 0);
    void Destroy(Component* component);

    /// Calls the bindable operation `operation` of `target` after `delay` s of game time.
    void Invoke(Component* target, const std::string& operation, float delaySeconds);
    void CancelInvokes(Component* target);

    // --- systems ------------------------------------------------------------
    template <class S>
    S& System() {
        auto it = m_systems.find(typeid(S));
        if (it == m_systems.end()) {
            auto s = std::make_unique<S>(*this);
            S& ref = *s;
            m_systems.emplace(typeid(S), std::move(s));
            m_systemOrderDirty = true;
            return ref;
        }
        return static_cast<S&>(*it->second);
    }
    template <class S>
    S* FindSystem() const {
        auto it = m_systems.find(typeid(S));
        return it == m_systems.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    /// Counts every change of any transform's pose in this scene (a move, a
    /// turn, a new parent): while it stands still, no world pose has changed.
    uint64_t poseChanges() const { return m_poseChanges; }
    /// Counts a change of `t`'s pose. The last few changed transforms are
    /// kept, so that what catches up on a few changes need not look at
    /// every object for them.
    void NotePoseChange(Transform& t) {
        m_poseJournal[m_poseChanges % kPoseJournal] = &t;
        ++m_poseChanges;
    }
    static constexpr uint64_t kPoseJournal = 16;
    /// Calls `visit(transform)` for each pose change counted after `since`
    /// (a transform changed twice comes twice) and returns true; false,
    /// visiting none, when they are not all kept any more: too many, or
    /// from before objects were freed.
    template <class Visit>
    bool ForEachPoseChangeSince(uint64_t since, Visit&& visit) const {
        if (since > m_poseChanges || m_poseChanges - since > kPoseJournal || since < m_poseJournalFrom)
            return false;
        for (uint64_t i = since; i < m_poseChanges; ++i) visit(*m_poseJournal[i % kPoseJournal]);
        return true;
    }
    /// Counts changes that may change whether objects are active in the
    /// hierarchy (shown, hidden, re-parented, destroyed); objects keep their
    /// answer while it stands still.
    uint64_t activationChanges() const { return m_activationChanges; }
    void NoteActivationChange() { ++m_activationChanges; }

    /// Profiling: while on, the time each system spends in its steps is
    /// summed from one BeginFrame to the next (the frame profiler reads it).
    void SetSystemProfiling(bool on) { m_profileSystems = on; }
    /// Seconds system S spent in its steps since this frame began; 0 when
    /// profiling is off or the scene has no S.
    template <class S>
    double SystemSeconds() const {
        const S* s = FindSystem<S>();
        if (!s) return 0;
        for (const auto& [system, seconds] : m_systemSeconds)
            if (system == s) return seconds;
        return 0;
    }

    // --- lifecycle, driven by the loader and the runner ---------------------
    /// While suspended (the loader builds objects), no lifecycle step runs.
    void SuspendLifecycle() { ++m_suspended; }
    void ResumeLifecycle() { --m_suspended; }
    /// Runs the creation and enable steps every active object of `root`'s
    /// subtree is owed (the whole scene when nullptr); marks the scene started.
    void Awaken(GameObject* root = nullptr);
    bool started() const { return m_started; }

    void BeginFrame();
    void RunFirstFrameSteps();
    void RunPhysicsStep(float dt);
    void RunUpdate();
    void RunSequences();
    void RunLateUpdate(float dt);
    /// Frees destroyed objects and components.
    void EndFrame();

    // Called by GameObject and Component.
    void OnActivationChanged(GameObject& object, bool wasActive);
    void OnComponentAdded(Component& c);
    void OnEnabledChanged(Component& c);
    void MarkOrderDirty() { m_orderDirty = true; }
    void DetachRoot(GameObject& object);
    void AttachRoot(GameObject& object, int index = -1);

private:
    void AwakenComponent(Component& c);
    void Disable(Component& c);
    void MarkDestroyed(GameObject& object);
    void ClearReferences();
    void FreeObject(GameObject& object);
    void CollectOrder(GameObject& o, std::vector<Component*>& out) const;
    std::vector<SceneSystem*> SystemsInOrder();
    /// The components of the order that are T's, in order: worked out once
    /// per type until the order changes (FindFirst and FindAll read it).
    template <class T>
    const std::vector<Component*>& OfType();

    Services* m_services;
    std::string m_name;
    SequenceScheduler m_sequences;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<GameObject*> m_roots;
    std::vector<Component*> m_order;
    std::unordered_map<std::type_index, std::vector<Component*>> m_ofType;  // by type, from m_order
    // From m_order: the components that have each per-frame step of their
    // own, and those not yet started (whatever their class).
    std::vector<Component*> m_physicsSteppers, m_updaters, m_lateUpdaters, m_unstarted;
    bool m_orderDirty = true;
    const std::vector<Component*>& Steppers(std::vector<Component*> Scene::*list);
    int m_suspended = 0;
    bool m_started = false;
    bool m_hasDestroyed = false;

    struct DelayedDestroy {
        GameObject* object;
        double at;
    };
    std::vector<DelayedDestroy> m_delayedDestroys;
    struct DelayedCall {
        Component* target;
        std::string operation;
        double at;
        uint64_t sinceFrame;
    };
    std::vector<DelayedCall> m_invokes;
    std::unordered_set<const void*> m_dead;  // destroyed this frame, for reference clearing
    std::map<std::type_index, std::unique_ptr<SceneSystem>> m_systems;
    std::vector<SceneSystem*> m_systemOrder;
    bool m_systemOrderDirty = true;
    uint64_t m_poseChanges = 0;
    Transform* m_poseJournal[kPoseJournal] = {};  // by change count, modulo its size
    uint64_t m_poseJournalFrom = 0;  // changes before this may name freed transforms
    uint64_t m_activationChanges = 1;
    bool m_profileSystems = false;
    std::vector<std::pair<const SceneSystem*, double>> m_systemSeconds;
    double& SecondsOf(const SceneSystem* s);
    template <class F>
    void ForEachSystem(F&& step);
};

template <class T>
const std::vector<Component*>& Scene::OfType() {
    const std::vector<Component*>& order = ComponentsInOrder();
    auto [it, added] = m_ofType.try_emplace(std::type_index(typeid(T)));
    if (added)
        for (Component* c : order)
            if (dynamic_cast<T*>(c)) it->second.push_back(c);
    return it->second;
}

template <class T>
T* Scene::FindFirst(bool includeInactive) {
    for (Component* c : OfType<T>()) {
        if (c->destroyed()) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        return dynamic_cast<T*>(c);
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindAll(bool includeInactive) {
    std::vector<T*> out;
    for (Component* c : OfType<T>()) {
        if (c->destroyed()) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        out.push_back(dynamic_cast<T*>(c));
    }
    return out;
}

}  // namespace lb
