// The comfort side of the desktop controls: inverted look flips only the
// vertical look axis, for the mouse and for a look finger alike; rebound keys
// drive the same axes and buttons; Escape and the phone's back key always pause.
#include "engine/input/Input.h"
#include "engine/render/DesktopControls.h"

#include <gtest/gtest.h>

namespace lb::render {
namespace {

// Plays window events into DesktopControls and reads from Input what the game would see of them.
// Events sent between two frames add up; Frame() then closes the batch and starts the input frame,
// so expectations on axes, buttons and touches come after a Frame(). Events carry top-left pixels,
// while the look axes count 0.1 for a pixel, with up as positive. Each test gets a fresh fixture,
// but the cases looped over within one test share its state, and so have to let go of what they
// press.
struct ComfortControls : ::testing::Test {
    Input input;
    // Built on input, so it has to be declared after it: members are made in the order they are
    // declared.
    DesktopControls controls{input};
    // The width decides which half a finger is on: of 800 pixels, x 600 is on the right and x 100
    // on the left.
    ComfortControls() { controls.SetWindowSize(800, 600); }
    void Frame() {
        controls.EndEvents();
        input.BeginFrame();
    }
};

TEST_F(ComfortControls, InvertedLookFlipsOnlyMouseY) {
    struct Case {
        float invert;
        // A move of 20 right and 10 up gives 20 * 0.1 = 2 and 10 * 0.1 = 1; only the second takes
        // the sign of invert.
        float wantX, wantY;
    } cases[] = {{1, 2, 1}, {-1, 2, -1}};
    for (const Case& c : cases) {
        controls.invertY = c.invert;
        // Without an active look, mouse motion would leave both axes at 0.
        controls.SetLookActive(true);
        controls.MouseMove({100, 100}, {20, -10});  // right and up
        Frame();
        EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), c.wantX) << "invert " << c.invert;
        EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), c.wantY) << "invert " << c.invert;
    }
}

TEST_F(ComfortControls, ALookFingerOnTheRightHalfTurnsTheViewAndInvertsToo) {
    struct Case {
        float invert;
        float wantY;
    } cases[] = {{1, 3}, {-1, -3}};
    for (const Case& c : cases) {
        controls.invertY = c.invert;
        // Putting the finger down only sets the point that the next move is measured from.
        controls.Finger(5, 0, {600, 300});
        controls.Finger(5, 1, {610, 270});  // right 10, up 30 (top-left pixels)
        Frame();
        EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.0f);
        EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), c.wantY);
        // Lifted where it was, the finger adds no motion, and id 5 is free for the next case.
        controls.Finger(5, 2, {610, 270});
        Frame();
        EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 0);
    }
}

TEST_F(ComfortControls, FingersOnTheLeftHalfOrOverTheUiDoNotLook) {
    controls.Finger(1, 0, {100, 300});  // the stick's side
    // Would give a Mouse X of 50 * 0.1 = 5 if this finger looked.
    controls.Finger(1, 1, {150, 250});
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0);
    controls.Finger(1, 2, {150, 250});
    // From x 700 on, the UI owns the finger. The touch at 750 is on the right half as well, so
    // this test alone keeps it from looking.
    controls.SetOverUiTest([](Vec2 p) { return p.x > 700; });
    controls.Finger(2, 0, {750, 300});  // on a button
    controls.Finger(2, 1, {790, 200});
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 0);
    bool onButton = false;
    for (const Touch& t : input.Touches()) onButton |= t.fingerId == 2;
    EXPECT_TRUE(onButton) << "the touch itself still reaches the UI";
}

TEST_F(ComfortControls, InTouchModeTheMouseFingerLooksLikeARealOne) {
    controls.SetTouchMode(true);
    controls.invertY = -1;
    // The look is never set active here: the drag turns the view because the button acts as a
    // finger on the right half.
    controls.MouseButton(0, true, {500, 300});
    controls.MouseMove({500, 280}, {0, -20});
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -2.0f) << "dragging up with inverted look looks down";
}

TEST_F(ComfortControls, ReboundKeysDriveTheAxesAndButtons) {
    // An action that is not known is dropped, so KeyFor gives an empty name for it, not "Q".
    controls.SetBindings({{"Forward", "I"}, {"Interact", "F"}, {"NoSuchAction", "Q"}});
    EXPECT_EQ(controls.KeyFor("Forward"), "I");
    EXPECT_EQ(controls.KeyFor("Back"), "S") << "missing actions keep their default";
    EXPECT_EQ(controls.KeyFor("NoSuchAction"), "");
    controls.Key("W", true);
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0) << "W is free now";
    controls.Key("W", false);
    controls.Key("I", true);
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1);
    controls.Key("I", false);
    controls.Key("Up", true);
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1) << "the arrows stay";
    controls.Key("Up", false);
    controls.Key("F", true);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Interact"));
    controls.Key("F", false);
    // F has taken Interact over from E, so the default key no longer presses it.
    controls.Key("E", true);
    Frame();
    EXPECT_FALSE(input.GetButton("Interact"));
}

TEST_F(ComfortControls, AKeyHeldAcrossARebindLetsGoOfItsOldButton) {
    controls.Key("C", true);
    Frame();
    ASSERT_TRUE(input.GetButton("Crouch"));
    // No key event comes between this and the next Frame, so the rebind itself has to move the
    // held C from Crouch to Interact.
    controls.SetBindings({{"Crouch", "Left Ctrl"}, {"Interact", "C"}});
    Frame();
    EXPECT_FALSE(input.GetButton("Crouch"));
    EXPECT_TRUE(input.GetButton("Interact")) << "the held key took up its new action";
    controls.Key("C", false);
    Frame();
    EXPECT_FALSE(input.GetButton("Interact"));
}

TEST_F(ComfortControls, EscapeAndTheBackKeyAlwaysPause) {
    controls.SetBindings({{"Run", "Space"}});
    for (const char* key : {"Escape", "AC Back"}) {
        controls.Key(key, true);
        Frame();
        EXPECT_TRUE(input.GetButtonDown("Pause")) << key;
        // Let go before the next key, or Pause would still be held and the second key would make
        // no new press.
        controls.Key(key, false);
        Frame();
    }
}

TEST_F(ComfortControls, ReleaseAllLetsGoOfEverything) {
    controls.Key("W", true);
    controls.Key("Left Shift", true);
    Frame();
    controls.Finger(3, 0, {100, 100});
    Frame();
    // No key-up or finger-up event is sent; this call alone has to end them.
    controls.ReleaseAll();
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0);
    EXPECT_FALSE(input.GetButton("Run"));
    // An ended touch is still listed for one frame, so the count is 1 here and GetTouch(0) is
    // valid.
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended) << "the finger is let go too";
}

}  // namespace
}  // namespace lb::render
