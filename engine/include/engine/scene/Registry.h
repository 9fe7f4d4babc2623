#pragma once
// The component registry: each component class declares once the fields a
// scene may set (and the state the console may read) and the operations that
// controls and scene events may call. One declaration serves the scene
// loader, scene events, the console and the content checker.
//
//   void Door::Reflect(Schema<Door>& s) {
//       s.Field("m_doorAnimation", &Door::m_doorAnimation);
//       s.Private("m_isOpen", &Door::m_isOpen);
//       s.Operation("Interact", &Door::Interact);
//   }

#include "engine/scene/FieldCodec.h"

#include <stdexcept>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

namespace lb {

class Component;
class GameObject;

enum class FieldVisibility {
    Setting,  ///< an editor setting: scenes set it
    Hidden,   ///< public but not an editor setting: scenes may set it, the checker warns nothing
    Private   ///< run-time state: the console reads it, scenes may not set it
};

/// The argument of a bindable operation.
using OperationArg = std::variant<std::monostate, int, float, std::string, bool, GameObject*>;
enum class ArgKind { None, Int, Float, String, Bool, Object };
const char* ArgKindName(ArgKind k);

struct FieldInfo {
    std::string name;
    FieldVisibility visibility = FieldVisibility::Setting;
    std::string typeName;
    bool holdsReferences = false;
    std::function<bool(Component&, const Json&, FieldContext&)> fromJson;
    std::function<std::string(const Component&)> format;
    std::function<bool(std::string_view, Json&, std::string&)> textToJson;
    std::function<void(Component&, const DeadSet&)> clearDead;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OperationArg&)> call;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* FindField(const std::string& n) const;
    const OperationInfo* FindOperation(const std::string& n) const;
    /// Nulls every registered reference of `c` that points into `dead`.
    void ClearDead(Component& c, const DeadSet& dead) const;
};

template <class T>
class Schema {
public:
    explicit Schema(ClassInfo& info) : m_info(info) {}

    /// An editor setting.
    template <class V>
    Schema& Field(const std::string& name, V T::*member) {
        return Add(name, member, FieldVisibility::Setting);
    }
    /// A public field hidden from the editor.
    template <class V>
    Schema& Hidden(const std::string& name, V T::*member) {
        return Add(name, member, FieldVisibility::Hidden);
    }
    /// Run-time state the console can read (and tests can set).
    template <class V>
    Schema& Private(const std::string& name, V T::*member) {
        return Add(name, member, FieldVisibility::Private);
    }
    /// Takes over the fields and operations of a registered base class.
    template <class B>
    Schema& Inherit();

    Schema& Operation(const std::string& name, void (T::*fn)()) {
        return AddOp(name, ArgKind::None, [fn](Component& c, const OperationArg&) {
            (static_cast<T&>(c).*fn)();
        });
    }
    Schema& Operation(const std::string& name, void (T::*fn)(int)) {
        return AddOp(name, ArgKind::Int, [fn](Component& c, const OperationArg& a) {
            (static_cast<T&>(c).*fn)(std::get<int>(a));
        });
    }
    Schema& Operation(const std::string& name, void (T::*fn)(float)) {
        return AddOp(name, ArgKind::Float, [fn](Component& c, const OperationArg& a) {
            (static_cast<T&>(c).*fn)(std::get<float>(a));
        });
    }
    Schema& Operation(const std::string& name, void (T::*fn)(bool)) {
        return AddOp(name, ArgKind::Bool, [fn](Component& c, const OperationArg& a) {
            (static_cast<T&>(c).*fn)(std::get<bool>(a));
        });
    }
    Schema& Operation(const std::string& name, void (T::*fn)(const std::string&)) {
        return AddOp(name, ArgKind::String, [fn](Component& c, const OperationArg& a) {
            (static_cast<T&>(c).*fn)(std::get<std::string>(a));
        });
    }
    Schema& Operation(const std::string& name, void (T::*fn)(std::string)) {
        return AddOp(name, ArgKind::String, [fn](Component& c, const OperationArg& a) {
            (static_cast<T&>(c).*fn)(std::get<std::string>(a));
        });
    }
    Schema& Operation(const std::string& name, void (T::*fn)(GameObject*)) {
        return AddOp(name, ArgKind::Object, [fn](Component& c, const OperationArg& a) {
            (static_cast<T&>(c).*fn)(std::get<GameObject*>(a));
        });
    }

private:
    template <class V>
    Schema& Add(const std::string& name, V T::*member, FieldVisibility vis) {
        // In scene files "type" names the component's class, so a field of
        // that name could never be set there.
        if (name == "type") throw std::logic_error("a component field cannot be called \"type\"");
        using Codec = FieldCodec<V>;
        FieldInfo f;
        f.name = name;
        f.visibility = vis;
        f.typeName = Codec::TypeName();
        f.holdsReferences = Codec::kHoldsReferences;
        f.fromJson = [member](Component& c, const Json& j, FieldContext& ctx) {
            return Codec::FromJson(j, static_cast<T&>(c).*member, ctx);
        };
        f.format = [member](const Component& c) {
            return Codec::Format(static_cast<const T&>(c).*member);
        };
        f.textToJson = [](std::string_view text, Json& out, std::string& err) {
            return Codec::TextToJson(text, out, err);
        };
        if constexpr (Codec::kHoldsReferences) {
            f.clearDead = [member](Component& c, const DeadSet& dead) {
                Codec::ClearDead(static_cast<T&>(c).*member, dead);
            };
        }
        // A later declaration of the same name (a derived class) replaces the earlier one.
        for (auto& existing : m_info.fields)
            if (existing.name == name) {
                existing = std::move(f);
                return *this;
            }
        m_info.fields.push_back(std::move(f));
        return *this;
    }
    Schema& AddOp(const std::string& name, ArgKind kind,
                  std::function<void(Component&, const OperationArg&)> fn) {
        for (auto& existing : m_info.operations)
            if (existing.name == name) {
                existing = OperationInfo{name, kind, std::move(fn)};
                return *this;
            }
        m_info.operations.push_back(OperationInfo{name, kind, std::move(fn)});
        return *this;
    }
    ClassInfo& m_info;
};

/// Every registered component class, by name and by C++ type.
class Registry {
public:
    static Registry& Get();

    /// Registers T under `name` with T::Reflect(Schema<T>&). Registering a
    /// name twice keeps the first registration.
    template <class T>
    const ClassInfo& Register(const std::string& name) {
        if (auto* existing = Find(name)) return *existing;
        auto info = std::make_unique<ClassInfo>();
        info->name = name;
        info->type = typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->create = [] {
                auto c = std::unique_ptr<Component>(new T());
                c->m_steps = Component::StepsOf<T>();
                return c;
            };
        Schema<T> schema(*info);
        T::Reflect(schema);
        return Add(std::move(info));
    }

    const ClassInfo* Find(const std::string& name) const;
    const ClassInfo* Find(std::type_index type) const;
    /// Every class name, sorted.
    std::vector<std::string> Names() const;

    /// Calls `op` on `target` with `arg` converted to the operation's argument
    /// kind. On a mismatch returns false with a message in `error`.
    static bool Call(Component& target, const OperationInfo& op, const OperationArg& arg,
                     std::string& error);

private:
    const ClassInfo& Add(std::unique_ptr<ClassInfo> info);
    std::map<std::string, std::unique_ptr<ClassInfo>> m_byName;
    std::map<std::type_index, const ClassInfo*> m_byType;
};

template <class T>
template <class B>
Schema<T>& Schema<T>::Inherit() {
    static_assert(std::is_base_of_v<B, T>);
    const ClassInfo* base = Registry::Get().Find(typeid(B));
    if (!base) {
        // Register the base on the fly so declaration order does not matter.
        ClassInfo tmp;
        Schema<B> bs(tmp);
        B::Reflect(bs);
        for (auto& f : tmp.fields) m_info.fields.push_back(f);
        for (auto& o : tmp.operations) m_info.operations.push_back(o);
        return *this;
    }
    // Member pointers of the base work on T because the accessors cast to B.
    for (auto& f : base->fields) m_info.fields.push_back(f);
    for (auto& o : base->operations) m_info.operations.push_back(o);
    return *this;
}

}  // namespace lb
