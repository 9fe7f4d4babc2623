/*
 * Converts between JSON values, typed C++ fields and console text, picking the code for each field
 * type at compile time. Console text goes through TextToJson first and then takes the same
 * FromJson path as scene data, so both meet the same type checks; Format goes the other way, to
 * text. Lists and records call the codecs of their parts, so nesting works to any depth. A failure
 * is a false return with the message in the shared FieldContext, and containers put their position
 * in front of it. Object and component references may be filled in after FromJson has returned, so
 * the field must stay at its address until then; ClearDead later nulls those whose target was
 * destroyed.
 */
#pragma once
// How each field type is read from a scene file, printed for the console and
// parsed from console text. Game and engine types add their own codecs by
// specialising FieldCodec, or get one for free:
//   - enums, by declaring their names with LB_ENUM_NAMES;
//   - plain records, by a static Reflect(RecordSchema<R>&);
//   - assets (clips, sprites, sounds, templates), by specialising AssetKind.

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace lb {

using Json = nlohmann::json;
/// Addresses of objects and components destroyed this frame.
using DeadSet = std::unordered_set<const void*>;

/// Where references in a scene file point: objects by path, assets by name.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    /// Object at `path` inside the scene or template being read.
    virtual GameObject* ResolveObject(const std::string& path, std::string& error) = 0;
    /// Asset of `kind` ("template", "sound", "clip", "sprite", ...) named `name`.
    virtual const void* ResolveAsset(const std::string& kind, const std::string& name,
                                     std::string& error) = 0;
    /// Runs `fixup` once every object of the file exists (at once when they do).
    virtual void Defer(std::function<bool(std::string& error)> fixup) = 0;
};

// Passed by reference through a whole nested read, so the innermost failure and the prefixes added
// on the way out end up in one string. `refs` may be null for values that name no asset; the asset
// codec checks it before use.
struct FieldContext {
    ReferenceResolver* refs = nullptr;
    std::string error;  ///< set by a failed conversion
};

/// Names of an enum's values: LB_ENUM_NAMES(EffectType, {EffectType::Null, "Null"}, ...)
#define LB_ENUM_NAMES(E, ...)                                                         \
    inline const std::vector<std::pair<E, const char*>>& LbEnumNames(E*) {            \
        static const std::vector<std::pair<E, const char*>> names{__VA_ARGS__};       \
        return names;                                                                 \
    }

/// Assets a field can point at: specialise with `static constexpr const char* kName`.
template <class T>
struct AssetKind;

// AssetKind is declared but not defined, so this holds only where a specialisation with kName is
// visible.
template <class T>
concept IsAsset = requires { AssetKind<T>::kName; };
// The pointer is only a tag that lets argument-dependent lookup find LbEnumNames; callers pass
// nullptr and it is never read. LB_ENUM_NAMES therefore belongs in the namespace of the enum
// itself.
template <class T>
concept HasEnumNames = std::is_enum_v<T> && requires(T* p) { LbEnumNames(p); };

// Declared ahead of its definition because the concept below needs only a reference to it.
template <class T>
class RecordSchema;
template <class T>
concept IsRecord = requires(RecordSchema<T>& s) { T::Reflect(s); };

namespace codec {
std::string Quote(const std::string& s);
bool ParseNumberText(std::string_view text, double& out);
std::vector<std::string> SplitWords(std::string_view text);
std::string JsonTypeName(const Json& j);
// Conversions return its result directly as their own, so one statement both reports the message
// and ends the read.
bool Fail(FieldContext& ctx, std::string msg);
}  // namespace codec

// Left undefined on purpose of the language rule that an incomplete type cannot be used: a field
// type without a codec stops the build. `Enable` is the slot where the partial specialisations
// below put their conditions (enum, component, asset, record).
template <class T, class Enable = void>
struct FieldCodec;

// Shared defaults: console text is read as JSON when it looks like JSON.
struct CodecBase {
    // A codec that sets this to true must also have ClearDead, because lists and record fields
    // call it on the strength of this flag alone.
    static constexpr bool kHoldsReferences = false;
    // The codecs have no virtual calls: a specialisation replaces this by declaring its own
    // function of the same name. The `false` argument turns parse exceptions off, so malformed
    // text comes back as a discarded value. For example, `[1, 2]` becomes an array, while `abc`
    // without quotes fails here.
    static bool TextToJson(std::string_view text, Json& out, std::string& err) {
        out = Json::parse(text, nullptr, false);
        if (out.is_discarded()) {
            err = "cannot read '" + std::string(text) + "'";
            return false;
        }
        return true;
    }
};

template <>
struct FieldCodec<bool> : CodecBase {
    static std::string TypeName() { return "bool"; }
    // Strict about the JSON type: a number 1 in a scene is refused, although the console text `1`
    // works because TextToJson has already made it a bool.
    static bool FromJson(const Json& j, bool& v, FieldContext& ctx) {
        if (!j.is_boolean()) return codec::Fail(ctx, "expected a bool, got " + codec::JsonTypeName(j));
        v = j.get<bool>();
        return true;
    }
    static std::string Format(bool v) { return v ? "true" : "false"; }
    static bool TextToJson(std::string_view t, Json& out, std::string& err) {
        if (t == "true" || t == "1") out = true;
        else if (t == "false" || t == "0") out = false;
        else {
            err = "expected true or false, got '" + std::string(t) + "'";
            return false;
        }
        return true;
    }
};

template <>
struct FieldCodec<int> : CodecBase {
    static std::string TypeName() { return "int"; }
    static bool FromJson(const Json& j, int& v, FieldContext& ctx);
    static std::string Format(int v) { return std::to_string(v); }
};

template <>
struct FieldCodec<float> : CodecBase {
    static std::string TypeName() { return "float"; }
    static bool FromJson(const Json& j, float& v, FieldContext& ctx);
    static std::string Format(float v) { return math::FormatFloat(v); }
};

template <>
struct FieldCodec<std::string> : CodecBase {
    static std::string TypeName() { return "string"; }
    static bool FromJson(const Json& j, std::string& v, FieldContext& ctx) {
        if (!j.is_string()) return codec::Fail(ctx, "expected a string, got " + codec::JsonTypeName(j));
        v = j.get<std::string>();
        return true;
    }
    static std::string Format(const std::string& v) { return v; }
    // Takes the text as it stands, without JSON parsing, so words need no quotes and `12` stays
    // the string "12" instead of becoming a number that FromJson would refuse.
    static bool TextToJson(std::string_view t, Json& out, std::string&) {
        out = std::string(t);
        return true;
    }
};

template <>
struct FieldCodec<Vec2> : CodecBase {
    static std::string TypeName() { return "vec2"; }
    static bool FromJson(const Json& j, Vec2& v, FieldContext& ctx);
    static std::string Format(const Vec2& v) {
        return math::FormatFloat(v.x) + " " + math::FormatFloat(v.y);
    }
    static bool TextToJson(std::string_view t, Json& out, std::string& err);
};

template <>
struct FieldCodec<Vec3> : CodecBase {
    static std::string TypeName() { return "vec3"; }
    static bool FromJson(const Json& j, Vec3& v, FieldContext& ctx);
    static std::string Format(const Vec3& v) { return math::FormatVec3(v); }
    static bool TextToJson(std::string_view t, Json& out, std::string& err);
};

template <>
struct FieldCodec<Color> : CodecBase {
    static std::string TypeName() { return "color"; }
    static bool FromJson(const Json& j, Color& v, FieldContext& ctx);
    static std::string Format(const Color& v);
    static bool TextToJson(std::string_view t, Json& out, std::string& err);
};

/// A set of layers, bit i for layer i. Scenes write a number or a list of layer numbers.
struct LayerMask {
    uint32_t bits = 0xFFFFFFFFu;
    // The range tests come first because shifting a 32-bit value by a negative count or by 32 or
    // more is undefined. With bits = 5 (binary 101), layers 0 and 2 are contained and layer 1 is
    // not.
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

template <>
struct FieldCodec<LayerMask> : CodecBase {
    static std::string TypeName() { return "layermask"; }
    static bool FromJson(const Json& j, LayerMask& v, FieldContext& ctx);
    // Prints the mask, not the layer numbers: layers 0 and 2 give `5`. That text parses as a plain
    // JSON number through the shared TextToJson.
    static std::string Format(const LayerMask& v) { return std::to_string(v.bits); }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<HasEnumNames<E>>> : CodecBase {
    static std::string TypeName() { return "enum"; }
    // Accepts a listed name, matched exactly including case, or the integer of a listed value. An
    // integer with no entry in the table is refused, as is a number written with a fraction such
    // as 2.0, which JSON holds as floating point. On failure `v` keeps its old value.
    static bool FromJson(const Json& j, E& v, FieldContext& ctx) {
        for (auto& [value, name] : LbEnumNames(static_cast<E*>(nullptr))) {
            if ((j.is_string() && j.get<std::string>() == name) ||
                (j.is_number_integer() && j.get<long long>() == static_cast<long long>(value))) {
                v = value;
                return true;
            }
        }
        std::string names;
        for (auto& [value, name] : LbEnumNames(static_cast<E*>(nullptr)))
            names += (names.empty() ? "" : ", ") + std::string(name);
        return codec::Fail(ctx, "unknown value " + j.dump() + " (one of " + names + ")");
    }
    // If two names share a value, the first one listed is printed. A value without a name is
    // printed as its number.
    static std::string Format(const E& v) {
        for (auto& [value, name] : LbEnumNames(static_cast<E*>(nullptr)))
            if (value == v) return name;
        return std::to_string(static_cast<long long>(v));
    }
    // Does not check the name or number; FromJson does that against the table. Numeric text is cut
    // to an integer, so `2.7` becomes 2.
    static bool TextToJson(std::string_view t, Json& out, std::string&) {
        double d;
        if (codec::ParseNumberText(t, d)) out = static_cast<long long>(d);
        else out = std::string(t);
        return true;
    }
};

/// Resolves a path (or null) into an object pointer, after every object exists.
bool ReadObjectPath(const Json& j, FieldContext& ctx, std::function<bool(GameObject*, std::string&)> assign);
std::string FormatObjectRef(const GameObject* o);
bool ObjectRefTextToJson(std::string_view t, Json& out, std::string& err);

template <>
struct FieldCodec<GameObject*> : CodecBase {
    static constexpr bool kHoldsReferences = true;
    static std::string TypeName() { return "object"; }
    // The lambda holds a reference to the field, not a copy, and can run after this function has
    // returned. Moving or freeing the field before the deferred work is done would make it write
    // to dead memory.
    static bool FromJson(const Json& j, GameObject*& v, FieldContext& ctx) {
        return ReadObjectPath(j, ctx, [&v](GameObject* o, std::string&) {
            v = o;
            return true;
        });
    }
    static std::string Format(const GameObject* v) { return FormatObjectRef(v); }
    static bool TextToJson(std::string_view t, Json& out, std::string& err) {
        return ObjectRefTextToJson(t, out, err);
    }
    // Compares the address only and never follows the pointer.
    static void ClearDead(GameObject*& v, const DeadSet& dead) {
        if (v && dead.count(v)) v = nullptr;
    }
};

template <>
struct FieldCodec<Transform*> : CodecBase {
    static constexpr bool kHoldsReferences = true;
    static std::string TypeName() { return "transform"; }
    // The file names an object, and the field receives that object's transform; a null path result
    // gives a null field.
    static bool FromJson(const Json& j, Transform*& v, FieldContext& ctx) {
        return ReadObjectPath(j, ctx, [&v](GameObject* o, std::string&) {
            v = o ? &o->transform() : nullptr;
            return true;
        });
    }
    static std::string Format(const Transform* v) {
        return FormatObjectRef(v ? &v->gameObject() : nullptr);
    }
    static bool TextToJson(std::string_view t, Json& out, std::string& err) {
        return ObjectRefTextToJson(t, out, err);
    }
    // Looks up the owning object, which means reading through `v`. Clearing must therefore run
    // while the destroyed transform is still in memory.
    static void ClearDead(Transform*& v, const DeadSet& dead) {
        if (v && dead.count(&v->gameObject())) v = nullptr;
    }
};

// std::is_base_of needs the full definition of C, so a forward declaration is not enough where
// such a field is registered.
template <class C>
struct FieldCodec<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> : CodecBase {
    static constexpr bool kHoldsReferences = true;
    static std::string TypeName() { return "component"; }
    static bool FromJson(const Json& j, C*& v, FieldContext& ctx) {
        return ReadObjectPath(j, ctx, [&v](GameObject* o, std::string& err) {
            if (!o) {
                v = nullptr;
                return true;
            }
            // Finding the object is not sufficient: if it lacks a C, the field is left null and
            // the read fails with the object's path in the message.
            v = o->GetComponent<C>();
            if (!v) {
                err = "object '" + o->Path() + "' has no component of the needed class";
                return false;
            }
            return true;
        });
    }
    static std::string Format(const C* v) {
        return FormatObjectRef(v ? &v->gameObject() : nullptr);
    }
    static bool TextToJson(std::string_view t, Json& out, std::string& err) {
        return ObjectRefTextToJson(t, out, err);
    }
    // Two tests, because a component can be removed alone or go together with its object. The cast
    // to Component matters since the set holds plain addresses, and a class with several bases may
    // have its Component part at another address. The second test reads through `v`, so the memory
    // must still exist.
    static void ClearDead(C*& v, const DeadSet& dead) {
        if (v && (dead.count(static_cast<const Component*>(v)) || dead.count(&v->gameObject())))
            v = nullptr;
    }
};

/// Assets are shared, immutable and live as long as the runner's asset library.
template <class A>
struct FieldCodec<const A*, std::enable_if_t<IsAsset<A>>> : CodecBase {
    static std::string TypeName() { return AssetKind<A>::kName; }
    static bool FromJson(const Json& j, const A*& v, FieldContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return true;
        }
        if (!j.is_string())
            return codec::Fail(ctx, std::string("expected the name of a ") + AssetKind<A>::kName +
                                        ", got " + codec::JsonTypeName(j));
        if (!ctx.refs) return codec::Fail(ctx, "no asset library to look up assets in");
        std::string err;
        // The asset comes back as an untyped pointer and the cast below is unchecked: whatever is
        // stored under this kind name must really be an A.
        const void* a = ctx.refs->ResolveAsset(AssetKind<A>::kName, j.get<std::string>(), err);
        if (!a) return codec::Fail(ctx, err);
        v = static_cast<const A*>(a);
        return true;
    }
    // AssetName is found by argument-dependent lookup, so each asset type needs an overload in its
    // own namespace.
    static std::string Format(const A* v) { return v ? AssetName(*v) : "none"; }
    // `none` maps to null, mirroring what Format prints for an empty field.
    static bool TextToJson(std::string_view t, Json& out, std::string&) {
        out = t == "none" ? Json(nullptr) : Json(std::string(t));
        return true;
    }
};

template <class V>
struct FieldCodec<std::vector<V>> : CodecBase {
    using Inner = FieldCodec<V>;
    static constexpr bool kHoldsReferences = Inner::kHoldsReferences;
    static std::string TypeName() { return "list of " + Inner::TypeName(); }
    static bool FromJson(const Json& j, std::vector<V>& v, FieldContext& ctx) {
        if (!j.is_array()) return codec::Fail(ctx, "expected a list, got " + codec::JsonTypeName(j));
        // Resolve into the final storage so deferred references land in place.
        v.clear();
        // Sized once, before any item is read: growing the list step by step could move its items
        // and break references already captured for deferred work. For the same reason the list
        // must not change size until that work has run.
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (!Inner::FromJson(j[i], v[i], ctx)) {
                // Adds the position to the inner message, counting from 0. Items before the
                // failing one are already read, and the previous contents of the list are gone.
                ctx.error = "item " + std::to_string(i) + ": " + ctx.error;
                return false;
            }
        }
        return true;
    }
    static std::string Format(const std::vector<V>& v) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + Inner::Format(v[i]);
        return s + "]";
    }
    // The whole text must be JSON, since the item codec's own text rules are not applied. An enum
    // list therefore needs quoted names, as in `["Null"]`.
    static bool TextToJson(std::string_view t, Json& out, std::string& err) {
        return CodecBase::TextToJson(t, out, err);
    }
    // The compile-time test is required, because codecs without references have no ClearDead to
    // call.
    static void ClearDead(std::vector<V>& v, const DeadSet& dead) {
        if constexpr (Inner::kHoldsReferences)
            for (auto& x : v) Inner::ClearDead(x, dead);
    }
};

/// Declares the fields of a plain record (a nested settings struct).
template <class R>
class RecordSchema {
public:
    // Hides the field's type behind functions, so fields of different types fit in one list.
    // `clearDead` stays empty for a field that holds no references and must be tested before it is
    // called.
    struct Entry {
        std::string name;
        std::function<bool(R&, const Json&, FieldContext&)> fromJson;
        std::function<std::string(const R&)> format;
        std::function<void(R&, const DeadSet&)> clearDead;
    };
    // Stores a pointer to member rather than an address, so one schema serves all instances of R.
    // Returning the schema lets Reflect chain its calls.
    template <class V>
    RecordSchema& Field(const std::string& name, V R::*member) {
        using Codec = FieldCodec<V>;
        Entry e;
        e.name = name;
        e.fromJson = [member](R& r, const Json& j, FieldContext& ctx) {
            return Codec::FromJson(j, r.*member, ctx);
        };
        e.format = [member](const R& r) { return Codec::Format(r.*member); };
        if constexpr (Codec::kHoldsReferences)
            e.clearDead = [member](R& r, const DeadSet& d) { Codec::ClearDead(r.*member, d); };
        entries.push_back(std::move(e));
        return *this;
    }
    std::vector<Entry> entries;
};

// Reflect runs once per record type, on first use, and the result lives until the program ends.
// Building it only stores functions and reads no nested schema, so a record that contains a list
// of its own type does not re-enter this initialisation.
template <class R>
const RecordSchema<R>& RecordSchemaOf() {
    static const RecordSchema<R> schema = [] {
        RecordSchema<R> s;
        R::Reflect(s);
        return s;
    }();
    return schema;
}

template <class R>
struct FieldCodec<R, std::enable_if_t<IsRecord<R>>> : CodecBase {
    // Records may hold references; clearing is cheap when they do not.
    static constexpr bool kHoldsReferences = true;
    static std::string TypeName() { return "record"; }
    // Walks the keys present in the JSON, not the declared fields. A field left out keeps the
    // value `v` already had, so defaults survive, while a misspelt key is an error. Fields read
    // before a failure stay changed.
    static bool FromJson(const Json& j, R& v, FieldContext& ctx) {
        if (!j.is_object()) return codec::Fail(ctx, "expected a record, got " + codec::JsonTypeName(j));
        const auto& schema = RecordSchemaOf<R>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const typename RecordSchema<R>::Entry* entry = nullptr;
            // The search does not stop at the first match, so if a name was declared twice the
            // later declaration wins.
            for (auto& e : schema.entries)
                if (e.name == it.key()) entry = &e;
            if (!entry) return codec::Fail(ctx, "unknown field '" + it.key() + "'");
            if (!entry->fromJson(v, it.value(), ctx)) {
                // Prefixes build up from the inside out: a bad third item in a list field `waves`
                // reads `waves: item 2: ...`.
                ctx.error = it.key() + ": " + ctx.error;
                return false;
            }
        }
        return true;
    }
    // Fields appear in the order Reflect declared them, with bare names, for example `{count: 2,
    // loop: true}`.
    static std::string Format(const R& v) {
        std::string s = "{";
        bool first = true;
        for (auto& e : RecordSchemaOf<R>().entries) {
            s += (first ? "" : ", ") + e.name + ": " + e.format(v);
            first = false;
        }
        return s + "}";
    }
    // Nested records and lists are reached through their own entries, so one call clears the whole
    // tree.
    static void ClearDead(R& v, const DeadSet& dead) {
        for (auto& e : RecordSchemaOf<R>().entries)
            if (e.clearDead) e.clearDead(v, dead);
    }
};

}  // namespace lb
