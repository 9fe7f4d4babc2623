/*
 * Turns JSON values into typed fields, and plain text into that same JSON. TextToJson only shapes
 * words into a list or a string; number limits are checked when FromJson reads the result, so text
 * and stored data meet the same rules. FromJson reports trouble by returning false with ctx.error
 * set, and leaves the target value as it was. Object references differ in timing: a path is queued
 * with the resolver and looked up later.
 */
#include "engine/scene/FieldCodec.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace lb {
namespace codec {

std::string Quote(const std::string& s) { return Json(s).dump(); }

// from_chars accepts no leading plus, so one is skipped by hand. The whole text must be used up:
// "2.5" passes, "2.5x" stops at the x and fails, and "inf" parses but is refused as not finite.
// out may have been written even when the result is false.
bool ParseNumberText(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* b = text.data();
    const char* e = b + text.size();
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && std::isfinite(out);
}

// A run of spaces, tabs and commas counts as one separator, so "1, 2,,3" gives three words and
// blank text gives none.
std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == ',') {
            if (!cur.empty()) out.push_back(cur), cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

// Returns false so that a reader can record its message and leave in one return statement.
bool Fail(FieldContext& ctx, std::string msg) {
    ctx.error = std::move(msg);
    return false;
}

}  // namespace codec

bool FieldCodec<int>::FromJson(const Json& j, int& v, FieldContext& ctx) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        // is_number_integer is true for unsigned values too, so these are taken first and compared
        // as uint64_t. Read as int64_t, 18446744073709551615 would become -1 and pass the range
        // check.
        if (j.is_number_unsigned()) {
            const auto u = j.get<uint64_t>();
            if (u > uint64_t(std::numeric_limits<int>::max()))
                return codec::Fail(ctx, "integer " + j.dump() + " is out of range");
            v = int(u);
            return true;
        }
        const auto i = j.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            return codec::Fail(ctx, "integer " + j.dump() + " is out of range");
        v = int(i);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // A float without a fraction counts as an integer: 3.0 gives 3, while 3.5 and 1e10 are
        // refused. The bounds come before the cast because converting an out-of-range double to
        // int is undefined.
        if (std::floor(d) == d && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max()) {
            v = int(d);
            return true;
        }
        return codec::Fail(ctx, "expected an integer, got " + j.dump());
    }
    return codec::Fail(ctx, "expected an integer, got " + codec::JsonTypeName(j));
}

static bool ReadFloat(const Json& j, float& v, FieldContext& ctx) {
    if (!j.is_number()) return codec::Fail(ctx, "expected a number, got " + codec::JsonTypeName(j));
    // The range is checked before narrowing: 1e39 fits a double but exceeds the largest float,
    // about 3.4e38.
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max()))
        return codec::Fail(ctx, "number " + j.dump() + " is out of range");
    v = float(d);
    return true;
}

bool FieldCodec<float>::FromJson(const Json& j, float& v, FieldContext& ctx) {
    return ReadFloat(j, v, ctx);
}

template <size_t N>
static bool ReadFloats(const Json& j, float* out, FieldContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != N)
        return codec::Fail(ctx, std::string("expected ") + what + " as a list of " +
                                    std::to_string(N) + " numbers");
    // Elements ahead of a bad one are already written to out, so callers read into a local array
    // and copy it only on success.
    for (size_t i = 0; i < N; ++i)
        if (!ReadFloat(j[i], out[i], ctx)) return false;
    return true;
}

template <size_t N>
static bool WordsToJson(std::string_view t, Json& out, std::string& err, const char* what) {
    auto words = codec::SplitWords(t);
    if (words.size() != N) {
        err = std::string("expected ") + what + " as " + std::to_string(N) + " numbers, got '" +
              std::string(t) + "'";
        return false;
    }
    // Words are stored as doubles, so "1 2" becomes [1.0, 2.0]. If a later word fails, out is left
    // holding the part read so far.
    out = Json::array();
    for (auto& w : words) {
        double d;
        if (!codec::ParseNumberText(w, d)) {
            err = "'" + w + "' is not a number";
            return false;
        }
        out.push_back(d);
    }
    return true;
}

bool FieldCodec<Vec2>::FromJson(const Json& j, Vec2& v, FieldContext& ctx) {
    float f[2];
    if (!ReadFloats<2>(j, f, ctx, "a 2-vector")) return false;
    v = {f[0], f[1]};
    return true;
}
bool FieldCodec<Vec2>::TextToJson(std::string_view t, Json& out, std::string& err) {
    return WordsToJson<2>(t, out, err, "a 2-vector");
}

bool FieldCodec<Vec3>::FromJson(const Json& j, Vec3& v, FieldContext& ctx) {
    float f[3];
    if (!ReadFloats<3>(j, f, ctx, "a 3-vector")) return false;
    v = {f[0], f[1], f[2]};
    return true;
}
bool FieldCodec<Vec3>::TextToJson(std::string_view t, Json& out, std::string& err) {
    return WordsToJson<3>(t, out, err, "a 3-vector");
}

bool FieldCodec<Color>::FromJson(const Json& j, Color& v, FieldContext& ctx) {
    // Alpha starts at 1, so a list of three gives an opaque colour. Any other shape goes to the
    // four-number reader, whose message describes the full form.
    float f[4] = {1, 1, 1, 1};
    if (j.is_array() && j.size() == 3) {
        if (!ReadFloats<3>(j, f, ctx, "a colour")) return false;
    } else if (!ReadFloats<4>(j, f, ctx, "a colour (r g b a, each 0..1)")) {
        return false;
    }
    v = {f[0], f[1], f[2], f[3]};
    return true;
}
std::string FieldCodec<Color>::Format(const Color& v) {
    return math::FormatFloat(v.r) + " " + math::FormatFloat(v.g) + " " + math::FormatFloat(v.b) +
           " " + math::FormatFloat(v.a);
}
bool FieldCodec<Color>::TextToJson(std::string_view t, Json& out, std::string& err) {
    if (codec::SplitWords(t).size() == 3) return WordsToJson<3>(t, out, err, "a colour");
    return WordsToJson<4>(t, out, err, "a colour");
}

bool FieldCodec<LayerMask>::FromJson(const Json& j, LayerMask& v, FieldContext& ctx) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        const int64_t b = j.get<int64_t>();
        if (b < -1 || b > int64_t(0xFFFFFFFFu))
            return codec::Fail(ctx, "layer mask " + j.dump() + " is out of range");
        // -1 is shorthand for all 32 layers; other numbers are taken as the bits themselves.
        v.bits = b == -1 ? 0xFFFFFFFFu : uint32_t(b);
        return true;
    }
    if (j.is_array()) {
        // [0, 3] sets bits 0 and 3, giving 1 | 8 = 9. An empty list gives 0 and a repeated layer
        // changes nothing.
        uint32_t bits = 0;
        for (auto& l : j) {
            if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31)
                return codec::Fail(ctx, "a layer mask lists layer numbers from 0 to 31");
            bits |= 1u << l.get<int>();
        }
        v.bits = bits;
        return true;
    }
    return codec::Fail(ctx, "expected a layer mask (a number or a list of layers)");
}

// Null is assigned at once, but a path is only queued, so true means the value was accepted, not
// that the object was found. A failed lookup is reported through the err of the deferred call.
bool ReadObjectPath(const Json& j, FieldContext& ctx,
                    std::function<bool(GameObject*, std::string&)> assign) {
    if (j.is_null()) {
        std::string e;
        return assign(nullptr, e) || codec::Fail(ctx, e);
    }
    if (!j.is_string()) return codec::Fail(ctx, "expected an object path, got " + codec::JsonTypeName(j));
    if (!ctx.refs) return codec::Fail(ctx, "object paths cannot be resolved here");
    const std::string path = j.get<std::string>();
    ReferenceResolver* refs = ctx.refs;
    // path and assign are captured by value because the call can run after this function has
    // returned; refs is a bare pointer and must still be valid then.
    refs->Defer([refs, path, assign](std::string& err) {
        GameObject* o = refs->ResolveObject(path, err);
        if (!o) return false;
        return assign(o, err);
    });
    return true;
}

// A null reference is written as none, the word ObjectRefTextToJson turns back into JSON null.
std::string FormatObjectRef(const GameObject* o) { return o ? o->Path() : "none"; }

bool ObjectRefTextToJson(std::string_view t, Json& out, std::string&) {
    out = t == "none" ? Json(nullptr) : Json(std::string(t));
    return true;
}

}  // namespace lb
