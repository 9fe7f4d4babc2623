#pragma once
// The menu scene's hub: books the last level's result, shows the XP balance,
// steps through levels, enemy modes and difficulties with their locks and
// prices, buys unlocks, applies the settings, wipes the store, starts a level.

#include "game/EngineTypes.h"
#include "game/level/LevelRecords.h"

#include "engine/scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class MainMenu : public Component {
public:
    static void Reflect(Schema<MainMenu>& s);

    // Settings
    Slider* volumeSlider = nullptr;
    Slider* sensitivitySlider = nullptr;
    GameObject* m_lockImageGameObject = nullptr;
    Button* m_playButton = nullptr;
    GameObject* m_startGameWindow = nullptr;
    GameObject* m_setupGameWindow = nullptr;
    GameObject* m_returnedFormGameWindow = nullptr;
    Text* m_plus_Xp_text = nullptr;
    Text* m_collectedPicturesCountText = nullptr;

    // Game Setup
    std::string m_loadingSceneName;
    std::vector<LevelSetup> m_levels;
    std::vector<EnemySetup> m_enemys;
    std::vector<DifficultSetup> m_difficults;

    // XP Settings
    Text* m_xp_text = nullptr;

    // Level Settings
    Text* m_levelNameText = nullptr;
    Text* m_levelDescriptionText = nullptr;
    GameObject* m_buyLevelIconGO = nullptr;
    Text* m_levelPriceText = nullptr;
    GameObject* m_level_NotEnoughXP = nullptr;

    // Enemy Settings
    Text* m_enemyNameText = nullptr;
    Text* m_enemyDescriptionText = nullptr;
    GameObject* m_buyEnemyIconGO = nullptr;
    Text* m_enemyPriceText = nullptr;
    GameObject* m_enemy_NotEnoughXP = nullptr;

    // Difficult Settings
    Text* m_difficultNameText = nullptr;
    Text* m_difficultDescriptionText = nullptr;

    // Run-time state
    int32_t levelID = 0;
    int32_t enemyID = 0;
    int32_t difficultID = 0;
    /// The balance in memory, shared by every menu of the run; the stored
    /// "XP" stays the balance of record and is reloaded on creation and each frame.
    static int32_t m_XP;
    bool m_selectedLevelIsLocked = false;
    bool m_selectedEnemyIsLocked = false;

    // --- operations -----------------------------------------------------------
    void GameSetup();
    void UpdateGameInfo();
    /// +1 next, -1 previous, 0 re-shows the current entry; clamps at both ends.
    void ChangeLevel(int value);
    void ChangeEnemy(int value);
    void ChangeDifficulty(int value);
    /// 1 buys the selected level, 2 the selected enemy mode; anything else does nothing.
    void BuyMode(int modeID);
    void ApplyConfig();
    void ClearAllSaves();
    void StartGame();
    void QuitGame();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void BookPendingResult();
    void ShowLevelTexts();
    void ShowEnemyTexts();
    void ShowDifficultTexts();
    void SetEnemyObjectsShown(const EnemySetup& e, bool shown);
    /// Reads an unlock key into `locked`; a stored value other than 0 or 1 leaves it.
    void ReadLock(const std::string& key, bool lockByDefault, int& lockState, bool& locked,
                  GameObject* buyIcon);
    /// Pays `price` from m_XP when it is affordable; false (and the note shown) when not.
    bool Pay(int price, GameObject* notEnoughNote);

    LevelSetup* SelectedLevel();
    EnemySetup* SelectedEnemy();
    DifficultSetup* SelectedDifficult();
};

}  // namespace lb::game
