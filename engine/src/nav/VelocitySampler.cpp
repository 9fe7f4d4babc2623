#include "VelocitySampler.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

// On x86-64 the block loops are also built for AVX, eight lanes to a
// register, and for AVX-512 (thirty-two registers: a block's lanes then stay
// in them, and the choices are masks), and the loader picks the best copy
// the processor has: a neighbour then costs half as much, and a tenth less
// again with AVX-512. Never fused multiply-adds (the file is built without
// contraction): they round differently, and the choices must not depend on
// the machine.
#if defined(__x86_64__) && defined(__linux__) && (defined(__GNUC__) || defined(__clang__))
#define LB_SAMPLER_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx", "default")))
#else
#define LB_SAMPLER_CLONES
#endif

namespace lb {

namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

void VelocitySampler::AddCircle(const float* pos, float radius, const float* vel,
                                const float* desiredVel) {
    if (m_circleCount >= kMaxCircles) return;
    Circles& c = m_circles;
    const int i = m_circleCount++;
    c.px[i] = pos[0];
    c.py[i] = pos[1];
    c.pz[i] = pos[2];
    c.radius[i] = radius;
    c.velX[i] = vel[0];
    c.velZ[i] = vel[2];
    c.wishX[i] = desiredVel[0];
    c.wishZ[i] = desiredVel[2];
}

void VelocitySampler::AddSegment(const float* p, const float* q) {
    if (m_segmentCount >= kMaxSegments) return;
    Segment& s = m_segments[m_segmentCount++];
    dtVcopy(s.p, p);
    dtVcopy(s.q, q);
}

// The circles' part of Prepare, on whole blocks of lanes (the padding
// lanes work on whatever they hold and are never read), in straight-line
// code the compiler turns into vector operations.
LB_SAMPLER_CLONES void VelocitySampler::PrepareCircles(const float* pos, float radius,
                                                       const float* desiredVel) {
    Circles& c = m_circles;
    const int lanes = (m_circleCount + kCircleBlock - 1) / kCircleBlock * kCircleBlock;
    const float x = pos[0], y = pos[1], z = pos[2];
    const float wishX = desiredVel[0], wishZ = desiredVel[2];
    for (int i = 0; i < lanes; ++i) {
        // The way to the neighbour, made unit length in 3D as Detour's
        // sampler does (the side terms then use x and z); one standing on
        // the agent gives no way and no side.
        const float dx = c.px[i] - x, dy = c.py[i] - y, dz = c.pz[i] - z;
        const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float inv = 1.0f / len;
        const float dirX = len > 0 ? dx * inv : 0.0f;
        const float dirZ = len > 0 ? dz * inv : 0.0f;
        c.dirX[i] = dirX;
        c.dirZ[i] = dirZ;
        // Pass on the side the neighbour's wish is not taking it to (by a
        // sign rather than a branch: in a crowd either side is as likely).
        const float gapX = c.wishX[i] - wishX, gapZ = c.wishZ[i] - wishZ;
        const bool left = gapX * dirZ - dirX * gapZ < 0.01f;
        const float sign = left ? 1.0f : -1.0f;
        c.sideX[i] = -dirZ * sign;
        c.sideZ[i] = dirX * sign;
        c.relX[i] = dx;
        c.relZ[i] = dz;
        const float reach = radius + c.radius[i];
        c.gapTerm[i] = (dx * dx + dz * dz) - reach * reach;
    }
}

void VelocitySampler::Prepare(const float* pos, float radius, const float* desiredVel) {
    if (m_circleCount > 0) PrepareCircles(pos, radius, desiredVel);
    for (int i = 0; i < m_segmentCount; ++i) {
        Segment& s = m_segments[i];
        float t = 0;
        s.touch = dtDistancePtSegSqr2D(pos, s.p, s.q, t) < dtSqr(0.01f);
        s.alongX = s.q[0] - s.p[0];
        s.alongZ = s.q[2] - s.p[2];
        s.normX = -s.alongZ;
        s.normZ = s.alongX;
        s.fromX = pos[0] - s.p[0];
        s.fromZ = pos[2] - s.p[2];
        s.crossW = s.alongZ * s.fromX - s.alongX * s.fromZ;
    }
}

void VelocitySampler::BuildPattern(const float* desiredVel, const VelocitySamplerParams& params) {
    const int divisions = std::clamp(params.divisions, 1, 32);
    const int rings = std::clamp(params.rings, 1, 4);
    if (divisions != m_patternDivisions) {  // the turns are worked out once
        const float turn = (1.0f / float(divisions)) * kPi * 2;
        m_turnCos = std::cos(turn);
        m_turnSin = std::sin(turn);
        m_halfTurnCos = std::cos(turn * 0.5f);
        m_halfTurnSin = std::sin(turn * 0.5f);
        m_patternDivisions = divisions;
    }
    const float ca = m_turnCos, sa = m_turnSin;

    // The desired direction, and the same turned by half a division for
    // every other ring.
    float dir[2] = {desiredVel[0], desiredVel[2]};
    const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1]);
    if (len != 0) {
        const float inv = 1.0f / len;
        dir[0] *= inv;
        dir[1] *= inv;
    }
    const float halfTurned[2] = {dir[0] * m_halfTurnCos - dir[1] * m_halfTurnSin,
                                 dir[0] * m_halfTurnSin + dir[1] * m_halfTurnCos};

    int n = 0;
    auto put = [&](float x, float z) {
        m_patternX[n] = x;
        m_patternZ[n] = z;
        ++n;
    };
    put(0, 0);  // the centre itself
    for (int j = 0; j < rings; ++j) {
        const float r = float(rings - j) / float(rings);
        const float* d = (j % 2) ? halfTurned : dir;
        put(d[0] * r, d[1] * r);
        // Around the ring both ways from the first sample, clockwise and
        // counter-clockwise in turn; an even ring may close on the far side.
        int right = n - 1, left = n - 1;
        for (int i = 1; i < divisions - 1; i += 2) {
            const float rx = m_patternX[right], rz = m_patternZ[right];
            const float lx = m_patternX[left], lz = m_patternZ[left];
            put(rx * ca + rz * sa, -rx * sa + rz * ca);
            put(lx * ca - lz * sa, lx * sa + lz * ca);
            right = n - 2;
            left = n - 1;
        }
        if ((divisions & 1) == 0 && params.farSample) {
            const float lx = m_patternX[left], lz = m_patternZ[left];
            put(lx * ca - lz * sa, lx * sa + lz * ca);
        }
    }
    m_patternCount = n;
}

// Scores the samples [first, first + kBlock): what straying costs, the time
// of the first impact and the side terms against every obstacle. The lane
// loops have no branches and work on local copies, so that they run as
// vector operations.
LB_SAMPLER_CLONES void VelocitySampler::ScoreBlock(int first, const float* vel, const float* desiredVel,
                                 const VelocitySamplerParams& params) {
    float cx[kBlock], cz[kBlock], impact[kBlock], side[kBlock];
    float desiredCost[kBlock], strayCost[kBlock];
    std::copy(m_candX + first, m_candX + first + kBlock, cx);
    std::copy(m_candZ + first, m_candZ + first + kBlock, cz);
    const float velX = vel[0], velZ = vel[2];
    const float wishX = desiredVel[0], wishZ = desiredVel[2];
    const float invMaxSpeed = m_invMaxSpeed;
    const float weightDesVel = params.weightDesVel, weightCurVel = params.weightCurVel;

    for (int l = 0; l < kBlock; ++l) {
        const float ddx = wishX - cx[l], ddz = wishZ - cz[l];
        const float cdx = velX - cx[l], cdz = velZ - cz[l];
        desiredCost[l] = weightDesVel * (std::sqrt(ddx * ddx + ddz * ddz) * invMaxSpeed);
        strayCost[l] = weightCurVel * (std::sqrt(cdx * cdx + cdz * cdz) * invMaxSpeed);
        impact[l] = params.horizTime;
        side[l] = 0;
    }

    for (int i = 0; i < m_circleCount; ++i) {
        const float cVelX = m_circles.velX[i], cVelZ = m_circles.velZ[i];
        const float dirX = m_circles.dirX[i], dirZ = m_circles.dirZ[i];
        const float sideX = m_circles.sideX[i], sideZ = m_circles.sideZ[i];
        const float relX = m_circles.relX[i], relZ = m_circles.relZ[i];
        const float gapTerm = m_circles.gapTerm[i];
#pragma GCC unroll 1
        for (int l = 0; l < kBlock; ++l) {
            // Reciprocal: each of the two is expected to take half the turn.
            const float vx = (cx[l] * 2.0f - velX) - cVelX;
            const float vz = (cz[l] * 2.0f - velZ) - cVelZ;
            const float ahead = (dirX * vx + dirZ * vz) * 0.5f + 0.5f;
            const float across = (sideX * vx + sideZ * vz) * 2;
            // Clamped to [0, 1] (written so that each step is one min or max).
            const float s = ahead < across ? ahead : across;
            const float above = s > 0.0f ? s : 0.0f;
            side[l] += above < 1.0f ? above : 1.0f;

            // When the two circles, one moving at v relative to the other,
            // meet. Lanes where they do not are dropped at the end, so the
            // division and the root run on every lane without guards.
            const float a = vx * vx + vz * vz;
            const float b = vx * relX + vz * relZ;
            const float d = b * b - a * gapTerm;
            const bool meets = (a >= 0.0001f) & (d >= 0.0f);
            const float inv = 1.0f / a;
            const float root = std::sqrt(d);
            const float enter = (b - root) * inv;
            const float leave = (b + root) * inv;
            // Overlapping already: the sooner it gets out, the better.
            const float when = ((enter < 0.0f) & (leave > 0.0f)) ? -enter * 0.5f : enter;
            const float hit = (meets & (when >= 0.0f)) ? when : FLT_MAX;
            impact[l] = hit < impact[l] ? hit : impact[l];
        }
    }

    for (int i = 0; i < m_segmentCount; ++i) {
        const Segment s = m_segments[i];
        const bool touch = s.touch;
#pragma GCC unroll 1
        for (int l = 0; l < kBlock; ++l) {
            // Where the ray along the sample crosses the wall, in seconds.
            const float det = cz[l] * s.alongX - cx[l] * s.alongZ;
            const bool parallel = std::fabs(det) < 1e-6f;
            const float inv = 1.0f / det;  // parallel lanes are dropped below
            const float t = s.crossW * inv;
            const float u = (cz[l] * s.fromX - cx[l] * s.fromZ) * inv;
            const bool crosses = !parallel & (t >= 0.0f) & (t <= 1.0f) & (u >= 0.0f) & (u <= 1.0f);
            // Walls count at twice their time: agents may brush past them.
            // Standing on one, any velocity not leading away hits at once.
            const bool away = s.normX * cx[l] + s.normZ * cz[l] < 0.0f;
            const float never = FLT_MAX;
            const float hit = touch ? (away ? never : 0.0f) : (crosses ? t * 2.0f : never);
            impact[l] = hit < impact[l] ? hit : impact[l];
        }
    }

    // The whole cost, summed in the order Detour sums it.
    const float sides = float(std::max(m_circleCount, 1));
    const float invHorizon = 1.0f / params.horizTime;
    for (int l = 0; l < kBlock; ++l) {
        const float sideCost = params.weightSide * (side[l] / sides);
        const float impactCost = params.weightToi * (1.0f / (0.1f + impact[l] * invHorizon));
        m_cost[first + l] = desiredCost[l] + strayCost[l] + sideCost + impactCost;
    }
    std::copy(desiredCost, desiredCost + kBlock, m_desiredCost + first);
    std::copy(strayCost, strayCost + kBlock, m_strayCost + first);
    std::copy(impact, impact + kBlock, m_impactTime + first);
}

int VelocitySampler::Sample(const float* pos, float radius, float maxSpeed, const float* vel,
                            const float* desiredVel, float* chosen,
                            const VelocitySamplerParams& params) {
    Prepare(pos, radius, desiredVel);
    BuildPattern(desiredVel, params);
    m_invMaxSpeed = maxSpeed > 0 ? 1.0f / maxSpeed : FLT_MAX;
    const int depth = std::max(params.depth, 0);
    const int n = m_patternCount;
    const int padded = (n + kBlock - 1) / kBlock * kBlock;
    const float limit = dtSqr(maxSpeed + 0.001f);

    float radiusNow = maxSpeed * (1.0f - params.velBias);
    float centre[2] = {desiredVel[0] * params.velBias, desiredVel[2] * params.velBias};
    int scored = 0;
    for (int k = 0; k < depth; ++k) {
        for (int i = 0; i < padded; ++i) {
            const bool real = i < n;
            m_candX[i] = real ? centre[0] + m_patternX[i] * radiusNow : 0.0f;
            m_candZ[i] = real ? centre[1] + m_patternZ[i] * radiusNow : 0.0f;
        }
        for (int first = 0; first < padded; first += kBlock)
            ScoreBlock(first, vel, desiredVel, params);

        // The first sample with the lowest cost wins. Of those that would
        // win, one whose straying and impact alone cost more than the best
        // so far is passed over: the rule of Detour's sampler, which skips
        // the rest of such a sample's sum. This one chooses alike with it,
        // also where the full sum comes out a hair lower than the best.
        float best = FLT_MAX;
        float bestVel[2] = {0, 0};
        for (int i = 0; i < n; ++i) {
            const float vx = m_candX[i], vz = m_candZ[i];
            if (dtSqr(vx) + dtSqr(vz) > limit) continue;
            ++scored;
            if (!(m_cost[i] < best)) continue;
            const float room = best - m_desiredCost[i] - m_strayCost[i];
            const float threshold = (params.weightToi / room - 0.1f) * params.horizTime;
            if (threshold - params.horizTime > -FLT_EPSILON) continue;
            if (m_impactTime[i] < threshold) continue;
            best = m_cost[i];
            bestVel[0] = vx;
            bestVel[1] = vz;
        }
        centre[0] = bestVel[0];
        centre[1] = bestVel[1];
        radiusNow *= 0.5f;
    }
    chosen[0] = centre[0];
    chosen[1] = 0;
    chosen[2] = centre[1];
    return scored;
}

}  // namespace lb
