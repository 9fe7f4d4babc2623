#pragma once
// Runs a console script on the game's own content folder, in-process, with a
// fresh in-memory preferences store, and keeps every printed line.

#include "app/Console.h"
#include "engine/runtime/Host.h"
#include "game/GameComponents.h"
#include "game/settings/ComfortSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace lb::test {

struct ContentRun {
    int exitCode = -1;
    std::vector<std::string> out;
    std::string err;

    bool Has(const std::string& line) const {
        return std::find(out.begin(), out.end(), line) != out.end();
    }
    /// The lines that start with `prefix`, in order.
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> r;
        for (const auto& l : out)
            if (l.rfind(prefix, 0) == 0) r.push_back(l);
        return r;
    }
    std::string Dump() const {
        std::string s;
        for (const auto& l : out) s += l + "\n";
        return s + err;
    }
};

inline ContentRun RunContent(const std::string& script) {
    RegisterGameComponents();
    HostOptions o;
    o.contentDir = LASTBELL_CONTENT_DIR;
    o.prefsPath = ":memory:";
    o.headless = true;
    Host host(o);
    game::ComfortSettings::Install(host.scenes());
    std::ostringstream out, err;
    std::istringstream in(script);
    ContentRun r;
    {
        app::Console console(host, out, err);
        r.exitCode = console.Run(in);
    }
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);) r.out.push_back(l);
    r.err = err.str();
    return r;
}

/// Runs `script`, expects it to finish without a console error and returns the run.
inline ContentRun RunOk(const std::string& script) {
    ContentRun r = RunContent(script);
    EXPECT_EQ(r.exitCode, 0) << r.Dump();
    return r;
}

/// Script lines that open `scene` and let its first frame run: creation and
/// first-frame steps are over when the next line runs.
inline std::string Open(const std::string& scene) { return "scene " + scene + "\nframes 1\n"; }

/// Runs `script`, which must finish without a console error and print
/// exactly the lines `want`, in order.
inline void ExpectPrints(const std::string& script, const std::vector<std::string>& want) {
    const ContentRun r = RunOk(script);
    EXPECT_EQ(r.out, want) << r.Dump();
}

/// Runs `script` and expects the scene it ends in to be `scene`.
inline void ExpectEndsIn(const std::string& script, const std::string& scene) {
    const ContentRun r = RunOk(script + "scene?\n");
    EXPECT_TRUE(r.Has("scene = " + scene)) << r.Dump();
}

}  // namespace lb::test
