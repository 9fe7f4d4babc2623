/*
 * Writes the input bytes to a scratch file, loads it as a clip and reports the outcome as a
 * string: empty when the rules held, otherwise the first broken one. RunClipInput judges whether
 * the loader's result and its error text agree, then hands a loaded clip to CheckClip, which goes
 * through length, curves and events. The host made on the first call stays for later inputs.
 */
#pragma once
// The clip loader on arbitrary bytes: a clip file is read and checked; a clip
// that loads must keep the promises of AnimationClip.h, and evaluating it at
// any time must be defined.

#include "FuzzCommon.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/runtime/Host.h"

#include <cmath>

namespace lb::fuzz {

inline std::string CheckClip(const AnimationClip& clip) {
    // Written as a negated >= so that NaN, which fails every ordered comparison, is refused too.
    if (!(clip.length >= 0) || !std::isfinite(clip.length)) return "length " + std::to_string(clip.length);
    for (size_t c = 0; c < clip.curves.size(); ++c) {
        const AnimationCurve& curve = clip.curves[c];
        const std::string where = "curves[" + std::to_string(c) + "]";
        if (curve.keys.empty()) return where + " has no keys";
        if (curve.width < 1 || curve.width > 4) return where + " width " + std::to_string(curve.width);
        for (size_t k = 0; k < curve.keys.size(); ++k) {
            const Keyframe& key = curve.keys[k];
            if (!std::isfinite(key.time)) return where + " key time not finite";
            // Equal times are refused as well: keys at 0, 1, 1 fail at k = 2.
            if (k > 0 && !(key.time > curve.keys[k - 1].time)) return where + " key times not increasing";
            if (curve.target == CurveTarget::LocalRotation) {
                const float* q = key.value;
                const double len = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] +
                                             double(q[3]) * q[3]);
                if (!(std::fabs(len - 1.0) < 1e-3)) return where + " rotation key is not a unit quaternion";
            }
        }
        // Before, at, between and after the keys.
        std::vector<float> times = {-1.0f, 0.0f, clip.length, clip.length + 1.0f};
        // Only the first 64 keys add sample times, which bounds the work on a clip with very many
        // keys.
        for (size_t k = 0; k < curve.keys.size() && k < 64; ++k) {
            times.push_back(curve.keys[k].time);
            if (k + 1 < curve.keys.size()) times.push_back((curve.keys[k].time + curve.keys[k + 1].time) / 2);
        }
        for (float t : times) {
            // Four floats are enough because the width was checked above to be 1 to 4.
            float out[4] = {0, 0, 0, 0};
            curve.Evaluate(t, out);
            if (curve.target == CurveTarget::LocalRotation) {
                const Quat q = curve.EvaluateRotation(t);
                const double len = std::sqrt(double(q.w) * q.w + double(q.x) * q.x + double(q.y) * q.y +
                                             double(q.z) * q.z);
                // Ten times looser than the check on the keys, since a key may itself be off by
                // almost 1e-3 before evaluation adds rounding.
                if (!(std::fabs(len - 1.0) < 1e-2)) return where + " evaluates to a rotation of length " +
                                                          std::to_string(len);
            }
        }
    }
    // Events may share a time; only a step backwards fails. A NaN passes this comparison, so the
    // next loop is needed to catch it.
    for (size_t e = 1; e < clip.events.size(); ++e)
        if (clip.events[e].time < clip.events[e - 1].time) return "events out of time order";
    for (const ClipEvent& e : clip.events)
        if (!std::isfinite(e.time)) return "an event time is not finite";
    return "";
}

inline std::string RunClipInput(const uint8_t* data, size_t size) {
    // A clip checks the component classes it names: they must be registered.
    static Host* host = [] {
        Log::SetStderr(false);
        HostOptions o;
        return new Host(o);
    }();
    (void)host;
    const fs::path file = ScratchDir() / "fuzzed-clip.json";
    WriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    std::string error;
    std::shared_ptr<const void> loaded = LoadClipFile(file, "fuzzed", error);
    // A refusal must come with a reason, and a success must leave the error empty.
    if (!loaded) return error.empty() ? "refused the clip without saying why" : "";
    if (!error.empty()) return "loaded the clip and reported " + error;
    return CheckClip(*static_cast<const AnimationClip*>(loaded.get()));
}

}  // namespace lb::fuzz
