// One-line tips with their timer, and the intro typewriter with its sounds,
// speeds and dismissal.
#include "LevelFixture.h"

namespace lb::game::test {
namespace {

// Adds a frame counter to LevelTest. Tests that need another intro text or input mode set the
// `extra` hook before Build(), because the text is counted and printed from the scene that Build()
// makes.
class TipsAndIntroTest : public LevelTest {
protected:
    /// Frames until the whole intro is printed (a bound keeps a fault from hanging).
    int FramesToPrint(const std::function<void()>& beforeEachFrame = {}) {
        // The callback runs before the frame it belongs to, so input made in it is already there
        // when that frame is processed. The count includes the frame in which m_cutsceneEnded
        // turns true, and it is 0 if the intro had already ended.
        int frames = 0;
        while (!gc->m_cutsceneEnded && frames < 100000) {
            if (beforeEachFrame) beforeEachFrame();
            world.Frame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(TipsAndIntroTest, EachTipTypeShowsItsLineForItsTime) {
    struct Case {
        int itemId, type;
        const char* line;
    };
    const Case cases[] = {
        {1, 0, "You need a Key"},
        {-1, 1, "Door is jamned!"},
        {-1, 3, "I need to find all notes before I leave this place!"},
        {1, 4, "Used a Key"},
        {-1, 5, "No Power!"},
        {0, 6, "You take a Eye pill"},
    };
    BuildAndPlay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        gc->ShowTip(c.itemId, c.type);
        EXPECT_TRUE(tipText->gameObject().activeSelf());
        EXPECT_EQ(tipText->text, c.line);
        // The two waits close in on a tip time of 3 s: at 2.95 s the line must still stand, at
        // 3.05 s it must be gone and its object hidden.
        world.Wait(2.95f);
        EXPECT_EQ(tipText->text, c.line);
        world.Wait(0.1f);
        EXPECT_TRUE(tipText->text.empty());
        EXPECT_FALSE(tipText->gameObject().activeSelf());
    }
}

TEST_F(TipsAndIntroTest, ANewTipStaysItsFullTime) {
    BuildAndPlay();
    gc->ShowTip(-1, 1);
    world.Wait(1.0f);
    gc->ShowTip(-1, 5);
    // The second tip came at 1.0 s, so this is 3.5 s after the first one. Had the first timer
    // survived, it would have cleared "No Power!" at 3.0 s.
    world.Wait(2.5f);  // the first tip's timer has run out meanwhile
    EXPECT_EQ(tipText->text, "No Power!");
    EXPECT_TRUE(tipText->gameObject().activeSelf());
    // Now 3.05 s after the second tip, so its own timer has cleared it.
    world.Wait(0.55f);
    EXPECT_TRUE(tipText->text.empty());
    EXPECT_FALSE(tipText->gameObject().activeSelf());
}

TEST_F(TipsAndIntroTest, TypeTwoAndUnknownTypesChangeNothing) {
    BuildAndPlay();
    gc->ShowTip(-1, 1);
    world.Wait(1.0f);
    // None of these types may replace the text or restart the timer. The wait below ends 3.05 s
    // after the first tip but only 2.05 s after these calls, so a restarted timer would leave the
    // text standing.
    for (int type : {2, 7, -1}) gc->ShowTip(5, type);
    EXPECT_EQ(tipText->text, "Door is jamned!");
    world.Wait(2.05f);
    EXPECT_TRUE(tipText->text.empty()) << "the first tip's timer was left running";

    // With no tip on screen, type 2 must not switch on an empty label either.
    gc->ShowTip(5, 2);
    EXPECT_FALSE(tipText->gameObject().activeSelf());
}

TEST_F(TipsAndIntroTest, AnItemMissingFromTheCatalogueIsReportedAndShowsNothing) {
    BuildAndPlay();
    gc->ShowTip(-1, 1);
    // Created after the first tip, so the two lines counted below belong to the two failing calls:
    // item 2 for type 0 and item -1 for type 6. A failed lookup also leaves the showing tip as it
    // was.
    LogCapture log;
    gc->ShowTip(2, 0);
    gc->ShowTip(-1, 6);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(tipText->text, "Door is jamned!");
}

TEST_F(TipsAndIntroTest, IntroPrintsOneCharacterPerDelayWithTypingSounds) {
    extra = [this](Scene&) { gc->m_cutsceneText = "ab c\n"; };
    Build();
    // The newline counts as a character like the others: a, b, space, c, newline.
    EXPECT_EQ(gc->m_charCount, 5);
    // A queued 1 picks "type2" and a 0 picks "type1". The space and the newline both play the
    // space sound and draw no number; if they did, the third letter would not get its queued 1.
    for (int v : {1, 0, 1}) world.random.QueueNext(v);  // the three letters' clips
    const int frames = FramesToPrint();
    EXPECT_EQ(introText->text, "ab c\n");
    EXPECT_EQ(PlayerSounds(),
              (std::vector<std::string>{"type2", "type1", "space", "type2", "space"}));
    // 0.05 s between characters: at least three frames of 1/60 s each.
    EXPECT_GE(frames, 4 * 3 + 1);
    EXPECT_TRUE(introPanel->activeSelf()) << "the finished text waits for the player";
    EXPECT_TRUE(player->locked);
    // Reaching the end of the text does not dismiss the intro: two seconds later the player is
    // still locked.
    world.Wait(2.0f);
    EXPECT_TRUE(player->locked);
    EXPECT_EQ(introText->text, "ab c\n");
}

TEST_F(TipsAndIntroTest, HoldingInteractPrintsAtTheFrameRate) {
    const std::string text(200, 'x');
    extra = [&](Scene&) { gc->m_cutsceneText = text; };
    Build();
    // The unhurried run is timed in game time and serves as the yardstick for the run with the
    // button held.
    const double start = world.time.time();
    FramesToPrint();
    const double normal = world.time.time() - start;
    EXPECT_GE(normal, 10.0) << "200 characters 0.05 s apart";

    // Building again starts the print from the first character; `extra` is still set, so the text
    // is the same.
    Build();
    // Never released in this test, so the button counts as held in every later frame.
    world.input.PressButton("Interact");
    const int frames = FramesToPrint();
    EXPECT_EQ(introText->text, text);
    EXPECT_LE(frames, 2 * 200) << "each delay ends at the next frame";
    // A relative bound beside the absolute one: if the normal print took 10 s, the hurried one
    // must take less than 6 s.
    EXPECT_LT(frames * kFrame, normal * 0.6);
}

TEST_F(TipsAndIntroTest, TouchModeIgnoresInteractAndSpeedsUpOnTaps) {
    const std::string text(40, 'x');
    extra = [&](Scene&) {
        gc->m_cutsceneText = text;
        gc->m_mobileTouchInput = true;
    };
    Build();
    world.input.PressButton("Interact");
    const int untouched = FramesToPrint();
    // 40 characters have 39 gaps of at least three frames, so 117 frames is the least an unhurried
    // print can take. Fewer would mean that the button had shortened a delay.
    EXPECT_GE(untouched, 39 * 3) << "the button means nothing in touch mode";

    Build();
    int finger = 0;
    // A fresh tap every frame: each one begins in the frame after it was made.
    const int tapped = FramesToPrint([&] {
        // The previous finger is lifted and a new id put down, so the game sees a new touch and
        // not one long hold. The first call lifts finger 0, which was never down.
        world.input.TouchEnd(finger);
        world.input.TouchBegin(++finger, {100, 100});
    });
    EXPECT_EQ(introText->text, text);
    EXPECT_LE(tapped, 2 * 40 + 1);
    // With the least untouched count of 117, this asks for fewer than 71 frames, tighter than the
    // 81 allowed above.
    EXPECT_LT(tapped, untouched * 0.6);
}

TEST_F(TipsAndIntroTest, DismissingHalfwayShowsTheWholeTextAndStartsThePlayASecondLater) {
    extra = [this](Scene&) { gc->m_cutsceneText = "Find the notes.\nGet out."; };
    Build();
    world.Frames(20);
    // These two checks make sure that the dismissal really comes halfway. Twenty frames at three
    // or more per character print about 7 of the 24 characters.
    ASSERT_FALSE(gc->m_cutsceneEnded);
    ASSERT_LT(introText->text.size(), gc->m_cutsceneText.size());
    // Stopped by hand so that the IsPlaying() checks below can only see a fade started by the
    // dismissal.
    fade->Stop();
    gc->SkipCutscene();
    EXPECT_EQ(introText->text, "Find the notes.\nGet out.");
    EXPECT_TRUE(gc->m_cutsceneEnded);
    // The text is completed at once, but the rest waits for one second: at 0.95 s the player is
    // locked, the enemy is hidden and the panel is up, and at 1.01 s all three have changed and
    // the fade has begun.
    world.Wait(0.95f);
    EXPECT_TRUE(player->locked);
    EXPECT_FALSE(e0->gameObject().activeSelf());
    EXPECT_TRUE(introPanel->activeSelf());
    EXPECT_FALSE(fade->IsPlaying());
    world.Wait(0.06f);
    EXPECT_FALSE(player->locked);
    EXPECT_TRUE(e0->gameObject().activeSelf());
    EXPECT_FALSE(introPanel->activeSelf());
    EXPECT_TRUE(fade->IsPlaying("FadeOut"));
    EXPECT_EQ(introText->text, "Find the notes.\nGet out.") << "printing stops for good";
    // Half a second more, long enough for a print that was still running to add characters to the
    // finished text.
    world.Frames(30);
    EXPECT_EQ(introText->text, "Find the notes.\nGet out.");
}

TEST_F(TipsAndIntroTest, DismissingTheIntroTakesTheTimerOfAShowingTip) {
    Build();
    world.Frame();
    gc->ShowTip(-1, 5);
    gc->SkipCutscene();
    // Twice the usual tip time. SkipCutscene() ends the tip's timer along with the printing, so
    // nothing is left to clear the line.
    world.Wait(6.0f);
    EXPECT_EQ(tipText->text, "No Power!") << "its timer was stopped with the intro's";
    EXPECT_TRUE(tipText->gameObject().activeSelf());
    // The next tip starts a timer of its own, so the stuck line is replaced and then cleared as
    // usual.
    gc->ShowTip(-1, 1);
    world.Wait(3.05f);
    EXPECT_TRUE(tipText->text.empty());
    EXPECT_FALSE(tipText->gameObject().activeSelf());
}

TEST_F(TipsAndIntroTest, AnEmptyIntroEndsAtOnce) {
    extra = [this](Scene&) { gc->m_cutsceneText.clear(); };
    Build();
    // No characters means no delays and no sounds, so a few frames are enough for the end flag to
    // be set. The panel still needs SkipCutscene() and its one-second wait before the player is
    // unlocked.
    world.Frames(3);
    EXPECT_TRUE(gc->m_cutsceneEnded);
    EXPECT_EQ(gc->m_charID, 0);
    EXPECT_TRUE(introText->text.empty());
    EXPECT_TRUE(PlayerSounds().empty());
    EXPECT_TRUE(player->locked) << "the player still dismisses it";
    gc->SkipCutscene();
    world.Wait(1.0f);
    EXPECT_FALSE(player->locked);
}

TEST_F(TipsAndIntroTest, CharactersBeyondAsciiPrintWholeAndUnicodeSpacesCountAsWhitespace) {
    // "é", a no-break space, "日", an ideographic space, and a stray byte.
    extra = [this](Scene&) { gc->m_cutsceneText = "\xC3\xA9\xC2\xA0\xE6\x97\xA5\xE3\x80\x80\xFF"; };
    Build();
    // Characters are counted, not bytes: the 11 bytes split into 2 + 2 + 3 + 3 + 1, the last being
    // the stray byte, which counts as one character.
    EXPECT_EQ(gc->m_charCount, 5);
    FramesToPrint();
    // The valid sequences come out unchanged, while the lone 0xFF is printed as EF BF BD, the
    // UTF-8 form of the replacement character U+FFFD.
    EXPECT_EQ(introText->text, "\xC3\xA9\xC2\xA0\xE6\x97\xA5\xE3\x80\x80\xEF\xBF\xBD");
    const auto sounds = PlayerSounds();
    // An ASSERT, because the indexing below would run past the end of a shorter list. The letters'
    // clips are random here, so only "space" or not "space" is checked.
    ASSERT_EQ(sounds.size(), 5u);
    EXPECT_NE(sounds[0], "space");
    EXPECT_EQ(sounds[1], "space");
    EXPECT_NE(sounds[2], "space");
    EXPECT_EQ(sounds[3], "space");
    EXPECT_NE(sounds[4], "space");
}

TEST_F(TipsAndIntroTest, NoTypingClipsMeansASilentIntro) {
    extra = [this](Scene&) {
        gc->m_cutsceneText = "a b";
        // With an empty list there is no clip to draw, and with a null space clip nothing to play
        // for whitespace. Printing must carry on through both.
        gc->m_printSound.clear();
        gc->m_printSpaceSound = nullptr;
    };
    Build();
    FramesToPrint();
    EXPECT_EQ(introText->text, "a b");
    EXPECT_TRUE(PlayerSounds().empty());
}

}  // namespace
}  // namespace lb::game::test
