#pragma once
#include <filesystem>
#include <optional>

namespace lb::app {

/// The running program's own file (from /proc/self/exe, else `argv0`).
std::filesystem::path ExecutablePath(const char* argv0);

/// The content folder that belongs to the executable at `exe`: an installed
/// one in ../share/lastbell/content, or the source tree's content/ when the
/// executable sits in the build tree it was built in. nullopt when neither.
std::optional<std::filesystem::path> FindContentDir(const std::filesystem::path& exe);

}  // namespace lb::app
