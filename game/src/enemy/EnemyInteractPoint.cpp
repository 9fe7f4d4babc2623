/*
 * Runs the action an enemy performs at a point in the scene, and keeps a list of live points so
 * that enemies can skip a costly physics sweep when it could find nothing. Enemy claims a point,
 * walks to its start, sets m_enemyAI and calls EnemyStartAction, which takes over the enemy's
 * agent and animator and starts two timers. The end timer or BreakAction hands the enemy back
 * through ReleaseEnemy. The claim, use and owner fields are shared with Enemy, which reads and
 * writes them directly.
 */
#include "game/enemy/EnemyInteractPoint.h"

#include "game/enemy/Enemy.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lb::game {

namespace {
// Every point in existence; components live on the game thread only.
std::vector<EnemyInteractPoint*>& LivePoints() {
    // Built on first use, so it exists before the first point's constructor adds to it.
    static std::vector<EnemyInteractPoint*> points;
    return points;
}

// Radius of a sphere about the shape's centre that holds the whole shape;
// a negative value when there is no cheap bound (a mesh).
float BoundingRadius(const ColliderShape& s) {
    switch (s.kind) {
        // The distance from centre to corner: half extents of 1, 2 and 2 give 3.
        case ColliderKind::Box: return glm::length(s.halfExtents);
        case ColliderKind::Sphere: return s.radius;
        // The farthest point is the tip of a cap: radius 0.5 and half segment 1 give 1.5.
        case ColliderKind::Capsule: return s.radius + s.halfSegment;
        case ColliderKind::Mesh: return -1;
    }
    return -1;
}

float DistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Clamping keeps the nearest point between a and b, and a zero-length segment counts as the
    // point a. For a = (0,0,0), b = (0,10,0) and p = (3,12,0), 1.2 becomes 1 and the distance is
    // about 3.6.
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Slack for rounding in the physics world's own shapes (margins).
constexpr float kReachSlack = 0.1f;
}  // namespace

EnemyInteractPoint::EnemyInteractPoint() { LivePoints().push_back(this); }
EnemyInteractPoint::~EnemyInteractPoint() { std::erase(LivePoints(), this); }
int EnemyInteractPoint::LiveCount() { return int(LivePoints().size()); }

// Errs towards true: a wrong true costs the caller one needless sweep, while a wrong false would
// hide a point from the enemy. The direction must have unit length for length to be the real
// distance swept.
bool EnemyInteractPoint::AnyClaimableInReach(const Scene& scene, const Vec3& origin, float radius,
                                             const Vec3& direction, float length) {
    // Comparisons with NaN are false, so such input would otherwise pass for out of reach.
    if (!std::isfinite(radius) || !std::isfinite(length) || !std::isfinite(glm::dot(origin, direction)))
        return true;
    const Vec3 end = origin + direction * std::max(length, 0.0f);
    const float reach = std::max(radius, 0.0f) + kReachSlack;
    for (const EnemyInteractPoint* p : LivePoints()) {
        // The sweep's hit is only used on a point neither in use nor claimed.
        if (p->destroyed() || p->m_used || p->m_alreadyUsed) continue;
        const GameObject& object = p->gameObject();
        // The list spans all scenes, while the sweep sees just one.
        if (&object.scene() != &scene) continue;
        for (const auto& component : object.components()) {
            const auto* c = dynamic_cast<const Collider*>(component.get());
            if (!c || c->destroyed() || !c->inWorld()) continue;
            const ColliderShape shape = c->WorldShape();
            const float bound = BoundingRadius(shape);
            if (bound < 0 || !std::isfinite(bound)) return true;
            // A sweep of radius 2 has a reach of 2.1; with a bound of 3, the shape counts when its
            // centre lies within 5.1 of the swept line.
            if (DistanceToSegment(shape.position, origin, end) <= reach + bound) return true;
        }
    }
    return false;
}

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
    // A negative id means that the action has no prop. The id indexes the list of the enemy now at
    // the point, so the same id can pick different objects for different enemies.
    if (!m_enemyAI || m_enemyHandItemId < 0) return nullptr;
    const auto& hands = m_enemyAI->m_enemyHandsObjects;
    if (size_t(m_enemyHandItemId) >= hands.size()) return nullptr;
    return hands[size_t(m_enemyHandItemId)];
}

void EnemyInteractPoint::EnemyStartAction() {
    if (!m_enemyAI) return;
    // The agent goes off before the enemy is placed on the start point below, so that navigation
    // does not compete for its position.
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

// Callers check m_enemyAI first, as it is used here unchecked. The reset sets the waypoint index
// to -1, which makes the enemy choose a new destination on its next patrol.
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
    // The enemy is released before the event fires, so listeners find it already back on patrol.
    ReleaseEnemy();
    EnemyEndEvent.Invoke();
    if (!m_usingOnceTime) m_used = false;
}

void EnemyInteractPoint::BreakAction() {
    // Stopped first, or the pending timers would still fire the middle and end actions after the
    // enemy had left. Unlike a normal end, a break does not invoke EnemyEndEvent.
    StopAllSequences();
    if (!m_enemyAI) return;
    if (GameObject* prop = HandProp()) prop->SetActive(false);
    ReleaseEnemy();
    if (!m_usingOnceTime) m_used = false;
}

}  // namespace lb::game
