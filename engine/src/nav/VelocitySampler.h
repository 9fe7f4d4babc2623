#pragma once
// Internal: picks the velocity an agent takes, among samples around the one
// it wants, so as not to run into the agents and walls near it.
//
// The scoring is the usual one for crowds: a sample costs for straying from
// the desired and the current velocity, for passing a neighbour on the side
// it is heading to, and for how soon it would hit something (neighbours as
// reciprocal velocity obstacles, walls ahead at twice their time). Samples
// lie on rings around a centre that refines at each depth.
//
// It scores a block of samples at once against each obstacle, in
// straight-line loops over the samples that the compiler turns into vector
// code: this is the costliest part of a large crowd's step.

namespace lb {

// The defaults are the weights and the ring the crowd walks with; why those
// is told where it uses them (NavCrowd.cpp).
struct VelocitySamplerParams {
    float velBias = 0.5f;       // the first centre is this share of the desired velocity
    float weightDesVel = 2.0f;  // cost of straying from the desired velocity
    float weightCurVel = 0.75f; // cost of straying from the current velocity
    float weightSide = 0.75f;   // cost of passing a neighbour on its heading's side
    float weightToi = 2.5f;     // cost of a near time of impact
    float horizTime = 2.5f;     // impacts later than this cost nothing more, s
    int divisions = 6;          // samples on a ring (1..32)
    // An even ring's last sample lies straight against the wish; without
    // it the ring has one sample fewer.
    bool farSample = true;
    int rings = 1;              // rings around a centre (1..4)
    int depth = 2;              // refinements, each at half the previous radius
};

class VelocitySampler {
public:
    static constexpr int kMaxCircles = 16;
    static constexpr int kMaxSegments = 16;

    /// Forgets the obstacles of the last agent.
    void Reset() { m_circleCount = m_segmentCount = 0; }

    /// A neighbour at `pos` with `radius`, moving at `vel` and wanting `desiredVel`.
    /// Ignored once kMaxCircles are in.
    void AddCircle(const float* pos, float radius, const float* vel, const float* desiredVel);
    /// A wall from `p` to `q`. Ignored once kMaxSegments are in.
    void AddSegment(const float* p, const float* q);

    int circleCount() const { return m_circleCount; }
    int segmentCount() const { return m_segmentCount; }

    /// Writes the best sample for an agent at `pos` with `radius` and top
    /// speed `maxSpeed` to `chosen`; returns how many samples were scored.
    int Sample(const float* pos, float radius, float maxSpeed, const float* vel,
               const float* desiredVel, float* chosen, const VelocitySamplerParams& params);

private:
    static constexpr int kMaxPattern = 32 * 4 + 1;
    // Samples are scored in blocks of this many, a block per pass of the
    // vector loops; the pattern is padded to whole blocks.
    static constexpr int kBlock = 8;

    // The neighbours, one lane each, so that Prepare works on eight of
    // them at once: what AddCircle was given (of the velocities only what
    // seen from above)...
    struct Circles {
        float px[kMaxCircles], py[kMaxCircles], pz[kMaxCircles], radius[kMaxCircles];
        float velX[kMaxCircles], velZ[kMaxCircles], wishX[kMaxCircles], wishZ[kMaxCircles];
        // ...and what Prepare works out once per agent: the way to each and
        // its normal toward the side the agent should pass on, and the parts
        // of the sweep test that do not depend on the sample.
        float dirX[kMaxCircles], dirZ[kMaxCircles], sideX[kMaxCircles], sideZ[kMaxCircles];
        float relX[kMaxCircles], relZ[kMaxCircles], gapTerm[kMaxCircles];
    };
    // Prepare's lanes; the circles are padded to whole blocks of them.
    static constexpr int kCircleBlock = 8;
    static_assert(kMaxCircles % kCircleBlock == 0);
    struct Segment {
        float p[3], q[3];
        bool touch;  // the agent stands on it
        float normX, normZ;   // its left normal (not unit)
        float alongX, alongZ; // q - p
        float crossW;         // perp(q - p, pos - p)
        float fromX, fromZ;   // pos - p
    };

    void Prepare(const float* pos, float radius, const float* desiredVel);
    void PrepareCircles(const float* pos, float radius, const float* desiredVel);
    void BuildPattern(const float* desiredVel, const VelocitySamplerParams& params);
    void ScoreBlock(int first, const float* vel, const float* desiredVel,
                    const VelocitySamplerParams& params);

    Circles m_circles = {};
    Segment m_segments[kMaxSegments];
    int m_circleCount = 0;
    int m_segmentCount = 0;

    // The sample pattern, unit-sized, and the scores of one depth's samples.
    int m_patternCount = 0;
    static constexpr int kPadded = (kMaxPattern + kBlock - 1) / kBlock * kBlock;
    float m_patternX[kMaxPattern], m_patternZ[kMaxPattern];
    float m_candX[kPadded], m_candZ[kPadded];
    float m_desiredCost[kPadded];  // for straying from the desired velocity
    float m_strayCost[kPadded];    // for straying from the current one
    float m_impactTime[kPadded];
    float m_cost[kPadded];
    float m_invMaxSpeed = 0;
    int m_patternDivisions = 0;
    float m_turnCos = 1, m_turnSin = 0, m_halfTurnCos = 1, m_halfTurnSin = 0;
};

}  // namespace lb
