// The real lastbell program: exit codes and where its output goes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Starts the built program through the shell and judges it from outside, by exit code, stdout and
// stderr. Each test has its own scratch folder, where Run keeps the three streams as files named
// in, out and err; a second Run overwrites them, which is fine because the first one's text is
// already copied into its Result. exitCode stays -1 if the command could not be started or did not
// exit normally, and no test expects that value.
struct Result {
    int exitCode = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps tests apart that run at the same time in separate
        // processes. A reused id could meet an old folder, so it is removed before it is created.
        dir = fs::temp_directory_path() /
              ("lastbell-program-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs lastbell with `args` (already shell-quoted where needed), `input` on stdin.
    // `env` goes in front, as `env` arguments ("-u DISPLAY").
    Result Run(const std::string& args, const std::string& input = "", const std::string& env = "") {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the shell opens it for reading.
        std::ofstream(dir / "in") << input;
        // `args` goes in without added quotes so that the shell still splits and expands it; the
        // printf argument in the unknown flag test depends on that.
        const std::string cmd = (env.empty() ? "" : "env " + env + " ") + "'" LASTBELL_EXE "' " + args + " < '" + (dir / "in").string() +
                                "' > '" + (dir / "out").string() + "' 2> '" +
                                (dir / "err").string() + "'";
        const int status = std::system(cmd.c_str());
        Result r;
        // std::system returns a wait status, not the exit code, so the code has to be extracted,
        // and only after a normal exit.
        if (status != -1 && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
        r.out = ReadFile(dir / "out");
        r.err = ReadFile(dir / "err");
        return r;
    }
    fs::path dir;
};

TEST_F(ProgramTest, ExitCodesOfEveryMode) {
    struct Case {
        std::string args;
        int exitCode;
    };
    const std::string broken = "'" LASTBELL_FIXTURE_DIR "/broken'";
    // The table fixes the meaning of the codes: 0 for success, 1 when check finds faults in the
    // content, 2 when an argument, folder, scene or script cannot be used.
    const Case cases[] = {
        {"--help", 0},
        {"--version", 0},
        {"check", 0},  // the content folder of this build
        {"check --content '" LASTBELL_CONTENT_DIR "'", 0},
        {"check --content " + broken, 1},
        {"check --content '" LASTBELL_FIXTURE_DIR "/no-such-folder'", 2},
        {"--screenshot x.png", 2},  // which frame?
        {"--touch --headless --script -", 2},
        {"--frames 0", 2},
        {"--scene NoSuchScene --frames 1 --prefs :memory:", 2},
        {"--bogus", 2},
        {"--headless", 2},
        {"--headless --script '" LASTBELL_FIXTURE_DIR "/no-such-script.txt' --prefs :memory:", 2},
        {"--headless --script - --prefs :memory:", 0},
    };
    // EXPECT rather than ASSERT, so one wrong code does not hide the cases after it.
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << "lastbell " << c.args << "\n" << r.out << r.err;
    }
}

TEST_F(ProgramTest, WithoutADisplayTheWindowSaysSoAndPointsToTheConsole) {
    // Forcing SDL's x11 driver matters as much as unsetting the variables: otherwise SDL could
    // pick another video driver that needs neither.
    const Result r = Run("--prefs :memory:", "", "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, TheWindowRendersFramesAndWritesAScreenshot) {
    // No display normally means a skip. With LASTBELL_REQUIRE_DISPLAY set it is a failure, so a
    // machine meant to have one cannot pass by skipping.
    if (!std::getenv("DISPLAY")) {
        if (std::getenv("LASTBELL_REQUIRE_DISPLAY")) FAIL() << "no display";
        GTEST_SKIP() << "no display";
    }
    const fs::path shot = dir / "shot.png";
    const Result r = Run("--scene Empty --frames 3 --size 160x90 --prefs :memory: --screenshot '" + shot.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // The first byte of a PNG is 0x89 and the letters follow it, hence offset 1. The file must
    // exist before this, because substr throws on an empty string.
    ASSERT_TRUE(fs::exists(shot));
    // A PNG's signature.
    EXPECT_EQ(ReadFile(shot).substr(1, 3), "PNG");
}

TEST_F(ProgramTest, AHeadlessScriptPrintsToStdoutAndItsErrorToStderr) {
    const std::string args =
        "--headless --script - --prefs :memory: --content '" LASTBELL_CONTENT_DIR "'";
    // Setting the scene and the preference prints nothing; only `scene?` and `pref dump` add to
    // stdout.
    const Result good = Run(args, "scene Empty\nscene?\npref set int XP 5\npref dump\n");
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_EQ(good.out, "scene = Empty\npref XP = 5\n");
    EXPECT_EQ(good.err, "");

    const Result bad = Run(args, "scene Empty\nscene?\nwarp 9\nscene?\n");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.out, "scene = Empty\n");
    EXPECT_EQ(bad.err, "error: line 3: unknown command 'warp'\n");
}

TEST_F(ProgramTest, AScriptFileAndAPrefsFileThatOutlivesTheRun) {
    std::ofstream(dir / "first.txt")
        << "pref set string GameLevel School\npref set float Volume 0.5\n";
    std::ofstream(dir / "second.txt") << "pref dump\n";
    // A real file, since a :memory: store would vanish with the first process.
    const std::string prefs = "--prefs '" + (dir / "prefs.sqlite").string() + "'";
    const std::string content = "--content '" LASTBELL_CONTENT_DIR "'";
    EXPECT_EQ(
        Run("--headless --script '" + (dir / "first.txt").string() + "' " + prefs + " " + content)
            .exitCode,
        0);
    const Result second =
        Run("--headless --script '" + (dir / "second.txt").string() + "' " + prefs + " " + content);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    // The second script sets nothing, so both values can only come from the file the first run
    // left behind.
    EXPECT_EQ(second.out, "pref GameLevel = School\npref Volume = 0.5\n");
}

TEST_F(ProgramTest, AnUnknownFlagIsOneLineAndExitsWith2) {
    struct Case {
        std::string args;
        std::string err;
    } cases[] = {
        {"--bogus", "lastbell: unknown argument '--bogus' (see lastbell --help)\n"},
        // Whatever the argument holds, the message stays one line.
        {"\"$(printf '%s\\n%s' --odd name)\"", "lastbell: unknown argument '--odd?name' (see lastbell --help)\n"},
    };
    // In the second case printf puts a real newline between `--odd` and `name`, the double quotes
    // keep it one argument, and the message shows the newline as a question mark.
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(ProgramTest, BadArgumentsSayWhatWasWrong) {
    const Result r = Run("--size 12");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err,
              "lastbell: --size needs WxH in pixels (each 1 to 16384), got '12' (see lastbell "
              "--help)\n");
    EXPECT_EQ(r.out, "");
}

}  // namespace
