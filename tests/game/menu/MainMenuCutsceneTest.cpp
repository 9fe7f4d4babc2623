// The menu's background loop of flying pictures.
#include "support/TestWorld.h"

#include "game/menu/MainMenuCutscene.h"
#include "game/menu/MenuRegistration.h"

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace lb::game {
namespace {

// One frame of game time. The checks below allow one and a half of these, since a start can only
// be seen at a frame boundary.
constexpr float kDt = 1.0f / 60;

// Builds a row of pictures and records when each fly begins, so tests can compare the order and
// the gaps with the queued random numbers.
class CutsceneTest : public ::testing::Test {
protected:
    CutsceneTest() {
        RegisterAnimComponents();
        RegisterMenuComponents();
        clip->name = "fly";
        clip->assetName = "fly";
        clip->length = 0.5f;  // shorter than a fly, so every start is seen
    }

    void Build(int pictures, float flyTime = 1.0f) {
        Scene& s = world.scene();
        for (int i = 0; i < pictures; ++i) {
            auto* a = s.CreateObject("Picture" + std::to_string(i))->AddComponent<Animation>();
            // Otherwise a picture could start without the cutscene and be recorded as a fly.
            a->playAutomatically = false;
            a->AddClip(clip.get());
            anims.push_back(a);
        }
        cutscene = s.CreateObject("Cutscene")->AddComponent<MainMenuCutscene>();
        cutscene->m_pictures = anims;
        cutscene->m_flyAnim = "fly";
        cutscene->m_flyTime = flyTime;
        // With no picture marked as playing, a fly that begins in the very first frame is still
        // recorded as a start.
        wasPlaying.assign(size_t(pictures), false);
    }

    struct Start {
        int picture;
        double time;
    };
    /// Runs frames for `seconds` of game time, noting every fly that starts.
    void Run(double seconds) {
        // Measured in game time, so this loop would never end at time scale 0. The small margin
        // below keeps rounding in the summed frame times from adding an extra frame.
        const double until = world.time.time() + seconds;
        while (world.time.time() < until - 1e-9) {
            world.Frame(kDt);
            for (size_t i = 0; i < anims.size(); ++i) {
                const bool playing = anims[i]->IsPlaying("fly");
                // Only the change from not playing to playing counts. The time is taken after the
                // frame, so a start in the first frame is stored as kDt, not 0.
                if (playing && !wasPlaying[i]) starts.push_back({int(i), world.time.time()});
                wasPlaying[i] = playing;
            }
        }
    }

    // Declared before `world` and so destroyed after it: the animations were given only the raw
    // pointer to this clip.
    std::shared_ptr<AnimationClip> clip = std::make_shared<AnimationClip>();
    lb::test::TestWorld world;
    std::vector<Animation*> anims;
    std::vector<bool> wasPlaying;
    MainMenuCutscene* cutscene = nullptr;
    std::vector<Start> starts;
};

TEST_F(CutsceneTest, OnePictureFliesAgainAfterEachFlyWithoutResting) {
    Build(1);
    // Flies start about once a second, which gives six in 5.5 s; five are enough to compare four
    // gaps.
    Run(5.5);
    ASSERT_GE(starts.size(), 5u);
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i].picture, 0);
        EXPECT_NEAR(starts[i].time - starts[i - 1].time, 1.0, 1.5 * kDt) << "fly " << i;
    }
}

TEST_F(CutsceneTest, ThreePicturesRestBetweenButNotFromTheLastToTheFirst) {
    // The numbers are used in the order of the rests: 3 s after picture 0, 5 s after picture 1,
    // then none after picture 2, so the 2 goes to picture 0 in the second round. The starts fall
    // about 0, 4, 10, 11 and 14 s after the first, within the 15 s run.
    world.random.QueueNext(3);
    world.random.QueueNext(5);
    world.random.QueueNext(2);
    Build(3);
    Run(15);
    ASSERT_GE(starts.size(), 5u);
    const std::vector<int> order{0, 1, 2, 0, 1};
    const std::vector<double> gaps{1 + 3, 1 + 5, 1, 1 + 2};
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(starts[i].picture, order[i]) << "start " << i;
    for (size_t i = 0; i < gaps.size(); ++i)
        EXPECT_NEAR(starts[i + 1].time - starts[i].time, gaps[i], 1.5 * kDt) << "gap " << i;
    EXPECT_NEAR(starts[0].time, kDt, 1e-6) << "the cycle starts on the first frame";
}

TEST_F(CutsceneTest, RestsAreWholeSecondsFromOneToFive) {
    Build(2, 0.5f);
    // Nothing is queued, so the rests are drawn freely. A round takes at most 0.5 + 5 + 0.5 = 6 s,
    // which gives about 20 rests here; the final count makes sure that the loop really checked
    // some.
    Run(120);
    int rests = 0;
    for (size_t i = 1; i < starts.size(); ++i) {
        if (starts[i - 1].picture != 0) continue;  // only 0 -> 1 rests
        const double rest = starts[i].time - starts[i - 1].time - 0.5;
        const double whole = std::round(rest);
        EXPECT_NEAR(rest, whole, 1.5 * kDt);
        EXPECT_GE(whole, 1);
        EXPECT_LE(whole, 5);
        ++rests;
    }
    EXPECT_GE(rests, 10);
}

TEST_F(CutsceneTest, TheCycleStandsStillAtTimeScaleZeroAndGoesOnAfter) {
    world.random.QueueNext(2);
    Build(2);
    Run(0.5);  // picture 0 is flying
    ASSERT_EQ(starts.size(), 1u);
    world.time.SetTimeScale(0);
    // Plain frames, because Run() waits for game time to pass. 600 frames would be 10 s at normal
    // speed, more than the remaining fly and the rest together.
    for (int i = 0; i < 600; ++i) world.Frame(kDt);  // no game time passes
    EXPECT_EQ(cutscene->m_pictureID, 0);
    EXPECT_TRUE(cutscene->m_playing);
    world.time.SetTimeScale(1);
    Run(3.0);  // the rest of the fly, the 2 s rest and half the next fly
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].picture, 1);
    // 1 s of flying plus the 2 s rest: the frozen frames add nothing to the gap.
    EXPECT_NEAR(starts[1].time - starts[0].time, 3.0, 1.5 * kDt);
}

TEST_F(CutsceneTest, NoPicturesIsLoggedOnceAndNothingFlies) {
    Build(0);
    LogCapture log;
    // Some 120 frames pass, yet the message may appear only once.
    Run(2);
    EXPECT_EQ(log.Count("MainMenuCutscene: m_pictures is empty, nothing to fly"), 1u);
    EXPECT_FALSE(cutscene->m_playing);
}

}  // namespace
}  // namespace lb::game
