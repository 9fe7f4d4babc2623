// A screen with a notch and rounded corners: a canvas lays its children out
// in what the insets leave free, full-screen backgrounds may still cover
// everything, and with no insets nothing moves.
#include "UiFixture.h"

#include "engine/ui/SafeArea.h"

#include <string>

namespace lb::test {
namespace {

// 800 x 600 screen; a notch on the left (landscape), a status bar on top,
// rounded corners on the right and a gesture bar below.
constexpr SafeInsets kNotched{44, 30, 20, 16};

// Edges that touch count as inside, and the small slack keeps float rounding from failing a
// control that sits exactly on the border.
bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float e = 1e-3f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.width <= outer.x + outer.width + e &&
           inner.y + inner.height <= outer.y + outer.height + e;
}

// Takes a label because one test compares several rectangles; a failure then says which of them
// was wrong.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

// The name also becomes part of the test's name, so it has to stay free of spaces and punctuation.
struct CornerCase {
    const char* name;
    Vec2 anchor;    // both anchors, as the game's controls have them
    Vec2 position;  // anchored position, canvas units
};

// UiTest is already a test fixture, so the parameter is mixed in through WithParamInterface;
// TestWithParam would bring in a second test base class.
class SafeAreaCornerTest : public UiTest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(SafeAreaCornerTest, AControlAnchoredToACornerLandsInsideTheSafeAreaAndOnlyMovesWithInsets) {
    const CornerCase& c = GetParam();
    GameObject* o = Element("Control", {c.anchor, c.anchor, {0.5f, 0.5f}, c.position, {80, 60}});
    auto* rt = o->GetComponent<RectTransform>();
    const Vec2 screen{800, 600};

    // No insets: where it always was.
    const Vec2 plain = c.anchor * screen + c.position;
    // The pivot is central and the control 80 x 60, so the corner is 40 left of and 30 below the
    // anchored point. BottomLeftStick has its point at (60, 50) and its corner at (20, 20).
    ExpectRect(rt->ScreenRect(), {plain.x - 40, plain.y - 30, 80, 60}, "without insets");

    // Written between two reads with no frame run, so the next ScreenRect() must already use the
    // new insets.
    SafeArea::Of(scene()).insets = kNotched;
    // Insets are ordered left, top, right, bottom, while the rectangle starts at the bottom: x =
    // 44, y = 16, width 800 - 44 - 20 = 736, height 600 - 30 - 16 = 554.
    const Rect safe = kNotched.Within(screen);
    ExpectRect(safe, {44, 16, 736, 554}, "the safe area");
    // The same formula as without insets, with the safe rectangle in place of the screen.
    // TopLeftPause gets (44 + 0 + 45, 16 + 554 - 35) = (89, 535), so its rectangle runs from (49,
    // 505) to (129, 565), within the safe top of 570.
    const Vec2 placed = safe.min() + c.anchor * safe.size() + c.position;
    const Rect got = rt->ScreenRect();
    ExpectRect(got, {placed.x - 40, placed.y - 30, 80, 60}, "with insets");
    // Holds because the offsets in the table exceed half the control's size on the anchored sides;
    // a smaller offset would stick out with or without insets.
    EXPECT_TRUE(Inside(got, safe)) << got.x << "," << got.y;

    // Clearing the insets must bring back the first rectangle exactly, so the shift cannot have
    // been added into the stored layout.
    SafeArea::Of(scene()).insets = {};
    ExpectRect(rt->ScreenRect(), {plain.x - 40, plain.y - 30, 80, 60}, "insets gone again");
}

// The offsets push inwards from the anchor, hence the negative x on the right and negative y at
// the top. The centred tip has x = 0 and moves sideways by half the difference of the side insets:
// (44 - 20) / 2 = 12.
INSTANTIATE_TEST_SUITE_P(Corners, SafeAreaCornerTest,
                         ::testing::Values(CornerCase{"BottomLeftStick", {0, 0}, {60, 50}},
                                           CornerCase{"TopLeftPause", {0, 1}, {45, -35}},
                                           CornerCase{"BottomRightButton", {1, 0}, {-45, 40}},
                                           CornerCase{"TopRightCounter", {1, 1}, {-50, -40}},
                                           CornerCase{"BottomCentreTip", {0.5f, 0}, {0, 35}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ThePixelInsetsBecomeCanvasUnitsOnAScaledCanvas) {
    world.services.screenSize = {1600, 1200};
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {800, 600};  // 2 pixels a unit
    GameObject* o = Element("Pause", {{0, 1}, {0, 1}, {0, 0}, {10, -50}, {40, 40}});
    // Insets are in screen pixels even though the layout is in canvas units, so 88 and 60 count as
    // 44 and 30 units at this scale.
    SafeArea::Of(scene()).insets = {88, 60, 0, 0};
    // Its bottom-left corner: 88 px in plus 10 units, 60 px down plus 50 units down.
    ExpectRect(o->GetComponent<RectTransform>()->ScreenRect(), {88 + 20, 1200 - 60 - 100, 80, 80}, "scaled");
    // In units the width is 800 - 44 = 756 and the height 600 - 30 = 570. y stays 0 because a top
    // inset lowers the upper edge and leaves the origin alone.
    const Rect safe = canvas->SafeRect();
    ExpectRect(safe, {44, 0, 756, 570}, "canvas units");
}

TEST_F(UiTest, FullScreenBackgroundsMayIgnoreTheSafeAreaAndTheirChildrenFollowThem) {
    SafeArea::Of(scene()).insets = kNotched;
    // Shared by both elements, so the flag set below is the one difference between them.
    const ElementLayout stretch{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    GameObject* panel = Element("Panel", stretch);
    GameObject* backdrop = Element("Backdrop", stretch);
    // This child of the canvas is now anchored to the whole screen.
    backdrop->GetComponent<RectTransform>()->ignoreSafeArea = true;
    GameObject* inPanel = Element("Close", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}}, panel);
    GameObject* inBackdrop = Element("Corner", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}}, backdrop);
    // Set on a deeper element it changes nothing: only a canvas's own children choose.
    inPanel->GetComponent<RectTransform>()->ignoreSafeArea = true;

    ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(), {44, 16, 736, 554}, "panel");
    ExpectRect(backdrop->GetComponent<RectTransform>()->ScreenRect(), {0, 0, 800, 600}, "backdrop");
    // The panel's top-right corner is (44 + 736, 16 + 554) = (780, 570). The flag on this child
    // does not lift it out of the panel.
    ExpectRect(inPanel->GetComponent<RectTransform>()->ScreenRect(), {780 - 50, 570 - 50, 50, 50}, "in panel");
    // Anchored to the corner of a parent that covers the screen, the child lands in the cut-out
    // area too: it takes the parent's rectangle and is not inset a second time.
    ExpectRect(inBackdrop->GetComponent<RectTransform>()->ScreenRect(), {750, 550, 50, 50}, "in backdrop");
    // The canvas itself still covers the screen (pointer routing, scale).
    ExpectRect(canvas->rect(), {0, 0, 800, 600}, "canvas");
}

TEST_F(UiTest, ACanvasWithoutARectTransformKeepsItsChildrenInTheSafeAreaToo) {
    GameObject* bare = scene().CreateObject("BareCanvas");
    // No RectTransform is added to this object, so the canvas has to supply the safe rectangle for
    // its child's anchors itself.
    bare->AddComponent<Canvas>();
    GameObject* o = Element("Stick", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {60, 50}, {80, 80}}, bare);
    SafeArea::Of(scene()).insets = kNotched;
    // The centre is at (44 + 60, 16 + 50), and half of 80 is taken off both ways.
    ExpectRect(o->GetComponent<RectTransform>()->ScreenRect(), {44 + 20, 16 + 10, 80, 80}, "bare canvas");
}

TEST_F(UiTest, ChangedInsetsMoveTheControlsOnTheNextFrameAndClicksFollowThem) {
    GameObject* button = Element("Corner", {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {40, 40}});
    Record(button, "corner");
    // Lays the button out in the bare corner first, covering 760 to 800 by 0 to 40, so there is an
    // old place to leave.
    world.Frame();
    SafeArea::Of(scene()).insets = {0, 0, 100, 50};
    world.Frame();
    // The Transform sits at the pivot, here the bottom-right corner of the button: 800 - 100 = 700
    // across and 50 up.
    EXPECT_NEAR(button->transform().position().x, 700, 1e-3f) << "laid out again by the frame";
    EXPECT_NEAR(button->transform().position().y, 50, 1e-3f);
    // The old place in the corner is the cut-out now: nothing there.
    MouseDown({790, 10});
    MouseUp({790, 10});
    EXPECT_TRUE(Take().empty());
    // The button now covers 660 to 700 by 50 to 90, and this is its middle. Press and release on
    // the same element make the click that ends the sequence.
    MouseDown({680, 70});
    MouseUp({680, 70});
    EXPECT_EQ(Take(), (Strings{"corner.down", "corner.up", "corner.click"}));
}

TEST_F(UiTest, AScreenWithNoSafeAreaSetIsWholeForEveryScene) {
    // Checked before the reads below, so their whole-screen results come from a scene that has no
    // SafeArea system.
    EXPECT_EQ(scene().FindSystem<SafeArea>(), nullptr);
    ExpectRect(SafeArea::ScreenRect(scene()), {0, 0, 800, 600}, "unset");
    ExpectRect(canvas->SafeRect(), canvas->rect(), "canvas");
}

struct WithinCase {
    const char* name;
    SafeInsets insets;
    Vec2 screen;
    Rect want;
};

class SafeInsetsWithinTest : public ::testing::TestWithParam<WithinCase> {};

// Works on plain values with no scene or canvas, so extreme insets can be tried directly.
TEST_P(SafeInsetsWithinTest, TheScreenLessItsInsetsIsNeverOfNegativeSize) {
    const WithinCase& c = GetParam();
    ExpectRect(c.insets.Within(c.screen), c.want, c.name);
}

// Insets wider than the screen are shrunk in proportion until they meet. CrossingSides has 600 +
// 300 = 900 on a width of 300, so the left one becomes 600 * 300 / 900 = 200 and the width 0. Top
// and bottom work alike: 500 of 1000 on a height of 600 puts y at 300.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeInsetsWithinTest,
    ::testing::Values(WithinCase{"None", {}, {800, 600}, {0, 0, 800, 600}},
                      WithinCase{"Notch", {44, 30, 20, 16}, {800, 600}, {44, 16, 736, 554}},
                      WithinCase{"ExactlyFilled", {400, 0, 400, 0}, {800, 600}, {400, 0, 0, 600}},
                      // Crossing insets meet where their shares say: 300 of 900 from the left.
                      WithinCase{"CrossingSides", {600, 0, 300, 0}, {300, 600}, {200, 0, 0, 600}},
                      WithinCase{"CrossingTopAndBottom", {0, 500, 0, 500}, {800, 600}, {0, 300, 800, 0}},
                      WithinCase{"NoScreen", {10, 10, 10, 10}, {0, 0}, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// want is compared when ok is true; for refused text it is just a filler.
struct ParseCase {
    const char* text;
    bool ok;
    SafeInsets want;
};

class SafeInsetsParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SafeInsetsParseTest, FourWholePixelCountsOrOneClearLine) {
    const ParseCase& c = GetParam();
    // Four different non-zero numbers, so resetting the output to zeros on failure, or swapping
    // sides, would show.
    const SafeInsets before{1, 2, 3, 4};
    SafeInsets got = before;
    std::string error;
    EXPECT_EQ(SafeInsets::Parse(c.text, got, error), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(got, c.want) << c.text;
        // Success leaves the message empty, so a caller can pass in a fresh string and print it
        // when parsing fails.
        EXPECT_TRUE(error.empty());
    } else {
        EXPECT_EQ(got, before) << "left alone on a bad value";
        // The message must show the expected form and quote the refused text, so that whoever
        // typed the value can correct it.
        EXPECT_NE(error.find("L,T,R,B"), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("'") + c.text + "'"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

// The upper limit is inclusive: 16384 passes and 16385 does not. Spaces, signs, fractions, empty
// fields and a trailing comma are refused, and so is a number too large for 32 bits.
INSTANTIATE_TEST_SUITE_P(Cases, SafeInsetsParseTest,
                         ::testing::Values(ParseCase{"0,44,0,34", true, {0, 44, 0, 34}},
                                           ParseCase{"88,0,30,21", true, {88, 0, 30, 21}},
                                           ParseCase{"0,0,0,0", true, {}},
                                           ParseCase{"16384,0,0,16384", true, {16384, 0, 0, 16384}},
                                           ParseCase{"", false, {}},
                                           ParseCase{"1,2,3", false, {}},
                                           ParseCase{"1,2,3,4,5", false, {}},
                                           ParseCase{"1,2,3,4,", false, {}},
                                           ParseCase{"1,,3,4", false, {}},
                                           ParseCase{"-1,0,0,0", false, {}},
                                           ParseCase{"16385,0,0,0", false, {}},
                                           ParseCase{"1.5,0,0,0", false, {}},
                                           ParseCase{" 1,2,3,4", false, {}},
                                           ParseCase{"1;2;3;4", false, {}},
                                           ParseCase{"a,b,c,d", false, {}},
                                           ParseCase{"99999999999,0,0,0", false, {}}));

}  // namespace
}  // namespace lb::test
