#include "game/enemy/EnemyInteractPoint.h"

#include "game/enemy/Enemy.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

#include <atomic>

namespace lb::game {

namespace {
std::atomic<int> g_livePoints{0};
}  // namespace

EnemyInteractPoint::EnemyInteractPoint() { ++g_livePoints; }
EnemyInteractPoint::~EnemyInteractPoint() { --g_livePoints; }
int EnemyInteractPoint::LiveCount() { return g_livePoints.load(std::memory_order_relaxed); }

void EnemyInteractPoint::Reflect(Schema<EnemyInteractPoint>& s) {
    s.Hidden("m_enemyAI", &EnemyInteractPoint::m_enemyAI);
    s.Field("m_enemyHandItemId", &EnemyInteractPoint::m_enemyHandItemId);
    s.Field("m_enemyAnimatorActionId", &EnemyInteractPoint::m_enemyAnimatorActionId);
    s.Field("m_enemyStartActionPoint", &EnemyInteractPoint::m_enemyStartActionPoint);
    s.Field("m_usingOnceTime", &EnemyInteractPoint::m_usingOnceTime);
    s.Hidden("m_used", &EnemyInteractPoint::m_used);
    s.Hidden("m_alreadyUsed", &EnemyInteractPoint::m_alreadyUsed);
    s.Field("m_useIfSearch", &EnemyInteractPoint::m_useIfSearch);
    s.Field("m_waitTimeToEndEvent", &EnemyInteractPoint::m_waitTimeToEndEvent);
    s.Field("m_waitTimeToMidleEvent", &EnemyInteractPoint::m_waitTimeToMidleEvent);
    s.Field("EnemyStartEvent", &EnemyInteractPoint::EnemyStartEvent);
    s.Field("EnemyMidleEvent", &EnemyInteractPoint::EnemyMidleEvent);
    s.Field("EnemyEndEvent", &EnemyInteractPoint::EnemyEndEvent);
    s.Operation("EnemyStartAction", &EnemyInteractPoint::EnemyStartAction);
    s.Operation("EnemyMidleAction", &EnemyInteractPoint::EnemyMidleAction);
    s.Operation("EnemyEndAction", &EnemyInteractPoint::EnemyEndAction);
    s.Operation("BreakAction", &EnemyInteractPoint::BreakAction);
}

GameObject* EnemyInteractPoint::HandProp() const {
    if (!m_enemyAI || m_enemyHandItemId < 0) return nullptr;
    const auto& hands = m_enemyAI->m_enemyHandsObjects;
    if (size_t(m_enemyHandItemId) >= hands.size()) return nullptr;
    return hands[size_t(m_enemyHandItemId)];
}

void EnemyInteractPoint::EnemyStartAction() {
    if (!m_enemyAI) return;
    if (m_enemyAI->agent) m_enemyAI->agent->SetEnabled(false);
    if (m_enemyAI->animator) m_enemyAI->animator->SetInteger("ActionId", m_enemyAnimatorActionId);
    m_used = true;
    EnemyStartEvent.Invoke();
    if (m_enemyStartActionPoint)
        m_enemyAI->transform().SetPositionAndRotation(m_enemyStartActionPoint->position(),
                                                      m_enemyStartActionPoint->rotation());
    // Side by side: a middle delay longer than the end one fires after the end.
    StartSequence(WaitForMidleEvent());
    StartSequence(WaitForEndEvent());
}

Sequence EnemyInteractPoint::WaitForMidleEvent() {
    co_await WaitSeconds(m_waitTimeToMidleEvent);
    EnemyMidleAction();
}

Sequence EnemyInteractPoint::WaitForEndEvent() {
    co_await WaitSeconds(m_waitTimeToEndEvent);
    EnemyEndAction();
}

void EnemyInteractPoint::EnemyMidleAction() {
    if (GameObject* prop = HandProp()) prop->SetActive(true);
    EnemyMidleEvent.Invoke();
}

void EnemyInteractPoint::ReleaseEnemy() {
    m_enemyAI->m_interactPoint = nullptr;
    if (m_enemyAI->agent) m_enemyAI->agent->SetEnabled(true);
    if (m_enemyAI->animator) m_enemyAI->animator->SetInteger("ActionId", 0);
    m_enemyAI->m_enemyUsingPoint = false;
    m_enemyAI->ResetPatrol();
}

void EnemyInteractPoint::EnemyEndAction() {
    if (!m_enemyAI) return;
    if (GameObject* prop = HandProp()) prop->SetActive(false);
    ReleaseEnemy();
    EnemyEndEvent.Invoke();
    if (!m_usingOnceTime) m_used = false;
}

void EnemyInteractPoint::BreakAction() {
    StopAllSequences();
    if (!m_enemyAI) return;
    if (GameObject* prop = HandProp()) prop->SetActive(false);
    ReleaseEnemy();
    if (!m_usingOnceTime) m_used = false;
}

}  // namespace lb::game
