/*
 * Steps a Time clock by hand with BeginFrame and checks the two running totals it keeps, one
 * multiplied by the time scale and one not. Each test builds its own Time, so nothing carries over
 * between tests. Scales are set before the BeginFrame they should affect, and deltas are read
 * after it. Bad scales, frame times and fixed steps are fed in to pin down what replaces each of
 * them.
 */
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <limits>

namespace lb {
namespace {

TEST(TimeTest, StartsAtZeroAndCountsFramesFromOne) {
    Time t;
    EXPECT_EQ(t.frameCount(), 0u);
    EXPECT_EQ(t.time(), 0.0);
    EXPECT_EQ(t.timeScale(), 1.0f);
    t.BeginFrame(0.02f);
    EXPECT_EQ(t.frameCount(), 1u);
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 0.02f);
    t.BeginFrame(0.03f);
    EXPECT_EQ(t.frameCount(), 2u);
    // 0.02f and 0.03f have no exact binary form, so the sums need a tolerance.
    EXPECT_NEAR(t.time(), 0.05, 1e-7);
    EXPECT_NEAR(t.unscaledTime(), 0.05, 1e-7);
}

TEST(TimeTest, ScaleSlowsGameTimeOnly) {
    Time t;
    t.SetTimeScale(0.5f);
    // Ten frames of 0.1 add 10 * 0.1 * 0.5 = 0.5 to game time and 1.0 to unscaled time.
    for (int i = 0; i < 10; ++i) t.BeginFrame(0.1f);
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(t.time(), 0.5, 1e-6);
    EXPECT_NEAR(t.unscaledTime(), 1.0, 1e-6);
}

TEST(TimeTest, ScaleChangesTheStepCountNotTheFixedStep) {
    Time t;
    // Read before any scale is set, so the exact comparison in the loop catches even a rounding
    // change.
    const float step = t.fixedDeltaTime();
    EXPECT_GT(step, 0.0f);
    for (float scale : {0.5f, 0.0f, 3.0f}) {
        t.SetTimeScale(scale);
        t.BeginFrame(0.1f);
        EXPECT_EQ(t.fixedDeltaTime(), step) << scale;
    }
}

TEST(TimeTest, ZeroScalePausesGameTimeButNotUnscaled) {
    Time t;
    t.BeginFrame(0.1f);
    t.SetTimeScale(0);
    t.BeginFrame(0.1f);
    t.BeginFrame(0.1f);
    // Only the first frame ran at scale 1, so game time stays at 0.1 while the two paused frames
    // take unscaled time to 0.3.
    EXPECT_EQ(t.deltaTime(), 0.0f);
    EXPECT_NEAR(t.time(), 0.1, 1e-7);
    EXPECT_NEAR(t.unscaledTime(), 0.3, 1e-6);
    EXPECT_EQ(t.frameCount(), 3u) << "a paused game still runs frames";
}

TEST(TimeTest, NegativeOrNaNScaleBecomesZero) {
    // NaN fails every ordered comparison, so a check like scale < 0 would let it through.
    for (float scale : {-1.0f, -0.0001f, std::numeric_limits<float>::quiet_NaN()}) {
        Time t;
        t.SetTimeScale(scale);
        EXPECT_EQ(t.timeScale(), 0.0f) << scale;
        t.BeginFrame(0.1f);
        EXPECT_EQ(t.deltaTime(), 0.0f) << scale;
        EXPECT_EQ(t.time(), 0.0) << "time never runs backward";
    }
}

TEST(TimeTest, BadFrameTimesCountAsZero) {
    for (float dt : {std::numeric_limits<float>::quiet_NaN(), -0.5f}) {
        Time t;
        t.BeginFrame(0.1f);
        t.BeginFrame(dt);
        EXPECT_EQ(t.deltaTime(), 0.0f) << dt;
        EXPECT_EQ(t.unscaledDeltaTime(), 0.0f) << dt;
        EXPECT_NEAR(t.time(), 0.1, 1e-7) << dt;
        EXPECT_NEAR(t.unscaledTime(), 0.1, 1e-7) << dt;
        EXPECT_EQ(t.frameCount(), 2u) << dt;
    }
}

TEST(TimeTest, FixedStepRefusesNonPositive) {
    Time t;
    t.SetFixedStep(0.01f);
    EXPECT_FLOAT_EQ(t.fixedDeltaTime(), 0.01f);
    // The same Time goes through all three bad values, so 0.01 must outlast each refusal in turn.
    for (float bad : {0.0f, -0.02f, std::numeric_limits<float>::quiet_NaN()}) {
        t.SetFixedStep(bad);
        EXPECT_FLOAT_EQ(t.fixedDeltaTime(), 0.01f) << bad;
    }
}

}  // namespace
}  // namespace lb
