// Setting a level up from the choices the menu stored: volume, sensitivity,
// enemy mode and difficulty, and what happens with ids the level lacks.
#include "LevelFixture.h"

#include "game/PrefKeys.h"

#include "engine/prefs/PrefsStore.h"

namespace lb::game::test {
namespace {

using LevelSetupTest = LevelTest;

// With nothing stored, the level falls back on its defaults: mode 0 with e0 as its only enemy,
// difficulty 0 with multiplier 1, full volume, and a sensitivity of half the slider's maximum,
// here 10 / 2 = 5. The same value must reach both the slider and the player.
TEST_F(LevelSetupTest, FirstRunPlaysModeZeroDifficultyZeroAtFullVolumeAndHalfSensitivity) {
    // The capture has to exist before Build, since the setup messages are written during it.
    LogCapture log;
    Build();
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 1.0f);
    EXPECT_FLOAT_EQ(volumeSlider->value(), 1.0f);
    EXPECT_FLOAT_EQ(sensitivitySlider->value(), 5.0f) << "half of the slider's maximum of 10";
    EXPECT_FLOAT_EQ(player->mouseSensetivity, 5.0f);
    ASSERT_EQ(gc->enemy, (std::vector<Enemy*>{e0}));
    EXPECT_FLOAT_EQ(gc->m_gameHadrnesMultip, 1.0f);
    EXPECT_FLOAT_EQ(e0->seeDistance, 10);
    EXPECT_FLOAT_EQ(e0->walkSpeed, 2);
    EXPECT_FLOAT_EQ(e0->lostTime, 3);
    EXPECT_EQ(e0->enemyFOV, Vec2(-60, 60));
    // The message is evaluated only when the check fails, and then there is at least one line for
    // front() to return.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

// Each stored value differs from its default, so a choice that is ignored cannot pass by accident.
// They must be stored before Build, which reads them.
TEST_F(LevelSetupTest, StoredChoicesAreApplied) {
    world.prefs->SetFloat(keys::Volume, 0.3f);
    world.prefs->SetFloat(keys::Sensitivity, 7.5f);
    world.prefs->SetInt(keys::EnemyMode, 1);
    world.prefs->SetInt(keys::GameDifficulty, 2);
    Build();
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 0.3f);
    EXPECT_FLOAT_EQ(volumeSlider->value(), 0.3f);
    EXPECT_FLOAT_EQ(sensitivitySlider->value(), 7.5f);
    EXPECT_FLOAT_EQ(player->mouseSensetivity, 7.5f);
    ASSERT_EQ(gc->enemy, (std::vector<Enemy*>{e1, e2}));
    EXPECT_FLOAT_EQ(gc->m_gameHadrnesMultip, 0.25f);
    // The difficulty is written to each enemy of the mode, not just to the first.
    for (Enemy* e : {e1, e2}) {
        EXPECT_FLOAT_EQ(e->seeDistance, 20);
        EXPECT_FLOAT_EQ(e->walkSpeed, 4);
        EXPECT_FLOAT_EQ(e->lostTime, 5);
        EXPECT_EQ(e->enemyFOV, Vec2(-80, 80));
    }
    // Enemies outside the chosen mode keep their scene values.
    EXPECT_FLOAT_EQ(e0->seeDistance, 99);
    // 99 is the value the enemies carry before a difficulty is applied, so reading it back shows
    // that nothing was written to this one.
    EXPECT_FLOAT_EQ(loner->walkSpeed, 99);
}

TEST_F(LevelSetupTest, EveryEnemyWaitsHiddenAndOnlyTheChosenOnesAppearAfterTheIntro) {
    world.prefs->SetInt(keys::EnemyMode, 1);
    Build();
    // Even the enemies of the chosen mode start hidden; they appear only once the intro is over.
    for (Enemy* e : {e0, e1, e2, loner})
        EXPECT_FALSE(e->gameObject().activeSelf()) << e->gameObject().name();
    EXPECT_TRUE(introPanel->activeSelf());
    EXPECT_TRUE(player->locked);
    world.Frame();
    gc->SkipCutscene();
    world.Wait(1.0f);
    EXPECT_TRUE(e1->gameObject().activeSelf());
    EXPECT_TRUE(e2->gameObject().activeSelf());
    // The extra five seconds rule out an enemy that merely appears late.
    world.Wait(5.0f);
    EXPECT_FALSE(e0->gameObject().activeSelf());
    EXPECT_FALSE(loner->gameObject().activeSelf())
        << "an enemy in no mode stays hidden for the level";
}

// The mode and the difficulty are looked up independently. A missing mode logs once and leaves the
// enemy list empty, but the difficulty multiplier is still taken over.
TEST_F(LevelSetupTest, UnknownEnemyModeLogsAndNoEnemyTakesPart) {
    world.prefs->SetInt(keys::EnemyMode, 7);
    LogCapture log;
    Build();
    EXPECT_EQ(log.Count("Wrond enemy mode id, cant find mode in Enemy Modes list"), 1u);
    EXPECT_TRUE(gc->enemy.empty());
    EXPECT_FLOAT_EQ(gc->m_gameHadrnesMultip, 1.0f) << "the difficulty still applies";
}

TEST_F(LevelSetupTest, UnknownDifficultyLogsLeavesEnemiesAsPlacedAndEarnsNoXp) {
    world.prefs->SetInt(keys::GameDifficulty, 9);
    LogCapture log;
    Build();
    EXPECT_EQ(log.Count("Wrond difficulty mode id, cant find mode in difficulty Modes list"), 1u);
    ASSERT_EQ(gc->enemy, (std::vector<Enemy*>{e0}));
    EXPECT_FLOAT_EQ(e0->seeDistance, 99);
    EXPECT_EQ(e0->enemyFOV, Vec2(-1, 1));
    EXPECT_FLOAT_EQ(e0->lostTime, 99);
    EXPECT_FLOAT_EQ(e0->walkSpeed, 99);
    // With no difficulty found the multiplier is 0, not 1, and this is why the exit below earns
    // nothing.
    EXPECT_FLOAT_EQ(gc->m_gameHadrnesMultip, 0);
    gc->m_currenPicturestCount = 4;
    // Four pictures earn 0 XP at multiplier 0, yet the number of pictures is still stored.
    gc->MainMenuExit(2);
    EXPECT_EQ(world.prefs->GetInt(keys::PlusXp), 0);
    EXPECT_EQ(world.prefs->GetInt(keys::CollectedPictures), 4);
}

TEST_F(LevelSetupTest, MissingDifficultyZeroIsSilentWhenNoneIsStored) {
    // Build runs this hook when gc exists but before the lists are read, so a test can replace
    // them here. Only id 2 is left, so the default id 0 finds nothing, and without a stored choice
    // that is not logged.
    extra = [this](Scene&) { gc->m_difficultyModes = {{"Hard", 2, 0.25f, 20, 4, 5, {-80, 80}}}; };
    LogCapture log;
    Build();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FLOAT_EQ(gc->m_gameHadrnesMultip, 0);
    EXPECT_FLOAT_EQ(e0->seeDistance, 99);
}

// Ids are compared by value and are not list positions, so -3 is as good as any other. Of the two
// entries with -3 the first wins: e1 rather than e2, and multiplier 2 rather than 3.
TEST_F(LevelSetupTest, ModeLookupTakesTheFirstOfEqualIdsAndMatchesNegativeIds) {
    world.prefs->SetInt(keys::EnemyMode, -3);
    world.prefs->SetInt(keys::GameDifficulty, -3);
    extra = [this](Scene&) {
        gc->m_enemyModes = {{"A", 5, {e0}}, {"B", -3, {e1}}, {"C", -3, {e2}}};
        gc->m_difficultyModes = {{"X", -3, 2.0f, 1, 1, 1, {0, 0}},
                                 {"Y", -3, 3.0f, 2, 2, 2, {0, 0}}};
    };
    Build();
    EXPECT_EQ(gc->enemy, (std::vector<Enemy*>{e1}));
    EXPECT_FLOAT_EQ(gc->m_gameHadrnesMultip, 2.0f);
}

TEST_F(LevelSetupTest, EmptyModeListsFindNothing) {
    extra = [this](Scene&) {
        gc->m_enemyModes.clear();
        gc->m_difficultyModes.clear();
    };
    LogCapture log;
    Build();
    // A missing enemy mode is logged even when no choice was stored, unlike a missing difficulty.
    EXPECT_EQ(log.Count("Wrond enemy mode id, cant find mode in Enemy Modes list"), 1u);
    EXPECT_TRUE(gc->enemy.empty());
    EXPECT_FLOAT_EQ(gc->m_gameHadrnesMultip, 0);
}

TEST_F(LevelSetupTest, FirstFrameSpawnsHidesPanelsAndShowsTheCounter) {
    extra = [this](Scene&) { gc->m_needPicturesCount = 8; };
    Build();
    // Set between Build and the first frame, so the 1.0 below can only come from the level
    // resetting the time scale.
    world.time.SetTimeScale(0.5f);
    world.Frame();
    EXPECT_FLOAT_EQ(world.time.timeScale(), 1.0f);
    EXPECT_FALSE(pausePanel->activeSelf());
    EXPECT_FALSE(eyesPanel->activeSelf());
    EXPECT_EQ(papersText->text, "0/8");
    EXPECT_TRUE(tipText->text.empty());
    EXPECT_FALSE(tipText->gameObject().activeSelf());
}

// Moving the sliders is followed by ConfigureApply, which must bring the values to all their
// places: the preferences, the listener volume and the player's sensitivity.
TEST_F(LevelSetupTest, ApplyingSettingsStoresAndUsesTheSliders) {
    Build();
    world.Frame();
    volumeSlider->SetValue(0.4f);
    sensitivitySlider->SetValue(2.5f);
    gc->ConfigureApply();
    EXPECT_FLOAT_EQ(world.prefs->GetFloat(keys::Volume), 0.4f);
    EXPECT_FLOAT_EQ(world.prefs->GetFloat(keys::Sensitivity), 2.5f);
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 0.4f);
    EXPECT_FLOAT_EQ(player->mouseSensetivity, 2.5f);
}

TEST_F(LevelSetupTest, CountersAndSightAreRefreshedEveryFrame) {
    world.prefs->SetInt(keys::EnemyMode, 1);
    Build();
    world.Frame();
    EXPECT_EQ(eyesText->text, "0");
    EXPECT_FALSE(player->m_enemySeePlayer);
    // e2 is the second enemy of the mode, so one enemy seeing the player is enough, wherever it
    // stands in the list.
    e2->seePlayer = true;
    // The count is written directly, without AddEyePills, so only the per-frame refresh can bring
    // it to the text.
    gc->m_eyesCount = 3;
    world.Frame();
    EXPECT_EQ(eyesText->text, "3");
    EXPECT_TRUE(player->m_enemySeePlayer);
    e2->seePlayer = false;
    loner->seePlayer = true;  // takes no part, so it does not count
    world.Frame();
    EXPECT_FALSE(player->m_enemySeePlayer);
}

}  // namespace
}  // namespace lb::game::test
