// The stored stick layout: a fixed stick stays put, a floating one comes to
// the thumb but keeps its whole border inside its zone.
#include "game/settings/JoystickPlacement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lb::game {
namespace {

// The left third of a 1200 x 600 screen; a 200-pixel stick resting at (150, 150).
const Rect kZone{0, 0, 400, 600};
const Vec2 kRest{150, 150}, kSize{200, 200};

TEST(JoystickPlacement, FixedAndFloatingSticksTakeAndPlaceTheThumb) {
    struct Case {
        bool floating;
        Vec2 press;
        bool takes;
        Vec2 centre;
    } cases[] = {
        {false, {160, 140}, true, kRest},     // on the border
        {false, {300, 400}, false, kRest},    // in the zone, off the border
        {true, {300, 400}, true, {300, 400}}, // the stick comes to the thumb
        {true, {20, 580}, true, {100, 500}},  // near a corner: pushed in to fit
        {true, {399, 5}, true, {300, 100}},
        {true, {500, 300}, false, {300, 300}},  // outside the zone: not taken
    };
    for (const Case& c : cases) {
        const JoystickPlacement p(c.floating, kRest, kZone, kSize);
        EXPECT_EQ(p.Takes(c.press), c.takes) << c.press.x << "," << c.press.y;
        const Vec2 centre = p.CentreFor(c.press);
        EXPECT_FLOAT_EQ(centre.x, c.centre.x) << c.press.x << "," << c.press.y;
        EXPECT_FLOAT_EQ(centre.y, c.centre.y) << c.press.x << "," << c.press.y;
    }
}

TEST(JoystickPlacement, AStickBiggerThanItsZoneSitsInTheZonesMiddle) {
    const JoystickPlacement p(true, kRest, Rect{0, 0, 100, 600}, {200, 200});
    const Vec2 c = p.CentreFor({10, 300});
    EXPECT_FLOAT_EQ(c.x, 50);
    EXPECT_FLOAT_EQ(c.y, 300);
}

TEST(JoystickPlacement, DeflectionIsTheOffsetOverTheBorderAtMostOne) {
    const JoystickPlacement p(true, kRest, kZone, kSize);
    const Vec2 half = p.Deflection({300, 300}, {400, 300});
    EXPECT_FLOAT_EQ(half.x, 0.5f);
    EXPECT_FLOAT_EQ(half.y, 0);
    const Vec2 far = p.Deflection({300, 300}, {300 + 600, 300 + 800});
    EXPECT_NEAR(std::hypot(far.x, far.y), 1.f, 1e-6f);
    EXPECT_NEAR(far.x, 0.6f, 1e-6f);
    const JoystickPlacement flat(true, kRest, kZone, {0, 200});
    EXPECT_EQ(flat.Deflection({0, 0}, {10, 10}), Vec2(0, 0)) << "a zero-sized stick reads nothing";
}

}  // namespace
}  // namespace lb::game
