// Sound captions: which plays make a line, where the line says it came
// from, and how long lines stay.
#include "engine/render/SoundCaptions.h"

#include <gtest/gtest.h>

namespace lb::render {
namespace {

// Plays single sounds to a caption list and checks the lines that result. A rule from this table
// gives a play its text and its range, and may demand that the sound has a place; the listener's
// pose then gives the direction word. Hear adds a line or refreshes one with the same text, Update
// ages the lines until they lapse, and lines() shows them oldest first. The tests run from the
// direction word alone, through which plays are kept, to how long and how many lines stay.
const std::vector<CaptionRule> kRules = {
    {"footstep", "Footsteps", true, 15.f},
    {"door", "A door opens", false, 25.f},
    {"catch", "Caught", false, 0.f},
};

PlayHeard At(const std::string& clip, Vec3 p, bool spatial = true) { return {clip, p, spatial, 1}; }

TEST(SoundCaptions, DirectionIsTheNearestOfFourAroundTheListener) {
    ListenerPose ears;  // at the origin facing +z
    // The larger of the x and z offsets decides: {5, 0, 1} is right although it lies a little
    // ahead. Height plays no part, so a sound 8 straight up has no direction, and neither has one
    // about 0.7 away.
    struct Case {
        Vec3 p;
        const char* want;
    } cases[] = {{{0, 0, 5}, "ahead"}, {{0, 0, -5}, "behind"}, {{5, 0, 1}, "right"},
                 {{-5, 2, -1}, "left"}, {{0.5f, 0, 0.5f}, ""}, {{0, 8, 0}, ""}};
    for (const Case& c : cases) EXPECT_EQ(SoundCaptions::Direction(c.p, ears), c.want) << c.want;
    // Turned to face +x: what was on the right is ahead.
    ListenerPose turned;
    turned.forward = {1, 0, 0};
    EXPECT_EQ(SoundCaptions::Direction({5, 0, 0}, turned), "ahead");
    // Facing +x, the right hand points to -z, so +z is on the left.
    EXPECT_EQ(SoundCaptions::Direction({0, 0, 5}, turned), "left");
}

TEST(SoundCaptions, OnlyMatchingNearPlacedSoundsMakeLines) {
    ListenerPose ears;
    // The clip needs only to begin with the rule's word, in either case. A distance of 40 is past
    // the 15 of footsteps, while 20 is within the 25 of doors.
    struct Case {
        PlayHeard play;
        const char* want;  // "" for no line
    } cases[] = {
        {At("Footstep_Concrete_2", {-6, 0, 0}), "Footsteps (left)"},
        {At("footstep1", {0, 0, 0}, false), ""},  // the player's own, flat
        {At("footstep1", {0, 0, 40}), ""},        // too far
        {At("door_open", {0, 0, 20}), "A door opens (ahead)"},
        {At("catch_scream", {0, 0, 0}, false), "Caught"},
        {At("ambience_wind", {0, 0, 3}), ""},
        {{"door_open", {0, 0, 3}, true, 0}, ""},  // a muted source
    };
    for (const Case& c : cases) {
        // A fresh list for each case, so a line left by an earlier play cannot pass for this
        // one's.
        SoundCaptions captions;
        captions.Hear(c.play, ears, kRules);
        if (*c.want == 0) {
            EXPECT_TRUE(captions.lines().empty()) << c.play.clip;
        } else {
            ASSERT_EQ(captions.lines().size(), 1u) << c.play.clip;
            EXPECT_EQ(captions.lines()[0].text, c.want);
        }
    }
}

TEST(SoundCaptions, RepeatsRefreshOneLineAndLinesExpire) {
    ListenerPose ears;
    SoundCaptions captions;
    captions.Hear(At("footstep_a", {4, 0, 0}), ears, kRules);
    captions.Update(2.f);
    // Another clip, but the same rule and side give the same text, so the line's age goes from 2
    // back to 0.
    captions.Hear(At("footstep_b", {4, 0, 0}), ears, kRules);
    ASSERT_EQ(captions.lines().size(), 1u) << "the same line again, not two";
    EXPECT_FLOAT_EQ(captions.lines()[0].age, 0);
    captions.Update(SoundCaptions::kShowSeconds - 0.1f);
    EXPECT_EQ(captions.lines().size(), 1u);
    // The age is now 0.1 past kShowSeconds.
    captions.Update(0.2f);
    EXPECT_TRUE(captions.lines().empty());
}

TEST(SoundCaptions, AtMostAFewLinesTheOldestGoFirst) {
    ListenerPose ears;
    SoundCaptions captions;
    // Four directions make four different texts, so none refreshes another; the catch is the fifth
    // line and pushes out only "ahead".
    const Vec3 places[] = {{0, 0, 5}, {0, 0, -5}, {5, 0, 0}, {-5, 0, 0}};
    for (const Vec3& p : places) captions.Hear(At("door", p), ears, kRules);
    captions.Hear(At("catch", {0, 0, 0}, false), ears, kRules);
    ASSERT_EQ(captions.lines().size(), SoundCaptions::kMaxLines);
    EXPECT_EQ(captions.lines().front().text, "A door opens (behind)") << "the first one went";
    EXPECT_EQ(captions.lines().back().text, "Caught");
}

}  // namespace
}  // namespace lb::render
