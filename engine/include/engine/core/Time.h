#pragma once
#include <cstdint>

namespace lb {

/// The clock of one runner. Game time is frame time scaled by `timeScale`;
/// unscaled time ignores the scale. All values in seconds.
class Time {
public:
    /// Game time of the current frame (frame time × time scale).
    float deltaTime() const { return m_deltaTime; }
    /// Frame time before scaling.
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    /// Game time of one physics step. The time scale changes how many steps
    /// a frame gets, not their length.
    float fixedDeltaTime() const { return m_fixedStep; }
    void SetFixedStep(float seconds) { m_fixedStep = seconds > 0 ? seconds : m_fixedStep; }

    float timeScale() const { return m_timeScale; }
    /// Negative scales are refused and become 0.
    void SetTimeScale(float scale) { m_timeScale = scale > 0 ? scale : 0.0f; }

    /// Game time since start (sum of deltaTime).
    double time() const { return m_time; }
    double unscaledTime() const { return m_unscaledTime; }
    /// Number of frames begun since start; the first frame is 1.
    uint64_t frameCount() const { return m_frameCount; }

    /// Called by the runner at the start of a frame.
    void BeginFrame(float unscaledDelta) {
        if (!(unscaledDelta >= 0)) unscaledDelta = 0;  // also catches NaN
        m_unscaledDeltaTime = unscaledDelta;
        m_deltaTime = unscaledDelta * m_timeScale;
        m_time += m_deltaTime;
        m_unscaledTime += unscaledDelta;
        ++m_frameCount;
    }

private:
    float m_deltaTime = 0;
    float m_unscaledDeltaTime = 0;
    float m_fixedStep = 1.0f / 50.0f;
    float m_timeScale = 1.0f;
    double m_time = 0;
    double m_unscaledTime = 0;
    uint64_t m_frameCount = 0;
};

}  // namespace lb
