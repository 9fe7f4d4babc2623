#pragma once
// Small helpers the clip and controller readers share.

#include "engine/scene/FieldCodec.h"

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace lb::animjson {

inline bool IsFiniteNumber(const Json& j) {
    return j.is_number() && std::isfinite(j.get<double>());
}

/// Refuses keys the format does not know, so a typo is an error instead of a silent no-op.
bool OnlyKeys(const Json& obj, std::initializer_list<const char*> allowed, std::string& badKey,
              std::string& error);

/// Reads a whole JSON file; false with "PATH: reason" in `error`.
bool ReadFile(const std::filesystem::path& path, Json& out, std::string& error);

/// Largest content file read, in bytes.
inline constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

}  // namespace lb::animjson
