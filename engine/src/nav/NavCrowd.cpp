#include "NavCrowd.h"

#include "LocalWalls.h"
#include "NavCorridor.h"
#include "NavMeshDetour.h"
#include "StraightPath.h"
#include "VelocitySampler.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

namespace lb {
namespace {

// Corners an agent steers by: the next one and those after it.
constexpr int kSteerCorners = 4;
// Agents the first block holds.
constexpr int kFirstBlock = 64;
// Nearest other agents each one keeps apart from and avoids.
constexpr int kMaxNeighbours = 6;
static_assert(kMaxNeighbours <= VelocitySampler::kMaxCircles &&
              LocalWalls::kMaxSegments <= VelocitySampler::kMaxSegments);
// The corners are found again once the agent strays this far (seen from
// above) from the line it steers along, or comes this close to the first
// one (Detour drops a corner that close to the start), m.
constexpr float kCornerDrift = 0.1f;
constexpr float kCornerReached = 0.01f;
// A cut corridor is extended toward the target once fewer polygons than this
// are left, and no sooner than this after it was last extended, s.
constexpr int kExtendLookahead = 10;
constexpr float kExtendDelay = 1.0f;
// Each step the corridor that waited longest (at least this long, s) has its
// polygon sequence tidied by a local search.
constexpr float kTidyInterval = 0.5f;
// Overlapping agents are pushed apart in this many passes a step, each
// undoing this share of the overlap.
constexpr int kOverlapPasses = 4;
constexpr float kOverlapResolve = 0.7f;
// Neighbours are looked for this many radii around an agent, walls further.
// Ten radii leave two walkers closing at 3 m/s about 0.9 s to turn aside;
// with eight or nine, twelve agents pressing through a doorway jam in some
// builds. Twelve, as for walls, made a frame with a thousand enemies 2%
// dearer (neighbour work grows with the crowd's density).
constexpr float kNeighbourRangeRadii = 10.0f;
// The pairs that may be neighbours are found with this much more than the
// farthest range, m, and kept until some agent has moved a little less
// than half of it (then no pair that came within range can be missing).
// Measured in the stress yard: 0.3 m finds them again too often, 1 to 2 m
// cost the same (more pairs to check, found less often).
constexpr float kPairSlack = 1.0f;
constexpr float kPairMove = 0.45f * kPairSlack;
constexpr float kWallRangeRadii = 12.0f;
// How hard an agent keeps away from neighbours within its neighbour range.
constexpr float kSeparationWeight = 2.0f;
// Below this an agent's speed counts as none, m/s.
constexpr float kRestSpeed = 1e-4f;

// Velocity sampling around the desired velocity: a ring of directions 60
// degrees apart, leaving out the one straight back, and 2 refinements: 12
// samples an agent. Measured on the stress yard with 1,000 enemies: 5/2/2
// (22 samples) cost 7% more of the whole frame for about the same chase,
// 7/2/3 more still; 5/2/1 leaves an agent jittering at an unreachable goal,
// and 5/1/2 does that and nearly stops some walkers in a dense block.
// The sampler's defaults are these weights and this ring.
VelocitySamplerParams AvoidanceParams() {
    VelocitySamplerParams p;
    // Never straight back: with that sample two agents meeting head-on in a
    // corridor back off from each other in step and never pass, an agent
    // at an unreachable goal jitters, and a dense block jams.
    p.farSample = false;
    return p;
}

// A sample's score counts a wall hit at twice its time, and only one
// sooner than the horizon: a wall farther than half of what the agent can
// walk in that time (samples keep to the top speed) scores nothing.
float WallReach(const NavAgentParams& params) {
    static const float horizon = AvoidanceParams().horizTime;
    return (params.maxSpeed + 0.01f) * horizon * 0.5f;
}

float FlatDistSqr(const float* a, const float* b) {
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return dx * dx + dz * dz;
}

// Squared distance, seen from above, from `p` to the segment `a`-`b`.
float FlatDistSqrToSegment(const float* p, const float* a, const float* b) {
    const float abx = b[0] - a[0], abz = b[2] - a[2];
    const float apx = p[0] - a[0], apz = p[2] - a[2];
    const float len = abx * abx + abz * abz;
    float t = len > 0 ? (apx * abx + apz * abz) / len : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = apx - t * abx, dz = apz - t * abz;
    return dx * dx + dz * dz;
}

}  // namespace

struct alignas(64) NavCrowd::Agent {
    // What most passes of a step read comes first, each agent starting a
    // cache line: the first holds the motion and the flags, the second the
    // corridor and the settings.
    float pos[3] = {};
    float vel[3] = {};
    float desiredVel[3] = {};  // where steering and separation would take it
    float radius = 0.5f;
    int index = 0;
    bool active = false;
    bool hasTarget = false;
    bool partial = false;  // the corridor was cut short of the target
    bool wallsFetched = false;
    float sinceExtend = 0;
    float sinceTidy = 0;
    float neighbourRange = 2;  // neighbours are looked for this far, m
    float wallRange = 2;       // and walls this far, m

    NavCorridor corridor;
    NavAgentParams params;
    dtPolyRef targetRef = 0;

    float newVel[3] = {};  // what avoidance chose
    float targetPos[3] = {};
    LocalWalls walls;

    float corners[kSteerCorners * 3] = {};
    unsigned char cornerFlags[kSteerCorners] = {};
    dtPolyRef cornerPolys[kSteerCorners] = {};
    int cornerCount = 0;
    // The corners hold while the corridor starts in the same polygon with
    // the same length and the agent keeps to the line they were found from.
    bool cornersHeld = false;
    dtPolyRef cornersFirstPoly = 0;
    int cornersPathCount = 0;
    float cornersFrom[3] = {};
    float optimizeRange = 10;  // shortcuts are looked for this far ahead, m

    // The corridor is the one the corners were found along.
    bool CorridorHolds() const {
        return cornersHeld && corridor.firstPoly() == cornersFirstPoly &&
               corridor.pathCount() == cornersPathCount;
    }
    bool CornersHold() const {
        if (!CorridorHolds()) return false;
        if (cornerCount == 0) return FlatDistSqr(pos, cornersFrom) <= kCornerDrift * kCornerDrift;
        return FlatDistSqr(pos, corners) >= kCornerReached * kCornerReached &&
               FlatDistSqrToSegment(pos, cornersFrom, corners) <= kCornerDrift * kCornerDrift;
    }

    void DropCorners() {
        cornersHeld = false;
        cornerCount = 0;
    }

    // At rest at `p` in polygon `ref`, without a path.
    void PlaceAt(dtPolyRef ref, const float* p) {
        corridor.Reset(ref, p);
        walls.Reset();
        wallsFetched = false;
        dtVcopy(pos, p);
        dtVset(vel, 0, 0, 0);
        dtVset(desiredVel, 0, 0, 0);
        dtVset(newVel, 0, 0, 0);
        hasTarget = false;
        partial = false;
        targetRef = 0;
        sinceExtend = 0;
        sinceTidy = 0;
        DropCorners();
    }
};

NavCrowd::Agent& NavCrowd::At(int index) {
    return m_agents[size_t(index)];
}

const NavCrowd::Agent& NavCrowd::At(int index) const {
    return m_agents[size_t(index)];
}

NavCrowd::NavCrowd(const NavMesh& mesh, int agents)
    : m_mesh(mesh), m_avoidance(std::make_unique<VelocitySampler>()) {
    if (!Grow()) return;
    while (m_capacity < agents && Grow()) {}
}

NavCrowd::~NavCrowd() = default;

bool NavCrowd::Grow() {
    const int capacity = m_capacity == 0 ? kFirstBlock : std::min(m_capacity * 2, kMaxAgents);
    if (capacity <= m_capacity) return false;
    auto agents = std::make_unique<Agent[]>(size_t(capacity));
    for (int i = 0; i < capacity; ++i) {
        Agent& a = agents[size_t(i)];
        a.index = i;
        // The corridor wants room for one polygon more than it is given.
        if (!a.corridor.Init(kMaxCorridor + 1)) return false;
    }
    // Agents move over with their corridors; their walls are fetched again.
    for (int i = 0; i < m_capacity; ++i) {
        const Agent& from = m_agents[size_t(i)];
        if (!from.active) continue;
        Agent& to = agents[size_t(i)];
        to.PlaceAt(from.corridor.firstPoly(), from.pos);
        to.corridor.SetCorridor(from.corridor.target(), from.corridor.path(),
                                from.corridor.pathCount());
        to.active = true;
        to.params = from.params;
        to.radius = from.radius;
        to.wallRange = from.wallRange;
        to.neighbourRange = from.neighbourRange;
        to.optimizeRange = from.optimizeRange;
        dtVcopy(to.vel, from.vel);
        dtVcopy(to.desiredVel, from.desiredVel);
        dtVcopy(to.newVel, from.newVel);
        to.hasTarget = from.hasTarget;
        to.partial = from.partial;
        to.targetRef = from.targetRef;
        dtVcopy(to.targetPos, from.targetPos);
        to.sinceExtend = from.sinceExtend;
        to.sinceTidy = from.sinceTidy;
    }
    m_agents = std::move(agents);
    m_memos.resize(size_t(capacity));
    m_capacity = capacity;
    m_activeStale = true;
    return true;
}

int NavCrowd::Add(dtPolyRef ref, const Vec3& position, const NavAgentParams& params) {
    int index = -1;
    for (int i = 0; i < m_capacity && index < 0; ++i)
        if (!m_agents[size_t(i)].active) index = i;
    if (index < 0) {
        const int first = m_capacity;
        if (!Grow()) return -1;
        index = first;
    }
    Agent& a = At(index);
    a.PlaceAt(ref, &position.x);
    a.active = true;
    SetParams(index, params);
    m_activeStale = true;
    return index;
}

void NavCrowd::Remove(int index) {
    At(index).active = false;
    m_activeStale = true;
}

void NavCrowd::SetParams(int index, const NavAgentParams& params) {
    Agent& a = At(index);
    a.params = params;
    a.radius = params.radius;
    // Look far enough ahead to steer around others at walking speed.
    a.wallRange = std::max(params.radius * kWallRangeRadii, 2.0f);
    a.neighbourRange = std::max(params.radius * kNeighbourRangeRadii, 2.0f);
    a.optimizeRange = std::max(params.radius * 30.0f, 10.0f);
}

void NavCrowd::Teleport(int index, dtPolyRef ref, const Vec3& position) {
    At(index).PlaceAt(ref, &position.x);
}

void NavCrowd::SetPath(int index, const dtPolyRef* path, int count, const Vec3& corridorEnd,
                       dtPolyRef targetRef, const Vec3& targetPos) {
    Agent& a = At(index);
    count = std::min(count, kMaxCorridor);
    // The walls around the agent depend on where it stands, not on where it
    // goes: a path from the polygon it is in keeps them (a chase re-plans
    // often, and refetching them cost more than the rest of the step).
    const bool samePlace = a.corridor.pathCount() > 0 && a.corridor.firstPoly() == path[0];
    a.corridor.SetCorridor(&corridorEnd.x, path, count);
    if (!samePlace) {
        a.walls.Reset();
        a.wallsFetched = false;
    }
    a.hasTarget = true;
    a.partial = path[count - 1] != targetRef;
    a.targetRef = targetRef;
    dtVcopy(a.targetPos, &targetPos.x);
    a.sinceExtend = 0;
    a.DropCorners();
}

void NavCrowd::ClearPath(int index) {
    Agent& a = At(index);
    a.hasTarget = false;
    a.partial = false;
    a.targetRef = 0;
    dtVset(a.desiredVel, 0, 0, 0);
    a.corridor.Reset(a.corridor.firstPoly(), a.pos);
    a.DropCorners();
}

bool NavCrowd::MoveTarget(int index, dtPolyRef ref, const Vec3& point) {
    Agent& a = At(index);
    NavCorridor& c = a.corridor;
    // Only a corridor that ends at its target can have that end slid.
    if (c.pathCount() == 0 || !a.hasTarget || a.partial || c.lastPoly() != a.targetRef)
        return false;
    const NavMesh::Detour& d = m_mesh.detour();
    const dtPolyRef last = c.lastPoly();
    if (!d.query->isValidPolyRef(last, &d.filter)) return false;
    // Try the slide first: a blocked one must leave the corridor as it was.
    float slid[3];
    dtPolyRef visited[kSlideVisits];
    int nvisited = 0;
    if (dtStatusFailed(d.query->moveAlongSurface(last, c.target(), &point.x, &d.filter, slid,
                                                 visited, &nvisited, kSlideVisits)) ||
        nvisited == 0 || nvisited >= kSlideVisits)
        return false;
    const float dx = slid[0] - point.x, dz = slid[2] - point.z;
    if (dx * dx + dz * dz > kTargetSlack * kTargetSlack) return false;
    // Seen from above the slide cannot tell floors apart: it must end in the
    // polygon of the point, or in one the point lies on.
    const dtPolyRef reached = visited[nvisited - 1];
    if (reached != ref) {
        float onReached[3];
        if (dtStatusFailed(d.query->closestPointOnPoly(reached, &point.x, onReached, nullptr)) ||
            dtVdistSqr(onReached, &point.x) > kTargetSlack * kTargetSlack)
            return false;
    }
    const bool moved = c.MoveTargetPosition(&point.x, d.query, &d.filter);
    if (!moved || c.lastPoly() != reached) return false;
    // The slide keeps the height it was given only roughly; end exactly at the point.
    m_scratch.assign(c.path(), c.path() + c.pathCount());
    c.SetCorridor(&point.x, m_scratch.data(), int(m_scratch.size()));
    a.targetRef = reached;
    dtVcopy(a.targetPos, &point.x);
    // Steering corners that stop short of the end do not depend on it.
    if (a.cornerCount < kSteerCorners || (a.cornerFlags[a.cornerCount - 1] & DT_STRAIGHTPATH_END))
        a.DropCorners();
    return true;
}

Vec3 NavCrowd::Position(int index) const {
    const Agent& a = At(index);
    return Vec3(a.pos[0], a.pos[1], a.pos[2]);
}

Vec3 NavCrowd::Velocity(int index) const {
    const Agent& a = At(index);
    return Vec3(a.vel[0], a.vel[1], a.vel[2]);
}

dtPolyRef NavCrowd::Poly(int index) const {
    return At(index).corridor.firstPoly();
}

void NavCrowd::Corners(int index, std::vector<Vec3>& out) const {
    out.clear();
    const Agent& a = At(index);
    const NavCorridor& c = a.corridor;
    if (c.pathCount() == 0) return;
    float corners[nav::kMaxCorners * 3];
    int n = 0;
    const dtStatus st = m_mesh.detour().query->findStraightPath(
        a.pos, c.target(), c.path(), c.pathCount(), corners, nullptr, nullptr, &n,
        nav::kMaxCorners);
    if (dtStatusFailed(st)) return;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        out.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
}

float NavCrowd::StraightToTarget(int index) const {
    const Agent& a = At(index);
    if (a.corridor.pathCount() == 0) return -1;
    return dtVdist(a.pos, a.corridor.target());
}

// A corridor cut because the whole path would not fit is planned on toward
// the target before the agent reaches the cut, so it never slows for it.
// For an agent with a target and a cut corridor.
void NavCrowd::ExtendCutCorridor(Agent& a, float dt) {
    a.sinceExtend += dt;
    if (a.corridor.pathCount() >= kExtendLookahead || a.sinceExtend < kExtendDelay) return;
    a.sinceExtend = 0;
    const NavMesh::Detour& d = m_mesh.detour();
    const Vec3 from(a.pos[0], a.pos[1], a.pos[2]);
    const Vec3 target(a.targetPos[0], a.targetPos[1], a.targetPos[2]);
    const NavMesh::Detour::PathResult found =
        d.FindPath(a.corridor.firstPoly(), from, a.targetRef, target, m_scratch);
    if (found.count == 0) return;
    const int kept = std::min(found.count, kMaxCorridor);
    const dtPolyRef last = m_scratch[size_t(kept - 1)];
    const Vec3 end = kept == found.count ? found.end : d.ClosestOnPoly(last, target);
    a.corridor.SetCorridor(&end.x, m_scratch.data(), kept);
    a.partial = last != a.targetRef;
    a.DropCorners();
}

// The corridor that waited longest gets a local search for a better polygon
// sequence near its start; one a step keeps the cost flat. The waits are
// counted in the step's first pass.
void NavCrowd::TidyCorridor(Agent& a) {
    const NavMesh::Detour& d = m_mesh.detour();
    if (a.corridor.OptimizePathTopology(d.query, &d.filter)) a.DropCorners();
    a.sinceTidy = 0;
}

// The agents are gridded and walked in the grid's order from then on,
// neighbours after each other: what one reads of the mesh and of the
// others, the next one mostly reads too (nothing in a step depends on the
// order). Each pair of agents that may be neighbours, looked at once from
// the one first in that order, goes into one list, with some slack: the
// steps after check those pairs alone, in one loop, until an agent has
// moved far enough that a pair outside the list might have come near.
void NavCrowd::FindPairs(float farthest) {
    const float reach = farthest + kPairSlack;
    m_grid.Build(m_gridItems, reach);
    m_active.clear();
    for (const NeighbourGrid::Item& it : m_grid.items()) m_active.push_back(&m_agents[size_t(it.id)]);
    m_items = m_grid.items();
    m_pairsFrom.resize(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) m_pairsFrom[i] = {m_items[i].x, m_items[i].z};
    m_pairs.clear();
    const float reachSqr = reach * reach;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const NeighbourGrid::Item& me = m_items[i];
        m_grid.ForEachAfter(i, [&](size_t k, const NeighbourGrid::Item& o) {
            const float dx = me.x - o.x, dz = me.z - o.z;
            if (dx * dx + dz * dz <= reachSqr) m_pairs.push_back({uint32_t(i), uint32_t(k)});
        });
    }
    m_pairsRange = farthest;
    m_pairsStale = false;
}

// Each pair of the list is looked at once; each of the two keeps the other
// if it is near by its own range. The kept are the nearest, of two as far
// the lower index, so the choice does not depend on the order pairs are
// met in.
void NavCrowd::FindAllNeighbours() {
    const std::vector<NeighbourGrid::Item>& items = m_items;
    const size_t count = items.size();
    m_found.resize(count * kMaxNeighbours);
    m_foundCount.assign(count, 0);
    auto keep = [this, &items](size_t slot, const Neighbour& found) {
        auto before = [&items](const Neighbour& p, const Neighbour& q) {
            return p.distSqr < q.distSqr ||
                   (p.distSqr == q.distSqr && items[p.slot].id < items[q.slot].id);
        };
        Neighbour* list = &m_found[slot * kMaxNeighbours];
        const int kept = m_foundCount[slot];
        if (kept == kMaxNeighbours && !before(found, list[kept - 1])) return;
        // Into the free slot, or over the farthest; the farther ones move up
        // one by one (a loop the compiler would otherwise make a memmove call).
        int at = std::min(kept, kMaxNeighbours - 1);
        while (at > 0 && before(found, list[at - 1])) {
            list[at] = list[at - 1];
            --at;
        }
        list[at] = found;
        m_foundCount[slot] = std::min(kept + 1, kMaxNeighbours);
    };
    // The pairs that are near are first gathered without a branch on
    // whether they are (in a crowd that is a coin toss the processor keeps
    // losing), then kept on either side, a full batch at a time.
    struct Met {
        uint32_t me, other;
        float distSqr;
        bool mine, theirs;
    };
    constexpr int kGathered = 32;
    Met met[kGathered];
    int n = 0;
    auto flush = [&] {
        for (int j = 0; j < n; ++j) {
            const Met& m = met[j];
            const NeighbourGrid::Item& me = items[m.me];
            const NeighbourGrid::Item& o = items[m.other];
            if (m.mine) keep(m.me, {m.other, m.distSqr, o.x, o.z});
            if (m.theirs) keep(m.other, {m.me, m.distSqr, me.x, me.z});
        }
        n = 0;
    };
    for (const Pair& p : m_pairs) {
        const NeighbourGrid::Item& me = items[p.first];
        const NeighbourGrid::Item& o = items[p.second];
        const float dx = me.x - o.x, dz = me.z - o.z;
        const float distSqr = dx * dx + dz * dz;
        // One on another floor is no neighbour.
        const bool level = std::fabs(me.y - o.y) < (me.height + o.height) * 0.5f;
        const bool mine = level & (distSqr <= me.range * me.range);
        const bool theirs = level & (distSqr <= o.range * o.range);
        met[n] = {p.first, p.second, distSqr, mine, theirs};
        n += (mine | theirs) ? 1 : 0;
        if (n == kGathered) flush();
    }
    flush();
}

std::span<const NavCrowd::Neighbour> NavCrowd::NeighboursOf(size_t slot) const {
    return {m_found.data() + slot * kMaxNeighbours, size_t(m_foundCount[slot])};
}

void NavCrowd::FetchWalls(Agent& a) {
    const NavMesh::Detour& d = m_mesh.detour();
    // The walls are fetched again once the agent walked a quarter of their
    // range and those it holds may lack one within its reach (where walls
    // are few, it keeps them about half as far again).
    const float refetch = a.wallRange * 0.25f;
    if (!a.wallsFetched || (FlatDistSqr(a.pos, a.walls.centre()) > refetch * refetch &&
                            !a.walls.Cover(a.pos, WallReach(a.params)))) {
        a.walls.Fetch(a.corridor.firstPoly(), a.pos, a.wallRange, d);
        a.wallsFetched = true;
    }
}

void NavCrowd::FindCorners(Agent& a, bool shortcut) {
    const NavMesh::Detour& d = m_mesh.detour();
    ++m_cornerSearches;
    PortalMemo* memo = &m_memos[size_t(a.index)];
    a.cornerCount = a.corridor.FindCorners(a.corners, a.cornerFlags, a.cornerPolys, kSteerCorners,
                                           d.query, &d.filter, memo);
    if (a.cornerCount > 0 && shortcut) {
        // A shortcut toward the corner after next, where the mesh between is
        // open, straightens a corridor that took a detour. It is looked for
        // when the corridor changed, not when the agent was only pushed off
        // its line (in a dense crowd that is most searches, and the ray
        // cost more than the corners).
        dtPolyRef head[NavCorridor::kShortcutPolys];
        const int count = a.corridor.pathCount();
        const int kept = std::min(count, NavCorridor::kShortcutPolys);
        std::copy(a.corridor.path(), a.corridor.path() + kept, head);
        const float* next = &a.corners[std::min(1, a.cornerCount - 1) * 3];
        a.corridor.OptimizePathVisibility(next, a.optimizeRange, d.query, &d.filter);
        if (a.corridor.pathCount() != count ||
            !std::equal(head, head + kept, a.corridor.path())) {
            ++m_cornerSearches;
            a.cornerCount = a.corridor.FindCorners(a.corners, a.cornerFlags, a.cornerPolys,
                                                   kSteerCorners, d.query, &d.filter, memo);
        }
    }
    a.cornersHeld = true;
    a.cornersFirstPoly = a.corridor.firstPoly();
    a.cornersPathCount = a.corridor.pathCount();
    dtVcopy(a.cornersFrom, a.pos);
}

// The desired velocity: toward the next corner, turning early for the one
// after it, slowing within two radii of the end, and away from neighbours.
void NavCrowd::Steer(Agent& a, size_t slot) {
    float dir[3] = {0, 0, 0};
    float speedScale = 0;
    if (a.hasTarget && a.cornerCount > 0) {
        const float* c0 = a.corners;
        const float* c1 = &a.corners[std::min(1, a.cornerCount - 1) * 3];
        float to0[3] = {c0[0] - a.pos[0], 0, c0[2] - a.pos[2]};
        float to1[3] = {c1[0] - a.pos[0], 0, c1[2] - a.pos[2]};
        const float len0 = dtVlen(to0);
        const float len1 = dtVlen(to1);
        if (len1 > 1e-3f) dtVscale(to1, to1, 1.0f / len1);
        dir[0] = to0[0] - to1[0] * len0 * 0.5f;
        dir[2] = to0[2] - to1[2] * len0 * 0.5f;
        const float len = dtVlen(dir);
        if (len > 1e-6f) dtVscale(dir, dir, 1.0f / len);
        else dtVset(dir, 0, 0, 0);
        const float slowDown = a.params.radius * 2.0f;
        float toGoal = slowDown;
        if (a.cornerFlags[a.cornerCount - 1] & DT_STRAIGHTPATH_END)
            toGoal = std::min(std::sqrt(FlatDistSqr(a.pos, &a.corners[(a.cornerCount - 1) * 3])),
                              slowDown);
        speedScale = slowDown > 0 ? toGoal / slowDown : 1.0f;
    }
    const float speed = a.params.maxSpeed;
    dtVscale(a.desiredVel, dir, speed * speedScale);

    // Separation: a push away from each neighbour within the neighbour range,
    // stronger the nearer it is.
    const float range = a.neighbourRange;
    float away[3] = {0, 0, 0};
    float weights = 0;
    // (Nothing moved since the neighbours were found: their distances hold.)
    for (const Neighbour& o : NeighboursOf(slot)) {
        float diff[3] = {a.pos[0] - o.x, 0, a.pos[2] - o.z};
        const float distSqr = o.distSqr;
        if (distSqr < 1e-5f || distSqr > range * range) continue;
        const float dist = std::sqrt(distSqr);
        const float t = dist / range;
        const float weight = kSeparationWeight * (1.0f - t * t);
        dtVmad(away, away, diff, weight / dist);
        weights += 1.0f;
    }
    if (weights > 1e-4f) {
        dtVmad(a.desiredVel, a.desiredVel, away, 1.0f / weights);
        const float sq = dtVlenSqr(a.desiredVel);
        if (sq > speed * speed) dtVscale(a.desiredVel, a.desiredVel, sq > 0 ? speed / std::sqrt(sq) : 0.0f);
    }
}

// The velocity actually taken: sampled around the desired one so as not to
// run into the neighbours or the walls that face the agent.
void NavCrowd::ChooseVelocity(Agent& a, size_t slot) {
    if (!(a.params.maxSpeed > 0)) {
        dtVcopy(a.newVel, a.desiredVel);
        return;
    }
    static const VelocitySamplerParams kParams = AvoidanceParams();
    m_avoidance->Reset();
    for (const Neighbour& n : NeighboursOf(slot)) {
        const Motion& o = m_motion[n.slot];
        m_avoidance->AddCircle(o.pos, o.radius, o.vel, o.desiredVel);
    }
    const float reach = WallReach(a.params);
    for (int j = 0; j < a.walls.count(); ++j) {
        const float* s = a.walls.segment(j);
        if (dtTriArea2D(a.pos, s, s + 3) < 0.0f) continue;
        if (FlatDistSqrToSegment(a.pos, s, s + 3) > reach * reach) continue;
        m_avoidance->AddSegment(s, s + 3);
    }
    m_avoidance->Sample(a.pos, a.params.radius, a.params.maxSpeed, a.vel, a.desiredVel, a.newVel,
                        kParams);
}

// What the overlap passes read of the agent in slot `slot` of the active
// list, once it moved: its spot and size.
void NavCrowd::TakeSpot(const Agent& a, size_t slot) {
    Spot& spot = m_spots[slot];
    spot.x = a.pos[0];
    spot.z = a.pos[2];
    spot.radius = a.radius;
    m_widest = std::max(m_widest, a.radius);
    m_fastest = std::max(m_fastest, std::sqrt(a.desiredVel[0] * a.desiredVel[0] +
                                              a.desiredVel[2] * a.desiredVel[2]));
}

// Agents overlapping after their moves are pushed apart, half the overlap
// each; two on the same spot part sideways to their heading.
void NavCrowd::PushApartOverlaps() {
    // The passes work on a compact copy, by place in the active list (see
    // TakeSpot). Each pass reads the spots of up to six others per agent,
    // which a block this small keeps in cache, where the agents themselves
    // would not stay.
    const size_t count = m_active.size();
    // A pass pushes an agent at most by the largest share it takes of an
    // overlap (half the overlap, resolved by kOverlapResolve, of at most
    // two radii) or by the sideways nudge off a neighbour on its spot. A
    // pair farther apart than touching plus what both can be pushed before
    // the last pass never touches in any pass, and is left out of them.
    const float push = 0.5f * kOverlapResolve * 2.0f * m_widest + 0.01f * m_fastest;
    const float slack = 2.0f * float(kOverlapPasses - 1) * push;
    // The pairs that may touch, each agent's in the order of its
    // neighbours, in one list: the passes then run one loop over pairs
    // instead of one per agent, whose ends the processor kept missing.
    // (Written without a branch on whether a pair is near, into room for
    // every neighbour, then cut to the pairs kept.)
    m_overlapPairs.resize(count * kMaxNeighbours);
    size_t pairs = 0;
    for (size_t i = 0; i < count; ++i) {
        const Spot& spot = m_spots[i];
        for (const Neighbour& n : NeighboursOf(i)) {
            const Spot& o = m_spots[n.slot];
            const float dx = spot.x - o.x, dz = spot.z - o.z;
            const float within = (spot.radius + o.radius + slack) * 1.01f + 1e-3f;
            m_overlapPairs[pairs] = {uint32_t(i), n.slot};
            pairs += dx * dx + dz * dz > within * within ? 0 : 1;
        }
    }
    m_overlapPairs.resize(pairs);

    for (int pass = 0; pass < kOverlapPasses; ++pass) {
        for (Spot& spot : m_spots) spot.pushX = spot.pushZ = spot.weights = 0;
        for (const OverlapPair& p : m_overlapPairs) {
            Spot& me = m_spots[p.me];
            const Spot& o = m_spots[p.other];
            float dx = me.x - o.x, dz = me.z - o.z;
            const float reach = me.radius + o.radius;
            const float distSqr = dx * dx + dz * dz;
            if (distSqr > reach * reach) continue;
            const float dist = std::sqrt(distSqr);
            float share = 0;
            if (dist < 1e-4f) {
                // On the same spot: part sideways to the heading.
                const Agent& a = *m_active[p.me];
                const float sign = a.index > m_active[p.other]->index ? 1.0f : -1.0f;
                dx = -a.desiredVel[2] * sign;
                dz = a.desiredVel[0] * sign;
                share = 0.01f;
            } else {
                share = (reach - dist) * 0.5f * kOverlapResolve / dist;
            }
            me.pushX = me.pushX + dx * share;
            me.pushZ = me.pushZ + dz * share;
            me.weights += 1.0f;
        }
        // Each pushed by the mean of its pushes, all at once.
        for (Spot& spot : m_spots) {
            if (!(spot.weights > 1e-4f)) continue;
            const float inv = 1.0f / spot.weights;
            spot.x += spot.pushX * inv;
            spot.z += spot.pushZ * inv;
        }
    }
}

void NavCrowd::MoveOnMesh(Agent& a) {
    const NavMesh::Detour& d = m_mesh.detour();
    a.corridor.MovePosition(a.pos, d.query, &d.filter);
    dtVcopy(a.pos, a.corridor.pos());
    // Without a path the corridor is only the polygon the agent stands in.
    if (!a.hasTarget) {
        a.corridor.Reset(a.corridor.firstPoly(), a.pos);
        a.partial = false;
    }
}

void NavCrowd::RebuildActive() {
    m_active.clear();
    for (int i = 0; i < m_capacity; ++i)
        if (m_agents[size_t(i)].active) m_active.push_back(&m_agents[size_t(i)]);
    m_activeStale = false;
    m_pairsStale = true;  // the places in the list changed
}

// The step walks the agents in few passes, each doing all it can with what
// the one before left: with a thousand agents they do not stay in cache
// from one pass to the next.
void NavCrowd::Update(float dt) {
    if (!(dt > 0) || !ok()) return;
    if (m_activeStale) RebuildActive();
    if (m_active.empty()) return;

    // Cut corridors extended, waits for a tidy counted, the places gridded.
    Agent* longest = nullptr;
    m_gridItems.clear();
    float farthest = 0;
    // How far the agents moved since the pairs were found (by their places
    // in the list then, which hold until the pairs are found again).
    const bool placesHold = !m_pairsStale && m_pairsFrom.size() == m_active.size();
    bool movedFar = false;
    for (size_t i = 0; i < m_active.size(); ++i) {
        Agent* a = m_active[i];
        if (placesHold) {
            const float dx = a->pos[0] - m_pairsFrom[i].x, dz = a->pos[2] - m_pairsFrom[i].z;
            movedFar |= dx * dx + dz * dz > kPairMove * kPairMove;
        }
        if (a->hasTarget && a->partial) ExtendCutCorridor(*a, dt);
        if (a->hasTarget) {
            a->sinceTidy += dt;
            // Of two that waited as long, the lower index: the walk's order changes.
            if (a->sinceTidy >= kTidyInterval &&
                (!longest || a->sinceTidy > longest->sinceTidy ||
                 (a->sinceTidy == longest->sinceTidy && a->index < longest->index)))
                longest = a;
        }
        m_gridItems.push_back(
            {a->pos[0], a->pos[1], a->pos[2], a->params.height, a->neighbourRange, a->index});
        farthest = std::max(farthest, a->neighbourRange);
    }
    if (longest) TidyCorridor(*longest);
    if (!placesHold || movedFar || farthest > m_pairsRange) {
        FindPairs(farthest);
    } else {
        // The pairs hold, and so do the places: the items are this step's
        // positions in the same order.
        m_items.swap(m_gridItems);
    }
    FindAllNeighbours();

    // Looking around and steering: both read only positions, which hold
    // until the agents move below. What avoidance reads of each agent as a
    // neighbour is copied into one small block as soon as it is known.
    m_motion.resize(m_active.size());
    const size_t count = m_active.size();
    for (size_t i = 0; i < count; ++i) {
        Agent* a = m_active[i];
        FetchWalls(*a);
        if (!a->hasTarget) a->DropCorners();
        else if (!a->CornersHold()) FindCorners(*a, !a->CorridorHolds());
        Steer(*a, i);
        Motion& m = m_motion[i];
        dtVcopy(m.pos, a->pos);
        m.radius = a->radius;
        dtVcopy(m.vel, a->vel);
        dtVcopy(m.desiredVel, a->desiredVel);
    }

    // Avoiding and moving: an agent's move changes only its own state, and
    // avoidance reads the neighbours from the copy.
    m_spots.resize(count);
    m_widest = m_fastest = 0;
    for (size_t i = 0; i < count; ++i) {
        Agent& a = *m_active[i];
        ChooseVelocity(a, i);
        // Acceleration is limited by easing toward the chosen velocity.
        float change[3];
        dtVsub(change, a.newVel, a.vel);
        const float most = a.params.maxAcceleration * dt;
        const float len = dtVlen(change);
        if (len > most) dtVscale(change, change, most / len);
        dtVadd(a.vel, a.vel, change);
        if (dtVlen(a.vel) > kRestSpeed) dtVmad(a.pos, a.pos, a.vel, dt);
        else dtVset(a.vel, 0, 0, 0);
        TakeSpot(a, i);
    }
    PushApartOverlaps();
    for (size_t i = 0; i < count; ++i) {
        Agent& a = *m_active[i];
        a.pos[0] = m_spots[i].x;
        a.pos[2] = m_spots[i].z;
        MoveOnMesh(a);
    }
}

}  // namespace lb
