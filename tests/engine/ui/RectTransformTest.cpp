// Where UI elements land on the screen: anchors, pivot, parents, canvas scaling.
#include "UiFixture.h"

#include <cmath>

namespace lb::test {
namespace {

// Compares the four parts separately within a thousandth of a unit, which absorbs float rounding
// from the anchor and scale arithmetic. x and y are the lower-left corner, because y grows upwards
// in these tests. A failed part does not stop the test, so a wrong place and a wrong size are
// reported together.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// The layout braces hold the lower-left anchor, upper-right anchor, pivot, anchored position and
// size delta, in that order.
struct RectCase {
    const char* what;
    ElementLayout layout;
    Rect expected;  // screen pixels on an 800 x 600 screen
};

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceAnElementOnTheCanvas) {
    // Size is the anchor span plus the size delta; the pivot goes to its own fraction of that
    // span, plus the anchored position. In the last row the span is 800 x 0, so the size is 800 -
    // 100 = 700 by 0 + 40 = 40. The pivot lands at (0.5 * 800, 0 + 30) = (400, 30), and half the
    // width to its left gives x = 50. On a stretched axis a negative size delta is therefore a
    // margin.
    const RectCase cases[] = {
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
         {350, 275, 100, 50}},
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}}, {10, 20, 30, 40}},
        {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}}, {745, 545, 50, 50}},
        {"stretched with a margin",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}},
         {10, 20, 780, 560}},
        {"top bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}}, {0, 540, 800, 60}},
        {"pivot top-left at the centre",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}},
         {400, 200, 100, 100}},
        {"stretched, pivot in the corner",
         {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {-20, -20}},
         {0, 0, 780, 580}},
        {"offset from a stretched anchor",
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-100, 40}},
         {50, 30, 700, 40}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The loop does not remove the elements of earlier rows, so the cases also rely on
        // siblings leaving one another's place alone.
        auto* rt = Element(c.what, c.layout)->GetComponent<RectTransform>();
        ExpectRect(rt->ScreenRect(), c.expected.x, c.expected.y, c.expected.width,
                   c.expected.height);
        // The own rectangle is the same size, placed around the pivot.
        const Rect local = rt->rect();
        // The pivot is the local origin, so the lower-left corner is at minus pivot times size:
        // pivot (0, 1) with 100 x 100 gives (0, -100). The expected size is in screen pixels and
        // fits here because the canvas scale is 1.
        EXPECT_NEAR(local.x, -c.layout.pivot.x * c.expected.width, 1e-3f);
        EXPECT_NEAR(local.y, -c.layout.pivot.y * c.expected.height, 1e-3f);
    }
}

TEST_F(RectTransformTest, ChildAnchorsAreMeasuredInTheParentRectangleNotFromItsPivot) {
    // Parent: 200 x 100 centred at (200, 200), so it spans (100, 150) to (300, 250).
    GameObject* parent = Element("Panel", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {200, 100}});
    // Child hangs off the parent's bottom-right corner, 10 to the right.
    GameObject* child = Element("Badge", {{1, 0}, {1, 0}, {0, 0}, {10, 0}, {20, 20}}, parent);
    // Anchor (1, 0) picks the parent's corner (300, 150), and the child's own pivot (0, 0) puts
    // its lower-left corner 10 to the right of it.
    ExpectRect(child->GetComponent<RectTransform>()->ScreenRect(), 310, 150, 20, 20);

    // A stretched grandchild fills the parent minus 10 on each side.
    GameObject* fill = Element("Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}, parent);
    // 200 - 20 by 100 - 20, centred on (200, 200): the left edge is 200 - 90 = 110 and the bottom
    // 200 - 40 = 160.
    ExpectRect(fill->GetComponent<RectTransform>()->ScreenRect(), 110, 160, 180, 80);
}

// expected is in screen pixels per canvas unit. The constant mode depends on scaleFactor, the
// screen-size mode on reference, match and screen.
struct ScaleCase {
    const char* what;
    CanvasScaleMode mode;
    float scaleFactor;
    Vec2 reference;
    float match;
    Vec2 screen;
    float expected;
};

TEST_F(RectTransformTest, CanvasScaleFactorFollowsItsModeAndTheScreen) {
    // An 800 x 300 screen over a 400 x 300 reference has a width ratio of 2 and a height ratio of
    // 1. Match 0 takes the first, 1 the second, and 0.5 gives 2^0.5 * 1^0.5 = 1.414, where a plain
    // average would give 1.5. A zero reference or screen has no usable ratio, so the factor
    // becomes 1 and the canvas keeps a finite size.
    const ScaleCase cases[] = {
        {"constant pixel size",
         CanvasScaleMode::ConstantPixelSize,
         1.5f,
         {0, 0},
         0,
         {800, 600},
         1.5f},
        {"constant, zero scale counts as 1",
         CanvasScaleMode::ConstantPixelSize,
         0,
         {0, 0},
         0,
         {800, 600},
         1},
        {"constant, NaN scale counts as 1",
         CanvasScaleMode::ConstantPixelSize,
         NAN,
         {0, 0},
         0,
         {800, 600},
         1},
        {"twice the reference",
         CanvasScaleMode::ScaleWithScreenSize,
         1,
         {400, 300},
         0,
         {800, 600},
         2},
        {"match width", CanvasScaleMode::ScaleWithScreenSize, 1, {400, 300}, 0, {800, 300}, 2},
        {"match height", CanvasScaleMode::ScaleWithScreenSize, 1, {400, 300}, 1, {800, 300}, 1},
        {"halfway blends in log space",
         CanvasScaleMode::ScaleWithScreenSize,
         1,
         {400, 300},
         0.5f,
         {800, 300},
         std::sqrt(2.0f)},
        {"match above 1 clamps",
         CanvasScaleMode::ScaleWithScreenSize,
         1,
         {400, 300},
         7,
         {800, 300},
         1},
        {"zero reference falls back to 1",
         CanvasScaleMode::ScaleWithScreenSize,
         1,
         {0, 300},
         0,
         {800, 600},
         1},
        {"zero screen falls back to 1",
         CanvasScaleMode::ScaleWithScreenSize,
         1,
         {400, 300},
         0,
         {0, 0},
         1},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one canvas, so the five inputs are written before the read; leaving one
        // out would carry over the previous row's value. No frame runs in between, so
        // ScaleFactor() has to answer from the current fields.
        world.services.screenSize = c.screen;
        canvas->scaleMode = c.mode;
        canvas->scaleFactor = c.scaleFactor;
        canvas->referenceResolution = c.reference;
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-4f);
    }
}

TEST_F(RectTransformTest, ScaledCanvasLaysOutInCanvasUnitsAndReportsScreenPixels) {
    // Width and height both give a ratio of 2, so the result does not depend on
    // matchWidthOrHeight, which is left as it was.
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = Vec2{400, 300};  // 800 x 600 screen: scale 2
    // The canvas size is the screen divided by the scale, 800 / 2 by 600 / 2, and its children's
    // anchors are measured in that.
    EXPECT_NEAR(canvas->size().x, 400, 1e-3f);
    EXPECT_NEAR(canvas->size().y, 300, 1e-3f);

    auto* centred =
        Element("Centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}})
            ->GetComponent<RectTransform>();
    // 100 x 50 units become 200 x 100 pixels around the screen centre (400, 300), so the corner is
    // at (300, 250).
    ExpectRect(centred->ScreenRect(), 300, 250, 200, 100);
    ExpectRect(centred->rect(), -50, -25, 100, 50);  // local units stay canvas units

    auto* corner = Element("Corner", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20}})
                       ->GetComponent<RectTransform>();
    // The offset is scaled as well as the size: 10 units become 20 pixels and 20 become 40.
    ExpectRect(corner->ScreenRect(), 20, 20, 40, 40);

    auto* full = Element("Full", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
                     ->GetComponent<RectTransform>();
    ExpectRect(full->ScreenRect(), 0, 0, 800, 600);
}

TEST_F(RectTransformTest, ElementsFollowTheirAnchorsWhenTheScreenChangesSize) {
    auto* topRight = Element("Pause", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 40}})
                         ->GetComponent<RectTransform>();
    // From the top-right corner: 800 - 10 - 40 = 750 and 600 - 10 - 40 = 550.
    ExpectRect(topRight->ScreenRect(), 750, 550, 40, 40);
    world.services.screenSize = Vec2{1024, 768};
    // No frame or refresh runs after the resize, so reading the rectangle must pick up the new
    // screen by itself: 1024 - 50 = 974, 768 - 50 = 718.
    ExpectRect(topRight->ScreenRect(), 974, 718, 40, 40);
    // The anchored position is an input to layout. If a resize rewrote it, the next resize would
    // start from a different offset.
    EXPECT_EQ(topRight->anchoredPosition, Vec2(-10, -10));
}

// A layout pass lays each element out once, whichever order it meets them
// in: a grandchild refreshed before its parents still sees their new size,
// and a change after the pass is seen at once.
TEST_F(RectTransformTest, ALayoutPassGivesTheSameRectsInAnyOrderAndEndsCleanly) {
    // The panel spans (100, 100) to (700, 500) and the inner element (110, 110) to (690, 490), so
    // the 10 x 10 badge in its top-right corner starts at (680, 480).
    GameObject* panel = Element("Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, -200}});
    GameObject* inner = Element("Inner", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}, panel);
    GameObject* badge = Element("Badge", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10}}, inner);
    auto* panelRt = panel->GetComponent<RectTransform>();
    auto* innerRt = inner->GetComponent<RectTransform>();
    auto* badgeRt = badge->GetComponent<RectTransform>();
    ExpectRect(badgeRt->ScreenRect(), 680, 480, 10, 10);

    panelRt->sizeDelta = Vec2{-400, -400};  // the panel shrinks to 400 x 200 at (200, 200)
    {
        // The braces matter: the pass lasts as long as this object, so it has ended before the
        // size is changed again below.
        RectTransform::LayoutPass pass;
        // Deepest first, then its parents, then the badge a second time. A badge that used its
        // parents' rectangles from before the shrink would stay at (680, 480), and the repeated
        // refresh must not alter the result.
        for (RectTransform* rt : {badgeRt, innerRt, panelRt, badgeRt}) rt->Refresh();
        // The inner element now ends at (590, 390), which puts the badge at (580, 380).
        ExpectRect(badgeRt->ScreenRect(), 580, 380, 10, 10);
        ExpectRect(innerRt->ScreenRect(), 210, 210, 380, 180);
    }
    panelRt->sizeDelta = Vec2{-200, -200};
    // With the pass over, the new size reaches the grandchild without a Refresh call; a rectangle
    // kept from the pass would still say (580, 380).
    ExpectRect(badgeRt->ScreenRect(), 680, 480, 10, 10);
}

TEST_F(RectTransformTest, ScreenPointToLocalPointIsRelativeToACentredPivot) {
    // The element covers 200 x 100 pixels around (400, 300). Conversion takes the offset from the
    // pivot and divides it by the scale: (300, 350) is (-100, 50) pixels away, or (-50, 25) units.
    canvas->scaleFactor = 2;  // 800 x 600 screen, 400 x 300 canvas units
    auto* rt = Element("Border", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}})
                   ->GetComponent<RectTransform>();
    struct Case {
        Vec2 screen;
        Vec2 local;
    };
    const Case cases[] = {
        {{400, 300}, {0, 0}},     // the centre
        {{500, 300}, {50, 0}},    // right edge: half the width
        {{300, 350}, {-50, 25}},  // top-left corner
        {{800, 0}, {200, -150}},  // far outside still converts
    };
    for (const Case& c : cases) {
        // Starts at a value that none of the rows expects, so returning true without writing fails
        // even on the (0, 0) row.
        Vec2 local{-1, -1};
        ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*rt, c.screen, local));
        EXPECT_NEAR(local.x, c.local.x, 1e-3f);
        EXPECT_NEAR(local.y, c.local.y, 1e-3f);
    }
}

TEST_F(RectTransformTest, LocalPointConversionHonoursRotationAndRefusesADegenerateElement) {
    GameObject* o = Element("Dial", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 20}});
    auto* rt = o->GetComponent<RectTransform>();
    o->transform().SetLocalEulerAngles(Vec3{0, 0, 90});  // local +x now points up the screen
    Vec2 local;
    // 40 up and 5 left of the centre: 40 along local x, 5 along local y.
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*rt, Vec2{395, 340}, local));
    EXPECT_NEAR(local.x, 40, 1e-3f);
    EXPECT_NEAR(local.y, 5, 1e-3f);
    // The test is made in local space, within 50 along x and 10 along y. This point is (40, 5)
    // there; the next one is (0, -40), too far along the short side.
    EXPECT_TRUE(rt->Contains(Vec2{395, 340}));   // along the long side, now vertical
    EXPECT_FALSE(rt->Contains(Vec2{440, 300}));  // the old long side is now outside

    // Zero scale flattens the element to a point, so its transform cannot be inverted and a screen
    // point has no local counterpart.
    o->transform().SetLocalScale(Vec3{0, 0, 1});
    // A recognisable value, to show that a refusal leaves the caller's output untouched.
    local = Vec2{7, 7};
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(*rt, Vec2{400, 300}, local));
    EXPECT_EQ(local, Vec2(7, 7));
    EXPECT_FALSE(rt->Contains(Vec2{400, 300}));
    // Scale is restored first so that the NaN coordinate is the one remaining reason to refuse.
    o->transform().SetLocalScale(Vec3{1, 1, 1});
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(*rt, Vec2{NAN, 300}, local));
}

TEST_F(RectTransformTest, ContainsTakesLeftAndBottomEdgesButNotRightAndTop) {
    auto* rt = Box("Box", Vec2{100, 100})->GetComponent<RectTransform>();  // spans 50..150
    // With half-open edges, two boxes sharing a border do not both claim a point on it: x = 150
    // would belong to a neighbour that starts there.
    EXPECT_TRUE(rt->Contains(Vec2{50, 50}));
    EXPECT_TRUE(rt->Contains(Vec2{149.9f, 149.9f}));
    EXPECT_FALSE(rt->Contains(Vec2{150, 100}));
    EXPECT_FALSE(rt->Contains(Vec2{100, 150}));
    EXPECT_FALSE(rt->Contains(Vec2{49.9f, 100}));
}

TEST_F(RectTransformTest, CodeMovingTheTransformKeepsThePlaceUntilAnchoredPositionIsWritten) {
    GameObject* slot = Box("Slot", Vec2{100, 100});
    GameObject* icon =
        Element("Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}}, slot);
    auto* rt = icon->GetComponent<RectTransform>();

    // A dragged icon follows the pointer: reparented to the canvas, placed at a screen point.
    icon->transform().SetParent(&canvasObject->transform());
    // The icon was created with anchored position (0, 0), which would put it at the centre of its
    // parent. Moving the Transform has to override that.
    icon->transform().SetPosition(Vec3{300, 400, 0});
    // The layout must adopt the moved place here instead of pulling the icon back to its anchor.
    events().RefreshLayout();
    EXPECT_NEAR(rt->ScreenCenter().x, 300, 1e-3f);
    EXPECT_NEAR(rt->ScreenCenter().y, 400, 1e-3f);
    // The field is worked back from the new place: 300 - 400 = -100 and, below, 400 - 300 = 100.
    EXPECT_NEAR(rt->anchoredPosition.x, -100, 1e-3f);  // relative to the canvas centre anchor
    EXPECT_NEAR(rt->anchoredPosition.y, 100, 1e-3f);

    // Back into its slot at local (0, 0): the slot's pivot.
    icon->transform().SetParent(&slot->transform());
    // The parent is set first because a local position is measured in the parent current at the
    // time. No layout refresh follows, so ScreenCenter() has to notice the move itself.
    icon->transform().SetLocalPosition(Vec3{0, 0, 0});
    EXPECT_NEAR(rt->ScreenCenter().x, 100, 1e-3f);
    EXPECT_NEAR(rt->ScreenCenter().y, 100, 1e-3f);

    // Writing anchoredPosition wins over the Transform from here on.
    rt->anchoredPosition = Vec2{15, -5};
    // The offset counts from the slot's centre (100, 100): 100 + 15 and 100 - 5.
    EXPECT_NEAR(rt->ScreenCenter().x, 115, 1e-3f);
    EXPECT_NEAR(rt->ScreenCenter().y, 95, 1e-3f);
}

TEST_F(RectTransformTest, AnimatedAnchoredPositionAndSizeMoveTheElement) {
    auto* rt = Box("Knob", Vec2{100, 100})->GetComponent<RectTransform>();
    const float pos[2] = {200, 250};
    const float size[2] = {10, 30};
    EXPECT_TRUE(rt->SetAnimatedValue("anchoredPosition", pos, 2));
    EXPECT_TRUE(rt->SetAnimatedValue("sizeDelta", size, 2));
    // An unsupported name is refused. Had these numbers reached the pivot, the rectangle below
    // would be far off.
    EXPECT_FALSE(rt->SetAnimatedValue("pivot", pos, 2));
    // The pivot is still central: 200 - 10 / 2 = 195 and 250 - 30 / 2 = 235.
    ExpectRect(rt->ScreenRect(), 195, 235, 10, 30);
}

}  // namespace
}  // namespace lb::test
