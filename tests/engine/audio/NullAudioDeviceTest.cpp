// The headless device: its voices keep time, and every play start is recorded.
#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lb {
namespace {

// Half a second of silence at 1 kHz.
AudioClip HalfSecond(const std::string& name = "beep") {
    // 500 samples on one channel at 1000 samples a second make 0.5 s, the length that the times in
    // the tests below are worked out from.
    return AudioClip(name, 1000, 1, std::vector<int16_t>(500));
}

// Lets `seconds` pass in 1/100 s frames.
void AdvanceInFrames(NullAudioDevice& d, float seconds) {
    // Rounding, not truncation: a product that lands just under a whole number, say 48.99999,
    // would otherwise lose a frame.
    const int frames = int(std::lround(seconds * 100));
    // Small steps add up float error the way a running game does, so the "at its end" case also
    // covers the rounding of 50 additions of 0.01f.
    for (int i = 0; i < frames; ++i) d.Advance(0.01f);
}

// A voice lasts clip length over pitch: 0.5 s at pitch 2 is over after 0.25 s, and at pitch 0.5 it
// needs 1 s, so it is still playing at 0.9 s. The cases sit a frame either side of the end where
// that matters.
TEST(NullAudioDevice, AVoiceEndsAfterItsLengthOverPitchUnlessLooping) {
    const AudioClip clip = HalfSecond();
    struct Case {
        const char* name;
        float pitch;
        bool loop;
        float after;
        bool playing;
    };
    const std::vector<Case> cases{
        {"just before its end", 1, false, 0.49f, true},
        {"at its end, in 1/100 s frames", 1, false, 0.5f, false},
        {"twice as fast: done at 0.25 s", 2, false, 0.25f, false},
        {"twice as fast, not yet", 2, false, 0.24f, true},
        {"half speed, still going at 0.9 s", 0.5f, false, 0.9f, true},
        {"looping goes on", 1, true, 3.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NullAudioDevice d;
        const VoiceId v = d.CreateVoice();
        PlayParams p;
        p.pitch = c.pitch;
        p.loop = c.loop;
        d.Play(v, clip, p);
        // Without this check, the cases that expect silence would also pass if Play had never
        // started the voice.
        ASSERT_TRUE(d.IsPlaying(v));
        AdvanceInFrames(d, c.after);
        EXPECT_EQ(d.IsPlaying(v), c.playing);
        // A voice that is still going has a non-zero time, so the rewind is checked for ended
        // voices alone.
        if (!c.playing) {
            EXPECT_EQ(d.PlaybackTime(v), 0.0f) << "an ended voice rewinds";
        }
        EXPECT_EQ(d.VoiceCount(), 1u) << "a source's voice stays until destroyed";
    }
}

// The steps add up to 0.7 s on a 0.5 s clip. The last one crosses the end, and what is left over
// carries into the next round: 0.7 - 0.5 = 0.2. A loop that simply restarted at zero would lose
// that 0.2 s and drift against real time.
TEST(NullAudioDevice, LoopingWrapsItsTime) {
    const AudioClip clip = HalfSecond();
    NullAudioDevice d;
    const VoiceId v = d.CreateVoice();
    PlayParams p;
    p.loop = true;
    d.Play(v, clip, p);
    d.Advance(0.2f);
    d.Advance(0.2f);
    d.Advance(0.3f);
    EXPECT_NEAR(d.PlaybackTime(v), 0.2f, 1e-5f);
}

// Walks one voice through pause, resume, stop and replay. The order matters, as each expected time
// builds on the steps before it.
TEST(NullAudioDevice, PauseHoldsTheVoiceAndStopRewindsIt) {
    const AudioClip clip = HalfSecond();
    NullAudioDevice d;
    const VoiceId v = d.CreateVoice();
    d.Play(v, clip, PlayParams{});
    d.Advance(0.2f);
    d.Pause(v);
    EXPECT_FALSE(d.IsPlaying(v));
    EXPECT_TRUE(d.IsPaused(v));
    // Longer than the whole clip, so a pause that let time run would end and rewind the voice
    // instead of leaving it at 0.2 s.
    d.Advance(1.0f);
    EXPECT_NEAR(d.PlaybackTime(v), 0.2f, 1e-6f) << "paused time does not run";
    d.Resume(v);
    EXPECT_TRUE(d.IsPlaying(v));
    // 0.2 s before the pause plus 0.2 s after it gives 0.4 s, still short of the 0.5 s end, so the
    // Stop below acts on a voice that is playing.
    d.Advance(0.2f);
    EXPECT_NEAR(d.PlaybackTime(v), 0.4f, 1e-6f);
    d.Stop(v);
    EXPECT_FALSE(d.IsPlaying(v));
    EXPECT_FALSE(d.IsPaused(v));
    EXPECT_EQ(d.PlaybackTime(v), 0.0f);
    d.Resume(v);
    EXPECT_FALSE(d.IsPlaying(v)) << "a stopped voice has nothing to resume";

    // Play on a playing voice starts over.
    d.Play(v, clip, PlayParams{});
    d.Advance(0.3f);
    // The voice is 0.3 s in when it is played again. Its time must read zero at once, before
    // another Advance.
    d.Play(v, clip, PlayParams{});
    EXPECT_EQ(d.PlaybackTime(v), 0.0f);
    EXPECT_TRUE(d.IsPlaying(v));
}

// PauseAll differs from Pause: a held voice still answers true to IsPlaying, while its time stands
// still and its output drops to zero. Code that polls IsPlaying to learn whether a sound has
// finished is therefore not misled by a global pause.
TEST(NullAudioDevice, PauseAllFreezesEveryVoiceAndSilencesIt) {
    const AudioClip clip = HalfSecond();
    NullAudioDevice d;
    const VoiceId v = d.CreateVoice();
    d.Play(v, clip, PlayParams{});
    d.Advance(0.1f);
    d.PauseAll();
    // Ten times the clip's length; if held time counted, the voice would have ended long before
    // ResumeAll.
    d.Advance(5.0f);
    EXPECT_TRUE(d.IsPlaying(v)) << "still playing, only held";
    EXPECT_EQ(d.OutputVolume(v), 0.0f);
    d.ResumeAll();
    EXPECT_NEAR(d.PlaybackTime(v), 0.1f, 1e-6f);
    EXPECT_EQ(d.OutputVolume(v), 1.0f);
}

// The test holds no voice id for a one-shot, so it follows the sound through Plays() and
// VoiceCount(). Unlike a voice made by CreateVoice, which stays until it is destroyed, this one is
// removed by the device once its clip has run out.
TEST(NullAudioDevice, AOneShotAtAPointIsRecordedOnceAndFreedWhenDone) {
    const AudioClip clip = HalfSecond("door_open");
    NullAudioDevice d;
    d.PlayClipAtPoint(clip, {1, 2, 3}, 0.75f);
    ASSERT_EQ(d.Plays().size(), 1u);
    const PlayRecord& r = d.Plays()[0];
    EXPECT_EQ(r.clip, "door_open");
    EXPECT_TRUE(r.atPoint);
    EXPECT_TRUE(r.spatial);
    EXPECT_EQ(r.owner, "");
    EXPECT_EQ(r.position, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(r.volume, 0.75f);
    EXPECT_EQ(r.ToString(), "sound = door_open at 1 2 3 volume 0.75");
    EXPECT_EQ(d.VoiceCount(), 1u);
    // 50 frames of 0.01 s cover the 0.5 s clip, and the voice goes in the same Advance that
    // reaches the end.
    AdvanceInFrames(d, 0.5f);
    EXPECT_EQ(d.VoiceCount(), 0u);
    EXPECT_EQ(d.Plays().size(), 1u) << "time passing records nothing";
}

// The text form is compared exactly, so the number format is part of the contract: six significant
// digits, as in 0.333333 and 1.23457e+06, and negative zero printed as 0. A record with an owner
// shows the owner's path and leaves its position out, as the Door 2 case does with 4 5 6.
TEST(NullAudioDevice, RecordLinesNameTheObjectOrThePoint) {
    struct Case {
        const char* owner;
        Vec3 position;
        float volume;
        const char* line;
    };
    const std::vector<Case> cases{
        {"Player", {0, 0, 0}, 1, "sound = step at Player volume 1"},
        {"Level/Doors/Door 2", {4, 5, 6}, 0.5f, "sound = step at Level/Doors/Door 2 volume 0.5"},
        {"", {1.5f, -2, 1.0f / 3}, 1.0f / 3, "sound = step at 1.5 -2 0.333333 volume 0.333333"},
        {"", {-0.0f, 1234567.0f, 1e-7f}, 0, "sound = step at 0 1.23457e+06 1e-07 volume 0"},
    };
    for (const Case& c : cases) {
        PlayRecord r;
        r.clip = "step";
        r.owner = c.owner;
        // Mirrors what the device records: a play at a point has no owner, a play on an object's
        // voice has one.
        r.atPoint = r.owner.empty();
        r.position = c.position;
        r.volume = c.volume;
        EXPECT_EQ(r.ToString(), c.line);
    }
}

// Records keep play order, and each holds the volumes as they were when the play started. The line
// shows the clamped voice volume, so 2.0 prints as 1, and leaves the listener's volume out.
TEST(NullAudioDevice, RecordsEachPlayNewestLast) {
    const AudioClip a = HalfSecond("a");
    const AudioClip b = HalfSecond("b");
    NullAudioDevice d;
    // Set before the plays, because the record takes the listener's volume at the start: 0.4 * 0.5
    // gives the effective 0.2 checked below.
    d.SetListenerVolume(0.5f);
    const VoiceId v = d.CreateVoice();
    PlayParams p;
    p.owner = "Enemy";
    p.volume = 0.4f;
    p.loop = true;
    d.Play(v, a, p);
    d.PlayClipAtPoint(b, {0, 1, 0}, 2.0f);
    EXPECT_EQ(d.PlayLines(), (std::vector<std::string>{"sound = a at Enemy volume 0.4",
                                                       "sound = b at 0 1 0 volume 1"}));
    const PlayRecord& r = d.Plays()[0];
    EXPECT_TRUE(r.loop);
    EXPECT_FLOAT_EQ(r.listenerVolume, 0.5f);
    EXPECT_FLOAT_EQ(r.effectiveVolume, 0.2f);
    d.Clear();
    EXPECT_TRUE(d.Plays().empty());
}

// The x position carries the play's index, which shows which records survive. With 5 plays too
// many, indices 0 to 4 are dropped from the front, so the first kept is 5 and the last is
// kMaxRecords + 4.
TEST(NullAudioDevice, KeepsOnlyTheNewestRecords) {
    const AudioClip clip = HalfSecond();
    NullAudioDevice d;
    const size_t extra = 5;
    for (size_t i = 0; i < NullAudioDevice::kMaxRecords + extra; ++i)
        d.PlayClipAtPoint(clip, {float(i), 0, 0}, 1);
    ASSERT_EQ(d.Plays().size(), NullAudioDevice::kMaxRecords);
    EXPECT_EQ(d.Plays().front().position.x, float(extra));
    EXPECT_EQ(d.Plays().back().position.x, float(NullAudioDevice::kMaxRecords + extra - 1));
}

// The distance factor is minDistance over the distance, with the distance held between minDistance
// and maxDistance. At 10 m that is 2 / 10 = 0.2; at 400 m it stays at 2 / 20 = 0.1 and does not
// fall to silence. Spatial blend scales the distance first, so 8 m at blend 0.5 counts as 4 m and
// gives 2 / 4 = 0.5. The half-volume case multiplies all three: 0.5 * 0.5 * 0.2 = 0.05.
TEST(NullAudioDevice, OutputVolumeIsVoiceTimesListenerTimesDistance) {
    const AudioClip clip = HalfSecond();
    struct Case {
        const char* name;
        float volume;
        float listener;
        float blend;
        Vec3 position;
        float expected;
    };
    // Listener at the origin; minDistance 2, maxDistance 20.
    const std::vector<Case> cases{
        {"2D ignores distance", 0.8f, 0.5f, 0, {100, 0, 0}, 0.4f},
        {"listener volume 0 mutes everything", 1, 0, 0, {0, 0, 0}, 0},
        {"3D within min distance", 1, 1, 1, {0, 0, 1.5f}, 1},
        {"3D at 10 m", 1, 1, 1, {0, 0, 10}, 0.2f},
        {"3D beyond max distance", 1, 1, 1, {0, 0, 400}, 0.1f},
        {"3D at 10 m, listener at half", 0.5f, 0.5f, 1, {6, 0, 8}, 0.05f},
        {"half 3D at 8 m is heard at 4 m", 1, 1, 0.5f, {0, 8, 0}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NullAudioDevice d;
        d.SetListenerVolume(c.listener);
        const VoiceId v = d.CreateVoice();
        PlayParams p;
        p.volume = c.volume;
        p.spatialBlend = c.blend;
        p.position = c.position;
        p.minDistance = 2;
        p.maxDistance = 20;
        d.Play(v, clip, p);
        EXPECT_NEAR(d.OutputVolume(v), c.expected, 1e-6f);
        d.Stop(v);
        EXPECT_EQ(d.OutputVolume(v), 0.0f) << "a stopped voice is silent";
    }
}

// Output is worked out from the current state, with no new Play or Advance in between. With the
// default minDistance of 1, the distance goes 10, 2, 1 and the factor 0.1, 0.5, 1.0. The last step
// is voice 0.5 times listener 0.25.
TEST(NullAudioDevice, OutputFollowsTheListenerAndLaterVolumeChanges) {
    const AudioClip clip = HalfSecond();
    NullAudioDevice d;
    const VoiceId v = d.CreateVoice();
    PlayParams p;
    p.spatialBlend = 1;
    p.position = {0, 0, 10};
    d.Play(v, clip, p);
    EXPECT_NEAR(d.OutputVolume(v), 0.1f, 1e-6f);
    d.SetListenerPose({0, 0, 8}, {0, 0, 1}, {0, 1, 0});
    EXPECT_NEAR(d.OutputVolume(v), 0.5f, 1e-6f);
    d.SetVoicePosition(v, {0, 0, 9});
    EXPECT_NEAR(d.OutputVolume(v), 1.0f, 1e-6f);
    d.SetListenerVolume(0.25f);
    d.SetVoiceVolume(v, 0.5f);
    EXPECT_NEAR(d.OutputVolume(v), 0.125f, 1e-6f);
}

// Volume is kept in 0 to 1 and pitch in 0.05 to 4, so a pitch can never be zero, which would make
// length over pitch endless. NaN compares false with everything and needs a chosen answer: silence
// for volume, normal speed for pitch.
TEST(NullAudioDevice, VolumesAndPitchesAreClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in, volume, pitch;
    };
    for (const Case& c : {Case{0.5f, 0.5f, 0.5f}, Case{-1, 0, 0.05f}, Case{7, 1, 4},
                          Case{nan, 0, 1}, Case{std::numeric_limits<float>::infinity(), 1, 4}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ClampVolume(c.in), c.volume);
        EXPECT_EQ(ClampPitch(c.in), c.pitch);
        NullAudioDevice d;
        d.SetListenerVolume(c.in);
        EXPECT_EQ(d.listenerVolume(), c.volume);
    }
}

// The position is taken even when the directions are unusable, while forward and up are accepted
// or kept as a pair. In the third call forward is fine by itself, but up is parallel to it and
// leaves no sideways axis, so both old directions stay.
TEST(NullAudioDevice, DegenerateListenerDirectionsKeepTheLastPose) {
    NullAudioDevice d;
    d.SetListenerPose({1, 2, 3}, {1, 0, 0}, {0, 1, 0});
    d.SetListenerPose({4, 5, 6}, {0, 0, 0}, {0, 1, 0});  // no forward
    d.SetListenerPose({7, 8, 9}, {0, 1, 0}, {0, 2, 0});  // up along forward
    EXPECT_EQ(d.listenerPose().position, Vec3(7, 8, 9));
    EXPECT_EQ(d.listenerPose().forward, Vec3(1, 0, 0));
    EXPECT_EQ(d.listenerPose().up, Vec3(0, 1, 0));
    // Forward normalises to (0, 0, 1). Taking the part along it out of (0, 1, 1) leaves (0, 1, 0),
    // hence an up.y of 1.
    d.SetListenerPose({0, 0, 0}, {0, 0, 2}, {0, 1, 1});  // up squared against forward
    EXPECT_NEAR(glm::dot(d.listenerPose().up, d.listenerPose().forward), 0.0f, 1e-6f);
    EXPECT_NEAR(d.listenerPose().up.y, 1.0f, 1e-6f);
}

// AdvanceForFrame takes a frame number so that several callers can drive the device without time
// running double: three calls over two frames add 0.2 s, not 0.3 s.
TEST(NullAudioDevice, AdvancesOncePerFrameAndIgnoresUnknownVoices) {
    const AudioClip clip = HalfSecond();
    NullAudioDevice d;
    const VoiceId v = d.CreateVoice();
    d.Play(v, clip, PlayParams{});
    d.AdvanceForFrame(1, 0.1f);
    d.AdvanceForFrame(1, 0.1f);  // a second caller in the same frame
    d.AdvanceForFrame(2, 0.1f);
    EXPECT_NEAR(d.PlaybackTime(v), 0.2f, 1e-6f);
    // Neither a negative nor a NaN step may touch the clock. A NaN added once would stay in the
    // playback time from then on.
    d.Advance(-1);
    d.Advance(std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR(d.PlaybackTime(v), 0.2f, 1e-6f);

    // One voice has been created, so this id belongs to none. Calls on it must do nothing, which
    // lets a caller keep using an id after its voice is gone.
    const VoiceId unknown = v + 100;
    d.Play(unknown, clip, PlayParams{});
    d.Pause(unknown);
    d.Stop(unknown);
    d.DestroyVoice(unknown);
    EXPECT_FALSE(d.IsPlaying(unknown));
    EXPECT_EQ(d.Voice(unknown), nullptr);
    EXPECT_EQ(d.Plays().size(), 1u) << "a play on no voice is not recorded";
    // The voice is still playing here; destroying it needs no Stop first, and its id then behaves
    // like an unknown one.
    d.DestroyVoice(v);
    EXPECT_EQ(d.VoiceCount(), 0u);
    EXPECT_FALSE(d.IsPlaying(v));
}

}  // namespace
}  // namespace lb
