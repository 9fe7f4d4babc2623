#pragma once
#include "engine/sequence/Sequence.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace lb {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;
struct ClassInfo;
class Time;
class Random;
class Input;
class PrefsStore;
class AdService;
class AudioDevice;
class SceneManager;

/// A behaviour attached to a scene object. The scene calls its steps:
///
/// - OnCreate: once, when its object is first active in the hierarchy (all
///   creation steps of a loaded scene run before any first-frame step);
/// - OnEnable / OnDisable: whenever it becomes active-and-enabled or stops being so;
/// - OnFirstFrame: once, before its first OnUpdate;
/// - OnPhysicsStep: at the fixed physics rate, before the simulation;
/// - OnUpdate, then OnLateUpdate: every frame while active and enabled;
/// - trigger and collision hooks after each physics step;
/// - OnDestroy: when it is removed at the end of the frame.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    Scene& scene() const;

    /// The class as the registry knows it; nullptr for an unregistered class.
    const ClassInfo* classInfo() const { return m_classInfo; }
    /// The registered class name, or "Component".
    std::string className() const;

    bool enabled() const { return m_enabled; }
    /// Enables or disables this component alone (its sequences go on).
    void SetEnabled(bool on);
    /// True when enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool destroyed() const { return m_destroyed; }

    template <class T>
    T* GetComponent() const;

    // Services of the runner this component's scene runs in.
    Time& time() const;
    Random& random() const;
    Input& input() const;
    PrefsStore& prefs() const;
    AdService& ads() const;
    AudioDevice& audio() const;
    SceneManager& sceneManager() const;

    /// Starts a timed sequence owned by this component; it runs at once up to its first wait.
    void StartSequence(Sequence s);
    /// Ends every sequence this component started.
    void StopAllSequences();
    /// Number of sequences of this component still running.
    size_t RunningSequences() const;
    /// Calls the bindable operation `name` (no argument) after `delay` seconds of game time.
    void Invoke(const std::string& name, float delay);

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDestroy() {}

public:
    // Contact hooks are public so the physics module can deliver them.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    /// Sets a property that animation clips drive ("color", "fillAmount", ...);
    /// `values` holds 1 to 4 floats. False when this component has no such property.
    virtual bool SetAnimatedValue(const std::string& /*property*/, const float* /*values*/,
                                  int /*count*/) {
        return false;
    }

    /// The per-frame steps a scene may call; a scene calls each only on the
    /// components whose class has its own, and walks no others.
    enum LifecycleSteps : uint8_t {
        kFirstFrameStep = 1,
        kPhysicsStep = 2,
        kUpdateStep = 4,
        kLateUpdateStep = 8,
        kEveryStep = 15,
    };
    /// The steps class T has of its own.
    template <class T>
    static constexpr uint8_t StepsOf();

private:
    friend class GameObject;
    friend class Scene;
    friend class Registry;
    template <class T, bool>
    friend struct ComponentStepProbe;
    GameObject* m_gameObject = nullptr;
    const ClassInfo* m_classInfo = nullptr;
    bool m_enabled = true;
    bool m_created = false;
    bool m_started = false;
    bool m_live = false;  // OnEnable delivered and no OnDisable since
    bool m_destroyed = false;
    uint8_t m_steps = kEveryStep;  // set from the class when it is made by type
};

/// Looks into T from a class derived from it (its steps are protected): a
/// step T does not declare is found in Component itself. A final class
/// cannot be derived from, so it is called for every step.
template <class T, bool = std::is_final_v<T>>
struct ComponentStepProbe : T {
    template <class M>
    static constexpr bool Own(M) {
        return !std::is_same_v<M, void (Component::*)()>;
    }
    static constexpr uint8_t Steps() {
        return uint8_t((Own(&ComponentStepProbe::OnFirstFrame) ? Component::kFirstFrameStep : 0) |
                       (Own(&ComponentStepProbe::OnPhysicsStep) ? Component::kPhysicsStep : 0) |
                       (Own(&ComponentStepProbe::OnUpdate) ? Component::kUpdateStep : 0) |
                       (Own(&ComponentStepProbe::OnLateUpdate) ? Component::kLateUpdateStep : 0));
    }
};

template <class T>
struct ComponentStepProbe<T, true> {
    static constexpr uint8_t Steps() { return Component::kEveryStep; }
};

template <class T>
constexpr uint8_t Component::StepsOf() {
    return ComponentStepProbe<T>::Steps();
}

}  // namespace lb
