/*
 * Draws random numbers from one engine, but lets queued integers take the place of integer draws.
 * The float overload leaves the queue alone.
 */
#include "engine/core/Random.h"

#include "engine/core/Log.h"

#include <string>

namespace lb {

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) {
        // An empty range still uses up one queued value, so later draws stay in step with the
        // queue.
        if (!m_queued.empty()) m_queued.pop_front();
        return minInclusive;
    }
    if (!m_queued.empty()) {
        const int32_t v = m_queued.front();
        m_queued.pop_front();
        if (v >= minInclusive && v < maxExclusive) return v;
        const int64_t span = int64_t(maxExclusive) - minInclusive;
        // Wraps into the range: for [0, 5), 12 becomes 2, and -1 leaves remainder -1, which the
        // next line lifts to 4.
        int64_t folded = (int64_t(v) - minInclusive) % span;
        if (folded < 0) folded += span;
        Log::Write("random: queued value " + std::to_string(v) + " is outside [" +
                   std::to_string(minInclusive) + ", " + std::to_string(maxExclusive) +
                   "), used " + std::to_string(minInclusive + folded));
        return int32_t(minInclusive + folded);
    }
    std::uniform_int_distribution<int64_t> d(minInclusive, int64_t(maxExclusive) - 1);
    return int32_t(d(m_engine));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (!(maxInclusive > minInclusive)) return minInclusive;
    std::uniform_real_distribution<double> d(0.0, 1.0);
    const double t = d(m_engine);
    return float(minInclusive + (double(maxInclusive) - minInclusive) * t);
}

}  // namespace lb
