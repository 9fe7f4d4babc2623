#pragma once
// The plain records that describe what a player can choose (in the menu)
// and what each choice does (in a level). Values come from the scenes.

#include "game/EngineTypes.h"

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace lb {
template <class R>
class RecordSchema;
}

namespace lb::game {

class Enemy;

/// One enemy variant of a level: the enemies that take part when it is chosen.
struct EnemyModes {
    std::string name;
    int m_enemyModeId = 0;
    std::vector<Enemy*> m_enemys;
    static void Reflect(RecordSchema<EnemyModes>& s);
};

/// One difficulty variant of a level: the XP multiplier and the enemies' keenness.
struct DifficultyModes {
    std::string name;
    int m_DifficultyModeId = 0;
    float m_XP_Multiplayer = 0;
    float m_enemySeeDistance = 0;
    float m_enemyMoveSpeed = 0;
    float m_enemyLostTime = 0;
    Vec2 m_enemyFOV{0, 0};
    static void Reflect(RecordSchema<DifficultyModes>& s);
};

/// A level the menu offers.
struct LevelSetup {
    std::string name;
    std::string m_sceneName;
    std::string m_description;
    GameObject* m_levelShowGameobject = nullptr;
    bool m_lockByDefault = false;
    int m_lockState = 0;
    int m_price = 0;
    static void Reflect(RecordSchema<LevelSetup>& s);
};

/// An enemy mode the menu offers.
struct EnemySetup {
    std::string name;
    int m_enemyModeId = 0;
    std::string m_description;
    std::vector<GameObject*> m_enemyShowGameobject;
    bool m_lockByDefault = false;
    int m_lockState = 0;
    int m_price = 0;
    static void Reflect(RecordSchema<EnemySetup>& s);
};

/// A difficulty the menu offers.
struct DifficultSetup {
    std::string name;
    int m_difficultId = 0;
    std::string m_description;
    static void Reflect(RecordSchema<DifficultSetup>& s);
};

}  // namespace lb::game
