// An enemy's frame: movement, patrol or interaction points, sight and chase,
// then the catch and kill.
#include "game/enemy/Enemy.h"

#include "game/enemy/EnemyInteractPoint.h"
#include "game/enemy/WayPoints.h"
#include "game/player/PlayerController.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace lb::game {

namespace {
constexpr float kMoveSpeedDamp = 0.2f;  // s
constexpr float kSearchReach = 2.0f;    // lingering near the last-seen point
constexpr float kSearchPointReach = 15.0f;
constexpr float kKillFacing = 4.0f;   // degrees
constexpr float kStartFacing = 5.0f;  // degrees
constexpr float kFindSweepSpeed = 20.0f;
// The agent comes to rest up to a few centimetres beyond its stopping
// distance, and the mesh lies a little above the floor the points stand on:
// without this slack a waypoint or a start point could never count as reached.
constexpr float kArrivalSlack = 0.15f;

// (0, 0, 0) stands for "no point".
bool IsNoPoint(const Vec3& p) {
    return glm::dot(p, p) < 1e-10f;
}
Vec3 Flat(Vec3 v) {
    v.y = 0;
    return v;
}
}  // namespace

void Enemy::Reflect(Schema<Enemy>& s) {
    s.Field("player", &Enemy::player);
    s.Field("head", &Enemy::head);
    s.Field("searchLayers", &Enemy::searchLayers);
    s.Hidden("agent", &Enemy::agent);
    s.Hidden("animator", &Enemy::animator);
    s.Field("seeDistance", &Enemy::seeDistance);
    s.Field("enemyFOV", &Enemy::enemyFOV);
    s.Field("closeDistance", &Enemy::closeDistance);
    s.Field("lostTime", &Enemy::lostTime);
    s.Private("m_currentSearchTime", &Enemy::m_currentSearchTime);
    s.Private("m_currentFollowTime", &Enemy::m_currentFollowTime);
    s.Field("patrolTime", &Enemy::patrolTime);
    s.Field("walkSpeed", &Enemy::walkSpeed);
    s.Hidden("seePlayer", &Enemy::seePlayer);
    s.Hidden("searchPlayer", &Enemy::searchPlayer);
    s.Hidden("alwaysSeePlayer", &Enemy::alwaysSeePlayer);
    s.Field("killDistance", &Enemy::killDistance);
    s.Field("playerKillPos", &Enemy::playerKillPos);
    s.Field("playerLookSpeed", &Enemy::playerLookSpeed);
    s.Private("killState", &Enemy::killState);
    s.Field("m_enemyHeadCamera", &Enemy::m_enemyHeadCamera);
    s.Field("footSteps", &Enemy::footSteps);
    s.Field("catchSound", &Enemy::catchSound);
    s.Field("killSound", &Enemy::killSound);
    s.Private("AS", &Enemy::AS);
    s.Field("wayPoints", &Enemy::wayPoints);
    s.Field("wayPointWaitTime", &Enemy::wayPointWaitTime);
    s.Private("wpID", &Enemy::wpID);
    s.Private("m_wayPoint", &Enemy::m_wayPoint);
    s.Private("lastSawPoint", &Enemy::lastSawPoint);
    s.Field("m_useEnemyInteractPoints", &Enemy::m_useEnemyInteractPoints);
    s.Hidden("m_interactPoint", &Enemy::m_interactPoint);
    s.Hidden("m_enemyUsingPoint", &Enemy::m_enemyUsingPoint);
    s.Field("m_enemyHandsObjects", &Enemy::m_enemyHandsObjects);
    s.Field("m_radiusToFindInteractObjects", &Enemy::m_radiusToFindInteractObjects);
    s.Private("m_findRadius", &Enemy::m_findRadius);
    s.Private("radDegres", &Enemy::radDegres);
    s.Operation("ResetPatrol", &Enemy::ResetPatrol);
}

void Enemy::OnCreate() {
    // The route as it stands now; later reorderings only reach enemies created later.
    wayPoints.clear();
    if (WayPoints* route = scene().FindFirst<WayPoints>())
        for (Transform* child : route->transform().children()) wayPoints.push_back(child);
    if (auto* p = scene().FindFirst<PlayerController>()) player = p;
    AS = GetComponent<AudioSource>();
    agent = GetComponent<NavMeshAgent>();
    if (agent) agent->speed = walkSpeed;
    animator = GetComponent<Animator>();
    wpID = -1;
    lastSawPoint = Vec3(0, 0, 0);
}

void Enemy::OnUpdate() {
    if (killState == 0) {
        UpdateMovement();
        if (!seePlayer) {
            if (!searchPlayer && !m_interactPoint) PatrolWayPoints();
            if (m_useEnemyInteractPoints) {
                AdvanceFindRadius();
                SearchInteractPoints();
            }
        }
        if (alwaysSeePlayer && player) {
            searchPlayer = true;
            lastSawPoint = player->transform().position();
        }
        SearchPlayer();
    }
    if (seePlayer && !m_enemyUsingPoint) {
        // Someone else caught him: stand still for the rest of the level.
        if (player && player->lockedByDying && agent) agent->SetEnabled(false);
        KillPlayer();
    }
}

// --- movement and patrol ------------------------------------------------------

void Enemy::UpdateMovement() {
    if (!animator) return;
    const float speed = agent ? math::Magnitude(agent->velocity()) : 0.0f;
    animator->SetFloat("MoveSpeed", speed, kMoveSpeedDamp, time().deltaTime());
}

void Enemy::PatrolWayPoints() {
    if (!seePlayer && !searchPlayer && wpID == -1) {
        // Index 0 is never a destination, so a shorter route has nowhere to go.
        if (wayPoints.size() < 2) {
            if (!m_shortRouteLogged) {
                Log::Write("Enemy '" + gameObject().Path() +
                           "': the patrol route needs at least two waypoints, standing still");
                m_shortRouteLogged = true;
            }
            return;
        }
        StopAllSequences();
        const int i = random().Range(1, int(wayPoints.size()));
        Transform* target = wayPoints[size_t(i)];
        if (!target) return;  // a waypoint destroyed since the snapshot
        EnemySetDestination(target->position());
        wpID = i;
        m_wayPoint = target;
        m_wayPointOf = i;
        target->SetAsFirstSibling();
    }
    if (wpID != m_wayPointOf) {  // set from outside (the console, a reset)
        m_wayPoint = wpID >= 0 && size_t(wpID) < wayPoints.size() ? wayPoints[size_t(wpID)] : nullptr;
        m_wayPointOf = wpID;
    }
    if (!m_wayPoint) return;
    if (math::Distance(transform().position(), m_wayPoint->position()) <= ReachDistance()) {
        EnemySetDestination(transform().position());
        StartSequence(WaitPatrolTime());
    }
}

float Enemy::ReachDistance() const {
    return (agent ? agent->stoppingDistance : 0.0f) + kArrivalSlack;
}

Sequence Enemy::WaitPatrolTime() {
    co_await WaitSeconds(patrolTime);
    ResetPatrol();
}

void Enemy::ResetPatrol() {
    m_currentSearchTime = 0;
    searchPlayer = false;
    wpID = -1;
    lastSawPoint = Vec3(0, 0, 0);
}

void Enemy::EnemySetDestination(Vec3 pos) {
    // A disabled agent (acting at a point, or after the player's death) ignores it.
    if (agent && agent->enabled()) agent->SetDestination(pos);
}

// --- perception and chase -----------------------------------------------------

bool Enemy::PlayerFOV() const {
    if (!player || !head) return false;
    const glm::dvec3 d(player->transform().position() - head->position());
    const glm::dvec3 f(head->forward());
    const double root = std::sqrt(glm::dot(d, d) * glm::dot(f, f));
    double a = 0;
    if (root >= 1e-15)
        a = std::acos(std::clamp(glm::dot(d, f) / root, -1.0, 1.0)) * (180.0 / math::kPi);
    return double(enemyFOV.x) <= a && a <= double(enemyFOV.y);
}

bool Enemy::PlayerInSightRange() const {
    return player &&
           math::Distance(transform().position(), player->transform().position()) <= seeDistance;
}

// Asked only with the player within sight range (PlayerInSightRange).
bool Enemy::PlayerRaycast() {
    if (!player) return false;
    const Vec3 origin = transform().position();
    const Vec3 target = player->transform().position();
    const float distance = math::Distance(origin, target);
    // The ray meets the player's collider before his centre, and what it
    // meets first decides: nothing beyond the centre can matter, so the
    // ray stops there (past a hair for rounding) instead of crossing the
    // whole level, which in a crowded one cost more than the rest of sight.
    RaycastHit hit;
    const float reach = distance * 1.001f + 0.01f;
    if (!Physics::Raycast(scene(), origin, math::Normalize(target - origin), hit, reach,
                          searchLayers))
        return false;
    // Anything else first, a child of the player included, blocks the view.
    return hit.gameObject == &player->gameObject();
}

void Enemy::DropInteractPoint() {
    if (!m_interactPoint) return;
    if (m_enemyUsingPoint) m_interactPoint->BreakAction();
    m_interactPoint = nullptr;
}

void Enemy::SearchPlayer() {
    if (!player) return;
    const float dt = time().deltaTime();
    const Vec3 playerPos = player->transform().position();
    // The cone test only when the player is within sight range, and the ray
    // only when the cone test passes: most enemies are far from him, and
    // the cone needs the head's pose.
    if (PlayerInSightRange() && PlayerFOV() && PlayerRaycast()) {
        DropInteractPoint();
        ResetPatrol();
        seePlayer = true;
        searchPlayer = true;
        lastSawPoint = playerPos;
        m_currentSearchTime = patrolTime;
        m_currentFollowTime = lostTime;
    } else if (!alwaysSeePlayer) {
        m_currentFollowTime -= 2 * dt;
        if (m_currentFollowTime <= 0) seePlayer = false;
    }

    if (seePlayer) {
        EnemySetDestination(playerPos);
        return;
    }
    if (!searchPlayer) return;
    if (IsNoPoint(lastSawPoint)) {
        ResetPatrol();
        return;
    }
    EnemySetDestination(lastSawPoint);
    if (math::Distance(transform().position(), lastSawPoint) <= kSearchReach) {
        m_currentSearchTime -= 2 * dt;
        if (m_currentSearchTime <= 0) ResetPatrol();
    }
}

void Enemy::CallEnemy(Vec3 pos) {
    if (seePlayer) return;
    DropInteractPoint();
    lastSawPoint = pos;
    searchPlayer = true;
}

// --- catch and kill -----------------------------------------------------------

Vec3 Enemy::HoldPlayer(float maxDegrees) {
    Transform& body = player->transform();
    Transform* cam = player->cameraTransform;
    const Vec3 headPos = head ? head->position() : transform().position();
    const Vec3 v = headPos - (cam ? cam->position() : body.position());
    if (cam)
        cam->SetRotation(math::RotateTowards(cam->rotation(), math::LookRotation(v), maxDegrees));

    if (playerKillPos) {
        const float t = math::Clamp01(10 * time().deltaTime());
        body.SetPosition(math::Slerp(body.position(), playerKillPos->position(), t));
    }

    const Vec3 f = Flat(body.position() - transform().position());
    // Standing on the same spot there is no direction to face.
    if (math::Magnitude(f) > 1e-6f) {
        transform().SetRotation(
            math::RotateTowards(transform().rotation(), math::LookRotation(f), maxDegrees));
        body.SetRotation(math::RotateTowards(body.rotation(), math::LookRotation(-f), maxDegrees));
    }
    return v;
}

void Enemy::KillPlayer() {
    if (!player) return;
    const float maxDegrees = playerLookSpeed * time().deltaTime();
    Transform& body = player->transform();

    if (killState == 0) {
        if (player->lockedByDying ||
            math::Distance(transform().position(), body.position()) > killDistance)
            return;
        if (agent) agent->SetEnabled(false);
        player->locked = true;
        player->CatchPlayer(1);
        killState = 1;
        if (AS) AS->PlayOneShot(catchSound);
    }

    if (killState == 1) {
        const Vec3 v = HoldPlayer(maxDegrees);
        Transform* cam = player->cameraTransform;
        if (!cam || math::Angle(cam->rotation(), math::LookRotation(v)) <= kKillFacing) {
            if (AS) AS->PlayOneShot(killSound);
            const Vec3 f = Flat(body.position() - transform().position());
            if (math::Magnitude(f) > 1e-6f) transform().SetRotation(math::LookRotation(f));
            if (playerKillPos) body.SetPosition(playerKillPos->position());
            if (math::Magnitude(f) > 1e-6f) body.SetRotation(math::LookRotation(-f));
            if (cam) {
                const Vec3 headPos = head ? head->position() : transform().position();
                cam->SetRotation(math::LookRotation(headPos - cam->position()));
            }
            if (animator) animator->SetBool("KillPlayer", true);
            killState = 2;
            player->CatchPlayer(2);
        }
    }

    // Held on every frame until the level is left, the kill frame included.
    if (killState == 2) HoldPlayer(maxDegrees);
}

// --- interaction points -------------------------------------------------------

void Enemy::AdvanceFindRadius() {
    const float step = kFindSweepSpeed * time().deltaTime();
    if (radDegres == 1) {
        m_findRadius -= step;
        if (m_findRadius <= 0) radDegres = 0;
    } else {
        m_findRadius += step;
        if (m_findRadius >= m_radiusToFindInteractObjects) radDegres = 1;
    }
}

void Enemy::SearchInteractPoints() {
    if (!m_interactPoint) {
        // With no point it could still claim in the sweep's reach, the sweep
        // cannot find one: it is not made.
        const Vec3 origin = transform().position();
        const Vec3 up = transform().up();
        if (EnemyInteractPoint::LiveCount() == 0 ||
            !EnemyInteractPoint::AnyClaimableInReach(scene(), origin, m_findRadius, up,
                                                     m_radiusToFindInteractObjects))
            return;
        RaycastHit hit;
        if (!Physics::SphereCast(scene(), origin, m_findRadius, up, hit,
                                 m_radiusToFindInteractObjects, kDefaultRaycastMask))
            return;
        if (!hit.gameObject || !hit.gameObject->CompareTag("Interact")) return;
        auto* point = hit.gameObject->GetComponent<EnemyInteractPoint>();
        if (!point || point->m_used || point->m_alreadyUsed) return;
        if (searchPlayer) {
            if (!point->m_useIfSearch || !point->m_enemyStartActionPoint) return;
            if (math::Distance(lastSawPoint, point->m_enemyStartActionPoint->position()) >
                kSearchPointReach)
                return;
            ResetPatrol();
        } else if (point->m_useIfSearch) {
            return;
        }
        point->m_alreadyUsed = true;
        m_interactPoint = point;
        return;
    }
    if (m_enemyUsingPoint) return;

    Transform* start = m_interactPoint->m_enemyStartActionPoint;
    if (!start) return;
    EnemySetDestination(start->position());
    if (math::Distance(transform().position(), start->position()) > ReachDistance()) return;
    const float t = math::Clamp01(1.5f * time().deltaTime());
    transform().SetPosition(math::Lerp(transform().position(), start->position(), t));
    transform().SetRotation(math::Nlerp(transform().rotation(), start->rotation(), t));
    if (math::Angle(transform().rotation(), start->rotation()) < kStartFacing) {
        m_interactPoint->m_enemyAI = this;
        m_enemyUsingPoint = true;
        m_interactPoint->EnemyStartAction();
    }
}

}  // namespace lb::game
