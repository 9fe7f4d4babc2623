// The console's raycast, path, sounds, click and drag commands on a small
// room with real physics, navigation, audio and UI.
#include "ConsoleTestUtil.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace lb::test {
namespace {

// Feeds short command scripts to the console and checks what a run gives back: exit code, output
// lines and error text. The path test instead drives a Host and a Console by hand, because it
// needs the live agent between two commands. Each script loads the Modules scene first, since the
// later commands act on that scene's objects.
HostOptions ModuleContent() { return ConsoleHostOptions(LASTBELL_FIXTURE_DIR "/modules"); }

TEST(ModuleCommands, RaycastHitsTheWallOnlyWhenItsLayerIsInTheMask) {
    const ScriptRun r = RunScript(
        "scene Modules\n"
        "raycast 0 1 0 0 0 1\n"
        "raycast 0 1 0 0 0 1 1\n"      // layer 0 only: the wall (layer 8) is left out
        "raycast 0 1 0 0 1 0\n",       // straight up: nothing
        ModuleContent());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The scene command prints nothing of its own, so the three raycasts account for all three
    // lines.
    ASSERT_EQ(r.out.size(), 3u);
    EXPECT_EQ(r.out[0], "raycast = Wall 4.75");
    // The last argument is a bit mask: 1 has only bit 0 set, while layer 8 would need 1 << 8 =
    // 256.
    EXPECT_EQ(r.out[1], "raycast = none");
    EXPECT_EQ(r.out[2], "raycast = none");
}

TEST(ModuleCommands, RaycastRefusesAZeroDirection) {
    const ScriptRun r = RunScript("scene Modules\nraycast 0 1 0 0 0 0\n", ModuleContent());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("error: line 2: raycast: the direction must not be zero"), std::string::npos) << r.err;
}

TEST(ModuleCommands, PathPrintsTheAgentsCorners) {
    Host host(ModuleContent());
    std::ostringstream out, err;
    app::Console console(host, out, err);
    console.RunLine("scene Modules");
    auto* agent = host.scenes().active()->FindObject("Agent")->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(agent->SetDestination({0, 0, 8}));  // behind the wall
    // The agent gets a frame between taking the destination and the path being printed.
    console.RunLine("frames 1");
    console.RunLine("path Agent");
    const auto lines = SplitLines(out.str());
    ASSERT_FALSE(lines.empty());
    const std::string& line = lines.back();
    EXPECT_EQ(line.rfind("Agent path = ", 0), 0u) << line;
    // Around the wall: more than a start and an end corner.
    EXPECT_EQ(line, "Agent path = " + agent->PathText());
    EXPECT_GE(agent->PathCorners().size(), 3u);
    // Called directly, RunLine lets the error out as an exception; in a script run a failing
    // command shows as exit code 2 with its line number.
    EXPECT_THROW(console.RunLine("path Radio"), app::ConsoleError);
}

TEST(ModuleCommands, SoundsListsWhatPlayed) {
    const ScriptRun r = RunScript("scene Modules\nframes 2\nsounds\n", ModuleContent());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), "sound = step at Radio volume 0.5");
}

TEST(ModuleCommands, ClickPressesAButtonAndDragMovesASlider) {
    const ScriptRun r = RunScript(
        "scene Modules\n"
        "frames 1\n"
        "active Window\n"
        "click Canvas/Start\n"
        "active Window\n"
        "drag Canvas/Volume 1000 260\n"
        "get Canvas/Volume Slider value\n",
        ModuleContent());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Only three of the seven commands print: the two active queries around the click, and the
    // final get.
    const std::vector<std::string> want = {"Window active = false", "Window active = true",
                                           "Canvas/Volume Slider value = 1"};
    EXPECT_EQ(r.out, want);
}

TEST(ModuleCommands, ClickOnSomethingThatIsNotOnScreenSaysWhy) {
    const ScriptRun r = RunScript("scene Modules\nclick Window\n", ModuleContent());
    EXPECT_EQ(r.exitCode, 2);
    // Only the prefix is compared, so the wording of the reason can change without breaking this
    // test.
    EXPECT_NE(r.err.find("error: line 2: click: "), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lb::test
