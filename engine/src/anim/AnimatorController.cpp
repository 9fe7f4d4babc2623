/*
 * Turns the JSON description of an animator controller into a checked AnimatorController, or into
 * one error text that names the file and the field at fault. Parameters are read first, then
 * states, and transitions last, because conditions and transitions name earlier entries and are
 * stored as indices into those lists. The helpers return false on the first failure and leave its
 * details in a shared Reader, which ParseAnimatorController formats for the caller. Animator uses
 * the stored indices without range checks, so it depends on the lookups made here.
 */
#include "engine/anim/AnimatorController.h"

#include "AnimJson.h"

#include <cmath>

namespace lb {

using animjson::IsFiniteNumber;

// The names match the "type" spellings accepted in the JSON, so messages and logs use the same
// words as the asset.
const char* AnimatorParamTypeName(AnimatorParamType t) {
    switch (t) {
        case AnimatorParamType::Float:
            return "float";
        case AnimatorParamType::Int:
            return "int";
        case AnimatorParamType::Bool:
            return "bool";
        case AnimatorParamType::Trigger:
            return "trigger";
    }
    return "?";
}

// Returns the position in the list, or -1 if the name is absent. Conditions store this position,
// so reordering parameters after parsing would point them at the wrong entry.
int AnimatorController::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

// Also used at run time by Animator::Play, where -1 means the request is logged and refused.
int AnimatorController::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

namespace {

struct Reader {
    std::string field;
    std::string message;

    // Always returns false, so a check can record its failure and leave in a single return
    // statement.
    bool Fail(std::string f, std::string m) {
        field = std::move(f);
        message = std::move(m);
        return false;
    }
    // An unknown key is an error, so a misspelt optional key cannot pass unnoticed. With
    // "states[1]" as the position, a stray "sped" is reported as "states[1].sped"; at the top
    // level, where the position is empty, it is just "sped".
    bool Keys(const Json& obj, std::initializer_list<const char*> allowed, const std::string& at) {
        std::string bad, err;
        if (animjson::OnlyKeys(obj, allowed, bad, err)) return true;
        return Fail(at.empty() ? bad : at + "." + bad, err);
    }
    // A missing key, a value that is not a string and an empty string all fail, so after success
    // the caller can count on a non-empty name. On failure the output is left as it was.
    bool Name(const Json& obj, const char* key, const std::string& at, std::string& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return Fail(at + "." + key, "missing");
        if (!it->is_string() || it->get<std::string>().empty())
            return Fail(at + "." + key, "expected a non-empty string, got " + it->dump());
        out = it->get<std::string>();
        return true;
    }
    // The key is optional, and when it is absent the output keeps the value it came in with. Both
    // ends of the range are accepted.
    bool Seconds(const Json& obj, const char* key, const std::string& at, float& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        // The number test has to come first, because get<double>() throws on a string or an
        // object.
        if (!IsFiniteNumber(*it) || it->get<double>() < 0 || it->get<double>() > 1.0e6)
            return Fail(at + "." + key, "expected a number from 0 to 1000000, got " + it->dump());
        out = it->get<float>();
        return true;
    }
};

// Accepts 3 but not 3.0, which JSON parsing keeps as a floating-point number. The value is read as
// 64 bits before the range test, so 2147483648 is refused here instead of wrapping to a negative
// int.
bool ReadInt(const Json& j, int& out) {
    if (!j.is_number_integer() && !j.is_number_unsigned()) return false;
    const auto v = j.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = int(v);
    return true;
}

bool ReadParameter(const Json& j, AnimatorParameter& p, const std::string& at, Reader& r) {
    if (!j.is_object()) return r.Fail(at, "a parameter is a JSON object");
    if (!r.Keys(j, {"name", "type", "default"}, at)) return false;
    if (!r.Name(j, "name", at, p.name)) return false;
    std::string type;
    if (!r.Name(j, "type", at, type)) return false;
    if (type == "float")
        p.type = AnimatorParamType::Float;
    else if (type == "int")
        p.type = AnimatorParamType::Int;
    else if (type == "bool")
        p.type = AnimatorParamType::Bool;
    else if (type == "trigger")
        p.type = AnimatorParamType::Trigger;
    else
        return r.Fail(at + ".type",
                      "expected \"float\", \"int\", \"bool\" or \"trigger\", got \"" + type + "\"");
    // The default can be checked only once the type is known. Without one, the parameter keeps the
    // initial values of its struct.
    auto d = j.find("default");
    if (d == j.end()) return true;
    switch (p.type) {
        case AnimatorParamType::Float:
            // The limit lies a little under the largest float, about 3.4e38, so a value such as
            // 1e39 is refused before the narrowing below could lose it.
            if (!IsFiniteNumber(*d) || std::fabs(d->get<double>()) > 3.0e38)
                return r.Fail(at + ".default", "expected a number, got " + d->dump());
            p.defaultFloat = d->get<float>();
            break;
        case AnimatorParamType::Int:
            if (!ReadInt(*d, p.defaultInt))
                return r.Fail(at + ".default", "expected a 32-bit whole number, got " + d->dump());
            break;
        case AnimatorParamType::Bool:
            if (!d->is_boolean())
                return r.Fail(at + ".default", "expected true or false, got " + d->dump());
            p.defaultBool = d->get<bool>();
            break;
        case AnimatorParamType::Trigger:
            return r.Fail(at + ".default", "a trigger starts unset and has no default");
    }
    return true;
}

// Needs the controller's parameters to be complete, since the name is resolved to an index here
// and the parameter's type decides which operators and values are allowed.
bool ReadCondition(const Json& j, const AnimatorController& c, AnimatorCondition& cond,
                   const std::string& at, Reader& r) {
    if (!j.is_object()) return r.Fail(at, "a condition is a JSON object");
    if (!r.Keys(j, {"param", "op", "value"}, at)) return false;
    std::string param, op;
    if (!r.Name(j, "param", at, param)) return false;
    cond.parameter = c.FindParameter(param);
    if (cond.parameter < 0) return r.Fail(at + ".param", "no parameter named '" + param + "'");
    const AnimatorParamType type = c.parameters[size_t(cond.parameter)].type;
    if (!r.Name(j, "op", at, op)) return false;
    const bool number = type == AnimatorParamType::Float || type == AnimatorParamType::Int;
    if (op == "greater")
        cond.op = ConditionOp::Greater;
    else if (op == "less")
        cond.op = ConditionOp::Less;
    else if (op == "equals")
        cond.op = ConditionOp::Equals;
    else if (op == "notEqual")
        cond.op = ConditionOp::NotEqual;
    else if (op == "true")
        cond.op = ConditionOp::True;
    else if (op == "false")
        cond.op = ConditionOp::False;
    else
        return r.Fail(
            at + ".op",
            "expected greater, less, equals, notEqual, true or false, got \"" + op + "\"");
    const bool compares = cond.op != ConditionOp::True && cond.op != ConditionOp::False;
    const std::string typeName = AnimatorParamTypeName(type);
    // One test covers both mismatches: "greater" on a bool compares without a number, and "true"
    // on a float has a number without comparing. For "less" on an int both flags are true and the
    // check passes.
    if (compares != number)
        return r.Fail(at + ".op", "\"" + op + "\" does not apply to the " + typeName +
                                      " parameter '" + param + "'");
    // The check above lets "false" through for a trigger, as it is not a comparison, so it is
    // refused separately.
    if (type == AnimatorParamType::Trigger && cond.op != ConditionOp::True)
        return r.Fail(at + ".op", "a trigger is tested with \"true\"");
    // A comparison must have a value and a true or false test must not, so a value that would have
    // no effect is reported.
    auto v = j.find("value");
    if (!compares) {
        if (v != j.end()) return r.Fail(at + ".value", "\"" + op + "\" takes no value");
        return true;
    }
    if (v == j.end()) return r.Fail(at + ".value", "missing");
    if (type == AnimatorParamType::Int) {
        int i = 0;
        if (!ReadInt(*v, i))
            return r.Fail(at + ".value", "expected a 32-bit whole number, got " + v->dump());
        cond.value = float(i);
    } else {
        if (!IsFiniteNumber(*v) || std::fabs(v->get<double>()) > 3.0e38)
            return r.Fail(at + ".value", "expected a number, got " + v->dump());
        cond.value = v->get<float>();
    }
    return true;
}

// Needs the states as well as the parameters to be complete, because both ends are resolved to
// state indices.
bool ReadTransition(const Json& j, const AnimatorController& c, AnimatorTransition& t,
                    const std::string& at, Reader& r) {
    if (!j.is_object()) return r.Fail(at, "a transition is a JSON object");
    if (!r.Keys(j, {"from", "to", "conditions", "blendTime"}, at)) return false;
    std::string from, to;
    if (!r.Name(j, "from", at, from) || !r.Name(j, "to", at, to)) return false;
    // This word is matched before the state names, so in "from" it always stands for every state
    // and never for one called "any".
    if (from == "any")
        t.from = AnimatorTransition::kAny;
    else if ((t.from = c.FindState(from)) < 0)
        return r.Fail(at + ".from", "no state named '" + from + "'");
    if ((t.to = c.FindState(to)) < 0) return r.Fail(at + ".to", "no state named '" + to + "'");
    if (!r.Seconds(j, "blendTime", at, t.blendTime)) return false;
    // The list may be left out. A transition from a named state then has nothing to fail on, and
    // Animator takes it on the first step that reaches it.
    if (auto cs = j.find("conditions"); cs != j.end()) {
        if (!cs->is_array()) return r.Fail(at + ".conditions", "expected a list of conditions");
        for (size_t i = 0; i < cs->size(); ++i) {
            AnimatorCondition cond;
            // The position grows with the nesting, so a bad operator is reported as, for example,
            // "transitions[2].conditions[0].op".
            if (!ReadCondition((*cs)[i], c, cond, at + ".conditions[" + std::to_string(i) + "]", r))
                return false;
            t.conditions.push_back(cond);
        }
    }
    // Without a condition an "any" transition would hold the machine in its target for good.
    if (t.from == AnimatorTransition::kAny && t.conditions.empty())
        return r.Fail(at + ".conditions", "a transition from \"any\" needs at least one condition");
    return true;
}

}  // namespace

// Returns null and fills the error on the first problem; the half-built controller is dropped, so
// a caller never sees a partial one. On success the error string is not touched.
std::shared_ptr<AnimatorController> ParseAnimatorController(const Json& doc,
                                                            const std::string& assetName,
                                                            const std::string& file,
                                                            const ClipLookup& clips,
                                                            std::string& error) {
    Reader r;
    // Gives text such as "hero.json: states[0].clip: no clip named 'run'". The field part is left
    // out when the document itself is not an object, as there is no field to name.
    auto fail = [&]() -> std::shared_ptr<AnimatorController> {
        error = file + ": " + (r.field.empty() ? "" : r.field + ": ") + r.message;
        return nullptr;
    };
    if (!doc.is_object()) {
        r.Fail("", "an animator controller is a JSON object");
        return fail();
    }
    if (!r.Keys(doc, {"parameters", "states", "defaultState", "transitions"}, "")) return fail();
    auto c = std::make_shared<AnimatorController>();
    c->assetName = assetName;
    c->file = file;

    if (auto ps = doc.find("parameters"); ps != doc.end()) {
        if (!ps->is_array()) {
            r.Fail("parameters", "expected a list of parameters");
            return fail();
        }
        for (size_t i = 0; i < ps->size(); ++i) {
            const std::string at = "parameters[" + std::to_string(i) + "]";
            AnimatorParameter p;
            if (!ReadParameter((*ps)[i], p, at, r)) return fail();
            // FindParameter returns the first match, so a second entry with the same name could
            // never be reached by a condition.
            if (c->FindParameter(p.name) >= 0) {
                r.Fail(at + ".name", "a second parameter named '" + p.name + "'");
                return fail();
            }
            c->parameters.push_back(std::move(p));
        }
    }

    auto ss = doc.find("states");
    // At least one state is required, because Animator enters the default state as soon as it
    // binds. The end test comes first so that a missing key is never dereferenced.
    if (ss == doc.end() || !ss->is_array() || ss->empty()) {
        r.Fail("states", ss == doc.end() ? "missing" : "expected a non-empty list of states");
        return fail();
    }
    for (size_t i = 0; i < ss->size(); ++i) {
        const Json& sj = (*ss)[i];
        const std::string at = "states[" + std::to_string(i) + "]";
        AnimatorState s;
        if (!sj.is_object()) {
            r.Fail(at, "a state is a JSON object");
            return fail();
        }
        if (!r.Keys(sj, {"name", "clip", "speed"}, at)) return fail();
        std::string clipName;
        if (!r.Name(sj, "name", at, s.name) || !r.Name(sj, "clip", at, clipName)) return fail();
        if (c->FindState(s.name) >= 0) {
            r.Fail(at + ".name", "a second state named '" + s.name + "'");
            return fail();
        }
        std::string err;
        // With no lookup function the clip is null and the error stays empty, which leads to the
        // plain "no clip named" message. A lookup that gives its own reason has that reported
        // instead.
        s.clip = clips ? clips(clipName, err) : nullptr;
        if (!s.clip) {
            r.Fail(at + ".clip", err.empty() ? "no clip named '" + clipName + "'" : err);
            return fail();
        }
        // Zero is a valid speed, but a negative one is refused.
        if (auto sp = sj.find("speed"); sp != sj.end()) {
            if (!IsFiniteNumber(*sp) || sp->get<double>() < 0 || sp->get<double>() > 1.0e6) {
                r.Fail(at + ".speed", "expected a number from 0 to 1000000, got " + sp->dump());
                return fail();
            }
            s.speed = sp->get<float>();
        }
        c->states.push_back(std::move(s));
    }
    if (auto d = doc.find("defaultState"); d != doc.end()) {
        // The string test guards the get, which would throw on a number. The lookup result is
        // stored within the condition, so -1 may be left in the controller, but only on the path
        // that discards it.
        if (!d->is_string() || (c->defaultState = c->FindState(d->get<std::string>())) < 0) {
            r.Fail("defaultState", "no state named " + d->dump());
            return fail();
        }
    }
    // Read last, when each state and parameter that a transition can name is already in the
    // controller.
    if (auto ts = doc.find("transitions"); ts != doc.end()) {
        if (!ts->is_array()) {
            r.Fail("transitions", "expected a list of transitions");
            return fail();
        }
        for (size_t i = 0; i < ts->size(); ++i) {
            AnimatorTransition t;
            if (!ReadTransition((*ts)[i], *c, t, "transitions[" + std::to_string(i) + "]", r))
                return fail();
            c->transitions.push_back(std::move(t));
        }
    }
    return c;
}

// The result is an AnimatorController behind a void pointer, so whoever receives it must cast it
// back to exactly that type. The shared_ptr keeps the original deleter, and the object is still
// destroyed properly.
std::shared_ptr<const void> LoadAnimatorControllerFile(const std::filesystem::path& path,
                                                       const std::string& assetName,
                                                       const ClipLookup& clips,
                                                       std::string& error) {
    Json doc;
    if (!animjson::ReadFile(path, doc, error)) return nullptr;
    return ParseAnimatorController(doc, assetName, path.string(), clips, error);
}

}  // namespace lb
