// The host owns every service of a run and wires them into its scenes.
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Registry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace lb {
namespace {

namespace fs = std::filesystem;

// Counts its steps, to show which ones ran.
class StepCounter : public Component {
public:
    // Static, so that the counts can still be read after the host and its components are gone.
    static inline int s_created = 0;
    static inline int s_destroyed = 0;
    int value = 0;
    // The field is an int, which is what makes a scene file that gives it a string faulty.
    static void Reflect(Schema<StepCounter>& s) { s.Field("value", &StepCounter::value); }

protected:
    void OnCreate() override { ++s_created; }
    void OnDestroy() override { ++s_destroyed; }
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scene files name the component by this string, so it must be known before a scene is
        // loaded.
        Registry::Get().Register<StepCounter>("StepCounter");
        // The counts belong to the class and would carry over from the test before.
        StepCounter::s_created = StepCounter::s_destroyed = 0;
        // The process id and the test's name keep tests that run side by side out of each other's
        // folder.
        dir = fs::temp_directory_path() /
              ("lastbell-host-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An ended run with the same process id may have left files here, and a stray scene would
        // show up in the catalogue.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Makes the parent folders first, since a file stream does not. The stream is a temporary, so
    // the file is written out and closed before Write returns and a host can read it at once.
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
    HostOptions Options() {
        HostOptions o;
        o.contentDir = dir;
        return o;
    }
    fs::path dir;
};

TEST_F(HostTest, ScenesSeeTheHostsServices) {
    HostOptions o = Options();
    o.screenSize = {640, 480};
    Host host(o);
    Services& s = host.services();
    // Addresses are compared, so the scenes must be given the host's own objects and not copies of
    // them.
    EXPECT_EQ(s.time, &host.time());
    EXPECT_EQ(s.random, &host.random());
    EXPECT_EQ(s.input, &host.input());
    EXPECT_EQ(s.prefs, &host.prefs());
    EXPECT_EQ(s.ads, &host.ads());
    EXPECT_EQ(s.assets, &host.assets());
    EXPECT_EQ(s.scenes, &host.scenes());
    EXPECT_EQ(s.screenSize, Vec2(640, 480));
    EXPECT_EQ(host.runner().services().time, &host.time())
        << "the runner drives this host's services";
    // Must hold before the name is read through the pointer below.
    ASSERT_NE(host.audio(), nullptr);
    EXPECT_EQ(s.audio, host.audio());
    EXPECT_STREQ(host.audio()->name(), "null") << "headless runs use the recording null device";
}

TEST_F(HostTest, TheCatalogueIsTheScenesFolder) {
    Write("scenes/Menu.json", R"({"objects": []})");
    Write("scenes/School.json", R"({"objects": [{"name": "Gate"}]})");
    Write("scenes/notes.txt", "not a scene");
    Write("scenes/nested/Hidden.json", R"({"objects": []})");
    Write("templates/Gate.json", R"({"name": "Gate"})");
    Host host(Options());
    // Only .json files directly in the scenes folder count, named without their ending: notes.txt,
    // the nested scene and the template are left out.
    EXPECT_EQ(host.scenes().SceneNames(), (std::vector<std::string>{"Menu", "School"}));

    LogCapture log;
    // Joined to the scenes folder this would reach a file that exists, so it is the name that is
    // refused and not a missing file.
    EXPECT_FALSE(host.scenes().LoadNow("../templates/Gate")) << "a name is never a path";
    EXPECT_FALSE(host.scenes().LoadNow("nested/Hidden"));
    // A refused load leaves no scene active.
    EXPECT_EQ(host.scenes().activeName(), "");
    ASSERT_TRUE(host.scenes().LoadNow("School"));
    EXPECT_NE(host.scenes().active()->FindObject("Gate"), nullptr);
    EXPECT_TRUE(log.Contains("'../templates/Gate' is not a scene of the game"));
}

TEST_F(HostTest, FramesRunOnTheHostsRunner) {
    Write("scenes/A.json",
          R"({"objects": [{"name": "X", "components": [{"type": "StepCounter"}]}]})");
    Host host(Options());
    ASSERT_TRUE(host.scenes().LoadNow("A"));
    host.RunFrame(0.1f);
    host.RunFrame(0.1f);
    EXPECT_EQ(host.time().frameCount(), 2u);
    // Two steps of 0.1 are summed from floats, hence the small margin.
    EXPECT_NEAR(host.time().time(), 0.2, 1e-6);
    // One component is created once, however many frames follow.
    EXPECT_EQ(StepCounter::s_created, 1);
}

TEST_F(HostTest, TheSeedDecidesTheDraws) {
    HostOptions a = Options(), b = Options();
    a.seed = b.seed = 99;
    // Two hosts alive together, drawing in turn: the sequences agree only if each host has a
    // generator of its own.
    Host h1(a), h2(b);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(h1.random().Range(0, 1000000), h2.random().Range(0, 1000000));
}

TEST_F(HostTest, APrefsFileOutlivesTheHost) {
    HostOptions o = Options();
    // Inside the test's folder, so TearDown removes it too.
    o.prefsPath = dir / "prefs.sqlite";
    {
        // The inner block ends this host before the next one opens the same file, so the values
        // must come from the disk.
        Host host(o);
        host.prefs().SetInt("XP", 300);
        host.prefs().SetString("GameLevel", "School");
    }
    Host again(o);
    EXPECT_EQ(again.prefs().GetInt("XP"), 300);
    EXPECT_EQ(again.prefs().GetString("GameLevel"), "School");

    Host throwaway(Options());  // ":memory:" unless told otherwise
    EXPECT_FALSE(throwaway.prefs().HasKey("XP"));
}

TEST_F(HostTest, AFaultySceneRunsNoneOfItsComponentsSteps) {
    // The first object is fine; the second's fault keeps the whole file out.
    Write("scenes/Bad.json", R"({"objects": [
        {"name": "Fine", "components": [{"type": "StepCounter", "value": 1}]},
        {"name": "Broken", "components": [{"type": "StepCounter", "value": "one"}]}]})");
    // Gives the host a scene to stay in when the bad one is refused.
    Write("scenes/Good.json", R"({"objects": [{"name": "Keep"}]})");
    {
        // The block ends the host before the counts are read, so steps run while it shuts down are
        // counted too.
        Host host(Options());
        ASSERT_TRUE(host.scenes().LoadNow("Good"));
        LogCapture log;
        EXPECT_FALSE(host.scenes().LoadNow("Bad"));
        EXPECT_EQ(host.scenes().activeName(), "Good");
        // A frame after the refusal would bring out a creation step still waiting from the bad
        // file.
        host.RunFrame(1.0f / 60);
        EXPECT_EQ(log.Count("Scene 'Bad' could not be loaded; staying in 'Good'"), 1u);
    }
    EXPECT_EQ(StepCounter::s_created, 0);
    EXPECT_EQ(StepCounter::s_destroyed, 0) << "no destroy step without a creation step";
}

TEST_F(HostTest, AnObjectNeverShownEndsWithoutADestroyStep) {
    Write("scenes/A.json", R"({"objects": [
        {"name": "Shown", "components": [{"type": "StepCounter"}]},
        {"name": "Hidden", "active": false, "components": [{"type": "StepCounter"}]}]})");
    {
        Host host(Options());
        ASSERT_TRUE(host.scenes().LoadNow("A"));
        host.RunFrame(1.0f / 60);
        // FindObject also finds hidden objects. The object is let go in the frame that follows,
        // while the host still runs, so the zero below is about this object alone.
        host.scenes().active()->Destroy(host.scenes().active()->FindObject("Hidden"));
        host.RunFrame(1.0f / 60);
        EXPECT_EQ(StepCounter::s_destroyed, 0);
    }
    // Read after the host has ended: "Shown" has had both of its steps, "Hidden" neither.
    EXPECT_EQ(StepCounter::s_created, 1);
    EXPECT_EQ(StepCounter::s_destroyed, 1) << "only the shown one, when its scene ends";
}

}  // namespace
}  // namespace lb
