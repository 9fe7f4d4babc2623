#include "NavCrowd.h"

#include "NavMeshDetour.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>

namespace lb {
namespace {

dtCrowdAgentParams ToDetour(const NavAgentParams& p) {
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = p.maxAcceleration;
    d.maxSpeed = p.maxSpeed;
    // Look far enough ahead to steer around others at walking speed.
    d.collisionQueryRange = std::max(p.radius * 12.0f, 2.0f);
    d.pathOptimizationRange = std::max(p.radius * 30.0f, 10.0f);
    d.separationWeight = 2.0f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // An agent held still needs no velocity sampling, and the sampler divides by the top speed.
    if (!(p.maxSpeed > 0)) d.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
}

}  // namespace

NavCrowd::NavCrowd(const NavMesh& mesh, int capacity) : m_mesh(mesh), m_capacity(capacity) {
    m_crowd = dtAllocCrowd();
    const NavMeshSettings& s = mesh.settings();
    if (!m_crowd || !m_crowd->init(capacity, std::max(s.agentRadius, 0.1f), mesh.detour().mesh)) {
        dtFreeCrowd(m_crowd);
        m_crowd = nullptr;
        return;
    }
    // Medium-quality velocity sampling (5 directions, 2 rings, 2 refinements:
    // 22 samples an agent): good enough to pass in a corridor. Measured on the
    // stress yard with 1,000 enemies it costs about 8% less than 7/2/3; 5/2/1
    // leaves an agent jittering at an unreachable goal.
    dtObstacleAvoidanceParams avoid = *m_crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    m_crowd->setObstacleAvoidanceParams(0, &avoid);
    dtQueryFilter* filter = m_crowd->getEditableFilter(0);
    filter->setIncludeFlags(nav::kWalkFlag);
    filter->setExcludeFlags(0);
}

NavCrowd::~NavCrowd() {
    dtFreeCrowd(m_crowd);
}

int NavCrowd::Add(const Vec3& position, const NavAgentParams& params) {
    const dtCrowdAgentParams p = ToDetour(params);
    return m_crowd->addAgent(&position.x, &p);
}

void NavCrowd::Remove(int index) {
    m_crowd->removeAgent(index);
}

void NavCrowd::SetParams(int index, const NavAgentParams& params) {
    const dtCrowdAgentParams p = ToDetour(params);
    m_crowd->updateAgentParameters(index, &p);
}

void NavCrowd::Teleport(int index, dtPolyRef ref, const Vec3& position) {
    dtCrowdAgent* ag = m_crowd->getEditableAgent(index);
    ag->corridor.reset(ref, &position.x);
    ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0;
    ag->targetReplanTime = 0;
    ag->nneis = 0;
    ag->ncorners = 0;
    dtVcopy(ag->npos, &position.x);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->vel, 0, 0, 0);
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    m_crowd->resetMoveTarget(index);
}

void NavCrowd::SetPath(int index, const dtPolyRef* path, int count, const Vec3& corridorEnd,
                       dtPolyRef targetRef, const Vec3& targetPos) {
    dtCrowdAgent* ag = m_crowd->getEditableAgent(index);
    count = std::min(count, kMaxCorridor);
    // The walls around the agent depend on where it stands, not on where it
    // goes: a path from the polygon it is in keeps them (a chase re-plans
    // often, and refetching them cost more than the rest of the crowd's step).
    const bool samePlace = ag->corridor.getPathCount() > 0 && ag->corridor.getFirstPoly() == path[0];
    ag->corridor.setCorridor(&corridorEnd.x, path, count);
    if (!samePlace) ag->boundary.reset();
    ag->partial = path[count - 1] != targetRef;
    // What requestMoveTarget would leave once its path came back from the queue.
    ag->targetRef = targetRef;
    dtVcopy(ag->targetPos, &targetPos.x);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
}

void NavCrowd::ClearPath(int index) {
    m_crowd->resetMoveTarget(index);
}

bool NavCrowd::MoveTarget(int index, dtPolyRef ref, const Vec3& point) {
    dtCrowdAgent* ag = m_crowd->getEditableAgent(index);
    dtPathCorridor& c = ag->corridor;
    // Only a corridor that ends at its target can have that end slid.
    if (c.getPathCount() == 0 || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->partial ||
        c.getLastPoly() != ag->targetRef)
        return false;
    dtNavMeshQuery* query = m_mesh.detour().query;
    const dtQueryFilter* filter = m_crowd->getFilter(0);
    const dtPolyRef last = c.getLastPoly();
    // A corridor whose polygons went away (a rebuilt tile) is planned afresh.
    if (!query->isValidPolyRef(last, filter)) return false;
    // Try the slide first: a blocked one must leave the corridor as it was.
    float slid[3];
    dtPolyRef visited[kSlideVisits];
    int nvisited = 0;
    if (dtStatusFailed(query->moveAlongSurface(last, c.getTarget(), &point.x, filter, slid, visited,
                                               &nvisited, kSlideVisits)) ||
        nvisited == 0 || nvisited >= kSlideVisits)
        return false;
    const float dx = slid[0] - point.x, dz = slid[2] - point.z;
    if (dx * dx + dz * dz > kTargetSlack * kTargetSlack) return false;
    // Seen from above the slide cannot tell floors apart: it must end in the
    // polygon of the point, or in one the point lies on.
    const dtPolyRef reached = visited[nvisited - 1];
    if (reached != ref) {
        float onReached[3];
        if (dtStatusFailed(query->closestPointOnPoly(reached, &point.x, onReached, nullptr)) ||
            dtVdistSqr(onReached, &point.x) > kTargetSlack * kTargetSlack)
            return false;
    }
    if (!c.moveTargetPosition(&point.x, query, filter) || c.getLastPoly() != reached) return false;
    // The slide keeps the height it was given only roughly; end exactly at the point.
    m_scratch.assign(c.getPath(), c.getPath() + c.getPathCount());
    c.setCorridor(&point.x, m_scratch.data(), int(m_scratch.size()));
    ag->targetRef = reached;
    dtVcopy(ag->targetPos, &point.x);
    return true;
}

Vec3 NavCrowd::Position(int index) const {
    const dtCrowdAgent* ag = m_crowd->getAgent(index);
    return Vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
}

Vec3 NavCrowd::Velocity(int index) const {
    const dtCrowdAgent* ag = m_crowd->getAgent(index);
    return Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
}

dtPolyRef NavCrowd::Poly(int index) const {
    return m_crowd->getAgent(index)->corridor.getFirstPoly();
}

bool NavCrowd::Pending(int index) const {
    const unsigned char s = m_crowd->getAgent(index)->targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

void NavCrowd::Corners(int index, std::vector<Vec3>& out) const {
    out.clear();
    const dtCrowdAgent* ag = m_crowd->getAgent(index);
    const dtPathCorridor& c = ag->corridor;
    if (c.getPathCount() == 0) return;
    float corners[nav::kMaxCorners * 3];
    int n = 0;
    const dtStatus st = m_mesh.detour().query->findStraightPath(
        ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), corners, nullptr, nullptr, &n,
        nav::kMaxCorners);
    if (dtStatusFailed(st)) return;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        out.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
}

float NavCrowd::StraightToTarget(int index) const {
    const dtCrowdAgent* ag = m_crowd->getAgent(index);
    if (ag->corridor.getPathCount() == 0) return -1;
    return dtVdist(ag->npos, ag->corridor.getTarget());
}

void NavCrowd::Update(float dt) {
    m_crowd->update(dt, nullptr);
}

}  // namespace lb
