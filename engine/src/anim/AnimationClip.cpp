/*
 * Turns a clip's JSON into a checked AnimationClip and evaluates its curves at a given time.
 * LoadClipFile reads the document and ParseClip walks it through ReadCurve and ReadEvent. The
 * first fault ends the reading: helpers note the field and message in a Fault and return false,
 * and ParseClip turns that into a null result with an error text. The evaluators check nothing
 * again; they rely on what loading enforces, at least one key per curve and strictly rising key
 * times.
 */
#include "engine/anim/AnimationClip.h"

#include "AnimJson.h"
#include "engine/scene/SceneEvent.h"

#include <algorithm>
#include <cmath>

namespace lb {

using animjson::IsFiniteNumber;

// Gives the same words that ParseClip accepts for "wrap"; "?" is reached only by a value outside
// the enum.
const char* WrapModeName(WrapMode m) {
    switch (m) {
        case WrapMode::Once:
            return "once";
        case WrapMode::Loop:
            return "loop";
        case WrapMode::Clamp:
            return "clamp";
    }
    return "?";
}

// --- evaluation ---------------------------------------------------------------

namespace {

// Index of the last key at or before `time`, or -1 when `time` is before the first.
int KeyBefore(const std::vector<Keyframe>& keys, float time) {
    // upper_bound finds the first key later than `time`, and the one before it is wanted. With
    // keys at 0, 1 and 2 s, a time of 1 or 1.5 gives index 1, 5 gives 2 and -0.5 gives -1.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    return int(it - keys.begin()) - 1;
}

// Keys hold w first, the order of Quat's constructor, not the x, y, z, w order of the clip file.
// ReadKeyValue does the reordering, so the two must change together.
Quat KeyQuat(const Keyframe& k) {
    return Quat(k.value[0], k.value[1], k.value[2], k.value[3]);
}

}  // namespace

// Writes `width` floats to `out`, which must have room for them. Times outside the keys hold the
// nearest end value; nothing is extrapolated.
void AnimationCurve::Evaluate(float time, float* out) const {
    const int i = KeyBefore(keys, time);
    if (i < 0 || constant || i + 1 >= int(keys.size())) {
        // The -1 of a time before the first key becomes 0 here, which is why `keys` must not be
        // empty.
        const Keyframe& k = keys[size_t(std::max(i, 0))];
        std::copy(k.value, k.value + width, out);
        return;
    }
    const Keyframe& a = keys[size_t(i)];
    const Keyframe& b = keys[size_t(i) + 1];
    // Never divides by zero as long as key times rise strictly. Keys of 10 at 1 s and 20 at 3 s,
    // read at 1.5 s, give t = 0.25 and a value of 12.5.
    const float t = (time - a.time) / (b.time - a.time);
    for (int c = 0; c < width; ++c) out[c] = a.value[c] + (b.value[c] - a.value[c]) * t;
}

// Rotations have their own evaluator because blending the four numbers one by one, as Evaluate
// does, would leave a quaternion that is not of unit length. Slerp turns along the arc between the
// two keys. The ends and constant curves hold a key's value, as in Evaluate.
Quat AnimationCurve::EvaluateRotation(float time) const {
    const int i = KeyBefore(keys, time);
    if (i < 0) return KeyQuat(keys.front());
    if (constant || i + 1 >= int(keys.size())) return KeyQuat(keys[size_t(i)]);
    const Keyframe& a = keys[size_t(i)];
    const Keyframe& b = keys[size_t(i) + 1];
    return math::Slerp(KeyQuat(a), KeyQuat(b), (time - a.time) / (b.time - a.time));
}

// --- loading ------------------------------------------------------------------

namespace {

// A fault found while reading: which field, and what is wrong with it.
struct Fault {
    // Place inside the document, such as "curves[0].keys[2].time"; empty when the document as a
    // whole is wrong.
    std::string field;
    std::string message;
};

// Always returns false, so a reader can record the fault and give up in one return statement.
bool Fail(Fault& f, std::string field, std::string message) {
    f.field = std::move(field);
    f.message = std::move(message);
    return false;
}

// Joins the place and the unknown key: "curves[0]" and "pth" become "curves[0].pth". At the top
// level `at` is empty and the key stands alone.
bool CheckKeys(const Json& obj, std::initializer_list<const char*> allowed, const std::string& at,
               Fault& f) {
    std::string bad, err;
    if (animjson::OnlyKeys(obj, allowed, bad, err)) return true;
    return Fail(f, at.empty() ? bad : at + "." + bad, err);
}

// Derives the target, the width and the default interpolation from the property's name. It has to
// run before the interpolation and the keys are read, as both are judged by the target.
bool ReadTarget(AnimationCurve& c, const std::string& at, Fault& f) {
    const std::string& p = c.property;
    if (p == "localPosition")
        c.target = CurveTarget::LocalPosition;
    else if (p == "localRotation")
        c.target = CurveTarget::LocalRotation;
    else if (p == "localScale")
        c.target = CurveTarget::LocalScale;
    else if (p == "active")
        c.target = CurveTarget::Active;
    else {
        const size_t dot = p.find('.');
        // Exactly one dot with text on both sides: "A.b" passes, while ".b", "A." and "A.b.c" are
        // refused.
        if (dot == std::string::npos || dot == 0 || dot + 1 == p.size() ||
            p.find('.', dot + 1) != std::string::npos)
            return Fail(
                f, at,
                "unknown property '" + p +
                    "' (localPosition, localRotation, localScale, active or Class.property)");
        c.target = CurveTarget::Component;
        c.componentClass = p.substr(0, dot);
        c.componentProperty = p.substr(dot + 1);
        // The class must be registered before the clip is loaded. The property name is not looked
        // up here, only stored.
        if (!Registry::Get().Find(c.componentClass))
            return Fail(f, at, "unknown component class '" + c.componentClass + "'");
    }
    // The 3 is provisional for a component curve, whose first key sets the real width. Rotations
    // take 4 even when written as Euler angles, since they are stored as quaternions.
    c.width = c.target == CurveTarget::Active ? 1 : c.target == CurveTarget::LocalRotation ? 4 : 3;
    c.constant = c.target == CurveTarget::Active;
    return true;
}

// A lone number is read as a list of one. An empty list succeeds with nothing in `out`, so callers
// must check the count themselves.
bool ReadNumbers(const Json& v, std::vector<float>& out) {
    out.clear();
    if (IsFiniteNumber(v)) {
        out.push_back(v.get<float>());
        return true;
    }
    if (!v.is_array()) return false;
    for (const Json& x : v) {
        if (!IsFiniteNumber(x)) return false;
        const double d = x.get<double>();
        if (std::fabs(d) > 3.0e38) return false;  // would not fit a float
        out.push_back(float(d));
    }
    return true;
}

// Reads one key's value into `k`; the first key of a component curve fixes its width.
bool ReadKeyValue(AnimationCurve& c, const Json& v, bool first, Keyframe& k, const std::string& at,
                  Fault& f) {
    std::vector<float> n;
    switch (c.target) {
        case CurveTarget::LocalPosition:
        case CurveTarget::LocalScale:
            if (!v.is_array() || !ReadNumbers(v, n) || n.size() != 3)
                return Fail(f, at, "expected a list of 3 numbers, got " + v.dump());
            std::copy(n.begin(), n.end(), k.value);
            return true;
        case CurveTarget::LocalRotation: {
            if (!v.is_array() || !ReadNumbers(v, n) || (n.size() != 3 && n.size() != 4))
                return Fail(f, at,
                            "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " +
                                v.dump());
            Quat q;
            if (n.size() == 3)
                q = math::Euler(Vec3(n[0], n[1], n[2]));
            else {
                // The file puts w last and the constructor takes it first.
                q = Quat(n[3], n[0], n[1], n[2]);
                const float len = glm::length(q);
                // The negated test also catches NaN, and isfinite a length that overflowed.
                // Anything else is scaled to unit length, which Slerp expects: [0, 0, 0, 2]
                // becomes [0, 0, 0, 1].
                if (!(len > 1e-6f) || !std::isfinite(len))
                    return Fail(f, at, "a quaternion of length 0 is no rotation");
                q = q / len;
            }
            // The w-first order that KeyQuat reads back.
            k.value[0] = q.w, k.value[1] = q.x, k.value[2] = q.y, k.value[3] = q.z;
            return true;
        }
        case CurveTarget::Active:
            // 0 and 1 pass as well as false and true, but 1.0 does not, because the JSON library
            // holds it as a floating-point number.
            if (v.is_boolean())
                k.value[0] = v.get<bool>() ? 1.0f : 0.0f;
            else if (v.is_number_integer() && (v.get<int64_t>() == 0 || v.get<int64_t>() == 1))
                k.value[0] = float(v.get<int64_t>());
            else
                return Fail(f, at, "expected true or false, got " + v.dump());
            return true;
        case CurveTarget::Component:
            // The limit of 4 protects the copy into the key's fixed array further down, which
            // checks no bounds.
            if (!ReadNumbers(v, n) || n.empty() || n.size() > 4)
                return Fail(f, at,
                            "expected a number or a list of 1 to 4 numbers, got " + v.dump());
            // Later keys must match the first in count, because Evaluate reads `width` numbers
            // from both neighbours.
            if (first)
                c.width = int(n.size());
            else if (int(n.size()) != c.width)
                return Fail(f, at,
                            "has " + std::to_string(n.size()) + " numbers, the first key has " +
                                std::to_string(c.width));
            std::copy(n.begin(), n.end(), k.value);
            return true;
    }
    return false;
}

// Reads the fields in the order they depend on each other, whatever their order in the file: the
// property decides the target, the interpolation may then override the default set with it, and
// the keys are read according to both target and width. On failure `c` may be half filled and has
// to be dropped.
bool ReadCurve(const Json& j, AnimationCurve& c, const std::string& at, Fault& f) {
    if (!j.is_object()) return Fail(f, at, "a curve is a JSON object");
    if (!CheckKeys(j, {"path", "property", "interpolation", "keys"}, at, f)) return false;
    if (auto p = j.find("path"); p != j.end()) {
        if (!p->is_string()) return Fail(f, at + ".path", "expected a string, got " + p->dump());
        c.path = p->get<std::string>();
    }
    auto prop = j.find("property");
    if (prop == j.end()) return Fail(f, at + ".property", "missing");
    if (!prop->is_string())
        return Fail(f, at + ".property", "expected a string, got " + prop->dump());
    c.property = prop->get<std::string>();
    if (!ReadTarget(c, at + ".property", f)) return false;
    if (auto in = j.find("interpolation"); in != j.end()) {
        // A mode that is not a string matches neither word and ends in the error branch.
        const std::string mode = in->is_string() ? in->get<std::string>() : "";
        // Allowed for every target; an active curve accepts nothing else, since there is no state
        // between on and off.
        if (mode == "constant")
            c.constant = true;
        else if (mode == "linear" && c.target != CurveTarget::Active)
            c.constant = false;
        else
            return Fail(f, at + ".interpolation",
                        c.target == CurveTarget::Active
                            ? "an active curve is always \"constant\""
                            : "expected \"linear\" or \"constant\", got " + in->dump());
    }
    auto keys = j.find("keys");
    if (keys == j.end()) return Fail(f, at + ".keys", "missing");
    if (!keys->is_array() || keys->empty())
        return Fail(f, at + ".keys", "expected a non-empty list of keys");
    for (size_t i = 0; i < keys->size(); ++i) {
        const Json& kj = (*keys)[i];
        const std::string kat = at + ".keys[" + std::to_string(i) + "]";
        if (!kj.is_object()) return Fail(f, kat, "a key is an object with \"time\" and \"value\"");
        if (!CheckKeys(kj, {"time", "value"}, kat, f)) return false;
        auto t = kj.find("time");
        if (t == kj.end()) return Fail(f, kat + ".time", "missing");
        if (!IsFiniteNumber(*t) || t->get<double>() < 0 || t->get<double>() > 1.0e6)
            return Fail(f, kat + ".time", "expected seconds from 0 to 1000000, got " + t->dump());
        Keyframe k;
        k.time = t->get<float>();
        // Compared after the conversion to float, because times that differ in the file can become
        // equal: 999999 and 999999.01 both turn into 999999. Equal neighbours would make the
        // evaluators divide by zero. The negated form lets only a strictly later key pass.
        if (i > 0 && !(k.time > c.keys.back().time))
            return Fail(f, kat + ".time",
                        "time " + math::FormatFloat(k.time) + " is not after the previous key's " +
                            math::FormatFloat(c.keys.back().time));
        auto v = kj.find("value");
        if (v == kj.end()) return Fail(f, kat + ".value", "missing");
        if (!ReadKeyValue(c, *v, i == 0, k, kat + ".value", f)) return false;
        c.keys.push_back(k);
    }
    return true;
}

// Checks an event as far as that is possible without an object. With a component named, class,
// operation and argument are validated together; without one, only the operation's name is
// checked, and the argument is not compared with what the operation takes.
bool ReadEvent(const Json& j, ClipEvent& e, const std::string& at, Fault& f) {
    if (!j.is_object()) return Fail(f, at, "an event is a JSON object");
    if (!CheckKeys(j, {"time", "component", "operation", "arg"}, at, f)) return false;
    auto t = j.find("time");
    if (t == j.end()) return Fail(f, at + ".time", "missing");
    if (!IsFiniteNumber(*t) || t->get<double>() < 0 || t->get<double>() > 1.0e6)
        return Fail(f, at + ".time", "expected seconds from 0 to 1000000, got " + t->dump());
    e.time = t->get<float>();
    auto op = j.find("operation");
    if (op == j.end()) return Fail(f, at + ".operation", "missing");
    if (!op->is_string() || op->get<std::string>().empty())
        return Fail(f, at + ".operation", "expected an operation name, got " + op->dump());
    e.operation = op->get<std::string>();
    if (auto comp = j.find("component"); comp != j.end()) {
        if (!comp->is_string() || comp->get<std::string>().empty())
            return Fail(f, at + ".component", "expected a class name, got " + comp->dump());
        e.component = comp->get<std::string>();
    }
    std::string err;
    // A missing "arg" is treated like a written null.
    const Json arg = j.contains("arg") ? j["arg"] : Json(nullptr);
    if (!ArgFromJson(arg, e.arg, err)) return Fail(f, at + ".arg", err);

    // Clips have no scene to resolve an object path in.
    auto takesObject = [](const OperationInfo* o) { return o && o->arg == ArgKind::Object; };
    if (!e.component.empty()) {
        // Null for an unregistered class, so each use below tests it first. The object check comes
        // before ValidateBinding to give its more specific message.
        const ClassInfo* info = Registry::Get().Find(e.component);
        if (info && takesObject(info->FindOperation(e.operation)))
            return Fail(
                f, at + ".operation",
                e.component + "." + e.operation + " takes an object; clip events cannot name one");
        if (!ValidateBinding(e.component, e.operation, e.arg, err)) {
            // Blames the field at fault: the component if its class is unknown, the operation if
            // the class lacks it, otherwise the argument.
            const char* field = !info                              ? ".component"
                                : info->FindOperation(e.operation) ? ".arg"
                                                                   : ".operation";
            return Fail(f, at + field, err);
        }
        return true;
    }
    // No class named: some registered class must have the operation, or it is a typo.
    bool found = false;
    // One class with the operation is enough, so component classes must be registered before clips
    // are loaded.
    for (const std::string& cls : Registry::Get().Names()) {
        const ClassInfo* info = Registry::Get().Find(cls);
        if (info && info->FindOperation(e.operation)) found = true;
    }
    if (!found)
        return Fail(f, at + ".operation",
                    "no component class has an operation '" + e.operation + "'");
    return true;
}

std::string Describe(const AnimationCurve& c) {
    return "('" + c.path + "' " + c.property + ")";
}

}  // namespace

// Returns null with `error` set, or a complete clip with `error` left alone. The length is read
// before the curves and events, which are checked against it, and a missing length can be filled
// in only after both.
std::shared_ptr<AnimationClip> ParseClip(const Json& doc, const std::string& assetName,
                                         const std::string& file, std::string& error) {
    Fault f;
    // Holds `f` by reference and formats what is in it at the time of the call, so a fault must be
    // recorded first. The result reads like "walk.json: curves[0].keys: missing".
    auto fail = [&]() -> std::shared_ptr<AnimationClip> {
        error = file + ": " + (f.field.empty() ? "" : f.field + ": ") + f.message;
        return nullptr;
    };
    if (!doc.is_object()) {
        Fail(f, "", "a clip is a JSON object");
        return fail();
    }
    if (!CheckKeys(doc, {"name", "length", "wrap", "curves", "events"}, "", f)) return fail();

    auto clip = std::make_shared<AnimationClip>();
    clip->assetName = assetName;
    clip->file = file;
    clip->name = assetName;
    if (auto n = doc.find("name"); n != doc.end()) {
        if (!n->is_string() || n->get<std::string>().empty()) {
            Fail(f, "name", "expected a non-empty string, got " + n->dump());
            return fail();
        }
        clip->name = n->get<std::string>();
    }
    if (auto w = doc.find("wrap"); w != doc.end()) {
        const std::string m = w->is_string() ? w->get<std::string>() : "";
        if (m == "once")
            clip->wrap = WrapMode::Once;
        else if (m == "loop")
            clip->wrap = WrapMode::Loop;
        else if (m == "clamp")
            clip->wrap = WrapMode::Clamp;
        else {
            Fail(f, "wrap", "expected \"once\", \"loop\" or \"clamp\", got " + w->dump());
            return fail();
        }
    }
    // Tells a written length of 0, which still limits keys and events, from no length at all,
    // which is derived at the end.
    bool hasLength = false;
    if (auto l = doc.find("length"); l != doc.end()) {
        if (!IsFiniteNumber(*l) || l->get<double>() < 0 || l->get<double>() > 1.0e6) {
            Fail(f, "length", "expected seconds from 0 to 1000000, got " + l->dump());
            return fail();
        }
        clip->length = l->get<float>();
        hasLength = true;
    }

    float lastTime = 0;
    if (auto cs = doc.find("curves"); cs != doc.end()) {
        if (!cs->is_array()) {
            Fail(f, "curves", "expected a list of curves");
            return fail();
        }
        for (size_t i = 0; i < cs->size(); ++i) {
            const std::string at = "curves[" + std::to_string(i) + "]";
            AnimationCurve c;
            if (!ReadCurve((*cs)[i], c, at, f)) return fail();
            // One curve per path and property, compared as written; two would compete for the same
            // value. The message points to the earlier curve.
            for (size_t k = 0; k < clip->curves.size(); ++k)
                if (clip->curves[k].path == c.path && clip->curves[k].property == c.property) {
                    Fail(f, at,
                         Describe(c) + " is already driven by curves[" + std::to_string(k) + "]");
                    return fail();
                }
            // Key times rise, so testing the last key covers the whole curve. A key exactly at the
            // clip's length is allowed.
            if (hasLength && c.keys.back().time > clip->length) {
                Fail(f, at + ".keys[" + std::to_string(c.keys.size() - 1) + "].time",
                     "key at " + math::FormatFloat(c.keys.back().time) +
                         " s is past the clip's length of " + math::FormatFloat(clip->length) +
                         " s");
                return fail();
            }
            lastTime = std::max(lastTime, c.keys.back().time);
            clip->curves.push_back(std::move(c));
        }
    }
    if (auto es = doc.find("events"); es != doc.end()) {
        if (!es->is_array()) {
            Fail(f, "events", "expected a list of events");
            return fail();
        }
        for (size_t i = 0; i < es->size(); ++i) {
            const std::string at = "events[" + std::to_string(i) + "]";
            ClipEvent e;
            if (!ReadEvent((*es)[i], e, at, f)) return fail();
            if (hasLength && e.time > clip->length) {
                Fail(f, at + ".time",
                     "event at " + math::FormatFloat(e.time) + " s is past the clip's length of " +
                         math::FormatFloat(clip->length) + " s");
                return fail();
            }
            lastTime = std::max(lastTime, e.time);
            clip->events.push_back(std::move(e));
        }
        // Puts events in time order whatever their order in the file. The sort is stable, so
        // events at the same time keep their file order.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    // The latest key or event sets the length: a last key at 1.5 s and an event at 2 s give 2 s. A
    // clip with neither gets 0.
    if (!hasLength) clip->length = lastTime;
    // A loop of length 0 has no period to repeat. Tested last, because the length may only just
    // have been derived; the fault then names "wrap", as the file has no "length" to blame.
    if (clip->wrap == WrapMode::Loop && !(clip->length > 0)) {
        Fail(f, hasLength ? "length" : "wrap", "a looping clip needs a length above 0");
        return fail();
    }
    return clip;
}

// Returns a pointer to const void, so the asset library can take it as a loader without knowing
// the clip type; shared_ptr still destroys the object as an AnimationClip. Errors from ReadFile
// already begin with the path, and ParseClip is given the path to do the same.
std::shared_ptr<const void> LoadClipFile(const std::filesystem::path& path,
                                         const std::string& assetName, std::string& error) {
    Json doc;
    if (!animjson::ReadFile(path, doc, error)) return nullptr;
    return ParseClip(doc, assetName, path.string(), error);
}

}  // namespace lb
