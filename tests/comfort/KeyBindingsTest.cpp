// Rebinding the keyboard: a key another action or a fixed use holds is
// refused with a line for the player; Escape stays the pause key.
#include "game/settings/KeyBindings.h"

#include <gtest/gtest.h>

namespace lb::game {
namespace {

using R = KeyBindings::Result;

// Exercises KeyBindings on its own, with no window or front-end: binding, resetting, and the round
// trip through the stored text. A default-constructed object holds the default keys, Bind changes
// it only when the outcome is Bound, and Serialize and Parse carry the differences from the
// defaults. Conflicts are judged against the bindings as they stand at that moment, so the order
// of Bind calls decides what is free.
TEST(KeyBindings, BindingRefusesWhatIsTakenAndSaysWhy) {
    struct Case {
        const char* action;
        const char* key;
        R result;
        const char* message;
    } cases[] = {
        {"Interact", "F", R::Bound, ""},
        {"Interact", "E", R::Unchanged, ""},
        {"Interact", "C", R::Conflict, "C is already used for Crouch"},
        {"Forward", "S", R::Conflict, "S is already used for Back"},
        {"Crouch", "Escape", R::Reserved, "Escape stays the pause key"},
        {"Crouch", "AC Back", R::Reserved, "AC Back is kept for pausing"},
        {"Interact", "Up", R::Reserved, "Up is kept for Forward"},
        {"Run", "F12", R::Reserved, "F12 is kept for screenshots"},
        {"Jump", "Space", R::UnknownAction, "There is no action called Jump"},
        {"Run", "", R::NoKey, "That key has no name and cannot be used"},
    };
    for (const Case& c : cases) {
        // A new object per case keeps the successful Interact to F from affecting the rows after
        // it; each row is judged against the defaults.
        KeyBindings b;
        const KeyBindings::Outcome o = b.Bind(c.action, c.key);
        EXPECT_EQ(o.result, c.result) << c.action << " " << c.key;
        EXPECT_EQ(o.message, c.message) << c.action << " " << c.key;
        if (c.result != R::Bound) {
            EXPECT_TRUE(b.IsDefault()) << "a refusal changes nothing";
        }
    }
}

TEST(KeyBindings, AConflictNamesItsHolderAndTheOldKeyIsFreeAfterAMove) {
    KeyBindings b;
    const auto o = b.Bind("Run", "E");
    EXPECT_EQ(o.result, R::Conflict);
    // The holder is returned separately from the message, so a caller can tell which action to
    // move without picking the text apart.
    EXPECT_EQ(o.holder, "Interact");
    EXPECT_EQ(b.KeyFor("Run"), "Left Shift");
    // Move Interact away first, then E is free for Run.
    EXPECT_EQ(b.Bind("Interact", "F").result, R::Bound);
    EXPECT_EQ(b.Bind("Run", "E").result, R::Bound);
    EXPECT_EQ(b.KeyFor("Run"), "E");
    // Left Shift was Run's default, but it is free once Run holds E: what counts is the current
    // key, not the default.
    EXPECT_EQ(b.Bind("Crouch", "Left Shift").result, R::Bound) << "Run let go of it";
}

TEST(KeyBindings, ResetBringsBackEveryDefault) {
    KeyBindings b;
    b.Bind("Forward", "I");
    b.Bind("Crouch", "Left Ctrl");
    EXPECT_FALSE(b.IsDefault());
    b.Reset();
    EXPECT_TRUE(b.IsDefault());
    for (const std::string& a : KeyBindings::Actions()) EXPECT_EQ(b.KeyFor(a), KeyBindings::DefaultKey(a)) << a;
}

TEST(KeyBindings, TheStoredFormReadsBackIncludingASwap) {
    KeyBindings b;
    b.Bind("Forward", "I");
    b.Bind("Interact", "=");
    // W and S swapped in three moves.
    b.Bind("Back", "X");
    // S is free only because Back moved to X first, and W only because Forward left it for I. The
    // result is Forward on S and Back on W.
    b.Bind("Forward", "S");
    b.Bind("Back", "W");
    const std::string stored = b.Serialize();
    bool ok = false;
    // Read line by line against the defaults, "Forward=S" would clash with Back's default S, so
    // the stored set has to be judged as a whole.
    const KeyBindings back = KeyBindings::Parse(stored, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(back.all(), b.all());
    EXPECT_EQ(back.KeyFor("Interact"), "=") << "a key named '=' survives the form";
    EXPECT_EQ(KeyBindings().Serialize(), "") << "nothing to store for the defaults";
}

TEST(KeyBindings, ADamagedStoredFormGivesAWorkingKeyboard) {
    struct Case {
        const char* stored;
        bool ok;
        const char* forward;
    } cases[] = {
        {"", true, "W"},
        {"Forward=I\nnonsense\nJump=Space\nRun=\n", true, "I"},  // bad lines skipped
        {"Forward=E\n", false, "W"},                            // E is Interact's
        {"Forward=I\nBack=I\n", false, "W"},                    // one key twice
        {"Forward=Escape\n", false, "W"},                       // a fixed key
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if Parse leaves the
        // flag unwritten.
        bool ok = !c.ok;
        const KeyBindings b = KeyBindings::Parse(c.stored, &ok);
        EXPECT_EQ(ok, c.ok) << c.stored;
        // Unreadable lines are dropped and the rest is kept, with ok still true. A clash or a
        // reserved key sets ok to false and brings back the default: in "Forward=I, Back=I" even
        // the first line, fine by itself, does not survive.
        EXPECT_EQ(b.KeyFor("Forward"), c.forward) << c.stored;
    }
}

}  // namespace
}  // namespace lb::game
