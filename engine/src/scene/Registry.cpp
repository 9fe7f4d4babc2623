/*
 * Keeps the descriptions of component classes and finds them by name or by C++ type. A ClassInfo
 * lists fields and operations, and Registry::Call runs an operation once its argument fits the
 * declared kind.
 */
#include "engine/scene/Registry.h"

#include "engine/scene/Component.h"

namespace lb {

const char* ArgKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
        case ArgKind::Bool: return "bool";
        case ArgKind::Object: return "object";
    }
    return "?";
}

const FieldInfo* ClassInfo::FindField(const std::string& n) const {
    // The result points into the fields vector, so it holds only while that vector is unchanged.
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* ClassInfo::FindOperation(const std::string& n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

void ClassInfo::ClearDead(Component& c, const DeadSet& dead) const {
    // Fields without a clearDead function are passed over.
    for (auto& f : fields)
        if (f.clearDead) f.clearDead(c, dead);
}

Registry& Registry::Get() {
    // Built on the first call, so code that runs before main can already register classes.
    static Registry r;
    return r;
}

const ClassInfo& Registry::Add(std::unique_ptr<ClassInfo> info) {
    // Taken before the move, which leaves info empty. m_byName owns the description; m_byType only
    // points to it.
    ClassInfo& ref = *info;
    m_byType.emplace(info->type, info.get());
    m_byName.emplace(info->name, std::move(info));
    return ref;
}

const ClassInfo* Registry::Find(const std::string& name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::Find(std::type_index type) const {
    auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, i] : m_byName) out.push_back(n);
    return out;
}

bool Registry::Call(Component& target, const OperationInfo& op, const OperationArg& arg,
                    std::string& error) {
    // arg stays as given and conversions go into this copy. The operation runs only after the
    // switch has accepted it; a refusal sets error and leaves the target untouched.
    OperationArg a = arg;
    switch (op.arg) {
        case ArgKind::None: a = std::monostate{}; break;
        case ArgKind::Int:
            // A float is never rounded to an int, and is tested separately so that the message can
            // show its value.
            if (auto* f = std::get_if<float>(&arg)) {
                error = op.name + " takes an int, got " + std::to_string(*f);
                return false;
            }
            if (!std::holds_alternative<int>(a)) {
                error = op.name + " takes an int";
                return false;
            }
            break;
        case ArgKind::Float:
            // An int widens to float, so 3 arrives as 3.0.
            if (auto* i = std::get_if<int>(&arg)) a = float(*i);
            else if (!std::holds_alternative<float>(a)) {
                error = op.name + " takes a float";
                return false;
            }
            break;
        case ArgKind::String:
            if (!std::holds_alternative<std::string>(a)) {
                error = op.name + " takes a string";
                return false;
            }
            break;
        case ArgKind::Bool:
            // Of the ints only 0 and 1 stand for a bool; 2 falls through to the error.
            if (auto* i = std::get_if<int>(&arg); i && (*i == 0 || *i == 1)) a = (*i == 1);
            else if (!std::holds_alternative<bool>(a)) {
                error = op.name + " takes a bool";
                return false;
            }
            break;
        case ArgKind::Object:
            // A missing argument becomes a null object, so the operation must be ready for null.
            if (std::holds_alternative<std::monostate>(a)) a = static_cast<GameObject*>(nullptr);
            else if (!std::holds_alternative<GameObject*>(a)) {
                error = op.name + " takes an object";
                return false;
            }
            break;
    }
    op.call(target, a);
    return true;
}

}  // namespace lb
