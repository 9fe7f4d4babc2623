/*
 * Stores, checks and runs the bindings of a scene event, each naming a target object, a component
 * class, an operation and an argument. Reading from JSON checks names and argument types against
 * the Registry at once, while object paths are handed to ReadObjectPath with callbacks that fill
 * the binding in. Invoke looks the component up again on each call, so a binding holds no
 * component pointer. ClearDead nulls pointers to destroyed objects, and Invoke skips a binding
 * whose target is null.
 */
#include "engine/scene/SceneEvent.h"

#include "engine/core/Log.h"

namespace lb {

// Null when either the class or the operation is unknown. The caller needs no error from here,
// because ValidateBinding looks both up again and words the message.
static const OperationInfo* FindOp(const std::string& cls, const std::string& op) {
    const ClassInfo* info = Registry::Get().Find(cls);
    return info ? info->FindOperation(op) : nullptr;
}

// Runs the bindings in list order. One that can't run is skipped, some with a log line, and the
// ones after it still run.
void SceneEvent::Invoke() const {
    // Copy: a bound operation may change this very event.
    const std::vector<Binding> bindings = m_bindings;
    for (const Binding& b : bindings) {
        if (!b.target) continue;  // the target was destroyed
        // "GameObject" is no component, so it is handled here instead of through
        // GetComponentByClass. SetActive is its one operation, and an argument that isn't a bool
        // does nothing.
        if (b.component == "GameObject") {
            if (b.operation == "SetActive") {
                if (auto* on = std::get_if<bool>(&b.arg)) b.target->SetActive(*on);
            }
            continue;
        }
        Component* c = b.target->GetComponentByClass(b.component);
        if (!c) {
            Log::Write("event: '" + b.target->Path() + "' has no " + b.component);
            continue;
        }
        const OperationInfo* op = c->classInfo() ? c->classInfo()->FindOperation(b.operation) : nullptr;
        if (!op) continue;
        std::string err;
        if (!Registry::Call(*c, *op, b.arg, err)) Log::Write("event: " + err);
    }
}

// Checks a binding's names and argument type, and may convert arg in place to the type the
// operation takes. Invoke passes the stored argument on as it is, so the conversion has to happen
// here.
bool ValidateBinding(const std::string& className, const std::string& op, OperationArg& arg,
                     std::string& error) {
    if (className == "GameObject") {
        if (op != "SetActive") {
            error = "GameObject has no operation '" + op + "' (only SetActive)";
            return false;
        }
        // The integers 0 and 1 stand for false and true; 2 stays an int and fails the check below.
        if (auto* i = std::get_if<int>(&arg); i && (*i == 0 || *i == 1)) arg = (*i == 1);
        if (!std::holds_alternative<bool>(arg)) {
            error = "GameObject.SetActive takes a bool";
            return false;
        }
        return true;
    }
    const ClassInfo* info = Registry::Get().Find(className);
    if (!info) {
        error = "unknown component class '" + className + "'";
        return false;
    }
    const OperationInfo* o = info->FindOperation(op);
    if (!o) {
        error = className + " has no operation '" + op + "'";
        return false;
    }
    auto mismatch = [&] {
        error = className + "." + op + " takes " + ArgKindName(o->arg);
        return false;
    };
    switch (o->arg) {
        case ArgKind::None:
            if (!std::holds_alternative<std::monostate>(arg)) return mismatch();
            break;
        case ArgKind::Int:
            if (!std::holds_alternative<int>(arg)) return mismatch();
            break;
        case ArgKind::Float:
            // A whole number in JSON arrives as an int, so 3 becomes 3.0f here. It doesn't work
            // the other way: 3.0 for an Int operation is a mismatch.
            if (auto* i = std::get_if<int>(&arg)) arg = float(*i);
            if (!std::holds_alternative<float>(arg)) return mismatch();
            break;
        case ArgKind::String:
            if (!std::holds_alternative<std::string>(arg)) return mismatch();
            break;
        case ArgKind::Bool:
            if (auto* i = std::get_if<int>(&arg); i && (*i == 0 || *i == 1)) arg = (*i == 1);
            if (!std::holds_alternative<bool>(arg)) return mismatch();
            break;
        case ArgKind::Object:
            // An empty argument passes as well, because FromJson validates before the object's
            // path is resolved, and a null argument means no object.
            if (!std::holds_alternative<GameObject*>(arg) && !std::holds_alternative<std::monostate>(arg))
                return mismatch();
            break;
    }
    return true;
}

// Picks the variant's type from the JSON type alone, knowing nothing of the operation: 1 gives an
// int, 1.0 a float. Objects and arrays are refused.
bool ArgFromJson(const Json& j, OperationArg& out, std::string& error) {
    if (j.is_null()) out = std::monostate{};
    else if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number_integer() || j.is_number_unsigned()) {
        // Read as 64 bits first, so that 3000000000 is refused instead of being narrowed to a
        // wrong int.
        const auto v = j.get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) {
            error = "argument " + j.dump() + " is out of range";
            return false;
        }
        out = int(v);
    } else if (j.is_number_float()) out = j.get<float>();
    else if (j.is_string()) out = j.get<std::string>();
    else {
        error = "an argument is a number, a string, a bool or null";
        return false;
    }
    return true;
}

// An empty argument gives an empty string, which Format takes as a sign to leave out the
// parentheses.
std::string FormatArg(const OperationArg& a) {
    if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&a)) return math::FormatFloat(*f);
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    if (auto* b = std::get_if<bool>(&a)) return *b ? "true" : "false";
    if (auto* o = std::get_if<GameObject*>(&a)) return FormatObjectRef(*o);
    return "";
}

// Replaces the event's bindings with those of the list and stops at the first fault, naming the
// binding by its index from 0. Bindings read before the fault stay in the event, so a caller must
// treat a false return as a failed load.
bool FieldCodec<SceneEvent>::FromJson(const Json& j, SceneEvent& v, FieldContext& ctx) {
    if (!j.is_array()) return codec::Fail(ctx, "an event is a list of bindings");
    v.Clear();
    // Sized in one step because the callbacks below keep pointers to the elements; growing the
    // vector one binding at a time could move elements already pointed to.
    v.bindings().resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& b = j[i];
        const std::string at = "binding " + std::to_string(i) + ": ";
        if (!b.is_object()) return codec::Fail(ctx, at + "a binding is a JSON object");
        for (auto it = b.begin(); it != b.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "operation" &&
                it.key() != "arg")
                return codec::Fail(ctx, at + "unknown key '" + it.key() + "'");
        auto comp = b.find("component");
        auto op = b.find("operation");
        if (comp == b.end() || !comp->is_string() || op == b.end() || !op->is_string())
            return codec::Fail(ctx, at + "a binding needs \"component\" and \"operation\" names");
        SceneEvent::Binding& out = v.bindings()[i];
        out.component = comp->get<std::string>();
        out.operation = op->get<std::string>();
        std::string err;
        Json argJson = b.contains("arg") ? b["arg"] : Json(nullptr);
        const OperationInfo* info = FindOp(out.component, out.operation);
        // An object argument is written as a path, a plain string in JSON. Reading it with
        // ArgFromJson would store a string and fail validation, so it stays empty here and is
        // resolved as a path further down.
        const bool objectArg = info && info->arg == ArgKind::Object;
        if (objectArg) out.arg = std::monostate{};
        else if (!ArgFromJson(argJson, out.arg, err)) return codec::Fail(ctx, at + err);
        if (!ValidateBinding(out.component, out.operation, out.arg, err))
            return codec::Fail(ctx, at + err);
        auto target = b.find("target");
        if (target == b.end()) return codec::Fail(ctx, at + "a binding needs a \"target\" object path");
        // Bindings live in the event's own storage, which stays put from here on.
        SceneEvent::Binding* slot = &out;
        if (!ReadObjectPath(*target, ctx, [slot](GameObject* o, std::string&) {
                slot->target = o;
                return true;
            }))
            return codec::Fail(ctx, at + ctx.error);
        // A missing or null argument leaves the binding's argument empty, with no path to resolve.
        if (objectArg && !argJson.is_null()) {
            if (!ReadObjectPath(argJson, ctx, [slot](GameObject* o, std::string&) {
                    slot->arg = o;
                    return true;
                }))
                return codec::Fail(ctx, at + "arg: " + ctx.error);
        }
    }
    return true;
}

// Two bindings come out as "[target Class.Op(arg), target Class.Op]", the second having no
// argument to show.
std::string FieldCodec<SceneEvent>::Format(const SceneEvent& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.bindings().size(); ++i) {
        const auto& b = v.bindings()[i];
        s += (i ? ", " : "") + FormatObjectRef(b.target) + " " + b.component + "." + b.operation;
        const std::string a = FormatArg(b.arg);
        if (!a.empty()) s += "(" + a + ")";
    }
    return s + "]";
}

void FieldCodec<SceneEvent>::ClearDead(SceneEvent& v, const DeadSet& dead) {
    for (auto& b : v.bindings()) {
        if (b.target && dead.count(b.target)) b.target = nullptr;
        // The argument becomes a null object pointer rather than empty, so it keeps the type that
        // an Object operation expects.
        if (auto* o = std::get_if<GameObject*>(&b.arg); o && *o && dead.count(*o)) b.arg = static_cast<GameObject*>(nullptr);
    }
}

}  // namespace lb
