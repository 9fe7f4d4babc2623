// The pause menu, the death sequence into the game-over panel, and the win
// at the exit trigger.
#include "LevelFixture.h"

#include "game/level/GameEndTrigger.h"

#include "engine/physics/SphereCollider.h"

namespace lb::game::test {
namespace {

using PauseDeathWinTest = LevelTest;

// The pause button acts on the press alone: the first press opens the menu and locks the player,
// the second undoes both. Time keeps running at scale 1 throughout, and only the opening asks for
// an interstitial.
TEST_F(PauseDeathWinTest, PauseButtonOpensAndClosesTheMenuWithTheWorldRunning) {
    BuildAndPlay();
    const int adsBefore = InterstitialRequests();

    world.input.PressButton("Pause");
    world.Frame();
    EXPECT_TRUE(gc->pause);
    EXPECT_TRUE(pausePanel->activeSelf());
    EXPECT_TRUE(player->locked);
    EXPECT_FLOAT_EQ(world.time.timeScale(), 1.0f);
    EXPECT_EQ(InterstitialRequests(), adsBefore + 1);

    // The button must be released first, so that the next press counts as a new one.
    world.input.ReleaseButton("Pause");
    world.Frame();
    EXPECT_TRUE(gc->pause) << "holding or releasing the button does nothing";

    world.input.PressButton("Pause");
    world.Frame();
    EXPECT_FALSE(gc->pause);
    EXPECT_FALSE(pausePanel->activeSelf());
    EXPECT_FALSE(player->locked);
    EXPECT_FLOAT_EQ(world.time.timeScale(), 1.0f);
    EXPECT_EQ(InterstitialRequests(), adsBefore + 1) << "no advertisement when the menu closes";
}

TEST_F(PauseDeathWinTest, PauseIsRefusedOnceThePlayerIsDying) {
    BuildAndPlay();
    const int adsBefore = InterstitialRequests();
    // Both flags are set by hand to put the player in the dying state without an enemy.
    player->locked = true;
    player->lockedByDying = true;
    gc->PauseGame();
    EXPECT_FALSE(gc->pause);
    EXPECT_FALSE(pausePanel->activeSelf());
    EXPECT_EQ(InterstitialRequests(), adsBefore);
}

TEST_F(PauseDeathWinTest, AnOpenMenuStillClosesWhileDying) {
    BuildAndPlay();
    gc->PauseGame();
    // The flag is set after the menu has opened, because dying blocks only the opening; the
    // closing call must still go through.
    player->lockedByDying = true;
    gc->PauseGame();
    EXPECT_FALSE(gc->pause);
    EXPECT_FALSE(pausePanel->activeSelf());
}

// Each pair of waits brackets one moment by 0.05 s. The fade is absent at 1.15 s and running at
// 1.20 s, and the panel is absent at 1.65 s and open at 1.70 s, which is 1.2 s plus the 0.5 s
// clip.
TEST_F(PauseDeathWinTest, GameOverPanelComesAfterTheKillTimePlusTheFadeClip) {
    BuildAndPlay();
    const int adsBefore = InterstitialRequests();
    gc->ScreenFade(2);
    world.Wait(1.15f);
    EXPECT_FALSE(fade->IsPlaying("FadeIn"));
    world.Wait(0.05f);
    EXPECT_TRUE(fade->IsPlaying("FadeIn")) << "the fade starts after 1.2 s";
    world.Wait(0.45f);
    EXPECT_FALSE(gameOverPanel->activeSelf());
    EXPECT_EQ(InterstitialRequests(), adsBefore);
    world.Wait(0.05f);
    EXPECT_TRUE(gameOverPanel->activeSelf()) << "1.2 s + the 0.5 s clip";
    EXPECT_EQ(InterstitialRequests(), adsBefore + 1);
}

TEST_F(PauseDeathWinTest, ScreenFadeStatesPlayTheirClips) {
    BuildAndPlay();
    // Stops whatever the intro left playing, so the checks see only clips started by the calls
    // below.
    fade->Stop();
    gc->ScreenFade(0);
    EXPECT_TRUE(fade->IsPlaying("FadeOut"));
    gc->ScreenFade(1);
    EXPECT_TRUE(fade->IsPlaying("FadeIn"));
    fade->Stop();
    // Numbers outside the known states 0 to 2, above as well as below, start neither a clip nor a
    // sequence.
    gc->ScreenFade(3);
    gc->ScreenFade(-1);
    EXPECT_FALSE(fade->IsPlaying());
    EXPECT_EQ(gc->RunningSequences(), 0u);
}

// Adds an exit and gives the player and e0 a collider each. The tests pass these colliders
// straight to OnTriggerEnter, so no physics step is involved. The pointers stay null until
// BuildWithExit has run.
class ExitTriggerTest : public LevelTest {
protected:
    GameEndTrigger* exitTrigger = nullptr;
    Collider* playerCollider = nullptr;
    Collider* enemyCollider = nullptr;

    void BuildWithExit(int needed) {
        extra = [this, needed](Scene& s) {
            gc->m_needPicturesCount = needed;
            exitTrigger = s.CreateObject("Exit")->AddComponent<GameEndTrigger>();
            playerCollider = player->gameObject().AddComponent<SphereCollider>();
            enemyCollider = e0->gameObject().AddComponent<SphereCollider>();
        };
        BuildAndPlay();
    }
};

TEST_F(ExitTriggerTest, MissingPicturesShowTheNotesTip) {
    BuildWithExit(8);
    // One short of the eight needed, the closest count that must still be refused.
    gc->m_currenPicturestCount = 7;
    const int adsBefore = InterstitialRequests();
    exitTrigger->OnTriggerEnter(*playerCollider);
    EXPECT_TRUE(tipText->gameObject().activeSelf());
    EXPECT_EQ(tipText->text, "I need to find all notes before I leave this place!");
    EXPECT_FALSE(gameWinPanel->activeSelf());
    EXPECT_FALSE(player->lockedByDying);
    EXPECT_EQ(InterstitialRequests(), adsBefore);
}

TEST_F(ExitTriggerTest, AllPicturesWinHideEveryEnemyAndAskForTwoAdvertisements) {
    BuildWithExit(8);
    // If e0 were hidden already, finding it hidden after the win would prove nothing.
    ASSERT_TRUE(e0->gameObject().activeSelf());
    for (int i = 0; i < 8; ++i) gc->AddPaperPicture();
    const int adsBefore = InterstitialRequests();
    exitTrigger->OnTriggerEnter(*playerCollider);
    EXPECT_TRUE(gameWinPanel->activeSelf());
    EXPECT_FALSE(controlsPanel->activeSelf());
    EXPECT_TRUE(player->locked);
    EXPECT_TRUE(player->lockedByDying);
    EXPECT_FALSE(e0->gameObject().activeSelf());
    EXPECT_EQ(InterstitialRequests(), adsBefore + 2);
    // The win sets lockedByDying, the same flag that refuses the menu to a dying player.
    gc->PauseGame();
    EXPECT_FALSE(gc->pause) << "no pause menu once won";
}

TEST_F(ExitTriggerTest, OnlyThePlayerUsesTheExit) {
    // With no pictures needed the count cannot hold anyone back, so if nothing happens it is
    // because of who entered.
    BuildWithExit(0);
    exitTrigger->OnTriggerEnter(*enemyCollider);
    EXPECT_FALSE(gameWinPanel->activeSelf());
    EXPECT_FALSE(tipText->gameObject().activeSelf());
    // The test never sets this reference; the trigger has found the controller itself.
    EXPECT_EQ(exitTrigger->m_gameControll, gc);
}

}  // namespace
}  // namespace lb::game::test
