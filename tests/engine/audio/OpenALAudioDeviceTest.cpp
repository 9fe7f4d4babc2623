// The OpenAL device. Most of it needs an output device; without one (the CI
// machine has no sound card) those tests skip. OpenAL Soft's null backend
// stands in for a sound card: run with ALSOFT_DRIVERS=null.
#include "engine/audio/AudioClip.h"
#include "engine/audio/OpenALAudioDevice.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace lb {
namespace {

// Compares axis by axis with a tolerance, as rotated and scaled vectors carry float error.
void ExpectVec(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

// ToOpenAL flips z between the engine's axes and OpenAL's. BlendedOffset turns the offset from
// listener to voice into the listener's own axes and scales it by the blend, but doesn't flip:
// straight ahead is still +z in its result. The offset (6, 3, 0) is 6 ahead and 3 up when facing
// +x, so half of it is (0, 1.5, 3).
TEST(OpenALAxes, ZIsFlippedAndABlendedVoiceSitsInTheListenersAxes) {
    ExpectVec(OpenALAudioDevice::ToOpenAL({1, 2, 3}), {1, 2, -3});
    // Facing +x with y up: -z is on the right.
    ListenerPose pose;
    pose.position = {10, 0, 0};
    pose.forward = {1, 0, 0};
    ExpectVec(OpenALAudioDevice::BlendedOffset(pose, {10, 0, -4}, 1), {4, 0, 0});
    ExpectVec(OpenALAudioDevice::BlendedOffset(pose, {10, 0, -4}, 0.5f), {2, 0, 0});
    ExpectVec(OpenALAudioDevice::BlendedOffset(pose, {16, 3, 0}, 0.5f), {0, 1.5f, 3});
    // At blend 0 the voice sits on the listener wherever it was placed, so it has no direction or
    // distance.
    ExpectVec(OpenALAudioDevice::BlendedOffset(pose, {16, 3, 0}, 0), {0, 0, 0});
}

// The second half holds on machines with and without a sound card: it first finds out which kind
// this is, then checks the matching result.
TEST(CreateAudioDevice, HeadlessGivesTheNullDeviceAndNoDeviceFallsBackWithALine) {
    {
        LogCapture log;
        EXPECT_STREQ(CreateAudioDevice(true)->name(), "null");
        EXPECT_TRUE(log.Lines().empty());
    }
    std::string error;
    // The opened device is a temporary that is destroyed at the end of this statement. That
    // matters, because a second device can't be opened while one is alive, and CreateAudioDevice
    // below would then fall back to the null device. On failure the error text is kept to build
    // the expected log line.
    const bool haveDevice = OpenALAudioDevice::Open(error) != nullptr;
    LogCapture log;
    auto device = CreateAudioDevice(false);
    if (haveDevice) {
        EXPECT_STREQ(device->name(), "openal");
        EXPECT_TRUE(log.Lines().empty());
    } else {
        EXPECT_STREQ(device->name(), "null");
        EXPECT_EQ(log.Count("audio: no sound device (" + error + "); playing silently"), 1u);
        EXPECT_FALSE(error.empty());
    }
}

// Opens a real device for each test and closes it when the fixture is destroyed, so the next test
// can open its own.
class OpenALDevice : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device = OpenALAudioDevice::Open(error);
        // A skip in SetUp also keeps the test body from running, so the tests can use device
        // without a null check.
        if (!device) GTEST_SKIP() << "no sound device: " << error;
    }
    // For voices that must hold an OpenAL source; a voice without one fails the test. To check
    // that a source is gone, call ReadSource directly.
    OpenALAudioDevice::SourceInfo Source(VoiceId v) {
        OpenALAudioDevice::SourceInfo info;
        EXPECT_TRUE(device->ReadSource(v, info));
        return info;
    }
    std::unique_ptr<OpenALAudioDevice> device;
    // A second of a 440 Hz-ish square, and a short stereo click.
    AudioClip mono{"mono", 8000, 1, [] {
                       std::vector<int16_t> s(8000);
                       // The sign changes every 9 samples, so a period is 18 samples: 8000 / 18 is
                       // about 444 Hz.
                       for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 9) % 2 ? 8000 : -8000;
                       return s;
                   }()};
    // 400 frames of two channels at 8000 Hz, 50 ms in all.
    AudioClip stereo{"stereo", 8000, 2, std::vector<int16_t>(2 * 400, 1000)};
};

// The fixture already holds the one device, so this Open has to fail and say why.
TEST_F(OpenALDevice, OnlyOneDeviceAtATime) {
    std::string error;
    EXPECT_FALSE(OpenALAudioDevice::Open(error));
    EXPECT_NE(error.find("already open"), std::string::npos) << error;
}

// A fully 3D voice gets its world position, flipped to OpenAL's axes. With a lower blend the
// source is placed relative to the listener instead. OpenAL doesn't position multi-channel
// buffers, so a stereo clip has to be mixed down to one channel as soon as it is to be heard in
// 3D.
TEST_F(OpenALDevice, PlacesVoicesIn2DAnd3D) {
    struct Case {
        const char* name;
        const AudioClip* clip;
        float blend;
        bool relative;
        Vec3 position;  // OpenAL axes
        int channels;
    };
    const std::vector<Case> cases{
        {"2D mono", &mono, 0, true, {0, 0, 0}, 1},
        {"2D stereo stays stereo", &stereo, 0, true, {0, 0, 0}, 2},
        {"3D mono", &mono, 1, false, {1, 2, -3}, 1},
        {"3D stereo is mixed down", &stereo, 1, false, {1, 2, -3}, 1},
        // Listener at the origin facing +z: the half-way point, in its axes.
        {"half 3D", &mono, 0.5f, true, {0.5f, 1, -1.5f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VoiceId v = device->CreateVoice();
        PlayParams p;
        p.volume = 0.6f;
        p.pitch = 1.5f;
        // OpenAL runs in real time, and the stereo clip lasts a mere 50 ms; looping keeps it from
        // ending before the state is read.
        p.loop = true;
        p.spatialBlend = c.blend;
        p.position = {1, 2, 3};
        device->Play(v, *c.clip, p);
        const auto info = Source(v);
        EXPECT_EQ(info.relative, c.relative);
        ExpectVec(info.position, c.position);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_FLOAT_EQ(info.gain, 0.6f);
        EXPECT_FLOAT_EQ(info.pitch, 1.5f);
        EXPECT_TRUE(info.looping);
        EXPECT_EQ(info.state, OpenALAudioDevice::SourceInfo::State::Playing);
        EXPECT_TRUE(device->IsPlaying(v));
        device->DestroyVoice(v);
    }
    // Each voice was destroyed in its turn, so a source missing here has leaked.
    EXPECT_EQ(device->FreeSources(), device->SourceCount());
}

// The position's z changes sign on the way to OpenAL. The two directions have no z part, so they
// arrive as they were given.
TEST_F(OpenALDevice, TheListenerPoseAndVolumeReachOpenAL) {
    device->SetListenerPose({1, 2, 3}, {1, 0, 0}, {0, 1, 0});
    device->SetListenerVolume(0.3f);
    const auto l = device->ReadListener();
    ExpectVec(l.position, {1, 2, -3});
    ExpectVec(l.at, {1, 0, 0});
    ExpectVec(l.up, {0, 1, 0});
    EXPECT_FLOAT_EQ(l.gain, 0.3f);

    const VoiceId v = device->CreateVoice();
    PlayParams p;
    p.loop = true;
    p.volume = 0.5f;
    device->Play(v, mono, p);
    // Voice volume times listener volume: 0.5 * 0.3.
    EXPECT_FLOAT_EQ(device->OutputVolume(v), 0.15f);
}

// Pause and PauseAll both leave the OpenAL source paused, but the device answers differently:
// after Pause the voice no longer counts as playing, after PauseAll it does. IsPlaying therefore
// can't be read off the source state alone.
TEST_F(OpenALDevice, PauseResumeAndStop) {
    const VoiceId v = device->CreateVoice();
    PlayParams p;
    p.loop = true;
    device->Play(v, mono, p);
    device->Pause(v);
    EXPECT_TRUE(device->IsPaused(v));
    EXPECT_FALSE(device->IsPlaying(v));
    EXPECT_EQ(Source(v).state, OpenALAudioDevice::SourceInfo::State::Paused);
    device->Resume(v);
    EXPECT_TRUE(device->IsPlaying(v));
    device->PauseAll();
    EXPECT_TRUE(device->IsPlaying(v)) << "held, not stopped";
    EXPECT_EQ(Source(v).state, OpenALAudioDevice::SourceInfo::State::Paused);
    EXPECT_EQ(device->OutputVolume(v), 0.0f);
    device->ResumeAll();
    EXPECT_EQ(Source(v).state, OpenALAudioDevice::SourceInfo::State::Playing);
    device->Stop(v);
    EXPECT_FALSE(device->IsPlaying(v));
    // Read directly and not through Source(), which would count the missing source as a failure.
    OpenALAudioDevice::SourceInfo info;
    EXPECT_FALSE(device->ReadSource(v, info)) << "a stopped voice gives its source back";
    EXPECT_EQ(device->FreeSources(), device->SourceCount());
}

TEST_F(OpenALDevice, AOneShotEndsAndIsFreed) {
    AudioClip click{"click", 8000, 1, std::vector<int16_t>(200, 500)};  // 25 ms
    device->PlayClipAtPoint(click, {0, 0, 1}, 1);
    EXPECT_EQ(device->VoiceCount(), 1u);
    // OpenAL plays on its own clock; give it up to two seconds.
    for (int i = 0; i < 200 && device->VoiceCount() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The sleep lets the sound run out; this call gives the device its turn to notice and free
        // the voice. The step passed in doesn't make the clip end sooner.
        device->Advance(0.01f);
    }
    EXPECT_EQ(device->VoiceCount(), 0u);
    EXPECT_EQ(device->FreeSources(), device->SourceCount());
}

// Sources are a fixed pool. A one-shot may take the source of an older one-shot, and so may a
// created voice, but nothing takes a source from a created voice.
TEST_F(OpenALDevice, WhenSourcesRunOutTheOldestOneShotGivesWay) {
    const VoiceId music = device->CreateVoice();
    PlayParams p;
    p.loop = true;
    device->Play(music, mono, p);
    const size_t sources = device->SourceCount();
    // The music holds one source, so sources - 1 one-shots fit and the last six each push out an
    // older one. The clip lasts a second, long enough for them to overlap.
    for (size_t i = 0; i < sources + 5; ++i) device->PlayClipAtPoint(mono, {float(i), 0, 0}, 1);
    EXPECT_TRUE(device->IsPlaying(music)) << "a source's own voice is never robbed";
    EXPECT_EQ(device->VoiceCount(), sources) << "the music plus as many one-shots as fit";
    EXPECT_EQ(device->FreeSources(), 0u);

    // Looping voices take the one-shots' sources; once the music and loops hold
    // every source, a new sound is dropped, with one line however often it happens.
    std::vector<VoiceId> loops;
    // One loop fewer than there are sources, as the music keeps its own. Writing i + 1 < sources
    // avoids the wrap-around that sources - 1 would have at zero.
    for (size_t i = 0; i + 1 < sources; ++i) {
        loops.push_back(device->CreateVoice());
        device->Play(loops.back(), mono, p);
    }
    EXPECT_EQ(device->VoiceCount(), sources);
    for (VoiceId l : loops) EXPECT_TRUE(device->IsPlaying(l));
    // Starts capturing here, so the count covers the two refused plays below and nothing earlier.
    LogCapture log;
    const VoiceId late = device->CreateVoice();
    device->Play(late, mono, p);
    device->Play(late, mono, p);
    EXPECT_FALSE(device->IsPlaying(late));
    EXPECT_EQ(log.Count("audio: all " + std::to_string(sources) +
                        " OpenAL sources busy; dropping sounds"),
              1u);
}

}  // namespace
}  // namespace lb
