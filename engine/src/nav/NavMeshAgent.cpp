/*
 * Lets a game object ask for navigation, passing its requests to the scene's NavMeshSystem and,
 * through m_crowdIndex, to that system's crowd. Enabling registers the agent, and setting a
 * destination joins the crowd if needed before planning. Without a place in the crowd, the path
 * and velocity getters answer as for an agent at rest.
 */
#include "engine/nav/NavMeshAgent.h"

#include "NavCrowd.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/GameObject.h"

namespace lb {

void NavMeshAgent::Reflect(Schema<NavMeshAgent>& s) {
    s.Field("speed", &NavMeshAgent::speed);
    s.Field("acceleration", &NavMeshAgent::acceleration);
    s.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    s.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    s.Field("radius", &NavMeshAgent::radius);
    s.Field("height", &NavMeshAgent::height);
    s.Hidden("isStopped", &NavMeshAgent::isStopped);
    s.Private("destination", &NavMeshAgent::m_destination);
    s.Operation("ResetPath", &NavMeshAgent::ResetPath);
}

void NavMeshAgent::OnEnable() {
    NavMeshSystem::Of(scene())->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (m_system) m_system->Unregister(*this);
}

void NavMeshAgent::OnDestroy() {
    if (m_system) m_system->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    if (!m_system || !isActiveAndEnabled()) return false;
    // A negative index means no place in the crowd. Joining is tried on each request, so a later
    // call can succeed where an earlier one failed.
    if (m_crowdIndex < 0 && !m_system->Join(*this)) return false;
    return m_system->Plan(*this, target, true);
}

Vec3 NavMeshAgent::velocity() const {
    if (!m_system || m_crowdIndex < 0) return Vec3(0.f);
    return m_velocity;
}

bool NavMeshAgent::hasPath() const {
    return m_system && m_crowdIndex >= 0 && m_hasTarget;
}

bool NavMeshAgent::pathPending() const {
    // Paths are planned when asked for, and a cut one is planned on at once.
    return false;
}

std::vector<Vec3> NavMeshAgent::PathCorners() const {
    std::vector<Vec3> out;
    // hasPath also checks the system and the index, which the crowd call relies on.
    if (hasPath()) m_system->m_crowd->Corners(m_crowdIndex, out);
    return out;
}

// Also 0 without a path, so hasPath is needed to tell arrival from having no destination. The
// corners are gathered afresh on each call.
float NavMeshAgent::remainingDistance() const {
    const std::vector<Vec3> corners = PathCorners();
    float sum = 0;
    for (size_t i = 1; i < corners.size(); ++i) sum += math::Distance(corners[i - 1], corners[i]);
    return sum;
}

std::string NavMeshAgent::PathText() const {
    const std::vector<Vec3> corners = PathCorners();
    if (corners.empty()) return "none";
    std::string out;
    for (const Vec3& c : corners) {
        if (!out.empty()) out += ", ";
        out += math::FormatVec3(c);
    }
    return out;
}

bool NavMeshAgent::Warp(const Vec3& position) {
    if (!m_system || !isActiveAndEnabled()) return false;
    return m_system->Warp(*this, position);
}

void NavMeshAgent::ResetPath() {
    // Cleared even outside the crowd, so hasPath stays false after a later join until a new target
    // is set.
    m_hasTarget = false;
    m_planReached = false;
    if (m_system && m_crowdIndex >= 0) m_system->m_crowd->ClearPath(m_crowdIndex);
}

}  // namespace lb
