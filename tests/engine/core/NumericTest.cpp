/*
 * Pins down the numeric helpers: double to int32_t conversion, saturating addition, damping
 * towards a target, and short float text. Most checks are tables whose rows gtest feeds to a
 * TEST_P body through GetParam. The damping tests instead step a value through a list of frame
 * times, built by Frames and applied by DampOver, with the velocity carried from one step to the
 * next.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace lb {
namespace {

using namespace math;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row for either conversion: RoundToEvenInt and SaturatingToInt both take a double and give an
// int32_t, so their tables share this type.
struct ToIntCase {
    double in;
    int32_t expected;
};

// gtest finds this overload through the argument's namespace; without it a failing row would be
// shown as raw bytes.
void PrintTo(const ToIntCase& c, std::ostream* os) { *os << c.in; }

class RoundToEvenIntTest : public ::testing::TestWithParam<ToIntCase> {};

TEST_P(RoundToEvenIntTest, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(RoundToEvenInt(GetParam().in), GetParam().expected) << GetParam().in;
}

// A tie goes to the even side: 12.5 gives 12 but 37.5 gives 38. Doubles hold int32_t values and
// their halves exactly, so the edge rows are true ties: 2147483646.5 stays at the even 2147483646,
// while 2147483647.5 would round to 2147483648 and is held at kMax. NaN has no nearest integer and
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, RoundToEvenIntTest,
    ::testing::Values(ToIntCase{12.5, 12}, ToIntCase{37.5, 38}, ToIntCase{62.5, 62},
                      ToIntCase{187.5, 188}, ToIntCase{-2.5, -2}, ToIntCase{-3.5, -4},
                      ToIntCase{0.5, 0}, ToIntCase{-0.5, 0}, ToIntCase{1.5, 2}, ToIntCase{2.4, 2},
                      ToIntCase{2.6, 3}, ToIntCase{-2.6, -3}, ToIntCase{0.0, 0},
                      ToIntCase{2147483646.5, 2147483646}, ToIntCase{2147483647.4, kMax},
                      ToIntCase{2147483647.5, kMax}, ToIntCase{-2147483647.5, kMin},
                      ToIntCase{-2147483648.4, kMin}, ToIntCase{1e12, kMax},
                      ToIntCase{-1e12, kMin}, ToIntCase{kInf, kMax}, ToIntCase{-kInf, kMin},
                      ToIntCase{kNaN, 0}, ToIntCase{-kNaN, 0}));

class SaturatingToIntTest : public ::testing::TestWithParam<ToIntCase> {};

TEST_P(SaturatingToIntTest, TruncatesAndSaturates) {
    EXPECT_EQ(SaturatingToInt(GetParam().in), GetParam().expected) << GetParam().in;
}

// The fraction is dropped toward zero, so -2.9 gives -2 and not -3. At the lower edge
// -2147483648.9 truncates to kMin, which still fits, while 2147483648.0 is one too many and stops
// at kMax.
INSTANTIATE_TEST_SUITE_P(
    Table, SaturatingToIntTest,
    ::testing::Values(ToIntCase{2.9, 2}, ToIntCase{-2.9, -2}, ToIntCase{0.999, 0},
                      ToIntCase{-0.999, 0}, ToIntCase{2147483646.9, 2147483646},
                      ToIntCase{2147483647.0, kMax}, ToIntCase{2147483647.9, kMax},
                      ToIntCase{2147483648.0, kMax}, ToIntCase{-2147483647.9, -2147483647},
                      ToIntCase{-2147483648.0, kMin}, ToIntCase{-2147483648.9, kMin},
                      ToIntCase{1e10, kMax}, ToIntCase{-1e10, kMin}, ToIntCase{kInf, kMax},
                      ToIntCase{-kInf, kMin}, ToIntCase{kNaN, 0}));

struct AddCase {
    int32_t a, b, expected;
};

void PrintTo(const AddCase& c, std::ostream* os) { *os << c.a << " + " << c.b; }

class SaturatingAddTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(SaturatingAddTest, StopsAtTheLimits) {
    const auto& c = GetParam();
    EXPECT_EQ(SaturatingAdd(c.a, c.b), c.expected);
    // The swapped call makes each row cover both operand orders, so a limit check that looks at
    // only one operand is caught.
    EXPECT_EQ(SaturatingAdd(c.b, c.a), c.expected);
}

// kMax - 1 plus 1 lands on the limit without passing it, whereas kMax plus 1 would overflow and is
// held. Operands of opposite sign cannot overflow, so kMax plus kMin must be the plain sum, -1.
INSTANTIATE_TEST_SUITE_P(Table, SaturatingAddTest,
                         ::testing::Values(AddCase{5, -7, -2}, AddCase{kMax, 1, kMax},
                                           AddCase{kMax - 1, 1, kMax}, AddCase{kMax, kMax, kMax},
                                           AddCase{kMin, -1, kMin}, AddCase{kMin + 1, -1, kMin},
                                           AddCase{kMin, kMin, kMin}, AddCase{kMax, kMin, -1},
                                           AddCase{kMax, 0, kMax}, AddCase{kMin, 0, kMin}));

// Steps a damped value by the given frame times, keeping its velocity.
float DampOver(float from, float to, float& velocity, float dampTime,
               const std::vector<float>& steps) {
    float v = from;
    // DampFloat updates velocity through the reference, so each step starts with the speed the
    // previous one left, and the caller can read the final speed afterwards.
    for (float dt : steps) v = DampFloat(v, to, velocity, dampTime, dt);
    return v;
}

// Cuts a span into equal frames: 60 fps over 2 s gives 120 steps of 1/60 s. Rounding the product
// keeps a small float error from costing a whole frame, as truncation could.
std::vector<float> Frames(int fps, float seconds) {
    return std::vector<float>(size_t(std::lround(seconds * float(fps))), 1.0f / float(fps));
}

TEST(DampFloatTest, EasesInWithoutOvershootFromRest) {
    // One pair rises and the other falls, so the overshoot check below needs a direction for each.
    for (const auto& [from, to] : {std::pair{0.0f, 10.0f}, std::pair{5.0f, -3.0f}}) {
        float v = 0;
        float x = from;
        float lastGap = std::abs(to - from);
        for (int frame = 0; frame < 300; ++frame) {
            x = DampFloat(x, to, v, 0.5f, 1.0f / 60.0f);
            const float gap = std::abs(to - x);
            EXPECT_LE(gap, lastGap) << "frame " << frame;
            EXPECT_TRUE(to > from ? x <= to : x >= to) << "overshot at frame " << frame;
            // A function that simply jumped to the target would pass the other checks. One frame
            // is 1/60 s against a damp time of 0.5 s, so more than 90 % of the gap must remain
            // after it.
            if (frame == 0) {
                EXPECT_GT(gap, 0.9f * std::abs(to - from)) << "no smoothing at all";
            }
            lastGap = gap;
        }
        EXPECT_LT(lastGap, 0.01f * std::abs(to - from)) << "5 s is ten damp times";
    }
}

TEST(DampFloatTest, NearTheTargetAfterSeveralDampTimes) {
    float v = 0;
    const float x = DampOver(0, 100, v, 0.25f, Frames(60, 1.0f));  // four damp times
    EXPECT_GT(x, 98.0f);
    EXPECT_LE(x, 100.0f);
}

struct RateCase {
    float dampTime;
    float startVelocity;
};

void PrintTo(const RateCase& c, std::ostream* os) {
    *os << "damp " << c.dampTime << " v0 " << c.startVelocity;
}

class DampFrameRateTest : public ::testing::TestWithParam<RateCase> {};

// The same second is cut into 60 steps, 30 steps, one step and five uneven steps that add up to
// 1.0. Value and velocity must agree in all four, which requires that two short steps have the
// same effect as one long one.
TEST_P(DampFrameRateTest, SameSecondAtAnyFrameRate) {
    const auto [dampTime, startVelocity] = GetParam();
    float v60 = startVelocity, v30 = startVelocity, v1 = startVelocity, vOdd = startVelocity;
    const float x60 = DampOver(-4, 20, v60, dampTime, Frames(60, 1.0f));
    const float x30 = DampOver(-4, 20, v30, dampTime, Frames(30, 1.0f));
    const float x1 = DampOver(-4, 20, v1, dampTime, {1.0f});
    const float xOdd = DampOver(-4, 20, vOdd, dampTime, {0.05f, 0.3f, 0.01f, 0.14f, 0.5f});
    // A relative tolerance with a floor: a reference of 20 allows 0.02, while one below 1, such as
    // a nearly spent velocity, still allows 0.001 instead of shrinking towards zero.
    const auto tol = [](float ref) { return 1e-3f * std::max(1.0f, std::abs(ref)); };
    EXPECT_NEAR(x30, x60, tol(x60));
    EXPECT_NEAR(x1, x60, tol(x60));
    EXPECT_NEAR(xOdd, x60, tol(x60));
    EXPECT_NEAR(v30, v60, tol(v60));
    EXPECT_NEAR(v1, v60, tol(v60));
    EXPECT_NEAR(vOdd, v60, tol(v60));
}

// The move goes from -4 to 20, so a start velocity of 50 heads for the target and -30 heads away
// from it.
INSTANTIATE_TEST_SUITE_P(Table, DampFrameRateTest,
                         ::testing::Values(RateCase{0.1f, 0}, RateCase{0.3f, 0},
                                           RateCase{1.0f, 0}, RateCase{3.0f, 0},
                                           RateCase{0.3f, 50}, RateCase{1.0f, -30}));

TEST(DampFloatTest, ZeroDampTimeJumps) {
    // Zero, negative and NaN damp times must all jump. The velocity is cleared as well, so that
    // the old speed of 7 does not push the value off its target on a later call.
    for (float dampTime : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        float v = 7;
        EXPECT_EQ(DampFloat(1, 9, v, dampTime, 0.016f), 9.0f) << dampTime;
        EXPECT_EQ(v, 0.0f) << dampTime;
    }
}

TEST(DampFloatTest, NoTimeKeepsValueAndVelocity) {
    // A frame without usable time leaves the state as it was, so movement goes on with the same
    // speed at the next real step.
    for (float dt : {0.0f, -0.016f, std::numeric_limits<float>::quiet_NaN()}) {
        float v = 3;
        EXPECT_EQ(DampFloat(1, 9, v, 0.5f, dt), 1.0f) << dt;
        EXPECT_EQ(v, 3.0f) << dt;
    }
}

TEST(DampFloatTest, AtRestOnTheTargetStays) {
    float v = 0;
    // Exact comparison is meant here: 120 steps at rest must not add even a rounding error.
    EXPECT_EQ(DampOver(4, 4, v, 0.2f, Frames(60, 2.0f)), 4.0f);
    EXPECT_EQ(v, 0.0f);
}

struct FormatCase {
    float in;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.expected; }

class FormatFloatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatFloatTest, UpToSixSignificantDigits) {
    EXPECT_EQ(FormatFloat(GetParam().in), GetParam().expected);
}

// Digits count from the first nonzero one, so 123456.7 has no room for a fraction and rounds to
// 123457, while 1/3 keeps six places. Trailing zeros go, and negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatFloatTest,
    ::testing::Values(FormatCase{0.1f, "0.1"}, FormatCase{1.0f, "1"},
                      FormatCase{123456.7f, "123457"}, FormatCase{-0.0f, "0"},
                      FormatCase{0.0f, "0"}, FormatCase{-2.5f, "-2.5"}, FormatCase{100.0f, "100"},
                      FormatCase{3.14159265f, "3.14159"}, FormatCase{1.0f / 3.0f, "0.333333"},
                      FormatCase{0.001f, "0.001"}, FormatCase{-12.75f, "-12.75"}));

TEST(FormatVec3Test, SpaceSeparatedParts) {
    EXPECT_EQ(FormatVec3({1, -0.5f, 0}), "1 -0.5 0");
    EXPECT_EQ(FormatVec3({-0.0f, 0.1f, 123456.7f}), "0 0.1 123457");
}

}  // namespace
}  // namespace lb
