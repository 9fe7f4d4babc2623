// The frame profiler: what `--headless --bench` accepts and refuses, the
// figures it computes, and the report it prints.
#include "app/App.h"
#include "app/BenchMode.h"
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace lb::app {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// --- the command line -----------------------------------------------------------

TEST(BenchCommandLine, TakesSceneFramesAndEnemies) {
    // Mixes both spellings, a value as the next argument and a value after '=', and expects them
    // to fill the options alike.
    const ParsedCommandLine p =
        ParseCommandLine({"--headless", "--bench", "Stress", "--frames", "30", "--enemies=1000", "--seed", "3"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.mode, AppMode::Bench);
    EXPECT_EQ(p.options.bench, "Stress");
    EXPECT_EQ(p.options.frames, 30);
    EXPECT_EQ(p.options.enemies, 1000);
    EXPECT_EQ(p.options.seed, 3u);
}

TEST(BenchCommandLine, DefaultsToSixHundredFramesAndTheScenesOwnEnemies) {
    const ParsedCommandLine p = ParseCommandLine({"--bench=School", "--headless"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.mode, AppMode::Bench);
    EXPECT_EQ(p.options.bench, "School");
    EXPECT_EQ(p.options.frames, 600);
    // -1 marks a count that was not given, which keeps it apart from a real count of 0.
    EXPECT_EQ(p.options.enemies, -1);
}

TEST(BenchCommandLine, ZeroEnemiesIsAllowed) {
    const ParsedCommandLine p = ParseCommandLine({"--headless", "--bench", "Stress", "--enemies", "0"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.enemies, 0);
}

TEST(BenchCommandLine, RefusesWhatDoesNotFit) {
    const std::map<std::string, Args> refused = {
        {"--bench needs --headless", {"--bench", "Stress"}},
        {"--bench and --script", {"--headless", "--bench", "Stress", "--script", "x.txt"}},
        {"--enemies needs --bench", {"--headless", "--script", "x.txt", "--enemies", "5"}},
        {"--enemies needs a whole number", {"--headless", "--bench", "Stress", "--enemies", "-1"}},
        {"--enemies needs a whole number", {"--headless", "--bench", "Stress", "--enemies", "10001"}},
        {"--enemies needs a whole number", {"--headless", "--bench", "Stress", "--enemies", "7x"}},
        {"--enemies needs a whole number", {"--headless", "--bench", "Stress", "--enemies"}},
        {"--enemies is given twice", {"--headless", "--bench", "Stress", "--enemies", "1", "--enemies", "2"}},
        {"--bench needs a SCENE", {"--headless", "--bench", "--frames", "3"}},
        {"--bench needs a SCENE", {"--headless", "--bench="}},
        {"--bench is given twice", {"--headless", "--bench", "A", "--bench", "B"}},
        {"--frames needs a whole number", {"--headless", "--bench", "Stress", "--frames", "0"}},
        {"--screenshot", {"--headless", "--bench", "Stress", "--screenshot", "a.png"}},
        {"check takes only", {"check", "--headless", "--bench", "Stress"}},
    };
    for (const auto& [want, args] : refused) {
        const ParsedCommandLine p = ParseCommandLine(args);
        std::string line;
        for (const auto& a : args) line += a + " ";
        // The wanted text may stand anywhere in the message, so wording around it can change. The
        // joined arguments show which command line failed.
        EXPECT_NE(p.error.find(want), std::string::npos) << line << "-> '" << p.error << "'";
    }
}

// The same --frames 3 is refused for a headless script and accepted for the window, so the check
// depends on the mode and not on the option alone.
TEST(BenchCommandLine, FramesWithoutBenchStayAWindowOption) {
    const ParsedCommandLine headless = ParseCommandLine({"--headless", "--script", "x.txt", "--frames", "3"});
    EXPECT_NE(headless.error.find("are for the window"), std::string::npos) << headless.error;
    const ParsedCommandLine window = ParseCommandLine({"--frames", "3"});
    EXPECT_EQ(window.error, "");
    EXPECT_EQ(window.options.mode, AppMode::Window);
    EXPECT_EQ(window.options.frames, 3);
}

TEST(BenchCommandLine, UsageNamesTheMode) {
    EXPECT_NE(UsageText().find("--headless --bench SCENE [--frames N] [--enemies K]"), std::string::npos);
}

// --- the figures ----------------------------------------------------------------

TEST(BenchFigures, MedianPercentileAndMaximumInMilliseconds) {
    // 1 .. 100 ms, shuffled: the median of an even count is the mean of the middle two.
    std::vector<double> s;
    // Samples go in as seconds and the figures come out in milliseconds, so 0.001 is expected back
    // as 1.
    for (int i = 1; i <= 100; ++i) s.push_back(i * 1e-3);
    // Shuffling shows that the samples need not arrive in order. The fixed seed gives the same
    // order on each run.
    std::shuffle(s.begin(), s.end(), std::mt19937(7));
    const StageFigures f = Summarise("physics", s);
    EXPECT_EQ(f.name, "physics");
    EXPECT_NEAR(f.median, 50.5, 1e-9);
    // 95 % of 100 samples is rank 95, the sample of 95 ms. Interpolating between neighbours would
    // give about 95.05 and fail.
    EXPECT_NEAR(f.p95, 95.0, 1e-9);  // nearest rank
    EXPECT_NEAR(f.max, 100.0, 1e-9);
}

TEST(BenchFigures, OddCountsSingleSamplesAndNone) {
    const StageFigures odd = Summarise("a", {3e-3, 1e-3, 2e-3});
    EXPECT_NEAR(odd.median, 2.0, 1e-12);
    // With three samples the rank is 2.85, rounded up to 3, so the 95th percentile is already the
    // largest sample.
    EXPECT_NEAR(odd.p95, 3.0, 1e-12);
    EXPECT_NEAR(odd.max, 3.0, 1e-12);
    const StageFigures one = Summarise("b", {4e-3});
    EXPECT_NEAR(one.median, 4.0, 1e-12);
    EXPECT_NEAR(one.p95, 4.0, 1e-12);
    EXPECT_NEAR(one.max, 4.0, 1e-12);
    // An empty list gives zeros, so a stage without samples can still be printed as a row.
    const StageFigures none = Summarise("c", {});
    EXPECT_EQ(none.median, 0);
    EXPECT_EQ(none.p95, 0);
    EXPECT_EQ(none.max, 0);
}

// Resident bytes of this process now, from /proc.
long long ResidentNow() {
    std::ifstream statm("/proc/self/statm");
    // The file counts in pages, total size first and resident size second. If it cannot be read,
    // resident stays 0 and the caller's check for a positive value stops the test.
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

TEST(BenchFigures, PeakMemoryIsThisProcesssResidentPeak) {
    const long long now = ResidentNow();
    ASSERT_GT(now, 0);
    EXPECT_GT(PeakMemoryBytes(), 1 << 20);
    // Writing a 1 into each byte makes the system back the pages with memory; space that is only
    // reserved would not count as resident.
    std::vector<char> big(size_t(64) << 20, 1);  // touched: resident
    // Asks for 48 of the 64 MiB, which leaves 16 MiB for memory that was resident before and is
    // reused or given back. The reading taken before the allocation is the base.
    EXPECT_GE(PeakMemoryBytes(), now + (48LL << 20)) << int(big[12345]);
}

// --- the run and its report -------------------------------------------------------

// A content folder with no scenes: only the generated one can run.
class BenchRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and a random number keep test processes that run at the same time out
        // of each other's folder.
        m_dir = fs::temp_directory_path() /
                ("lastbell-bench-test-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir / "scenes");
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up cannot turn into a
        // test failure.
        fs::remove_all(m_dir, ec);
    }
    int Run(const Args& extra) {
        Args args = {"--headless", "--content", m_dir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        // Both streams are emptied first, so after a second Run the text belongs to that run
        // alone.
        out.str("");
        err.str("");
        return RunLastbell(args, "/nonexistent/lastbell", out, err);
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    fs::path m_dir;
    std::ostringstream out, err;
};

TEST_F(BenchRun, ReportsEveryStageOfTheStressYard) {
    ASSERT_EQ(Run({"--bench", "Stress", "--frames", "20", "--enemies", "6"}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::vector<std::string> lines = Lines(out.str());
    // Heading, load, first frame, table head, ten stages, memory, player and enemies make 17
    // lines. The assertion stops the test before the fixed indexes below could run past the end.
    ASSERT_GE(lines.size(), 17u) << out.str();
    // 16.667 ms is one sixtieth of a second, rounded to three places.
    EXPECT_EQ(lines[0], "bench Stress: 6 enemies, 20 frames of 16.667 ms after 120 warm-up frames");
    EXPECT_EQ(lines[1].rfind("load: ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(" ms (navigation mesh included)"), std::string::npos);
    EXPECT_EQ(lines[2].rfind("first frame: ", 0), 0u) << lines[2];
    // Reading word by word ignores the padding between columns, so their widths may change without
    // breaking the test.
    std::istringstream head(lines[3]);
    std::string a, b, c, d, e, f, g;
    head >> a >> b >> c >> d >> e >> f >> g;
    EXPECT_EQ(a + " " + b + " " + c + " " + d + " " + e + " " + f + " " + g, "stage median ms p95 ms max ms");

    // Rows are matched by position, so this order is part of the report's format, with the total
    // last.
    const char* stages[] = {"input", "physics", "per-frame", "sequences", "animation",
                            "navigation", "audio", "late", "other", "total"};
    double stageSum = 0, total = 0;
    for (size_t i = 0; i < std::size(stages); ++i) {
        std::istringstream row(lines[4 + i]);
        std::string name;
        double median = -1, p95 = -1, max = -1;
        row >> name >> median >> p95 >> max;
        // A row with a missing or unreadable figure stops here, before its values are compared.
        ASSERT_FALSE(row.fail()) << lines[4 + i];
        EXPECT_EQ(name, stages[i]);
        EXPECT_GE(median, 0) << name;
        EXPECT_LE(median, p95) << name;
        EXPECT_LE(p95, max) << name;
        if (name == "total") total = median;
        else stageSum += median;
    }
    // Something is measured, and no stage is counted twice: the medians of
    // the parts stay near the median of the whole.
    EXPECT_GT(total, 0);
    // Medians of parts need not add up to the median of the whole, hence the slack. The fixed 0.05
    // ms matters when the total is tiny: a total of 0.1 allows 0.2.
    EXPECT_LE(stageSum, 1.5 * total + 0.05);

    EXPECT_EQ(lines[14].rfind("peak memory: ", 0), 0u) << lines[14];
    EXPECT_NE(lines[14].find(" MB"), std::string::npos);
    // The scripted walker moves: 140 frames at 3 m/s is about 7 m.
    std::istringstream walk(lines[15]);
    std::string player, walked;
    double metres = 0;
    walk >> player >> walked >> metres;
    EXPECT_EQ(player + " " + walked, "player: walked") << lines[15];
    // The 140 frames are the 20 measured ones and the 120 of warm-up. The bound is under half of
    // the expected 7 m, so a shortened walk passes and a walker that stands still does not.
    EXPECT_GT(metres, 3.0) << lines[15];
    EXPECT_EQ(lines[16].rfind("enemies: chasing ", 0), 0u) << lines[16];
}

// The refusal has exit code 2 and leaves standard output empty, so no part of a report comes
// before it. Stress is offered although the content folder holds no scenes.
TEST_F(BenchRun, AnUnknownSceneIsRefusedWithTheChoices) {
    EXPECT_EQ(Run({"--bench", "Nowhere", "--frames", "5"}), 2);
    EXPECT_NE(err.str().find("no scene 'Nowhere'"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Stress"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

// With no enemies and a single frame the averages must still print as 0.00, not as the result of a
// division by zero.
TEST_F(BenchRun, AnEmptyYardStillRunsAndReports) {
    ASSERT_EQ(Run({"--bench", "Stress", "--frames", "1", "--enemies", "0"}), 0) << err.str();
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "bench Stress: 0 enemies, 1 frames of 16.667 ms after 120 warm-up frames");
    EXPECT_NE(out.str().find("enemies: chasing 0.00, searching 0.00 on average"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace lb::app
