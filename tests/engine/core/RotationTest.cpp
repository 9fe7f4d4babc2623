/*
 * Pins the rotation conventions and quaternion helpers of the math header against hand-worked
 * directions and angles. The first tests fix the sign and order of yaw, pitch and roll, and the
 * later ones use Euler and AngleAxis to build inputs and expected results for ToEuler, Angle,
 * RotateTowards, LookRotation, Slerp and Nlerp. Rotations are mostly compared by where they send
 * the basis vectors, because a quaternion and its negation are the same rotation. Exact component
 * equality is used only where a turn must land on its target. Angles are in degrees.
 */
#include "engine/core/Math.h"
#include "support/ExpectNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>

namespace glm {
// Readable names for Vec3 test parameters.
inline void PrintTo(const vec3& v, std::ostream* os) { *os << lb::math::FormatVec3(v); }
}  // namespace glm

namespace lb {
namespace {

using namespace math;

using test::ExpectVecNear;

// Two rotations are the same when they move the basis the same way; this does
// not rely on Angle(Quat), which is under test too.
void ExpectSameRotation(const Quat& a, const Quat& b, float eps = 1e-4f) {
    // Rotating a vector gives the same result for q and -q, so a sign difference between the two
    // quaternions passes here, as it should.
    ExpectVecNear(a * kRight, b * kRight, eps);
    ExpectVecNear(a * kUp, b * kUp, eps);
    ExpectVecNear(a * kForward, b * kForward, eps);
}

bool AllFinite(const Quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// Difference of two angles in degrees, taking 360 as 0.
float AngleDiff(float a, float b) {
    // The remainder alone is not enough near the wrap: 359.999 against 0 leaves 359.999, and
    // taking the smaller of that and 360 minus it gives 0.001.
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

TEST(RotationConventionTest, PositiveYawTurnsForwardTowardRight) {
    ExpectVecNear(AngleAxis(90, kUp) * kForward, kRight);
    ExpectVecNear(Euler({0, 90, 0}) * kForward, kRight);
    // A yaw of 30 moves forward (0, 0, 1) to (sin 30, 0, cos 30), so a sign error would show as a
    // negative x.
    ExpectVecNear(Euler({0, 30, 0}) * kForward, {0.5f, 0, std::sqrt(3.0f) / 2});
}

TEST(RotationConventionTest, PositivePitchLooksDown) {
    ExpectVecNear(AngleAxis(90, kRight) * kForward, -kUp);
    ExpectVecNear(Euler({90, 0, 0}) * kForward, -kUp);
    const Vec3 f = Euler({30, 0, 0}) * kForward;
    EXPECT_NEAR(f.y, -0.5f, 1e-5f);
    EXPECT_NEAR(f.z, std::sqrt(3.0f) / 2, 1e-5f);
}

TEST(RotationConventionTest, EulerIsYawThenPitchThenRoll) {
    // Yaw outermost: pitching a yawed view still tilts it down, sideways.
    ExpectVecNear(Euler({30, 90, 0}) * kForward, {std::sqrt(3.0f) / 2, -0.5f, 0});
    // Roll innermost: it never changes where the view points...
    ExpectVecNear(Euler({20, 40, 70}) * kForward, Euler({20, 40, 0}) * kForward);
    // ...and it turns the up vector about the already yawed forward.
    ExpectVecNear(Euler({0, 90, 90}) * kUp, kForward);
    // The rightmost factor acts first: roll about forward, then pitch about right, then yaw about
    // world up. Swapping any two factors gives another rotation for these angles.
    ExpectSameRotation(Euler({25, -60, 15}),
                       AngleAxis(-60, kUp) * AngleAxis(25, kRight) * AngleAxis(15, kForward));
}

TEST(RotationConventionTest, AngleAxisNormalisesTheAxisAndRefusesZero) {
    ExpectSameRotation(AngleAxis(40, {0, 7, 0}), AngleAxis(40, kUp));
    ExpectSameRotation(AngleAxis(40, {0, 0, 0}), Identity());
    // A quaternion holds half the angle, so a full turn comes out near w = -1, not +1. Comparing
    // components with Identity would fail although the rotation is the same.
    ExpectSameRotation(AngleAxis(360, {1, 2, 3}), Identity());
}

struct EulerCase {
    Vec3 in;
    Vec3 expected;  // as ToEuler reports it: each part wrapped to 0..360
};

// GoogleTest finds this overload through the namespace of the parameter type, so it has to stay
// beside the struct; otherwise failures print raw bytes.
void PrintTo(const EulerCase& c, std::ostream* os) { *os << FormatVec3(c.in); }

class EulerRoundTripTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTripTest, ToEulerGivesTheAnglesBack) {
    const auto& [in, expected] = GetParam();
    const Vec3 out = ToEuler(Euler(in));
    // The range is half open: 360 itself must be reported as 0. Each part is then compared around
    // the circle, since rounding may turn an expected 0 into 359.999.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(out[i], 0.0f) << i;
        EXPECT_LT(out[i], 360.0f) << i;
        EXPECT_LT(AngleDiff(out[i], expected[i]), 2e-3f)
            << "part " << i << ": " << FormatVec3(out) << " vs " << FormatVec3(expected);
    }
    // Rebuilding from the reported angles also catches parts that look right one by one but do not
    // combine into the input rotation.
    ExpectSameRotation(Euler(out), Euler(in));
}

// Pitch stays strictly between -90 and 90 in these rows, because beyond that another triple
// describes the same rotation: (100, 0, 0) equals (80, 180, 180). Yaw and roll may have any size,
// so 735 is expected back as 15 and -15 as 345.
INSTANTIATE_TEST_SUITE_P(OrdinaryAngles, EulerRoundTripTest,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}},
                                           EulerCase{{10, 20, 30}, {10, 20, 30}},
                                           EulerCase{{-30, 45, 0}, {330, 45, 0}},
                                           EulerCase{{45, 270, 350}, {45, 270, 350}},
                                           EulerCase{{0, -90, 0}, {0, 270, 0}},
                                           EulerCase{{60, 180, 90}, {60, 180, 90}},
                                           EulerCase{{-80, 359, 1}, {280, 359, 1}},
                                           EulerCase{{89, 10, 10}, {89, 10, 10}},
                                           EulerCase{{0, 720 + 15, -15}, {0, 15, 345}}));

// At a pitch of 90 or -90, yaw and roll turn about the same line, so many pairs give one rotation.
// Only the pitch and the whole rotation are compared, not yaw and roll. The pitch tolerance is
// wide because the sine is nearly flat there, so a tiny rounding error becomes a visible angle.
TEST(EulerTest, StraightUpOrDownStillRoundTrips) {
    for (float pitch : {90.0f, -90.0f}) {
        for (const Vec3 e : {Vec3(pitch, 30, 0), Vec3(pitch, 200, 45)}) {
            const Vec3 out = ToEuler(Euler(e));
            EXPECT_LT(AngleDiff(out.x, pitch), 0.5f) << FormatVec3(out);
            ExpectSameRotation(Euler(out), Euler(e), 2e-3f);
        }
    }
}

TEST(EulerTest, AnyOrientationRoundTrips) {
    // The fixed seed keeps the orientations the same from run to run, so a failure can be
    // repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> deg(-180, 180);
    for (int i = 0; i < 500; ++i) {
        const Quat q = AngleAxis(deg(rng), {deg(rng), deg(rng), deg(rng)});
        ExpectSameRotation(Euler(ToEuler(q)), q, 5e-4f);
    }
}

struct QuatAngleCase {
    float degrees;
    Vec3 axis;
    // The smaller of the two ways round, from 0 to 180: a turn of 200 counts as 160, and one of
    // 350 as 10.
    float expected;
};

void PrintTo(const QuatAngleCase& c, std::ostream* os) {
    *os << c.degrees << " about " << FormatVec3(c.axis);
}

class QuatAngleTest : public ::testing::TestWithParam<QuatAngleCase> {};

TEST_P(QuatAngleTest, IsTheSmallestRotationBetween) {
    const auto& c = GetParam();
    const Quat base = Euler({10, 20, 30});
    // Multiplying on the right makes the relative rotation exactly the case's turn, whatever the
    // base is. A base other than identity shows that Angle depends on both arguments.
    const Quat turned = base * AngleAxis(c.degrees, c.axis);
    EXPECT_NEAR(Angle(base, turned), c.expected, 2e-2f);
    EXPECT_NEAR(Angle(turned, base), c.expected, 2e-2f);
}

INSTANTIATE_TEST_SUITE_P(Table, QuatAngleTest,
                         ::testing::Values(QuatAngleCase{0, kUp, 0}, QuatAngleCase{10, kUp, 10},
                                           QuatAngleCase{90, kRight, 90},
                                           QuatAngleCase{-90, {1, 1, 0}, 90},
                                           QuatAngleCase{179, kForward, 179},
                                           QuatAngleCase{180, kUp, 180},
                                           QuatAngleCase{200, kUp, 160},
                                           QuatAngleCase{350, {2, -1, 4}, 10}));

TEST(QuatAngleTest, NegatedQuaternionIsTheSameRotation) {
    for (const Quat q : {Identity(), Euler({30, 60, 90}), AngleAxis(180, kUp)}) {
        EXPECT_EQ(Angle(q, -q), 0.0f);
        EXPECT_EQ(Angle(q, q), 0.0f);
    }
}

TEST(QuatAngleTest, TinyDifferencesReadAsZero) {
    // Below the |dot| > 0.999999 threshold (about 0.16 degrees) the angle is 0.
    EXPECT_EQ(Angle(Identity(), AngleAxis(0.05f, kUp)), 0.0f);
    // Half of 0.5 degrees has a cosine of about 0.99999, which is below the threshold, so this
    // angle must be measured and not flattened to 0.
    EXPECT_GT(Angle(Identity(), AngleAxis(0.5f, kUp)), 0.4f);
}

struct TowardsCase {
    float targetYaw;
    float maxDegrees;
};

void PrintTo(const TowardsCase& c, std::ostream* os) {
    *os << "yaw " << c.targetYaw << " step " << c.maxDegrees;
}

class RotateTowardsTest : public ::testing::TestWithParam<TowardsCase> {};

TEST_P(RotateTowardsTest, TurnsByTheStepOrLandsExactly) {
    const auto [targetYaw, maxDegrees] = GetParam();
    const Quat from = Euler({10, 0, 0});
    const Quat to = Euler({10, targetYaw, 0});
    // Both rotations share the pitch, so the angle between them is the size of the yaw: 150 for a
    // target of -150. It is measured, not taken from the table, so that rounding at a row such as
    // 90 and 90 picks a matching branch.
    const float total = Angle(from, to);
    const Quat r = RotateTowards(from, to, maxDegrees);
    if (total <= maxDegrees || total == 0.0f) {
        // Landing means a copy of the target, sign included. A result that is merely close would
        // keep a caller that waits for equality turning for ever.
        EXPECT_EQ(r.w, to.w);
        EXPECT_EQ(r.x, to.x);
        EXPECT_EQ(r.y, to.y);
        EXPECT_EQ(r.z, to.z);
    } else {
        // The two angles must add up to the total: for 90 with a step of 30, 30 is done and 60 is
        // left. A step of 0 leaves the start in place.
        EXPECT_NEAR(Angle(from, r), maxDegrees, 0.05f);
        EXPECT_NEAR(Angle(r, to), total - maxDegrees, 0.05f) << "must turn toward the target";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RotateTowardsTest,
                         ::testing::Values(TowardsCase{90, 30}, TowardsCase{90, 89},
                                           TowardsCase{90, 90}, TowardsCase{90, 120},
                                           TowardsCase{-150, 45}, TowardsCase{179, 1},
                                           TowardsCase{60, 0}, TowardsCase{0, 0},
                                           TowardsCase{0.05f, 0}, TowardsCase{0, 10},
                                           // A walker's turn in one frame: within the
                                           // step, at it, and a little past it.
                                           TowardsCase{0.5f, 2}, TowardsCase{1.99f, 2},
                                           TowardsCase{2, 2}, TowardsCase{2.02f, 2},
                                           TowardsCase{-3, 2}, TowardsCase{170, 150}));

TEST(RotateTowardsTest, StepsReachTheTargetExactlyWithoutOvershoot) {
    const Quat from = Identity();
    const Quat to = Euler({0, 100, 0});
    Quat q = from;
    float last = Angle(q, to);
    // Three steps leave 70, 40 and 10 degrees. The fourth step is larger than the 10 that remain,
    // so it must stop on the target.
    for (int i = 0; i < 3; ++i) {
        q = RotateTowards(q, to, 30);
        const float left = Angle(q, to);
        EXPECT_NEAR(left, last - 30, 0.05f) << "step " << i;
        last = left;
    }
    q = RotateTowards(q, to, 30);
    EXPECT_EQ(q, to);
}

TEST(RotateTowardsTest, TakesTheShortWayForANegatedTarget) {
    // The negated quaternion has a negative dot product with identity, and blending toward it
    // without flipping the sign would go the long way, through 270 degrees.
    const Quat to = -AngleAxis(90, kUp);
    const Quat r = RotateTowards(Identity(), to, 30);
    EXPECT_NEAR(Angle(Identity(), r), 30, 0.05f);
    // Angle has no direction and would also read 30 for a turn to the left, so the forward vector
    // settles the side.
    ExpectVecNear(r * kForward, AngleAxis(30, kUp) * kForward, 1e-4f);
}

TEST(LookRotationTest, MatchesEulerForPlainDirections) {
    ExpectSameRotation(LookRotation(kForward), Identity());
    ExpectSameRotation(LookRotation(kRight), Euler({0, 90, 0}));
    ExpectSameRotation(LookRotation({0, 0, -1}), Euler({0, 180, 0}));
    ExpectSameRotation(LookRotation({0, -1, 1}), Euler({45, 0, 0}));  // looking down
    ExpectSameRotation(LookRotation({-1, 1, 0}), Euler({-45, -90, 0}));
}

class LookRotationDirectionTest : public ::testing::TestWithParam<Vec3> {};

TEST_P(LookRotationDirectionTest, ForwardIsExactAndUpStaysUp) {
    const Vec3 f = GetParam();
    const Quat q = LookRotation(f);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    // The inputs are not unit vectors, and their lengths run from 0.001 to several hundred, so
    // only the direction may matter.
    ExpectVecNear(q * kForward, glm::normalize(f));
    // Up as near world up as possible: right stays level, up points upward.
    EXPECT_NEAR((q * kRight).y, 0.0f, 1e-5f);
    EXPECT_GT((q * kUp).y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Directions, LookRotationDirectionTest,
                         ::testing::Values(Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 0, -1),
                                           Vec3(-1, 0, 0), Vec3(1, 2, 3), Vec3(-4, -1, 0.5f),
                                           Vec3(0, -1, 1), Vec3(0.01f, 10, 0), Vec3(0, 0, 1e-3f),
                                           Vec3(300, -200, 100)));

TEST(LookRotationTest, HonoursAGivenUp) {
    const Quat q = LookRotation(kForward, kRight);
    ExpectVecNear(q * kForward, kForward);
    ExpectVecNear(q * kUp, kRight);
    // An up that is not perpendicular is straightened, keeping its side.
    const Quat tilted = LookRotation(kRight, {1, 1, 1});
    // Removing the part of (1, 1, 1) that lies along right leaves (0, 1, 1), which is the up
    // expected below once normalised.
    ExpectVecNear(tilted * kForward, kRight);
    ExpectVecNear(tilted * kUp, glm::normalize(Vec3(0, 1, 1)));
}

TEST(LookRotationTest, ForwardAlongUpGivesAValidRotation) {
    for (const auto& [f, up] : {std::pair{kUp, kUp}, std::pair{-kUp, kUp}, std::pair{Vec3(0, 5, 0), kUp},
                                std::pair{kRight, Vec3(2, 0, 0)}, std::pair{kForward, -kForward},
                                std::pair{Vec3(1, 1, 1), Vec3(0, 0, 0)}}) {
        const Quat q = LookRotation(f, up);
        // With forward parallel to up, or up zero, their cross product is zero and normalising it
        // would give NaN. The roll is left open here: the result only has to be finite, of unit
        // length and exact in its forward.
        ASSERT_TRUE(AllFinite(q)) << FormatVec3(f) << " up " << FormatVec3(up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        ExpectVecNear(q * kForward, glm::normalize(f));
    }
}

TEST(LookRotationTest, ZeroForwardIsIdentity) {
    ExpectSameRotation(LookRotation({0, 0, 0}), Identity());
    EXPECT_TRUE(AllFinite(LookRotation({0, 0, 0}, {0, 0, 0})));
}

TEST(QuatInterpolationTest, SlerpAndNlerpClampAndTakeTheShortWay) {
    const Quat a = Identity();
    const Quat b = AngleAxis(120, kUp);
    using QuatLerp = Quat (*)(const Quat&, const Quat&, float);
    // The shared pointer type lets one body check both functions on the points where they agree:
    // the ends, the clamped factors outside 0 to 1, and the middle.
    for (QuatLerp lerp : {QuatLerp(&Slerp), QuatLerp(&Nlerp)}) {
        ExpectSameRotation(lerp(a, b, -1), a);
        ExpectSameRotation(lerp(a, b, 2), b);
        ExpectSameRotation(lerp(a, b, 0), a);
        ExpectSameRotation(lerp(a, b, 1), b);
        // The target is negated, so a blend that ignores the sign would miss the 60 degree
        // midpoint.
        const Quat mid = lerp(a, -b, 0.5f);
        EXPECT_NEAR(glm::length(mid), 1.0f, 1e-5f);
        ExpectVecNear(mid * kForward, AngleAxis(60, kUp) * kForward, 1e-4f);
    }
    // Only Slerp turns at an even rate, giving 30 of 120 degrees at a quarter; a normalised
    // straight blend would reach about 27.8.
    ExpectSameRotation(Slerp(a, b, 0.25f), AngleAxis(30, kUp));
}

}  // namespace
}  // namespace lb
