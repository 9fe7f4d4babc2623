// Nasty input for the real program: command-line flags, console scripts and
// content folders with wrong values. Each one ends the program normally (no
// signal) with its own exit status; a refused one says why in one line on
// standard error. Inputs that are odd but allowed (a huge move, a far tap)
// must simply run.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using lb::soak::ProgramRun;
using lb::soak::ReadAll;
using Result = ProgramRun;

// The temporary stream closes at the end of the statement, so all bytes are in the file before a
// child process opens it. The string is written by its length, so zero bytes inside it reach the
// file too.
void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The generator's sequence is fixed by the C++ standard, so a seed names the same bytes on every
// machine and a failing case can be run again. Each byte is the low eight bits of one draw, so
// zero bytes and newlines can occur.
std::string RandomBytes(uint64_t seed, size_t n) {
    std::mt19937_64 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(rng() & 0xff);
    return s;
}

// A final newline adds no extra entry, but an empty line in between counts: "a\nb\n" gives two
// lines and "a\n\n" gives "a" and an empty one. ExpectRefused relies on this to notice a second
// line, even a blank one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The helpers share one scratch folder. Each run writes its script, standard input and captured
// output under the same names there, so runs must follow one another, and a result holds copies of
// the output because the next run overwrites the files.
class BadInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("lastbell-bad-input-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id must go first: ContentWith makes
        // links, and making one where something already exists throws.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Removal deletes the links that ContentWith made without following them, so the game's own
    // content stays.
    static void TearDownTestSuite() { fs::remove_all(dir); }

    /// Runs lastbell with `args` (any bytes), standard input empty, in `dir`.
    static Result Run(const std::vector<std::string>& args) { return lb::soak::RunProgram(dir, args); }

    /// A headless run of `script` (written to a file) on `content`.
    static Result RunScript(const std::string& script, const fs::path& content = LASTBELL_CONTENT_DIR) {
        const fs::path file = dir / "script.txt";
        WriteAll(file, script);
        // The arguments go to execv without a shell, so paths with spaces or odd characters need
        // no quoting.
        return Run({"--headless", "--script=" + file.string(), "--prefs=:memory:", "--content=" + content.string()});
    }

    /// A content folder like the game's, with `sub/name` replaced by `bytes`
    /// (the other folders are links to the game's).
    static fs::path ContentWith(const std::string& label, const std::string& sub, const std::string& name,
                                const std::string& bytes) {
        // The label must be new for each call in the suite, since the folder stays until the end
        // and linking into a filled one throws.
        const fs::path root = dir / ("content-" + label);
        fs::create_directories(root);
        // The links keep the entry's path as given, and a relative one would be looked up from the
        // new folder, so LASTBELL_CONTENT_DIR has to be absolute.
        for (const auto& entry : fs::directory_iterator(LASTBELL_CONTENT_DIR)) {
            const fs::path target = root / entry.path().filename();
            // The folder to be damaged must be a real copy. Were it a link too, the write below
            // would go through it and overwrite the game's own file.
            if (entry.path().filename() == sub)
                fs::copy(entry.path(), target, fs::copy_options::recursive);
            else
                fs::create_symlink(entry.path(), target);
        }
        WriteAll(root / sub / name, bytes);
        return root;
    }

    static std::string SchoolText() { return ReadAll(fs::path(LASTBELL_CONTENT_DIR) / "scenes" / "School.json"); }

    // Changes the first match only. A missing `from` fails the test but lets it go on with the
    // text unchanged; without the second check, replace would throw on npos.
    static std::string Replace(std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    }

    static fs::path dir;
};

fs::path BadInput::dir;

// The status is printed raw, as waitpid packs it: on Linux exit code 2 shows as 512. Output is cut
// to 1500 bytes a stream so that a chatty run doesn't bury the message.
std::string Describe(const std::string& what, const Result& r) {
    std::string s = what + "\nstatus " + std::to_string(r.status);
    if (WIFSIGNALED(r.status)) s += " (signal " + std::to_string(WTERMSIG(r.status)) + ")";
    return s + "\nstdout: " + r.out.substr(0, 1500) + "\nstderr: " + r.err.substr(0, 1500);
}

/// Refused: exit status 2 and one line on standard error that says so.
void ExpectRefused(const std::string& what, const Result& r, const std::string& says = "") {
    // The exit code means something only after a normal exit. A signal stops here, as does the -1
    // that stays when the child could not be started or waited for. ASSERT leaves only this
    // helper, so the caller's loop goes on with its next case.
    ASSERT_TRUE(WIFEXITED(r.status)) << Describe(what, r);
    // A child that cannot enter its folder or start the program exits with 97 or 98, so a broken
    // setup is not taken for a refusal.
    EXPECT_EQ(WEXITSTATUS(r.status), 2) << Describe(what, r);
    const auto lines = Lines(r.err);
    // This has to be an ASSERT, because the checks below read lines[0].
    ASSERT_EQ(lines.size(), 1u) << Describe(what, r);
    // rfind from position 0 tests for a prefix. The first form serves the command line, the second
    // a script, where the line number follows.
    EXPECT_TRUE(lines[0].rfind("lastbell: ", 0) == 0 || lines[0].rfind("error: line ", 0) == 0)
        << Describe(what, r);
    EXPECT_NE(lines[0].find(says), std::string::npos) << Describe(what, r);
}

/// Odd but allowed: runs to the end with status 0 and no error.
void ExpectRuns(const std::string& what, const Result& r) {
    ASSERT_TRUE(WIFEXITED(r.status)) << Describe(what, r);
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << Describe(what, r);
    // A status of 0 is not enough: anything on standard error fails the case too.
    EXPECT_EQ(r.err, "") << Describe(what, r);
}

TEST_F(BadInput, CommandLineFlags) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const std::string content = "--content=" LASTBELL_CONTENT_DIR;
    const fs::path emptyFolder = dir / "empty-folder";
    // The folder must exist so that the path in the table can step into it and back out; only the
    // last part, no-such, is missing.
    fs::create_directories(emptyFolder);
    // Values come both as "--flag value" and "--flag=value". The 20-digit frame count is above the
    // largest unsigned 64-bit number, 18446744073709551615, and hexadecimal or exponent forms
    // count as no whole number.
    const Case cases[] = {
        {{"--headless", "--script=-", "--seed", "abc"}, "--seed needs a whole number"},
        {{"--headless", "--script=-", "--seed", "99999999999999999999999999999"}, "--seed needs"},
        {{"--headless", "--script=-", "--seed="}, "--seed needs"},
        {{"--headless", "--script=-", "--seed", "0x10"}, "--seed needs"},
        {{"--headless", "--script=-", "--size", "1e9x1e9"}, "--size needs"},
        {{"--headless", "--script=-", "--size", "x"}, "--size needs"},
        {{"--headless", "--script="}, "--script needs a FILE"},
        {{"--headless", "--script", ""}, "--script needs a FILE"},
        {{"--headless", "--script=../../../../../../no/such/../script.txt", content}, "cannot read the script"},
        {{"--headless", "--script=-", "--content=../../../../no/such/../content"}, "no content folder"},
        {{"--headless", "--script=-", "--content", ""}, "--content needs a DIR"},
        {{"--headless", "--script=-", "--prefs="}, "--prefs needs a PATH"},
        {{"--frames", "-1"}, "--frames needs"},
        {{"--frames", "99999999999999999999"}, "--frames needs"},
        {{"--headless", "--bench", "School", "--frames", "1e3"}, "--frames needs"},
        {{"--headless", "--bench", "School", "--enemies", "-3"}, "--enemies needs"},
        {{"--headless", "--bench", ""}, "--bench needs"},
        {{"check", "--content", ""}, "--content needs"},
        {{"check", "--content=" + emptyFolder.string() + "/../no-such"}, "no content folder"},
        {{std::string("\xff\xfe\x01\x02junk", 8)}, "unknown argument"},
        {{std::string("--seed\n3")}, "unknown argument"},
        {{std::string(100000, 'x')}, "unknown argument"},
        {{""}, "unknown argument"},
    };
    for (const Case& c : cases) {
        std::string what = "lastbell";
        // Only the label is shortened; the program still gets the full 100000-byte argument.
        for (const auto& a : c.args) what += " '" + a.substr(0, 80) + "'";
        ExpectRefused(what, Run(c.args), c.says);
    }
}

TEST_F(BadInput, ConsoleScripts) {
    struct Case {
        // A std::string, because a script may hold a zero byte. The case with explicit length 21
        // is 11 characters, the zero, 8 more and a newline; without the length it would end after
        // "scene Empty".
        std::string script;
        const char* says;
    };
    const std::string school = "scene School\nframes 2\n";
    // Many values sit just past a limit: 1e39 is above the largest float, about 3.4e38, and
    // 2147483648 is one more than a 32-bit int holds. The tiny dt is accepted by itself; it is the
    // wait of 1 that fails, as it would need about 1e30 frames.
    const Case cases[] = {
        {RandomBytes(1, 4096), "error: line 1: "},
        {"scene Empty\n" + RandomBytes(2, 4096), "error: line 2: "},
        {std::string("scene Empty\0frames 3\n", 21), "error: line 1: "},
        {"frames 99999999999999999999\n", "bad frame count"},
        {"frames -5\n", "bad frame count"},
        {"frames 1e3\n", "bad frame count"},
        {"frames \"\"\n", "frame count"},
        {"dt nan\n", "bad frame time"},
        {"dt inf\n", "bad frame time"},
        {"dt 0\n", "bad frame time"},
        {"dt 1e-30\nwait 1\n", "wait would take"},
        {"timescale -1\n", "bad time scale"},
        {"wait 1e30\n", "wait would take"},
        {"wait -inf\n", "bad seconds"},
        {"scene ../scenes/School\n", "is not a scene"},
        {"scene ../../../../etc/passwd\n", "is not a scene"},
        {"scene \"\"\n", "is not a scene"},
        {"scene\n", "scene NAME"},
        {school + "set Player PlayerController walkSpeed 1e39\n", "walkSpeed"},
        {school + "set Player PlayerController walkSpeed nan\n", "walkSpeed"},
        {school + "move Player nan 0 0\n", "error: line 3: "},
        {school + "move Player 1e39 0 0\n", "error: line 3: "},
        {school + "turn Player 0 inf 0\n", "error: line 3: "},
        {school + "touch begin 2147483648 1 1\n", "finger id"},
        {school + "touch begin 0 nan 0\n", "bad x"},
        {school + "mouse 1 inf\n", "bad y"},
        {school + "axis Horizontal 1e39\n", "axis value"},
        {"pref set int XP 99999999999\n", "of 32 bits"},
        {"pref set float Volume 1e39\n", "error: line 1: "},
        {"pref set nonsense XP 1\n", "error: line 1: "},
        {"random next 1 2 x\n", "bad value"},
        {school + "get \"Player PlayerController locked\n", "error: line 3: "},
        {school + "get ../Player PlayerController locked\n", "error: line 3: "},
        {school + "click ../../UI/Intro/Skip\n", "error: line 3: "},
        {school + "call GameControll GameControll NoSuchOperation\n", "error: line 3: "},
        {school + "raycast 0 1 0 nan 0 0\n", "error: line 3: "},
        {std::string(1 << 20, 'a') + "\n", "unknown command"},
        {"\xef\xbb\xbfscene Empty\n", "error: line 1: "},
    };
    for (const Case& c : cases) {
        std::string shown = c.script.substr(0, 120);
        // Bytes outside 0x20 to 0x7e, newlines included, become question marks in the label, while
        // the run gets the script untouched.
        for (char& ch : shown)
            if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f) ch = '?';
        ExpectRefused("script: " + shown, RunScript(c.script), c.says);
    }
}

TEST_F(BadInput, OddButAllowedScriptsRunToTheEnd) {
    const std::string school = "scene School\nframes 2\nclick UI/Intro/Skip\nframes 30\n";
    // These values still fit their types, but arithmetic on them may not: 3e38 is a finite float,
    // yet doubling it overflows, and so does squaring 1e30. The two int arguments are the ends of
    // the 32-bit range.
    const std::string cases[] = {
        // Far away and back: the level goes on.
        school + "move Player 1e30 1e30 -1e30\nframes 30\nmove Player 0 1 0\nframes 30\npos Player\n",
        school + "move Enemies/Janitor 3e38 -3e38 0\nframes 60\n",
        school + "set Player PlayerController walkSpeed 3e38\naxis Vertical 1\nframes 60\n",
        school + "axis \"Mouse X\" 3e38\naxis \"Mouse Y\" -3e38\nframes 60\n",
        school + "touch begin 0 1e30 -1e30\nframes 3\ntouch move 0 -1e30 1e30\nframes 3\ntouch end 0\nframes 3\n",
        school + "call GameControll GameControll SetSecurityCamerasChange 2147483647\nframes 5\n",
        school + "call GameControll GameControll AddEyePills -2147483648\nframes 5\n",
        school + "random next 2147483647 -2147483648\nscene School\nframes 60\n",
        // Once hung: a looping clip counted its laps in a double that stopped growing.
        school + "timescale 3e38\nframes 30\n",
        "dt 0.25\n" + school + "frames 240\n",
        "scene Empty\n\n# only a comment \xff\xfe\n",
    };
    for (const std::string& script : cases) ExpectRuns("script: " + script, RunScript(script));
}

TEST_F(BadInput, DamagedContent) {
    const std::string school = SchoolText();
    struct Case {
        const char* label;
        const char* sub;
        const char* name;
        std::string bytes;
    };
    // Each row damages one file and leaves its neighbours intact. 1e999 is too large even for a
    // double, whereas 99999999999 is a fine JSON number that only fails to fit 32 bits. The label
    // names the folder, so no two rows may share one.
    const Case cases[] = {
        {"random-scene", "scenes", "School.json", RandomBytes(3, 8192)},
        {"half-scene", "scenes", "School.json", school.substr(0, school.size() / 2)},
        {"huge-number", "scenes", "School.json",
         Replace(school, "\"m_needPicturesCount\": 8", "\"m_needPicturesCount\": 1e999")},
        {"wrong-type", "scenes", "School.json",
         Replace(school, "\"m_needPicturesCount\": 8", "\"m_needPicturesCount\": \"eight\"")},
        {"too-big-int", "scenes", "School.json",
         Replace(school, "\"m_needPicturesCount\": 8", "\"m_needPicturesCount\": 99999999999")},
        {"random-template", "templates", "enemy_stalker.json", RandomBytes(4, 8192)},
        {"random-clip", "clips", "door_auto_open_a.json", RandomBytes(5, 8192)},
    };
    for (const Case& c : cases) {
        const fs::path content = ContentWith(c.label, c.sub, c.name, c.bytes);
        // The checker lists the fault and exits with 1.
        const Result check = Run({"check", "--content=" + content.string()});
        // Unlike in the helpers, a failed ASSERT here ends the whole test and skips the remaining
        // rows.
        ASSERT_TRUE(WIFEXITED(check.status)) << Describe(std::string("check ") + c.label, check);
        EXPECT_EQ(WEXITSTATUS(check.status), 1) << Describe(std::string("check ") + c.label, check);
        EXPECT_NE(check.out.find(c.name), std::string::npos)
            << "the fault names its file\n" << Describe(std::string("check ") + c.label, check);
        // Playing it: the level is refused in one line, or the damaged part
        // is logged and left out; never a crash.
        const Result play = RunScript("scene School\nframes 120\n", content);
        ASSERT_TRUE(WIFEXITED(play.status)) << Describe(std::string("play ") + c.label, play);
        if (WEXITSTATUS(play.status) != 0) {
            ExpectRefused(std::string("play ") + c.label, play, "error: line 1: ");
        } else {
            // The level started, so the damage must show on standard output; silently dropping the
            // broken part fails the test.
            EXPECT_NE(play.out.find("log: "), std::string::npos)
                << "the damage is logged\n" << Describe(std::string("play ") + c.label, play);
        }
        // The rest of the game still runs from that folder.
        ExpectRuns(std::string("menu ") + c.label, RunScript("scene Menu\nframes 30\n", content));
    }
}

}  // namespace
