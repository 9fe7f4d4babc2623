#pragma once
// Keyframe clips: content/clips/NAME.json, asset kind "clip".
//
//   {
//     "name": "door_open",             // what Play and states call it (default: the asset name)
//     "length": 1.0,                   // seconds (default: the last key or event)
//     "wrap": "once",                  // once | loop | clamp
//     "curves": [
//       { "path": "Hinge", "property": "localRotation",
//         "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 90, 0] } ] },
//       { "path": "Light", "property": "active", "keys": [ { "time": 0.5, "value": false } ] },
//       { "property": "Image.fillAmount", "interpolation": "constant",
//         "keys": [ { "time": 0, "value": 0 } ] }
//     ],
//     "events": [ { "time": 1.0, "component": "Door", "operation": "Opened", "arg": null } ]
//   }
//
// Paths are child paths from the animated object ("" is the object itself).
// "localPosition", "localRotation" and "localScale" drive the local pose;
// rotation keys are Euler degrees [x, y, z] or a quaternion [x, y, z, w] and
// are slerped. "active" drives the active flag (always constant).
// "Class.property" goes to Component::SetAnimatedValue of that component.
// An event without "component" goes to the first component of the animated
// object that has the operation.

#include "engine/core/Math.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Registry.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lb {

enum class WrapMode {
    Once,  ///< plays to the end, holds the end pose and stops
    Loop,  ///< starts over at the end
    Clamp  ///< holds the end pose and keeps playing until stopped
};
const char* WrapModeName(WrapMode m);

enum class CurveTarget { LocalPosition, LocalRotation, LocalScale, Active, Component };

struct Keyframe {
    float time = 0;
    /// Up to four floats; rotation keys hold a unit quaternion as w, x, y, z.
    float value[4] = {0, 0, 0, 0};
};

struct AnimationCurve {
    std::string path;      ///< child path from the animated object, "" for itself
    std::string property;  ///< as written: "localPosition", "Image.color"
    CurveTarget target = CurveTarget::LocalPosition;
    std::string componentClass;     ///< component curves: "Image"
    std::string componentProperty;  ///< component curves: "color"
    int width = 3;                  ///< floats per key (rotation: 4)
    bool constant = false;          ///< hold each key until the next instead of interpolating
    std::vector<Keyframe> keys;     ///< at least one, times strictly increasing

    /// `width` floats at `time`: the first key's value before it, the last one's after it.
    void Evaluate(float time, float* out) const;
    /// Rotation curves: slerped between keys.
    Quat EvaluateRotation(float time) const;
};

/// A bound operation fired once each time playback passes `time`.
struct ClipEvent {
    float time = 0;
    std::string
        component;  ///< class on the animated object; empty: the first that has the operation
    std::string operation;
    OperationArg arg;
};

struct AnimationClip {
    std::string name;       ///< what Play and animator states know it by
    std::string assetName;  ///< what scene files call it
    std::string file;       ///< where it was read from, for messages
    float length = 0;       ///< seconds
    WrapMode wrap = WrapMode::Once;
    std::vector<AnimationCurve> curves;
    std::vector<ClipEvent> events;  ///< by time; file order among equal times
};

template <>
struct AssetKind<AnimationClip> {
    static constexpr const char* kName = "clip";
};
inline std::string AssetName(const AnimationClip& c) {
    return c.assetName;
}

/// Reads and checks a clip document. On a fault returns nullptr with
/// "FILE: FIELD: what is wrong" in `error` (FIELD like curves[1].keys[0].value).
/// Component classes named by curves and events must be registered already.
std::shared_ptr<AnimationClip> ParseClip(const Json& doc, const std::string& assetName,
                                         const std::string& file, std::string& error);
/// Reads a clip file (the "clip" asset loader).
std::shared_ptr<const void> LoadClipFile(const std::filesystem::path& path,
                                         const std::string& assetName, std::string& error);

}  // namespace lb
