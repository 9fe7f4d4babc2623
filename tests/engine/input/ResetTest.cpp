/*
 * Checks that Input::Reset clears everything held, shown or queued, and that normal use works
 * again after it. SetUp fills one Input with two layers, events already made current by BeginFrame
 * and events still waiting for the next one. Each test then resets and looks either at once or
 * some frames later. Only the mouse position is expected to survive.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

// Everything held or pending, as a scene change finds it.
class ResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        input.PressButton("Sprint");
        input.SetKey("LeftShift", true);
        input.SetMouseButton(0, true);
        input.TouchBegin(1, {10, 10});
        input.SetAxis("Horizontal", 1.0f);
        input.SetMousePosition({64, 32});
        input.BeginFrame();
        // Pending for the next frame when the reset comes.
        input.PressButton("Crouch");
        input.SetKey("C", true);
        input.TouchBegin(2, {20, 20});
        // Touch 1 is now in the current list with its end queued, and touch 2 is queued but not
        // yet shown, so a reset has to deal with both states.
        input.TouchEnd(1);
    }

    // Covers every name SetUp used. The axis must be unregistered and not merely set to 0, hence
    // the separate AxisExists check.
    void ExpectNothing() {
        for (const char* b : {"Sprint", "Crouch"}) {
            EXPECT_FALSE(input.GetButton(b)) << b;
            EXPECT_FALSE(input.GetButtonDown(b)) << b;
            EXPECT_FALSE(input.GetButtonUp(b)) << b;
        }
        for (const char* k : {"LeftShift", "C"}) {
            EXPECT_FALSE(input.GetKey(k)) << k;
            EXPECT_FALSE(input.GetKeyDown(k)) << k;
            EXPECT_FALSE(input.GetKeyUp(k)) << k;
        }
        EXPECT_FALSE(input.GetMouseButton(0));
        EXPECT_FALSE(input.GetMouseButtonDown(0));
        EXPECT_FALSE(input.GetMouseButtonUp(0));
        EXPECT_EQ(input.TouchCount(), 0);
        EXPECT_FALSE(input.AxisExists("Horizontal"));
        EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    }

    Input input;
};

TEST_F(ResetTest, DropsHeldAndPendingInputAtOnce) {
    // Proves that there is something to drop; on an empty Input, ExpectNothing would pass without
    // Reset doing anything.
    ASSERT_TRUE(input.GetButtonDown("Sprint"));
    ASSERT_EQ(input.TouchCount(), 1);
    input.Reset();
    ExpectNothing();
    EXPECT_EQ(input.MousePosition(), Vec2(64, 32)) << "the pointer has not moved";
}

TEST_F(ResetTest, NothingComesBackInLaterFrames) {
    input.Reset();
    input.BeginFrame();
    ExpectNothing();
    // Releases from the front-end for things held before the reset.
    input.ReleaseButton("Sprint");
    input.SetKey("LeftShift", false);
    input.SetMouseButton(0, false);
    input.TouchEnd(2);
    // Id 1 was down before the reset, so a leftover record would turn this into a Moved touch.
    input.TouchMove(1, {0, 0});
    input.BeginFrame();
    ExpectNothing();
}

TEST_F(ResetTest, InputWorksNormallyAfterwards) {
    input.Reset();
    input.PressButton("Sprint");
    // Id 1 is reused on purpose: its old touch and queued end must not be taken for this one, so
    // the count is 1 and the phase is Began.
    input.TouchBegin(1, {5, 5});
    input.BeginFrame();
    EXPECT_TRUE(input.GetButtonDown("Sprint"));
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(5, 5));
}

}  // namespace
}  // namespace lb
