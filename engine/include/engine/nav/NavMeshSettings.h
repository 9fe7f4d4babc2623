#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace lb {

/// How the navigation mesh of a scene is built: the size and reach of the
/// agents it is made for, and the voxel size of the build. Lengths in
/// metres, the slope in degrees.
struct NavMeshSettings {
    float agentRadius = 0.5f;     ///< walls keep agents this far away; >= 0
    float agentHeight = 2.0f;     ///< least headroom over a walkable surface; > 0
    float agentMaxClimb = 0.4f;   ///< highest step an agent walks up; >= 0, below agentHeight
    float agentMaxSlope = 45.0f;  ///< steepest walkable slope; 0 to 89 degrees
    float cellSize = 0.15f;       ///< horizontal voxel size; 0.01 to 2
    float cellHeight = 0.1f;      ///< vertical voxel size; 0.01 to 2

    /// Reads the keys present in `json` (an object such as a scene's
    /// settings["navigation"]) over the current values. Every unknown key,
    /// wrong type or out-of-range value adds one line to `errors` and leaves
    /// that value as it was. True when there was no error.
    bool Read(const nlohmann::json& json, std::vector<std::string>& errors);
    /// Checks the values together; one line per problem, empty when valid.
    std::vector<std::string> Validate() const;
};

}  // namespace lb
