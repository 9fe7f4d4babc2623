/*
 * Runs one frame in a fixed order: clock, input and ads, then the scene's steps from first-frame
 * work to rendering, then the end-of-frame work. Physics moves in fixed steps, with unused time
 * carried over to the next frame. The duration of each stage is recorded; without a scene the
 * stages in between stay at 0.
 */
#include "engine/runtime/Runner.h"

#include "engine/ads/AdService.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace lb {

const char* FrameStageName(FrameStage s) {
    switch (s) {
        case FrameStage::Input: return "input";
        case FrameStage::FirstFrame: return "first-frame";
        case FrameStage::Physics: return "physics";
        case FrameStage::Update: return "update";
        case FrameStage::Sequences: return "sequences";
        case FrameStage::Late: return "late";
        case FrameStage::Render: return "render";
        case FrameStage::EndOfFrame: return "end-of-frame";
        case FrameStage::Count: break;
    }
    return "?";
}

Runner::Runner(Services& services) : m_services(services) {}

Scene* Runner::scene() const { return m_services.scenes ? m_services.scenes->active() : nullptr; }

void Runner::RunFrame(float frameSeconds) {
    using Clock = std::chrono::steady_clock;
    auto mark = Clock::now();
    // Measures from the previous call, so it must be called right after the work it names.
    auto stage = [&](FrameStage s) {
        const auto now = Clock::now();
        m_stageTimes[size_t(s)] = std::chrono::duration<double>(now - mark).count();
        mark = now;
    };
    m_stageTimes.fill(0);

    // NaN and infinity count as 0 before the clamp, and a long stall is cut to a quarter second.
    frameSeconds = std::clamp(std::isfinite(frameSeconds) ? frameSeconds : 0.0f, 0.0f, 0.25f);
    Time& time = *m_services.time;
    time.BeginFrame(frameSeconds);
    if (m_services.input) m_services.input->BeginFrame();
    if (m_services.ads) m_services.ads->Update(time.unscaledTime());
    // Fetched once, so the whole frame works on the same scene.
    Scene* s = scene();
    if (s) s->BeginFrame();
    stage(FrameStage::Input);

    if (s) {
        s->RunFirstFrameSteps();
        stage(FrameStage::FirstFrame);

        const double step = time.fixedDeltaTime();
        m_physicsAccumulator += time.deltaTime();
        int steps = 0;
        // The small margin absorbs rounding. With a step of 0.02, a frame of 0.05 runs two steps
        // and carries 0.01.
        while (m_physicsAccumulator + 1e-9 >= step && steps < m_maxPhysicsSteps) {
            s->RunPhysicsStep(float(step));
            m_physicsAccumulator -= step;
            ++steps;
        }
        // At the step limit at most one step of debt is kept, so a slow frame does not burden the
        // following ones.
        if (steps == m_maxPhysicsSteps) m_physicsAccumulator = std::min(m_physicsAccumulator, step);
        stage(FrameStage::Physics);

        s->RunUpdate();
        stage(FrameStage::Update);
        s->RunSequences();
        stage(FrameStage::Sequences);
        s->RunLateUpdate(time.deltaTime());
        stage(FrameStage::Late);
        if (m_render) m_render(*s);
        stage(FrameStage::Render);
        s->EndFrame();
    }
    if (m_services.scenes) m_services.scenes->EndFrame();
    stage(FrameStage::EndOfFrame);
}

}  // namespace lb
