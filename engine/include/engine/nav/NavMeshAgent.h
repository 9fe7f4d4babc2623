#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

#include <string>
#include <vector>

namespace lb {

class NavMeshSystem;

/// Walks its object over the scene's navigation mesh toward a destination,
/// steering around other agents. While enabled and active it owns its
/// object's position: the navigation system moves it once a frame, right
/// before the components' per-frame steps, so those read this frame's
/// velocity. A script that moves the object anyway (or warps it) puts the
/// agent where the object now stands. Disabled, it leaves its object alone;
/// enabled again, it goes on toward its destination from where the object stands.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;             ///< top speed, m/s
    float acceleration = 8.0f;      ///< m/s², for speeding up and braking
    float angularSpeed = 120.0f;    ///< turning toward the motion, degrees/s
    float stoppingDistance = 0.0f;  ///< stops this far short of the destination, m
    float radius = 0.5f;            ///< for avoiding other agents, m
    float height = 2.0f;            ///< m
    /// Holds the agent in place; its path is kept for when it is cleared.
    bool isStopped = false;

    static void Reflect(Schema<NavMeshAgent>& s);

    /// Plans a path to `target` at once (so pathPending() stays false). An
    /// unreachable target leads to the nearest reachable point. False, and the
    /// earlier path kept, when the agent is disabled, off the mesh, or no mesh
    /// lies within a few metres of `target`.
    bool SetDestination(const Vec3& target);
    /// The point last asked for (not moved onto the mesh).
    Vec3 destination() const { return m_destination; }
    /// Where the current path ends: the destination, or the reachable point nearest it.
    Vec3 pathEndPosition() const { return m_pathEnd; }
    /// Velocity of the last move, m/s; zero when disabled or off the mesh.
    Vec3 velocity() const;
    /// Metres left along the path to its end; 0 without a path.
    float remainingDistance() const;
    /// True from a successful SetDestination until ResetPath or Warp, arrival
    /// included; false while disabled or off the mesh.
    bool hasPath() const;
    /// Always false: every path is planned when it is asked for, and the rest
    /// of a path too long for one corridor is planned at once as well.
    bool pathPending() const;
    /// True when the agent stands on the mesh and moves with the crowd.
    bool isOnNavMesh() const { return m_crowdIndex >= 0; }
    /// The path from the agent's position to its end as straight-line corners,
    /// first the agent's own position; empty without a path.
    std::vector<Vec3> PathCorners() const;
    /// The corners as text for the console: "X Y Z, X Y Z, ..."; "none" without a path.
    std::string PathText() const;
    /// Moves the object to the mesh point nearest `position` (within the
    /// agent's reach) and drops the path. False, and nothing moved, when there
    /// is none or the agent is disabled.
    bool Warp(const Vec3& position);
    /// Drops the path; the agent slows to a stop where it is.
    void ResetPath();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavMeshSystem;
    NavMeshSystem* m_system = nullptr;  // set while enabled and registered
    Vec3 m_destination{0.f};
    Vec3 m_pathEnd{0.f};
    bool m_hasTarget = false;
    int m_crowdIndex = -1;
    // The last full plan reached the destination itself (not the point
    // nearest an unreachable one), so small moves of it can slide the end.
    bool m_planReached = false;
    float m_sincePlan = 0;     // seconds of steps since the last full plan
    Vec3 m_lastPosition{0.f};  // where the agent last put its object
    // The crowd's velocity for it, copied whenever the crowd changes it: the
    // crowd's agents are out of cache by the time scripts ask.
    Vec3 m_velocity{0.f};
    bool m_placementLogged = false;
    bool m_settingsLogged = false;
};

}  // namespace lb
