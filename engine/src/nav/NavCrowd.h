#pragma once
// Internal: the crowd that steers a scene's agents over the navigation mesh.
//
// Each agent follows a polygon corridor toward its target, steers for the
// next corners of that corridor, keeps apart from its neighbours, samples a
// velocity that avoids them and the nearby walls, and is moved along the mesh
// surface. The local walls come from Detour; the corridor (on Detour's
// queries), the neighbour grid, the velocity sampler and the step that ties
// them together are ours, so that an agent's corners are found again only
// when something they depend on changed (its corridor, the polygon it stands
// in, or its line to the first corner), not on every step, so that a move
// within one polygon leaves the corridor's polygons unread, and so that a
// step walks its agents in few passes, neighbours after each other.
//
// Paths are planned synchronously by the navigation system and handed to the
// corridors, so a new destination is followed from the next step on; a cut
// corridor is extended here, at once, when the agent nears its end.
#include "NeighbourGrid.h"
#include "engine/core/Math.h"

#include <DetourNavMesh.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace lb {

class NavMesh;
class PortalMemo;
class VelocitySampler;

struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float maxSpeed = 0;
    float maxAcceleration = 0;
};

class NavCrowd {
public:
    /// The longest polygon corridor an agent holds; longer paths are cut and
    /// the rest is planned when the agent nears the cut.
    static constexpr int kMaxCorridor = 255;
    /// The most agents a crowd holds.
    static constexpr int kMaxAgents = 1 << 20;

    /// Room for `agents` at first; the crowd grows when more are added.
    NavCrowd(const NavMesh& mesh, int agents);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    bool ok() const { return m_capacity > 0; }

    /// Adds an agent at `position`, a point of polygon `ref`, at rest and
    /// without a path. -1 when the crowd is full.
    int Add(dtPolyRef ref, const Vec3& position, const NavAgentParams& params);
    void Remove(int index);
    void SetParams(int index, const NavAgentParams& params);
    /// Puts the agent at `position` in polygon `ref`, at rest and without a path.
    void Teleport(int index, dtPolyRef ref, const Vec3& position);
    /// Hands the agent a planned corridor: `path[0]` is its current polygon,
    /// the corridor ends at `corridorEnd` inside the last polygon. `targetRef`
    /// and `targetPos` are where it finally goes (they differ from the
    /// corridor's end only for a cut path).
    void SetPath(int index, const dtPolyRef* path, int count, const Vec3& corridorEnd,
                 dtPolyRef targetRef, const Vec3& targetPos);
    /// Drops the path; the agent slows to a stop.
    void ClearPath(int index);
    /// Slides the end of the agent's corridor over the mesh surface to
    /// `point` in polygon `ref` (a small move of a followed target), keeping
    /// the rest of the corridor. False, and the corridor left as it was,
    /// unless the slide got there without meeting a wall.
    bool MoveTarget(int index, dtPolyRef ref, const Vec3& point);

    Vec3 Position(int index) const;
    Vec3 Velocity(int index) const;
    dtPolyRef Poly(int index) const;
    /// Straight-line corners from the agent along its corridor, start included.
    void Corners(int index, std::vector<Vec3>& out) const;
    /// Straight-line distance from the agent to its corridor's end: no more
    /// than the length of the corners' path. -1 without a corridor.
    float StraightToTarget(int index) const;
    /// How many times any agent's steering corners were looked for (they are
    /// kept between steps while they still hold).
    long long cornerSearches() const { return m_cornerSearches; }

    void Update(float dt);

private:
    struct Agent;
    // A neighbour by its place in this step's active list.
    struct Neighbour {
        uint32_t slot;
        float distSqr;
        float x, z;  // where it stood when found (it stays there until the moves)
    };

    // Polygons a target's slide may cross; a longer slide is planned afresh.
    static constexpr int kSlideVisits = 16;
    // How near (seen from above) a slide must come to the asked-for target, m.
    static constexpr float kTargetSlack = 1e-3f;

    Agent& At(int index);
    const Agent& At(int index) const;

    void RebuildActive();
    void ExtendCutCorridor(Agent& a, float dt);
    void TidyCorridor(Agent& a);
    void FindPairs(float farthest);
    void FindAllNeighbours();
    void FetchWalls(Agent& a);
    void FindCorners(Agent& a, bool shortcut);  // and with `shortcut`, a shortcut ahead
    void Steer(Agent& a, size_t slot);
    void ChooseVelocity(Agent& a, size_t slot);
    void TakeSpot(const Agent& a, size_t slot);
    void PushApartOverlaps();
    void MoveOnMesh(Agent& a);
    bool Grow();

    const NavMesh& m_mesh;
    // One block, so that a step walks the agents in memory order; it grows
    // by moving them into a block twice the size.
    std::unique_ptr<Agent[]> m_agents;
    int m_capacity = 0;
    // This step's agents: in index order after a change of who is in, else in
    // the order the last step walked them; from the grid on, in its order.
    std::vector<Agent*> m_active;
    bool m_activeStale = true;
    NeighbourGrid m_grid;
    std::vector<NeighbourGrid::Item> m_gridItems;  // scratch
    // This step's positions, sizes and ranges by place in m_active.
    std::vector<NeighbourGrid::Item> m_items;
    // The pairs of places that may be neighbours (see FindPairs), where the
    // agents stood when they were found, and the farthest range then.
    struct Pair {
        uint32_t first, second;
    };
    std::vector<Pair> m_pairs;
    struct Place {
        float x, z;
    };
    std::vector<Place> m_pairsFrom;
    float m_pairsRange = 0;
    bool m_pairsStale = true;
    // This step's neighbours of each agent by place in m_active, nearest
    // first, kMaxNeighbours places each, and how many.
    std::vector<Neighbour> m_found;
    std::vector<int> m_foundCount;
    std::span<const Neighbour> NeighboursOf(size_t slot) const;
    // Each agent's place, size and velocities by place in m_active (so
    // neighbours lie near each other), copied once a step for avoidance,
    // which reads them of up to six neighbours each: a small block stays in
    // cache where the agents do not.
    struct Motion {
        float pos[3];
        float radius;
        float vel[3];
        float desiredVel[3];
    };
    std::vector<Motion> m_motion;
    // Scratch of PushApartOverlaps, by place in m_active.
    struct Spot {
        float x, z, radius;
        float pushX, pushZ, weights;
    };
    std::vector<Spot> m_spots;
    struct OverlapPair {
        uint32_t me, other;  // places in m_spots
    };
    std::vector<OverlapPair> m_overlapPairs;
    float m_widest = 0, m_fastest = 0;  // of this step's agents: radius, desired speed
    std::unique_ptr<VelocitySampler> m_avoidance;
    // Per agent, by index: the portals its last searches for corners read
    // (a search set off by a push reads the same ones again).
    std::vector<PortalMemo> m_memos;
    std::vector<dtPolyRef> m_scratch;
    long long m_cornerSearches = 0;
};

}  // namespace lb
