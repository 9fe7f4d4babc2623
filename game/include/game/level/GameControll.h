#pragma once
// The one controller of a level scene: set-up from the stored choices,
// counters and panels, pause and settings, tips and the intro text, the
// camera and enemy-eye views, the death sequence, the win and the exit.

#include "game/EngineTypes.h"
#include "game/items/PaperEffectType.h"
#include "game/level/LevelRecords.h"

#include "engine/scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lb {
template <class T>
class Schema;
class AudioDevice;
}  // namespace lb

namespace lb::game {

class PlayerController;
class Enemy;
class ItemsSpawner;
class Inventory;
class Videcam;

class GameControll : public Component {
public:
    static void Reflect(Schema<GameControll>& s);

    // General parameters
    bool m_mobileTouchInput = false;
    PlayerController* player = nullptr;  // creation
    ItemsSpawner* m_spawner = nullptr;   // creation
    Inventory* inventory = nullptr;      // creation
    bool pause = false;                  // runtime
    std::string m_loadingSceneName;
    std::string m_mainMenuSceneName;
    std::vector<DifficultyModes> m_difficultyModes;

    // Enemy Settings
    Text* m_eyesPillsCountText = nullptr;
    std::vector<Enemy*> enemy;  // creation
    Animation* m_eyesPillsAnimationUI = nullptr;
    std::string m_addEyesPillsAnimation;
    int m_eyesCount = 0;
    float m_maxWatchTime = 0;
    float m_currentWatchTime = 0;      // runtime
    bool m_isOnEnemyEyesView = false;  // runtime
    std::vector<EnemyModes> m_enemyModes;

    // Security Cameras System
    const AudioClip* m_videcamChangeSound = nullptr;
    const AudioClip* m_videcamOnSound = nullptr;
    const AudioClip* m_videcamOffSound = nullptr;
    bool m_isOnSecurityCamerasView = false;  // runtime
    std::vector<Videcam*> m_videcams;        // creation
    GameObject* videcamControllPanel = nullptr;
    Text* m_videcamRoomNameText = nullptr;
    int m_currentVidecam = 0;  // runtime

    // UI Settings
    Animation* fadeScreen = nullptr;
    std::string fadeOutAnimName;
    std::string fadeInAnimName;
    GameObject* enemyEyesControllPanel = nullptr;
    GameObject* gameControllPanel = nullptr;
    GameObject* pausePanel = nullptr;
    GameObject* gameOverPanel = nullptr;
    GameObject* gameWinPanel = nullptr;
    Slider* volumeSlider = nullptr;
    Slider* sensitivitySlider = nullptr;

    // Tips Settings
    Text* m_TipText = nullptr;
    float m_TipShowTime = 0;

    // Pictures Settings
    Image* m_currentPicture = nullptr;
    const Sprite* m_nextPicture = nullptr;  // runtime, set by the interaction
    Text* m_currentPapersCountText = nullptr;
    int m_needPicturesCount = 0;
    int m_currenPicturestCount = 0;  // runtime
    Animation* m_paperPicturesAnimationUI = nullptr;
    std::string m_addPaperPictureAnimation;
    effectType m_currentEffect = effectType::Null;  // runtime

    // Start Cutscene Text Printing
    std::string m_cutsceneText;
    GameObject* m_cutscenePanel = nullptr;
    float m_printSpeed = 0;
    Text* m_cutsceneTextArea = nullptr;
    std::vector<const AudioClip*> m_printSound;
    const AudioClip* m_printSpaceSound = nullptr;
    float m_gameHadrnesMultip = 0;  // runtime
    bool m_cutsceneEnded = false;   // runtime
    int m_charID = 0;               // runtime
    int m_charCount = 0;            // runtime, in characters (code points), not bytes
    bool m_cantPrint = false;       // runtime

    // --- operations -----------------------------------------------------------
    void PauseGame();
    void ConfigureApply();
    void ResetPlayerStates();
    void ScreenFade(int state);
    void GameOver();
    void GameWin();
    void MainMenuExit(int type);
    void AddPaperPicture();
    void AddEyePills(int cnt);
    void ChangePaperPictureIcon();
    void ShowTip(int itemId, int type);
    void SkipCutscene();
    void SetEnemyEyes();
    void SetSecurityCameras();
    void SetSecurityCamerasChange(int id);
    // The paper effects are written with the pictures.
    void SetEffect(effectType type);

    /// "PLUS_XP" for leaving with `pictures` collected at exit type 1 (×100)
    /// or 2 (×250): the integer product as a float times `multiplier`,
    /// rounded half to even and kept inside the 32-bit range.
    static int32_t ExitXp(int pictures, int type, float multiplier);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void PrepareGame();
    int GetEnemyModeById(int id) const;
    int GetDifficultyModeById(int id) const;
    void ControllGame();
    void UpdateStats();
    bool SomeEnemySeePlayer() const;
    void Cutscene();
    int GetNearestEnemy() const;
    void DisableCurrentEffect(effectType type);
    Sequence WaitKillAnim(float killTime);
    Sequence WaitFadeAnim(std::string name);
    Sequence WaitForTip(uint64_t tip);
    Sequence WaitCharPrintTime(float speed);
    Sequence WaitCutscene();
    Sequence WaitForEffect(effectType type);

    void EndEnemyEyesView();
    void EndSecurityCamerasView();
    void ShowVidecam(int index, bool show);
    void PlayAt(const AudioClip* clip, const Transform* where);
    void RefreshPapersCount();
    AudioDevice* Audio() const;

    // The intro text as code points, so a multi-byte character prints whole.
    std::vector<char32_t> m_cutsceneChars;
    // Bumped by every tip; a tip timer only clears the line it was started for.
    uint64_t m_tipSerial = 0;
};

}  // namespace lb::game
