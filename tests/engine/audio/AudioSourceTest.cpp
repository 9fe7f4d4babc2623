// AudioSource, AudioListener and one-shots at a point, in a scene on the null device.
#include "support/TestWorld.h"

#include "engine/audio/AudioAssets.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <limits>

namespace lb {
namespace {

// Drives sources, listeners and point one-shots in a test world whose audio service is a null
// device, which records each play and keeps the state of each voice. Tests call the components,
// advance the world by frames, then compare the component's own view with the device's records and
// voices. Some changes are checked straight after the call and others after a frame, and that
// difference is part of what is tested. The last test runs the same components with no device at
// all.
class AudioScene : public ::testing::Test {
protected:
    // The members already exist when this body runs, so the world can be given the address of the
    // device before any test creates a source.
    AudioScene() {
        RegisterAudioComponents();
        RegisterAudioAssets(world.assets);
        world.services.audio = &device;
    }

    // A source on a new object (under `parent` when given) that does not play on its own.
    AudioSource* Source(const std::string& name, const AudioClip* c, Transform* parent = nullptr) {
        GameObject* o = scene().CreateObject(name, parent);
        auto* s = o->AddComponent<AudioSource>();
        // A source plays on awake unless told otherwise, as the scene file test shows. Turning it
        // off leaves each test in charge of when sound starts.
        s->SetPlayOnAwake(false);
        s->SetClip(c);
        return s;
    }
    Scene& scene() { return world.scene(); }
    // A missing voice is reported as a test failure, and the caller then gets a default state
    // instead of a null dereference. That state is static because it is returned by reference.
    const NullAudioDevice::VoiceState& Voice(VoiceId v) {
        const auto* state = device.Voice(v);
        EXPECT_TRUE(state);
        static const NullAudioDevice::VoiceState none;
        return state ? *state : none;
    }

    // Declared first so it outlives the scenes that use it.
    NullAudioDevice device;
    lb::test::TestWorld world;
    // Half a second and a tenth of a second, at 1 kHz.
    AudioClip music{"music", 1000, 1, std::vector<int16_t>(500)};
    // The vector counts samples over both channels: 200 samples / 2 channels = 100 frames, which
    // is 0.1 s at 1000 Hz.
    AudioClip step{"step", 1000, 2, std::vector<int16_t>(200)};
};

TEST_F(AudioScene, VolumeIsClampedOnEveryWrite) {
    AudioSource* s = Source("Radio", &music);
    const FieldInfo* field = Registry::Get().Find("AudioSource")->FindField("volume");
    ASSERT_TRUE(field);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float written;
        float kept;
    };
    // Values above 1 become 1, negative ones become 0, and NaN is also kept as 0, so it cannot
    // spread into later volume sums.
    for (const Case& c : {Case{0.25f, 0.25f}, Case{1.5f, 1}, Case{-0.5f, 0}, Case{nan, 0},
                          Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.written);
        s->SetVolume(c.written);
        EXPECT_EQ(s->volume(), c.kept) << "from code";

        // Moves the volume off the expected value first. Otherwise the check after fromJson would
        // pass even if that write did nothing.
        s->SetVolume(0.5f);
        FieldContext ctx;
        if (std::isnan(c.written)) continue;  // JSON has no NaN
        ASSERT_TRUE(field->fromJson(*s, Json(c.written), ctx)) << ctx.error;
        EXPECT_EQ(s->volume(), c.kept) << "from a scene file or the console";
        EXPECT_EQ(field->format(*s), math::FormatFloat(c.kept));
    }

    // Small steps past the ends, as the breathing sound does every frame.
    s->SetVolume(0.95f);
    // 0.95 + 0.03 is 0.98 and the next step would be 1.01, so the clamp acts from the second step
    // on. On the way down, 1 / 0.03 is a little over 33, so 40 steps go well past 0.
    for (int i = 0; i < 10; ++i) s->SetVolume(s->volume() + 0.03f);
    EXPECT_EQ(s->volume(), 1.0f);
    for (int i = 0; i < 40; ++i) s->SetVolume(s->volume() - 0.03f);
    EXPECT_EQ(s->volume(), 0.0f);
}

TEST_F(AudioScene, AVolumeChangeReachesWhatPlaysAtOnceAndFromTheConsoleNextFrame) {
    AudioSource* s = Source("Radio", &music);
    s->SetLoop(true);
    s->Play();
    s->SetVolume(3);
    // No frame has run since SetVolume, so the setter itself must have passed the clamped value on
    // to the voice.
    EXPECT_EQ(Voice(s->voice()).params.volume, 1.0f);
    s->SetVolume(0.3f);
    EXPECT_FLOAT_EQ(Voice(s->voice()).params.volume, 0.3f);

    FieldContext ctx;
    ASSERT_TRUE(
        Registry::Get().Find("AudioSource")->FindField("volume")->fromJson(*s, Json(0.6), ctx));
    // A write through the reflected field is only required to reach the voice once a frame has
    // run, unlike the setter above.
    world.Frame();
    EXPECT_FLOAT_EQ(Voice(s->voice()).params.volume, 0.6f);
}

TEST_F(AudioScene, ASceneFileDeclaresASourceThatPlaysOnAwake) {
    const Json doc = Json::parse(R"({"objects": [{"name": "Level", "children": [
        {"name": "Radio", "position": [1, 2, 3], "components": [
            {"type": "AudioSource", "clip": "audio_music", "volume": 4, "loop": true, "spatialBlend": 1,
             "pitch": 1.5, "minDistance": 2}]}]}]})");
    // The callback runs inside LoadNow and uses doc by reference, so the scene must be loaded
    // while this test's locals are alive. Build errors are turned into test failures here, as the
    // loader only gets a bool.
    world.scenes->AddScene("Json", [&](Scene& s) {
        SceneBuilder builder(s, &world.assets);
        std::vector<BuildError> errors;
        const bool ok = builder.BuildScene(doc, "radio.json", errors);
        for (const auto& e : errors) ADD_FAILURE() << e.ToString();
        return ok;
    });
    ASSERT_TRUE(world.scenes->LoadNow("Json"));
    auto* s = scene().FindFirst<AudioSource>();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->volume(), 1.0f);
    ASSERT_EQ(device.Plays().size(), 1u);
    const PlayRecord& r = device.Plays()[0];
    // The record names the object by its path in the hierarchy. The file's volume of 4 appears as
    // 1, so the clamp also holds for values read from a scene.
    EXPECT_EQ(r.ToString(), "sound = audio_music at Level/Radio volume 1");
    EXPECT_TRUE(r.loop);
    EXPECT_TRUE(r.spatial);
    EXPECT_EQ(r.position, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(Voice(s->voice()).params.pitch, 1.5f);
    EXPECT_FLOAT_EQ(Voice(s->voice()).params.minDistance, 2.0f);
}

TEST_F(AudioScene, AOnceClipStopsAfterItsLengthInRealTime) {
    AudioSource* s = Source("Radio", &music);
    s->Play();
    world.Frames(29, 1.0f / 60);  // 0.483 s
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 29.0f / 60, 1e-4f);
    // A paused game (time scale 0) does not hold sounds back.
    world.time.SetTimeScale(0);
    // Two more frames make 31 / 60 = 0.517 s, just past the clip's 0.5 s.
    world.Frames(2, 1.0f / 60);
    EXPECT_FALSE(s->isPlaying());
    // A clip that has run out reads as time 0, not as its length.
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(device.Plays().size(), 1u);
}

TEST_F(AudioScene, LoopPauseUnPauseAndStop) {
    AudioSource* s = Source("Radio", &music);
    s->SetLoop(true);
    s->Play();
    world.Frames(60);  // a second: twice round
    EXPECT_TRUE(s->isPlaying());
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    const float held = s->time();
    world.Frames(10);
    // The position must not move at all during a pause, hence the exact comparison.
    EXPECT_EQ(s->time(), held);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->isPaused());
    // Long enough for the looping clip to come round twice, so a source that revived itself after
    // Stop would show up.
    world.Frames(60);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(device.Plays().size(), 1u) << "pause, unpause and stop start nothing";
}

TEST_F(AudioScene, PlayOneShotOverlapsTheMainClipAndIsFreedWhenDone) {
    AudioSource* s = Source("Player", &music);
    s->SetVolume(0.5f);
    s->Play();
    s->PlayOneShot(&step, 0.5f);
    s->PlayOneShot(&step, 3);  // scale clamped to 1
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->VoiceCount(), 3u);
    // A one-shot plays at the source's volume times its own scale: 0.5 * 0.5 = 0.25, and 0.5 * 1 =
    // 0.5 once the scale of 3 is clamped.
    EXPECT_EQ(device.PlayLines(), (std::vector<std::string>{"sound = music at Player volume 0.5",
                                                            "sound = step at Player volume 0.25",
                                                            "sound = step at Player volume 0.5"}));
    // A volume change carries its scale to each one-shot.
    s->SetVolume(1);
    world.Frame();
    EXPECT_EQ(s->VoiceCount(), 3u);
    // The one-shots last 0.1 s. After the single frame above they are still alive, and this wait
    // takes them past their end while the 0.5 s main clip is not yet half done.
    world.Wait(0.1f);
    EXPECT_EQ(s->VoiceCount(), 1u) << "finished one-shots give their voices back";
    EXPECT_EQ(device.VoiceCount(), 1u);
    EXPECT_TRUE(s->isPlaying()) << "the main clip plays on";
    s->PlayOneShot(&step);
    s->Stop();
    // The count is 1 and not 0 because a stopped source keeps its main voice. VoiceCount therefore
    // does not tell whether anything is sounding; isPlaying does.
    EXPECT_EQ(s->VoiceCount(), 1u) << "Stop ends one-shots too";
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioScene, PlayOneShotWithNoClipLogsAndPlaysNothing) {
    AudioSource* s = Source("Enemy", &music);
    LogCapture log;
    s->PlayOneShot(nullptr);
    EXPECT_EQ(log.Count("AudioSource Enemy: PlayOneShot was given no clip"), 1u);
    EXPECT_TRUE(device.Plays().empty());
}

TEST_F(AudioScene, HidingOrDisablingStopsEverySoundOfTheSource) {
    struct Case {
        const char* name;
        std::function<void(AudioSource&, GameObject& parent, bool on)> set;
    };
    // Each entry hides or shows the source by another route, and all must behave alike: its own
    // object, an object above it, or the component alone.
    const std::vector<Case> cases{
        {"object hidden",
         [](AudioSource& s, GameObject&, bool on) { s.gameObject().SetActive(on); }},
        {"parent hidden", [](AudioSource&, GameObject& p, bool on) { p.SetActive(on); }},
        {"component disabled", [](AudioSource& s, GameObject&, bool on) { s.SetEnabled(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = scene().CreateObject(std::string("Holder ") + c.name);
        AudioSource* s = Source("Breath", &music, &parent->transform());
        s->SetLoop(true);
        s->Play();
        s->PlayOneShot(&step);
        world.Frame();
        c.set(*s, *parent, false);
        EXPECT_FALSE(s->isPlaying());
        // The one-shot's voice is gone, while the main voice is kept but puts out nothing.
        EXPECT_EQ(s->VoiceCount(), 1u);
        EXPECT_EQ(device.OutputVolume(s->voice()), 0.0f);
        s->Play();
        EXPECT_FALSE(s->isPlaying()) << "a hidden source does not play";
        s->PlayOneShot(&step);
        EXPECT_EQ(s->VoiceCount(), 1u);

        // Shown again: silent unless it plays on awake.
        c.set(*s, *parent, true);
        EXPECT_FALSE(s->isPlaying());
        c.set(*s, *parent, false);
        // Set while the source is hidden, so it is the showing that starts the sound.
        s->SetPlayOnAwake(true);
        // Drops the plays recorded so far, so that the count below covers only the one started by
        // showing the source.
        device.Clear();
        c.set(*s, *parent, true);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_EQ(s->time(), 0.0f);
        EXPECT_EQ(device.Plays().size(), 1u);
        scene().Destroy(parent);
        // The frame lets the destruction take effect before the next case. The count after the
        // loop then proves that no case left a voice behind.
        world.Frame();
    }
    EXPECT_EQ(device.VoiceCount(), 0u);
}

TEST_F(AudioScene, DestroyingASourceOrItsSceneFreesItsVoices) {
    AudioSource* a = Source("A", &music);
    a->SetLoop(true);
    a->Play();
    a->PlayOneShot(&music);
    AudioSource* b = Source("B", &music);
    b->SetLoop(true);
    b->Play();
    // Three voices: the main voice and one-shot of A, and the main voice of B. Destroying A takes
    // two of them and must leave B playing.
    EXPECT_EQ(device.VoiceCount(), 3u);
    scene().Destroy(&a->gameObject());
    world.Frame();
    EXPECT_EQ(device.VoiceCount(), 1u);
    EXPECT_TRUE(b->isPlaying());

    world.scenes->AddScene("Other", [](Scene&) { return true; });
    // Loading another scene replaces the current one, so B goes with it without being destroyed by
    // name.
    ASSERT_TRUE(world.scenes->LoadNow("Other"));
    EXPECT_EQ(device.VoiceCount(), 0u);
}

TEST_F(AudioScene, APositionedSourceFollowsItsObject) {
    GameObject* enemy = scene().CreateObject("Enemy");
    enemy->transform().SetPosition({0, 0, 10});
    AudioSource* s = Source("Head", &music, &enemy->transform());
    s->SetSpatialBlend(1);
    s->SetLoop(true);
    s->Play();
    s->PlayOneShot(&step);
    const VoiceId oneShot = s->voice() + 1;  // made right after the main voice
    // The level falls as one over the distance to the ears: 1 / 10 = 0.1 here, and 1 / 2 = 0.5
    // after the move.
    EXPECT_NEAR(device.OutputVolume(s->voice()), 0.1f, 1e-6f);

    enemy->transform().SetPosition({0, 0, 2});
    // The parent was moved, not the source's own object, so the voices must follow the world
    // position. A single frame also keeps the 0.1 s one-shot alive to be read.
    world.Frame();
    EXPECT_EQ(Voice(s->voice()).params.position, Vec3(0, 0, 2));
    EXPECT_EQ(Voice(oneShot).params.position, Vec3(0, 0, 2));
    EXPECT_NEAR(device.OutputVolume(s->voice()), 0.5f, 1e-6f);
}

TEST_F(AudioScene, TheListenerPutsTheEarsOnItsObjectEveryFrame) {
    GameObject* cam = scene().CreateObject("Camera");
    auto* listener = cam->AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::FindActive(scene()), listener);
    cam->transform().SetPosition({3, 1, -2});
    cam->transform().SetRotation(math::Euler({0, 90, 0}));  // facing +x
    world.Frame();
    EXPECT_EQ(device.listenerPose().position, Vec3(3, 1, -2));
    // The directions come out of rotation arithmetic and get a tolerance, while the position is
    // copied and compared exactly.
    EXPECT_NEAR(device.listenerPose().forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(device.listenerPose().up.y, 1.0f, 1e-5f);

    cam->transform().SetPosition({5, 5, 5});
    world.Frame();
    EXPECT_EQ(device.listenerPose().position, Vec3(5, 5, 5));

    // A hidden listener leaves the ears where they were.
    cam->SetActive(false);
    EXPECT_EQ(AudioListener::FindActive(scene()), nullptr);
    cam->transform().SetPosition({9, 9, 9});
    world.Frame();
    EXPECT_EQ(device.listenerPose().position, Vec3(5, 5, 5));
}

TEST_F(AudioScene, TheListenerVolumeScalesEverySoundItOutputs) {
    AudioSource* s = Source("Radio", &music);
    s->SetVolume(0.8f);
    s->SetLoop(true);
    s->Play();
    EXPECT_FLOAT_EQ(device.OutputVolume(s->voice()), 0.8f);
    AudioListener::SetVolume(scene(), 0.5f);
    EXPECT_FLOAT_EQ(AudioListener::volume(scene()), 0.5f);
    // The listener's volume multiplies the source's own: 0.8 * 0.5 = 0.4. It acts on a voice that
    // is already playing, with no frame in between.
    EXPECT_FLOAT_EQ(device.OutputVolume(s->voice()), 0.4f);
    AudioListener::SetVolume(scene(), 7);
    EXPECT_FLOAT_EQ(AudioListener::volume(scene()), 1.0f);
    AudioListener::SetVolume(scene(), 0);
    EXPECT_EQ(device.OutputVolume(s->voice()), 0.0f);
    EXPECT_TRUE(s->isPlaying()) << "silent, not stopped";
}

TEST_F(AudioScene, MuteSilencesWithoutStoppingAndPitchAppliesAtOnce) {
    AudioSource* s = Source("Radio", &music);
    s->SetLoop(true);
    s->Play();
    s->SetMute(true);
    // Six frames at 1/60 s are 0.1 s. The time still advances under mute, so unmuting resumes
    // where the sound would have been.
    world.Frames(6);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.1f, 1e-4f);
    EXPECT_EQ(device.OutputVolume(s->voice()), 0.0f);
    s->PlayOneShot(&step);
    EXPECT_EQ(device.Plays().back().volume, 0.0f) << "a muted source's one-shot is silent too";
    s->SetMute(false);
    EXPECT_EQ(device.OutputVolume(s->voice()), 1.0f);
    s->SetPitch(2);
    EXPECT_EQ(Voice(s->voice()).params.pitch, 2.0f);
    s->SetPitch(100);
    // Pitch is clamped like volume, with 4 as its upper end.
    EXPECT_EQ(s->pitch(), 4.0f);
}

TEST_F(AudioScene, AOneShotAtAPointIsRecordedExactlyOnceWithPositionAndVolume) {
    GameObject* door = scene().CreateObject("Door");
    door->transform().SetPosition({2, 0, 5});
    // A bare component, needed only to call the overload that takes a component instead of a
    // scene. Its empty Reflect declares no fields.
    struct Holder : Component {
        static void Reflect(Schema<Holder>&) {}
    };
    auto* holder = door->AddComponent<Holder>();
    PlayClipAtPoint(*holder, &step, door->transform().position(), 0.7f);
    PlayClipAtPoint(scene(), &music, {-1, 0.5f, 0}, 1.5f);
    // A full second, twice the length of the longer clip, so both voices have time to end and a
    // repeated play would show in the records.
    world.Frames(60);
    EXPECT_EQ(device.PlayLines(), (std::vector<std::string>{"sound = step at 2 0 5 volume 0.7",
                                                            "sound = music at -1 0.5 0 volume 1"}));
    EXPECT_TRUE(device.Plays()[0].atPoint);
    EXPECT_EQ(device.VoiceCount(), 0u)
        << "both ended and were freed, though the scene has no source";

    LogCapture log;
    PlayClipAtPoint(scene(), nullptr, {1, 2, 3});
    EXPECT_EQ(log.Count("PlayClipAtPoint: no clip to play at 1 2 3"), 1u);
    EXPECT_EQ(device.Plays().size(), 2u);
}

// A plain TEST, because the AudioScene fixture would plug its device into the world.
TEST(AudioWithoutDevice, SourcesListenersAndOneShotsDoNothing) {
    RegisterAudioComponents();
    lb::test::TestWorld world;
    world.services.audio = nullptr;  // the world comes with a null device; take it away
    AudioClip clip{"music", 1000, 1, std::vector<int16_t>(500)};
    GameObject* o = world.scene().CreateObject("Radio");
    auto* s = o->AddComponent<AudioSource>();
    s->SetClip(&clip);
    o->AddComponent<AudioListener>();
    s->Play();
    s->PlayOneShot(&clip, 0.5f);
    s->Pause();
    s->UnPause();
    s->SetVolume(0.4f);
    PlayClipAtPoint(world.scene(), &clip, {1, 2, 3});
    world.Frames(3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->isPaused());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(s->VoiceCount(), 0u);
    EXPECT_FLOAT_EQ(s->volume(), 0.4f) << "settings still work";
    AudioListener::SetVolume(world.scene(), 0.2f);
    // With no device the listener volume is not kept and reads as 1, although the source above did
    // keep its own 0.4.
    EXPECT_EQ(AudioListener::volume(world.scene()), 1.0f);
    // Hiding and destroying would normally stop and free voices, so these paths must also cope
    // with having no device.
    o->SetActive(false);
    world.scene().Destroy(o);
    world.Frame();
}

}  // namespace
}  // namespace lb
