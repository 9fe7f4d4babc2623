/*
 * Feeds finger events to Input and checks the touch list that each frame reports. Events wait
 * until BeginFrame, which publishes a list that then stays fixed until the next one. The script
 * table covers phases and list order, compared as short text per frame, while TouchMotionTest
 * steps one finger by hand for positions and deltas. The last tests cover access by index.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace lb {
namespace {

// The final return is reached only for a value outside the enum. Leaving out a default lets
// compilers that check switches point out an unhandled phase.
char PhaseLetter(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return 'B';
        case TouchPhase::Moved: return 'M';
        case TouchPhase::Stationary: return 'S';
        case TouchPhase::Ended: return 'E';
        case TouchPhase::Canceled: return 'C';
    }
    return '?';
}

// "2B 1S": finger id and phase of each touch of the frame, in list order.
std::string FrameText(const Input& input) {
    std::string s;
    for (const Touch& t : input.Touches()) {
        if (!s.empty()) s += ' ';
        s += std::to_string(t.fingerId) + PhaseLetter(t.phase);
    }
    return s;
}

// Script words: B<id> finger down, M<id> finger moves 5 px right, E<id> finger
// up, F a frame begins. Expected is the frame text of each frame.
struct TouchCase {
    // Must be unique and valid in a gtest test name. The frames vector needs exactly one entry per
    // F in the script, since the whole vectors are compared.
    const char* name;
    const char* script;
    std::vector<std::string> frames;
};

// At most one phase per touch fits in a frame, so a quick tap is spread out: B1 E1 shows 1B, then
// 1E. After a lift, a reused id is a separate touch, so E1 B1 gives 1E 1B in one frame. Beginning
// an id that is still down is different: the old touch vanishes without an end and the new one
// joins the back of the list, giving 2S 1B.
const TouchCase kTouchCases[] = {
    {"Lifecycle", "B1 F F M1 F F E1 F F", {"1B", "1S", "1M", "1S", "1E", ""}},
    {"QuickTap", "B1 E1 F F F", {"1B", "1E", ""}},
    {"QuickTapWithMove", "B1 M1 E1 F F F", {"1B", "1E", ""}},
    {"MoveBeforeFirstFrame", "B1 M1 F F F", {"1B", "1M", "1S"}},
    {"BeginDuringFrame", "F B1 F F", {"", "1B", "1S"}},
    {"MoveThenEndBetweenFrames", "B1 F M1 E1 F F", {"1B", "1E", ""}},
    {"OrderIsFingerDownOrder", "B2 B1 F B3 F E2 F F",
     {"2B 1B", "2S 1S 3B", "2E 1S 3S", "1S 3S"}},
    {"UnknownIdsIgnored", "M7 E7 F B1 F M2 E2 F", {"", "1B", "1S"}},
    {"MoveAndEndAfterEndIgnored", "B1 F E1 M1 E1 F F", {"1B", "1E", ""}},
    {"BeginOfADownIdRestarts", "B1 B2 F M1 B1 F F", {"1B 2B", "2S 1B", "2S 1S"}},
    {"IdReusedAfterLift", "B1 F E1 B1 F F", {"1B", "1E 1B", "1S"}},
    {"MoveAfterReuseGoesToTheNewTouch", "B1 F E1 B1 M1 F F", {"1B", "1E 1B", "1M"}},
    {"IdReusedAfterQuickTap", "B1 E1 B1 F F F", {"1B 1B", "1E 1S", "1S"}},
    {"EndedTouchGoneAfterOneFrame", "B1 B2 F E1 E2 F F F", {"1B 2B", "1E 2E", "", ""}},
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.script; }

class TouchPhaseTest : public ::testing::TestWithParam<TouchCase> {};

TEST_P(TouchPhaseTest, PhasesFollowTheEvents) {
    const TouchCase& c = GetParam();
    Input input;
    std::vector<std::string> seen;
    std::istringstream words(c.script);
    std::string w;
    // The current x of each finger, indexed by id, so scripts may only use ids 0 to 9.
    std::vector<float> x(10, 0.0f);
    while (words >> w) {
        const std::string before = FrameText(input);
        // F carries no number; the 0 it gets here is not used.
        const int id = w.size() > 1 ? std::stoi(w.substr(1)) : 0;
        switch (w[0]) {
            case 'B':
                // Each finger starts at its own x, finger 2 at 200 for example, and a restart
                // returns it there.
                x[size_t(id)] = 100.0f * float(id);
                input.TouchBegin(id, {x[size_t(id)], 50});
                break;
            case 'M':
                // Moves are relative, so every M really changes the position and a Moved phase is
                // due for a finger that is down.
                x[size_t(id)] += 5.0f;
                input.TouchMove(id, {x[size_t(id)], 50});
                break;
            case 'E': input.TouchEnd(id); break;
            case 'F':
                input.BeginFrame();
                seen.push_back(FrameText(input));
                break;
            default: FAIL() << "bad script word " << w;
        }
        // Compares ids and phases only, as that is all FrameText holds.
        if (w[0] != 'F') {
            EXPECT_EQ(FrameText(input), before) << "the running frame's touches changed at " << w;
        }
    }
    EXPECT_EQ(seen, c.frames) << "script " << c.script;
}

INSTANTIATE_TEST_SUITE_P(Scripts, TouchPhaseTest, ::testing::ValuesIn(kTouchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One finger, stepped by hand, for the positions and deltas.
class TouchMotionTest : public ::testing::Test {
protected:
    // Begins a frame and returns its single touch. The count is checked with EXPECT because ASSERT
    // can only be used in functions returning void; with no touch, GetTouch(0) still gives a
    // default one.
    Touch Frame() {
        input.BeginFrame();
        EXPECT_EQ(input.TouchCount(), 1);
        return input.GetTouch(0);
    }
    Input input;
};

TEST_F(TouchMotionTest, BeganIsAtTheDownPointWithNoDelta) {
    input.TouchBegin(4, {10, 20});
    // The down point must not be lost or merged with the move, so this position waits one more
    // frame.
    input.TouchMove(4, {30, 25});  // same gap: shown in the next frame
    Touch t = Frame();
    EXPECT_EQ(t.fingerId, 4);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vec2(10, 20));
    EXPECT_EQ(t.deltaPosition, Vec2(0, 0));

    t = Frame();
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vec2(30, 25));
    // Measured from the down point: (30 - 10, 25 - 20) = (20, 5).
    EXPECT_EQ(t.deltaPosition, Vec2(20, 5));
}

TEST_F(TouchMotionTest, DeltaSumsEveryMoveSinceTheLastFrame) {
    input.TouchBegin(0, {100, 100});
    Frame();
    input.TouchMove(0, {110, 100});
    input.TouchMove(0, {110, 90});
    input.TouchMove(0, {120, 95});
    Touch t = Frame();
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vec2(120, 95));
    // The three moves are (10, 0), (0, -10) and (10, 5), which add up to (20, -5). Reporting only
    // the last one would give (10, 5).
    EXPECT_EQ(t.deltaPosition, Vec2(20, -5));

    // No event came in, so the delta must fall back to zero and not repeat.
    t = Frame();
    EXPECT_EQ(t.phase, TouchPhase::Stationary);
    EXPECT_EQ(t.position, Vec2(120, 95));
    EXPECT_EQ(t.deltaPosition, Vec2(0, 0));
}

TEST_F(TouchMotionTest, EndedKeepsTheLastPositionAndItsDelta) {
    input.TouchBegin(2, {5, 5});
    Frame();
    input.TouchMove(2, {8, 1});
    input.TouchEnd(2);
    input.TouchMove(2, {90, 90});  // a lifted finger cannot move
    const Touch t = Frame();
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.position, Vec2(8, 1));
    // Ended takes the place of Moved in this frame but still carries the motion since the last
    // one: (8 - 5, 1 - 5) = (3, -4).
    EXPECT_EQ(t.deltaPosition, Vec2(3, -4));
}

TEST_F(TouchMotionTest, QuickTapEndsWhereItMoved) {
    input.TouchBegin(1, {40, 40});
    input.TouchMove(1, {44, 37});
    input.TouchEnd(1);
    // All three events arrive before one frame. The first frame shows the down point, and the move
    // and the lift share the second, with a delta of (44 - 40, 37 - 40) = (4, -3).
    Touch t = Frame();
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vec2(40, 40));
    t = Frame();
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.position, Vec2(44, 37));
    EXPECT_EQ(t.deltaPosition, Vec2(4, -3));
}

TEST_F(TouchMotionTest, RestartStartsAtTheNewPoint) {
    input.TouchBegin(3, {10, 10});
    Frame();
    // This move belongs to the touch that the next line replaces, so it must not appear anywhere.
    input.TouchMove(3, {15, 10});
    input.TouchBegin(3, {200, 300});
    Touch t = Frame();
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vec2(200, 300));
    // The jump from the old finger's place is not motion of the new touch.
    EXPECT_EQ(t.deltaPosition, Vec2(0, 0));
    t = Frame();
    // Stationary shows that the dropped move was not left queued for the new touch.
    EXPECT_EQ(t.phase, TouchPhase::Stationary);
    EXPECT_EQ(t.position, Vec2(200, 300));
}

TEST(TouchTest, GetTouchOutOfRangeGivesADefaultTouch) {
    Input input;
    input.TouchBegin(9, {1, 2});
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 9);
    // Every field is compared with a value-initialized Touch, so the test does not depend on what
    // the defaults are.
    const Touch none{};
    // With one touch, 1 is the first index past the end. INT_MAX and INT_MIN would catch a range
    // check that does arithmetic on the index.
    for (int i : {-1, 1, 2, INT_MAX, INT_MIN}) {
        const Touch t = input.GetTouch(i);
        EXPECT_EQ(t.fingerId, none.fingerId) << i;
        EXPECT_EQ(t.position, none.position) << i;
        EXPECT_EQ(t.deltaPosition, none.deltaPosition) << i;
        EXPECT_EQ(t.phase, none.phase) << i;
    }
    // With no touches at all, even index 0 is out of range.
    EXPECT_EQ(Input{}.GetTouch(0).fingerId, none.fingerId);
}

TEST(TouchTest, TouchesListMatchesGetTouch) {
    Input input;
    // Different ids and positions make a swapped or shifted index visible.
    input.TouchBegin(5, {1, 1});
    input.TouchBegin(6, {2, 2});
    input.BeginFrame();
    ASSERT_EQ(input.Touches().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(input.Touches()[size_t(i)].fingerId, input.GetTouch(i).fingerId);
        EXPECT_EQ(input.Touches()[size_t(i)].position, input.GetTouch(i).position);
    }
}

}  // namespace
}  // namespace lb
