// Keyboard and mouse become the same virtual axes and buttons as the
// on-screen controls.
#include "engine/input/Input.h"
#include "engine/render/DesktopControls.h"

#include <gtest/gtest.h>

namespace lb::render {
namespace {

// Turns key and mouse events into axes, buttons, a pointer position and touches, and checks them
// through Input. Frame() ends the batch of events and starts the input frame that the expectations
// read. Axes need care, since the on-screen sticks write the same ones: keys and mouse write only
// when they have something to say, plus a single 0 when they stop. A button, by contrast, stays
// down until the last source holding it lets go.
struct Controls : ::testing::Test {
    Input input;
    DesktopControls controls{input};
    void Frame() {
        controls.EndEvents();
        input.BeginFrame();
    }
};

TEST_F(Controls, MovementKeysMakeTheAxes) {
    struct Case {
        std::vector<std::string> keys;
        // Opposite keys cancel, as A and D give -1 + 1 = 0, while W with D gives a full 1 on both
        // axes, not a shortened diagonal.
        float h, v;
    } cases[] = {{{"W"}, 0, 1},          {{"S"}, 0, -1},         {{"A"}, -1, 0},
                 {{"Right"}, 1, 0},      {{"W", "D"}, 1, 1},     {{"A", "D"}, 0, 0},
                 {{"Up", "Down"}, 0, 0}, {{}, 0, 0}};
    for (const auto& c : cases) {
        for (auto& k : c.keys) controls.Key(k, true);
        Frame();
        EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), c.h);
        EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), c.v);
        // Released without a Frame of their own, so the next case's Frame takes these releases
        // together with its own presses. The last case, with no keys, shows that nothing stays
        // held.
        for (auto& k : c.keys) controls.Key(k, false);
    }
}

TEST_F(Controls, KeysPressTheVirtualButtonsOncePerPress) {
    controls.Key("E", true);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Interact"));
    // No event comes in this frame: the press is over as an edge but the button is still held.
    Frame();
    EXPECT_FALSE(input.GetButtonDown("Interact"));
    EXPECT_TRUE(input.GetButton("Interact"));
    controls.Key("E", false);
    Frame();
    EXPECT_FALSE(input.GetButton("Interact"));
    controls.Key("Left Shift", true);
    controls.Key("C", true);
    controls.Key("Escape", true);
    Frame();
    EXPECT_TRUE(input.GetButton("Run"));
    EXPECT_TRUE(input.GetButton("Crouch"));
    EXPECT_TRUE(input.GetButtonDown("Pause"));
}

TEST_F(Controls, TwoSourcesHoldOneButton) {
    // With the look active, the left mouse button holds Interact just as E does.
    controls.SetLookActive(true);
    controls.Key("E", true);
    controls.MouseButton(0, true, {10, 10});
    Frame();
    controls.Key("E", false);
    Frame();
    EXPECT_TRUE(input.GetButton("Interact")) << "the mouse button still holds it";
    controls.MouseButton(0, false, {10, 10});
    Frame();
    EXPECT_FALSE(input.GetButton("Interact"));
}

TEST_F(Controls, MouseMotionLooksOnlyWhileCaptured) {
    // Motion before the capture is dropped, not saved up: the sum further down is 3 and not 5.
    controls.MouseMove({100, 100}, {20, -10});
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0);
    controls.SetLookActive(true);
    controls.MouseMove({100, 100}, {20, -10});
    controls.MouseMove({100, 100}, {10, 0});
    Frame();
    // Both moves of the frame add up: (20 + 10) * 0.1 = 3 across, and 10 pixels up give 1.
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 1.0f) << "moving up looks up";
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0) << "motion counts for one frame";
}

// An on-screen stick held still writes its axes once, on the frame it moved;
// the keyboard and mouse must not wipe them on the frames after.
TEST_F(Controls, AnIdleKeyboardLeavesTheOnScreenSticksAxesAlone) {
    controls.SetLookActive(true);
    input.SetAxis("Horizontal", 0.25f);
    input.SetAxis("Vertical", -0.5f);
    input.SetAxis("Mouse Y", 0.75f);
    // The look is active but no event arrives, so a 0 written by either keys or mouse would show
    // up here.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.25f);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -0.5f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 0.75f);

    controls.Key("D", true);
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1) << "a key held wins";
    controls.Key("D", false);
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0) << "letting go writes its 0";
    // Stands for a stick moved after the key was let go; a second 0 from the keyboard would wipe
    // it.
    input.SetAxis("Horizontal", 0.5f);
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.5f) << "and only once";

    controls.MouseMove({0, 0}, {10, 0});
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0) << "the motion's frame is over";
}

TEST_F(Controls, PointerHasItsOriginBottomLeft) {
    controls.SetWindowHeight(720);
    controls.MouseMove({100, 20}, {0, 0});
    // Window pixels count from the top, so y becomes 720 - 20 = 700. The position is there at
    // once, without a Frame.
    EXPECT_EQ(input.MousePosition(), Vec2(100, 700));
}

TEST_F(Controls, TouchModeMakesTheMouseAFinger) {
    controls.SetTouchMode(true);
    controls.SetWindowHeight(100);
    controls.MouseButton(0, true, {10, 10});
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    // The finger's position is flipped like the pointer's: 100 - 10 = 90.
    EXPECT_EQ(input.GetTouch(0).position, Vec2(10, 90));
    controls.MouseMove({30, 10}, {20, 0});
    Frame();
    EXPECT_EQ(input.GetTouch(0).position, Vec2(30, 90));
    // While it acts as a finger, the button is not reported as a mouse button too, so one press is
    // not handled twice.
    EXPECT_FALSE(input.GetMouseButton(0));
    controls.MouseButton(0, false, {30, 10});
    // The first Frame still lists the touch as ended; the second one drops it.
    Frame();
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
}

}  // namespace
}  // namespace lb::render
