// The main menu: booking a level's result, the first run, the XP text,
// stepping through the entries with their lock display, settings, wiping the
// store and starting a level.
#include "MenuFixture.h"
#include "RecordingStore.h"

#include "game/PrefKeys.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <climits>
#include <cstdint>

namespace lb::game::test {
namespace {

using MainMenuResultTest = MenuTest;

// Walks through a whole booking: 100 + 250 = 350 goes to the store, the static balance and the
// text, the result window takes the place of the start window, and the flag and the picture count
// go back to 0.
TEST_F(MainMenuResultTest, ReturningFromALevelBooksTheResultAndClearsTheFlag) {
    store().SetInt("XP", 100);
    store().SetInt("PLUS_XP", 250);
    store().SetInt("CollectedPictures", 3);
    store().SetInt("ReturnFromGame", 1);
    Open();

    EXPECT_TRUE(m.resultWindow->activeSelf());
    EXPECT_FALSE(m.startWindow->activeSelf());
    EXPECT_EQ(m.plusXp->text, "+ 250");
    EXPECT_EQ(m.collected->text, "You Collect 3 Pictures!");
    EXPECT_EQ(store().GetInt("XP"), 350);
    EXPECT_EQ(MainMenu::m_XP, 350);
    EXPECT_EQ(store().GetInt("ReturnFromGame"), 0);
    EXPECT_EQ(store().GetInt("CollectedPictures"), 0);
    EXPECT_EQ(store().GetInt("PLUS_XP"), 250) << "the earned XP itself stays in the store";
    EXPECT_EQ(m.xp->text, "350 XP");
}

TEST_F(MainMenuResultTest, TheBalanceAndTheClearedFlagAreStoredAsOneChange) {
    // The recorder sits between the menu and the real store. The test's own values go straight to
    // store(), so they do not appear in the recorded list.
    RecordingStore recording(store());
    world.services.prefs = &recording;
    store().SetInt("PLUS_XP", 250);
    store().SetInt("ReturnFromGame", 1);
    store().SetInt("CollectedPictures", 1);
    Open();
    // The begin and end marks enclose all three writes. If the balance were stored without the
    // cleared flag, the next visit would book the same result again.
    EXPECT_EQ(recording.writes, (std::vector<std::string>{"<begin>", "XP", "ReturnFromGame",
                                                          "CollectedPictures", "<end>"}));
    // `recording` is a local object, so the services must point back to the world's store before
    // it is destroyed.
    world.services.prefs = world.prefs.get();
}

TEST_F(MainMenuResultTest, ASecondVisitBooksNothingMore) {
    store().SetInt("XP", 100);
    store().SetInt("PLUS_XP", 250);
    store().SetInt("ReturnFromGame", 1);
    Open();
    ASSERT_EQ(store().GetInt("XP"), 350);

    // PLUS_XP still holds 250 here; only the cleared flag keeps the balance from rising to 600.
    Open();  // the menu scene loaded again
    EXPECT_EQ(store().GetInt("XP"), 350);
    EXPECT_TRUE(m.startWindow->activeSelf());
    EXPECT_FALSE(m.resultWindow->activeSelf());
    // The text the scene was built with, so finding it unchanged shows that the menu never wrote
    // to this line.
    EXPECT_EQ(m.plusXp->text, "(scene text)");
}

TEST_F(MainMenuResultTest, WithoutThePendingFlagNothingIsBookedWhateverPlusXpHolds) {
    struct Case {
        const char* what;
        bool hasFlag;
        int flag;
    };
    // Only a flag of exactly 1 means a pending result; 2 is treated like 0 or an absent key. The
    // picture count has to survive as well, since clearing it is part of booking.
    for (const Case& c :
         {Case{"absent", false, 0}, Case{"0 (a type-0 exit)", true, 0}, Case{"2", true, 2}}) {
        SCOPED_TRACE(c.what);
        store().DeleteAll();
        store().SetInt("XP", 100);
        store().SetInt("PLUS_XP", 999);  // left over from an earlier level
        store().SetInt("CollectedPictures", 4);
        if (c.hasFlag) store().SetInt("ReturnFromGame", c.flag);
        Open();
        EXPECT_EQ(store().GetInt("XP"), 100);
        EXPECT_EQ(store().GetInt("CollectedPictures"), 4);
        EXPECT_TRUE(m.startWindow->activeSelf());
        EXPECT_FALSE(m.resultWindow->activeSelf());
        EXPECT_EQ(m.plusXp->text, "(scene text)");
        EXPECT_EQ(m.collected->text, "(scene text)");
    }
}

TEST_F(MainMenuResultTest, APendingResultWithoutPlusXpOrPicturesShowsPlusZero) {
    store().SetInt("XP", 120);
    store().SetInt("ReturnFromGame", 1);
    Open();
    // A missing PLUS_XP counts as 0, so the balance stays at 120 while the flag is still cleared.
    EXPECT_EQ(m.plusXp->text, "+ 0");
    EXPECT_EQ(m.collected->text, "(scene text)") << "no stored count leaves the line as it was";
    EXPECT_EQ(store().GetInt("XP"), 120);
    EXPECT_EQ(store().GetInt("ReturnFromGame"), 0);
    // The count was absent before; booking writes it as 0 whether or not it was there.
    EXPECT_TRUE(store().HasKey("CollectedPictures"));
}

TEST_F(MainMenuResultTest, BookingSaturatesAtTheIntegerLimits) {
    struct Case {
        int32_t xp, plus, expected;
    };
    // Three sums would leave the 32-bit range and stop at its edge, for example INT32_MIN + 5 -
    // 100. The last one reaches INT32_MAX exactly and must come out without being altered.
    for (const Case& c :
         {Case{INT32_MAX - 10, 250, INT32_MAX}, Case{INT32_MAX, INT32_MAX, INT32_MAX},
          Case{INT32_MIN + 5, -100, INT32_MIN}, Case{INT32_MAX - 250, 250, INT32_MAX}}) {
        SCOPED_TRACE(std::to_string(c.xp) + " + " + std::to_string(c.plus));
        store().DeleteAll();
        store().SetInt("XP", c.xp);
        store().SetInt("PLUS_XP", c.plus);
        store().SetInt("ReturnFromGame", 1);
        Open();
        EXPECT_EQ(store().GetInt("XP"), c.expected);
        EXPECT_EQ(m.xp->text, std::to_string(c.expected) + " XP");
    }
}

using MainMenuFirstRunTest = MenuTest;

TEST_F(MainMenuFirstRunTest, AnEmptyStoreOpensWithTheDefaults) {
    Open();
    EXPECT_EQ(m.xp->text, "0 XP");
    EXPECT_FLOAT_EQ(device.listenerVolume(), 1.0f);
    EXPECT_FLOAT_EQ(m.volume->value(), 1.0f);
    // With nothing stored, sensitivity starts in the middle of its range, unlike the volume, which
    // starts at full.
    EXPECT_FLOAT_EQ(m.sensitivity->value(), sensitivityMax / 2);
    EXPECT_EQ(m.menu->levelID, 0);
    EXPECT_EQ(m.menu->enemyID, 0);
    EXPECT_EQ(m.menu->difficultID, 0);
    EXPECT_EQ(m.levelName->text, "School");
    EXPECT_EQ(m.levelDescription->text, "School description");
    EXPECT_EQ(m.enemyName->text, "Granny");
    EXPECT_EQ(m.enemyDescription->text, "Granny description");
    EXPECT_EQ(m.difficultName->text, "Easy");
    EXPECT_EQ(m.difficultDescription->text, "Easy description");
    EXPECT_EQ(Shown(m.levelShows), std::vector<GameObject*>{m.levelShows[0]});
    // An enemy entry has two show objects, which are switched together; a level entry has one.
    EXPECT_EQ(Shown(m.enemyShows[0]).size(), 2u);
    EXPECT_TRUE(Shown(m.enemyShows[1]).empty());
    EXPECT_FALSE(m.menu->m_selectedLevelIsLocked);
    EXPECT_FALSE(m.menu->m_selectedEnemyIsLocked);
    EXPECT_FALSE(m.lockImage->activeSelf());
    EXPECT_TRUE(m.play->interactable);
    EXPECT_EQ(m.levelPrice->text, "0");
    // The defaults are only shown. Stored ones would show up here as keys.
    EXPECT_TRUE(store().All().empty()) << "opening the menu stores nothing on a first run";
}

TEST_F(MainMenuFirstRunTest, FirstEntriesLockedByDefaultShowTheLock) {
    // The entry lists are changed before Open(), which builds the menu from them.
    levels[0].lockByDefault = true;
    levels[0].price = 150;
    enemies[0].lockByDefault = true;
    enemies[0].price = 75;
    Open();
    EXPECT_TRUE(m.menu->m_selectedLevelIsLocked);
    EXPECT_TRUE(m.menu->m_selectedEnemyIsLocked);
    EXPECT_TRUE(m.buyLevelIcon->activeSelf());
    EXPECT_TRUE(m.buyEnemyIcon->activeSelf());
    // The buy icons belong to the level and the enemy separately, while the lock image and the
    // Play button depend on both selections.
    EXPECT_TRUE(m.lockImage->activeSelf());
    EXPECT_FALSE(m.play->interactable);
    EXPECT_EQ(m.levelPrice->text, "150");
    EXPECT_EQ(m.enemyPrice->text, "75");
}

TEST_F(MainMenuFirstRunTest, StoredSettingsAreShownAndTheVolumeApplied) {
    store().SetFloat("Volume", 0.4f);
    store().SetFloat("Sensitivity", 7.5f);
    Open();
    EXPECT_FLOAT_EQ(device.listenerVolume(), 0.4f);
    EXPECT_FLOAT_EQ(m.volume->value(), 0.4f);
    EXPECT_FLOAT_EQ(m.sensitivity->value(), 7.5f);
}

TEST_F(MainMenuFirstRunTest, ShowingStoredSettingsDoesNotFireASliderWiredToApplyConfig) {
    store().SetFloat("Volume", 0.4f);
    store().SetFloat("Sensitivity", 7.5f);
    // ApplyConfig() stores both sliders at once. If setting the volume slider during opening fired
    // it, the sensitivity slider would still be at its scene value and that value would replace
    // the stored 7.5.
    wireVolumeToApplyConfig = true;
    Open();
    EXPECT_FLOAT_EQ(store().GetFloat("Sensitivity"), 7.5f)
        << "the sensitivity slider's scene value must not overwrite the stored one";
    EXPECT_FLOAT_EQ(m.sensitivity->value(), 7.5f);
    // This move does call ApplyConfig(), which also writes the sensitivity again; it stays 7.5
    // because its slider already shows the stored value.
    m.volume->SetValue(0.9f);  // a real move still applies
    EXPECT_FLOAT_EQ(store().GetFloat("Volume"), 0.9f);
    EXPECT_FLOAT_EQ(store().GetFloat("Sensitivity"), 7.5f);
    EXPECT_FLOAT_EQ(device.listenerVolume(), 0.9f);
}

TEST_F(MainMenuFirstRunTest, AHostWithoutSoundStillOpensAndAppliesTheMenu) {
    // Without an audio service there is no volume to set, but the sliders must still be filled and
    // their values stored.
    world.services.audio = nullptr;
    store().SetFloat("Volume", 0.4f);
    Open();
    EXPECT_FLOAT_EQ(m.volume->value(), 0.4f);
    m.volume->SetValue(0.7f);
    m.menu->ApplyConfig();
    EXPECT_FLOAT_EQ(store().GetFloat("Volume"), 0.7f);
}

TEST_F(MainMenuFirstRunTest, TheXpTextIsSuffixedOnCreationAndBareEveryFrame) {
    store().SetInt("XP", 350);
    Open();
    EXPECT_EQ(m.xp->text, "350 XP");
    // The suffix lasts only until the first frame, which writes the bare number.
    world.Frame();
    EXPECT_EQ(m.xp->text, "350");
    // Written past the menu. The static m_XP is taken from the store again in each frame, so an
    // outside change wins over the copy in memory.
    store().SetInt("XP", 42);  // the stored value is the balance of record
    world.Frame();
    EXPECT_EQ(m.xp->text, "42");
    EXPECT_EQ(MainMenu::m_XP, 42);
}

using MainMenuStepTest = MenuTest;

TEST_F(MainMenuStepTest, ChangeLevelClampsAtBothEndsAndShowsTheSelectedLevel) {
    Open();
    struct Step {
        int value;
        int expected;
    };
    // Only the sign of the value matters: -3 at entry 2 leads to entry 1, not to 0, and 5 moves
    // one entry on. Zero stays where it is, and a step past either end is held there.
    for (const Step& s : {Step{-1, 0}, Step{1, 1}, Step{5, 2}, Step{1, 2}, Step{0, 2}, Step{-3, 1},
                          Step{-1, 0}, Step{-1, 0}}) {
        SCOPED_TRACE("ChangeLevel(" + std::to_string(s.value) + ")");
        m.menu->ChangeLevel(s.value);
        EXPECT_EQ(m.menu->levelID, s.expected);
        EXPECT_EQ(m.levelName->text, levels[size_t(s.expected)].name);
        EXPECT_EQ(m.levelDescription->text, levels[size_t(s.expected)].name + " description");
        // Exactly one show object may be active, so the object of the entry just left has to be
        // hidden too.
        EXPECT_EQ(Shown(m.levelShows), std::vector<GameObject*>{m.levelShows[size_t(s.expected)]});
        EXPECT_EQ(m.levelPrice->text, std::to_string(levels[size_t(s.expected)].price));
        EXPECT_EQ(m.menu->m_selectedLevelIsLocked, levels[size_t(s.expected)].lockByDefault);
    }
}

TEST_F(MainMenuStepTest, ChangeEnemyClampsAndSwapsEveryShowObject) {
    Open();
    struct Step {
        int value;
        int expected;
    };
    // The repeated step at entry 2 checks the upper end: the selection stays, and so must its two
    // show objects.
    for (const Step& s : {Step{-1, 0}, Step{1, 1}, Step{1, 2}, Step{1, 2}, Step{-1, 1}}) {
        SCOPED_TRACE("ChangeEnemy(" + std::to_string(s.value) + ")");
        m.menu->ChangeEnemy(s.value);
        EXPECT_EQ(m.menu->enemyID, s.expected);
        EXPECT_EQ(m.enemyName->text, enemies[size_t(s.expected)].name);
        for (size_t i = 0; i < m.enemyShows.size(); ++i)
            EXPECT_EQ(Shown(m.enemyShows[i]).size(), i == size_t(s.expected) ? 2u : 0u)
                << "entry " << i;
        EXPECT_EQ(m.menu->m_selectedEnemyIsLocked, enemies[size_t(s.expected)].lockByDefault);
        EXPECT_EQ(m.buyEnemyIcon->activeSelf(), enemies[size_t(s.expected)].lockByDefault);
    }
}

TEST_F(MainMenuStepTest, ChangeDifficultyClampsAndTouchesNoLock) {
    Open();
    m.menu->ChangeDifficulty(1);
    m.menu->ChangeDifficulty(1);
    m.menu->ChangeDifficulty(1);
    EXPECT_EQ(m.menu->difficultID, 2);
    EXPECT_EQ(m.difficultName->text, "Hard");
    EXPECT_EQ(m.difficultDescription->text, "Hard description");

    // Difficulties do not refresh the lock display.
    store().SetInt("SchoolLockState", 0);
    // The 0 stored above would lock School at the next refresh. The flag checked below stays
    // false, which shows that a difficulty step does not read the lock keys.
    m.menu->ChangeDifficulty(-1);
    EXPECT_EQ(m.menu->difficultID, 1);
    EXPECT_FALSE(m.menu->m_selectedLevelIsLocked);
    // From entry 1, -5 leads to 0 and the next step is held there.
    m.menu->ChangeDifficulty(-5);
    m.menu->ChangeDifficulty(-1);
    EXPECT_EQ(m.menu->difficultID, 0);
}

TEST_F(MainMenuStepTest, ChangeLevelZeroRefreshesTheLockDisplay) {
    Open();
    m.menu->ChangeLevel(1);
    ASSERT_TRUE(m.menu->m_selectedLevelIsLocked);
    // Stored from outside, so the menu still shows Hospital as locked until something makes it
    // read the key again. ChangeLevel(0) does that without moving the selection.
    store().SetInt("HospitalLockState", 1);
    m.menu->ChangeLevel(0);
    EXPECT_EQ(m.menu->levelID, 1);
    EXPECT_FALSE(m.menu->m_selectedLevelIsLocked);
    EXPECT_FALSE(m.buyLevelIcon->activeSelf());
    EXPECT_TRUE(m.levelShows[1]->activeSelf());
}

TEST_F(MainMenuStepTest, TheLockDisplayFollowsTheStoredValueOrTheDefault) {
    struct Case {
        const char* what;
        bool lockByDefault;
        bool stored;
        int value;
        bool locked;
        int lockState;
    };
    // A stored 1 opens, a stored 0 locks, and an absent key falls back to the entry's default.
    // Another value such as 2 leaves the flag alone, and in a newly opened menu that flag is
    // false, so even an entry locked by default shows as open.
    for (const Case& c : {Case{"absent, open by default", false, false, 0, false, 0},
                          Case{"absent, locked by default", true, false, 0, true, 0},
                          Case{"stored 1 beats the default", true, true, 1, false, 1},
                          Case{"stored 0 locks an open entry", false, true, 0, true, 0},
                          Case{"stored 2 leaves the fresh flag", true, true, 2, false, 2}}) {
        SCOPED_TRACE(c.what);
        store().DeleteAll();
        levels[0].lockByDefault = c.lockByDefault;
        enemies[0].lockByDefault = c.lockByDefault;
        if (c.stored) {
            store().SetInt("SchoolLockState", c.value);
            store().SetInt("Enemy0LockState", c.value);
        }
        Open();
        EXPECT_EQ(m.menu->m_selectedLevelIsLocked, c.locked);
        EXPECT_EQ(m.menu->m_selectedEnemyIsLocked, c.locked);
        EXPECT_EQ(m.buyLevelIcon->activeSelf(), c.locked);
        EXPECT_EQ(m.buyEnemyIcon->activeSelf(), c.locked);
        EXPECT_EQ(m.lockImage->activeSelf(), c.locked);
        EXPECT_EQ(m.play->interactable, !c.locked);
        // The raw stored number is kept here, with 0 for an absent key. An entry that is open by
        // default can therefore have lock state 0, and this field alone does not tell whether it
        // is locked.
        EXPECT_EQ(m.menu->m_levels[0].m_lockState, c.lockState);
        EXPECT_EQ(m.menu->m_enemys[0].m_lockState, c.lockState);
    }
}

TEST_F(MainMenuStepTest, AStrangeStoredValueKeepsTheLockOfThePreviousSelection) {
    store().SetInt("HospitalLockState", 2);
    Open();
    m.menu->ChangeLevel(1);
    EXPECT_FALSE(m.menu->m_selectedLevelIsLocked) << "School was open, the 2 leaves it so";
    EXPECT_FALSE(m.buyLevelIcon->activeSelf());
    // Forest sets the flag to true, and stepping back to Hospital meets the 2, which does not
    // change it. The same entry thus shows open or locked depending on where the selection came
    // from.
    m.menu->ChangeLevel(1);  // Forest, locked by default
    m.menu->ChangeLevel(-1);
    EXPECT_TRUE(m.menu->m_selectedLevelIsLocked) << "now Forest's lock stays";
}

using MainMenuStartTest = MenuTest;

TEST_F(MainMenuStartTest, StartGameStoresTheSelectionInOrderAndLoadsTheLoadingScene) {
    RecordingStore recording(store());
    world.services.prefs = &recording;
    // Both chosen entries are locked by default, and StartGame() refuses a locked one, so they are
    // unlocked in the store first.
    store().SetInt("HospitalLockState", 1);
    store().SetInt("Enemy3LockState", 1);
    Open();
    m.menu->ChangeLevel(1);
    m.menu->ChangeEnemy(1);
    m.menu->ChangeDifficulty(1);
    m.menu->ChangeDifficulty(1);
    // Forgets whatever was recorded up to here, so that the list below holds only the writes of
    // StartGame().
    recording.writes.clear();

    m.menu->StartGame();
    EXPECT_EQ(recording.writes,
              (std::vector<std::string>{"EnemyMode", "GameLevel", "GameDifficulty"}));
    // The stored numbers are the entries' own values, not their positions: enemy entry 1 has mode
    // 3, and difficulty entry 2 stands for 20.
    EXPECT_EQ(store().GetInt("EnemyMode"), 3);
    EXPECT_EQ(store().GetString("GameLevel"), "Hospital");
    EXPECT_EQ(store().GetInt("GameDifficulty"), 20);
    // The scene change is checked after a frame, since StartGame() only asks for it.
    world.Frame();
    EXPECT_EQ(world.scenes->activeName(), "Loading");
    world.services.prefs = world.prefs.get();
}

TEST_F(MainMenuStartTest, ALockedSelectionStartsNothing) {
    struct Case {
        const char* what;
        int level, enemy;
    };
    // One locked half is enough to block the start. The first two rows lock one side each, so a
    // check of only the level or only the enemy would fail here.
    for (const Case& c : {Case{"locked level, open enemy", 1, 0},
                          Case{"open level, locked enemy", 0, 1}, Case{"both locked", 2, 2}}) {
        SCOPED_TRACE(c.what);
        store().DeleteAll();
        Open();
        m.menu->ChangeLevel(c.level);
        m.menu->ChangeEnemy(c.enemy);
        EXPECT_TRUE(m.lockImage->activeSelf());
        EXPECT_FALSE(m.play->interactable);
        m.menu->StartGame();
        // The refusal has to come before the first write; otherwise a later load could find half a
        // selection.
        EXPECT_FALSE(store().HasKey("GameLevel"));
        EXPECT_FALSE(store().HasKey("EnemyMode"));
        EXPECT_FALSE(store().HasKey("GameDifficulty"));
        world.Frame();
        EXPECT_EQ(world.scenes->activeName(), "Menu");
    }
}

TEST_F(MainMenuStartTest, AnUnknownLoadingSceneIsRefusedAndTheMenuStays) {
    Open();
    // A name the scene list does not know. The request is refused with the name in the log, and
    // the menu scene stays active after the next frame.
    m.menu->m_loadingSceneName = "../../etc/passwd";
    LogCapture log;
    m.menu->StartGame();
    world.Frame();
    EXPECT_EQ(world.scenes->activeName(), "Menu");
    EXPECT_TRUE(log.Contains("../../etc/passwd"));
}

TEST_F(MainMenuStartTest, AMenuWithoutEntriesSaysSoAndStartsNothing) {
    levels.clear();
    enemies.clear();
    difficulties.clear();
    // Created before Open(), because the three messages about empty lists come while the menu
    // opens.
    LogCapture log;
    Open();
    EXPECT_TRUE(log.Contains("m_levels is empty"));
    EXPECT_TRUE(log.Contains("m_enemys is empty"));
    EXPECT_TRUE(log.Contains("m_difficults is empty"));
    // There is no entry to index, so these calls must return before they touch the lists.
    // StartGame() reports that it cannot start and stores nothing.
    m.menu->ChangeLevel(1);
    m.menu->ChangeEnemy(-1);
    m.menu->ChangeDifficulty(1);
    m.menu->BuyMode(1);
    m.menu->StartGame();
    EXPECT_TRUE(log.Contains("cant start the game"));
    EXPECT_FALSE(store().HasKey("GameLevel"));
    world.Frame();
    EXPECT_EQ(world.scenes->activeName(), "Menu");
}

TEST_F(MainMenuStartTest, QuitGameAsksTheApplicationToEnd) {
    Open();
    EXPECT_FALSE(world.scenes->quitRequested());
    // Only sets a request that the application can act on; the test goes on running after it.
    m.menu->QuitGame();
    EXPECT_TRUE(world.scenes->quitRequested());
}

using MainMenuSettingsTest = MenuTest;

TEST_F(MainMenuSettingsTest, ApplyConfigStoresBothSlidersAndSetsTheVolume) {
    Open();
    m.volume->SetValue(0.3f);
    m.sensitivity->SetValue(8.0f);
    m.menu->ApplyConfig();
    EXPECT_FLOAT_EQ(store().GetFloat("Volume"), 0.3f);
    EXPECT_FLOAT_EQ(store().GetFloat("Sensitivity"), 8.0f);
    EXPECT_FLOAT_EQ(device.listenerVolume(), 0.3f);

    // A fresh menu reads its sliders from the store, so this shows that the values were saved and
    // not merely left in the old sliders.
    Open();  // the next visit shows what was applied
    EXPECT_FLOAT_EQ(m.volume->value(), 0.3f);
    EXPECT_FLOAT_EQ(m.sensitivity->value(), 8.0f);
}

TEST_F(MainMenuSettingsTest, ClearAllSavesWipesTheStoreAndRelocksBoughtEntries) {
    store().SetInt("XP", 1000);
    store().SetFloat("Volume", 0.2f);
    // Keys that the menu does not use are wiped along with its own: the whole store is emptied,
    // not a list of known keys.
    store().SetString("sceneName", "Event");
    store().SetInt("Outfit", 4);
    Open();
    m.menu->ChangeLevel(1);
    // Hospital costs 300, so 1000 becomes 700 and its unlock is stored. This gives the wipe a
    // bought entry to lock again.
    m.menu->BuyMode(1);
    ASSERT_FALSE(m.menu->m_selectedLevelIsLocked);
    ASSERT_EQ(store().GetInt("XP"), 700);

    m.menu->ClearAllSaves();
    EXPECT_TRUE(store().All().empty());
    EXPECT_EQ(MainMenu::m_XP, 0);
    EXPECT_EQ(m.xp->text, "0 XP");
    // The lock is refreshed as part of the wipe: the unlock key is gone, so the entry's default
    // applies at once, without a change of selection.
    EXPECT_TRUE(m.menu->m_selectedLevelIsLocked) << "Hospital reads its lock default again";
    EXPECT_TRUE(m.buyLevelIcon->activeSelf());
    EXPECT_TRUE(m.lockImage->activeSelf());
    EXPECT_FLOAT_EQ(m.volume->value(), 0.2f) << "the sliders keep their places";
    world.Frame();
    EXPECT_EQ(m.xp->text, "0");
}

using MainMenuBuyTest = MenuTest;

TEST_F(MainMenuBuyTest, BuyingAnEnemyModeWithExactlyThePrice) {
    // The balance equals the price, so this checks that "enough" includes equality: 500 - 500
    // leaves 0, which is stored as a value and not as a missing key.
    store().SetInt("XP", 500);
    Open();
    m.menu->ChangeEnemy(1);  // mode 3, price 500
    ASSERT_TRUE(m.buyEnemyIcon->activeSelf());
    // The argument picks what to buy: 1 is the selected level, 2 the selected enemy.
    m.menu->BuyMode(2);
    EXPECT_EQ(MainMenu::m_XP, 0);
    EXPECT_EQ(store().GetInt("XP"), 0);
    EXPECT_TRUE(store().HasKey("XP"));
    // The key is made from the enemy's mode, 3, and not from its position in the list, 1.
    EXPECT_EQ(store().GetInt("Enemy3LockState"), 1);
    EXPECT_EQ(m.menu->m_enemys[1].m_lockState, 1);
    EXPECT_FALSE(m.buyEnemyIcon->activeSelf());
    EXPECT_FALSE(m.menu->m_selectedEnemyIsLocked);
    EXPECT_FALSE(m.lockImage->activeSelf());
    EXPECT_TRUE(m.play->interactable);
    EXPECT_TRUE(m.setupWindow->activeSelf());
    EXPECT_FALSE(m.enemyNotEnough->activeSelf());
}

TEST_F(MainMenuBuyTest, TheUnlockAndTheBalanceAreStoredAsOneChange) {
    RecordingStore recording(store());
    world.services.prefs = &recording;
    store().SetInt("XP", 600);
    Open();
    m.menu->ChangeEnemy(1);
    recording.writes.clear();
    m.menu->BuyMode(2);
    // The unlock and the payment stand between the begin and end marks, so neither can be stored
    // without the other.
    EXPECT_EQ(recording.writes,
              (std::vector<std::string>{"<begin>", "Enemy3LockState", "XP", "<end>"}));
    world.services.prefs = world.prefs.get();
}

TEST_F(MainMenuBuyTest, OneXpShortShowsTheNoteAndChangesNothing) {
    struct Case {
        const char* what;
        int mode;
        int balance;
    };
    // Each balance lies below the price of what is asked for: 499 against 500, 299 against 300,
    // and 0 against 300.
    for (const Case& c : {Case{"enemy mode 3 at 500", 2, 499},
                          Case{"level Hospital at 300", 1, 299}, Case{"no balance at all", 1, 0}}) {
        SCOPED_TRACE(c.what);
        store().DeleteAll();
        store().SetInt("XP", c.balance);
        Open();
        // Both locked entries are selected in every round, so both buy icons are up and a purchase
        // of the wrong kind would be noticed.
        m.menu->ChangeLevel(1);
        m.menu->ChangeEnemy(1);
        // A copy of the whole store, so that any write by the refused purchase shows up as a
        // difference.
        const auto before = store().All();
        m.menu->BuyMode(c.mode);
        EXPECT_EQ(store().All(), before);
        EXPECT_EQ(MainMenu::m_XP, c.balance);
        // The level and the enemy have separate notes, and only the one for the requested kind may
        // appear.
        EXPECT_EQ(m.enemyNotEnough->activeSelf(), c.mode == 2);
        EXPECT_EQ(m.levelNotEnough->activeSelf(), c.mode == 1);
        EXPECT_TRUE(m.buyEnemyIcon->activeSelf());
        EXPECT_TRUE(m.buyLevelIcon->activeSelf());
        EXPECT_FALSE(m.setupWindow->activeSelf());
        world.Frame();
        EXPECT_TRUE(m.enemyNotEnough->activeSelf() || m.levelNotEnough->activeSelf())
            << "the menu never hides the note itself";
    }
}

TEST_F(MainMenuBuyTest, BuyingALevelLeavesTheRestOfTheBalance) {
    store().SetInt("XP", 1000);
    Open();
    m.menu->ChangeLevel(1);
    m.menu->BuyMode(1);
    EXPECT_EQ(store().GetInt("XP"), 700);
    EXPECT_EQ(store().GetInt("HospitalLockState"), 1);
    EXPECT_FALSE(m.buyLevelIcon->activeSelf());
    EXPECT_EQ(m.xp->text, "700 XP");
    // The level is open by now. Charging again would bring 700 down to 400.
    m.menu->BuyMode(1);  // already open: ignored
    EXPECT_EQ(store().GetInt("XP"), 700);
}

TEST_F(MainMenuBuyTest, AnOpenEntryOrAnotherModeIdBuysNothing) {
    store().SetInt("XP", 1000);
    Open();
    m.menu->ChangeEnemy(1);  // locked enemy, open level
    const auto before = store().All();
    // Mode 1 asks for the level, which is already open, and the other numbers name nothing to buy.
    // The locked enemy is affordable or not, but it may only be bought with mode 2.
    for (int mode : {1, 0, 3, -1}) {
        SCOPED_TRACE("BuyMode(" + std::to_string(mode) + ")");
        m.menu->BuyMode(mode);
        EXPECT_EQ(store().All(), before);
        EXPECT_EQ(MainMenu::m_XP, 1000);
        EXPECT_FALSE(m.setupWindow->activeSelf());
        EXPECT_TRUE(m.menu->m_selectedEnemyIsLocked);
    }
}

TEST_F(MainMenuBuyTest, EntriesSharingAKeyAreBoughtTogether) {
    // The second field forms the lock key, so Day and Night share one stored unlock; the enemies
    // share theirs through mode 4. The prices differ, so the balance shows which entry was paid
    // for.
    levels = {{"Day", "School", true, 100}, {"Night", "School", true, 400}};
    enemies = {{"One", 4, true, 50}, {"Other", 4, true, 60}};
    store().SetInt("XP", 1000);
    Open();
    m.menu->BuyMode(1);
    m.menu->BuyMode(2);
    // 1000 - 100 - 50: the prices of the first level and the first enemy. Night for 400 and Other
    // for 60 are then open without payment.
    EXPECT_EQ(store().GetInt("XP"), 850);
    m.menu->ChangeLevel(1);
    m.menu->ChangeEnemy(1);
    EXPECT_FALSE(m.menu->m_selectedLevelIsLocked);
    EXPECT_FALSE(m.menu->m_selectedEnemyIsLocked);
    m.menu->BuyMode(1);
    m.menu->BuyMode(2);
    EXPECT_EQ(store().GetInt("XP"), 850) << "nothing is charged twice";
}

TEST_F(MainMenuBuyTest, ANegativePriceIsFreeAndNeverRaisesTheBalance) {
    // The most extreme case: subtracting INT_MIN from a balance of INT32_MAX would overflow. The
    // price is treated as 0, so the level is unlocked, the balance stays, and a message is logged.
    levels[1].price = INT_MIN;
    store().SetInt("XP", INT32_MAX);
    Open();
    m.menu->ChangeLevel(1);
    LogCapture log;
    m.menu->BuyMode(1);
    EXPECT_EQ(store().GetInt("XP"), INT32_MAX);
    EXPECT_EQ(store().GetInt("HospitalLockState"), 1);
    EXPECT_TRUE(log.Contains("negative price"));
}

TEST_F(MainMenuBuyTest, ANegativeBalanceBuysNothingAndStaysAsItIs) {
    // Even a price of 0 is more than a balance of -50, so the purchase is refused like one that is
    // too dear: the note appears, no unlock is stored, and the debt is not rounded up to 0.
    enemies[1].price = 0;
    store().SetInt("XP", -50);
    Open();
    m.menu->ChangeEnemy(1);
    m.menu->BuyMode(2);
    EXPECT_EQ(store().GetInt("XP"), -50);
    EXPECT_FALSE(store().HasKey("Enemy3LockState"));
    EXPECT_TRUE(m.enemyNotEnough->activeSelf());
}

}  // namespace
}  // namespace lb::game::test
