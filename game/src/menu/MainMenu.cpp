/*
 * Runs the main menu: it books the result of a finished round, shows the XP balance and the
 * settings, lets the user pick and buy a level and an enemy mode, and starts the game. Data passes
 * through the prefs store: OnCreate reads it, purchases and sliders write to it, and StartGame
 * leaves the three choices there before the scene change. The selection lives in three indices,
 * which the Selected functions turn into pointers that are null when out of range. Each change of
 * level or enemy mode ends in UpdateGameInfo, which rereads the locks and switches the play
 * button.
 */
#include "game/menu/MainMenu.h"

#include "game/PrefKeys.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"

#include <algorithm>
#include <string>

namespace lb::game {

// Static, so all MainMenu instances share one balance. It is a working copy of the stored XP,
// which OnCreate reloads before it is shown.
int32_t MainMenu::m_XP = 0;

namespace {

// Scene references are content; a menu missing one still runs the rest.
void Show(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
void Say(Text* t, const std::string& s) {
    if (t) t->SetText(s);
}

// One step of a clamped selection: never past either end, no wrap-around.
int32_t Step(int32_t index, int value, size_t count) {
    // Only the sign of value counts: with 3 entries, index 1 and value 5 give 2, and index 2 stays
    // 2. Comparing index + 1 with count also works for an empty list, where count - 1 would wrap
    // around.
    if (value > 0 && static_cast<size_t>(index) + 1 < count) return index + 1;
    if (value < 0 && index > 0) return index - 1;
    return index;
}

// A runner may have no sound device at all (a headless host); the menu works without it.
void SetListenerVolume(Scene& scene, float volume) {
    if (AudioDevice* device = scene.services().audio) device->SetListenerVolume(volume);
}

template <class E>
E* At(std::vector<E>& list, int32_t index) {
    // Null covers an empty list as well as a bad index. The pointer leads into the vector itself,
    // so a write through it reaches the listed entry, and it must not be kept across a change of
    // the list's size.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(index)];
}

}  // namespace

void MainMenu::Reflect(Schema<MainMenu>& s) {
    s.Field("volumeSlider", &MainMenu::volumeSlider);
    s.Field("sensitivitySlider", &MainMenu::sensitivitySlider);
    s.Field("m_lockImageGameObject", &MainMenu::m_lockImageGameObject);
    s.Field("m_playButton", &MainMenu::m_playButton);
    s.Field("m_startGameWindow", &MainMenu::m_startGameWindow);
    s.Field("m_setupGameWindow", &MainMenu::m_setupGameWindow);
    s.Field("m_returnedFormGameWindow", &MainMenu::m_returnedFormGameWindow);
    s.Field("m_plus_Xp_text", &MainMenu::m_plus_Xp_text);
    s.Field("m_collectedPicturesCountText", &MainMenu::m_collectedPicturesCountText);
    s.Field("m_loadingSceneName", &MainMenu::m_loadingSceneName);
    s.Field("m_levels", &MainMenu::m_levels);
    s.Field("m_enemys", &MainMenu::m_enemys);
    s.Field("m_difficults", &MainMenu::m_difficults);
    s.Field("m_xp_text", &MainMenu::m_xp_text);
    s.Field("m_levelNameText", &MainMenu::m_levelNameText);
    s.Field("m_levelDescriptionText", &MainMenu::m_levelDescriptionText);
    s.Field("m_buyLevelIconGO", &MainMenu::m_buyLevelIconGO);
    s.Field("m_levelPriceText", &MainMenu::m_levelPriceText);
    s.Field("m_level_NotEnoughXP", &MainMenu::m_level_NotEnoughXP);
    s.Field("m_enemyNameText", &MainMenu::m_enemyNameText);
    s.Field("m_enemyDescriptionText", &MainMenu::m_enemyDescriptionText);
    s.Field("m_buyEnemyIconGO", &MainMenu::m_buyEnemyIconGO);
    s.Field("m_enemyPriceText", &MainMenu::m_enemyPriceText);
    s.Field("m_enemy_NotEnoughXP", &MainMenu::m_enemy_NotEnoughXP);
    s.Field("m_difficultNameText", &MainMenu::m_difficultNameText);
    s.Field("m_difficultDescriptionText", &MainMenu::m_difficultDescriptionText);

    s.Private("levelID", &MainMenu::levelID);
    s.Private("enemyID", &MainMenu::enemyID);
    s.Private("difficultID", &MainMenu::difficultID);
    s.Private("m_selectedLevelIsLocked", &MainMenu::m_selectedLevelIsLocked);
    s.Private("m_selectedEnemyIsLocked", &MainMenu::m_selectedEnemyIsLocked);

    s.Operation("GameSetup", &MainMenu::GameSetup);
    s.Operation("UpdateGameInfo", &MainMenu::UpdateGameInfo);
    s.Operation("ChangeLevel", &MainMenu::ChangeLevel);
    s.Operation("ChangeEnemy", &MainMenu::ChangeEnemy);
    s.Operation("ChangeDifficulty", &MainMenu::ChangeDifficulty);
    s.Operation("BuyMode", &MainMenu::BuyMode);
    s.Operation("ApplyConfig", &MainMenu::ApplyConfig);
    s.Operation("ClearAllSaves", &MainMenu::ClearAllSaves);
    s.Operation("StartGame", &MainMenu::StartGame);
    s.Operation("QuitGame", &MainMenu::QuitGame);
}

LevelSetup* MainMenu::SelectedLevel() {
    return At(m_levels, levelID);
}
EnemySetup* MainMenu::SelectedEnemy() {
    return At(m_enemys, enemyID);
}
DifficultSetup* MainMenu::SelectedDifficult() {
    return At(m_difficults, difficultID);
}

void MainMenu::OnCreate() {
    if (m_levels.empty()) Log::Write("MainMenu: m_levels is empty, no level can be chosen");
    if (m_enemys.empty()) Log::Write("MainMenu: m_enemys is empty, no enemy mode can be chosen");
    if (m_difficults.empty())
        Log::Write("MainMenu: m_difficults is empty, no difficulty can be chosen");

    PrefsStore& store = prefs();
    // Comes before the balance is read below, so the first XP text already includes what the last
    // round earned.
    BookPendingResult();

    m_XP = store.GetInt(keys::Xp);
    Say(m_xp_text, std::to_string(m_XP) + " XP");

    // Stored settings are shown without firing the sliders' change events: a
    // slider wired to ApplyConfig would otherwise write the other slider's
    // scene value over the stored one before it is read.
    const float volume = store.HasKey(keys::Volume) ? store.GetFloat(keys::Volume) : 1.0f;
    // With no stored value the volume is 1. The device is set directly because the silent slider
    // update below does not run ApplyConfig.
    SetListenerVolume(scene(), volume);
    if (volumeSlider) volumeSlider->SetValueWithoutNotify(volume);

    // The fallback is half the slider's maximum: a maxValue of 10 gives 5. It is only displayed
    // here and reaches the store when ApplyConfig runs.
    if (sensitivitySlider) {
        const float sensitivity = store.HasKey(keys::Sensitivity)
                                      ? store.GetFloat(keys::Sensitivity)
                                      : sensitivitySlider->maxValue / 2;
        sensitivitySlider->SetValueWithoutNotify(sensitivity);
    }

    GameSetup();
}

// Acts only when the return flag is exactly 1, so an ordinary visit to the menu leaves windows and
// balance alone. With 100 XP stored and 40 earned, it stores 140 and shows "+ 40".
void MainMenu::BookPendingResult() {
    PrefsStore& store = prefs();
    if (!store.HasKey(keys::ReturnFromGame) || store.GetInt(keys::ReturnFromGame) != 1) return;

    Show(m_returnedFormGameWindow, true);
    Show(m_startGameWindow, false);

    // The new balance and the cleared flag reach the disk together: a kill
    // between them must never book the same result twice.
    PrefsBatch batch(store);
    const int32_t earned = store.HasKey(keys::PlusXp) ? store.GetInt(keys::PlusXp) : 0;
    // Saturates instead of wrapping: a balance near the limit keeps what it had.
    m_XP = math::SaturatingAdd(store.GetInt(keys::Xp), earned);
    store.SetInt(keys::Xp, m_XP);

    Say(m_plus_Xp_text, "+ " + std::to_string(earned));
    if (store.HasKey(keys::CollectedPictures))
        Say(m_collectedPicturesCountText,
            "You Collect " + std::to_string(store.GetInt(keys::CollectedPictures)) + " Pictures!");

    // PLUS_XP stays; the 0 here is what keeps it from being booked twice.
    store.SetInt(keys::ReturnFromGame, 0);
    // Cleared only after the text above has read the count.
    store.SetInt(keys::CollectedPictures, 0);
}

void MainMenu::OnUpdate() {
    // Reloading on each update picks up XP stored by others. It also means that a change to m_XP
    // must be stored in the same step, or the old balance comes back here.
    m_XP = prefs().GetInt(keys::Xp);
    Say(m_xp_text, std::to_string(m_XP));
}

// With no valid selection the texts keep what they showed before; the enemy and difficulty
// versions do the same.
void MainMenu::ShowLevelTexts() {
    if (LevelSetup* l = SelectedLevel()) {
        Say(m_levelNameText, l->name);
        Say(m_levelDescriptionText, l->m_description);
    }
}

void MainMenu::ShowEnemyTexts() {
    if (EnemySetup* e = SelectedEnemy()) {
        Say(m_enemyNameText, e->name);
        Say(m_enemyDescriptionText, e->m_description);
    }
}

void MainMenu::ShowDifficultTexts() {
    if (DifficultSetup* d = SelectedDifficult()) {
        Say(m_difficultNameText, d->name);
        Say(m_difficultDescriptionText, d->m_description);
    }
}

void MainMenu::SetEnemyObjectsShown(const EnemySetup& e, bool shown) {
    for (GameObject* o : e.m_enemyShowGameobject) Show(o, shown);
}

// Brings the display in line with the starting indices. It shows the selected objects but hides
// none of the others, so those have to be hidden in the scene already.
void MainMenu::GameSetup() {
    ShowLevelTexts();
    ShowEnemyTexts();
    ShowDifficultTexts();
    if (LevelSetup* l = SelectedLevel()) Show(l->m_levelShowGameobject, true);
    if (EnemySetup* e = SelectedEnemy()) SetEnemyObjectsShown(*e, true);
    UpdateGameInfo();
}

// A stored 0 means locked and 1 means unlocked; without a key the entry's own default decides and
// lockState is left alone. For example, a stored 7 is copied to lockState, while locked and the
// buy icon keep their last state.
void MainMenu::ReadLock(const std::string& key, bool lockByDefault, int& lockState, bool& locked,
                        GameObject* buyIcon) {
    PrefsStore& store = prefs();
    if (store.HasKey(key)) {
        const int32_t v = store.GetInt(key);
        lockState = v;
        if (v != 0 && v != 1) return;  // not a value the game writes: leave the display
        locked = v == 0;
    } else {
        locked = lockByDefault;
    }
    Show(buyIcon, locked);
}

void MainMenu::UpdateGameInfo() {
    Say(m_xp_text, std::to_string(m_XP) + " XP");

    LevelSetup* level = SelectedLevel();
    EnemySetup* enemy = SelectedEnemy();
    if (level)
        ReadLock(keys::LevelLockKey(level->m_sceneName), level->m_lockByDefault, level->m_lockState,
                 m_selectedLevelIsLocked, m_buyLevelIconGO);
    if (enemy)
        ReadLock(keys::EnemyModeLockKey(enemy->m_enemyModeId), enemy->m_lockByDefault,
                 enemy->m_lockState, m_selectedEnemyIsLocked, m_buyEnemyIconGO);

    // One lock is enough to block play. If a list has no selected entry, its flag was not
    // refreshed above and still counts with its last value.
    const bool locked = m_selectedLevelIsLocked || m_selectedEnemyIsLocked;
    Show(m_lockImageGameObject, locked);
    if (m_playButton) m_playButton->SetInteractable(!locked);

    if (level) Say(m_levelPriceText, std::to_string(level->m_price));
    if (enemy) Say(m_enemyPriceText, std::to_string(enemy->m_price));
}

void MainMenu::ChangeLevel(int value) {
    const int32_t next = Step(levelID, value, m_levels.size());
    if (next != levelID) {
        // The old object is hidden while levelID still points to it; after the assignment
        // SelectedLevel would return the new entry. At either end of the list next equals levelID,
        // so nothing is hidden.
        if (LevelSetup* l = SelectedLevel()) Show(l->m_levelShowGameobject, false);
        levelID = next;
    }
    ShowLevelTexts();
    if (LevelSetup* l = SelectedLevel()) Show(l->m_levelShowGameobject, true);
    UpdateGameInfo();
}

void MainMenu::ChangeEnemy(int value) {
    const int32_t next = Step(enemyID, value, m_enemys.size());
    if (next != enemyID) {
        // An enemy mode can own several objects. The old set is hidden before the new one is
        // shown, so an object that belongs to both ends up visible.
        if (EnemySetup* e = SelectedEnemy()) SetEnemyObjectsShown(*e, false);
        enemyID = next;
    }
    ShowEnemyTexts();
    if (EnemySetup* e = SelectedEnemy()) SetEnemyObjectsShown(*e, true);
    UpdateGameInfo();
}

// Difficulty plays no part in locks or prices, so UpdateGameInfo is not needed here.
void MainMenu::ChangeDifficulty(int value) {
    difficultID = Step(difficultID, value, m_difficults.size());
    ShowDifficultTexts();
}

// Takes the price from m_XP only; storing the new balance is left to the caller. With 120 XP, a
// price of 50 leaves 70 and returns true, while 150 shows the note, leaves 120 and returns false.
// A price equal to the balance is accepted.
bool MainMenu::Pay(int price, GameObject* notEnoughNote) {
    if (price < 0) {
        // A negative price would raise the balance (and could overflow it).
        Log::Write("MainMenu: negative price " + std::to_string(price) + " treated as 0");
        price = 0;
    }
    if (m_XP < price) {
        Show(notEnoughNote, true);
        return false;
    }
    m_XP -= price;  // m_XP >= price >= 0: cannot go below 0 or overflow
    return true;
}

// Mode 1 buys the selected level and mode 2 the selected enemy mode; other numbers do nothing. The
// lock flag is checked before Pay, so an entry that is already unlocked is not charged again.
void MainMenu::BuyMode(int modeID) {
    PrefsStore& store = prefs();
    // The unlock and the balance that paid for it are stored together.
    PrefsBatch batch(store);
    if (modeID == 2) {
        EnemySetup* enemy = SelectedEnemy();
        if (!m_selectedEnemyIsLocked || !enemy) return;
        if (!Pay(enemy->m_price, m_enemy_NotEnoughXP)) return;
        enemy->m_lockState = 1;
        store.SetInt(keys::EnemyModeLockKey(enemy->m_enemyModeId), 1);
    } else if (modeID == 1) {
        LevelSetup* level = SelectedLevel();
        if (!m_selectedLevelIsLocked || !level) return;
        if (!Pay(level->m_price, m_level_NotEnoughXP)) return;
        level->m_lockState = 1;
        store.SetInt(keys::LevelLockKey(level->m_sceneName), 1);
    } else {
        return;
    }
    // Reached only after a successful payment, since the refused cases have returned by now
    // without writing to the store.
    store.SetInt(keys::Xp, m_XP);
    Show(m_setupGameWindow, true);
    // Must follow the lock key's write: it reads that key back to clear the lock flag and the buy
    // icon. Play opens only if the other choice is unlocked too.
    UpdateGameInfo();
}

void MainMenu::ApplyConfig() {
    PrefsStore& store = prefs();
    if (volumeSlider) store.SetFloat(keys::Volume, volumeSlider->value());
    if (sensitivitySlider) store.SetFloat(keys::Sensitivity, sensitivitySlider->value());
    // Reads the volume back from the store instead of the slider, so the device gets a value even
    // in a menu that has no volume slider.
    SetListenerVolume(scene(), store.HasKey(keys::Volume) ? store.GetFloat(keys::Volume) : 1.0f);
}

void MainMenu::ClearAllSaves() {
    m_XP = 0;
    Say(m_xp_text, "0");
    prefs().DeleteAll();
    // With the keys deleted, the refresh falls back to each selected entry's default lock. It
    // prints m_XP without reading the store, which is why the balance was set to 0 by hand above.
    UpdateGameInfo();
}

void MainMenu::StartGame() {
    // The disabled play button is not the only guard, because StartGame is an operation of its
    // own.
    if (m_selectedEnemyIsLocked || m_selectedLevelIsLocked) return;
    LevelSetup* level = SelectedLevel();
    EnemySetup* enemy = SelectedEnemy();
    DifficultSetup* difficult = SelectedDifficult();
    if (!level || !enemy || !difficult) {
        Log::Write("MainMenu: cant start the game without a level, an enemy mode and a difficulty");
        return;
    }
    PrefsStore& store = prefs();
    // The choices are written before the scene change so that they are in the store when the next
    // scene starts. LoadScene gets the loading scene's name; the level's own scene name is passed
    // on only through the GameLevel key.
    store.SetInt(keys::EnemyMode, enemy->m_enemyModeId);
    store.SetString(keys::GameLevel, level->m_sceneName);
    store.SetInt(keys::GameDifficulty, difficult->m_difficultId);
    sceneManager().LoadScene(m_loadingSceneName);
}

void MainMenu::QuitGame() {
    sceneManager().Quit();
}

}  // namespace lb::game
