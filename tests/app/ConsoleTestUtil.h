/*
 * Registers the probe, builds a host from the given options, feeds the script to a console and
 * returns the exit code with both output streams as text.
 */
#pragma once
// Runs a console script in-process on a fresh headless host and keeps what
// it printed.

#include "ConsoleProbe.h"
#include "app/Console.h"
#include "engine/runtime/Host.h"

#include <sstream>
#include <string>
#include <vector>

namespace lb::test {

struct ScriptRun {
    int exitCode = -1;
    std::vector<std::string> out;  // printed lines, log lines included
    std::string err;
};

// A final newline adds no empty entry: "a\nb\n" gives two lines, and empty text gives none.
inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

inline HostOptions ConsoleHostOptions(const std::string& content = LASTBELL_FIXTURE_DIR
                                      "/console") {
    HostOptions o;
    o.contentDir = content;
    o.prefsPath = ":memory:";
    return o;
}

inline ScriptRun RunScript(const std::string& script, HostOptions options = ConsoleHostOptions()) {
    ConsoleProbe::Register();
    Host host(options);
    std::ostringstream out, err;
    std::istringstream in(script);
    ScriptRun r;
    {
        // The inner scope destroys the console before the streams are read, so anything it writes
        // while closing is kept too.
        app::Console console(host, out, err);
        r.exitCode = console.Run(in);
    }
    r.out = SplitLines(out.str());
    r.err = err.str();
    return r;
}

}  // namespace lb::test
