#pragma once
// An enemy: patrols a random route, sees the player within its sight cone,
// chases, follows and searches, uses interaction points, catches and kills.

#include "game/EngineTypes.h"

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

#include <vector>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class PlayerController;
class EnemyInteractPoint;

class Enemy : public Component {
public:
    static void Reflect(Schema<Enemy>& s);

    // General Settings
    PlayerController* player = nullptr;
    Transform* head = nullptr;
    LayerMask searchLayers;
    NavMeshAgent* agent = nullptr;  // hidden
    Animator* animator = nullptr;   // hidden
    // AI Settings
    float seeDistance = 0;
    Vec2 enemyFOV{0, 0};
    float closeDistance = 0;
    float lostTime = 0;
    float m_currentSearchTime = 0;  // private
    float m_currentFollowTime = 0;  // private
    float patrolTime = 0;
    float walkSpeed = 0;
    bool seePlayer = false;        // hidden
    bool searchPlayer = false;     // hidden
    bool alwaysSeePlayer = false;  // hidden
    // Kill Settings
    float killDistance = 0;
    Transform* playerKillPos = nullptr;
    float playerLookSpeed = 0;
    int killState = 0;  // private
    // Eyes
    GameObject* m_enemyHeadCamera = nullptr;
    // Sound Settings
    std::vector<const AudioClip*> footSteps;
    const AudioClip* catchSound = nullptr;
    const AudioClip* killSound = nullptr;
    AudioSource* AS = nullptr;  // private
    // Patrol Settings
    std::vector<Transform*> wayPoints;
    float wayPointWaitTime = 0;
    int wpID = -1;               // private
    // The waypoint taken for wpID, kept beside it: the route's list is a
    // block of its own, and reading it every frame cost a cache miss per
    // enemy. Reflected, so that it is cleared when the waypoint dies.
    Transform* m_wayPoint = nullptr;  // private
    int m_wayPointOf = -1;            // the wpID it was taken for
    Vec3 lastSawPoint{0, 0, 0};  // private
    // Enemy Interact Point Settings
    bool m_useEnemyInteractPoints = false;
    EnemyInteractPoint* m_interactPoint = nullptr;  // hidden
    bool m_enemyUsingPoint = false;                 // hidden
    std::vector<GameObject*> m_enemyHandsObjects;
    float m_radiusToFindInteractObjects = 0;
    float m_findRadius = 0;  // private
    int radDegres = 0;       // private

    /// Sends the enemy to search at a position.
    void CallEnemy(Vec3 pos);
    /// Ends any search and drops the patrol target.
    void ResetPatrol();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void UpdateMovement();
    void PatrolWayPoints();
    void EnemySetDestination(Vec3 pos);
    /// How near a waypoint or a start point counts as reached.
    float ReachDistance() const;
    Sequence WaitPatrolTime();
    void SearchPlayer();
    bool PlayerInSightRange() const;
    bool PlayerFOV() const;
    bool PlayerRaycast();
    void KillPlayer();
    /// Camera to the head, player pulled in, both turned to face each other;
    /// returns the camera-to-head direction it turned toward.
    Vec3 HoldPlayer(float maxDegrees);
    void AdvanceFindRadius();
    void SearchInteractPoints();
    /// Breaks the action of the held point if it is running, and drops the point.
    void DropInteractPoint();

    bool m_shortRouteLogged = false;
};

}  // namespace lb::game
