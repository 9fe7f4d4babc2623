#pragma once
// The headless frame profiler: `lastbell --headless --bench SCENE --frames N
// [--enemies K]` runs a scene with a scripted player walking a loop through
// it and prints the median, 95th percentile and maximum time of each stage of
// the frame, and the peak memory.
//
// "Stress" is a scene made in code: a 200 x 200 m yard of wall blocks with K
// enemies patrolling, perceiving and chasing.

#include "engine/core/Math.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace lb {
class Host;
class Input;
class Scene;
}  // namespace lb

namespace lb::app {

/// The name of the generated stress scene.
inline constexpr const char* kStressScene = "Stress";
/// Enemies of the stress scene when --enemies is not given.
inline constexpr int kStressDefaultEnemies = 100;
/// Largest --enemies.
inline constexpr int kMaxBenchEnemies = 10000;

/// What a bench run does.
struct BenchOptions {
    std::string scene;
    int frames = 600;   ///< measured frames, after the warm-up
    int enemies = -1;   ///< stress scene only; -1: the default
    int warmup = 120;   ///< frames run before measuring (routes and chases under way)
    float frameSeconds = 1.0f / 60.0f;
};

/// Fills `scene` with the stress level: floor, wall blocks, a patrol route,
/// the player and `enemies` enemies spread over the yard. For a scene made in
/// code (SceneManager::AddScene): the scene's set-up hooks build its
/// navigation mesh afterwards.
bool BuildStressScene(Scene& scene, int enemies);

/// Plays the active scene's intro out, unmeasured: frames of `frameSeconds`
/// while the player is held still, the intro's Skip pressed after a second
/// (the "SkipCutscene" operation, when a component offers one), for at most a
/// minute of game time. The frames it took; -1 when the scene left meanwhile.
int PlayIntro(Host& host, float frameSeconds, bool* skipped = nullptr);

/// Every enemy of the scene, hidden ones too, stops short of a catch: the
/// chase goes on instead of the game ending.
void KeepTheChaseGoing(Scene& scene);

/// Makes a loaded scene hold `wanted` enemies: the ones past `wanted` are
/// switched off, or copies of the "enemy_stalker" template are added at the
/// patrol route's points. False, with the reason in `why`, when it cannot.
bool SetEnemyCount(Host& host, Scene& scene, int wanted, std::string& why);

/// The corners of the loop the scripted player walks in `scene`: the
/// "BenchLoop" object's children when there is one (the stress yard's); else
/// the patrol route's points, nearest first from the player, each in plain
/// view of the one before, and back the same way; a 6 m ring around the
/// player without a route. Empty without a player or when no point is in view.
std::vector<Vec3> WalkLoop(Scene& scene);

/// Steers the player along a loop with the virtual axes ("Vertical" forward,
/// "Mouse X" to turn), the way a thumb on the stick would. Each leg follows a
/// path over the navigation mesh when the scene has one.
class ScriptedWalk {
public:
    ScriptedWalk(Scene& scene, std::vector<Vec3> loop);
    /// Sets this frame's input for a frame of `dt` seconds.
    void Steer(Input& input, float dt);
    /// Metres the player has covered so far.
    float walked() const { return m_walked; }
    /// Loop corners reached so far.
    int reached() const { return m_reached; }

private:
    void PlanLeg();
    Scene& m_scene;
    std::vector<Vec3> m_loop;
    std::vector<Vec3> m_leg;  // corners of the current leg
    size_t m_next = 0;        // loop corner being walked to
    size_t m_corner = 0;      // corner of m_leg being walked to
    Vec3 m_last{0.f};
    bool m_started = false;
    float m_walked = 0;
    int m_reached = 0;
    float m_stuck = 0;
};

/// One row of the report, in milliseconds.
struct StageFigures {
    std::string name;
    double median = 0, p95 = 0, max = 0;
};

/// Median, 95th percentile (nearest rank) and maximum of `samples` (seconds),
/// as milliseconds. All 0 when empty.
StageFigures Summarise(const std::string& name, std::vector<double> samples);

/// Peak resident memory of this process, in bytes (getrusage).
long long PeakMemoryBytes();

/// Runs the bench on `host` and writes the report to `out`. Returns the exit
/// status: 0 done, 2 when the scene cannot be run (the reason on `err`).
int RunBench(Host& host, const BenchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace lb::app
