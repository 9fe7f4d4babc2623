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

}  // namespace lb::test
