// Virtual buttons, keys and mouse buttons share one frame rule: each press
// reads as down in exactly one frame, the next one to begin after it, and each
// release as up in exactly one frame. The same scripts run against all three.

#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace lb {
namespace {

// One way of pressing: a virtual button, a key or a mouse button.
struct Device {
    std::string name;
    std::function<void(Input&)> press;
    std::function<void(Input&)> release;
    std::function<bool(const Input&)> down;
    std::function<bool(const Input&)> up;
    std::function<bool(const Input&)> held;
};

std::vector<Device> Devices() {
    return {
        {"button", [](Input& in) { in.PressButton("Interact"); },
         [](Input& in) { in.ReleaseButton("Interact"); },
         [](const Input& in) { return in.GetButtonDown("Interact"); },
         [](const Input& in) { return in.GetButtonUp("Interact"); },
         [](const Input& in) { return in.GetButton("Interact"); }},
        {"key", [](Input& in) { in.SetKey("E", true); }, [](Input& in) { in.SetKey("E", false); },
         [](const Input& in) { return in.GetKeyDown("E"); },
         [](const Input& in) { return in.GetKeyUp("E"); },
         [](const Input& in) { return in.GetKey("E"); }},
        {"mouse", [](Input& in) { in.SetMouseButton(1, true); },
         [](Input& in) { in.SetMouseButton(1, false); },
         [](const Input& in) { return in.GetMouseButtonDown(1); },
         [](const Input& in) { return in.GetMouseButtonUp(1); },
         [](const Input& in) { return in.GetMouseButton(1); }},
    };
}

// Script letters: P press, R release, F a frame begins. Events after an F
// happen during that frame. Expected gives one letter per frame: '-' nothing,
// D down, U up, B both (the up of an earlier press and the down of a new one).
struct Case {
    const char* name;
    const char* script;
    const char* frames;
};

const Case kCases[] = {
    {"PressBetweenFrames", "PFFF", "D--"},
    {"PressDuringFrame", "FPFF", "-D-"},
    {"PressAndReleaseBeforeSameFrame", "PRFFF", "DU-"},
    {"PressAndReleaseDuringOneFrame", "FPRFFF", "-DU-"},
    {"HoldThenRelease", "PFFRFF", "D-U-"},
    {"ReleaseDuringTheDownFrame", "PFRFF", "DU-"},
    {"DoublePressWithoutRelease", "PPFF", "D-"},
    {"PressAgainWhileHeld", "PFPFPF", "D--"},
    {"ReleaseAndPressAgainBetweenFrames", "PFRPFF", "DB-"},
    {"PressReleasePressBeforeOneFrame", "PRPFFF", "DB-"},
    {"TwoTapsBeforeOneFrame", "PRPRFFFF", "DBU-"},
    {"ReleaseWithoutPress", "RFF", "--"},
    {"DoubleRelease", "PFRRFF", "DU-"},
    {"SecondTapLater", "PRFFFPRFFF", "DU-DU-"},
};

void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.script; }

class ButtonFrameTest : public ::testing::TestWithParam<std::tuple<Device, Case>> {};

TEST_P(ButtonFrameTest, DownAndUpAppearInExactlyOneFrameEach) {
    const auto& [device, c] = GetParam();
    Input input;
    std::string seen;
    bool heldModel = false;
    for (const char* p = c.script; *p; ++p) {
        const bool downBefore = device.down(input);
        const bool upBefore = device.up(input);
        switch (*p) {
            case 'P':
                device.press(input);
                heldModel = true;
                break;
            case 'R':
                device.release(input);
                heldModel = false;
                break;
            case 'F': {
                input.BeginFrame();
                const bool d = device.down(input), u = device.up(input);
                seen += d && u ? 'B' : d ? 'D' : u ? 'U' : '-';
                break;
            }
            default:
                FAIL() << "bad script letter " << *p;
        }
        if (*p != 'F') {
            // Events never change what the running frame already read.
            EXPECT_EQ(device.down(input), downBefore) << "down changed mid-frame at " << p - c.script;
            EXPECT_EQ(device.up(input), upBefore) << "up changed mid-frame at " << p - c.script;
        }
        // Held follows the events at once, not the frames.
        EXPECT_EQ(device.held(input), heldModel) << "after letter " << p - c.script;
    }
    EXPECT_EQ(seen, c.frames) << "script " << c.script;
}

INSTANTIATE_TEST_SUITE_P(AllDevices, ButtonFrameTest,
                         ::testing::Combine(::testing::ValuesIn(Devices()),
                                            ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_" +
                                    std::get<1>(info.param).name;
                         });

class ButtonFloodTest : public ::testing::TestWithParam<Device> {};

// A script that taps far faster than frames run must not queue without end,
// must never show a stray up for a press it dropped, and must settle released.
TEST_P(ButtonFloodTest, ManyTapsWithoutFramesSettleReleased) {
    const Device& device = GetParam();
    Input input;
    for (int i = 0; i < 1000; ++i) {
        device.press(input);
        device.release(input);
    }
    int downs = 0, ups = 0, framesWithEdges = 0;
    for (int frame = 0; frame < 1100; ++frame) {
        input.BeginFrame();
        const bool d = device.down(input), u = device.up(input);
        downs += d;
        ups += u;
        framesWithEdges += d || u;
        // Every up closes a down shown in an earlier frame.
        EXPECT_LE(ups, downs - (d ? 1 : 0)) << "frame " << frame;
    }
    EXPECT_GE(downs, 1);
    EXPECT_EQ(downs, ups);
    EXPECT_LT(framesWithEdges, 20) << "taps queued without a bound";
    EXPECT_FALSE(device.held(input));
}

INSTANTIATE_TEST_SUITE_P(AllDevices, ButtonFloodTest, ::testing::ValuesIn(Devices()),
                         [](const auto& info) { return info.param.name; });

TEST(ButtonTest, NamesAreIndependent) {
    Input input;
    input.PressButton("Jump");
    input.SetKey("W", true);
    input.SetMouseButton(0, true);
    input.BeginFrame();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_FALSE(input.GetButtonDown("Crouch"));
    EXPECT_FALSE(input.GetButton("Crouch"));
    EXPECT_FALSE(input.GetButtonDown("W")) << "keys and virtual buttons share no names";
    EXPECT_TRUE(input.GetKeyDown("W"));
    EXPECT_FALSE(input.GetKey("S"));
    EXPECT_FALSE(input.GetKeyDown("w")) << "key names are case sensitive";
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_FALSE(input.GetMouseButtonDown(1));
    EXPECT_FALSE(input.GetMouseButton(2));

    input.ReleaseButton("Crouch");  // never pressed
    input.BeginFrame();
    EXPECT_FALSE(input.GetButtonUp("Crouch"));
    EXPECT_TRUE(input.GetButton("Jump"));
}

TEST(ButtonTest, UnknownNamesReadReleased) {
    const Input input;
    EXPECT_FALSE(input.GetButton("Nothing"));
    EXPECT_FALSE(input.GetButtonDown("Nothing"));
    EXPECT_FALSE(input.GetButtonUp("Nothing"));
    EXPECT_FALSE(input.GetKey("F13"));
    EXPECT_FALSE(input.GetKeyDown("F13"));
    EXPECT_FALSE(input.GetKeyUp("F13"));
}

TEST(ButtonTest, MouseButtonsOutsideTheThreeAreIgnored) {
    Input input;
    for (int b : {-1, 3, 1000, -2147483647 - 1}) {
        input.SetMouseButton(b, true);
        input.BeginFrame();
        EXPECT_FALSE(input.GetMouseButton(b)) << b;
        EXPECT_FALSE(input.GetMouseButtonDown(b)) << b;
        EXPECT_FALSE(input.GetMouseButtonUp(b)) << b;
    }
    for (int b : {0, 1, 2}) EXPECT_FALSE(input.GetMouseButton(b)) << b;
}

TEST(ButtonTest, MousePositionIsKeptAsSet) {
    Input input;
    EXPECT_EQ(input.MousePosition(), Vec2(0, 0));
    input.SetMousePosition({320, 12.5f});
    input.BeginFrame();
    EXPECT_EQ(input.MousePosition(), Vec2(320, 12.5f));
}

}  // namespace
}  // namespace lb
