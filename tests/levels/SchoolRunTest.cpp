// The School and the Library played at the console as a player would: taps
// on what the camera looks at, drags of inventory icons, walking with the
// joystick's axes, clicks on the panels' buttons.
#include "LevelSession.h"

#include "app/App.h"
#include "game/items/PicturePaper.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace lb::levels::test {
namespace {

// Checks the shipped content with the command-line checker, then plays the School and the Library
// from start to result through the console. The fixture holds the session and the steps both
// levels share: list the notes, wait until no enemy is close, tap a note and see it counted. A
// full run goes from the intro through the notes to the exit, then to the menu, where the earned
// XP is added. Order matters in the School, where the key opens the room with the fuse and the
// fuse powers the staff-room door. Two shorter runs cover being caught and the falling vase.
TEST(LevelContent, CheckerFindsNoFaultInTheGamesContent) {
    std::ostringstream out, err;
    const int rc = app::RunLastbell({"check", "--content", LASTBELL_CONTENT_DIR}, LASTBELL_EXE, out, err);
    EXPECT_EQ(rc, 0) << out.str() << err.str();
    EXPECT_EQ(out.str(), "") << "every fault is a line of its own";
    // The leading space matters: "10 fault(s)" contains "0 fault(s)" but not " 0 fault(s)".
    EXPECT_NE(err.str().find(" 0 fault(s)"), std::string::npos) << err.str();
}

// A copy of what the run needs from a note. Taking a note destroys its object, so the list must
// not hold pointers into the scene.
struct Note {
    std::string path;
    Vec3 position;
    // The note's forward direction, which CollectNote hands to LookAt to face the wall it hangs
    // on.
    Vec3 intoWall;
    std::string effect;
};

class LevelRun : public ::testing::Test {
protected:
    LevelSession s;

    // Must be called once the notes have been placed and before the first is taken, since it lists
    // those in the scene at that moment.
    std::vector<Note> Notes() {
        std::vector<Note> notes;
        for (auto* p : s.scene().FindAll<game::PicturePaper>()) {
            Note n;
            n.path = p->gameObject().Path();
            n.position = p->transform().position();
            n.intoWall = p->transform().forward();
            n.effect = s.Get(n.path, "PicturePaper", "m_pictureEffectType");
            notes.push_back(n);
        }
        // Read the harmless notes last: the last effect lasts until the exit.
        std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
            // True counts as greater than false, so notes with an effect come first. The order
            // Null, A, Null, B becomes A, B, Null, Null, and the stable sort keeps the scene's
            // order within each group.
            return (a.effect != "Null") > (b.effect != "Null");
        });
        return notes;
    }

    /// Waits while an enemy that takes part is near `place` or sees the player,
    /// as a careful player would before stepping out.
    void WaitForClearWay(const Vec3& place, const std::vector<std::string>& enemies) {
        // The result is dropped on purpose of going on: after 40 seconds the run continues even if
        // the way is not clear. The callers that collect notes therefore check for a catch after
        // each one.
        s.RunUntil([&] {
            for (const auto& e : enemies) {
                if (!s.Active(e)) continue;
                // This concerns where the player stands now, not `place`: moving off while being
                // watched would start a chase.
                if (s.Get(e, "Enemy", "seePlayer") == "true") return false;
                Vec3 d = s.PositionOf(e) - place;
                // Height is ignored, so a note high on a wall does not make an enemy below it seem
                // further away. An enemy 6 m off along both x and z is 8.5 m away and still
                // blocks.
                d.y = 0;
                if (glm::length(d) < 9.f) return false;
            }
            return true;
        }, 40);
    }

    /// Taps the note where it hangs and waits until it is counted.
    void CollectNote(const Note& n, int countBefore, float floorY = 0) {
        s.LookAt(n.position, n.intoWall, 1.2f, floorY);
        s.TapCentre();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(s.Get("Player", "Interact", "m_readPaper"), "true") << n.path << " was not taken by the tap";
        // The flag stays set while the paper is being read, and the count is checked only once it
        // clears.
        ASSERT_TRUE(s.RunUntil([&] { return s.Get("Player", "Interact", "m_readPaper") == "false"; }, 8))
            << n.path;
        EXPECT_EQ(s.Get("GameControll", "GameControll", "m_currenPicturestCount"),
                  std::to_string(countBefore + 1));
        EXPECT_EQ(s.scene().FindObject(n.path), nullptr) << "a counted note is destroyed";
    }
};

TEST_F(LevelRun, SchoolOnTheEasiestDifficultyIsWonWithEveryNoteAndTheMenuBooksTheXp) {
    s.StartFromLoading("School", 0, 0);
    // All three are listed although mode 0 uses only the janitor; WaitForClearWay skips the
    // inactive ones.
    const std::vector<std::string> enemies = {"Enemies/Janitor", "Enemies/Nurse", "Enemies/Ghost"};
    EXPECT_TRUE(s.Active("Enemies/Janitor"));
    EXPECT_FALSE(s.Active("Enemies/Nurse")) << "mode 0 has the janitor alone";
    EXPECT_EQ(s.Get("UI/Game/Pictures/Count", "Text", "text"), "0/8");

    // The key lies in classroom B behind a manual door: tap the door open.
    WaitForClearWay({-3, 0, 2}, enemies);
    s.LookAt({-3, 1.15f, 2}, {0, 0, 1}, 1.5f);
    s.TapCentre();
    EXPECT_EQ(s.Get("Doors/DoorClassB/Hinge/Leaf", "Door", "m_isOpen"), "true");
    // The door needs time to swing out of the way before the key behind it can be taken.
    s.Wait(1);
    s.TakeItem("Items/RedKey", {0, 0, 1});
    EXPECT_EQ(s.Get("UI/Tip", "Text", "text"), "You take a Red Key");
    EXPECT_EQ(s.Get("UI/Game/Inventory/Slot", "Slot", "m_itemID"), "1");

    // The storage door is locked: a tap asks for the key, dragging the key opens it.
    WaitForClearWay({4, 0, 2}, enemies);
    s.LookAt({4, 1.15f, 2}, {0, 0, 1}, 1.6f);
    s.TapCentre();
    EXPECT_EQ(s.Get("UI/Tip", "Text", "text"), "You need a Red Key");
    // The icon is dropped at the centre of the screen, so the camera must still be on the door
    // from the LookAt above.
    s.DragToCentre("UI/Game/Inventory/Slot/Icon");
    EXPECT_EQ(s.Get("UI/Tip", "Text", "text"), "Used a Red Key");
    s.Wait(1.2f);
    EXPECT_EQ(s.Get("Doors/DoorStorage/Leaf", "AutomaticDoor", "m_locked"), "false");
    // With the slot gone, the fuse taken later appears under this same path, which the next drag
    // relies on.
    EXPECT_EQ(s.scene().FindObject("UI/Game/Inventory/Slot"), nullptr) << "the last key's slot goes";
    // The player still faces +z from the LookAt. The door stands at z = 2, so passing z = 3 means
    // he went through it.
    s.Walk(2.5f);
    EXPECT_GT(s.PositionOf("Player").z, 3.f) << "the unlocked door lets the player into the storage room";

    // The fuse from the storage powers the staff-room door.
    s.TakeItem("Items/Fuse", {0, 0, 1});
    // One wait covers both the door and the fuse box, which are visited in turn without another.
    WaitForClearWay({12.3f, 0, -1.9f}, enemies);
    s.LookAt({10, 1.15f, -2}, {0, 0, -1}, 1.5f);
    s.TapCentre();
    EXPECT_EQ(s.Get("UI/Tip", "Text", "text"), "No Power!");
    s.LookAt(s.PositionOf("Doors/FuseBox"), {0, 0, -1}, 1.4f);
    s.TapCentre();
    EXPECT_EQ(s.Get("UI/Tip", "Text", "text"), "You need a Fuse");
    s.DragToCentre("UI/Game/Inventory/Slot/Icon");
    EXPECT_EQ(s.Get("Doors/DoorStaff/Leaf", "AutomaticDoor", "m_needPower"), "false");
    EXPECT_TRUE(s.Active("Doors/DoorStaff/Triggers"));

    // Every note, through the tap.
    const std::vector<Note> notes = Notes();
    ASSERT_EQ(notes.size(), 8u) << "the spawner places the eight notes";
    int count = 0;
    for (const Note& n : notes) {
        WaitForClearWay(n.position, enemies);
        // A note above 2 m is read from a floor height of 0.8 instead of 0: one at 2.4 uses 0.8,
        // one at 1.5 uses 0.
        CollectNote(n, count, n.position.y > 2.f ? 0.8f : 0.f);
        ++count;
        // Checked after each note so that a catch is reported with the note where it happened.
        ASSERT_EQ(s.Get("Player", "PlayerController", "lockedByDying"), "false") << "caught at " << n.path;
    }
    EXPECT_EQ(s.Get("UI/Game/Pictures/Count", "Text", "text"), "8/8");

    // Out through the lobby: walking into the exit wins.
    WaitForClearWay({18, 0, -8}, enemies);
    s.Run("move Player 18 0.92 -5.5");
    // A yaw of 180 faces -z, so the forward axis carries the player from z = -5.5 towards the
    // exit.
    s.Run("turn Player 0 180 0");
    s.Run("turn Player/Camera 0 180 0");
    s.Run("axis Vertical 1");
    ASSERT_TRUE(s.RunUntil([&] { return s.Active("UI/Win"); }, 8)) << "the exit did not accept 8/8";
    s.Run("axis Vertical 0");
    EXPECT_FALSE(s.Active("UI/Game"));
    EXPECT_FALSE(s.Active("Enemies/Janitor")) << "winning hides every enemy";
    // Winning sets the same lock as being caught, so this flag alone does not tell the two endings
    // apart.
    EXPECT_EQ(s.Get("Player", "PlayerController", "lockedByDying"), "true");

    // The win panel leaves with a result: 8 notes x 250 x the easy multiplier 1.
    s.Run("click UI/Win/Continue");
    EXPECT_EQ(s.Pref("int", "PLUS_XP"), "2000");
    EXPECT_EQ(s.Pref("int", "CollectedPictures"), "8");
    EXPECT_EQ(s.Pref("string", "GameLevel"), "Menu");
    ASSERT_TRUE(s.RunUntil([&] { return s.SceneName() == "Menu"; }, 10)) << "still in " << s.SceneName();
    s.Frames(2);
    EXPECT_TRUE(s.Active("UI/ResultWindow"));
    EXPECT_EQ(s.Get("UI/ResultWindow/PlusXP", "Text", "text"), "+ 2000");
    // The store began without XP, so the total equals this one result: 0 + 2000.
    EXPECT_EQ(s.Pref("int", "XP"), "2000");
}

TEST_F(LevelRun, SchoolCaughtByTheJanitorShowsTheGameOverPanelAfterTheFade) {
    s.StartFromLoading("School", 0, 1);
    const Vec3 janitor = s.PositionOf("Enemies/Janitor");
    GameObject* j = s.scene().FindObject("Enemies/Janitor");
    ASSERT_NE(j, nullptr);
    Vec3 ahead = j->transform().forward();
    ahead.y = 0;
    ahead = glm::normalize(ahead);
    // Stand in plain view, four metres in front of it.
    const Vec3 spot = janitor + ahead * 4.f;
    s.Run("move Player " + LevelSession::F(spot.x) + " 0.92 " + LevelSession::F(spot.z));
    // Any state but 0 means the catch has begun; the timing below starts only at state 2.
    ASSERT_TRUE(s.RunUntil([&] { return s.Get("Enemies/Janitor", "Enemy", "killState") != "0"; }, 20))
        << "the janitor never caught the player";
    EXPECT_EQ(s.Get("Player", "PlayerController", "lockedByDying"), "true");
    ASSERT_TRUE(s.RunUntil([&] { return s.Get("Enemies/Janitor", "Enemy", "killState") == "2"; }, 10));
    const double killStart = s.Now();
    EXPECT_FALSE(s.Active("UI/GameOver"));
    ASSERT_TRUE(s.RunUntil([&] { return s.Active("UI/GameOver"); }, 6));
    // 1.2 s of the kill, then the one-second fade-in clip.
    EXPECT_NEAR(s.Now() - killStart, 2.2, 0.05);
    EXPECT_TRUE(s.Active("UI/Fade/Screen"));

    s.Run("click UI/GameOver/Menu");
    // Unlike quitting from the pause menu, a lost game does store a result, even one worth
    // nothing.
    EXPECT_EQ(s.Pref("int", "ReturnFromGame"), "1");
    EXPECT_EQ(s.Pref("int", "PLUS_XP"), "0") << "no note, no XP";
    ASSERT_TRUE(s.RunUntil([&] { return s.SceneName() == "Menu"; }, 10));
}

TEST_F(LevelRun, SchoolVaseDroppedByThePlayerCallsTheJanitorToWhereItBroke) {
    s.StartFromLoading("School", 0, 0);
    EXPECT_FALSE(s.Active("Props/FallingVase"));
    // Checked beforehand, so that the search seen later can be put down to the crash.
    EXPECT_EQ(s.Get("Enemies/Janitor", "Enemy", "searchPlayer"), "false");
    // Walking under the shelf knocks the vase off.
    s.Run("move Player -10.4 0.92 -1.5");
    s.Run("turn Player 0 0 0");
    s.Walk(1.0f);
    EXPECT_TRUE(s.Active("Props/FallingVase"));
    ASSERT_TRUE(s.RunUntil([&] { return s.Get("Enemies/Janitor", "Enemy", "searchPlayer") == "true"; }, 3))
        << "the crash did not call the janitor";
    EXPECT_LT(s.PositionOf("Props/FallingVase").y, 0.5f) << "the vase lies on the floor";
    // The point is printed with x first, and five characters hold "-10.4". The text is cut, not
    // rounded, so -10.38 would fail.
    EXPECT_EQ(s.Get("Enemies/Janitor", "Enemy", "lastSawPoint").substr(0, 5), "-10.4");
}

TEST_F(LevelRun, LibraryBoughtInTheMenuIsStartedAndWon) {
    // Enough for the Library with some left over: the purchase takes 1000 and leaves the 500
    // checked below.
    s.Run("pref set int XP 1500");
    ASSERT_TRUE(s.LoadAndReach("scene Menu", "Menu"));
    s.Frames(2);
    s.Run("click UI/StartWindow/Play");
    s.Run("click UI/SetupWindow/Level/Next");
    s.Frames(1);
    s.Run("click UI/SetupWindow/Level/Buy/BuyIcon");
    s.Frames(1);
    EXPECT_EQ(s.Pref("int", "LibraryLockState"), "1");
    EXPECT_EQ(s.Pref("int", "XP"), "500");
    s.Run("click UI/SetupWindow/Start");
    ASSERT_TRUE(s.RunUntil([&] { return s.SceneName() == "Library"; }, 10)) << "still in " << s.SceneName();
    s.DismissIntro();
    const std::vector<std::string> enemies = {"Enemies/Librarian", "Enemies/Shade"};
    EXPECT_TRUE(s.Active("Enemies/Librarian"));
    EXPECT_EQ(s.Get("UI/Game/Pictures/Count", "Text", "text"), "0/5");

    const std::vector<Note> notes = Notes();
    ASSERT_EQ(notes.size(), 5u);
    int count = 0;
    for (const Note& n : notes) {
        WaitForClearWay(n.position, enemies);
        // No floor height is passed, so every note here is read from floor 0.
        CollectNote(n, count);
        ++count;
        ASSERT_EQ(s.Get("Player", "PlayerController", "lockedByDying"), "false") << "caught at " << n.path;
    }
    WaitForClearWay({0, 0, -8}, enemies);
    s.Run("move Player 0 0.92 -6.5");
    s.Run("turn Player 0 180 0");
    s.Run("axis Vertical 1");
    ASSERT_TRUE(s.RunUntil([&] { return s.Active("UI/Win"); }, 8));
    s.Run("axis Vertical 0");
    s.Run("click UI/Win/Continue");
    EXPECT_EQ(s.Pref("int", "PLUS_XP"), "1250") << "5 notes x 250 on the easy default";
    ASSERT_TRUE(s.RunUntil([&] { return s.SceneName() == "Menu"; }, 10));
    s.Frames(2);
    // 500 left after the purchase plus the 1250 just won.
    EXPECT_EQ(s.Pref("int", "XP"), "1750");
}

}  // namespace
}  // namespace lb::levels::test
