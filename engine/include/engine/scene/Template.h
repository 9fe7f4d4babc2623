#pragma once
#include "engine/scene/FieldCodec.h"

#include <string>

namespace lb {

/// A stored object tree that can be copied into a scene (an object with its
/// components and children, in the scene file format).
struct Template {
    std::string name;  ///< its name in the asset library
    std::string file;  ///< where it was read from, for error messages
    Json root;         ///< the object description
};

template <>
struct AssetKind<Template> {
    static constexpr const char* kName = "template";
};
inline std::string AssetName(const Template& t) { return t.name; }

}  // namespace lb
