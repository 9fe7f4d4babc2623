#pragma once
// A place where a passing enemy performs a scripted action: start, middle
// and end events, and a prop in the enemy's hands for the middle part.
// Claimed once per level; seeing the player or being called breaks it.

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/SceneEvent.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class Enemy;

class EnemyInteractPoint : public Component {
public:
    static void Reflect(Schema<EnemyInteractPoint>& s);
    EnemyInteractPoint();
    ~EnemyInteractPoint() override;
    EnemyInteractPoint(const EnemyInteractPoint&) = delete;
    EnemyInteractPoint& operator=(const EnemyInteractPoint&) = delete;
    /// Points in existence, in any scene: none, and an enemy's search sweep
    /// can find nothing (so it need not be made).
    static int LiveCount();
    /// True when a sweep of a sphere of `radius` from `origin` along the unit
    /// `direction` over `length` may touch a collider of a point of `scene`
    /// that an enemy could still claim. False means the sweep cannot lead to
    /// a claim, whatever it hits. Errs on the side of true.
    static bool AnyClaimableInReach(const Scene& scene, const Vec3& origin, float radius,
                                    const Vec3& direction, float length);

    Enemy* m_enemyAI = nullptr;  // hidden: set when the action starts
    int m_enemyHandItemId = -1;  // index into the enemy's m_enemyHandsObjects; -1 none
    int m_enemyAnimatorActionId = 0;
    Transform* m_enemyStartActionPoint = nullptr;
    bool m_usingOnceTime = false;
    bool m_used = false;         // hidden
    bool m_alreadyUsed = false;  // hidden: claimed; never cleared
    bool m_useIfSearch = false;
    float m_waitTimeToEndEvent = 0;
    float m_waitTimeToMidleEvent = 0;
    SceneEvent EnemyStartEvent;
    SceneEvent EnemyMidleEvent;
    SceneEvent EnemyEndEvent;

    /// Starts the action of m_enemyAI: agent off, action animation, events timed.
    void EnemyStartAction();
    /// The hand prop out, then the middle event.
    void EnemyMidleAction();
    /// The prop away, the enemy back to its patrol, then the end event.
    void EnemyEndAction();
    /// Ends the action early: no later middle or end event.
    void BreakAction();

private:
    Sequence WaitForMidleEvent();
    Sequence WaitForEndEvent();
    /// The performing enemy's hand prop, nullptr when none or out of range.
    GameObject* HandProp() const;
    /// Agent back on, no point, no action, patrol reset.
    void ReleaseEnemy();
};

}  // namespace lb::game
