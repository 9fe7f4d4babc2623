#include "engine/nav/NavMeshSystem.h"

#include "NavCrowd.h"
#include "NavMeshDetour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/NavGeometry.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace lb {
namespace {

// An object further than this from where its agent left it was moved by a script.
constexpr float kMovedThreshold = 1e-3f;
// An agent this close to where it should stop counts as arrived; the crowd's
// own braking near the goal would take long to cover the last centimetres.
constexpr float kArrivalSlack = 0.05f;
// Below this speed an agent keeps its heading instead of turning to jitter.
constexpr float kTurnMinSpeed = 0.1f;
// Slack for the gap between the straight-line bound and the corners' own
// ends (each clamped onto its polygon).
constexpr float kBoundMargin = 0.25f;

// A followed target that moved less than this since the last call only
// slides the end of the path; farther, the path is planned afresh.
constexpr float kSlideReach = 0.5f;
// Slides keep the corridor the crowd already holds; a full plan this often
// puts the best route back when the target has wandered.
constexpr float kReplanInterval = 0.5f;
// Half sizes of the boxes a slid end is looked for in (a full plan looks
// wider): the small one does for a target over the mesh, such as a
// walker's centre; the larger one for one beside it, as by a wall.
const Vec3 kSlideSearchNear(0.75f, 1.75f, 0.75f);
const Vec3 kSlideSearchFar(1.5f, 2.5f, 1.5f);

thread_local std::vector<dtPolyRef> t_pathBuffer;

// The mesh point nearest `target` and its polygon, looked for within the box
// of half size `half`; false unless a full plan's wider search would find
// the same one.
bool NearestAsAPlanWould(const NavMesh::Detour& d, const Vec3& target, const Vec3& half,
                         dtPolyRef& ref, Vec3& point) {
    bool over = false;
    if (!d.Nearest(target, half, ref, point, &over)) return false;
    // A polygon outside the box scores worse than this one (by the nearest
    // search's own measure) only when this one is near enough; otherwise the
    // wider search of a full plan might pick another.
    const float climb = d.ClimbOf(ref);
    const Vec3 diff = target - point;
    const float up = std::max(std::fabs(diff.y) - climb, 0.0f);
    const float score = over ? up * up : glm::dot(diff, diff);
    const float bound = std::min(std::min(half.x, half.z), half.y - climb);
    return bound > 0 && score < bound * bound;
}

float CornersLength(const std::vector<Vec3>& corners) {
    float sum = 0;
    for (size_t i = 1; i < corners.size(); ++i) sum += math::Distance(corners[i - 1], corners[i]);
    return sum;
}

}  // namespace

NavMeshSystem::NavMeshSystem(Scene& scene) : m_scene(scene) {}

NavMeshSystem::~NavMeshSystem() {
    for (NavMeshAgent* a : m_agents) {
        a->m_system = nullptr;
        a->m_crowdIndex = -1;
    }
    m_crowd.reset();
    m_mesh.reset();
}

long long NavMeshSystem::cornerSearches() const {
    return m_crowd ? m_crowd->cornerSearches() : 0;
}

NavMeshSystem* NavMeshSystem::Of(Scene& scene) {
    return &scene.System<NavMeshSystem>();
}

bool NavMeshSystem::Build(const NavGeometry& geometry, const NavMeshSettings& settings,
                          std::string& error) {
    auto mesh = NavMesh::Build(geometry, settings, error);
    if (!mesh) return false;
    auto crowd = std::make_unique<NavCrowd>(*mesh, int(m_agents.size()));
    if (!crowd->ok()) {
        error = "navigation mesh: could not set up the crowd of agents";
        return false;
    }
    // The old crowd points into the old mesh: it goes first.
    for (NavMeshAgent* a : m_agents) a->m_crowdIndex = -1;
    m_crowd.reset();
    m_mesh = std::move(mesh);
    m_crowd = std::move(crowd);
    for (NavMeshAgent* a : m_agents) Join(*a);
    return true;
}

void NavMeshSystem::Register(NavMeshAgent& agent) {
    if (std::find(m_agents.begin(), m_agents.end(), &agent) == m_agents.end())
        m_agents.push_back(&agent);
    agent.m_system = this;
    Join(agent);
}

void NavMeshSystem::Unregister(NavMeshAgent& agent) {
    Leave(agent);
    m_agents.erase(std::remove(m_agents.begin(), m_agents.end(), &agent), m_agents.end());
    agent.m_system = nullptr;
}

namespace {

[[gnu::cold, gnu::noinline]] void LogBadSetting(NavMeshAgent& agent, const char* name, float value) {
    Log::Write("NavMeshAgent on '" + agent.gameObject().Path() + "': " + name + " is " +
               math::FormatFloat(value) + ", which cannot be used; a safe value stands in");
}

// The agent's settings as the crowd can use them; a bad value is logged
// once and replaced. Asked for every agent every frame, so a message is
// built only when a value is bad.
NavAgentParams ParamsOf(NavMeshAgent& agent, const NavMeshSettings& mesh, bool& logged) {
    struct Setting {
        const char* name;
        float value;
        bool inRange;
        float fallback;
    };
    const Setting settings[] = {
        {"radius", agent.radius, agent.radius > 0 && agent.radius <= 50, mesh.agentRadius},
        {"height", agent.height, agent.height > 0 && agent.height <= 100, mesh.agentHeight},
        {"speed", agent.speed, agent.speed >= 0, 0.0f},
        {"acceleration", agent.acceleration, agent.acceleration >= 0, 0.0f},
        {"stoppingDistance", agent.stoppingDistance, agent.stoppingDistance >= 0, 0.0f},
        {"angularSpeed", agent.angularSpeed, true, 0.0f},
    };
    float use[std::size(settings)];
    const Setting* bad = nullptr;
    for (size_t i = 0; i < std::size(settings); ++i) {
        const Setting& s = settings[i];
        const bool ok = s.inRange && std::isfinite(s.value);
        use[i] = ok ? s.value : s.fallback;
        if (!ok && !bad) bad = &s;
    }
    if (bad && !logged) {
        LogBadSetting(agent, bad->name, bad->value);
        logged = true;
    }
    NavAgentParams p;
    p.radius = use[0];
    p.height = use[1];
    p.maxSpeed = use[2];
    p.maxAcceleration = use[3];
    return p;
}

}  // namespace

bool NavMeshSystem::Join(NavMeshAgent& agent) {
    if (agent.m_crowdIndex >= 0) return true;
    auto refuse = [&](const std::string& why) {
        if (!agent.m_placementLogged)
            Log::Write("NavMeshAgent on '" + agent.gameObject().Path() + "' does not move: " + why);
        agent.m_placementLogged = true;
        return false;
    };
    if (!m_mesh) return refuse("the scene has no navigation mesh");
    const NavMesh::Detour& d = m_mesh->detour();
    const Vec3 pos = agent.transform().position();
    dtPolyRef ref = 0;
    Vec3 onMesh;
    if (!d.Nearest(pos, d.PlacementExtents(m_mesh->settings()), ref, onMesh))
        return refuse("its object at " + math::FormatVec3(pos) + " is not on the navigation mesh");
    const NavAgentParams params = ParamsOf(agent, m_mesh->settings(), agent.m_settingsLogged);
    const int index = m_crowd->Add(ref, onMesh, params);
    if (index < 0) return refuse("the crowd has no room for another agent");
    agent.m_crowdIndex = index;
    agent.m_velocity = m_crowd->Velocity(index);  // at rest
    agent.m_lastPosition = pos;
    agent.m_placementLogged = false;
    if (agent.m_hasTarget && !Plan(agent, agent.m_destination)) agent.m_hasTarget = false;
    return true;
}

void NavMeshSystem::Leave(NavMeshAgent& agent) {
    if (agent.m_crowdIndex >= 0 && m_crowd) m_crowd->Remove(agent.m_crowdIndex);
    agent.m_crowdIndex = -1;
}

bool NavMeshSystem::Slide(NavMeshAgent& agent, const Vec3& target) {
    if (!agent.m_hasTarget || !agent.m_planReached ||
        agent.m_sincePlan >= kReplanInterval || !nav::IsSanePoint(target) ||
        !(math::Distance(target, agent.m_destination) <= kSlideReach))
        return false;
    // The mesh point a full plan would end at, looked for in a small box
    // first, a larger one when the small one cannot tell.
    dtPolyRef ref = 0;
    Vec3 point;
    const NavMesh::Detour& d = m_mesh->detour();
    if (!NearestAsAPlanWould(d, target, kSlideSearchNear, ref, point) &&
        !NearestAsAPlanWould(d, target, kSlideSearchFar, ref, point))
        return false;
    if (!m_crowd->MoveTarget(agent.m_crowdIndex, ref, point)) return false;
    agent.m_destination = target;
    agent.m_pathEnd = point;
    return true;
}

bool NavMeshSystem::Plan(NavMeshAgent& agent, const Vec3& target, bool slide) {
    if (agent.m_crowdIndex < 0 || !m_mesh) return false;
    if (slide && Slide(agent, target)) return true;
    const NavMesh::Detour& d = m_mesh->detour();
    dtPolyRef endRef = 0;
    Vec3 end;
    if (!d.Nearest(target, NavMesh::Detour::DestinationExtents(m_mesh->settings()), endRef, end))
        return false;
    const int index = agent.m_crowdIndex;
    const dtPolyRef startRef = m_crowd->Poly(index);
    const Vec3 start = m_crowd->Position(index);
    if (startRef == 0) return false;

    auto& path = t_pathBuffer;
    const NavMesh::Detour::PathResult found = d.FindPath(startRef, start, endRef, end, path);
    if (found.count == 0) return false;
    const int count = found.count;
    const bool ranOut = found.ranOut;
    const dtPolyRef last = path[size_t(count - 1)];
    const Vec3 pathEnd = found.end;

    const int kept = std::min(count, NavCrowd::kMaxCorridor);
    const bool whole = kept == count && !ranOut;
    const Vec3 corridorEnd = kept == count ? pathEnd : d.ClosestOnPoly(path[size_t(kept - 1)], end);
    // For a cut path the crowd keeps the real end and plans the rest near the cut.
    m_crowd->SetPath(index, path.data(), kept, corridorEnd, whole ? last : endRef,
                     whole ? pathEnd : end);
    agent.m_destination = target;
    agent.m_pathEnd = ranOut ? end : pathEnd;
    agent.m_hasTarget = true;
    agent.m_planReached = whole && found.reached;
    agent.m_sincePlan = 0;
    return true;
}

void NavMeshSystem::FollowObject(NavMeshAgent& agent, const Vec3& position) {
    const NavMesh::Detour& d = m_mesh->detour();
    dtPolyRef ref = 0;
    Vec3 onMesh;
    if (!d.Nearest(position, d.PlacementExtents(m_mesh->settings()), ref, onMesh)) {
        Leave(agent);
        Join(agent);  // logs why it stays put
        return;
    }
    m_crowd->Teleport(agent.m_crowdIndex, ref, onMesh);
    agent.m_velocity = m_crowd->Velocity(agent.m_crowdIndex);
    agent.m_lastPosition = position;
    if (agent.m_hasTarget && !Plan(agent, agent.m_destination)) agent.m_hasTarget = false;
}

bool NavMeshSystem::Warp(NavMeshAgent& agent, const Vec3& position) {
    if (!m_mesh) return false;
    const NavMesh::Detour& d = m_mesh->detour();
    dtPolyRef ref = 0;
    Vec3 onMesh;
    if (!d.Nearest(position, d.PlacementExtents(m_mesh->settings()), ref, onMesh)) return false;
    agent.m_hasTarget = false;
    agent.transform().SetPosition(onMesh);
    if (agent.m_crowdIndex < 0) {
        if (!Join(agent)) return false;
    } else {
        m_crowd->Teleport(agent.m_crowdIndex, ref, onMesh);
        agent.m_velocity = m_crowd->Velocity(agent.m_crowdIndex);
    }
    agent.m_lastPosition = agent.transform().position();
    return true;
}

void NavMeshSystem::UpdateParams(NavMeshAgent& agent, float remaining) {
    NavAgentParams p = ParamsOf(agent, m_mesh->settings(), agent.m_settingsLogged);
    const float stop = agent.stoppingDistance >= 0 ? agent.stoppingDistance : 0.0f;
    if (agent.isStopped) {
        p.maxSpeed = 0;
    } else if (remaining >= 0) {
        const float left = remaining - stop;
        if (left <= kArrivalSlack) p.maxSpeed = 0;
        // Brake so as to come to rest at the stopping distance.
        else if (p.maxAcceleration > 0)
            p.maxSpeed = std::min(p.maxSpeed, std::sqrt(2.0f * p.maxAcceleration * left));
    }
    m_crowd->SetParams(agent.m_crowdIndex, p);
}

float NavMeshSystem::Remaining(NavMeshAgent& agent) {
    // The corners' path is never shorter than the straight line to its end.
    // Beyond the braking distance the speed limit does not depend on the
    // length, so far from the end that bound does instead of walking the
    // corners (which cost more than the crowd's own step).
    const float speed = agent.speed, accel = agent.acceleration;
    const float stop = agent.stoppingDistance >= 0 ? agent.stoppingDistance : 0.0f;
    if (!agent.isStopped && std::isfinite(speed) && speed >= 0 && std::isfinite(accel) && accel >= 0 &&
        std::isfinite(stop)) {
        const float braking = accel > 0 ? speed * speed / (2 * accel) : 0.0f;
        const float straight = m_crowd->StraightToTarget(agent.m_crowdIndex);
        if (std::isfinite(braking) && straight - stop > std::max(braking, kArrivalSlack) + kBoundMargin)
            return straight;
    }
    m_crowd->Corners(agent.m_crowdIndex, m_corners);
    return CornersLength(m_corners);
}

void NavMeshSystem::WriteBack(NavMeshAgent& agent, float dt) {
    Transform& t = agent.transform();
    t.SetPosition(m_crowd->Position(agent.m_crowdIndex));
    agent.m_lastPosition = t.position();
    agent.m_velocity = m_crowd->Velocity(agent.m_crowdIndex);
    Vec3 v = agent.m_velocity;
    v.y = 0;
    const float turn = agent.angularSpeed * dt;
    if (math::Magnitude(v) > kTurnMinSpeed && std::isfinite(turn) && turn > 0)
        t.SetRotation(math::RotateTowards(t.rotation(), math::LookRotation(v), turn));
}

void NavMeshSystem::Step(float dt) {
    if (!(dt > 0) || m_agents.empty()) return;
    // Enabling or disabling agents happens outside this step, so the list holds still.
    if (!m_mesh) {
        for (NavMeshAgent* a : m_agents) Join(*a);
        return;
    }
    for (NavMeshAgent* a : m_agents) {
        if (a->m_crowdIndex < 0) {
            if (!Join(*a)) continue;
        } else {
            const Vec3 pos = a->transform().position();
            if (math::Distance(pos, a->m_lastPosition) > kMovedThreshold) FollowObject(*a, pos);
            if (a->m_crowdIndex < 0) continue;
        }
        a->m_sincePlan += dt;
        UpdateParams(*a, a->m_hasTarget ? Remaining(*a) : -1.0f);
    }
    m_crowd->Update(dt);
    for (NavMeshAgent* a : m_agents)
        if (a->m_crowdIndex >= 0) WriteBack(*a, dt);
}

void NavMeshSystem::BeforeUpdate() {
    const Time* time = m_scene.services().time;
    Step(time ? time->deltaTime() : 0.0f);
}

}  // namespace lb
