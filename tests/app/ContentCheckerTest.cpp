// One broken fixture per kind of fault: each gives its one clear message and
// loads nothing; the checker lists them all and passes good content.
#include "ConsoleProbe.h"
#include "app/ContentChecker.h"
#include "engine/runtime/Host.h"

#include "game/GameComponents.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace lb::test {
namespace {

namespace fs = std::filesystem;

const std::string kBroken = LASTBELL_FIXTURE_DIR "/broken";

// One fixture scene and the message it must give. The same list serves the loader, the checker and
// the command-line check, so all three are held to the same wording.
struct Fault {
    const char* scene;
    std::string line;  // the whole message
};

// Every fixture, in catalogue order.
std::vector<Fault> BrokenFixtures() {
    // The prefix for faults reported against the scene file. The template_loop row does not use
    // it, because that fault is reported against the template that includes itself.
    const std::string s = kBroken + "/scenes/";
    return {
        {"bad_json",
         s + "bad_json.json: not valid JSON: [json.exception.parse_error.101] parse error at line "
             "4, "
             "column 21: syntax error while parsing object key - unexpected ','; expected string "
             "literal"},
        {"missing_template",
         s +
             "missing_template.json: object 'Crate': field 'template': no template named "
             "'no_such_crate' in " +
             kBroken + "/templates"},
        {"template_loop",
         kBroken + "/templates/loop.json: object 'Loop/Again': field 'template': template 'loop' "
                   "includes itself (loop -> loop)"},
        {"unknown_class",
         s + "unknown_class.json: object 'Box': field 'NoSuchThing': unknown component class "
             "'NoSuchThing'"},
        {"unknown_field",
         s + "unknown_field.json: object 'Box': field 'ConsoleProbe.sped': unknown field of "
             "ConsoleProbe"},
        {"unknown_operation",
         s + "unknown_operation.json: object 'Box': field 'ConsoleProbe.onPing': binding 0: "
             "ConsoleProbe has no operation 'Explode'"},
        {"unknown_path",
         s + "unknown_path.json: object 'Level/Box': field 'ConsoleProbe.target': no object at "
             "path 'Level/Nowhere'"},
        {"wrong_type",
         s + "wrong_type.json: object 'Box': field 'ConsoleProbe.speed': expected a number, got a "
             "string"},
    };
}

HostOptions On(const std::string& dir) {
    HostOptions o;
    o.contentDir = dir;
    o.prefsPath = ":memory:";
    return o;
}

class BrokenFixtureTest : public ::testing::TestWithParam<Fault> {
protected:
    // The fixtures use ConsoleProbe. Unregistered, it would itself be an unknown class and hide
    // the fault each fixture is meant to show.
    void SetUp() override { ConsoleProbe::Register(); }
};

// Sends the same faulty scene through Build, which hands back its errors, and then through
// LoadNow, which logs them. Both must give the same text, and the scene loaded beforehand must
// survive.
TEST_P(BrokenFixtureTest, GivesItsOneMessageAndLoadsNothing) {
    const Fault& f = GetParam();
    Host host(On(kBroken));
    // A scene made in code, so the starting point does not depend on the broken folder. Its one
    // object serves later as proof that the scene was kept.
    host.scenes().AddScene("Start", [](Scene& s) { return s.CreateObject("Keep") != nullptr; });
    ASSERT_TRUE(host.scenes().LoadNow("Start"));

    std::vector<BuildError> errors;
    EXPECT_EQ(host.scenes().Build(f.scene, errors), nullptr);
    // Stops here on any other count, since the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), f.line);

    // Other tests in this process may have created probes, so the counter restarts right before
    // the load it is meant to judge.
    ConsoleProbe::s_created = 0;
    // Starts after Start was loaded and Build was called, so it holds only the lines of the failed
    // load.
    LogCapture log;
    EXPECT_FALSE(host.scenes().LoadNow(f.scene));
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{f.line, "Scene '" + std::string(f.scene) +
                                                    "' could not be loaded; staying in 'Start'"}));
    EXPECT_EQ(host.scenes().activeName(), "Start");
    // The name alone could stay while the objects were thrown away; finding Keep shows that the
    // scene itself is intact.
    EXPECT_NE(host.scenes().active()->FindObject("Keep"), nullptr);
    EXPECT_EQ(ConsoleProbe::s_created, 0) << "no component of a faulty scene runs";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenFixtureTest, ::testing::ValuesIn(BrokenFixtures()),
                         [](const auto& info) { return std::string(info.param.scene); });

// Compares whole lists, so order counts as well as content: the checker must report in the order
// of BrokenFixtures.
TEST(ContentChecker, ListsEveryFaultOfTheBrokenFixturesOnce) {
    ConsoleProbe::Register();
    app::ContentChecker checker(kBroken);
    std::vector<std::string> lines;
    for (const BuildError& e : checker.Run()) lines.push_back(e.ToString());
    std::vector<std::string> expected;
    for (const Fault& f : BrokenFixtures()) expected.push_back(f.line);
    // The looping template is reached from its scene and on its own: listed once.
    EXPECT_EQ(lines, expected);
    // Counts the scenes looked at, faulty ones included: one for each row of BrokenFixtures.
    EXPECT_EQ(checker.scenesChecked(), 8);
    EXPECT_EQ(checker.templatesChecked(), 1);
}

// Checks the test fixtures and then the game's real content, so a fault in a shipped scene fails
// here.
TEST(ContentChecker, GoodContentHasNoFaultAndRunsNoGameCode) {
    ConsoleProbe::Register();
    ConsoleProbe::s_created = 0;
    app::ContentChecker console(LASTBELL_FIXTURE_DIR "/console");
    EXPECT_TRUE(console.Run().empty());
    EXPECT_EQ(console.scenesChecked(), 2);
    EXPECT_EQ(console.templatesChecked(), 1);
    // The scenes were checked without a single probe going through OnCreate.
    EXPECT_EQ(ConsoleProbe::s_created, 0);

    RegisterGameComponents();  // as lastbell does before checking
    app::ContentChecker game(LASTBELL_CONTENT_DIR);
    const auto faults = game.Run();
    // front() on an empty vector is undefined, and the message is built only on failure, but the
    // condition keeps the expression valid either way.
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front().ToString());
    // Guards against a pass that comes from having found nothing to check.
    EXPECT_GE(game.scenesChecked(), 1);
}

// Gives each test an empty folder of its own. The process id and the test name in the path keep
// parallel runs apart, and SetUp clears what an interrupted run may have left under the same name.
class CheckerScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("lastbell-check-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // checker reads it.
        std::ofstream(dir / rel) << text;
    }
    fs::path dir;
};

// The one scene is valid and uses no template, so the single fault shows that templates are also
// checked on their own and reported under their own path.
TEST_F(CheckerScratchDir, ABrokenTemplateIsNamedByItsFile) {
    Write("scenes/ok.json", R"({"objects": []})");
    Write("templates/bad.json", "{ \"name\": ");
    app::ContentChecker checker(dir);
    const auto faults = checker.Run();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].file, (dir / "templates" / "bad.json").string());
    // Only the start is compared, because the rest is the JSON parser's own description.
    EXPECT_EQ(faults[0].ToString().rfind(
                  (dir / "templates" / "bad.json").string() + ": not valid JSON: ", 0),
              0u)
        << faults[0].ToString();
}

// The folder itself exists but is empty, which is a different case from the missing content folder
// in the RunCheck test.
TEST_F(CheckerScratchDir, AFolderWithoutScenesIsAFault) {
    app::ContentChecker checker(dir);
    const auto faults = checker.Run();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].ToString(), (dir / "scenes").string() + ": no scenes folder");
}

// The exit code tells the outcomes apart: 0 for no faults, 1 for faults found, 2 when there is no
// content folder to check. Faults go to the first stream and the summary to the second, so the
// list can be piped on without it.
TEST(RunCheck, PrintsOneFaultALineAndExitsByWhatItFound) {
    ConsoleProbe::Register();
    std::ostringstream out, err;
    EXPECT_EQ(app::RunCheck(kBroken, out, err), 1);
    std::string expected;
    for (const Fault& f : BrokenFixtures()) expected += f.line + "\n";
    EXPECT_EQ(out.str(), expected);
    EXPECT_EQ(err.str(),
              "lastbell check: 8 scene(s), 1 template(s), 8 fault(s) in " + kBroken + "\n");

    RegisterGameComponents();
    std::ostringstream out2, err2;
    EXPECT_EQ(app::RunCheck(LASTBELL_CONTENT_DIR, out2, err2), 0);
    EXPECT_EQ(out2.str(), "");

    std::ostringstream out3, err3;
    EXPECT_EQ(app::RunCheck(kBroken + "/no-such-folder", out3, err3), 2);
    EXPECT_EQ(err3.str(), "lastbell check: no content folder at " + kBroken + "/no-such-folder\n");
}

}  // namespace
}  // namespace lb::test
