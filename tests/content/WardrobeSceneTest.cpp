// The wardrobe scene: outfit, hair and extra controls, the locks that follow
// the stored unlocks, the rewarded-video gacha and the daily gift.
#include "ContentScript.h"

namespace lb::test {
namespace {

// The trailing slash is part of the value, so an outfit's object name follows directly: OUT +
// "Blazer".
const std::string OUT = "Stand/Human/Outfits/";

// With nothing stored the Uniform is worn. Choosing the Blazer must hide the Uniform as well as
// show the new outfit, and it is stored by index, here 1.
TEST(WardrobeScene, OpenOutfitsAreWornAndStored) {
    // No frame runs between the click and the queries, so the change of clothes and the stored
    // index have to be complete when the click returns.
    ExpectPrints(
        Open("Wardrobe") +
        "active " + OUT + "Uniform\n"
        "active " + OUT + "Blazer\n"
        "click UI/Outfit/Blazer/Button\n"
        "active " + OUT + "Uniform\n"
        "active " + OUT + "Blazer\n"
        "pref get int Outfit\n" +
        // The stored outfit is worn again when the wardrobe opens the next time.
        Open("Wardrobe") +
        "active " + OUT + "Blazer\n"
        "active " + OUT + "Uniform\n",
        {"Stand/Human/Outfits/Uniform active = true", "Stand/Human/Outfits/Blazer active = false",
         "Stand/Human/Outfits/Uniform active = false", "Stand/Human/Outfits/Blazer active = true",
         "pref Outfit = 1", "Stand/Human/Outfits/Blazer active = true",
         "Stand/Human/Outfits/Uniform active = false"});
}

// Two kinds of keys work together: each unlock has a key of its own, such as Dress = 1, while
// Outfit holds the index of what is worn, 2 for the Dress. An unlock key need not match the
// object's name: BaseLayer opens through the key Underwear.
TEST(WardrobeScene, LockedOutfitsOpenAsSoonAsTheirUnlockIsStored) {
    // The frame after each `pref set` is needed because the scene notices a stored unlock as it
    // runs. Until then the Locked object stands in place of the button, and there would be no
    // active button to click.
    ExpectPrints(
        Open("Wardrobe") +
        "active UI/Outfit/Dress/Button\n"
        "active UI/Outfit/Dress/Locked\n"
        "pref set int Dress 1\n"
        "frames 1\n"
        "active UI/Outfit/Dress/Button\n"
        "active UI/Outfit/Dress/Locked\n"
        "click UI/Outfit/Dress/Button\n"
        "pref get int Outfit\n"
        "active " + OUT + "Dress\n"
        "active " + OUT + "Uniform\n"
        // The last outfit, stored as 14.
        "pref set int Underwear 1\n"
        "frames 1\n"
        "click UI/Outfit/BaseLayer/Button\n"
        "pref get int Outfit\n"
        "active " + OUT + "BaseLayer\n",
        {"UI/Outfit/Dress/Button active = false", "UI/Outfit/Dress/Locked active = true",
         "UI/Outfit/Dress/Button active = true", "UI/Outfit/Dress/Locked active = false",
         "pref Outfit = 2", "Stand/Human/Outfits/Dress active = true",
         "Stand/Human/Outfits/Uniform active = false", "pref Outfit = 14",
         "Stand/Human/Outfits/BaseLayer active = true"});
}

// Hair, shoes and room each store an index under a separate key: Hair = 3, Outfit2 = 1 for the
// Boots and Level = 1 for the Rooftop. In each group the new choice must also hide the old one.
TEST(WardrobeScene, HairShoesBagAndRoomControls) {
    // Hair3 can be clicked with nothing unlocked, while Hair1 is still locked in the same run. The
    // glasses have no click here: they appear one frame after Glass = 1 is stored.
    ExpectPrints(
        Open("Wardrobe") +
        "click UI/Looks/Hair3/Button\n"
        "pref get int Hair\n"
        "active Stand/Human/Hair/Ponytail\n"
        "active Stand/Human/Hair/Short\n"
        "active UI/Looks/Hair1/Locked\n"
        "click UI/Looks/Boots\n"
        "frames 1\n"
        "pref get int Outfit2\n"
        "active Stand/Human/Shoes/Boots\n"
        "active Stand/Human/Shoes/Loafers\n"
        "click UI/Looks/Tote\n"
        "active Stand/Human/Bag/Tote\n"
        "active Stand/Human/Bag/Backpack\n"
        "click UI/Looks/Rooftop\n"
        "frames 1\n"
        "pref get int Level\n"
        "active Room/Rooftop\n"
        "active Room/Classroom\n"
        "active Stand/Human/Accessories/GlassesSlot/Glasses\n"
        "pref set int Glass 1\n"
        "frames 1\n"
        "active Stand/Human/Accessories/GlassesSlot/Glasses\n",
        {"pref Hair = 3", "Stand/Human/Hair/Ponytail active = true", "Stand/Human/Hair/Short active = false",
         "UI/Looks/Hair1/Locked active = true", "pref Outfit2 = 1", "Stand/Human/Shoes/Boots active = true",
         "Stand/Human/Shoes/Loafers active = false", "Stand/Human/Bag/Tote active = true",
         "Stand/Human/Bag/Backpack active = false", "pref Level = 1", "Room/Rooftop active = true",
         "Room/Classroom active = false", "Stand/Human/Accessories/GlassesSlot/Glasses active = false",
         "Stand/Human/Accessories/GlassesSlot/Glasses active = true"});
}

// The queued number picks the result: 3 gives the Swimsuit, 80 the Underwear and 61 Hair2. Each
// result shows its panel and stores 1 under its own name, which is the key that the matching lock
// follows.
TEST(WardrobeScene, AWatchedVideoDrawsFromTheWatchedTableAndRecordsTheUnlock) {
    // Each `random next` has to stand before its click, since the draw takes the queued number.
    // After the Swimsuit is stored, another frame runs before its button is checked, because the
    // locks follow the store as frames pass. The result panel closes by itself and is gone after
    // the wait of 2.1 s.
    ExpectPrints(
        Open("Wardrobe") +
        "ads rewarded watched\n"
        "random next 3\n"
        "click UI/Capsule\n"
        "frames 1\n"
        "active UI/GachaResults/Swimsuit\n"
        "pref get int Swimsuit\n"
        "frames 1\n"
        "active UI/Outfit/Swimsuit/Button\n"
        "wait 2.1\n"
        "active UI/GachaResults/Swimsuit\n"
        // r = 80 is the last of the watched table's rare results, 61 is Hair2.
        "random next 80\n"
        "click UI/Capsule\n"
        "frames 1\n"
        "active UI/GachaResults/Underwear\n"
        "pref get int Underwear\n"
        "random next 61\n"
        "click UI/Capsule\n"
        "frames 1\n"
        "active UI/GachaResults/Hair2\n"
        "pref get int Hair2\n"
        "frames 1\n"
        "active UI/Looks/Hair2/Button\n"
        "ads count\n",
        {"log: Give reward", "UI/GachaResults/Swimsuit active = true", "pref Swimsuit = 1",
         "UI/Outfit/Swimsuit/Button active = true", "UI/GachaResults/Swimsuit active = false",
         "log: Give reward", "UI/GachaResults/Underwear active = true", "pref Underwear = 1",
         "log: Give reward", "UI/GachaResults/Hair2 active = true", "pref Hair2 = 1",
         "UI/Looks/Hair2/Button active = true", "ads interstitial = 0 rewarded = 3"});
}

// A skipped video still leads to a draw, whatever its log line says. The numbers 40 and 41 lie on
// either side of a limit in the table: 40 is the last to give Casual, and 41 gives Exp, which
// raises EXP from 10 to 11 along with its label.
TEST(WardrobeScene, ASkippedVideoDrawsFromTheSkippedTable) {
    // The wait of 2.5 s before the last click lets the earlier result panels close. Without it a
    // panel left over from the draws before could be taken for a new result, and the two final
    // checks would prove nothing.
    ExpectPrints(
        "pref set int EXP 10\n" +
        Open("Wardrobe") +
        "get UI/Exp/Amount Text text\n"
        "ads rewarded skipped\n"
        "random next 40\n"
        "click UI/Capsule\n"
        "frames 1\n"
        "active UI/GachaResults/Casual\n"
        "random next 41\n"
        "click UI/Capsule\n"
        "frames 1\n"
        "active UI/GachaResults/Exp\n"
        "pref get int EXP\n"
        "get UI/Exp/Amount Text text\n"
        // Without a video to show nothing is drawn.
        "ads rewarded nofill\n"
        "wait 2.5\n"
        "click UI/Capsule\n"
        "frames 1\n"
        "active UI/GachaResults/Exp\n"
        "active UI/GachaResults/Casual\n",
        {"UI/Exp/Amount Text text = 10", "log: Ad skipped -> no reward for you",
         "UI/GachaResults/Casual active = true", "log: Ad skipped -> no reward for you",
         "UI/GachaResults/Exp active = true", "pref EXP = 11", "UI/Exp/Amount Text text = 11",
         "UI/GachaResults/Exp active = false", "UI/GachaResults/Casual active = false"});
}

// The gift stores Legacy and Ghost together, and the locks then open the legacy outfit and the
// pair of form buttons. These switch between Stand/Ghost and Stand/Human, of which one is shown at
// a time.
TEST(WardrobeScene, TheDailyGiftUnlocksTheGhostFormAndTheLegacyOutfit) {
    // Results appear under UI/GachaponResults here, not under the UI/GachaResults of the video
    // capsule. The ads are counted before the free capsule is used, so the single interstitial
    // belongs to the steps up to that point.
    ExpectPrints(
        Open("Wardrobe") +
        "active UI/Looks/GhostButtons\n"
        "click UI/Looks/DailyGift\n"
        "frames 1\n"
        "active UI/GachaponResults/Exp\n"
        "pref get int Legacy\n"
        "pref get int Ghost\n"
        "frames 1\n"
        "active UI/Looks/GhostButtons\n"
        "active UI/Outfit/Legacy/Button\n"
        "click UI/Looks/GhostButtons/Ghost\n"
        "active Stand/Ghost\n"
        "active Stand/Human\n"
        "click UI/Looks/GhostButtons/Human\n"
        "active Stand/Ghost\n"
        "active Stand/Human\n"
        "ads count\n"
        "wait 2.1\n"
        "active UI/GachaponResults/Exp\n"
        // The free capsule draws from the gachapon's skipped table: r = 5 is the maid outfit.
        "random next 5\n"
        "click UI/Looks/FreeCapsule\n"
        "frames 1\n"
        "active UI/GachaponResults/Maid\n"
        "pref get int Maid\n",
        {"UI/Looks/GhostButtons active = false", "UI/GachaponResults/Exp active = true", "pref Legacy = 1",
         "pref Ghost = 1", "UI/Looks/GhostButtons active = true", "UI/Outfit/Legacy/Button active = true",
         "Stand/Ghost active = true", "Stand/Human active = false", "Stand/Ghost active = false",
         "Stand/Human active = true", "ads interstitial = 1 rewarded = 0",
         "UI/GachaponResults/Exp active = false", "log: Ad skipped -> no reward for you",
         "UI/GachaponResults/Maid active = true", "pref Maid = 1"});
}

// The script asks for the scene just once, at its end, so the line found can only name the scene
// that the Back button led to.
TEST(WardrobeScene, BackReturnsToTheMenu) {
    // The frame after the click lets the requested scene change take place before ExpectEndsIn
    // adds its `scene?` query.
    ExpectEndsIn(Open("Wardrobe") + "click UI/Back\nframes 1\n", "Menu");
}

}  // namespace
}  // namespace lb::test
