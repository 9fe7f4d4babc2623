#pragma once
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

#include <string>
#include <vector>

namespace lb {

/// A state machine with named parameters. With a controller it plays the
/// current state's clip on its object, blending over each transition's
/// blend time; it advances with game time in the late stage (see
/// AnimationSystem), after the frame's parameter changes. Without a
/// controller it still keeps parameters: the first Set of a name declares it.
/// An unknown name or a call of the wrong type writes one log line (once per
/// name) and reads as 0 / false.
class Animator : public Component, public AnimationStepper {
public:
    const AnimatorController* controller = nullptr;

    static void Reflect(Schema<Animator>& s);

    void SetFloat(const std::string& name, float value);
    /// Eases the parameter toward `target`: a critically damped spring with
    /// `dampTime` seconds of smoothing, advanced by `deltaTime` (the frame time).
    void SetFloat(const std::string& name, float target, float dampTime, float deltaTime);
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    /// Sets a trigger; it stays set until a transition testing it is taken.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool HasParameter(const std::string& name) const;

    /// Name of the current state, "" without a controller.
    std::string currentState() const;
    /// Seconds the current state has played (its clip's time).
    float currentStateTime() const;
    /// Enters a state at once (no blend), from its start; false with a log line when unknown.
    bool Play(const std::string& stateName);

    void AnimationStep(float dt) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Param {
        AnimatorParamType type = AnimatorParamType::Float;
        float f = 0;
        int i = 0;
        bool b = false;      // bools and triggers
        float velocity = 0;  // of the damped float
    };

    void PlayOp(const std::string& stateName) { Play(stateName); }
    /// Follows a change of `controller`: parameters back to its defaults, its default state
    /// entered.
    void Bind() const;
    /// The parameter to write, or nullptr (logged once) when it is unknown or of another type.
    Param* Writable(const std::string& name, AnimatorParamType type);
    const Param* Readable(const std::string& name, AnimatorParamType type) const;
    Param* FindParam(const std::string& name) const;  // nullptr when there is none
    Param& ParamAt(const std::string& name) const;    // throws when there is none
    bool Holds(const AnimatorCondition& c) const;
    void Enter(int state, float blendTime) const;
    void Unregister();

    // A handful per animator, looked up by name every frame: a flat list in
    // one block costs fewer cache misses than a tree of nodes.
    struct NamedParam {
        std::string name;
        Param value;
    };
    mutable std::vector<NamedParam> m_params;
    mutable const AnimatorController* m_bound = nullptr;
    mutable ClipPlayer m_player;  // one slot per state, same order
    mutable int m_state = -1;
    mutable std::string m_stateName;  // for the console
    mutable OnceLog m_log;
};

}  // namespace lb
