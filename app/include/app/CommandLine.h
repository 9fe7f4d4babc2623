#pragma once
// The lastbell command line: what to run and with which settings.

#include "engine/ui/SafeArea.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lb::app {

enum class AppMode {
    Window,    ///< no arguments: the windowed game
    Headless,  ///< --headless --script FILE|-
    Bench,     ///< --headless --bench SCENE [--frames N] [--enemies K]: the frame profiler
    Check,     ///< check [--content DIR]
    Help,
    Version
};

struct AppOptions {
    AppMode mode = AppMode::Window;
    /// Script file of a headless run; "-" reads standard input.
    std::string script;
    /// Unset: the content folder found next to the executable.
    std::optional<std::filesystem::path> contentDir;
    /// Unset: the user's store. ":memory:" keeps nothing.
    std::optional<std::filesystem::path> prefsPath;
    uint64_t seed = 5489u;
    /// The screen in pixels (the console pretends to have it).
    int width = 1280;
    int height = 720;
    // The window only:
    bool touch = false;       ///< --touch: the mouse is a finger
    bool fullscreen = false;  ///< --fullscreen (--windowed: false, the default)
    /// --fps-cap N: frames a second at most on top of vsync, 0 for no cap.
    int fpsCap = 120;
    int frames = 0;           ///< --frames N: stop after N frames (0: play on)
    std::string screenshot;   ///< --screenshot FILE: written after the last frame
    std::string scene;        ///< --scene NAME: start there instead of the first scene
    /// --safe-area L,T,R,B: pixels of each edge hidden by a pretend notch.
    SafeInsets safeArea;
    // The frame profiler (--headless --bench SCENE; --frames N counts the measured frames):
    std::string bench;        ///< --bench SCENE: the scene to run ("Stress": the generated one)
    int enemies = -1;         ///< --enemies K: enemies of the scene (-1: as it has)
};

/// A parsed command line, or what was wrong with it (the caller exits with 2).
struct ParsedCommandLine {
    AppOptions options;
    std::string error;  ///< empty when the line is good
};

/// Reads the arguments after the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
/// The text --help prints.
std::string UsageText();

}  // namespace lb::app
