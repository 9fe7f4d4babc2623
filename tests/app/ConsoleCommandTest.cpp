// The console's commands driven through a small scene and the test probe,
// comparing the printed lines.
#include "ConsoleTestUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lb::test {
namespace {

using Lines = std::vector<std::string>;

// Runs `script` and expects it to end normally.
Lines Printed(const std::string& script, HostOptions options = ConsoleHostOptions()) {
    // A failed expectation here does not end the test: the lines printed up to then are still
    // returned, and the caller's comparison shows how far the script got.
    ScriptRun r = RunScript(script, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.out;
}

// m_created is 1 in both scenes with no frame run in between, so the scene command has loaded the
// scene and run its creation by the time the next line is read.
TEST(ConsoleSceneCommands, SceneLoadsByNameAndSceneQueryPrintsIt) {
    EXPECT_EQ(Printed("scene?\n"
                      "scene Probe\n"
                      "scene?\n"
                      "get Player ConsoleProbe m_created\n"
                      "scene Other\n"
                      "scene?\n"
                      "get Sign ConsoleProbe m_created\n"),
              (Lines{"scene = none", "scene = Probe", "Player ConsoleProbe m_created = 1",
                     "scene = Other", "Sign ConsoleProbe m_created = 1"}));
}

// Leave only asks for the load. The first scene? still answers Probe, and it takes one whole frame
// for Other to replace it, unlike the scene command, which loads at once.
TEST(ConsoleSceneCommands, ALoadRequestedByTheGameHappensAtTheEndOfTheFrame) {
    EXPECT_EQ(Printed("scene Probe\n"
                      "call Player ConsoleProbe Leave\n"
                      "scene?\n"
                      "frames 1\n"
                      "scene?\n"),
              (Lines{"scene = Probe", "scene = Other"}));
}

// m_updates counts frames and m_elapsed adds up game time. Three frames of 1/60 s give 0.05, and
// four of 0.25 s bring that to 1.05. At half speed "wait 1" still waits for one second of game
// time, so it takes 8 frames and ends at 2.05. With the scale at 0 the two frames raise the count
// to 17 and leave the time alone.
TEST(ConsoleFrameCommands, FramesDtWaitAndTimescaleAdvanceGameTime) {
    EXPECT_EQ(Printed("scene Probe\n"
                      "frames 3\n"
                      "get Player ConsoleProbe m_updates\n"
                      "dt 0.25\n"
                      "wait 1\n"
                      "get Player ConsoleProbe m_updates\n"
                      "get Player ConsoleProbe m_elapsed\n"
                      "timescale 0.5\n"
                      "wait 1\n"
                      "get Player ConsoleProbe m_updates\n"
                      "timescale 0\n"
                      "frames 2\n"
                      "get Player ConsoleProbe m_updates\n"
                      "get Player ConsoleProbe m_elapsed\n"
                      "frames 0\n"
                      "get Player ConsoleProbe m_updates\n"),
              (Lines{"Player ConsoleProbe m_updates = 3",
                     // 4 frames of 0.25 s reach one second
                     "Player ConsoleProbe m_updates = 7", "Player ConsoleProbe m_elapsed = 1.05",
                     // half speed: 8 frames of 0.125 s of game time
                     "Player ConsoleProbe m_updates = 15",
                     // stopped time: frames run, game time stands
                     "Player ConsoleProbe m_updates = 17", "Player ConsoleProbe m_elapsed = 2.05",
                     "Player ConsoleProbe m_updates = 17"}));
}

// Six steps of 1/60 s equal 0.1 only up to rounding, so a sum that falls a hair short must not
// cost a seventh frame. Waiting for 0 runs no frame, and the count stays at 6.
TEST(ConsoleFrameCommands, WaitRunsWholeFramesUntilTheTimeHasPassed) {
    // 0.1 s at 1/60 s a frame needs 6 frames (5 would be 0.0833 s).
    EXPECT_EQ(Printed("scene Probe\nwait 0.1\nget Player ConsoleProbe m_updates\n"
                      "wait 0\nget Player ConsoleProbe m_updates\n"),
              (Lines{"Player ConsoleProbe m_updates = 6", "Player ConsoleProbe m_updates = 6"}));
}

// References print as paths from the root, and an unset one prints as none. The mask 4294967295 is
// 2 to the power 32 less 1, all 32 bits set. A name with a space needs quotes in the command, but
// the printed line shows it without them.
TEST(ConsoleObjectCommands, GetPrintsSceneValuesAsTheRegistryFormatsThem) {
    EXPECT_EQ(
        Printed("scene Probe\n"
                "get Player ConsoleProbe speed\n"
                "get Player ConsoleProbe numbers\n"
                "get Player ConsoleProbe others\n"
                "get Player ConsoleProbe follow\n"
                "get Player ConsoleProbe onPing\n"
                "get Player ConsoleProbe target\n"
                "get Player ConsoleProbe tint\n"
                "get Player ConsoleProbe mask\n"
                "get Player ConsoleProbe mode\n"
                "get Player ConsoleProbe enabled\n"
                "get Level/Door ConsoleProbe target\n"
                "get Level/Door ConsoleProbe partner\n"
                "get Crate ConsoleProbe target\n"
                "get Twin ConsoleProbe label\n"
                "get \"Main Camera\" ConsoleProbe label\n"),
        (Lines{"Player ConsoleProbe speed = 2.5", "Player ConsoleProbe numbers = [1, 2, 3]",
               "Player ConsoleProbe others = [Level/Door, Level/Lamp]",
               "Player ConsoleProbe follow = Player/Hand",
               "Player ConsoleProbe onPing = [Level/Lamp GameObject.SetActive(true)]",
               "Player ConsoleProbe target = none", "Player ConsoleProbe tint = 1 1 1 1",
               "Player ConsoleProbe mask = 4294967295", "Player ConsoleProbe mode = Idle",
               "Player ConsoleProbe enabled = true", "Level/Door ConsoleProbe target = Level/Lamp",
               "Level/Door ConsoleProbe partner = Player",
               // a template's own references stay inside the instance
               "Crate ConsoleProbe target = Crate/Lid",
               // the first of two roots of one name, in scene order
               "Twin ConsoleProbe label = first twin", "Main Camera ConsoleProbe label = camera"}));
}

TEST(ConsoleObjectCommands, SetThenGetRoundTripsEveryFieldKind) {
    // The field to set, the text typed after it, and the text that get must print. The last two
    // differ where the value is brought into a standard form.
    struct Case {
        const char* field;
        const char* text;
        const char* printed;
    };
    // Numbers come back with six significant digits, so 3.14159265 prints as 3.14159. A tint of
    // three numbers gets an alpha of 1. The mask list [0, 3] names bits, giving 1 + 8 = 9. A mode
    // given as 0 prints by its name, Idle. The order of rows for one field matters: "none", "[]"
    // and mode 0 follow rows that set something else, so they must really replace a value.
    const Case cases[] = {
        {"label", "hello world", "hello world"},
        {"speed", "3.14159265", "3.14159"},
        {"speed", "-0.000012345678", "-1.23457e-05"},
        {"count", "-42", "-42"},
        {"flag", "true", "true"},
        {"anchor", "0.5 2", "0.5 2"},
        {"offset", "1 -2 3.5", "1 -2 3.5"},
        {"tint", "1 0.5 0", "1 0.5 0 1"},
        {"tint", "0 0 0 0.25", "0 0 0 0.25"},
        {"mask", "[0, 3]", "9"},
        {"mode", "Busy", "Busy"},
        {"mode", "0", "Idle"},
        {"target", "Level/Door", "Level/Door"},
        {"target", "none", "none"},
        {"follow", "Player/Hand", "Player/Hand"},
        {"partner", "Twin", "Twin"},
        {"numbers", "[4, 5]", "[4, 5]"},
        {"numbers", "[]", "[]"},
        {"others", "[\"Player\", \"Main Camera\"]", "[Player, Main Camera]"},
        {"enabled", "false", "false"},
    };
    // The whole table runs as one script on one object, so a value set by one row is still there
    // when the next row for that field begins.
    std::string script = "scene Probe\n";
    Lines expected;
    for (const Case& c : cases) {
        script += std::string("set Level/Door ConsoleProbe ") + c.field + " " + c.text + "\n";
        script += std::string("get Level/Door ConsoleProbe ") + c.field + "\n";
        // The expected line is added in the same pass as its get, which keeps the two lists in
        // step when rows are added or moved.
        expected.push_back(std::string("Level/Door ConsoleProbe ") + c.field + " = " + c.printed);
    }
    EXPECT_EQ(Printed(script), expected);
}

// The text after the method name is turned into the kind of argument that the method takes. For
// SetLabel that is the rest of the line, so "two words" needs no quotes. SetTarget looks up a
// path, and none clears the reference that the call before it set.
TEST(ConsoleObjectCommands, CallPassesEachArgumentKindAsAControlWould) {
    EXPECT_EQ(
        Printed("scene Probe\n"
                "call Player ConsoleProbe SetCount 7\n"
                "call Player ConsoleProbe SetSpeed 2\n"
                "call Player ConsoleProbe SetLabel two words\n"
                "call Player ConsoleProbe SetFlag true\n"
                "call Player ConsoleProbe SetTarget Level/Door\n"
                "get Player ConsoleProbe count\n"
                "get Player ConsoleProbe speed\n"
                "get Player ConsoleProbe label\n"
                "get Player ConsoleProbe flag\n"
                "get Player ConsoleProbe target\n"
                "call Player ConsoleProbe SetTarget none\n"
                "get Player ConsoleProbe target\n"),
        (Lines{"Player ConsoleProbe count = 7", "Player ConsoleProbe speed = 2",
               "Player ConsoleProbe label = two words", "Player ConsoleProbe flag = true",
               "Player ConsoleProbe target = Level/Door", "Player ConsoleProbe target = none"}));
}

// The lamp starts hidden, and the player's onPing event is bound to show it, so calling Ping
// changes an object that the command does not name. The log line stands between the two active
// lines because it is printed during the call and not gathered until the end. GameObject can be
// named like a component to reach the object's own methods.
TEST(ConsoleObjectCommands, CallFiresBoundEventsAndLogLinesPrintWhenTheyHappen) {
    EXPECT_EQ(Printed("scene Probe\n"
                      "active Level/Lamp\n"
                      "call Player ConsoleProbe Ping\n"
                      "active Level/Lamp\n"
                      "call Level/Lamp GameObject SetActive false\n"
                      "active Level/Lamp\n"),
              (Lines{"Level/Lamp active = false", "log: ping player", "Level/Lamp active = true",
                     "Level/Lamp active = false"}));
}

// A hidden object can be read before its creation has run, which is why the first get answers 0.
// The first show raises the count to 1, and hiding and showing again leaves it there.
TEST(ConsoleObjectCommands, ShowRunsCreationWhenFirstShownAndNeverAgain) {
    EXPECT_EQ(Printed("scene Probe\n"
                      "get Level/Lamp ConsoleProbe m_created\n"
                      "show Level/Lamp\n"
                      "active Level/Lamp\n"
                      "get Level/Lamp ConsoleProbe m_created\n"
                      "hide Level/Lamp\n"
                      "active Level/Lamp\n"
                      "show Level/Lamp\n"
                      "get Level/Lamp ConsoleProbe m_created\n"),
              (Lines{"Level/Lamp ConsoleProbe m_created = 0", "Level/Lamp active = true",
                     "Level/Lamp ConsoleProbe m_created = 1", "Level/Lamp active = false",
                     "Level/Lamp ConsoleProbe m_created = 1"}));
}

TEST(ConsoleObjectCommands, ActivePrintsTheObjectsOwnFlag) {
    // Hiding the parent leaves the child's own flag alone.
    EXPECT_EQ(Printed("scene Probe\nhide Level\nactive Level\nactive Level/Door\n"),
              (Lines{"Level active = false", "Level/Door active = true"}));
}

// The door has a parent, yet "move" to 0 0 0 reads back as 0 0 0, so both commands work in world
// space and not relative to Level. The hand is one unit along z from the player, so moving the
// player to -1 2.5 3 puts it at -1 2.5 4.
TEST(ConsoleObjectCommands, PosAndMoveUseWorldPositions) {
    EXPECT_EQ(Printed("scene Probe\n"
                      "pos Level/Door\n"
                      "move Level/Door 0 0 0\n"
                      "pos Level/Door\n"
                      "pos Player/Hand\n"
                      "move Player -1 2.5 3\n"
                      "pos Player/Hand\n"),
              (Lines{"Level/Door pos = 11 0 2", "Level/Door pos = 0 0 0", "Player/Hand pos = 0 1 1",
                     "Player/Hand pos = -1 2.5 4"}));
}

// "PATH pos = X Y Z" as numbers.
Vec3 ReadPos(const std::string& line) {
    // Skips the three characters of " = ", so a path that contains spaces does not disturb the
    // numbers.
    const std::string values = line.substr(line.find(" = ") + 3);
    std::istringstream in(values);
    Vec3 v;
    in >> v.x >> v.y >> v.z;
    return v;
}

TEST(ConsoleObjectCommands, TurnSetsWorldEulerAnglesInDegrees) {
    // Yaw +90 turns forward (+z) to the right (+x); pitch +90 turns it down;
    // the parent's turn carries the child along.
    const Lines out = Printed(
        "scene Probe\n"
        "turn Player 0 90 0\n"
        "pos Player/Hand\n"
        "turn Player 90 0 0\n"
        "pos Player/Hand\n"
        "turn Player/Hand 0 0 0\n"
        "pos Player/Hand\n");
    // The loop below reads three entries, so a shorter output has to stop the test here.
    ASSERT_EQ(out.size(), 3u);
    // The player stands at 0 1 0 with the hand one unit ahead. Yaw 90 swings that unit to +x,
    // giving 1 1 0, and pitch 90 points it down, giving 0 0 0. Turning the hand itself spins it in
    // place, so the third position equals the second.
    const Vec3 expected[] = {{1, 1, 0}, {0, 0, 0}, {0, 0, 0}};
    for (size_t i = 0; i < 3; ++i) {
        const Vec3 p = ReadPos(out[i]);
        // Sines and cosines of 90 degrees leave tiny remainders, so the numbers are compared with
        // a tolerance and not as printed text.
        EXPECT_NEAR(p.x, expected[i].x, 1e-5) << out[i];
        EXPECT_NEAR(p.y, expected[i].y, 1e-5) << out[i];
        EXPECT_NEAR(p.z, expected[i].z, 1e-5) << out[i];
    }
}

// Input commands only change what the next frame will see, so a frame is run before each new value
// is read. A button stays held until it is released, and a press counts once however many frames
// follow: after "up" and "down" with no frame between them, two frames raise m_fires from 1 to 2,
// not to 3. Touches are told apart by the number after begin, move and end, here 3.
TEST(ConsoleInputCommands, ButtonsAxesTouchesAndMouseReachTheNextFrame) {
    EXPECT_EQ(Printed("scene Probe\n"
                      "button down Fire\n"
                      "frames 1\n"
                      "get Player ConsoleProbe m_fires\n"
                      "frames 1\n"
                      "get Player ConsoleProbe m_fires\n"
                      "button up Fire\n"
                      "button down Fire\n"
                      "frames 2\n"
                      "get Player ConsoleProbe m_fires\n"
                      "axis Horizontal -0.5\n"
                      "frames 1\n"
                      "get Player ConsoleProbe m_axis\n"
                      "touch begin 3 100 200\n"
                      "frames 1\n"
                      "get Player ConsoleProbe m_touches\n"
                      "get Player ConsoleProbe m_touch\n"
                      "touch move 3 150.5 250\n"
                      "frames 1\n"
                      "get Player ConsoleProbe m_touch\n"
                      "touch end 3\n"
                      "frames 1\n"
                      "get Player ConsoleProbe m_touches\n"
                      "frames 1\n"
                      "get Player ConsoleProbe m_touches\n"
                      "mouse 640 360\n"
                      "frames 1\n"
                      "get Player ConsoleProbe m_mouse\n"),
              (Lines{"Player ConsoleProbe m_fires = 1",
                     // held, not pressed again
                     "Player ConsoleProbe m_fires = 1",
                     // released and pressed again between frames
                     "Player ConsoleProbe m_fires = 2", "Player ConsoleProbe m_axis = -0.5",
                     "Player ConsoleProbe m_touches = 1", "Player ConsoleProbe m_touch = 100 200",
                     "Player ConsoleProbe m_touch = 150.5 250",
                     // the ended touch is seen once, then gone
                     "Player ConsoleProbe m_touches = 1", "Player ConsoleProbe m_touches = 0",
                     "Player ConsoleProbe m_mouse = 640 360"}));
}

// XP is stored as an int, so asking for it as a float gives 0 and not 250, while "has" looks at
// the key whatever its type. Setting XP again replaces the value, and the dump shows only -7. Its
// order is that of the keys, not that in which they were set. The dump after clear prints nothing,
// so the answer of "has" is the last line.
TEST(ConsoleServiceCommands, PrefSetGetHasClearAndDump) {
    EXPECT_EQ(
        Printed("pref set int XP 250\n"
                "pref set float Volume 0.75\n"
                "pref set string GameLevel School Night\n"
                "pref get int XP\n"
                "pref get float Volume\n"
                "pref get string GameLevel\n"
                "pref get int Missing\n"
                "pref get float XP\n"
                "pref has XP\n"
                "pref has Missing\n"
                "pref set int XP -7\n"
                "pref dump\n"
                "pref clear\n"
                "pref has XP\n"
                "pref dump\n"),
        (Lines{"pref XP = 250", "pref Volume = 0.75", "pref GameLevel = School Night",
               // absent, or stored with another type: the reader's default
               "pref Missing = 0", "pref XP = 0", "pref XP has = true", "pref Missing has = false",
               // key order
               "pref GameLevel = School Night", "pref Volume = 0.75", "pref XP = -7",
               "pref XP has = false"}));
}

// The queue is used up from the front: the first draw takes 7 and the second takes 3.
TEST(ConsoleServiceCommands, RandomNextQueuesTheNextIntegerDraws) {
    EXPECT_EQ(Printed("scene Probe\n"
                      "random next 7 3\n"
                      "call Player ConsoleProbe Draw\n"
                      "get Player ConsoleProbe m_drawn\n"
                      "call Player ConsoleProbe Draw\n"
                      "get Player ConsoleProbe m_drawn\n"),
              (Lines{"Player ConsoleProbe m_drawn = 7", "Player ConsoleProbe m_drawn = 3"}));
}

TEST(ConsoleServiceCommands, TheSeedMakesDrawsRepeatable) {
    std::string script = "scene Probe\n";
    // Six draws in a row make it far less likely that two seeds agree by chance than a single draw
    // would.
    for (int i = 0; i < 6; ++i)
        script += "call Player ConsoleProbe Draw\nget Player ConsoleProbe m_drawn\n";
    // The two sets of options differ only in the seed, so a difference in the output can come from
    // nothing else.
    HostOptions a = ConsoleHostOptions(), b = ConsoleHostOptions();
    a.seed = 42;
    b.seed = 43;
    EXPECT_EQ(Printed(script, a), Printed(script, a));
    // Both seeds are fixed, so this inequality does not depend on luck from one run to the next.
    EXPECT_NE(Printed(script, a), Printed(script, b));
}

// With no policy given, the first reward counts as watched. Skipped ads still report back, while
// "nofill" leaves no log line and is not counted, which is why three requests end with rewarded =
// 2. The interstitial has its own count. Two frames follow each request, which leaves time for its
// result to be logged before the policy changes.
TEST(ConsoleServiceCommands, AdsPolicyDecidesRewardsAndCountsWhatWasShown) {
    EXPECT_EQ(Printed("scene Probe\n"
                      "ads count\n"
                      "call Player ConsoleProbe Reward\n"
                      "frames 2\n"
                      "ads rewarded skipped\n"
                      "call Player ConsoleProbe Reward\n"
                      "frames 2\n"
                      "ads rewarded nofill\n"
                      "call Player ConsoleProbe Reward\n"
                      "frames 2\n"
                      "ads rewarded watched\n"
                      "call Player ConsoleProbe Interstitial\n"
                      "frames 2\n"
                      "ads count\n"),
              (Lines{"ads interstitial = 0 rewarded = 0", "log: reward player watched",
                     "log: reward player skipped", "ads interstitial = 1 rewarded = 2"}));
}

// A '#' starts a comment at the beginning of a line or after white space, so "A#1" keeps its own.
// The last command ends in a carriage return and a line feed; if the carriage return stayed, it
// would become part of the field name and the lookup would fail.
TEST(ConsoleScript, CommentsAndBlankLinesAreSkipped) {
    EXPECT_EQ(Printed("# a whole-line comment\n"
                      "\n"
                      "   \t\n"
                      "  scene Probe   # after a command\n"
                      "set Player ConsoleProbe label A#1 # a '#' inside a word is kept\n"
                      "get Player ConsoleProbe label\r\n"),
              (Lines{"Player ConsoleProbe label = A#1"}));
}

// The probe sees the size from the host options. The second run uses fresh options and gets 1280
// by 720, so the size of the first run does not carry over.
TEST(ConsoleScript, TheScreenSizeIsThePretendOne) {
    HostOptions o = ConsoleHostOptions();
    o.screenSize = {800, 600};
    EXPECT_EQ(Printed("scene Probe\nget Player ConsoleProbe m_screen\n", o),
              (Lines{"Player ConsoleProbe m_screen = 800 600"}));
    EXPECT_EQ(Printed("scene Probe\nget Player ConsoleProbe m_screen\n"),
              (Lines{"Player ConsoleProbe m_screen = 1280 720"}));
}

TEST(ConsoleScript, ModulesAddCommandsToTheTable) {
    ConsoleProbe::Register();
    Host host(ConsoleHostOptions());
    std::ostringstream out, err;
    app::Console console(host, out, err);
    // Asked before the command is added, so the later true can only come from AddCommand.
    EXPECT_FALSE(console.HasCommand("shout"));
    // The handler is given the console it runs in, so it can print without capturing anything.
    // Throwing ConsoleError is how a command reports failure.
    console.AddCommand("shout", "WORDS", [](app::Console& c, const app::CommandArgs& a) {
        if (a.Word(0, "words") == "quietly") throw app::ConsoleError("shout cannot be quiet");
        // Rest hands over the text as it was typed, which is why the two spaces in "hello  there"
        // come out unchanged, where joining single words would lose one.
        c.Print("SHOUT " + a.Rest(0, "words"));
    });
    EXPECT_TRUE(console.HasCommand("shout"));
    EXPECT_THAT(console.Usage(), ::testing::Contains("shout WORDS"));
    // The second line fails and ends the script. Its message gets the line number in front, Run
    // returns 2, and the third line leaves no trace in the output.
    std::istringstream script("shout hello  there\nshout quietly\nshout never\n");
    EXPECT_EQ(console.Run(script), 2);
    EXPECT_EQ(out.str(), "SHOUT hello  there\n");
    EXPECT_EQ(err.str(), "error: line 2: shout cannot be quiet\n");
}

// The inner block ends the console's life before the second write. If the console still received
// log lines after that, "outside" would show up in out, or the write would reach an object that is
// gone.
TEST(ConsoleScript, LogLinesGoToTheConsoleOnlyWhileItLives) {
    Host host(ConsoleHostOptions());
    std::ostringstream out, err;
    {
        app::Console console(host, out, err);
        Log::Write("inside");
    }
    // Created after the console is gone and before the second write, so it holds that one line. It
    // has no "log: " in front, since the console adds that when it prints.
    LogCapture capture;
    Log::Write("outside");
    EXPECT_EQ(out.str(), "log: inside\n");
    EXPECT_EQ(capture.Lines(), (Lines{"outside"}));
}

}  // namespace
}  // namespace lb::test
