#pragma once
// The keys the game keeps in the preferences store, in one place. Components
// that take their key from a field (SetPref, Costume, ...) default to the
// names they document themselves.

#include <string>

namespace lb::game::keys {

inline constexpr const char* Volume = "Volume";                  // float, 1.0 when absent
inline constexpr const char* Sensitivity = "Sensitivity";        // float, half the slider's max
inline constexpr const char* EnemyMode = "EnemyMode";            // int, 0
inline constexpr const char* GameDifficulty = "GameDifficulty";  // int, 0
inline constexpr const char* GameLevel = "GameLevel";            // string, ""
inline constexpr const char* ReturnFromGame = "ReturnFromGame";  // int, 0
inline constexpr const char* CollectedPictures = "CollectedPictures";  // int
inline constexpr const char* PlusXp = "PLUS_XP";                 // int, 0
inline constexpr const char* Xp = "XP";                          // int, 0
inline constexpr const char* Exp = "EXP";                        // int, 0
inline constexpr const char* SavedSceneName = "sceneName";       // string, ""

/// "School" -> "SchoolLockState".
inline std::string LevelLockKey(const std::string& sceneName) { return sceneName + "LockState"; }
/// 2 -> "Enemy2LockState".
inline std::string EnemyModeLockKey(int enemyModeId) {
    return "Enemy" + std::to_string(enemyModeId) + "LockState";
}

}  // namespace lb::game::keys
