// The effects of a read picture, applied by the level controller. An effect
// lasts until the next picture is read.
#include "game/enemy/Enemy.h"
#include "game/level/GameControll.h"
#include "game/player/PlayerController.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"

namespace lb::game {

void GameControll::SetEffect(effectType type) {
    if (m_currentEffect != effectType::Null) DisableCurrentEffect(m_currentEffect);

    // The two draws record the effect they picked, so that the next picture
    // undoes what is really in force.
    if (type == effectType::Random) {
        static constexpr effectType kAny[] = {effectType::AddEyePills,
                                              effectType::EnemyAlwaysSeePlayer,
                                              effectType::EnemyCall, effectType::UnlimitedStamina};
        type = kAny[random().Range(0, 4)];
    } else if (type == effectType::RandomBad) {
        static constexpr effectType kBad[] = {effectType::EnemyAlwaysSeePlayer,
                                              effectType::EnemyCall};
        type = kBad[random().Range(0, 2)];
    }
    m_currentEffect = type;

    switch (type) {
        case effectType::Null:
            break;
        case effectType::EnemyCall:
            if (!player) break;
            for (Enemy* e : enemy)
                if (e) e->CallEnemy(player->transform().position());
            break;
        case effectType::EnemyAlwaysSeePlayer:
            for (Enemy* e : enemy)
                if (e) e->alwaysSeePlayer = true;
            break;
        case effectType::UnlimitedStamina:
            if (player) player->m_unlimitedStamina = true;
            break;
        case effectType::AddEyePills:
            AddEyePills(1);
            break;
        default:
            Log::Write("GameControll: unknown paper effect " + std::to_string(int(type)) +
                       ", nothing applied");
            m_currentEffect = effectType::Null;
            break;
    }
}

void GameControll::DisableCurrentEffect(effectType type) {
    switch (type) {
        case effectType::UnlimitedStamina:
            if (player) player->m_unlimitedStamina = false;
            break;
        case effectType::EnemyAlwaysSeePlayer:
            for (Enemy* e : enemy) {
                if (!e) continue;
                e->alwaysSeePlayer = false;
                e->ResetPatrol();
            }
            break;
        default:
            // A call of the enemies and pills already given stay as they are.
            break;
    }
}

}  // namespace lb::game
