#pragma once
// The console on arbitrary scripts: a fresh headless host on the console
// tests' content and an in-memory store runs the script. It must end with 0,
// or with 2 and exactly one "error: line N: ..." line; never crash.
//
// Scripts that ask for a very long run (frames 1000000, or a wait that
// needs that many frames) are cut to a frame budget so each input takes
// milliseconds: such lines are replaced by a comment before the run.

#include "FuzzCommon.h"

#include "app/Console.h"
#include "app/ConsoleProbe.h"
#include "engine/core/Log.h"
#include "engine/runtime/Host.h"
#include "game/GameComponents.h"

#include <cmath>
#include <sstream>

#ifndef LASTBELL_SOURCE_DIR
#error "LASTBELL_SOURCE_DIR must name the source tree"
#endif

namespace lb::fuzz {

/// Frames one input may ask for in all.
inline constexpr double kFrameBudget = 600;

/// The first word of `line` and the second, split as the console splits them.
inline void FirstWords(const std::string& line, std::string& first, std::string& second) {
    const app::CommandArgs words(line);
    first = words.size() > 0 ? words.Word(0, "") : "";
    second = words.size() > 1 ? words.Word(1, "") : "";
}

/// `script` with lines that would run past the frame budget commented out.
/// Tracks dt and timescale the way the console's commands set them.
inline std::string WithinFrameBudget(const std::string& script) {
    std::istringstream in(script);
    std::string out, line, cmd, arg;
    double dt = 1.0 / 60.0, scale = 1.0, frames = 0;
    while (std::getline(in, line)) {
        FirstWords(line, cmd, arg);
        double cost = 0;
        try {
            if (cmd == "frames") {
                cost = app::Console::ParseInt(arg, "n");
            } else if (cmd == "wait") {
                const float s = app::Console::ParseFloat(arg, "s");
                // A stopped or near-stopped clock makes any wait endless (or an error).
                cost = scale * dt > 0 ? double(s) / (scale * dt) + 1 : 0;
            } else if (cmd == "dt") {
                const float v = app::Console::ParseFloat(arg, "dt");
                if (v > 0 && v <= 0.25f) dt = v;
            } else if (cmd == "timescale") {
                const float v = app::Console::ParseFloat(arg, "x");
                if (v >= 0) scale = v;
            }
        } catch (const app::ConsoleError&) {
            cost = 0;  // the console refuses the line itself
        }
        if (!std::isfinite(cost) || cost < 0 || frames + cost > kFrameBudget) {
            out += "# over the frame budget\n";
            continue;
        }
        frames += cost;
        out += line + "\n";
    }
    return out;
}

inline std::string RunConsoleInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        Log::SetStderr(false);
        RegisterGameComponents();
        test::ConsoleProbe::Register();
        return true;
    }();
    (void)once;
    const std::string script =
        WithinFrameBudget(std::string(reinterpret_cast<const char*>(data), size));
    HostOptions options;
    options.contentDir = LASTBELL_SOURCE_DIR "/tests/fixtures/console";
    options.prefsPath = ":memory:";
    Host host(options);
    std::ostringstream out, err;
    std::istringstream in(script);
    int code;
    {
        app::Console console(host, out, err);
        code = console.Run(in);
    }
    const std::string e = err.str();
    if (code == 0) return e.empty() ? "" : "ended well but printed an error: " + e;
    if (code != 2) return "exit code " + std::to_string(code);
    if (e.rfind("error: line ", 0) != 0) return "error line has the wrong form: " + e.substr(0, 200);
    if (e.find('\n') != e.size() - 1) return "more than one error line: " + e.substr(0, 200);
    return "";
}

}  // namespace lb::fuzz
