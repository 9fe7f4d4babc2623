/*
 * Plays the states of an AnimatorController as clips and moves between them when transition
 * conditions on named parameters hold. Parameters, clip slots and the current state are all built
 * by Bind from the controller and belong to that controller alone, so the public calls bind before
 * they touch them. While enabled, the component sits in the scene's AnimationSystem, whose late
 * frame calls AnimationStep: it takes at most one transition, advances the clip player, then fires
 * the clip events that were passed.
 */
#include "engine/anim/Animator.h"

#include "engine/scene/Scene.h"

#include <cmath>
#include <stdexcept>

namespace lb {

void Animator::Reflect(Schema<Animator>& s) {
    s.Field("controller", &Animator::controller);
    s.Private("m_stateName", &Animator::m_stateName);
    s.Operation("Play", &Animator::PlayOp);
    s.Operation("SetTrigger", &Animator::SetTrigger);
    s.Operation("ResetTrigger", &Animator::ResetTrigger);
}

// Rebuilds only when the controller pointer differs from the one last bound, so changes made
// inside the same controller are not picked up. It is const so that getters can bind too.
void Animator::Bind() const {
    if (m_bound == controller) return;
    m_bound = controller;
    m_player.Clear();
    m_state = -1;
    m_stateName.clear();
    if (!controller) return;  // parameters set so far stay readable
    m_params.clear();
    for (const AnimatorParameter& p : controller->parameters) {
        Param v;
        v.type = p.type;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        // A name declared twice keeps one entry, holding the later default.
        if (Param* known = FindParam(p.name)) *known = v;
        else m_params.push_back({p.name, v});
    }
    for (const AnimatorState& s : controller->states) {
        // Slots are added in state order after Clear, because Enter and currentStateTime use the
        // state index as the slot index.
        const int i = m_player.Add(s.clip);
        m_player.slot(i).speed = s.speed;
    }
    Enter(controller->defaultState, 0);
}

// The pointer may go stale once m_params grows or is cleared, so use it before the next Bind or
// insertion.
Animator::Param* Animator::FindParam(const std::string& name) const {
    for (NamedParam& p : m_params)
        if (p.name == name) return &p.value;
    return nullptr;
}

Animator::Param& Animator::ParamAt(const std::string& name) const {
    if (Param* p = FindParam(name)) return *p;
    throw std::out_of_range("Animator: no parameter '" + name + "'");
}

// Without a controller an unknown name is created with the type asked for: SetFloat("speed", 2)
// can then be read back as 2, until binding a controller replaces it with declared parameters.
// With a controller, an unknown name is logged and gives null.
Animator::Param* Animator::Writable(const std::string& name, AnimatorParamType type) {
    Bind();
    Param* p = FindParam(name);
    if (!p) {
        if (controller) {
            m_log.Write("Animator '" + gameObject().Path() + "': parameter '" + name +
                        "' does not exist");
            return nullptr;
        }
        m_params.push_back({name, Param{type}});
        p = &m_params.back().value;
    }
    if (p->type != type) {
        m_log.Write("Animator '" + gameObject().Path() + "': parameter '" + name + "' is a " +
                    AnimatorParamTypeName(p->type) + ", not a " + AnimatorParamTypeName(type));
        return nullptr;
    }
    return p;
}

// Never creates a parameter, unlike Writable. A trigger may be read as a bool, but the reverse is
// refused.
const Animator::Param* Animator::Readable(const std::string& name, AnimatorParamType type) const {
    Bind();
    const Param* p = FindParam(name);
    if (!p) {
        m_log.Write("Animator '" + gameObject().Path() + "': parameter '" + name +
                    "' does not exist");
        return nullptr;
    }
    const AnimatorParamType t = p->type;
    const bool fits =
        t == type || (type == AnimatorParamType::Bool && t == AnimatorParamType::Trigger);
    if (!fits) {
        m_log.Write("Animator '" + gameObject().Path() + "': parameter '" + name + "' is a " +
                    AnimatorParamTypeName(t) + ", not a " + AnimatorParamTypeName(type));
        return nullptr;
    }
    return p;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (Param* p = Writable(name, AnimatorParamType::Float)) {
        p->f = value;
        // Clears the speed left by damped calls, so the next one starts from rest.
        p->velocity = 0;
    }
}

// The velocity lives in the parameter between calls, so successive calls continue one motion.
void Animator::SetFloat(const std::string& name, float target, float dampTime, float deltaTime) {
    if (Param* p = Writable(name, AnimatorParamType::Float))
        p->f = math::DampFloat(p->f, target, p->velocity, dampTime, deltaTime);
}

float Animator::GetFloat(const std::string& name) const {
    const Param* p = Readable(name, AnimatorParamType::Float);
    return p ? p->f : 0.0f;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (Param* p = Writable(name, AnimatorParamType::Bool)) p->b = value;
}

bool Animator::GetBool(const std::string& name) const {
    const Param* p = Readable(name, AnimatorParamType::Bool);
    return p && p->b;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (Param* p = Writable(name, AnimatorParamType::Int)) p->i = value;
}

int Animator::GetInteger(const std::string& name) const {
    const Param* p = Readable(name, AnimatorParamType::Int);
    return p ? p->i : 0;
}

// The trigger stays set over frames until a taken transition tests it, ResetTrigger clears it or
// another controller is bound.
void Animator::SetTrigger(const std::string& name) {
    if (Param* p = Writable(name, AnimatorParamType::Trigger)) p->b = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (Param* p = Writable(name, AnimatorParamType::Trigger)) p->b = false;
}

bool Animator::HasParameter(const std::string& name) const {
    Bind();
    return FindParam(name) != nullptr;
}

std::string Animator::currentState() const {
    Bind();
    return m_stateName;
}

float Animator::currentStateTime() const {
    Bind();
    return m_state < 0 ? 0.0f : float(m_player.slot(m_state).time);
}

bool Animator::Play(const std::string& stateName) {
    Bind();
    const int s = controller ? controller->FindState(stateName) : -1;
    if (s < 0) {
        m_log.Write("Animator '" + gameObject().Path() + "': no state named '" + stateName + "'");
        return false;
    }
    Enter(s, 0);
    return true;
}

// Needs a bound controller and a valid state index, as neither is checked here.
void Animator::Enter(int state, float blendTime) const {
    m_state = state;
    m_stateName = controller->states[size_t(state)].name;
    m_player.CrossFade(state, blendTime, true);
}

bool Animator::Holds(const AnimatorCondition& c) const {
    const AnimatorParameter& decl = controller->parameters[size_t(c.parameter)];
    const Param& p = ParamAt(decl.name);
    // For bools and triggers this value goes unused, since their conditions read p.b.
    const double v = decl.type == AnimatorParamType::Int ? double(p.i) : double(p.f);
    switch (c.op) {
        case ConditionOp::Greater:
            return v > c.value;
        case ConditionOp::Less:
            return v < c.value;
        case ConditionOp::Equals:
            return v == c.value;
        case ConditionOp::NotEqual:
            return v != c.value;
        case ConditionOp::True:
            return p.b;
        case ConditionOp::False:
            return !p.b;
    }
    return false;
}

void Animator::AnimationStep(float dt) {
    Bind();
    if (!controller) return;
    for (const AnimatorTransition& t : controller->transitions) {
        // An "any" transition into the current state is skipped, or it would restart that state on
        // each step while its conditions held.
        if (t.from == AnimatorTransition::kAny ? t.to == m_state : t.from != m_state) continue;
        bool all = true;
        for (const AnimatorCondition& c : t.conditions) all = all && Holds(c);
        if (!all) continue;
        // A transition taken uses up the triggers it tested.
        for (const AnimatorCondition& c : t.conditions) {
            const AnimatorParameter& decl = controller->parameters[size_t(c.parameter)];
            if (decl.type == AnimatorParamType::Trigger) ParamAt(decl.name).b = false;
        }
        // The first match in list order wins: with idle to walk at speed above 0.1 listed before
        // idle to run above 5, a speed of 6 enters walk.
        Enter(t.to, t.blendTime);
        break;
    }
    // Events are gathered first and fired after Step returns, so a handler that calls Play does
    // not change the player halfway through its step.
    std::vector<CrossedEvent> crossed;
    m_player.Step(dt, gameObject(), m_log, crossed);
    if (!crossed.empty()) ClipPlayer::FireEvents(gameObject(), crossed, m_log);
}

void Animator::OnCreate() {
    Bind();
}

void Animator::OnEnable() {
    scene().System<AnimationSystem>().Add(this);
}

void Animator::OnDisable() {
    Unregister();
}

void Animator::OnDestroy() {
    Unregister();
}

// Runs on both disable and destroy; the second call finds nothing to remove. It must happen before
// the object dies, since the system keeps a bare pointer.
void Animator::Unregister() {
    if (auto* sys = scene().FindSystem<AnimationSystem>()) sys->Remove(this);
}

}  // namespace lb
