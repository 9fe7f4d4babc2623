// The menu scene as wired in content/scenes/Menu.json: booking a stored
// result, buying, the locks, settings, clearing and starting a level.
#include "ContentScript.h"

namespace lb::test {
namespace {

// Held as std::string and not as a literal because `"click " + SW + "/Start\n"` needs a string
// operand: two literals can't be added with +.
const std::string SW = "UI/SetupWindow";
// The menu opened on its setup window, where a level, a mode and a difficulty are chosen.
const std::string kSetup = Open("Menu") + "click UI/StartWindow/Play\n";

// ReturnFromGame guards the booking. With it at 1 the menu adds PLUS_XP to XP, 100 + 250 = 350,
// and sets the flag back to 0. PLUS_XP itself stays at 250, so a flag that was not cleared would
// book the same 250 again on the second visit.
TEST(MenuScene, BooksAndShowsTheResultOfTheLevelJustLeft) {
    // The stored values come before Open because the booking happens while the scene starts. Both
    // visits share one script: each run begins with a fresh store, so a second ExpectPrints call
    // would know nothing of the first visit.
    ExpectPrints(
        "pref set int XP 100\n"
        "pref set int ReturnFromGame 1\n"
        "pref set int PLUS_XP 250\n"
        "pref set int CollectedPictures 3\n" +
        Open("Menu") +
        "active UI/ResultWindow\n"
        "active UI/StartWindow\n"
        "get UI/ResultWindow/PlusXP Text text\n"
        "get UI/ResultWindow/Collected Text text\n"
        "get UI/XP/Amount Text text\n"
        "pref get int XP\n"
        "pref get int ReturnFromGame\n"
        "pref get int CollectedPictures\n"
        "pref get int PLUS_XP\n"
        "click UI/ResultWindow/Continue\n"
        "active UI/ResultWindow\n"
        "active UI/StartWindow\n" +
        // A second visit books nothing and opens on the start window.
        Open("Menu") +
        "pref get int XP\n"
        "active UI/ResultWindow\n"
        "active UI/StartWindow\n",
        {"UI/ResultWindow active = true", "UI/StartWindow active = false",
         "UI/ResultWindow/PlusXP Text text = + 250",
         "UI/ResultWindow/Collected Text text = You Collect 3 Pictures!",
         "UI/XP/Amount Text text = 350", "pref XP = 350", "pref ReturnFromGame = 0",
         "pref CollectedPictures = 0", "pref PLUS_XP = 250", "UI/ResultWindow active = false",
         "UI/StartWindow active = true", "pref XP = 350", "UI/ResultWindow active = false",
         "UI/StartWindow active = true"});
}

// With an empty store the first entry of each list is selected and none of them is locked, so the
// lock and both buy panels are hidden and Start can be pressed at once.
TEST(MenuScene, AFirstRunShowsTheStartWindowWithOpenDefaults) {
    // The sliders are read before anything opens the settings window, so their values have to be
    // filled in when the scene starts and not when the window is shown.
    ExpectPrints(
        Open("Menu") +
        "active UI/StartWindow\n"
        "active UI/ResultWindow\n"
        "get UI/XP/Amount Text text\n"
        "get UI/SettingsWindow/Sensitivity Slider value\n"
        "get UI/SettingsWindow/Volume Slider value\n"
        "click UI/StartWindow/Play\n"
        "get " + SW + "/Level/Name Text text\n"
        "get " + SW + "/Enemy/Name Text text\n"
        "get " + SW + "/Difficulty/Name Text text\n"
        "active " + SW + "/Lock\n"
        "active " + SW + "/Level/Buy\n"
        "active " + SW + "/Enemy/Buy\n"
        "active " + SW + "/Level/Preview/School\n"
        "active " + SW + "/Enemy/Preview/Janitor\n"
        "get " + SW + "/Start Button interactable\n",
        {"UI/StartWindow active = true", "UI/ResultWindow active = false",
         "UI/XP/Amount Text text = 0",
         // Half of the slider's maximum of 10 when nothing is stored.
         "UI/SettingsWindow/Sensitivity Slider value = 5", "UI/SettingsWindow/Volume Slider value = 1",
         SW + "/Level/Name Text text = School", SW + "/Enemy/Name Text text = The Janitor",
         SW + "/Difficulty/Name Text text = Easy", SW + "/Lock active = false",
         SW + "/Level/Buy active = false", SW + "/Enemy/Buy active = false",
         SW + "/Level/Preview/School active = true", SW + "/Enemy/Preview/Janitor active = true",
         SW + "/Start Button interactable = true"});
}

// The stored lock state reads the other way round from its name: LibraryLockState = 1 means bought
// and open. The price is taken from the XP, 1200 - 1000 = 200, and the lock, the buy panel, the
// Start button and the XP label all have to follow.
TEST(MenuScene, BuyingTheLockedLibraryWithEnoughXPUnlocksIt) {
    // ExpectPrints compares the complete output, so each query in the script needs its line in the
    // list at the same position, while clicks and `pref set` add none. A query added here has to
    // be added in both places.
    ExpectPrints(
        "pref set int XP 1200\n" +
        kSetup +
        "click " + SW + "/Level/Next\n"
        "get " + SW + "/Level/Name Text text\n"
        "get " + SW + "/Level/Buy/Price Text text\n"
        "active " + SW + "/Level/Buy\n"
        "active " + SW + "/Lock\n"
        "get " + SW + "/Start Button interactable\n"
        "click " + SW + "/Level/Buy/BuyIcon\n"
        "frames 1\n"
        "pref get int LibraryLockState\n"
        "pref get int XP\n"
        "active " + SW + "/Level/Buy\n"
        "active " + SW + "/Lock\n"
        "get " + SW + "/Start Button interactable\n"
        "get UI/XP/Amount Text text\n" +
        // Bought stays bought in the next visit.
        kSetup +
        "click " + SW + "/Level/Next\n"
        "active " + SW + "/Level/Buy\n",
        {SW + "/Level/Name Text text = Library", SW + "/Level/Buy/Price Text text = 1000",
         SW + "/Level/Buy active = true", SW + "/Lock active = true",
         SW + "/Start Button interactable = false", "pref LibraryLockState = 1", "pref XP = 200",
         SW + "/Level/Buy active = false", SW + "/Lock active = false",
         SW + "/Start Button interactable = true", "UI/XP/Amount Text text = 200",
         SW + "/Level/Buy active = false"});
}

// Tests both sides of the price limit of 600: 599 XP is refused and stays 599, while 600 is
// accepted and leaves 0. The comparison must therefore let an equal amount through.
TEST(MenuScene, APurchaseWithoutEnoughXPShowsTheNoteAndChangesNothing) {
    // After the refusal the key is tested with `pref has`, since a refused purchase must not write
    // Enemy1LockState at all, not even as 0. The new amount of 600 is stored while the menu is
    // open, so the second purchase has to work with the current XP and not with the amount found
    // when the scene started.
    ExpectPrints(
        "pref set int XP 599\n" +
        kSetup +
        "active " + SW + "/Enemy/NotEnoughXP\n"
        "click " + SW + "/Enemy/Next\n"
        "get " + SW + "/Enemy/Name Text text\n"
        "get " + SW + "/Enemy/Buy/Price Text text\n"
        "click " + SW + "/Enemy/Buy/BuyIcon\n"
        "frames 1\n"
        "active " + SW + "/Enemy/NotEnoughXP\n"
        "active " + SW + "/Enemy/Buy\n"
        "pref has Enemy1LockState\n"
        "pref get int XP\n"
        // Stepping on hides the note again.
        "click " + SW + "/Enemy/Prev\n"
        "active " + SW + "/Enemy/NotEnoughXP\n"
        // With exactly the price the purchase goes through and leaves 0.
        "pref set int XP 600\n"
        "frames 1\n"
        "click " + SW + "/Enemy/Next\n"
        "click " + SW + "/Enemy/Buy/BuyIcon\n"
        "frames 1\n"
        "pref get int Enemy1LockState\n"
        "pref get int XP\n"
        "active " + SW + "/Enemy/NotEnoughXP\n",
        {SW + "/Enemy/NotEnoughXP active = false", SW + "/Enemy/Name Text text = The Teacher",
         SW + "/Enemy/Buy/Price Text text = 600", SW + "/Enemy/NotEnoughXP active = true",
         SW + "/Enemy/Buy active = true", "pref Enemy1LockState has = false", "pref XP = 599",
         SW + "/Enemy/NotEnoughXP active = false", "pref Enemy1LockState = 1", "pref XP = 0",
         SW + "/Enemy/NotEnoughXP active = false"});
}

// Difficulty is stored as an index: Easy is 0 and Hard is 2. Three steps from Easy stop at 2; a
// list that wrapped round would be back at 0 and print Easy.
TEST(MenuScene, StartGameStoresTheChoiceAndTheLoadingSceneLoadsTheLevel) {
    // The level travels to the loading scene through the store: Start writes GameLevel as a scene
    // name, and the loading scene opens the scene of that name. One frame after the click the
    // scene is Loading, and within five more it is School. GameLevel has to be written before the
    // scene change, as the loading scene stays where it is without it.
    ExpectPrints(
        kSetup +
        "click " + SW + "/Difficulty/Next\n"
        "click " + SW + "/Difficulty/Next\n"
        "click " + SW + "/Difficulty/Next\n"  // clamps at the last entry
        "get " + SW + "/Difficulty/Name Text text\n"
        "click " + SW + "/Start\n"
        "frames 1\n"
        "pref get string GameLevel\n"
        "pref get int EnemyMode\n"
        "pref get int GameDifficulty\n"
        "scene?\n"
        "frames 5\n"
        "scene?\n",
        {SW + "/Difficulty/Name Text text = Hard", "pref GameLevel = School", "pref EnemyMode = 0",
         "pref GameDifficulty = 2", "scene = Loading", "scene = School"});
}

// Two steps lead from The Janitor past The Teacher to the entry that stands for both, which shows
// both preview figures together. Nothing is stored as bought, so this entry is locked.
TEST(MenuScene, ALockedSelectionCannotStart) {
    // StartGame is called directly on the component, past the disabled button, so the refusal has
    // to sit in the method as well. The two frames give a wrongly started scene change time to
    // show, and the missing GameLevel key proves that the refusal comes before anything is stored.
    ExpectPrints(
        kSetup +
        "click " + SW + "/Enemy/Next\n"
        "click " + SW + "/Enemy/Next\n"
        "get " + SW + "/Enemy/Name Text text\n"
        "active " + SW + "/Enemy/Preview/Janitor\n"
        "active " + SW + "/Enemy/Preview/Teacher2\n"
        "active " + SW + "/Lock\n"
        "get " + SW + "/Start Button interactable\n"
        "call Menu MainMenu StartGame\n"
        "frames 2\n"
        "pref has GameLevel\n"
        "scene?\n",
        {SW + "/Enemy/Name Text text = Both of them", SW + "/Enemy/Preview/Janitor active = true",
         SW + "/Enemy/Preview/Teacher2 active = true", SW + "/Lock active = true",
         SW + "/Start Button interactable = false", "pref GameLevel has = false", "scene = Menu"});
}

// Moving a slider leaves the store alone: the Volume key is still missing after SetValue. Apply
// writes both values and closes the window.
TEST(MenuScene, SettingsAreAppliedOnlyByTheApplyControl) {
    // The values differ from the defaults of 1 and 5, so finding them after the second Open shows
    // that they came from the store. Both 0.25 and 7.5 are exact in binary floating point, so the
    // printed text has no rounding in it.
    ExpectPrints(
        Open("Menu") +
        "click UI/StartWindow/Settings\n"
        "active UI/SettingsWindow\n"
        "call UI/SettingsWindow/Volume Slider SetValue 0.25\n"
        "call UI/SettingsWindow/Sensitivity Slider SetValue 7.5\n"
        "pref has Volume\n"
        "click UI/SettingsWindow/Apply\n"
        "pref get float Volume\n"
        "pref get float Sensitivity\n"
        "active UI/SettingsWindow\n" +
        Open("Menu") +
        "get UI/SettingsWindow/Volume Slider value\n"
        "get UI/SettingsWindow/Sensitivity Slider value\n",
        {"UI/SettingsWindow active = true", "pref Volume has = false", "pref Volume = 0.25",
         "pref Sensitivity = 7.5", "UI/SettingsWindow active = false",
         "UI/SettingsWindow/Volume Slider value = 0.25", "UI/SettingsWindow/Sensitivity Slider value = 7.5"});
}

// Cancel has to close the question and leave the 500 XP untouched; only Delete wipes. Outfit is a
// key of the wardrobe, so the wipe must reach beyond the values that the menu itself uses.
TEST(MenuScene, ClearingTheSavesAsksFirstThenWipesEverything) {
    // The keys are tested with `pref has` because they must be gone, not merely reset to 0. The
    // open menu has to follow without being reopened: the XP label falls to 0 and the Library,
    // bought before, offers its buy panel again.
    ExpectPrints(
        "pref set int XP 500\n"
        "pref set int LibraryLockState 1\n"
        "pref set int Outfit 3\n" +
        Open("Menu") +
        "click UI/StartWindow/ClearSaves\n"
        "active UI/ConfirmClear\n"
        "click UI/ConfirmClear/Cancel\n"
        "active UI/ConfirmClear\n"
        "pref get int XP\n"
        "click UI/StartWindow/ClearSaves\n"
        "click UI/ConfirmClear/Delete\n"
        "frames 1\n"
        "active UI/ConfirmClear\n"
        "pref has LibraryLockState\n"
        "pref has Outfit\n"
        "get UI/XP/Amount Text text\n"
        "click UI/StartWindow/Play\n"
        "click " + SW + "/Level/Next\n"
        "active " + SW + "/Level/Buy\n",
        {"UI/ConfirmClear active = true", "UI/ConfirmClear active = false", "pref XP = 500",
         "UI/ConfirmClear active = false", "pref LibraryLockState has = false", "pref Outfit has = false",
         "UI/XP/Amount Text text = 0", SW + "/Level/Buy active = true"});
}

// Uses RunOk with single checks instead of ExpectPrints, because entering the story scene logs its
// autosave and those lines don't matter here.
TEST(MenuScene, TheStoryAndTheWardrobeAreReachedFromTheStartWindow) {
    // The menu is opened a second time because the first button has left it. The splash scene gets
    // only one frame, so the script moves on long before its own fade would open the menu.
    const ContentRun r = RunOk(
        Open("Splash") +  // the splash screen starts the advertising service
        Open("Menu") +
        "click UI/StartWindow/Wardrobe\n"
        "frames 1\n"
        "scene?\n" +
        Open("Menu") +
        "click UI/StartWindow/Story\n"
        "frames 1\n"
        "scene?\n"
        "ads count\n");
    // Has searches the whole output, which works here because the two `scene?` queries must give
    // different names.
    EXPECT_TRUE(r.Has("scene = Wardrobe")) << r.Dump();
    EXPECT_TRUE(r.Has("scene = Event")) << r.Dump();  // nothing saved yet: the story starts
    // Each scene button asks for an interstitial before it loads.
    EXPECT_TRUE(r.Has("ads interstitial = 2 rewarded = 0")) << r.Dump();
}

// The random value is queued before the scene opens, so that a draw made during the start already
// receives it. Queued after Open, it would come too late for that draw.
TEST(MenuScene, PicturesFlyOneAfterAnotherBehindTheMenu) {
    // The times add up: the first card is gone at 6.1 s, when m_pictureID has already moved to 1,
    // and the second card is visible at 9.1 s. Changing the flight time or the pause in the scene
    // means adjusting both waits.
    ExpectPrints(
        "random next 3\n" +
        Open("Menu") +
        "active Cutscene/Pictures/Picture1/Card\n"
        "active Cutscene/Pictures/Picture2/Card\n"
        "wait 6.1\n"
        "active Cutscene/Pictures/Picture1/Card\n"
        "get Cutscene MainMenuCutscene m_pictureID\n"
        "wait 3\n"
        "active Cutscene/Pictures/Picture2/Card\n",
        {"Cutscene/Pictures/Picture1/Card active = true", "Cutscene/Pictures/Picture2/Card active = false",
         "Cutscene/Pictures/Picture1/Card active = false", "Cutscene MainMenuCutscene m_pictureID = 1",
         "Cutscene/Pictures/Picture2/Card active = true"});
}

}  // namespace
}  // namespace lb::test
