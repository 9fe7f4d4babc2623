#pragma once
#include <cstdint>
#include <deque>
#include <random>

namespace lb {

/// Seedable random numbers. Tests and the console can queue the values that
/// the next integer draws return; a queued value outside the asked range is
/// not used as is (it is reported and folded into the range), so a script can
/// never make a draw leave its range.
class Random {
public:
    explicit Random(uint64_t seed = 5489u) : m_engine(seed) {}
    void Seed(uint64_t seed) { m_engine.seed(seed); }

    /// Integer in [minInclusive, maxExclusive); returns minInclusive when the
    /// range is empty.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// Float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

    /// The next integer draws return these values, in order.
    void QueueNext(int32_t value) { m_queued.push_back(value); }
    size_t QueuedCount() const { return m_queued.size(); }
    void ClearQueue() { m_queued.clear(); }

private:
    std::mt19937_64 m_engine;
    std::deque<int32_t> m_queued;
};

}  // namespace lb
