// The on-screen stick and buttons, driven through the UI's pointer routing,
// writing into the virtual input registry.
#include "support/TestWorld.h"

#include "game/controls/ButtonControll.h"
#include "game/controls/JoystickControll.h"
#include "game/player/PlayerRegistration.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lb::game::test {
namespace {

// Tests set the mouse in Input and run a frame. The UI step of that frame routes the pointer to
// the controls, and these write axes and buttons back into the same Input, where the test reads
// them.
class OnScreenControlsTest : public ::testing::Test {
protected:
    OnScreenControlsTest() {
        RegisterUiComponents();
        RegisterPlayerComponents();
        // Set before the canvas exists. Some drags below end outside these 800 x 600 pixels on
        // purpose.
        world.services.screenSize = Vec2{800, 600};
        canvas = scene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
    }
    Scene& scene() { return world.scene(); }
    Input& input() { return world.input; }

    GameObject* Element(const std::string& name, GameObject* parent, Vec2 anchored, Vec2 size,
                        Vec2 anchors) {
        GameObject* o = scene().CreateObject(name, &parent->transform());
        auto* rt = o->AddComponent<RectTransform>();
        // With both anchors on one point the element does not stretch with its parent, so
        // sizeDelta is its full size in pixels.
        rt->anchorMin = rt->anchorMax = anchors;
        rt->anchoredPosition = anchored;
        rt->sizeDelta = size;
        o->AddComponent<Image>();
        return o;
    }
    /// A 200 x 200 border centred at screen (200, 200) with an 80 x 80 knob.
    JoystickControll* MakeJoystick() {
        // Anchored to the canvas corner at (0, 0), so the anchored position equals the screen
        // position the pointer helpers use.
        border = Element("Joystick", canvas, kCentre, {200, 200}, {0, 0});
        // Anchored to the middle of the border, so an anchoredPosition of (0, 0) is the rest
        // position and other values are the offset from it.
        knob =
            Element("Knob", border, {0, 0}, {80, 80}, {0.5f, 0.5f})->GetComponent<RectTransform>();
        auto* j = border->AddComponent<JoystickControll>();
        world.Frame();  // first-frame step: finds its images
        return j;
    }

    // The position is set before the button, so the press lands on p and not where the pointer was
    // last.
    void Down(Vec2 p) {
        input().SetMousePosition(p);
        input().SetMouseButton(0, true);
        world.Frame();
    }
    // Leaves the button as it is. After Down this is a drag, and the control that was pressed goes
    // on receiving it outside its own rectangle.
    void Move(Vec2 p) {
        input().SetMousePosition(p);
        world.Frame();
    }
    void Up(Vec2 p) {
        input().SetMousePosition(p);
        input().SetMouseButton(0, false);
        world.Frame();
    }
    Vec2 Axes() { return {input().GetAxis("Horizontal"), input().GetAxis("Vertical")}; }

    static constexpr Vec2 kCentre{200, 200};
    lb::test::TestWorld world;
    GameObject* canvas = nullptr;
    GameObject* border = nullptr;
    RectTransform* knob = nullptr;
};

struct DeflectionCase {
    const char* name;
    Vec2 offset;  // from the border's centre, pixels
    // The offset divided by the border's full size of 200, not by its half. (60, -40) gives (0.3,
    // -0.2).
    Vec2 deflection;
};

class JoystickDeflectionTest : public OnScreenControlsTest,
                               public ::testing::WithParamInterface<DeflectionCase> {};

TEST_P(JoystickDeflectionTest, DeflectionIsTheOffsetOverTheBorderSizeAndTheKnobMovesHalfAsFar) {
    const DeflectionCase& c = GetParam();
    MakeJoystick();
    // The press is a little off centre and already deflects the stick slightly, so the Centre case
    // has to be brought back to zero by the drag.
    Down(kCentre + Vec2(5, 5));
    Move(kCentre + c.offset);
    EXPECT_NEAR(Axes().x, c.deflection.x, 1e-4f);
    EXPECT_NEAR(Axes().y, c.deflection.y, 1e-4f);
    // 100 is half the border size. An offset of 50 pixels gives 0.25 and moves the knob 25 pixels.
    EXPECT_NEAR(knob->anchoredPosition.x, c.deflection.x * 100, 1e-3f);
    EXPECT_NEAR(knob->anchoredPosition.y, c.deflection.y * 100, 1e-3f);
    // The limit is on the length of the pair, not on each axis. The small margin allows for float
    // rounding in the clamped cases.
    EXPECT_LE(glm::length(Axes()), 1.0f + 1e-6f);
}

// FarOutside is (600, 800) / 200 = (3, 4) with length 5, scaled down to (0.6, 0.8), which puts the
// knob at (60, 80), 100 pixels from the centre. BorderEdgeUp reaches only 0.5, because full
// deflection takes a whole border size. The names become part of the test names, so they may hold
// no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, JoystickDeflectionTest,
                         ::testing::Values(DeflectionCase{"Centre", {0, 0}, {0, 0}},
                                           DeflectionCase{"QuarterRight", {50, 0}, {0.25f, 0}},
                                           DeflectionCase{"BorderEdgeUp", {0, 100}, {0, 0.5f}},
                                           DeflectionCase{"OneBorderSizeLeft", {-200, 0}, {-1, 0}},
                                           DeflectionCase{"Diagonal", {60, -40}, {0.3f, -0.2f}},
                                           // Far outside: clamped to length 1 in the drag
                                           // direction, the knob on the border's edge.
                                           DeflectionCase{"FarOutside", {600, 800}, {0.6f, 0.8f}},
                                           DeflectionCase{"FarOutsideDown", {0, -500}, {0, -1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnScreenControlsTest, PressAloneDeflectsAndReleaseReturnsToZeroAtOnce) {
    MakeJoystick();
    Down(kCentre + Vec2(-50, 50));
    EXPECT_NEAR(Axes().x, -0.25f, 1e-4f) << "a press counts as a drag";
    EXPECT_NEAR(Axes().y, 0.25f, 1e-4f);
    Move(kCentre + Vec2(700, 0));
    // The pointer does not move in these frames, so the value has to stay without new drag events.
    world.Frames(5);
    EXPECT_NEAR(Axes().x, 1, 1e-4f) << "the axes hold the last deflection";
    Up(kCentre + Vec2(700, 0));
    // Compared exactly, in the frame of the release itself: the stick is set to zero and does not
    // ease back.
    EXPECT_EQ(Axes(), Vec2(0, 0));
    EXPECT_EQ(knob->anchoredPosition, Vec2(0, 0));
}

TEST_F(OnScreenControlsTest, DisablingRemovesTheAxesAndEnablingCreatesThemAgain) {
    JoystickControll* j = MakeJoystick();
    EXPECT_TRUE(input().AxisExists("Horizontal"));
    EXPECT_TRUE(input().AxisExists("Vertical"));
    Down(kCentre + Vec2(90, 0));
    EXPECT_NEAR(input().GetAxis("Horizontal"), 0.45f, 1e-4f);

    // The axes are checked with no frame in between, so disabling has to remove them at once.
    j->SetEnabled(false);
    EXPECT_FALSE(input().AxisExists("Horizontal"));
    EXPECT_FALSE(input().AxisExists("Vertical"));
    // The release still reaches the held stick; it must not bring the axes back.
    Up(kCentre + Vec2(90, 0));
    EXPECT_FALSE(input().AxisExists("Horizontal"));

    j->SetEnabled(true);
    EXPECT_TRUE(input().AxisExists("Horizontal"));
    EXPECT_TRUE(input().AxisExists("Vertical"));
    // The new axes start at zero. The 0.45 from before the stick was disabled does not come back.
    EXPECT_EQ(Axes(), Vec2(0, 0));

    border->SetActive(false);
    EXPECT_FALSE(input().AxisExists("Vertical")) << "hiding the stick removes them too";
    border->SetActive(true);
    EXPECT_TRUE(input().AxisExists("Vertical"));
}

TEST_F(OnScreenControlsTest, OwnAxisNamesAreUsed) {
    border = Element("Look", canvas, kCentre, {200, 200}, {0, 0});
    Element("Knob", border, {0, 0}, {80, 80}, {0.5f, 0.5f});
    // The border is hidden while the component is added and named, because enabling is what
    // creates the axes. Added to an active object, it would create Horizontal and Vertical before
    // its own names were set.
    border->SetActive(false);
    auto* j = border->AddComponent<JoystickControll>();
    j->horizontalAxisName = "Mouse X";
    j->verticalAxisName = "Mouse Y";
    border->SetActive(true);
    world.Frame();
    Down(kCentre + Vec2(0, -90));
    EXPECT_NEAR(input().GetAxis("Mouse Y"), -0.45f, 1e-4f);
    EXPECT_FALSE(input().AxisExists("Horizontal"));
    EXPECT_FALSE(input().AxisExists("Vertical"));
}

TEST_F(OnScreenControlsTest, AButtonPressIsSeenInOneFrameAndHeldUntilReleased) {
    GameObject* o = Element("RunButton", canvas, {600, 100}, {80, 80}, {0, 0});
    auto* b = o->AddComponent<ButtonControll>();
    b->Name = "Run";
    // Bound as content binds it: pointer down and up of the button.
    auto* events = o->AddComponent<PointerEvents>();
    // The binding names the component and its method as text, so renaming either one in the code
    // means changing these strings too.
    events->onPointerDown.Add({o, "ButtonControll", "SetDownState", {}});
    events->onPointerUp.Add({o, "ButtonControll", "SetUpState", {}});

    Down({600, 100});  // the event fires in this frame's UI step, after Input's frame start
    EXPECT_TRUE(input().GetButton("Run"));
    // The press arrives after Input has begun this frame, so the button already counts as held
    // while its down edge is reported in the next frame.
    EXPECT_FALSE(input().GetButtonDown("Run"));
    world.Frame();
    EXPECT_TRUE(input().GetButtonDown("Run"));
    // Starts at 1 for the edge just seen. The ten held frames that follow must not add to it.
    int downs = 1;
    for (int i = 0; i < 10; ++i) {
        world.Frame();
        if (input().GetButtonDown("Run")) ++downs;
        EXPECT_TRUE(input().GetButton("Run"));
    }
    EXPECT_EQ(downs, 1);
    Up({600, 100});
    EXPECT_FALSE(input().GetButton("Run"));
    // The release is delayed in the same way: the held state ends in the frame of the event, and
    // the up edge comes one frame later.
    world.Frame();
    EXPECT_TRUE(input().GetButtonUp("Run"));
    // One more frame clears the up edge, so each edge lasts a single frame.
    world.Frame();
    EXPECT_FALSE(input().GetButtonDown("Run"));
    EXPECT_FALSE(input().GetButtonUp("Run"));
}

}  // namespace
}  // namespace lb::game::test
