/*
 * Checks the vector and float helpers in math against values worked out by hand. Angle and the
 * float MoveTowards run from tables, where each row becomes its own test with GetParam handing the
 * row to the body. The other helpers are called directly, with lengths, angles and end points
 * compared. Much of the input is degenerate on purpose: zero vectors, opposite directions,
 * interpolation factors outside 0 to 1, and lengths whose squares leave float range.
 */
#include "engine/core/Math.h"
#include "support/ExpectNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace lb {
namespace {

using namespace math;

using test::ExpectVecNear;

// One row of the angle table. The name ends up in the test name, so it must be unique and use only
// characters gtest accepts there; the expected angle is in degrees.
struct AngleCase {
    const char* name;
    Vec3 a, b;
    float expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of AngleCase.
// Without it a failure would print the raw bytes of the row.
void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

class VectorAngleTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(VectorAngleTest, IsBetweenZeroAndOneEighty) {
    const AngleCase& c = GetParam();
    EXPECT_NEAR(Angle(c.a, c.b), c.expected, 1e-3f);
    // The angle has no sign, so swapping the arguments must not change it.
    EXPECT_NEAR(Angle(c.b, c.a), c.expected, 1e-3f);
}

// TinyAngle is 1e-4 radians, or 1e-4 * 180 / pi = 0.0057296 degrees. Its cosine is about 1 - 5e-9,
// which rounds to 1 in float, so an arc cosine taken in float would give 0 and miss the 1e-3
// tolerance. A zero vector has no direction, and its angle is defined as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, VectorAngleTest,
    ::testing::Values(AngleCase{"Parallel", {1, 0, 0}, {3, 0, 0}, 0},
                      AngleCase{"Same", {1, 2, 3}, {1, 2, 3}, 0},
                      AngleCase{"Opposite", {0, 2, 0}, {0, -5, 0}, 180},
                      AngleCase{"OppositeSkew", {1, 2, 3}, {-2, -4, -6}, 180},
                      AngleCase{"Perpendicular", {0, 0, 4}, {7, 0, 0}, 90},
                      AngleCase{"FortyFive", {1, 0, 0}, {1, 1, 0}, 45},
                      AngleCase{"HundredThirtyFive", {1, 0, 0}, {-1, 0, 1}, 135},
                      AngleCase{"TinyAngle", {1, 0, 0}, {1, 1e-4f, 0}, 0.0057296f},
                      AngleCase{"ZeroVector", {0, 0, 0}, {1, 0, 0}, 0},
                      AngleCase{"BothZero", {0, 0, 0}, {0, 0, 0}, 0},
                      // sqrt(|a|^2 |b|^2) = 1e-16, under the 1e-15 cut.
                      AngleCase{"BelowTheCut", {1e-8f, 0, 0}, {0, 1e-8f, 0}, 0},
                      // 1e-14: above the cut, a real right angle.
                      AngleCase{"SmallButMeasured", {1e-7f, 0, 0}, {0, 1e-7f, 0}, 90},
                      // Squared lengths beyond float range must not give NaN.
                      AngleCase{"Huge", {1e20f, 1e20f, 0}, {1e20f, 0, 0}, 45},
                      AngleCase{"HugeOpposite", {3e30f, 0, 0}, {-1e30f, 0, 0}, 180}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VectorSlerpTest, TurnsByAngleAndScalesLinearly) {
    // Lengths 10 and 20 at a right angle tell this apart from a straight blend: halfway, Lerp
    // would give (5, 0, 10), about 11.2 long and 63 degrees from a, where Slerp must give length
    // 15 at 45 degrees.
    const Vec3 a{10, 0, 0}, b{0, 0, 20};
    const Vec3 mid = Slerp(a, b, 0.5f);
    EXPECT_NEAR(Magnitude(mid), 15.0f, 1e-4f);
    EXPECT_NEAR(Angle(mid, a), 45.0f, 1e-3f);
    EXPECT_NEAR(Angle(mid, b), 45.0f, 1e-3f);
    EXPECT_NEAR(mid.y, 0.0f, 1e-5f) << "stays in the plane of a and b";

    // A quarter of the way: the length is 10 + 0.25 * 10 = 12.5 and the turn is 0.25 * 90 = 22.5
    // degrees.
    const Vec3 quarter = Slerp(a, b, 0.25f);
    EXPECT_NEAR(Magnitude(quarter), 12.5f, 1e-4f);
    EXPECT_NEAR(Angle(quarter, a), 22.5f, 1e-3f);
}

TEST(VectorSlerpTest, ClampsT) {
    const Vec3 a{10, 0, 0}, b{0, 0, 20};
    ExpectVecNear(Slerp(a, b, 0), a, 1e-4f);
    ExpectVecNear(Slerp(a, b, 1), b, 1e-4f);
    // Unclamped, -3 would put the length at 10 - 3 * 10 = -20, and 7 would run far past b.
    ExpectVecNear(Slerp(a, b, -3), a, 1e-4f);
    ExpectVecNear(Slerp(a, b, 7), b, 1e-4f);
}

TEST(VectorSlerpTest, DegenerateInputsStayFinite) {
    // Same direction: only the length changes.
    ExpectVecNear(Slerp({1, 0, 0}, {3, 0, 0}, 0.5f), {2, 0, 0});
    // Opposite directions: some perpendicular halfway point of the right length.
    for (const Vec3 d : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, -1)}) {
        // The ends are 1 and 3 long, so halfway is 2. Countless directions are perpendicular to d,
        // so only the angle is checked. Several axes are tried because a fixed helper axis would
        // be parallel to one of them and give no perpendicular.
        const Vec3 mid = Slerp(d, -3.0f * d, 0.5f);
        EXPECT_NEAR(Magnitude(mid), 2.0f, 1e-4f) << FormatVec3(d);
        EXPECT_NEAR(Angle(mid, d), 90.0f, 1e-2f) << FormatVec3(d);
    }
    // A zero end: plain linear interpolation.
    ExpectVecNear(Slerp({0, 0, 0}, {4, 0, 0}, 0.25f), {1, 0, 0});
    // With a zero end there is no angle to turn through, so only the length can change: 6 halves
    // to 3.
    ExpectVecNear(Slerp({0, 6, 0}, {0, 0, 0}, 0.5f), {0, 3, 0});
}

TEST(LerpTest, ClampsT) {
    ExpectVecNear(Lerp(Vec3(0, 0, 0), Vec3(10, -10, 2), 0.5f), {5, -5, 1});
    ExpectVecNear(Lerp(Vec3(1, 1, 1), Vec3(3, 3, 3), -1), {1, 1, 1});
    ExpectVecNear(Lerp(Vec3(1, 1, 1), Vec3(3, 3, 3), 2), {3, 3, 3});
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    // Unclamped, these two would give 1 and 5, outside the range of the ends.
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, -0.5f), 2.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 1.5f), 4.0f);
}

TEST(MoveTowardsTest, VectorStepsAlongTheLineAndLandsExactly) {
    const Vec3 start{1, 2, 3}, target{4, 6, 3};  // 5 apart
    const Vec3 step = MoveTowards(start, target, 2);
    EXPECT_NEAR(Distance(start, step), 2.0f, 1e-5f);
    EXPECT_NEAR(Distance(step, target), 3.0f, 1e-5f);

    Vec3 p = start;
    float last = Distance(p, target);
    int steps = 0;
    // The cap of 10 keeps a MoveTowards that never quite arrives from hanging the test. The loop
    // compares exactly, so stopping merely close to the target is not enough.
    while (p != target && steps < 10) {
        p = MoveTowards(p, target, 0.7f);
        const float d = Distance(p, target);
        EXPECT_LE(d, last) << "moved away or overshot at step " << steps;
        last = d;
        ++steps;
    }
    EXPECT_EQ(p, target) << "must land exactly";
    // Seven steps cover 4.9, and the eighth has only 0.1 left and must stop there.
    EXPECT_EQ(steps, 8);  // ceil(5 / 0.7)
    EXPECT_EQ(MoveTowards(target, target, 1), target);
    EXPECT_EQ(MoveTowards(start, target, 100), target);
}

// One row of the float table. It has no name, so gtest numbers the rows, and PrintTo makes a
// failing one readable.
struct FloatTowardsCase {
    float current, target, maxDelta, expected;
};

void PrintTo(const FloatTowardsCase& c, std::ostream* os) {
    *os << c.current << " -> " << c.target << " by " << c.maxDelta;
}

class FloatMoveTowardsTest : public ::testing::TestWithParam<FloatTowardsCase> {};

TEST_P(FloatMoveTowardsTest, NeverOvershoots) {
    const auto& c = GetParam();
    EXPECT_FLOAT_EQ(MoveTowards(c.current, c.target, c.maxDelta), c.expected);
}

// Rows come in both directions. From 0 to 10 by 3 the step fits and gives 3; from 9 to 10 by 3
// only 1 is left, so the result is 10 and not 12. A step of 0 must stay put even when the target
// is elsewhere.
INSTANTIATE_TEST_SUITE_P(Table, FloatMoveTowardsTest,
                         ::testing::Values(FloatTowardsCase{0, 10, 3, 3},
                                           FloatTowardsCase{0, -10, 3, -3},
                                           FloatTowardsCase{9, 10, 3, 10},
                                           FloatTowardsCase{-9, -10, 3, -10},
                                           FloatTowardsCase{5, 5, 1, 5},
                                           FloatTowardsCase{5, 5, 0, 5},
                                           FloatTowardsCase{1, 2, 0, 1},
                                           FloatTowardsCase{1, 2, 1, 2}));

TEST(ClampMagnitudeTest, LimitsLengthKeepingDirection) {
    // Length 50 against a limit of 5 scales each component by 0.1. The next call sits exactly on
    // the limit and must come back unchanged.
    ExpectVecNear(ClampMagnitude({0, 30, 40}, 5), {0, 3, 4});
    ExpectVecNear(ClampMagnitude({0, 3, 4}, 5), {0, 3, 4});
    ExpectVecNear(ClampMagnitude({0, 3, 4}, 10), {0, 3, 4});
    // Scaling by limit / length would be a division by zero here.
    ExpectVecNear(ClampMagnitude({0, 0, 0}, 1), {0, 0, 0});
    ExpectVecNear(ClampMagnitude({1, 2, 3}, 0), {0, 0, 0});
}

TEST(ClampMagnitudeTest, NegativeLimitGivesZeroNotAReversedVector) {
    // Used directly as a scale, -2 / 5 would flip the vector to (0, -1.2, -1.6).
    ExpectVecNear(ClampMagnitude({0, 3, 4}, -2), {0, 0, 0});
}

TEST(NormalizeTest, UnitOrZero) {
    ExpectVecNear(Normalize({0, 3, 4}), {0, 0.6f, 0.8f});
    ExpectVecNear(Normalize({-7, 0, 0}), {-1, 0, 0});
    EXPECT_EQ(Normalize({0, 0, 0}), Vec3(0, 0, 0));
    EXPECT_EQ(Normalize({1e-7f, 0, 0}), Vec3(0, 0, 0)) << "nearly zero counts as zero";
    EXPECT_FLOAT_EQ(Magnitude({2, 3, 6}), 7.0f);
    // The difference is (2, 3, 6), and 4 + 9 + 36 = 49, so the length is 7.
    EXPECT_FLOAT_EQ(Distance({1, 1, 1}, {3, 4, 7}), 7.0f);
}

}  // namespace
}  // namespace lb
