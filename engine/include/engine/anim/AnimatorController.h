#pragma once
// State machines for Animator: content/animators/NAME.json, asset kind "animator".
//
//   {
//     "parameters": [ { "name": "MoveSpeed", "type": "float", "default": 0 },
//                     { "name": "KillPlayer", "type": "bool" },
//                     { "name": "ActionId", "type": "int" },
//                     { "name": "Hit", "type": "trigger" } ],
//     "defaultState": "idle",          // default: the first state
//     "states": [ { "name": "idle", "clip": "enemy_idle" },
//                 { "name": "walk", "clip": "enemy_walk", "speed": 1.2 } ],
//     "transitions": [
//       { "from": "idle", "to": "walk", "blendTime": 0.2,
//         "conditions": [ { "param": "MoveSpeed", "op": "greater", "value": 0.1 } ] },
//       { "from": "any", "to": "kill", "conditions": [ { "param": "KillPlayer", "op": "true" } ] }
//     ]
//   }
//
// Ops: greater / less (float, int), equals / notEqual (int, float), true /
// false (bool; a trigger takes "true"). Every condition of a transition must
// hold. Transitions are tried in file order, at most one a frame; an "any"
// transition never re-enters the state it leads to. A trigger stays set
// until a transition that tests it is taken (or ResetTrigger).

#include "engine/anim/AnimationClip.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lb {

enum class AnimatorParamType { Float, Int, Bool, Trigger };
const char* AnimatorParamTypeName(AnimatorParamType t);

enum class ConditionOp { Greater, Less, Equals, NotEqual, True, False };

struct AnimatorParameter {
    std::string name;
    AnimatorParamType type = AnimatorParamType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    int parameter = 0;  ///< index into the controller's parameters
    ConditionOp op = ConditionOp::True;
    float value = 0;  ///< float and int comparisons (ints are whole numbers)
};

struct AnimatorState {
    std::string name;
    const AnimationClip* clip = nullptr;  ///< never null
    float speed = 1;                      ///< 0 or more
};

struct AnimatorTransition {
    static constexpr int kAny = -1;
    int from = kAny;  ///< state index, or kAny
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    float blendTime = 0;  ///< seconds
};

struct AnimatorController {
    std::string assetName;
    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;  ///< at least one
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    /// Index of the parameter or state, -1 when absent.
    int FindParameter(const std::string& name) const;
    int FindState(const std::string& name) const;
};

template <>
struct AssetKind<AnimatorController> {
    static constexpr const char* kName = "animator";
};
inline std::string AssetName(const AnimatorController& c) {
    return c.assetName;
}

/// Finds a clip by asset name for a controller being read; nullptr with `error` set.
using ClipLookup = std::function<const AnimationClip*(const std::string& name, std::string& error)>;

/// Reads and checks a controller document; nullptr with "FILE: FIELD: what"
/// in `error` on a fault.
std::shared_ptr<AnimatorController> ParseAnimatorController(const Json& doc,
                                                            const std::string& assetName,
                                                            const std::string& file,
                                                            const ClipLookup& clips,
                                                            std::string& error);
/// Reads a controller file; its clips come from `clips`.
std::shared_ptr<const void> LoadAnimatorControllerFile(const std::filesystem::path& path,
                                                       const std::string& assetName,
                                                       const ClipLookup& clips, std::string& error);

}  // namespace lb
