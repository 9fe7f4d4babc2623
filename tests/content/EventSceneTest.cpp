// The story scene: its autosave, the walk through the trigger zones, the
// dialog chain and the scene changes at its end.
#include "ContentScript.h"

namespace lb::test {
namespace {

const std::string D = "UI/Dialogs/";

// Up to the moment Nika speaks: the intro is dismissed and the walk is over.
const std::string kWalkIn =
    Open("Event") +
    "click UI/Intro/Ok\n"
    "click UI/Controls/Walk\n"
    "wait 4.5\n";

TEST(EventScene, EnteringSavesTheSceneAndTheIntroHandsOverToTheControls) {
    ExpectPrints(
        "pref set string sceneName Wardrobe\n" +
        Open("Event") +
        "pref get string sceneName\n"
        "active UI/Chapter\n"
        "active UI/Controls\n"
        "click UI/Intro/Ok\n"
        "active UI/Intro\n"
        "active UI/Controls\n"
        "wait 4.1\n"
        "active UI/Chapter\n",
        {"log: Game saved!", "log: Game normally saved ", "pref sceneName = Event", "UI/Chapter active = true",
         "UI/Controls active = false", "UI/Intro active = false", "UI/Controls active = true",
         "UI/Chapter active = false"});
}

TEST(EventScene, TheWalkRunsThroughTheTriggersIntoTheDialogs) {
    ExpectPrints(
        Open("Event") +
        "active Shadow\n"
        "active " + D + "Nika\n"
        "click UI/Intro/Ok\n"
        "click UI/Controls/Walk\n"
        "wait 4.5\n"
        "active Shadow\n"
        "active " + D + "Nika\n"
        "active UI/Controls\n"
        "click " + D + "Nika/Next\n"
        "active " + D + "Nika\n"
        "active " + D + "Sara\n"
        "active Sara\n"
        "active Haunting\n"
        "click " + D + "Sara/Next\n"
        "active Sara\n"
        "active Haunting\n"
        "active " + D + "Gone\n"
        "active " + D + "Choice\n"
        "active " + D + "Sara\n"
        "wait 1.1\n"
        "active " + D + "Sara\n"
        "active " + D + "Gone\n"
        "wait 2\n"
        "active " + D + "Gone\n"
        "pref get int EXP\n"
        "get UI/Exp/Amount Text text\n",
        {// Before the walk: the figure at the window and the first dialog are hidden.
         "log: Game saved!", "log: Game normally saved ", "Shadow active = false", D + "Nika active = false",
         // The door zone showed the figure; the talk zone opened Nika's dialog and hid the controls.
         "Shadow active = true", D + "Nika active = true", "UI/Controls active = false",
         D + "Nika active = false", D + "Sara active = true", "Sara active = true", "Haunting active = false",
         // Sara's line ends the talk: she vanishes, the haunting starts, the narration and the choice show;
         // her panel goes after one second, the narration after three.
         "log: Game saved!", "log: Game normally saved ", "Sara active = false", "Haunting active = true",
         D + "Gone active = true", D + "Choice active = true", D + "Sara active = true", D + "Sara active = false",
         D + "Gone active = true", D + "Gone active = false", "pref EXP = 1", "UI/Exp/Amount Text text = 1"});
}

TEST(EventScene, TheChoiceLeadsUpstairsOrHome) {
    const std::string toChoice = kWalkIn + "click " + D + "Nika/Next\nclick " + D + "Sara/Next\n";
    ExpectEndsIn(toChoice + "click " + D + "Choice/Upstairs\nframes 1\n", "School");
    ExpectEndsIn(toChoice + "click " + D + "Choice/Home\nframes 1\n", "Menu");
}

TEST(EventScene, SaveAndLoadControls) {
    ExpectPrints(
        Open("Splash") +  // starts the advertising service
        Open("Event") +
        "click UI/Intro/Ok\n"
        "pref set string sceneName Wardrobe\n"
        "click UI/Controls/Save\n"
        "pref get string sceneName\n"
        "ads count\n"
        "pref set string sceneName Menu\n"
        "click UI/Controls/Load\n"
        "frames 1\n"
        "scene?\n"
        "ads count\n",
        {"log: Game saved!", "log: Game normally saved ", "log: Game saved!", "log: Game normally saved ",
         "pref sceneName = Event", "ads interstitial = 1 rewarded = 0", "log: Game loaded!", "log: Game Loaded ",
         "scene = Menu", "ads interstitial = 2 rewarded = 0"});
}

TEST(EventScene, TheMenuControlShowsALoadingBarAndReturnsToTheMenu) {
    const ContentRun r = RunOk(
        "pref set string GameLevel School\n" +  // whatever is stored, this way leads to the menu
        Open("Event") +
        "click UI/Intro/Ok\n"
        "click UI/Controls/Menu\n"
        "active UI/Leaving\n"
        "frames 5\n"
        "scene?\n");
    EXPECT_TRUE(r.Has("UI/Leaving active = true")) << r.Dump();
    EXPECT_TRUE(r.Has("scene = Menu")) << r.Dump();
}

TEST(EventScene, SkipGoesStraightToTheSchool) {
    ExpectEndsIn(Open("Event") + "click UI/Intro/Ok\nclick UI/Controls/Skip\nframes 1\n", "School");
}

}  // namespace
}  // namespace lb::test
