#pragma once
// Internal: the DetourCrowd that steers a scene's agents, with the few
// operations the navigation system needs. Paths are planned synchronously by
// the system and handed to the crowd's corridors, so a new destination is
// followed from the next step on and never waits in the crowd's queue.
#include "engine/core/Math.h"

#include <DetourNavMesh.h>

#include <vector>

class dtCrowd;

namespace lb {

class NavMesh;

struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float maxSpeed = 0;
    float maxAcceleration = 0;
};

class NavCrowd {
public:
    /// The longest polygon corridor an agent can hold; longer paths are cut
    /// and the crowd plans the rest when the agent nears the cut.
    static constexpr int kMaxCorridor = 255;

    NavCrowd(const NavMesh& mesh, int capacity);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    bool ok() const { return m_crowd != nullptr; }
    int capacity() const { return m_capacity; }

    /// Adds an agent at `position`, a point on the mesh. -1 when the crowd is full.
    int Add(const Vec3& position, const NavAgentParams& params);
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
    /// True while the crowd re-plans a path in its queue.
    bool Pending(int index) const;
    /// Straight-line corners from the agent along its corridor, start included.
    void Corners(int index, std::vector<Vec3>& out) const;
    /// Straight-line distance from the agent to its corridor's end: no more
    /// than the length of the corners' path. -1 without a corridor.
    float StraightToTarget(int index) const;

    void Update(float dt);

private:
    // Polygons a target's slide may cross; a longer slide is planned afresh.
    static constexpr int kSlideVisits = 16;
    // How near (seen from above) a slide must come to the asked-for target, m.
    static constexpr float kTargetSlack = 1e-3f;

    const NavMesh& m_mesh;
    dtCrowd* m_crowd = nullptr;
    int m_capacity = 0;
    std::vector<dtPolyRef> m_scratch;
};

}  // namespace lb
