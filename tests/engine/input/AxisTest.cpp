/*
 * Checks named analog axes on Input: how they come into being, keep a value and go away. An axis
 * is registered explicitly or by its first SetAxis, and reading one never creates it. Values show
 * at once without a BeginFrame and stay until set again or removed.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lb {
namespace {

TEST(AxisTest, RegisterCreatesAtZeroAndKeepsAnExistingValue) {
    Input input;
    EXPECT_FALSE(input.AxisExists("Horizontal"));
    input.RegisterAxis("Horizontal");
    EXPECT_TRUE(input.AxisExists("Horizontal"));
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);

    // A value other than 0 is needed here, or a reset by the second RegisterAxis would go
    // unnoticed.
    input.SetAxis("Horizontal", -0.75f);
    input.RegisterAxis("Horizontal");
    EXPECT_EQ(input.GetAxis("Horizontal"), -0.75f) << "registering again must not reset the stick";
}

TEST(AxisTest, SetRegistersAMissingAxis) {
    Input input;
    input.SetAxis("Vertical", 0.5f);
    EXPECT_TRUE(input.AxisExists("Vertical"));
    EXPECT_EQ(input.GetAxis("Vertical"), 0.5f);
    input.SetAxis("Vertical", -1.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), -1.0f);
}

TEST(AxisTest, RemovedAndUnknownAxesReadZero) {
    Input input;
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_FALSE(input.AxisExists("Mouse X")) << "reading must not register";

    input.SetAxis("Mouse X", 3.0f);
    input.SetAxis("Mouse Y", 4.0f);
    input.RemoveAxis("Mouse X");
    EXPECT_FALSE(input.AxisExists("Mouse X"));
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(input.GetAxis("Mouse Y"), 4.0f) << "removing one axis keeps the others";

    input.RemoveAxis("Mouse X");  // removing twice is harmless
    // The axis held 3 before it was removed, so reading 0 now shows that the old value was dropped
    // and not just hidden.
    input.RegisterAxis("Mouse X");
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f) << "a re-registered axis starts from 0";
}

TEST(AxisTest, ValuesSurviveFrames) {
    Input input;
    input.SetAxis("Look", 0.25f);
    // Unlike button edges, an axis is a level, so starting frames must not clear it.
    input.BeginFrame();
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("Look"), 0.25f);
}

TEST(AxisTest, NaNIsStoredAsZero) {
    Input input;
    // Starting from 0.5 means that ignoring the NaN would fail too: it has to overwrite the old
    // value with 0.
    input.SetAxis("Horizontal", 0.5f);
    input.SetAxis("Horizontal", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace lb
