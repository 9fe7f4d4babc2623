#pragma once
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Services.h"

#include <array>
#include <chrono>
#include <functional>

namespace lb {

/// Frame stages, for the profiler.
enum class FrameStage { Input, FirstFrame, Physics, Update, Sequences, Late, Render, EndOfFrame, Count };
const char* FrameStageName(FrameStage s);

/// The frame loop shared by the window front-end and the headless console:
///  1. input; 2. first-frame steps; 3. fixed physics steps; 4. per-frame
///  steps; 5. timed sequences and delayed calls; 6. late steps, animation,
///  navigation, audio; 7. render (front-end only); 8. end of frame: destroyed
///  objects go, a requested scene replaces the current one.
class Runner {
public:
    explicit Runner(Services& services);

    /// Runs one frame of `frameSeconds` of real time (clamped to 0..0.25 s).
    void RunFrame(float frameSeconds);
    /// The render step, called with the active scene (the front-end sets it).
    void SetRenderHook(std::function<void(Scene&)> hook) { m_render = std::move(hook); }
    /// At most this many physics steps per frame; the rest of a long frame is dropped.
    void SetMaxPhysicsSteps(int n) { m_maxPhysicsSteps = n > 0 ? n : 1; }

    Services& services() { return m_services; }
    Scene* scene() const;

    /// Time spent in each stage during the last frame, in seconds.
    const std::array<double, size_t(FrameStage::Count)>& lastStageTimes() const { return m_stageTimes; }

private:
    Services& m_services;
    std::function<void(Scene&)> m_render;
    double m_physicsAccumulator = 0;
    int m_maxPhysicsSteps = 8;
    std::array<double, size_t(FrameStage::Count)> m_stageTimes{};
};

}  // namespace lb
