#pragma once
#include "engine/scene/FieldCodec.h"

#include <string>

namespace lb {

class AssetLibrary;

/// A shader as content names it (content/shaders/NAME.json lists its
/// passes). The GPU program is the render layer's business; the game only
/// holds the reference and builds materials from it.
struct Shader {
    std::string name;
    int passCount = 1;
};

template <>
struct AssetKind<Shader> {
    static constexpr const char* kName = "shader";
};
inline std::string AssetName(const Shader& s) { return s.name; }

/// Registers the "shader" asset kind (content/shaders/*.json).
void RegisterShaderAssets(AssetLibrary& assets);

}  // namespace lb
