/*
 * Checks the two sources Random draws from: the seeded sequence, and integers put in by QueueNext,
 * which integer Range calls use up first. Seeds are fixed, so each run sees the same draws. The
 * queue tests share a fixture that pairs a generator with a LogCapture, because a queued value
 * outside the requested range is folded into it and reported as a log line.
 */
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace lb {
namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// Alternates integer and float draws so that both Range overloads advance the sequence. A double
// holds either kind exactly, so the vectors can be compared with == and no rounding hides a
// difference.
std::vector<double> Draws(Random& r, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(r.Range(0, 1000000));
        out.push_back(r.Range(-5.0f, 5.0f));
    }
    return out;
}

TEST(RandomTest, SameSeedSameSequence) {
    Random a(1234), b(1234), c(99);
    const auto da = Draws(a, 100);
    EXPECT_EQ(da, Draws(b, 100));
    EXPECT_NE(da, Draws(c, 100));

    c.Seed(1234);
    EXPECT_EQ(Draws(c, 100), da) << "Seed restarts the sequence";
}

struct IntRange {
    int32_t lo, hi;
};

void PrintTo(const IntRange& r, std::ostream* os) { *os << "[" << r.lo << ", " << r.hi << ")"; }

class RandomIntRangeTest : public ::testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRangeTest, UpperBoundExcluded) {
    const auto [lo, hi] = GetParam();
    Random r(42);
    for (int i = 0; i < 20000; ++i) {
        const int32_t v = r.Range(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LT(v, hi);
    }
}

// The range from kIntMin to kIntMax is 4294967295 wide, which does not fit an int32_t, so a plain
// hi - lo would overflow there. {7, 8} leaves 7 as the single possible result.
INSTANTIATE_TEST_SUITE_P(Table, RandomIntRangeTest,
                         ::testing::Values(IntRange{0, 10}, IntRange{-5, 5}, IntRange{7, 8},
                                           IntRange{-3, -1}, IntRange{kIntMin, kIntMax},
                                           IntRange{kIntMax - 2, kIntMax}, IntRange{kIntMin, kIntMin + 1}));

TEST(RandomTest, BothEndsOfASmallRangeAreReached) {
    Random r(3);
    std::set<int32_t> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(r.Range(0, 3));
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2}));
}

TEST(RandomTest, EmptyRangeGivesMin) {
    Random r(5);
    // An empty or reversed range holds no valid value, so the first bound comes back: (5, 3) gives
    // 5.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 3), 5);
    EXPECT_EQ(r.Range(kIntMax, kIntMin), kIntMax);
    r.QueueNext(4);
    EXPECT_EQ(r.Range(9, 9), 9) << "a queued value cannot escape an empty range";
}

TEST(RandomTest, FloatRangeIsInclusiveAndSpread) {
    Random r(11);
    bool low = false, high = false;
    for (int i = 0; i < 10000; ++i) {
        const float v = r.Range(-2.0f, 6.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 6.0f);
        // Each outer band is 1 of the 8 units in the range, so an even spread puts about 1250 of
        // the 10000 draws in it.
        low |= v < -1.0f;
        high |= v > 5.0f;
        const float u = r.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_TRUE(low && high) << "draws bunch in the middle";
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(r.Range(3.0f, 1.0f), 3.0f);
    // The width of this range is twice the largest float, which overflows to infinity in float
    // arithmetic; scaling by it directly would not give a finite result.
    const float huge = r.Range(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isfinite(huge));
}

// Queued values are a test and console feature; their warnings go to the log.
class RandomQueueTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetStderr(false); }
    void TearDown() override { Log::SetStderr(true); }
    Random random{77};
    // gtest builds a new fixture for each test, so each one starts with no captured lines and
    // nothing queued.
    LogCapture log;
};

TEST_F(RandomQueueTest, QueuedValuesComeFirstInOrder) {
    random.QueueNext(3);
    random.QueueNext(1);
    random.QueueNext(4);
    EXPECT_EQ(random.QueuedCount(), 3u);
    random.Value();  // float draws leave the queue alone
    EXPECT_EQ(random.QueuedCount(), 3u);
    EXPECT_EQ(random.Range(0, 10), 3);
    EXPECT_EQ(random.Range(0, 10), 1);
    EXPECT_EQ(random.Range(-10, 10), 4);
    EXPECT_EQ(random.QueuedCount(), 0u);
    EXPECT_TRUE(log.Lines().empty()) << "values in range are not reported";
}

TEST_F(RandomQueueTest, ClearQueueReturnsToTheSeededSequence) {
    // The twin has the same seed and never queues anything, so equal draws show that queueing and
    // clearing took nothing from the sequence.
    Random twin(77);
    random.QueueNext(5);
    random.ClearQueue();
    EXPECT_EQ(random.QueuedCount(), 0u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(random.Range(0, 1000), twin.Range(0, 1000));
}

struct OutOfRangeCase {
    int32_t queued, lo, hi;
};

void PrintTo(const OutOfRangeCase& c, std::ostream* os) {
    *os << c.queued << " into [" << c.lo << ", " << c.hi << ")";
}

// RandomQueueTest derives from plain testing::Test, so the parameter has to come from
// WithParamInterface.
class RandomQueueFoldTest : public RandomQueueTest,
                            public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(RandomQueueFoldTest, OutOfRangeValueIsFoldedInAndReported) {
    const auto [queued, lo, hi] = GetParam();
    random.QueueNext(queued);
    const int32_t v = random.Range(lo, hi);
    EXPECT_GE(v, lo);
    EXPECT_LT(v, hi);
    ASSERT_EQ(log.Lines().size(), 1u);
    // The report must name the value as it was queued, not the folded result.
    EXPECT_TRUE(log.Contains(std::to_string(queued))) << log.Lines()[0];
    EXPECT_EQ(random.QueuedCount(), 0u);
}

// 10 into [0, 10) is the nearest miss, since the upper bound is excluded. The last rows strain the
// arithmetic: kIntMin lies 4294967294 below kIntMax - 1, more than 32 signed bits can hold, and
// that range has room for one value only.
INSTANTIATE_TEST_SUITE_P(Table, RandomQueueFoldTest,
                         ::testing::Values(OutOfRangeCase{12, 0, 10}, OutOfRangeCase{10, 0, 10},
                                           OutOfRangeCase{-1, 0, 10}, OutOfRangeCase{-7, -5, 5},
                                           OutOfRangeCase{kIntMax, 0, 3}, OutOfRangeCase{kIntMin, 0, 3},
                                           OutOfRangeCase{kIntMax, kIntMin, kIntMax},
                                           OutOfRangeCase{kIntMin, kIntMax - 1, kIntMax}));

}  // namespace
}  // namespace lb
