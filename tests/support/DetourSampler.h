#pragma once
// Detour's own velocity sampler, set up like ours, for the tests and the
// benchmark that hold the crowd's sampler against it.

#include "VelocitySampler.h"

#include <DetourObstacleAvoidance.h>

#include <memory>

namespace lb::test {

using DetourSampler =
    std::unique_ptr<dtObstacleAvoidanceQuery, void (*)(dtObstacleAvoidanceQuery*)>;

inline DetourSampler MakeDetourSampler(int circles, int segments) {
    DetourSampler q(dtAllocObstacleAvoidanceQuery(), dtFreeObstacleAvoidanceQuery);
    q->init(circles, segments);
    return q;
}

// The same weights and pattern in Detour's terms. Detour has no choice of
// leaving out an even ring's far sample: it always leaves that one unset.
inline dtObstacleAvoidanceParams ToDetourParams(const VelocitySamplerParams& p) {
    dtObstacleAvoidanceParams dp{};
    dp.velBias = p.velBias;
    dp.weightDesVel = p.weightDesVel;
    dp.weightCurVel = p.weightCurVel;
    dp.weightSide = p.weightSide;
    dp.weightToi = p.weightToi;
    dp.horizTime = p.horizTime;
    dp.gridSize = 33;
    dp.adaptiveDivs = static_cast<unsigned char>(p.divisions);
    dp.adaptiveRings = static_cast<unsigned char>(p.rings);
    dp.adaptiveDepth = static_cast<unsigned char>(p.depth);
    return dp;
}

}  // namespace lb::test
