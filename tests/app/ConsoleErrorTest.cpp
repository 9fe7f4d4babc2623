// A bad line stops the script: "error: line N: WHAT" on stderr, exit code 2,
// and nothing after it runs.
#include "ConsoleTestUtil.h"

#include <gtest/gtest.h>

namespace lb::test {
namespace {

// One bad script and the exact message it must give. The same row supplies the test's name, so
// adding a case means adding a row to kErrors and nothing else.
struct ErrorCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // The failing line must be the last one and have no newline after it, because the test appends
    // one together with its own check line.
    const char* script;
    // Written without the final newline, which the test adds before comparing.
    const char* error;  // the whole stderr line
};

class ConsoleErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Runs one row of kErrors on a fresh host. A stop is shown from three sides: the exit code, the
// full error text, and the absence of the answer to the appended scene? command.
TEST_P(ConsoleErrorTest, PrintsTheLineAndExitsWithTwo) {
    const ErrorCase& c = GetParam();
    // A print after the bad line shows that nothing more ran.
    ScriptRun r = RunScript(std::string(c.script) + "\nscene?\n");
    EXPECT_EQ(r.exitCode, 2);
    // Whole-text equality, so a second error line, or a message with extra detail, fails the case
    // as well as a wrong wording does.
    EXPECT_EQ(r.err, std::string(c.error) + "\n");
    // Log lines share this output, so it can't simply be required to be empty. rfind with position
    // 0 returns 0 only when the line starts with the prefix; anything else gives npos, which
    // passes.
    for (const std::string& line : r.out) EXPECT_NE(line.rfind("scene = ", 0), 0u) << line;
}

const ErrorCase kErrors[] = {
    {"UnknownCommand", "scene Probe\nfly Player", "error: line 2: unknown command 'fly'"},
    {"UnknownObject", "scene Probe\nget Nobody ConsoleProbe label",
     "error: line 2: no object 'Nobody' in scene 'Probe'"},
    {"UnknownChildObject", "scene Probe\npos Level/Nobody",
     "error: line 2: no object 'Level/Nobody' in scene 'Probe'"},
    {"UnknownComponentClass", "scene Probe\nget Player Nothing label",
     "error: line 2: unknown component class 'Nothing'"},
    {"ComponentNotOnObject", "scene Probe\nget Level ConsoleProbe label",
     "error: line 2: object 'Level' has no ConsoleProbe"},
    {"UnknownField", "scene Probe\nget Player ConsoleProbe nofield",
     "error: line 2: ConsoleProbe has no field 'nofield'"},
    {"UnknownFieldOnSet", "scene Probe\nset Player ConsoleProbe nofield 1",
     "error: line 2: ConsoleProbe has no field 'nofield'"},
    {"UnknownOperation", "scene Probe\ncall Player ConsoleProbe Explode",
     "error: line 2: ConsoleProbe has no operation 'Explode'"},
    {"UnknownGameObjectOperation", "scene Probe\ncall Player GameObject Destroy",
     "error: line 2: GameObject has no operation 'Destroy' (only SetActive)"},
    {"BadFloat", "scene Probe\nset Player ConsoleProbe speed fast",
     "error: line 2: bad value for ConsoleProbe.speed (float): cannot read 'fast'"},
    {"BadVector", "scene Probe\nset Player ConsoleProbe offset 1 2",
     "error: line 2: bad value for ConsoleProbe.offset (vec3): expected a 3-vector as 3 numbers, "
     "got '1 2'"},
    {"BadBool", "scene Probe\nset Player ConsoleProbe flag maybe",
     "error: line 2: bad value for ConsoleProbe.flag (bool): expected true or false, got 'maybe'"},
    {"BadEnum", "scene Probe\nset Player ConsoleProbe mode Asleep",
     "error: line 2: bad value for ConsoleProbe.mode (enum): unknown value \"Asleep\" (one of "
     "Idle, Busy)"},
    {"BadReference", "scene Probe\nset Player ConsoleProbe target Nowhere",
     "error: line 2: bad value for ConsoleProbe.target (object): no object 'Nowhere' in scene "
     "'Probe'"},
    {"ReferenceWithoutTheComponent", "scene Probe\nset Player ConsoleProbe partner Level",
     "error: line 2: bad value for ConsoleProbe.partner (component): object 'Level' has no "
     "component of the "
     "needed class"},
    {"BadListItem", "scene Probe\nset Player ConsoleProbe numbers [1, \"two\"]",
     "error: line 2: bad value for ConsoleProbe.numbers (list of int): item 1: expected an "
     "integer, got a string"},
    {"MissingValue", "scene Probe\nset Player ConsoleProbe speed",
     "error: line 2: too few words; usage: set PATH COMPONENT FIELD VALUE"},
    {"IntArgumentGivenAFraction", "scene Probe\ncall Player ConsoleProbe SetCount 1.5",
     "error: line 2: bad argument: '1.5' (expected an integer)"},
    {"MissingArgument", "scene Probe\ncall Player ConsoleProbe SetCount",
     "error: line 2: SetCount takes an argument (int)"},
    {"ArgumentToANoArgumentOperation", "scene Probe\ncall Player ConsoleProbe Ping now",
     "error: line 2: Ping takes no argument"},
    {"ObjectArgumentNotFound", "scene Probe\ncall Player ConsoleProbe SetTarget Ghost",
     "error: line 2: no object 'Ghost' in scene 'Probe'"},
    {"OperationThrows", "scene Probe\ncall Player ConsoleProbe Fail",
     "error: line 2: stopped by an unexpected failure: probe failure"},
    {"UnknownScene", "scene Nowhere", "error: line 1: 'Nowhere' is not a scene of the game"},
    {"NoSceneLoaded", "get Player ConsoleProbe label",
     "error: line 1: no scene is loaded (load one with: scene NAME)"},
    {"NegativeFrames", "frames -1", "error: line 1: bad frame count: -1 (expected 0 or more)"},
    {"FramesNotANumber", "frames many",
     "error: line 1: bad frame count: 'many' (expected an integer)"},
    {"ZeroFrameTime", "dt 0",
     "error: line 1: bad frame time: 0 (expected more than 0 and at most 0.25 s)"},
    {"FrameTimeLongerThanTheRunnerRuns", "dt 1",
     "error: line 1: bad frame time: 1 (expected more than 0 and at most 0.25 s)"},
    {"NegativeTimeScale", "timescale -1", "error: line 1: bad time scale: -1 (expected 0 or more)"},
    {"NotANumberTimeScale", "timescale nan",
     "error: line 1: bad time scale: 'nan' (expected a number)"},
    {"WaitWhileTimeIsStopped", "scene Probe\ntimescale 0\nwait 1",
     "error: line 3: wait cannot end: game time is stopped (timescale 0); use frames N"},
    {"TooManyWords", "scene Probe\npos Player extra",
     "error: line 2: too many words; usage: pos PATH"},
    {"TooFewWords", "touch begin 1 10",
     "error: line 1: too few words; usage: touch begin|move ID X Y"},
    {"BadTouchPhase", "touch lift 1",
     "error: line 1: touch: expected begin, move or end, got 'lift'"},
    {"BadButtonEdge", "button press Fire",
     "error: line 1: button: expected down or up, got 'press'"},
    {"BadAxisValue", "axis Horizontal left",
     "error: line 1: bad axis value: 'left' (expected a number)"},
    {"BadCoordinate", "scene Probe\nmove Player 1 2 z",
     "error: line 2: bad coordinate: 'z' (expected a number)"},
    {"BadPrefType", "pref get bool X",
     "error: line 1: pref: expected int, float or string, got 'bool'"},
    {"BadPrefInt", "pref set int XP lots",
     "error: line 1: bad int value: 'lots' (expected an integer)"},
    {"PrefIntOutOfRange", "pref set int XP 3000000000",
     "error: line 1: bad int value: '3000000000' (expected an integer of 32 bits)"},
    {"BadPrefSubcommand", "pref wipe",
     "error: line 1: pref: expected set, get, has, clear or dump, got 'wipe'"},
    {"BadRandomValue", "random next 1 x", "error: line 1: bad value: 'x' (expected an integer)"},
    {"RandomWithoutValues", "random next",
     "error: line 1: too few words; usage: random next N [N...]"},
    {"BadAdsPolicy", "ads rewarded maybe",
     "error: line 1: ads rewarded: expected watched, skipped or nofill, got 'maybe'"},
    // Without its closing quote the name falls apart into words.
    {"UnclosedQuote", "scene Probe\nget \"Main Camera ConsoleProbe label",
     "error: line 2: too many words; usage: get PATH COMPONENT FIELD"},
};

// The lambda replaces GoogleTest's default numbering, so a failing case shows up as UnknownCommand
// and not as an index.
INSTANTIATE_TEST_SUITE_P(Commands, ConsoleErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// The script's lines are 1 a comment, 2 blank, 3 the scene, 4 blank, 5 a comment and 6 the typo.
// Counting only executed commands would give 2, so the expected 6 shows that skipped lines still
// advance the count and the number matches what an editor shows.
TEST(ConsoleErrors, LineNumbersCountCommentsAndBlankLines) {
    ScriptRun r = RunScript("# setup\n\nscene Probe\n\n# now a typo\nframse 3\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "error: line 6: unknown command 'framse'\n");
}

TEST(ConsoleErrors, WhatRanBeforeTheErrorStaysPrinted) {
    ScriptRun r = RunScript("scene Probe\nscene?\nget Player ConsoleProbe nope\nscene?\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, (std::vector<std::string>{"scene = Probe"}));
}

// A failed load reports in two places: the log lines in the output hold the detail, and stderr
// holds only the short error with the script line. The detail must come first, followed by the
// line that says which scene stays.
TEST(ConsoleErrors, ABrokenSceneLogsItsFaultsAndKeepsTheCurrentScene) {
    // The broken fixtures' content: the scene is in the catalogue but does not build.
    ScriptRun r =
        RunScript("scene unknown_field\n", ConsoleHostOptions(LASTBELL_FIXTURE_DIR "/broken"));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "error: line 1: scene 'unknown_field' could not be loaded\n");
    // An ASSERT, because the checks below index r.out[0] and r.out[1] and would read past the end
    // of a shorter vector.
    ASSERT_EQ(r.out.size(), 2u);
    EXPECT_EQ(
        r.out[0],
        "log: " LASTBELL_FIXTURE_DIR
        "/broken/scenes/unknown_field.json: object 'Box': field 'ConsoleProbe.sped': unknown field "
        "of ConsoleProbe");
    EXPECT_EQ(r.out[1], "log: Scene 'unknown_field' could not be loaded; staying in ''");
}

// Reaching the end of the input without an error is a normal end, even when no command was read.
TEST(ConsoleErrors, AnEmptyScriptEndsNormally) {
    ScriptRun r = RunScript("");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace lb::test

namespace lb::test {
namespace {

// A scale of 0.0000000001 is above zero, so the check for stopped time does not catch it. One
// second of game time would then take 1 / 0.0000000001 = 10,000,000,000 unscaled seconds, more
// than 300 years, so wait has to work out the cost before it runs frames. Without that refusal
// this test would hang and not fail.
TEST(ConsoleWait, ACrawlingClockIsRefusedInsteadOfRunningForDays) {
    const ScriptRun r = RunScript("scene Probe\ntimescale 0.0000000001\nwait 1\n");
    EXPECT_EQ(r.exitCode, 2);
    // Matches only the opening of the message, which leaves the wording of the estimate after it
    // free to change.
    EXPECT_NE(r.err.find("error: line 3: wait would take"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lb::test
