// The same seed and the same input give the same game: positions bit for
// bit, enemy states, counters and every printed and logged line. Checked in
// one process (two hosts one after the other, so objects live at other
// addresses the second time) and with the real program run twice on the
// console script the soak's random player wrote.
#include "ProgramRun.h"
#include "SoakRun.h"

#include <gtest/gtest.h>

#include <fstream>

namespace lb::soak {
namespace {

namespace fs = std::filesystem;

SoakOptions Traced(uint64_t seed) {
    SoakOptions o;
    o.contentDir = LASTBELL_CONTENT_DIR;
    o.seed = seed;
    o.frames = 1500;
    o.lifeFrames = 600;  // the level starts again at least once
    o.traceEvery = 10;
    return o;
}

/// Where two traces part, with a few lines of context.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return "line " + std::to_string(i) + ":\n  first:  " + a[i] + "\n  second: " + b[i];
    if (a.size() != b.size())
        return "one trace is longer: " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " lines";
    return "";
}

size_t CountContaining(const std::vector<std::string>& lines, const std::string& part) {
    size_t n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
}

TEST(Determinism, TheSameSeedGivesTheSameTraceTwiceInOneProcess) {
    const SoakReport first = RunSoak(Traced(7));
    const SoakReport second = RunSoak(Traced(7));
    ASSERT_EQ(first.faultCount, 0) << (first.faults.empty() ? "" : first.faults[0]);
    EXPECT_EQ(FirstDifference(first.trace, second.trace), "");
    EXPECT_EQ(first.script, second.script);

    // The trace holds what it should: the player, walking enemies, the
    // console's own prints, and the level started more than once.
    EXPECT_GT(CountContaining(first.trace, " player "), 50u);
    EXPECT_GT(CountContaining(first.trace, " on "), 50u) << "an enemy walks in the traced frames";
    EXPECT_GT(CountContaining(first.trace, "Player pos = "), 50u);
    EXPECT_GE(first.lives, 2);

    // Another seed plays another game: the trace does see the input.
    const SoakReport other = RunSoak(Traced(8));
    EXPECT_NE(FirstDifference(first.trace, other.trace), "");
}

/// Runs the real program headless on `script`, its output in files of `dir`.
ProgramRun RunScript(const fs::path& dir, const fs::path& script, const std::string& seed) {
    return RunProgram(dir, {"--headless", "--script=" + script.string(), "--seed=" + seed, "--prefs=:memory:",
                            "--content=" LASTBELL_CONTENT_DIR});
}

TEST(Determinism, TheRealProgramPlaysTheSameScriptTheSameWayTwice) {
    const fs::path dir = fs::temp_directory_path() / ("lastbell-determinism-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    SoakOptions o = Traced(11);
    o.frames = 900;
    const SoakReport r = RunSoak(o);
    ASSERT_EQ(r.faultCount, 0) << (r.faults.empty() ? "" : r.faults[0]);
    const fs::path script = dir / "script.txt";
    std::ofstream(script, std::ios::binary) << r.script;

    std::vector<ProgramRun> runs;
    for (int i = 0; i < 2; ++i) {
        runs.push_back(RunScript(dir, script, "11"));
        const ProgramRun& p = runs.back();
        ASSERT_TRUE(WIFEXITED(p.status)) << "status " << p.status << "\n" << p.err;
        ASSERT_EQ(WEXITSTATUS(p.status), 0) << p.err;
    }
    EXPECT_EQ(runs[0].out, runs[1].out);
    EXPECT_EQ(runs[0].err, runs[1].err);
    // The output is the game's, not an empty run: positions printed along the way.
    size_t prints = 0;
    for (size_t at = runs[0].out.find("Player pos = "); at != std::string::npos;
         at = runs[0].out.find("Player pos = ", at + 1))
        ++prints;
    EXPECT_GT(prints, 30u) << runs[0].out.substr(0, 2000);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lb::soak
