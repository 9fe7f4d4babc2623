// Timed sequences: waits in game time, frame waits, stopping and ownership.
#include "support/TestWorld.h"

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

// Writes down what ran and on which frame, so a test can compare order and timing in one list. The
// sequences are member coroutines that use this component after each wait, so they must not be
// resumed once it is gone.
class Stepper : public Component {
public:
    std::vector<std::string> log;
    uint64_t Frame() const { return time().frameCount(); }

    // The text is taken by value because a coroutine keeps its own copy of such parameters across
    // waits. A reference could outlive the string passed in.
    Sequence WaitThenNote(float seconds, std::string what) {
        co_await WaitSeconds(seconds);
        log.push_back(what + "@" + std::to_string(Frame()));
    }
    Sequence Twice() {
        log.push_back("a@" + std::to_string(Frame()));
        co_await NextFrame();
        log.push_back("b@" + std::to_string(Frame()));
        co_await NextFrame();
        log.push_back("c@" + std::to_string(Frame()));
    }
    Sequence Inner() {
        co_await WaitSeconds(0.1f);
        log.push_back("inner@" + std::to_string(Frame()));
    }
    Sequence Outer() {
        log.push_back("outer-start");
        // Waits for a whole sequence instead of a time: Inner runs to its end before the next line
        // does.
        co_await Inner();
        log.push_back("outer-end@" + std::to_string(Frame()));
    }
    Sequence StopSelfMidway() {
        log.push_back("before");
        // Stopping doesn't cut off the code that is running now; the sequence gets as far as the
        // next co_await and is not resumed.
        StopAllSequences();
        co_await NextFrame();
        log.push_back("after");  // never reached
    }
};

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        obj = world.scene().CreateObject("S");
        s = obj->AddComponent<Stepper>();
        // Brings the frame count to 1, so a sequence started in a test body begins in frame 1. The
        // numbers after @ in the expected logs rely on this.
        world.Frame();  // frame 1: first-frame steps
    }
    lb::test::TestWorld world;
    GameObject* obj = nullptr;
    Stepper* s = nullptr;
};

TEST_F(SequenceTest, RunsAtOnceUpToTheFirstWait) {
    s->StartSequence(s->Twice());
    // Checked before any further frame: the part ahead of the first wait runs inside StartSequence
    // itself.
    EXPECT_EQ(s->log, (std::vector<std::string>{"a@1"}));
    world.Frames(2);
    EXPECT_EQ(s->log, (std::vector<std::string>{"a@1", "b@2", "c@3"}));
    // A sequence that has run to its end is no longer counted, with no call needed to clear it
    // away.
    EXPECT_EQ(s->RunningSequences(), 0u);
}

TEST_F(SequenceTest, ZeroWaitTakesOneFrame) {
    s->StartSequence(s->WaitThenNote(0, "zero"));
    // Even a wait of zero suspends, so the note is missing until the next frame, frame 2.
    EXPECT_TRUE(s->log.empty());
    world.Frame();
    EXPECT_EQ(s->log, (std::vector<std::string>{"zero@2"}));
}

// A wait, a fixed frame step and the frame on which the sequence should go on. With 0.3 s steps a
// wait of 0.5 s is not over in frame 2 (0.3 s passed) but is in frame 3 (0.6 s).
struct WaitCase {
    float seconds;
    float dt;
    uint64_t expectedFrame;  // the frame on which the wait is over (started in frame 1)
};

class WaitSecondsTest : public SequenceTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitSecondsTest, ResumesOnTheFirstFrameThatReachesTheWait) {
    const WaitCase c = GetParam();
    s->StartSequence(s->WaitThenNote(c.seconds, "w"));
    // Stops at the first note, or after 400 frames, so a sequence that never resumes fails the
    // size check below instead of hanging the test.
    for (int i = 0; i < 400 && s->log.empty(); ++i) world.Frame(c.dt);
    ASSERT_EQ(s->log.size(), 1u);
    EXPECT_EQ(s->log[0], "w@" + std::to_string(c.expectedFrame));
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitSecondsTest,
                         ::testing::Values(WaitCase{1.0f, 1.0f / 60, 61},   // 60 frames later
                                           WaitCase{1.0f, 0.02f, 51},       // 0.02 s steps add up short of 1
                                           WaitCase{0.5f, 0.3f, 3},         // 0.6 s passed after two frames
                                           WaitCase{0.01f, 1.0f / 60, 2}));

TEST_F(SequenceTest, WaitsStopWhileTheTimeScaleIsZero) {
    s->StartSequence(s->WaitThenNote(0.5f, "w"));
    world.time.SetTimeScale(0);
    // Frames still run at a time scale of zero, but no game time passes, so the wait makes no
    // progress.
    world.Frames(200);
    EXPECT_TRUE(s->log.empty());
    world.time.SetTimeScale(1);
    world.Wait(0.5f);
    EXPECT_EQ(s->log.size(), 1u);
}

TEST_F(SequenceTest, ManyRunSideBySide) {
    s->StartSequence(s->WaitThenNote(0.2f, "late"));
    s->StartSequence(s->WaitThenNote(0.1f, "early"));
    s->StartSequence(s->Twice());
    world.Wait(0.25f);
    ASSERT_EQ(s->log.size(), 5u);
    EXPECT_EQ(s->log[0], "a@1");
    // The first three entries come from Twice in frames 1 to 3. The shorter wait then ends first
    // although it was started second.
    EXPECT_EQ(s->log[3].substr(0, 5), "early");
    EXPECT_EQ(s->log[4].substr(0, 4), "late");
}

TEST_F(SequenceTest, AwaitingASequenceRunsItFirst) {
    s->StartSequence(s->Outer());
    EXPECT_EQ(s->log, (std::vector<std::string>{"outer-start"}));
    world.Wait(0.12f);
    ASSERT_EQ(s->log.size(), 3u);
    EXPECT_EQ(s->log[1].substr(0, 6), "inner@");
    // Takes the frame number that follows "inner@" and expects the same one for the outer
    // sequence, so finishing the inner one costs no extra frame.
    EXPECT_EQ(s->log[2], "outer-end@" + s->log[1].substr(6)) << "the outer one goes on in the same frame";
}

TEST_F(SequenceTest, StopAllEndsEverySequenceOfThatComponentOnly) {
    auto* other = world.scene().CreateObject("O")->AddComponent<Stepper>();
    s->StartSequence(s->WaitThenNote(0.1f, "mine"));
    // Outer has already written its first note and is waiting on Inner when the stop comes, so
    // neither may write again.
    s->StartSequence(s->Outer());
    other->StartSequence(other->WaitThenNote(0.1f, "theirs"));
    s->StopAllSequences();
    EXPECT_EQ(s->RunningSequences(), 0u);
    world.Wait(0.3f);
    EXPECT_EQ(s->log, (std::vector<std::string>{"outer-start"}));
    EXPECT_EQ(other->log.size(), 1u);
}

TEST_F(SequenceTest, StoppingFromInsideEndsAtTheNextWait) {
    s->StartSequence(s->StopSelfMidway());
    world.Frames(3);
    EXPECT_EQ(s->log, (std::vector<std::string>{"before"}));
    EXPECT_EQ(s->RunningSequences(), 0u);
}

TEST_F(SequenceTest, DeactivatingTheObjectEndsItsSequences) {
    s->StartSequence(s->WaitThenNote(0.1f, "w"));
    obj->SetActive(false);
    // Becoming active again doesn't bring the sequences back: the wait was dropped, not paused.
    obj->SetActive(true);
    world.Wait(0.3f);
    EXPECT_TRUE(s->log.empty());
}

TEST_F(SequenceTest, DeactivatingAParentEndsTheChildsSequences) {
    auto* child = world.scene().CreateObject("C", &obj->transform())->AddComponent<Stepper>();
    child->StartSequence(child->WaitThenNote(0.1f, "w"));
    obj->SetActive(false);
    // Only the parent was switched off; the child's sequences end as well because it is no longer
    // active in the scene.
    EXPECT_EQ(child->RunningSequences(), 0u);
}

TEST_F(SequenceTest, DisablingTheComponentAloneKeepsThem) {
    s->StartSequence(s->WaitThenNote(0.1f, "w"));
    // Unlike deactivating the object, this leaves the wait running, and the note is still written.
    s->SetEnabled(false);
    world.Wait(0.2f);
    EXPECT_EQ(s->log.size(), 1u);
}

TEST_F(SequenceTest, DestroyingTheObjectEndsThem) {
    s->StartSequence(s->WaitThenNote(0.1f, "w"));
    world.scene().Destroy(obj);
    // Checked before the next frame: the sequences are dropped by Destroy itself, not later when
    // the object is cleaned up.
    EXPECT_EQ(world.scene().sequences().Count(), 0u);
    world.Wait(0.2f);  // nothing resumes into a freed component
}

TEST_F(SequenceTest, AHiddenObjectStartsNothing) {
    obj->SetActive(false);
    // Not even the part before the first wait runs, so "a@1" is missing. Calling Twice() only
    // creates the sequence; StartSequence is what would run it.
    s->StartSequence(s->Twice());
    EXPECT_TRUE(s->log.empty());
    EXPECT_EQ(s->RunningSequences(), 0u);
}

class Invoked : public Component {
public:
    int calls = 0;
    void Ping() { ++calls; }
    // Gives the method the name under which Invoke can find it.
    static void Reflect(Schema<Invoked>& s) { s.Operation("Ping", &Invoked::Ping); }
};

TEST_F(SequenceTest, InvokeCallsAnOperationByNameAfterADelay) {
    // Registers the class so that its operations can be looked up by name when the delay is over.
    Registry::Get().Register<Invoked>("Invoked");
    auto* inv = world.scene().CreateObject("I")->AddComponent<Invoked>();
    inv->Invoke("Ping", 0.25f);
    world.Wait(0.2f);
    EXPECT_EQ(inv->calls, 0);
    // Brings the total to about 0.26 s, just past the delay of 0.25 s. The longer wait afterwards
    // shows that the call isn't repeated.
    world.Wait(0.06f);
    EXPECT_EQ(inv->calls, 1);
    world.Wait(1);
    EXPECT_EQ(inv->calls, 1);
    LogCapture logs;
    // An unknown name is reported in the log and doesn't fail the caller. The capture has to exist
    // before this call to see the message.
    inv->Invoke("Nope", 0);
    world.Frame();
    EXPECT_TRUE(logs.Contains("no operation 'Nope'"));
}

}  // namespace
}  // namespace lb
