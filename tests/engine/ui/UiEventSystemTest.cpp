// Pointer routing: which element hears a press, a drag and a release.
#include "UiFixture.h"

namespace lb::test {
namespace {

using UiEventSystemTest = UiTest;

// Each MouseMove and MouseUp runs one frame. The first move goes 20 pixels from the press, so that
// frame reports both the begin and the first drag. The click comes between up and end, and a drag
// does not cancel it: the box spans 50 to 150 on both axes, so the release at (130, 110) is still
// over the pressed element.
TEST_F(UiEventSystemTest, MousePressDragAndReleaseReachThePressedElementInOrder) {
    PointerRecorder* joystick = Record(Box("Joystick", Vec2{100, 100}), "joy");
    MouseDown(Vec2{100, 100});
    MouseMove(Vec2{120, 100});
    MouseMove(Vec2{130, 110});
    MouseUp(Vec2{130, 110});
    EXPECT_EQ(Take(), (Strings{"joy.down", "joy.begin", "joy.drag", "joy.drag", "joy.up",
                               "joy.click", "joy.end"}));

    // Guards the indexing below. Slots 0 to 3 hold down, begin, drag and drag, so index 3 is the
    // second move.
    ASSERT_EQ(joystick->events.size(), 7u);
    const PointerEventData& secondDrag = joystick->events[3];
    EXPECT_EQ(secondDrag.pointerId, kMousePointerId);
    EXPECT_FALSE(secondDrag.touch);
    EXPECT_EQ(secondDrag.position, Vec2(130, 110));
    // The delta runs from the previous position, not from the press: (130, 110) minus (120, 100)
    // is (10, 10), while the distance from the press would be (30, 10).
    EXPECT_EQ(secondDrag.delta, Vec2(10, 10));
    EXPECT_EQ(secondDrag.pressPosition, Vec2(100, 100));
    EXPECT_TRUE(secondDrag.dragging);
    // The pointer is placed and pressed within one frame, and the press still reports no movement.
    EXPECT_EQ(joystick->events[0].delta, Vec2(0, 0));
}

// A press captures its element until the release. The other element lies under the pointer twice
// and must hear nothing, which the shared log would show as "other." entries.
TEST_F(UiEventSystemTest, DragAndReleaseStayWithThePressedElementAfterThePointerLeavesIt) {
    Record(Box("Joystick", Vec2{100, 100}), "joy");
    Record(Box("Other", Vec2{400, 100}), "other");
    MouseDown(Vec2{100, 100});
    MouseMove(Vec2{400, 100});  // over the other element now
    MouseMove(Vec2{700, 500});  // over nothing
    // Releasing at a new place also moves the pointer from (700, 500) to (400, 100) in the same
    // frame. That is the third drag in the list, and it comes before the up.
    MouseUp(Vec2{400, 100});
    // No click: the release happened over a different element.
    EXPECT_EQ(Take(), (Strings{"joy.down", "joy.begin", "joy.drag", "joy.drag", "joy.drag",
                               "joy.up", "joy.end"}));
}

TEST_F(UiEventSystemTest, ThePressGoesToTheTopmostRaycastTarget) {
    // Later siblings draw on top; a higher sortingOrder canvas beats scene order.
    Record(Box("Back", Vec2{100, 100}), "back");
    Record(Box("Front", Vec2{120, 100}), "front");
    // Back spans x 50 to 150 and Front 70 to 170, so x = 110 lies in both and the order alone
    // decides.
    MouseDown(Vec2{110, 100});
    MouseUp(Vec2{110, 100});
    EXPECT_EQ(Take(), (Strings{"front.down", "front.up", "front.click"}));

    GameObject* overlayObject = scene().CreateObject("Overlay");
    // Order 5 is compared with the fixture canvas's 1 in the next press and with 9 in the last
    // one. The dialog also covers (110, 100), so three elements compete for the same point.
    overlayObject->AddComponent<Canvas>()->sortingOrder = 5;
    overlayObject->AddComponent<RectTransform>();
    Record(Box("Dialog", Vec2{100, 100}, overlayObject), "dialog");
    // A canvas created earlier in the scene but sorted lower stays below it.
    canvas->sortingOrder = 1;
    MouseDown(Vec2{110, 100});
    MouseUp(Vec2{110, 100});
    EXPECT_EQ(Take(), (Strings{"dialog.down", "dialog.up", "dialog.click"}));

    // Raising the order on the living canvas, 9 against 5, changes the winner at the next press
    // without rebuilding anything.
    canvas->sortingOrder = 9;
    MouseDown(Vec2{110, 100});
    MouseUp(Vec2{110, 100});
    EXPECT_EQ(Take(), (Strings{"front.down", "front.up", "front.click"}));
}

TEST_F(UiEventSystemTest, ElementsThatCatchNoPointerLetThePressThroughAndBlockersStopIt) {
    Record(Box("Button", Vec2{100, 100}), "button");
    // A label on top that is not a raycast target.
    GameObject* label = Box("Label", Vec2{100, 100});
    // The label covers the button exactly, so the press can reach the button only if the flag
    // takes the label out of the raycast.
    label->GetComponent<Image>()->raycastTarget = false;
    MouseDown(Vec2{100, 100});
    MouseUp(Vec2{100, 100});
    EXPECT_EQ(Take(), (Strings{"button.down", "button.up", "button.click"}));

    // A hidden element catches nothing either.
    GameObject* hidden = Box("Hidden", Vec2{100, 100});
    // Recorded although it must stay silent: if the hidden element caught the press, "hidden."
    // entries would show up in place of the button's.
    Record(hidden, "hidden");
    hidden->SetActive(false);
    MouseDown(Vec2{100, 100});
    MouseUp(Vec2{100, 100});
    EXPECT_EQ(Take(), (Strings{"button.down", "button.up", "button.click"}));

    // A raycast target without handlers on top swallows the press.
    Box("Blocker", Vec2{100, 100});
    MouseDown(Vec2{100, 100});
    MouseUp(Vec2{100, 100});
    // The topmost hit decides, even when it has no handler. The search for a handler does not go
    // on to the button, which is a sibling below the blocker and not its parent.
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(IsPointerOverUI(scene()));
}

TEST_F(UiEventSystemTest, APressOnAChildWithoutHandlersGoesToTheNearestParentWithSome) {
    GameObject* border = Box("Border", Vec2{100, 100});
    Record(border, "border");
    // The knob image sits on top of its border and has no handler of its own.
    Element("Knob", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {30, 30}}, border);
    MouseDown(Vec2{100, 100});
    // Asked while the button is held. The answer is the object whose handler took the press, not
    // the knob that the raycast hit.
    EXPECT_EQ(events().PressedObject(kMousePointerId, false), border);
    MouseUp(Vec2{100, 100});
    EXPECT_EQ(Take(), (Strings{"border.down", "border.up", "border.click"}));
}

TEST_F(UiEventSystemTest, PointerOverUiForTheMouseAndForEachTouch) {
    // No recorder is attached: a raycast target is enough to count as UI, with or without a
    // handler.
    Box("Joystick", Vec2{100, 100});
    world.input.SetMousePosition(Vec2{100, 100});
    EXPECT_TRUE(IsPointerOverUI(scene()));
    // No frame runs between setting the mouse position and asking, so the answer has to use the
    // position just set. The touches below get a frame first.
    world.input.SetMousePosition(Vec2{600, 400});
    EXPECT_FALSE(IsPointerOverUI(scene()));

    world.input.TouchBegin(3, Vec2{110, 90});   // on the joystick
    world.input.TouchBegin(7, Vec2{600, 400});  // on the world
    world.Frame();
    EXPECT_TRUE(IsPointerOverUI(scene(), 3));
    EXPECT_FALSE(IsPointerOverUI(scene(), 7));
    EXPECT_FALSE(IsPointerOverUI(scene(), 42));  // no such touch

    // The question follows the finger.
    world.input.TouchMove(7, Vec2{90, 110});
    world.input.TouchMove(3, Vec2{500, 500});
    world.Frame();
    EXPECT_TRUE(IsPointerOverUI(scene(), 7));
    EXPECT_FALSE(IsPointerOverUI(scene(), 3));
}

TEST_F(UiEventSystemTest, PointerOverUiIsFalseInASceneWithoutACanvas) {
    // The fixture's own world already has a canvas, so the case needs a second world without one.
    TestWorld bare;
    bare.input.TouchBegin(0, Vec2{100, 100});
    bare.input.SetMousePosition(Vec2{100, 100});
    bare.Frame();
    EXPECT_FALSE(IsPointerOverUI(bare.scene()));
    EXPECT_FALSE(IsPointerOverUI(bare.scene(), 0));
    // Neither the frame nor the two questions above may create the event system as a side effect.
    EXPECT_EQ(bare.scene().FindSystem<UiEventSystem>(), nullptr);
}

// Finger 0 stays still, so it gives no drag and ends in a click. Finger 1 moves from the icon to
// the joystick: the icon keeps the drag and the up, and there is no click because the release is
// over another element.
TEST_F(UiEventSystemTest, TwoFingersDragTwoElementsIndependently) {
    PointerRecorder* left = Record(Box("Joystick", Vec2{100, 100}), "joy");
    PointerRecorder* right = Record(Box("Icon", Vec2{600, 100}), "icon");
    world.input.TouchBegin(0, Vec2{100, 100});
    world.input.TouchBegin(1, Vec2{600, 100});
    world.Frame();
    world.input.TouchMove(1, Vec2{100, 100});  // the second finger crosses onto the joystick
    world.Frame();
    world.input.TouchEnd(0);
    world.Frame();
    world.input.TouchEnd(1);
    world.Frame();
    // One more frame after both touches have ended, to show that nothing further is reported.
    world.Frame();
    EXPECT_EQ(Take(), (Strings{"joy.down", "icon.down", "icon.begin", "icon.drag", "joy.up",
                               "joy.click", "icon.up", "icon.end"}));
    // Both fingers end at the same point, so the pointer id is what proves that neither recorder
    // heard the other's finger.
    for (const auto& e : left->events) EXPECT_EQ(e.pointerId, 0);
    for (const auto& e : right->events) {
        EXPECT_EQ(e.pointerId, 1);
        EXPECT_TRUE(e.touch);
    }
    EXPECT_FALSE(events().IsPressed(0, true));
    EXPECT_FALSE(events().IsPressed(1, true));
}

TEST_F(UiEventSystemTest, AVanishedPointerIsReleasedWithoutAClick) {
    Record(Box("Button", Vec2{100, 100}), "button");
    MouseDown(Vec2{100, 100});
    world.input.TouchBegin(2, Vec2{100, 100});
    world.Frame();
    // Throws away the two presses, so that the list below holds just what the reset causes.
    Take();
    world.input.Reset();  // a scene change drops every held pointer
    world.Frame();
    // One up for each held pointer, mouse and touch. Nothing was dragged, so there is no end, and
    // there is no click although the button is still there.
    EXPECT_EQ(Take(), (Strings{"button.up", "button.up"}));
    EXPECT_FALSE(events().IsPressed(kMousePointerId, false));
    EXPECT_FALSE(events().IsPressed(2, true));
}

TEST_F(UiEventSystemTest, AMoveWithinTheDragThresholdIsNoDrag) {
    // Counted from the press at x = 100: 105 is 5 away and stays below the threshold, 115 is 15
    // away and passes it. That second move brings begin and drag together, and the release over
    // the slot still clicks.
    events().dragThreshold = 10;
    Record(Box("Slot", Vec2{100, 100}), "slot");
    MouseDown(Vec2{100, 100});
    MouseMove(Vec2{105, 100});
    MouseMove(Vec2{115, 100});
    MouseUp(Vec2{115, 100});
    EXPECT_EQ(Take(), (Strings{"slot.down", "slot.begin", "slot.drag", "slot.up", "slot.click",
                               "slot.end"}));
}

TEST_F(UiEventSystemTest, AHandlerDisabledWhileHeldStillHearsTheReleaseButADestroyedOneDoesNot) {
    GameObject* a = Box("A", Vec2{100, 100});
    PointerRecorder* ra = Record(a, "a");
    MouseDown(Vec2{100, 100});
    // Disabled between press and release. The up goes to the handler captured at the press, while
    // the click looks for an enabled one.
    ra->SetEnabled(false);
    MouseUp(Vec2{100, 100});
    // Disabled, it is no longer a handler for the click, but the held press ends.
    EXPECT_EQ(Take(), (Strings{"a.down", "a.up"}));

    // Enabled again, the first recorder could hear events, so the last list also shows that
    // nothing of b's press falls to it.
    ra->SetEnabled(true);
    GameObject* b = Box("B", Vec2{400, 100});
    Record(b, "b");
    MouseDown(Vec2{400, 100});
    scene().Destroy(b);
    MouseMove(Vec2{420, 100});  // b is freed at the end of the previous frame
    MouseUp(Vec2{420, 100});
    // No drag, up or end follows the destruction: the held press must let go of b and not call
    // into the freed recorder.
    EXPECT_EQ(Take(), (Strings{"b.down"}));
}

TEST_F(UiEventSystemTest, ClickElementAndDragElementUseTheSameRouting) {
    GameObject* button = Box("Button", Vec2{100, 100});
    Record(button, "button");
    std::string why;
    // The return value is the object that took the click, so a caller can tell a hit from a click
    // that something else caught.
    EXPECT_EQ(ClickElement(*button, &why), button);
    EXPECT_EQ(Take(), (Strings{"button.down", "button.up", "button.click"}));

    GameObject* icon = Box("Icon", Vec2{400, 300});
    PointerRecorder* ri = Record(icon, "icon");
    // Four equal steps from the centre (400, 300) to (600, 100) are (50, -50) each, which gives
    // four drags. The release is outside the icon's 350 to 450 span, so no click follows.
    EXPECT_EQ(DragElement(*icon, Vec2{600, 100}, 4, &why), icon);
    EXPECT_EQ(Take(), (Strings{"icon.down", "icon.begin", "icon.drag", "icon.drag", "icon.drag",
                               "icon.drag", "icon.up", "icon.end"}));
    ASSERT_FALSE(ri->events.empty());
    EXPECT_EQ(ri->events.front().position, Vec2(400, 300));
    // Index 2 is the first drag, after down and begin: (400, 300) plus one step is (450, 250).
    EXPECT_EQ(ri->events[2].position, Vec2(450, 250));
    EXPECT_EQ(ri->events.back().position, Vec2(600, 100));

    // What covers the element gets the click.
    GameObject* cover = Box("Cover", Vec2{100, 100});
    // The cover has no handler but lies on top, so the click is refused before any event is sent,
    // and the reason is returned in the string.
    EXPECT_EQ(ClickElement(*button, &why), nullptr);
    EXPECT_NE(why.find("handles"), std::string::npos) << why;
    EXPECT_TRUE(Take().empty());
    cover->SetActive(false);

    // Not an element at all, or hidden: a reason, no events.
    GameObject* plain = scene().CreateObject("Plain", &canvasObject->transform());
    EXPECT_EQ(ClickElement(*plain, &why), nullptr);
    EXPECT_NE(why.find("RectTransform"), std::string::npos) << why;
    button->SetActive(false);
    EXPECT_EQ(ClickElement(*button, &why), nullptr);
    EXPECT_NE(why.find("not active"), std::string::npos) << why;
    EXPECT_TRUE(Take().empty());
}

TEST_F(UiEventSystemTest, ASimulatedClickEndsARealMousePressFirst) {
    Record(Box("Held", Vec2{100, 100}), "held");
    GameObject* button = Box("Button", Vec2{400, 100});
    Record(button, "button");
    MouseDown(Vec2{100, 100});
    // The simulated click first ends the held press, with an up and no click, and then runs its
    // own sequence. Without that, two presses of the mouse pointer would overlap. The reason
    // argument may be left out.
    ClickElement(*button);
    MouseUp(Vec2{100, 100});  // the real release finds nothing pressed any more
    EXPECT_EQ(Take(),
              (Strings{"held.down", "held.up", "button.down", "button.up", "button.click"}));
}

}  // namespace
}  // namespace lb::test
