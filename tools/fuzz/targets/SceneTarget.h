#pragma once
// The scene and template loader on arbitrary bytes: the input is a scene
// file, optionally followed by template files, each after a line "%%"; they
// are the templates t1, t2, ... of the content folder. The loader must build
// the scene or report why not, and never both.

#include "FuzzCommon.h"

#include "engine/core/Log.h"
#include "engine/runtime/Host.h"
#include "game/GameComponents.h"

namespace lb::fuzz {

inline std::string RunSceneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        Log::SetStderr(false);
        RegisterGameComponents();  // scenes name the game's classes too
        return true;
    }();
    (void)once;
    const fs::path content = ScratchDir() / "scene-content";
    std::error_code ec;
    fs::remove_all(content, ec);
    fs::create_directories(content / "scenes");
    fs::create_directories(content / "templates");

    const auto parts = SplitAt(std::string_view(reinterpret_cast<const char*>(data), size), "%%");
    const fs::path sceneFile = content / "fuzzed.json";
    WriteFile(sceneFile, parts[0]);
    for (size_t i = 1; i < parts.size() && i <= 8; ++i)
        WriteFile(content / "templates" / ("t" + std::to_string(i) + ".json"), parts[i]);

    HostOptions options;
    options.contentDir = content;
    Host host(options);
    std::vector<BuildError> errors;
    std::unique_ptr<Scene> scene = host.scenes().BuildFile(sceneFile, "Fuzzed", errors);
    if (scene && !errors.empty()) return "built a scene and reported " + errors[0].ToString();
    if (!scene && errors.empty()) return "refused the scene without saying why";
    for (const BuildError& e : errors)
        if (e.message.empty() || e.file.empty()) return "an error without a message or file: " + e.ToString();
    return "";
}

}  // namespace lb::fuzz
