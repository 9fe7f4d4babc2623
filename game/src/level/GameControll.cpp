/*
 * Runs a level from intro to exit. OnCreate gathers the scene's parts, hides the enemies and locks
 * the player; PrepareGame applies stored settings and picks the chosen mode's enemies. OnUpdate
 * prints the intro character by character, and WaitCutscene, started by SkipCutscene, frees the
 * player and brings those enemies back. The pause menu, camera view, enemy-eye view and win screen
 * all work through player->locked, so a change to one affects the others. Delays are sequences
 * running beside the frame updates, so state may have changed when they wake.
 */
#include "game/level/GameControll.h"

#include "game/PrefKeys.h"
#include "game/enemy/Enemy.h"
#include "game/items/Inventory.h"
#include "game/level/ItemsSpawner.h"
#include "game/level/Videcam.h"
#include "game/player/PlayerController.h"

#include "engine/ads/AdService.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"

#include <algorithm>
#include <limits>

namespace lb::game {

namespace {

// The intro text is content and may hold any character; a byte that is not
// valid UTF-8 prints as U+FFFD rather than breaking the text around it.
std::vector<char32_t> DecodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The leading bits give the length: 110 means two bytes, 1110 three, 11110 four. A
        // continuation byte (10) in this place gets 0 and is rejected.
        int len = b < 0x80           ? 1
                  : (b >> 5) == 0x6  ? 2
                  : (b >> 4) == 0xE  ? 3
                  : (b >> 3) == 0x1E ? 4
                                     : 0;
        // Strips the length bits from the first byte. For C3 A9 this leaves 3, and the loop below
        // makes (3 << 6) | 0x29 = E9.
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // Checks that the whole sequence fits before the loop reads it, so text cut off in
        // mid-character is not read past its end.
        bool ok = len > 0 && i + size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((c >> 6) != 0x2)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
                   (len == 4 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
            ok = false;
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Skips one byte, not the supposed length, so that good characters after a broken one
            // survive: E2 82 41 gives two replacement characters and then A.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

// The inverse of DecodeUtf8, which has already filtered out surrogates and values past 10FFFF;
// nothing here tests for them. Example: 20AC is below 10000 and becomes E2 82 AC.
void AppendUtf8(std::string& s, char32_t cp) {
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
}

// Unicode White_Space.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Panels and cameras are optional in a scene; the null test here lets callers pass them unchecked.
void SetShown(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

// Same tolerance as SetShown, for animations that are not set.
void Play(Animation* a, const std::string& clip) {
    if (a) a->Play(clip);
}

}  // namespace

void GameControll::Reflect(Schema<GameControll>& s) {
    // General parameters
    s.Field("m_mobileTouchInput", &GameControll::m_mobileTouchInput);
    s.Hidden("player", &GameControll::player);
    s.Hidden("m_spawner", &GameControll::m_spawner);
    s.Hidden("inventory", &GameControll::inventory);
    s.Private("pause", &GameControll::pause);
    s.Field("m_loadingSceneName", &GameControll::m_loadingSceneName);
    s.Field("m_mainMenuSceneName", &GameControll::m_mainMenuSceneName);
    s.Field("m_difficultyModes", &GameControll::m_difficultyModes);
    // Enemy Settings
    s.Field("m_eyesPillsCountText", &GameControll::m_eyesPillsCountText);
    s.Hidden("enemy", &GameControll::enemy);
    s.Field("m_eyesPillsAnimationUI", &GameControll::m_eyesPillsAnimationUI);
    s.Field("m_addEyesPillsAnimation", &GameControll::m_addEyesPillsAnimation);
    s.Field("m_eyesCount", &GameControll::m_eyesCount);
    s.Field("m_maxWatchTime", &GameControll::m_maxWatchTime);
    s.Private("m_currentWatchTime", &GameControll::m_currentWatchTime);
    s.Private("m_isOnEnemyEyesView", &GameControll::m_isOnEnemyEyesView);
    s.Field("m_enemyModes", &GameControll::m_enemyModes);
    // Security Cameras System
    s.Field("m_videcamChangeSound", &GameControll::m_videcamChangeSound);
    s.Field("m_videcamOnSound", &GameControll::m_videcamOnSound);
    s.Field("m_videcamOffSound", &GameControll::m_videcamOffSound);
    s.Private("m_isOnSecurityCamerasView", &GameControll::m_isOnSecurityCamerasView);
    s.Hidden("m_videcams", &GameControll::m_videcams);
    s.Field("videcamControllPanel", &GameControll::videcamControllPanel);
    s.Field("m_videcamRoomNameText", &GameControll::m_videcamRoomNameText);
    s.Private("m_currentVidecam", &GameControll::m_currentVidecam);
    // UI Settings
    s.Field("fadeScreen", &GameControll::fadeScreen);
    s.Field("fadeOutAnimName", &GameControll::fadeOutAnimName);
    s.Field("fadeInAnimName", &GameControll::fadeInAnimName);
    s.Field("enemyEyesControllPanel", &GameControll::enemyEyesControllPanel);
    s.Field("gameControllPanel", &GameControll::gameControllPanel);
    s.Field("pausePanel", &GameControll::pausePanel);
    s.Field("gameOverPanel", &GameControll::gameOverPanel);
    s.Field("gameWinPanel", &GameControll::gameWinPanel);
    s.Field("volumeSlider", &GameControll::volumeSlider);
    s.Field("sensitivitySlider", &GameControll::sensitivitySlider);
    // Tips Settings
    s.Field("m_TipText", &GameControll::m_TipText);
    s.Field("m_TipShowTime", &GameControll::m_TipShowTime);
    // Pictures Settings
    s.Field("m_currentPicture", &GameControll::m_currentPicture);
    s.Hidden("m_nextPicture", &GameControll::m_nextPicture);
    s.Field("m_currentPapersCountText", &GameControll::m_currentPapersCountText);
    s.Field("m_needPicturesCount", &GameControll::m_needPicturesCount);
    s.Hidden("m_currenPicturestCount", &GameControll::m_currenPicturestCount);
    s.Field("m_paperPicturesAnimationUI", &GameControll::m_paperPicturesAnimationUI);
    s.Field("m_addPaperPictureAnimation", &GameControll::m_addPaperPictureAnimation);
    s.Private("m_currentEffect", &GameControll::m_currentEffect);
    // Start Cutscene Text Printing
    s.Field("m_cutsceneText", &GameControll::m_cutsceneText);
    s.Field("m_cutscenePanel", &GameControll::m_cutscenePanel);
    s.Field("m_printSpeed", &GameControll::m_printSpeed);
    s.Field("m_cutsceneTextArea", &GameControll::m_cutsceneTextArea);
    s.Field("m_printSound", &GameControll::m_printSound);
    s.Field("m_printSpaceSound", &GameControll::m_printSpaceSound);
    s.Private("m_gameHadrnesMultip", &GameControll::m_gameHadrnesMultip);
    s.Private("m_cutsceneEnded", &GameControll::m_cutsceneEnded);
    s.Private("m_charID", &GameControll::m_charID);
    s.Private("m_charCount", &GameControll::m_charCount);
    s.Private("m_cantPrint", &GameControll::m_cantPrint);

    // ShowTip takes two arguments and is called from code only.
    s.Operation("PauseGame", &GameControll::PauseGame);
    s.Operation("ConfigureApply", &GameControll::ConfigureApply);
    s.Operation("ResetPlayerStates", &GameControll::ResetPlayerStates);
    s.Operation("ScreenFade", &GameControll::ScreenFade);
    s.Operation("GameOver", &GameControll::GameOver);
    s.Operation("GameWin", &GameControll::GameWin);
    s.Operation("MainMenuExit", &GameControll::MainMenuExit);
    s.Operation("AddPaperPicture", &GameControll::AddPaperPicture);
    s.Operation("AddEyePills", &GameControll::AddEyePills);
    s.Operation("ChangePaperPictureIcon", &GameControll::ChangePaperPictureIcon);
    s.Operation("SkipCutscene", &GameControll::SkipCutscene);
    s.Operation("SetEnemyEyes", &GameControll::SetEnemyEyes);
    s.Operation("SetSecurityCameras", &GameControll::SetSecurityCameras);
    s.Operation("SetSecurityCamerasChange", &GameControll::SetSecurityCamerasChange);
}

AudioDevice* GameControll::Audio() const {
    return scene().services().audio;
}

// --- set-up -------------------------------------------------------------------

void GameControll::OnCreate() {
    // Collects the enabled enemies just to hide them further down; the list is then emptied and
    // refilled by PrepareGame with the chosen mode's enemies.
    enemy.clear();
    for (Enemy* e : scene().FindAll<Enemy>())
        if (e->enabled()) enemy.push_back(e);

    player = scene().FindFirst<PlayerController>();
    if (!player) Log::Write("GameControll: no PlayerController in the scene");
    m_videcams = scene().FindAll<Videcam>();
    m_spawner = GetComponent<ItemsSpawner>();
    inventory = GetComponent<Inventory>();

    m_cutsceneChars = DecodeUtf8(m_cutsceneText);
    // Counts characters, not bytes: an accented letter stored in two bytes is one printing step.
    m_charCount = int(m_cutsceneChars.size());
    SetShown(m_cutscenePanel, true);
    // Stays locked through the intro; WaitCutscene releases it.
    if (player) player->locked = true;

    if (m_TipText) {
        m_TipText->text.clear();
        m_TipText->gameObject().SetActive(false);
    }

    // Every enemy waits hidden; the chosen mode's ones come back after the intro.
    for (Enemy* e : enemy) e->gameObject().SetActive(false);
    // Must follow the hiding loop and precede PrepareGame, which appends to this list.
    enemy.clear();

    PrepareGame();
}

void GameControll::PrepareGame() {
    PrefsStore& store = prefs();

    // Without a stored volume full volume applies. The slider is set without notification, so
    // showing the value does not count as the user changing it.
    const float volume = store.HasKey(keys::Volume) ? store.GetFloat(keys::Volume) : 1.0f;
    if (AudioDevice* a = Audio()) a->SetListenerVolume(volume);
    if (volumeSlider) volumeSlider->SetValueWithoutNotify(volume);

    if (store.HasKey(keys::Sensitivity)) {
        const float sensitivity = store.GetFloat(keys::Sensitivity);
        if (player) player->mouseSensetivity = sensitivity;
        if (sensitivitySlider) sensitivitySlider->SetValueWithoutNotify(sensitivity);
    } else if (sensitivitySlider) {
        // With nothing stored the slider goes to the middle, for example 5 when its maximum is 10,
        // and the player gets the value read back from it. Without a slider the player keeps its
        // own sensitivity.
        sensitivitySlider->SetValueWithoutNotify(sensitivitySlider->maxValue / 2);
        if (player) player->mouseSensetivity = sensitivitySlider->value();
    }

    // A missing key means mode id 0. The id is looked up in the list and is not a position in it.
    const int modeId = store.HasKey(keys::EnemyMode) ? store.GetInt(keys::EnemyMode) : 0;
    const int mode = GetEnemyModeById(modeId);
    // With no matching mode the enemy list stays empty: none come back after the intro, and
    // SetEnemyEyes spends no pill.
    if (mode == -1) {
        Log::Write("Wrond enemy mode id, cant find mode in Enemy Modes list");
    } else {
        for (Enemy* e : m_enemyModes[size_t(mode)].m_enemys)
            if (e) enemy.push_back(e);
    }

    int difficulty = -1;
    if (store.HasKey(keys::GameDifficulty)) {
        difficulty = GetDifficultyModeById(store.GetInt(keys::GameDifficulty));
        if (difficulty == -1) {
            Log::Write("Wrond difficulty mode id, cant find mode in difficulty Modes list");
            // Leaves the multiplier and the enemies' own values as they were.
            return;
        }
    } else {
        difficulty = GetDifficultyModeById(0);
        if (difficulty == -1) return;
    }

    const DifficultyModes& d = m_difficultyModes[size_t(difficulty)];
    m_gameHadrnesMultip = d.m_XP_Multiplayer;
    // Tunes only the enemies picked above, so the mode has to be settled before the difficulty.
    // Null entries were already filtered out there.
    for (Enemy* e : enemy) {
        e->seeDistance = d.m_enemySeeDistance;
        e->enemyFOV = d.m_enemyFOV;
        e->lostTime = d.m_enemyLostTime;
        e->walkSpeed = d.m_enemyMoveSpeed;
    }
}

// Turns a mode id into a position in m_enemyModes, or -1. The first match wins.
int GameControll::GetEnemyModeById(int id) const {
    for (size_t i = 0; i < m_enemyModes.size(); ++i)
        if (m_enemyModes[i].m_enemyModeId == id) return int(i);
    return -1;
}

int GameControll::GetDifficultyModeById(int id) const {
    for (size_t i = 0; i < m_difficultyModes.size(); ++i)
        if (m_difficultyModes[i].m_DifficultyModeId == id) return int(i);
    return -1;
}

// Spawns the pictures and pills and puts the interface in its starting state. The time scale is
// reset in case it was left at another value.
void GameControll::OnFirstFrame() {
    if (m_spawner) {
        m_spawner->SpawnPictures(m_needPicturesCount);
        m_spawner->SpawnPills();
    }
    time().SetTimeScale(1);
    SetShown(pausePanel, false);
    SetShown(enemyEyesControllPanel, false);
    // Writes the starting line, such as 0/8 when eight pictures are needed.
    RefreshPapersCount();
}

// --- every frame --------------------------------------------------------------

void GameControll::OnUpdate() {
    ControllGame();
    UpdateStats();
    Cutscene();
}

void GameControll::ControllGame() {
    if (input().GetButtonDown("Pause")) PauseGame();
    if (m_isOnEnemyEyesView) {
        // SetEnemyEyes is a toggle, and with the view on this call closes it. The time is tested
        // before it is added to, so the view ends one frame after the sum reaches the limit.
        if (m_currentWatchTime >= m_maxWatchTime)
            SetEnemyEyes();
        else
            m_currentWatchTime += time().deltaTime();
    }
}

void GameControll::UpdateStats() {
    if (m_eyesPillsCountText) m_eyesPillsCountText->text = std::to_string(m_eyesCount);
    // Tells the player each frame whether at least one enemy in the list sees it.
    if (player) player->m_enemySeePlayer = SomeEnemySeePlayer();
}

bool GameControll::SomeEnemySeePlayer() const {
    return std::any_of(enemy.begin(), enemy.end(),
                       [](const Enemy* e) { return e && e->seePlayer; });
}

// --- pause and settings -------------------------------------------------------

void GameControll::PauseGame() {
    // Closing is tested first, so an open menu can be closed even while lockedByDying is set.
    if (pause) {
        pause = false;
        SetShown(pausePanel, false);
        time().SetTimeScale(1);
        if (player) player->locked = false;
        return;
    }
    // GameWin sets lockedByDying, which keeps the pause menu from opening over the win panel.
    if (player && player->lockedByDying) return;
    pause = true;
    SetShown(pausePanel, true);
    // The world keeps running under the pause menu; only the player stops.
    time().SetTimeScale(1);
    if (player) player->locked = true;
    ads().ShowInterstitial();
}

// Saves the slider values first, then applies what the store holds. A missing slider therefore
// leaves the stored value in force, and a setting with neither slider nor key is not touched.
void GameControll::ConfigureApply() {
    PrefsStore& store = prefs();
    if (volumeSlider) store.SetFloat(keys::Volume, volumeSlider->value());
    if (sensitivitySlider) store.SetFloat(keys::Sensitivity, sensitivitySlider->value());
    if (store.HasKey(keys::Volume))
        if (AudioDevice* a = Audio()) a->SetListenerVolume(store.GetFloat(keys::Volume));
    if (player && store.HasKey(keys::Sensitivity))
        player->mouseSensetivity = store.GetFloat(keys::Sensitivity);
}

// --- death, win and exit ------------------------------------------------------

void GameControll::ResetPlayerStates() {
    if (m_isOnEnemyEyesView) EndEnemyEyesView();
    if (m_isOnSecurityCamerasView) EndSecurityCamerasView();
}

// States 0 and 1 just play a fade. State 2 begins the death chain: WaitKillAnim waits 1.2 seconds
// and starts the fade, WaitFadeAnim waits for its length, then GameOver shows the panel.
void GameControll::ScreenFade(int state) {
    switch (state) {
        case 0:
            Play(fadeScreen, fadeOutAnimName);
            break;
        case 1:
            Play(fadeScreen, fadeInAnimName);
            break;
        case 2:
            StartSequence(WaitKillAnim(1.2f));
            break;
        default:
            break;
    }
}

Sequence GameControll::WaitKillAnim(float killTime) {
    co_await WaitSeconds(killTime);
    Play(fadeScreen, fadeInAnimName);
    StartSequence(WaitFadeAnim(fadeInAnimName));
}

// The name is taken by value because a sequence outlives the call that started it; a reference
// might be gone when it resumes.
Sequence GameControll::WaitFadeAnim(std::string name) {
    // Without a fade screen the wait is 0, so GameOver is still reached.
    co_await WaitSeconds(fadeScreen ? fadeScreen->GetClipLength(name) : 0.0f);
    GameOver();
}

void GameControll::GameOver() {
    SetShown(gameOverPanel, true);
    ads().ShowInterstitial();
}

void GameControll::GameWin() {
    SetShown(gameControllPanel, false);
    SetShown(gameWinPanel, true);
    if (player) {
        player->locked = true;
        // Keeps PauseGame from opening its menu after the win.
        player->lockedByDying = true;
    }
    ads().ShowInterstitial();
    for (Enemy* e : enemy)
        if (e) e->gameObject().SetActive(false);
}

// XP for a finished level: pictures times 100, or times 250 for type 2, scaled by the difficulty
// multiplier. Eight pictures at 1.5 give 1200 for type 1 and 3000 for type 2. Ten million pictures
// at 250 would be 2.5 billion, beyond int32, hence the 64-bit product and the clamp.
int32_t GameControll::ExitXp(int pictures, int type, float multiplier) {
    const int64_t k = type == 2 ? 250 : 100;
    // The count times k is an integer; a count that large cannot happen in a
    // level, but the product must still not overflow.
    const int64_t product = int64_t(pictures) * k;
    const float base = float(std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
    return math::RoundToEvenInt(double(multiplier * base));
}

// Type 0 leaves without a result, so the keys for pictures and XP keep their old values. Types 1
// and 2 store one. Any other value is ignored and the level goes on.
void GameControll::MainMenuExit(int type) {
    if (type < 0 || type > 2) return;
    PrefsStore& store = prefs();
    {
        // One change on disk: a kill between these writes must not leave a
        // result flagged with the previous level's XP.
        PrefsBatch batch(store);
        if (type == 1 || type == 2) {
            store.SetInt(keys::ReturnFromGame, 1);
            store.SetInt(keys::CollectedPictures, m_currenPicturestCount);
            store.SetInt(keys::PlusXp, ExitXp(m_currenPicturestCount, type, m_gameHadrnesMultip));
        }
        // Stores the menu's name under GameLevel while the scene loaded below is the loading
        // scene.
        store.SetString(keys::GameLevel, m_mainMenuSceneName);
    }
    // Stands outside the braces so that the batch has ended before the scene change is requested.
    sceneManager().LoadScene(m_loadingSceneName);
}

// --- pictures and pills -------------------------------------------------------

void GameControll::RefreshPapersCount() {
    if (m_currentPapersCountText)
        m_currentPapersCountText->text =
            std::to_string(m_currenPicturestCount) + "/" + std::to_string(m_needPicturesCount);
}

// Called by Interact at the end of a picture's flight, after m_nextPicture has been set.
void GameControll::AddPaperPicture() {
    m_currenPicturestCount = math::SaturatingAdd(m_currenPicturestCount, 1);
    Play(m_paperPicturesAnimationUI, m_addPaperPictureAnimation);
    RefreshPapersCount();
}

// Puts up the icon Interact left in m_nextPicture. It is separate from AddPaperPicture, so
// counting a picture does not by itself change the icon.
void GameControll::ChangePaperPictureIcon() {
    if (m_currentPicture) m_currentPicture->sprite = m_nextPicture;
}

// The count text is not written here; UpdateStats refreshes it every frame.
void GameControll::AddEyePills(int cnt) {
    m_eyesCount = math::SaturatingAdd(m_eyesCount, cnt);
    Play(m_eyesPillsAnimationUI, m_addEyesPillsAnimation);
}

// --- tips and the intro -------------------------------------------------------

void GameControll::ShowTip(int itemId, int type) {
    std::string line;
    switch (type) {
        case 1:
            line = "Door is jamned!";
            break;
        case 3:
            line = "I need to find all notes before I leave this place!";
            break;
        case 5:
            line = "No Power!";
            break;
        case 0:
        case 4:
        case 6: {
            const ItemsDatabase* catalogue = inventory ? inventory->m_itemsDatabase : nullptr;
            if (!catalogue || itemId < 0 || size_t(itemId) >= catalogue->Items.size()) {
                Log::Write("GameControll: no item at position " + std::to_string(itemId) +
                           " of the item catalogue, tip not shown");
                // Returns before the serial changes, so a tip already on screen stays and its own
                // timer still clears it.
                return;
            }
            const std::string& name = catalogue->Items[size_t(itemId)].name;
            line = (type == 0 ? "You need a " : type == 4 ? "Used a " : "You take a ") + name;
            break;
        }
        default:
            return;  // type 2 and unknown types show nothing
    }
    if (!m_TipText) return;
    // A newer tip takes over the line; the older timer no longer clears it.
    ++m_tipSerial;
    m_TipText->gameObject().SetActive(true);
    m_TipText->text = line;
    StartSequence(WaitForTip(m_tipSerial));
}

// Clears the line only if its tip is still the newest. With a show time of 3 seconds, tip 1 at 0 s
// and tip 2 at 2 s, the first timer wakes at 3 s, finds serial 2 and leaves; the second clears the
// line at 5 s.
Sequence GameControll::WaitForTip(uint64_t tip) {
    co_await WaitSeconds(m_TipShowTime);
    if (tip != m_tipSerial || !m_TipText) co_return;
    m_TipText->text.clear();
    m_TipText->gameObject().SetActive(false);
}

// Prints at most one character per call. m_cantPrint closes the gate after each one, and
// WaitCharPrintTime opens it again.
void GameControll::Cutscene() {
    if (m_cutsceneEnded || m_cantPrint) return;
    // An empty text (or one cut short in the console) has nothing more to print.
    if (m_charID < 0 || size_t(m_charID) >= m_cutsceneChars.size()) {
        m_cutsceneEnded = true;
        return;
    }
    const char32_t c = m_cutsceneChars[size_t(m_charID)];
    if (m_cutsceneTextArea) AppendUtf8(m_cutsceneTextArea->text, c);

    // The printing sounds come from the player's source. Without one the text still prints,
    // silently.
    AudioSource* source = player ? player->AS : nullptr;
    if (source) {
        if (IsWhiteSpace(c)) {
            if (m_printSpaceSound) source->PlayOneShot(m_printSpaceSound);
        } else if (!m_printSound.empty()) {
            const AudioClip* clip =
                m_printSound[size_t(random().Range(0, int(m_printSound.size())))];
            if (clip) source->PlayOneShot(clip);
        }
    }

    m_cantPrint = true;
    ++m_charID;
    if (m_charID >= m_charCount || size_t(m_charID) >= m_cutsceneChars.size()) {
        // Reaching the end only stops the printing. The panel stays up and the player locked until
        // SkipCutscene is called.
        m_cutsceneEnded = true;
        return;
    }

    if (m_mobileTouchInput) {
        // Each finger that went down this frame adds a wait of 0, which opens the gate early; the
        // ordinary wait is started as well.
        for (const Touch& t : input().Touches())
            if (t.phase == TouchPhase::Began) StartSequence(WaitCharPrintTime(0));
        StartSequence(WaitCharPrintTime(m_printSpeed));
    } else {
        // Holding the button asks for no pause between characters, so the text runs through
        // quickly.
        StartSequence(WaitCharPrintTime(input().GetButton("Interact") ? 0.0f : m_printSpeed));
    }
}

Sequence GameControll::WaitCharPrintTime(float speed) {
    co_await WaitSeconds(speed);
    m_cantPrint = false;
}

// Ends the intro whether or not it has finished printing. The old sequences must be stopped before
// WaitCutscene starts, or it would be stopped with them; this also keeps a second call from
// leaving two of them running.
void GameControll::SkipCutscene() {
    StopAllSequences();
    m_cutsceneEnded = true;
    // Replaces the text with the whole original string, so it does not matter how many characters
    // were already printed.
    if (m_cutsceneTextArea) m_cutsceneTextArea->text = m_cutsceneText;
    StartSequence(WaitCutscene());
}

// Leaves the full text readable for one second, then starts play.
Sequence GameControll::WaitCutscene() {
    co_await WaitSeconds(1.0f);
    Play(fadeScreen, fadeOutAnimName);
    SetShown(m_cutscenePanel, false);
    if (player) player->locked = false;
    // The list now holds the chosen mode's enemies, so the others stay hidden for the level.
    for (Enemy* e : enemy)
        if (e) e->gameObject().SetActive(true);
}

// --- camera and enemy-eye views -----------------------------------------------

void GameControll::PlayAt(const AudioClip* clip, const Transform* where) {
    AudioDevice* a = Audio();
    if (clip && where && a) a->PlayClipAtPoint(*clip, where->position(), 1.0f);
}

void GameControll::ShowVidecam(int index, bool show) {
    // Callers may pass a stale or empty position; such a call changes nothing.
    if (index < 0 || size_t(index) >= m_videcams.size() || !m_videcams[size_t(index)]) return;
    // The room name is written only when showing, so hiding the old camera does not overwrite it.
    SetShown(m_videcams[size_t(index)]->m_camera, show);
    if (show && m_videcamRoomNameText)
        m_videcamRoomNameText->text = "Camera " + m_videcams[size_t(index)]->m_cameraRoonName;
}

// A toggle. The open view is tested before player->locked because the view itself locks the
// player; the other way round it could not be closed here.
void GameControll::SetSecurityCameras() {
    if (m_isOnSecurityCamerasView) {
        EndSecurityCamerasView();
        return;
    }
    if (m_videcams.empty() || !player || player->locked) return;
    SetShown(gameControllPanel, false);
    SetShown(videcamControllPanel, true);
    m_currentVidecam = 0;
    m_isOnSecurityCamerasView = true;
    player->locked = true;
    // Turns off the player's camera object before the first security camera is shown;
    // EndSecurityCamerasView turns it back on.
    if (player->cameraTransform) player->cameraTransform->gameObject().SetActive(false);
    ShowVidecam(0, true);
    if (m_videcams[0]) PlayAt(m_videcamOnSound, &m_videcams[0]->transform());
}

void GameControll::EndSecurityCamerasView() {
    if (player) PlayAt(m_videcamOffSound, &player->transform());
    SetShown(gameControllPanel, true);
    SetShown(videcamControllPanel, false);
    m_isOnSecurityCamerasView = false;
    if (player) {
        player->locked = false;
        if (player->cameraTransform) player->cameraTransform->gameObject().SetActive(true);
    }
    // m_currentVidecam still names the camera last shown, so that is the one switched off.
    ShowVidecam(m_currentVidecam, false);
}

// An id above 0 steps forward, anything else steps back, and both wrap around. With three cameras,
// forward from 2 gives 3 % 3 = 0 and back from 0 gives (0 + 2) % 3 = 2.
void GameControll::SetSecurityCamerasChange(int id) {
    const int count = int(m_videcams.size());
    if (count == 0) return;  // nothing is shown, nothing to play at
    // A single camera has nowhere to step to, so only the change sound plays.
    if (count >= 2) {
        ShowVidecam(m_currentVidecam, false);
        const int current = std::clamp(m_currentVidecam, 0, count - 1);
        m_currentVidecam = id > 0 ? (current + 1) % count : (current + count - 1) % count;
        ShowVidecam(m_currentVidecam, true);
    }
    const int shown = std::clamp(m_currentVidecam, 0, count - 1);
    if (m_videcams[size_t(shown)])
        PlayAt(m_videcamChangeSound, &m_videcams[size_t(shown)]->transform());
}

void GameControll::EndEnemyEyesView() {
    SetShown(gameControllPanel, true);
    SetShown(enemyEyesControllPanel, false);
    m_currentWatchTime = 0;
    m_isOnEnemyEyesView = false;
    if (player) {
        player->locked = false;
        if (player->cameraTransform) player->cameraTransform->gameObject().SetActive(true);
    }
    // Switches off every enemy's head camera instead of asking for the nearest again: the enemies
    // have moved, and another one may be nearest by now.
    for (Enemy* e : enemy)
        if (e) SetShown(e->m_enemyHeadCamera, false);
}

void GameControll::SetEnemyEyes() {
    if (!player) return;
    if (m_isOnEnemyEyesView || player->locked) {
        EndEnemyEyesView();
        return;
    }
    // Without an enemy there are no eyes to look through: keep the pill.
    if (m_eyesCount <= 0 || enemy.empty()) return;
    --m_eyesCount;
    SetShown(gameControllPanel, false);
    SetShown(enemyEyesControllPanel, true);
    // Starts the watch time afresh; ControllGame adds to it and closes the view at m_maxWatchTime.
    m_currentWatchTime = 0;
    m_isOnEnemyEyesView = true;
    player->locked = true;
    if (player->cameraTransform) player->cameraTransform->gameObject().SetActive(false);
    if (Enemy* e = enemy[size_t(GetNearestEnemy())]) SetShown(e->m_enemyHeadCamera, true);
}

// Returns a position in enemy, with ties going to the earlier entry: distances 12, 7 and 7 give 1.
// If nothing is nearer than the starting limit the result is 0, so callers must make sure the list
// is not empty and test the entry for null.
int GameControll::GetNearestEnemy() const {
    float best = 90000.0f;
    int nearest = 0;
    if (!player) return nearest;
    const Vec3 from = player->transform().position();
    for (size_t i = 0; i < enemy.size(); ++i) {
        if (!enemy[i]) continue;
        const float d = math::Distance(enemy[i]->transform().position(), from);
        if (d < best) {
            best = d;
            nearest = int(i);
        }
    }
    return nearest;
}

}  // namespace lb::game
