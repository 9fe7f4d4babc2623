#pragma once
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace lb {

class NavCrowd;
class NavMeshAgent;
struct NavGeometry;

/// A scene's navigation: its mesh and the crowd that moves its agents.
///
/// Agents move in BeforeUpdate, right before the components' per-frame
/// steps: a script's OnUpdate then reads the velocity and position of this
/// frame's move, and a destination it sets is followed from the next frame.
/// (Moving in LateFrame would leave OnUpdate a frame behind the agent.)
class NavMeshSystem : public SceneSystem {
public:
    explicit NavMeshSystem(Scene& scene);
    ~NavMeshSystem() override;

    /// The scene's navigation system, created on first use; never nullptr.
    static NavMeshSystem* Of(Scene& scene);

    /// Builds the mesh from `geometry`, replacing any earlier one; agents
    /// join it where their objects stand. False with a message in `error`
    /// (the earlier mesh, if any, stays).
    bool Build(const NavGeometry& geometry, const NavMeshSettings& settings, std::string& error);
    /// nullptr until a mesh is built.
    const NavMesh* mesh() const { return m_mesh.get(); }
    /// Enabled agents of the scene, on the mesh or not.
    size_t agentCount() const { return m_agents.size(); }
    /// How many times the agents' steering corners were looked for so far;
    /// the crowd keeps them between steps while they still hold.
    long long cornerSearches() const;

    /// Moves every agent by `dt` seconds of game time. BeforeUpdate calls it
    /// with the frame's deltaTime; a time of 0 (paused) moves nothing.
    void Step(float dt);
    void BeforeUpdate() override;

private:
    friend class NavMeshAgent;
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    /// Puts the agent into the crowd where its object stands; logs one line
    /// (once, until it succeeds again) when it cannot.
    bool Join(NavMeshAgent& agent);
    void Leave(NavMeshAgent& agent);
    /// Plans the agent's path to `target` and hands it to the crowd. A
    /// target that moved a little since the last plan (a followed one) only
    /// slides the end of the current path, when `slide` allows it.
    bool Plan(NavMeshAgent& agent, const Vec3& target, bool slide = false);
    /// Slides the end of the agent's path to `target`; false when a full
    /// plan is needed (the target moved far, through a wall, to another
    /// floor, or the last full plan is getting old).
    bool Slide(NavMeshAgent& agent, const Vec3& target);
    /// The object was moved by someone else: the agent follows it there.
    void FollowObject(NavMeshAgent& agent, const Vec3& position);
    bool Warp(NavMeshAgent& agent, const Vec3& position);
    /// Path length left, or a bound that gives the same speed limit.
    float Remaining(NavMeshAgent& agent);
    void UpdateParams(NavMeshAgent& agent, float remaining);
    void WriteBack(NavMeshAgent& agent, float dt);

    Scene& m_scene;
    std::unique_ptr<NavMesh> m_mesh;
    std::unique_ptr<NavCrowd> m_crowd;  // after the mesh: goes first
    std::vector<NavMeshAgent*> m_agents;
    std::vector<Vec3> m_corners;  // scratch
};

/// Scene set-up hook: builds the scene's navigation mesh from its static
/// colliders, with settings["navigation"] (see NavMeshSettings) when given.
/// Runs once the scene's objects exist. A scene with neither navigation
/// settings nor agents gets no mesh. Faults are logged, one line each: a bad
/// setting keeps its default, a failed build leaves the scene without a mesh.
void SetupSceneNavigation(Scene& scene, const Json& settings);

}  // namespace lb
