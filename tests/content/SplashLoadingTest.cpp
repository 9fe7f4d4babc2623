// The splash screen fades in, waits and fades out into the menu; the loading
// scene loads the level the menu chose.
#include "ContentScript.h"

namespace lb::test {
namespace {

TEST(SplashScene, FadesInThenOutAndOpensTheMenu) {
    const ContentRun r = RunOk(
        Open("Splash") +
        "active UI/Fade\n"
        "get UI/Fade Image color\n"
        "wait 1.7\n"
        "active UI/Fade\n"
        "get Splash ScreenFader sceneStarted\n"
        "scene?\n"
        "wait 1.5\n"
        "active UI/Fade\n"
        "scene?\n"
        "wait 2\n"
        "scene?\n");
    EXPECT_TRUE(r.Has("UI/Fade active = true")) << r.Dump();
    // The opening fade starts from opaque black and is over after fadeSpeed (1.5 s).
    const auto fades = r.Starting("UI/Fade active = ");
    ASSERT_EQ(fades.size(), 3u) << r.Dump();
    EXPECT_EQ(fades[0], "UI/Fade active = true");
    EXPECT_EQ(fades[1], "UI/Fade active = false");
    EXPECT_EQ(fades[2], "UI/Fade active = true");  // the closing fade after 3 s
    EXPECT_TRUE(r.Has("Splash ScreenFader sceneStarted = true")) << r.Dump();
    const auto scenes = r.Starting("scene = ");
    ASSERT_EQ(scenes.size(), 3u) << r.Dump();
    EXPECT_EQ(scenes[0], "scene = Splash");
    EXPECT_EQ(scenes[1], "scene = Splash");
    EXPECT_EQ(scenes[2], "scene = Menu");
}

TEST(LoadingScene, LoadsTheSceneNamedInGameLevel) {
    for (const std::string level : {"School", "Library", "Menu"}) {
        SCOPED_TRACE(level);
        ExpectEndsIn("pref set string GameLevel " + level + "\nscene Loading\nframes 5\n", level);
    }
}

TEST(LoadingScene, WithoutAChosenLevelStaysAndSaysWhy) {
    ExpectEndsIn("scene Loading\nframes 5\n", "Loading");
}

}  // namespace
}  // namespace lb::test
