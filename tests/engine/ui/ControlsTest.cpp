// Buttons, sliders and images: the values they keep and the events they fire.
#include "UiFixture.h"

#include <cmath>

namespace lb::test {
namespace {

// Adds a click counter to the shared UI fixture. Buttons made here add to the same count, and it
// is not reset between the steps of a test.
class ControlsTest : public UiTest {
protected:
    Button* MakeButton(const std::string& name, Vec2 centre) {
        GameObject* o = Box(name, centre);
        auto* b = o->AddComponent<Button>();
        // The listener holds a pointer to the fixture, so it must not be called after the test
        // object is gone.
        b->clickListeners().Add([this] { ++clicks; });
        return b;
    }
    int clicks = 0;
};

TEST_F(ControlsTest, AButtonClickFiresTheBindingsAndListenersOnce) {
    Button* b = MakeButton("Play", Vec2{100, 100});
    GameObject* window = scene().CreateObject("StartWindow");
    // Bindings name a component and an operation as text, with a fixed argument: here a click
    // switches the window off. The listener counts the same click, so both routes are checked
    // together.
    b->onClick.Add(SceneEvent::Binding{window, "GameObject", "SetActive", OperationArg{false}});
    MouseDown(Vec2{100, 100});
    EXPECT_EQ(clicks, 0);  // a press alone is no click
    MouseUp(Vec2{100, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(window->activeSelf());
    // Further frames without input must not repeat the click.
    world.Frames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, ANonInteractableButtonIgnoresClicks) {
    Button* b = MakeButton("Play", Vec2{100, 100});
    b->SetInteractable(false);
    MouseDown(Vec2{100, 100});
    MouseUp(Vec2{100, 100});
    // Tries the other two ways to click, through the element and by a direct call. Neither gets
    // round the interactable flag.
    ClickElement(b->gameObject());
    b->Click();
    EXPECT_EQ(clicks, 0);

    // A field written directly counts as well.
    b->interactable = true;
    ClickElement(b->gameObject());
    EXPECT_EQ(clicks, 1);
    b->interactable = false;
    ClickElement(b->gameObject());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, InteractableMustHoldAtThePressAndAtTheRelease) {
    Button* b = MakeButton("Play", Vec2{100, 100});
    // Turned off while held: the press is forgotten.
    MouseDown(Vec2{100, 100});
    EXPECT_TRUE(b->pressed());
    // Drops the press at once, with no frame needed. Turning the button back on below doesn't
    // restore it, so the release finds no press to complete.
    b->SetInteractable(false);
    EXPECT_FALSE(b->pressed());
    b->SetInteractable(true);
    MouseUp(Vec2{100, 100});
    EXPECT_EQ(clicks, 0);

    // Pressed while off, turned on before the release: no click either.
    b->interactable = false;
    // A press on a button that is off is not remembered, whatever its state at the release.
    MouseDown(Vec2{100, 100});
    b->interactable = true;
    MouseUp(Vec2{100, 100});
    EXPECT_EQ(clicks, 0);

    // Released off the button: no click.
    MouseDown(Vec2{100, 100});
    // The press was valid, but a click needs the release over the same button too.
    MouseUp(Vec2{500, 500});
    EXPECT_EQ(clicks, 0);
}

TEST_F(ControlsTest, TheButtonTintsItsTargetGraphicByState) {
    Button* b = MakeButton("Play", Vec2{100, 100});
    Graphic* g = b->gameObject().GetComponent<Image>();
    ASSERT_EQ(b->targetGraphic, g);  // its own graphic when none is set
    EXPECT_EQ(g->tint, b->normalColor);
    // The pressed tint must show at once, as no frame runs between the input and the check.
    MouseDown(Vec2{100, 100});
    EXPECT_EQ(g->tint, b->pressedColor);
    MouseUp(Vec2{100, 100});
    EXPECT_EQ(g->tint, b->normalColor);
    // A direct field write runs no setter, so the tint is checked after the next frame, when the
    // button has caught up.
    b->interactable = false;
    world.Frame();
    EXPECT_EQ(g->tint, b->disabledColor);
    g->color = Color{1, 0.5f, 1, 1};
    // The drawn colour is the graphic's own colour times the tint, so the tint never overwrites
    // the colour set by content. Green is 0.5 times the disabled green, and alpha is 1 times the
    // disabled alpha.
    EXPECT_FLOAT_EQ(g->DrawColor().g, 0.5f * b->disabledColor.g);
    EXPECT_FLOAT_EQ(g->DrawColor().a, b->disabledColor.a);
}

// Infinities clamp to the ends of the range like any number beyond it. Halves round to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4, and 12.7 still ends at the maximum of 10.
TEST_F(ControlsTest, SliderValuesAreClampedAndRoundedWithWholeNumbers) {
    struct Case {
        bool whole;
        float set;
        float expected;
    };
    const Case cases[] = {
        {false, 3.3f, 3.3f},   {false, -5, 0},    {false, 15, 10}, {false, INFINITY, 10},
        {false, -INFINITY, 0}, {true, 3.4f, 3},   {true, 3.6f, 4}, {true, 2.5f, 2},
        {true, 3.5f, 4},       {true, 12.7f, 10},
    };
    GameObject* o = Box("Volume", Vec2{300, 300});
    auto* s = o->AddComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "whole " << c.whole << " set " << c.set);
        s->wholeNumbers = c.whole;
        s->SetValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.expected);
    }
    s->SetValue(7);
    // NaN can't be clamped to a meaningful place in the range, so the old value of 7 stays.
    s->SetValue(NAN);  // ignored
    EXPECT_FLOAT_EQ(s->value(), 7);

    // A range given backwards is read the right way round.
    s->wholeNumbers = false;
    // With the ends swapped the range is still 0 to 10: -3 clamps to 0, and 4 is 0.4 of the way
    // along.
    s->minValue = 10;
    s->maxValue = 0;
    s->SetValue(-3);
    EXPECT_FLOAT_EQ(s->value(), 0);
    s->SetValue(4);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.4f);
}

TEST_F(ControlsTest, SliderFiresItsChangeEventOnlyWhenTheValueChanges) {
    GameObject* o = Box("Volume", Vec2{300, 300});
    auto* s = o->AddComponent<Slider>();
    std::vector<float> seen;
    s->valueListeners().Add([&](float v) { seen.push_back(v); });
    // Content binds the change to an operation taking a float: it gets the value.
    GameObject* bar = Box("Bar", Vec2{500, 500});
    auto* barImage = bar->GetComponent<Image>();
    // The stored 0 is only a placeholder: the slider passes its new value in its place, which is
    // why the fill ends at 0.75.
    s->onValueChanged.Add(SceneEvent::Binding{bar, "Image", "SetFillAmount", OperationArg{0.0f}});

    s->SetValue(0.25f);
    s->SetValue(0.25f);  // same value
    s->SetValue(1);
    s->SetValue(3);                  // clamps to 1: no change
    // Stores 0.5 without telling anyone. The next call sets the same number, so it finds no change
    // and stays silent as well.
    s->SetValueWithoutNotify(0.5f);  // silent
    s->SetValue(0.5f);               // no change from the silent value
    s->SetNormalizedValue(0.75f);
    // Seven calls give three events: the repeat, the clamped 3, the silent change and its repeat
    // add nothing.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1, 0.75f}));
    EXPECT_FLOAT_EQ(barImage->fillAmount(), 0.75f);
}

TEST_F(ControlsTest, DraggingTheSliderSetsTheValueFromThePointerAcrossItsArea) {
    // Slider 200 wide centred at (200, 100): x from 100 to 300. The slide
    // area stretches over it; the fill and handle live in the area.
    GameObject* sliderObject =
        Element("Sensitivity", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 100}, {200, 20}});
    // Anchors from (0, 0) to (1, 1) with no extra size make the area cover its parent exactly, so
    // its width is the slider's 200.
    GameObject* area =
        Element("Area", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, sliderObject, false);
    GameObject* fill = Element("Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, area);
    // Both x anchors start at the left edge. The slider moves them along the area, while the 10
    // units of width stay fixed.
    GameObject* handle = Element("Handle", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {10, 0}}, area);
    auto* s = sliderObject->AddComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 8;
    s->fillRect = fill->GetComponent<RectTransform>();
    s->handleRect = handle->GetComponent<RectTransform>();

    // (150 - 100) / 200 is 0.25 of the area, and 0.25 * 8 gives 2.
    MouseDown(Vec2{150, 100});  // a quarter of the way
    EXPECT_FLOAT_EQ(s->value(), 2);
    // The drag goes on outside the rectangle, and only x counts: (250 - 100) / 200 = 0.75, times 8
    // gives 6.
    MouseMove(Vec2{250, 140});  // three quarters, off the slider vertically
    EXPECT_FLOAT_EQ(s->value(), 6);
    // The fill shows the value through its right anchor and the handle through its position, both
    // at the same fraction. The handle's centre lands at 100 + 0.75 * 200 = 250, under the
    // pointer.
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 0.75f);
    EXPECT_FLOAT_EQ(s->handleRect->anchorMin.x, 0.75f);
    EXPECT_NEAR(s->handleRect->ScreenCenter().x, 250, 1e-3f);
    // The position past the end clamps to the maximum, and the drag holds until the button is
    // released.
    MouseMove(Vec2{1000, 100});  // far past the end
    EXPECT_FLOAT_EQ(s->value(), 8);
    MouseUp(Vec2{1000, 100});

    // While off, a press where the value would be 2 must leave it at 8.
    s->interactable = false;
    MouseDown(Vec2{150, 100});
    MouseUp(Vec2{150, 100});
    EXPECT_FLOAT_EQ(s->value(), 8);

    s->interactable = true;
    // Measured from the right, the same point is 1 - 0.25 = 0.75 of the way, which gives 6 instead
    // of 2.
    s->direction = SliderDirection::RightToLeft;
    MouseDown(Vec2{150, 100});
    EXPECT_FLOAT_EQ(s->value(), 6);
    MouseUp(Vec2{150, 100});
}

TEST_F(ControlsTest, ImageFillAmountStaysWithinZeroAndOne) {
    auto* img = Box("Stamina", Vec2{100, 100})->GetComponent<Image>();
    img->type = ImageType::Filled;
    struct Case {
        float set;
        float expected;
    };
    for (const Case& c :
         {Case{0.3f, 0.3f}, Case{-1, 0}, Case{2, 1}, Case{NAN, 0}, Case{INFINITY, 1}}) {
        img->SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(img->fillAmount(), c.expected) << c.set;
    }
    // A value written straight into the field (a scene file, the console) reads clamped.
    const FieldInfo* field = img->classInfo()->FindField("fillAmount");
    ASSERT_NE(field, nullptr);
    FieldContext ctx;
    ASSERT_TRUE(field->fromJson(*img, Json(1.7), ctx)) << ctx.error;
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);
}

TEST_F(ControlsTest, ImageAnimatedValuesDriveColourAlphaAndFill) {
    auto* img = Box("Fade", Vec2{100, 100})->GetComponent<Image>();
    const float rgba[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    // The values are passed by name with a count. Four numbers set the whole colour, three leave
    // the alpha alone, and "alpha" sets just that one channel.
    EXPECT_TRUE(img->SetAnimatedValue("color", rgba, 4));
    EXPECT_EQ(img->color, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    const float rgb[3] = {1, 0, 0};
    EXPECT_TRUE(img->SetAnimatedValue("color", rgb, 3));  // alpha kept
    EXPECT_EQ(img->color, (Color{1, 0, 0, 0.4f}));
    const float one[1] = {0.9f};
    EXPECT_TRUE(img->SetAnimatedValue("alpha", one, 1));
    EXPECT_FLOAT_EQ(img->color.a, 0.9f);
    const float over[1] = {1.5f};
    // An animated value beyond the range is clamped like one set directly.
    EXPECT_TRUE(img->SetAnimatedValue("fillAmount", over, 1));
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);
    const float bad[4] = {NAN, 0, 0, 1};
    // True here means that the name and count were accepted, not that a value was stored: the NaN
    // leaves the colour as it was.
    EXPECT_TRUE(img->SetAnimatedValue("color", bad, 4));  // ignored, not poisoned
    EXPECT_EQ(img->color, (Color{1, 0, 0, 0.9f}));
    // False reports a request that doesn't fit: a colour can't be made from two numbers, and
    // "sprite" is not a value to animate by number.
    EXPECT_FALSE(img->SetAnimatedValue("color", rgba, 2));
    EXPECT_FALSE(img->SetAnimatedValue("sprite", rgba, 1));
}

}  // namespace
}  // namespace lb::test

namespace lb::test {
namespace {

using GraphicsTest = UiTest;

// Canvases are sorted by their order first. Within a canvas, a parent is drawn before its
// children, and siblings follow in scene order, so later names appear on top.
TEST_F(GraphicsTest, DrawOrderGoesByCanvasOrderThenDepthFirstAndSkipsHiddenSubtrees) {
    GameObject* panel = Box("Panel", Vec2{100, 100});
    GameObject* icon = Box("Icon", Vec2{100, 100}, panel);
    GameObject* after = Box("After", Vec2{100, 100});
    GameObject* nestedObject =
        Element("Nested", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, nullptr, false);
    // A canvas inside another without an order of its own keeps its place in the tree, so InNested
    // comes after After.
    auto* nested = nestedObject->AddComponent<Canvas>();
    GameObject* inNested = Box("InNested", Vec2{100, 100}, nestedObject);

    GameObject* overlayObject = scene().CreateObject("Overlay");
    overlayObject->AddComponent<RectTransform>();
    auto* overlay = overlayObject->AddComponent<Canvas>();
    GameObject* dialog = Box("Dialog", Vec2{100, 100}, overlayObject);
    overlay->sortingOrder = -1;  // under the main canvas although later in the scene

    auto names = [&] {
        Strings out;
        for (Graphic* g : GraphicsInDrawOrder(scene())) out.push_back(g->gameObject().name());
        return out;
    };
    EXPECT_EQ(names(), (Strings{"Dialog", "Panel", "Icon", "After", "InNested"}));
    // Switches off three subtrees in three ways: a disabled canvas, a disabled image and an
    // inactive object. Panel being inactive would hide its child Icon even without the second
    // line.
    nested->SetEnabled(false);  // a disabled nested canvas hides its subtree
    icon->GetComponent<Image>()->SetEnabled(false);
    panel->SetActive(false);
    EXPECT_EQ(names(), (Strings{"Dialog", "After"}));
    // Hides what is left of the main canvas. Dialog stays because it belongs to a separate canvas.
    canvas->SetEnabled(false);
    EXPECT_EQ(names(), (Strings{"Dialog"}));
    (void)after;
    (void)inNested;
    (void)dialog;
}

TEST_F(GraphicsTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    Sprite wide;  // 3 x 2
    wide.width = 3;
    wide.height = 2;
    GameObject* o = Element("Picture", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {90, 90}});
    auto* img = o->GetComponent<Image>();
    img->sprite = &wide;
    Rect r = img->DrawRect();
    EXPECT_FLOAT_EQ(r.width, 90);  // off: the whole rectangle
    EXPECT_FLOAT_EQ(r.height, 90);
    img->preserveAspect = true;
    r = img->DrawRect();
    EXPECT_FLOAT_EQ(r.width, 90);
    // The smaller of 90 / 3 and 90 / 2 is 30, so the sprite is drawn 90 by 60. The rectangle is
    // relative to the pivot in the middle, so its y is -60 / 2 = -30.
    EXPECT_FLOAT_EQ(r.height, 60);
    EXPECT_FLOAT_EQ(r.y, -30);  // centred
    // Now the height is the limit: 30 / 2 = 15 is less than 300 / 3 = 100, which gives 45 by 30
    // and an x of -22.5.
    o->GetComponent<RectTransform>()->sizeDelta = Vec2{300, 30};
    r = img->DrawRect();
    EXPECT_FLOAT_EQ(r.width, 45);
    EXPECT_FLOAT_EQ(r.height, 30);
    EXPECT_FLOAT_EQ(r.x, -22.5f);

    // Sets the element's size to the sprite's own width and height. Without a sprite, below, the
    // last size stays.
    img->SetNativeSize();
    EXPECT_EQ(o->GetComponent<RectTransform>()->sizeDelta, Vec2(3, 2));
    img->sprite = nullptr;
    img->SetNativeSize();  // nothing to size to
    EXPECT_EQ(o->GetComponent<RectTransform>()->sizeDelta, Vec2(3, 2));
}

// The two bindings work as a pair. If the release went to whatever lies under the pointer, sliding
// off the button would leave the light on.
TEST_F(GraphicsTest, PointerEventsFireTheirContentBindings) {
    // An on-screen button that holds a "Run" light on while pressed.
    GameObject* button = Box("RunButton", Vec2{100, 100});
    GameObject* light = scene().CreateObject("RunLight");
    light->SetActive(false);
    auto* pe = button->AddComponent<PointerEvents>();
    pe->onPointerDown.Add(
        SceneEvent::Binding{light, "GameObject", "SetActive", OperationArg{true}});
    pe->onPointerUp.Add(SceneEvent::Binding{light, "GameObject", "SetActive", OperationArg{false}});
    MouseDown(Vec2{100, 100});
    EXPECT_TRUE(light->activeSelf());
    // Leaving the button while held is not a release, so the light stays on.
    MouseMove(Vec2{300, 300});
    EXPECT_TRUE(light->activeSelf());
    // Released away from the button, the event still goes to the object that was pressed.
    MouseUp(Vec2{300, 300});
    EXPECT_FALSE(light->activeSelf());
}

}  // namespace
}  // namespace lb::test
