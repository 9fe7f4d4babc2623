/*
 * Binds the fields of the level, enemy and difficulty records to the string keys they are
 * reflected under. Each function handles one record type and only fills in the schema it is given,
 * so the functions share no state and need no order among themselves. The keys are separate
 * literals, so renaming a member does not change its key.
 */
#include "game/level/LevelRecords.h"

#include "game/enemy/Enemy.h"

#include "engine/scene/FieldCodec.h"

namespace lb::game {

// EnemySetup reflects the same m_enemyModeId key, but the enemy list itself is reflected only
// here.
void EnemyModes::Reflect(RecordSchema<EnemyModes>& s) {
    s.Field("name", &EnemyModes::name);
    s.Field("m_enemyModeId", &EnemyModes::m_enemyModeId);
    s.Field("m_enemys", &EnemyModes::m_enemys);
}

// The id key here differs from the m_difficultId of DifficultSetup, so the two records cannot be
// read with one shared id key.
void DifficultyModes::Reflect(RecordSchema<DifficultyModes>& s) {
    s.Field("name", &DifficultyModes::name);
    s.Field("m_DifficultyModeId", &DifficultyModes::m_DifficultyModeId);
    s.Field("m_XP_Multiplayer", &DifficultyModes::m_XP_Multiplayer);
    s.Field("m_enemySeeDistance", &DifficultyModes::m_enemySeeDistance);
    s.Field("m_enemyMoveSpeed", &DifficultyModes::m_enemyMoveSpeed);
    s.Field("m_enemyLostTime", &DifficultyModes::m_enemyLostTime);
    s.Field("m_enemyFOV", &DifficultyModes::m_enemyFOV);
}

void LevelSetup::Reflect(RecordSchema<LevelSetup>& s) {
    s.Field("name", &LevelSetup::name);
    s.Field("m_sceneName", &LevelSetup::m_sceneName);
    s.Field("m_description", &LevelSetup::m_description);
    s.Field("m_levelShowGameobject", &LevelSetup::m_levelShowGameobject);
    s.Field("m_lockByDefault", &LevelSetup::m_lockByDefault);
    s.Field("m_lockState", &LevelSetup::m_lockState);
    s.Field("m_price", &LevelSetup::m_price);
}

// The lock and price keys match those of LevelSetup; a change to one record's keys does not carry
// over to the other.
void EnemySetup::Reflect(RecordSchema<EnemySetup>& s) {
    s.Field("name", &EnemySetup::name);
    s.Field("m_enemyModeId", &EnemySetup::m_enemyModeId);
    s.Field("m_description", &EnemySetup::m_description);
    s.Field("m_enemyShowGameobject", &EnemySetup::m_enemyShowGameobject);
    s.Field("m_lockByDefault", &EnemySetup::m_lockByDefault);
    s.Field("m_lockState", &EnemySetup::m_lockState);
    s.Field("m_price", &EnemySetup::m_price);
}

void DifficultSetup::Reflect(RecordSchema<DifficultSetup>& s) {
    s.Field("name", &DifficultSetup::name);
    s.Field("m_difficultId", &DifficultSetup::m_difficultId);
    s.Field("m_description", &DifficultSetup::m_description);
}

}  // namespace lb::game
