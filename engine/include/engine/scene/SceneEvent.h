#pragma once
#include "engine/scene/Registry.h"

#include <string>
#include <vector>

namespace lb {

/// A list of bound operations fired in order: each names a target object, a
/// component class on it, an operation and an optional argument. The class
/// "GameObject" offers the built-in operation SetActive(bool).
class SceneEvent {
public:
    struct Binding {
        GameObject* target = nullptr;
        std::string component;
        std::string operation;
        OperationArg arg;
    };

    /// Calls every binding in order. A binding whose target is gone, or whose
    /// component is missing from it, is skipped with a log line.
    void Invoke() const;
    void Add(Binding b) { m_bindings.push_back(std::move(b)); }
    void Clear() { m_bindings.clear(); }
    bool Empty() const { return m_bindings.empty(); }
    std::vector<Binding>& bindings() { return m_bindings; }
    const std::vector<Binding>& bindings() const { return m_bindings; }

private:
    std::vector<Binding> m_bindings;
};

/// Checks that `className` has an operation `op` whose argument fits `arg`;
/// converts the argument in place (an int given to a float operation).
bool ValidateBinding(const std::string& className, const std::string& op, OperationArg& arg,
                     std::string& error);
/// A JSON argument (null, number, string, bool; an object path for Object operations).
bool ArgFromJson(const Json& j, OperationArg& out, std::string& error);
std::string FormatArg(const OperationArg& a);

template <>
struct FieldCodec<SceneEvent> : CodecBase {
    static constexpr bool kHoldsReferences = true;
    static std::string TypeName() { return "event"; }
    static bool FromJson(const Json& j, SceneEvent& v, FieldContext& ctx);
    static std::string Format(const SceneEvent& v);
    static void ClearDead(SceneEvent& v, const DeadSet& dead);
};

}  // namespace lb
