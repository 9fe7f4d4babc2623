/*
 * Makes a group of animated objects react, with sound, while an enemy is inside the trigger, and
 * return to idle afterwards. The trigger callbacks only write m_enemyHere; OnUpdate compares it
 * with state and acts when the two differ, so the fades and the sound start once per change and
 * not on every frame.
 */
#include "game/enemy/EnemyReactionTrigger.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace lb::game {

void EnemyReactionTrigger::Reflect(Schema<EnemyReactionTrigger>& s) {
    s.Field("m_reactor", &EnemyReactionTrigger::m_reactor);
    s.Field("m_idleAnimationName", &EnemyReactionTrigger::m_idleAnimationName);
    s.Field("m_reactionAnimationName", &EnemyReactionTrigger::m_reactionAnimationName);
    s.Field("m_reactionSound", &EnemyReactionTrigger::m_reactionSound);
    s.Field("m_AS", &EnemyReactionTrigger::m_AS);
    s.Field("m_animationFade", &EnemyReactionTrigger::m_animationFade);
    s.Private("m_enemyHere", &EnemyReactionTrigger::m_enemyHere);
    s.Private("state", &EnemyReactionTrigger::state);
}

// The last report wins: one enemy leaving clears the flag even while another
// stays, until that one's next stay report.
void EnemyReactionTrigger::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Enemy")) m_enemyHere = true;
}

void EnemyReactionTrigger::OnTriggerStay(Collider& other) {
    if (other.gameObject().CompareTag("Enemy")) m_enemyHere = true;
}

void EnemyReactionTrigger::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("Enemy")) m_enemyHere = false;
}

void EnemyReactionTrigger::OnUpdate() {
    // State 0 is idle and 1 is reacting. An enemy that enters and leaves between two updates
    // causes no reaction, since only the latest flag is seen here.
    if (m_enemyHere && state == 0) {
        state = 1;
        for (Animation* a : m_reactor)
            if (a) a->CrossFade(m_reactionAnimationName, m_animationFade);
        if (m_AS) {
            m_AS->SetClip(m_reactionSound);
            m_AS->Play();
        }
    } else if (!m_enemyHere && state == 1) {
        state = 0;
        for (Animation* a : m_reactor)
            if (a) a->CrossFade(m_idleAnimationName, m_animationFade);
        if (m_AS) m_AS->Pause();
    }
}

}  // namespace lb::game
