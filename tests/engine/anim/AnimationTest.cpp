// The legacy clip player: play, cross-fade, is-playing, lengths, speed, and
// what clips drive (poses, active flags, component values, events).
#include "AnimFixture.h"

#include "engine/scene/SceneBuilder.h"

#include <cmath>

namespace lb::test {
namespace {

// Plays fixture clips on objects in a test world, steps that world by frames or seconds, and
// checks what playback did to transforms, active flags, probe values and logs. A test usually
// builds its object, starts a clip with Play or CrossFade, advances time, and only then reads the
// pose, since clips are applied while frames run. Rotations are compared by the angle between them
// in degrees, not by component. Times are game seconds, so time scale changes how far one frame
// moves a clip, and tolerances allow for summed float steps.
float AngleTo(const Transform& t, const Vec3& euler) {
    return math::Angle(t.localRotation(), math::Euler(euler));
}

// A door object with a hinge child, like a scene door.
struct Door {
    // The pointers only borrow objects that live in the scene; destroying root also ends the use
    // of the other three.
    GameObject* root = nullptr;
    Transform* hinge = nullptr;
    Animation* anim = nullptr;
    AnimProbe* probe = nullptr;
};

class AnimationTest : public AnimTest {
protected:
    // MakeAnimated has to run first because it fills d.root, under which the hinge is then
    // created. The clips are added before the hinge exists, which works because nothing plays yet.
    Door MakeDoor() {
        Door d;
        d.anim = MakeAnimated("Door", {"anim_door_open", "anim_door_close"}, &d.root);
        d.hinge = &world.scene().CreateObject("Hinge", &d.root->transform())->transform();
        d.probe = d.root->GetComponent<AnimProbe>();
        return d;
    }
};

TEST_F(AnimationTest, DoorClipReachesItsEndPoseExactlyAtItsLengthAndStaysThere) {
    // The end must land on the frame where the length is reached, whatever the frame rate.
    // At 25 fps the float steps sum to just under 1 s: the end still lands on the 25th frame.
    for (float fps : {60.0f, 30.0f, 25.0f, 24.0f, 7.0f}) {
        SCOPED_TRACE(fps);
        Door d = MakeDoor();
        ASSERT_TRUE(d.anim->Play("anim_door_open"));
        // Taken after Play and before the first frame, so played counts exactly the time the clip
        // has had.
        const double start = world.time.time();
        bool ended = false;
        while (!ended) {
            world.Frame(1.0f / fps);
            const double played = world.time.time() - start;
            // The margin treats a sum just under 1 s as the end. At 25 fps, 25 steps of 0.04 may
            // fall slightly short, and that frame must still go to the end branch.
            if (played < 1.0 - 1e-4) {
                ASSERT_TRUE(d.anim->IsPlaying()) << "stopped early at " << played;
                // The door turns evenly by 90 degrees in 1 s, so after 0.5 s it should stand at
                // 45.
                EXPECT_NEAR(math::Angle(d.hinge->localRotation(), math::Identity()), 90.0 * played,
                            0.05);
            } else {
                EXPECT_FALSE(d.anim->IsPlaying()) << "still playing at " << played;
                EXPECT_LT(AngleTo(*d.hinge, {0, 90, 0}), 0.01f);
                ended = true;
            }
            ASSERT_LT(played, 1.5);
        }
        EXPECT_EQ(d.probe->notes, std::vector<std::string>{"opened"});
        world.Wait(0.5f, 1.0f / fps);
        EXPECT_LT(AngleTo(*d.hinge, {0, 90, 0}), 0.01f) << "the end pose holds";
        EXPECT_EQ(d.probe->notes.size(), 1u) << "the end event fired once";
        // The world is shared by all frame rates in the loop, so the old door is removed before
        // the next one with the same name is built.
        world.scene().Destroy(d.root);
        world.Frame();
    }
}

TEST_F(AnimationTest, AFinishedOnceClipPlaysAgainFromItsStart) {
    Door d = MakeDoor();
    d.anim->Play("anim_door_open");
    world.Wait(1.2f);
    ASSERT_FALSE(d.anim->IsPlaying());
    d.anim->Play("anim_door_close");
    world.Wait(0.5f);
    // Closing runs from 90 back to 0 degrees, so halfway is 45. A frame at 60 fps turns the door
    // 1.5 degrees, which means the tolerance does not even forgive one whole frame.
    EXPECT_NEAR(AngleTo(*d.hinge, {0, 0, 0}), 45.0f, 1.0f);
    world.Wait(0.6f);
    EXPECT_LT(AngleTo(*d.hinge, {0, 0, 0}), 0.01f);
    d.anim->Play("anim_door_open");
    world.Frame();
    EXPECT_NEAR(d.anim->GetTime("anim_door_open"), 1.0f / 60.0f, 1e-5f)
        << "rewound, not left at its end";
}

TEST_F(AnimationTest, PlayingTheClipThatAlreadyPlaysContinuesWithoutRewinding) {
    Animation* a = MakeAnimated("Camera", {"anim_bob_idle", "anim_bob_move"});
    // The camera bob asks for its clip every frame, with a changing speed.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(a->Play("anim_bob_move"));
        a->SetSpeed("anim_bob_move", 1.0f);
        world.Frame();
    }
    // 30 frames at 60 fps make 0.5 s. If every Play rewound the clip, the time would still be 1/60
    // here.
    EXPECT_NEAR(a->GetTime("anim_bob_move"), 0.5f, 1e-4f);
    EXPECT_NEAR(a->transform().localPosition().x, 0.2f, 1e-3f);

    // Playing another clip stops the first at once.
    ASSERT_TRUE(a->Play("anim_bob_idle"));
    EXPECT_FALSE(a->IsPlaying("anim_bob_move"));
    EXPECT_TRUE(a->IsPlaying("anim_bob_idle"));
    // The weight drops to 0 within the Play call itself; no frame has run since.
    EXPECT_EQ(a->GetWeight("anim_bob_move"), 0.0f);
    world.Frames(6);
    EXPECT_NEAR(a->GetTime("anim_bob_idle"), 0.1f, 1e-4f);
    EXPECT_FALSE(a->IsPlaying("anim_bob_move"));

    // Coming back to a stopped clip starts it over.
    a->Play("anim_bob_move");
    world.Frame();
    EXPECT_NEAR(a->GetTime("anim_bob_move"), 1.0f / 60.0f, 1e-5f);
}

TEST_F(AnimationTest, CrossFadeBlendsWeightsOverTheFadeTime) {
    GameObject* o = nullptr;
    Animation* a = MakeAnimated("Reactor", {"anim_idle", "anim_walk"}, &o);
    Transform& body = world.scene().CreateObject("Body", &o->transform())->transform();
    a->Play("anim_idle");
    world.Frames(30);
    ASSERT_TRUE(a->CrossFade("anim_walk", 0.5f));
    EXPECT_EQ(a->GetTime("anim_walk"), 0.0f);

    world.Wait(0.25f);
    EXPECT_TRUE(a->IsPlaying("anim_idle")) << "the old clip plays on while it fades";
    EXPECT_TRUE(a->IsPlaying("anim_walk"));
    // 0.25 s of a 0.5 s fade gives a weight of about one half.
    EXPECT_NEAR(a->GetWeight("anim_walk"), 0.5f, 0.02f);
    EXPECT_NEAR(a->GetWeight("anim_idle") + a->GetWeight("anim_walk"), 1.0f, 1e-4f);
    // Idle holds Body at y 0, walk at y 1: the pose is the weighted mix.
    EXPECT_NEAR(body.localPosition().y, a->GetWeight("anim_walk"), 1e-4f);

    // Together with the first wait this makes 0.51 s, just past the end of the fade, so the old
    // clip must have stopped and the new one carries full weight.
    world.Wait(0.26f);
    EXPECT_FALSE(a->IsPlaying("anim_idle"));
    EXPECT_EQ(a->GetWeight("anim_walk"), 1.0f);
    EXPECT_NEAR(body.localPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(a->GetTime("anim_walk"), 0.51f, 0.02f) << "the new clip started from 0";

    // Fading to the clip that already plays keeps its time.
    const float before = a->GetTime("anim_walk");
    a->CrossFade("anim_walk", 0.3f);
    world.Frame();
    // If the fade restarted the clip, its time would be about 1/60 instead of going on from about
    // 0.51.
    EXPECT_NEAR(a->GetTime("anim_walk"), before + 1.0f / 60.0f, 1e-4f);

    // A fade of 0 is a plain Play.
    a->CrossFade("anim_idle", 0.0f);
    // Checked before any frame runs: with no fade time the switch has to be complete when
    // CrossFade returns.
    EXPECT_FALSE(a->IsPlaying("anim_walk"));
    EXPECT_EQ(a->GetWeight("anim_idle"), 1.0f);
}

TEST_F(AnimationTest, APropertyOnlyTheFadingClipDrivesKeepsItsPose) {
    GameObject* o = nullptr;
    Animation* a = MakeAnimated("Mover", {"anim_slide", "anim_walk"}, &o);
    world.scene().CreateObject("Body", &o->transform());
    // The clip loaded as anim_slide carries its own name, slide, and that is the name the player
    // knows it by.
    a->Play("slide");
    a->SetTime("slide", 1.0f);
    a->SetSpeed("slide", 0.0f);  // held at x 5
    // Speed 0 stops the time but not the pose: this frame still writes the position for 1 s, which
    // is x 5.
    world.Frame();
    ASSERT_FLOAT_EQ(o->transform().localPosition().x, 5.0f);
    // Walk moves only Body: the slide's own property is not weighed down toward 0 while it fades.
    a->CrossFade("anim_walk", 1.0f);
    world.Wait(0.5f);
    EXPECT_NEAR(a->GetWeight("slide"), 0.5f, 0.02f);
    // Counting the missing half of the weight as 0 would give 0.5 * 5 = 2.5; the value must stay
    // at 5 because no other clip drives it.
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 5.0f);
}

TEST_F(AnimationTest, SpeedTwoHalvesTheTimeToTheEnd) {
    Animation* a = MakeAnimated("Slider", {"anim_slide"});
    ASSERT_TRUE(a->SetSpeed("slide", 2.0f));
    a->Play("slide");
    world.Wait(0.9f);
    EXPECT_TRUE(a->IsPlaying("slide"));
    // The clip is 2 s long, so 0.9 s at double speed plays 1.8 s of it, or 0.9 of its length.
    EXPECT_NEAR(a->GetNormalizedTime("slide"), 0.9f, 0.01f);
    world.Wait(0.1f);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 10.0f);

    LogCapture log;
    EXPECT_FALSE(a->SetSpeed("slide", -1.0f));
    // NaN fails every ordered comparison, so a check written only as less than zero would let it
    // through.
    EXPECT_FALSE(a->SetSpeed("slide", std::nanf("")));
    EXPECT_EQ(a->GetSpeed("slide"), 2.0f) << "a refused speed leaves the old one";
    EXPECT_TRUE(log.Contains("refused"));
}

TEST_F(AnimationTest, LengthsAndUnknownNames) {
    Animation* a = MakeAnimated("Thing", {"anim_slide", "anim_door_open"});
    struct Case {
        std::string name;
        float length;
    } cases[] = {{"slide", 2.0f}, {"anim_door_open", 1.0f}, {"anim_slide", 0.0f}, {"nope", 0.0f}};
    // An unknown name gives length 0 rather than an error. The file name anim_slide counts as
    // unknown, because that clip is listed under its own name.
    for (const Case& c : cases) EXPECT_EQ(a->GetClipLength(c.name), c.length) << c.name;
    EXPECT_TRUE(a->HasClip("slide")) << "a clip's own name wins over its file name";
    EXPECT_FALSE(a->HasClip("anim_slide"));

    // Capturing starts after the lookups above, so only lines from the Play calls are counted.
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(a->Play("nope"));
        world.Frame();
    }
    EXPECT_FALSE(a->IsPlaying());
    ASSERT_EQ(log.Lines().size(), 1u) << "one line for a name asked for every frame";
    EXPECT_TRUE(log.Contains("Animation 'Thing': Play: no clip named 'nope'"));
}

TEST_F(AnimationTest, PlayWithoutANameUsesTheDefaultClipAndStopKeepsThePose) {
    GameObject* o = world.scene().CreateObject("Grower");
    auto* a = o->AddComponent<Animation>();
    EXPECT_FALSE(a->Play()) << "no default clip yet";
    // The default clip is set directly on the field, without AddClip; Play with no argument has to
    // find it there.
    a->clip = Clip("anim_hold");
    ASSERT_TRUE(a->Play());
    world.Wait(2.0f);
    // A clamp clip holds its end pose and keeps playing until stopped.
    EXPECT_TRUE(a->IsPlaying("anim_hold"));
    EXPECT_FLOAT_EQ(o->transform().localScale().x, 2.0f);
    a->Stop();
    EXPECT_FALSE(a->IsPlaying());
    // One more frame after Stop, to show that the pose is not put back to its starting scale.
    world.Frame();
    EXPECT_FLOAT_EQ(o->transform().localScale().x, 2.0f);
}

TEST_F(AnimationTest, AnActiveCurveHidesAChild) {
    GameObject* o = nullptr;
    Animation* a = MakeAnimated("Switch", {"anim_hide_light"}, &o);
    GameObject* lamp = world.scene().CreateObject("Lamp", &o->transform());
    // The light sits two levels below the animated object, so the curve has to reach it through
    // the lamp.
    GameObject* light = world.scene().CreateObject("Light", &lamp->transform());
    a->Play("anim_hide_light");
    world.Wait(0.25f);
    EXPECT_TRUE(light->activeSelf());
    world.Wait(0.3f);
    EXPECT_FALSE(light->activeSelf());
    EXPECT_TRUE(lamp->activeSelf()) << "only the named child";
}

TEST_F(AnimationTest, ComponentCurvesReachSetAnimatedValue) {
    GameObject* o = nullptr;
    Animation* a = MakeAnimated("Fader", {"anim_fade_color"}, &o);
    auto* probe = o->GetComponent<AnimProbe>();
    a->Play("anim_fade_color");
    world.Frames(15);  // 0.25 s
    // A quarter of the way, red has gone from 1 toward 0 and reads 0.75, green from 1 toward 0.5
    // reads 0.875, and alpha from 0 toward 1 reads 0.25.
    EXPECT_NEAR(probe->color[0], 0.75f, 1e-3f);
    EXPECT_NEAR(probe->color[1], 0.875f, 1e-3f);
    EXPECT_NEAR(probe->color[3], 0.25f, 1e-3f);
    // The probe starts with -1, so reading 0 proves that the curve wrote its first key and did not
    // just leave the field alone.
    EXPECT_EQ(probe->fillAmount, 0.0f) << "a constant curve holds its key";
    world.Frames(14);  // 0.483 s
    EXPECT_EQ(probe->fillAmount, 0.0f);
    world.Wait(0.6f);
    EXPECT_EQ(probe->fillAmount, 1.0f);
    const float end[4] = {0, 0.5f, 1, 1};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(probe->color[i], end[i]) << i;
}

TEST_F(AnimationTest, ACurveForAMissingComponentLogsOnce) {
    GameObject* o = world.scene().CreateObject("Bare");
    auto* a = o->AddComponent<Animation>();
    a->AddClip(Clip("anim_fade_color"));
    LogCapture log;
    a->Play("anim_fade_color");
    world.Frames(20);
    // The clip has one curve for the color and one for the fill amount, and both need the missing
    // component, hence two lines after 20 frames.
    EXPECT_EQ(log.Lines().size(), 2u) << "one line per curve, not per frame";
    EXPECT_TRUE(log.Contains("'Bare' has no AnimProbe"));
}

TEST_F(AnimationTest, QuaternionKeysAreSlerped) {
    Animation* a = MakeAnimated("Turner", {"anim_quat_turn"});
    a->Play("anim_quat_turn");
    world.Wait(0.5f);
    EXPECT_NEAR(math::Angle(a->transform().localRotation(), math::Identity()), 45.0f, 0.5f);
    world.Wait(0.6f);
    EXPECT_LT(math::Angle(a->transform().localRotation(), math::AngleAxis(90, math::kUp)), 0.01f);
}

// --- events -------------------------------------------------------------------

struct EventCase {
    // Used as the suffix of the test name, so it must be unique and made of characters a test name
    // allows.
    const char* label;
    float frame;      // real seconds per frame
    float timeScale;  // game seconds per real second
};

class AnimationEventTest : public AnimationTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnimationEventTest, EachEventFiresOnceWhenPlaybackPassesIt) {
    const EventCase& c = GetParam();
    GameObject* o = nullptr;
    Animation* a = MakeAnimated("Clock", {"anim_events"}, &o);
    auto* probe = o->GetComponent<AnimProbe>();
    world.time.SetTimeScale(c.timeScale);
    const double start = world.time.time();
    a->Play("anim_events");
    // In the jump case this one frame covers 2 s and fires all three events, so the notes are
    // checked only after the wait below.
    world.Frame(c.frame);
    EXPECT_EQ(probe->count, 1) << "the event at 0 fires on the first step";
    world.Wait(3.0f, c.frame);
    EXPECT_EQ(probe->count, 1);
    ASSERT_EQ(probe->notes, (std::vector<std::string>{"middle", "end"}));
    // Game seconds per frame: 0.25 at scale 8 gives 2 s. An event can be late by less than one
    // such step, which sets the upper bounds below.
    const double step = c.frame * c.timeScale;
    // Each fired on the first frame at or past its time.
    EXPECT_GE(probe->noteTimes[0] - start, 0.5 - 1e-6);
    // At 7 fps the first frame at or past 0.5 s is the fourth, at 4/7 = 0.571 s, within one step
    // of 0.143 s.
    EXPECT_LT(probe->noteTimes[0] - start, 0.5 + step + 1e-6);
    EXPECT_GE(probe->noteTimes[1] - start, 1.0 - 1e-5);
    EXPECT_LT(probe->noteTimes[1] - start, 1.0 + step + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, AnimationEventTest,
                         ::testing::Values(EventCase{"60fps", 1.0f / 60.0f, 1.0f},
                                           EventCase{"7fps", 1.0f / 7.0f, 1.0f},
                                           // Frames landing exactly on the event times.
                                           EventCase{"quarters", 0.25f, 1.0f},
                                           EventCase{"jump", 0.25f, 8.0f}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AnimationTest, AJumpPastEveryEventFiresThemInOrderOnce) {
    GameObject* o = nullptr;
    Animation* a = MakeAnimated("Clock", {"anim_events"}, &o);
    auto* probe = o->GetComponent<AnimProbe>();
    a->Play("anim_events");
    world.time.SetTimeScale(8.0f);
    // The step covers the whole clip and more, so the player must collect the events it skipped
    // over and still stop in the same frame.
    world.Frame(0.25f);  // 2 s of game time in one step
    EXPECT_EQ(probe->count, 1);
    EXPECT_EQ(probe->notes, (std::vector<std::string>{"middle", "end"}));
    EXPECT_FALSE(a->IsPlaying());
}

TEST_F(AnimationTest, ALoopingClipFiresItsEventOncePerLap) {
    struct Case {
        // The last case moves 2 s per frame, so a single step spans two laps and must fire the
        // event twice.
        float frame, timeScale;
    } cases[] = {{1.0f / 60.0f, 1.0f}, {1.0f / 30.0f, 1.0f}, {0.25f, 8.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame * c.timeScale);
        GameObject* o = nullptr;
        Animation* a = MakeAnimated("Looper", {"anim_loop_events"}, &o);
        auto* probe = o->GetComponent<AnimProbe>();
        world.time.SetTimeScale(c.timeScale);
        a->Play("anim_loop_events");
        // Laps pass 0.25, 1.25, 2.25, 3.25 in the first 4 s.
        world.Wait(4.0f, c.frame);
        EXPECT_EQ(probe->count, 4);
        EXPECT_TRUE(a->IsPlaying());
        // The normalized time is not wrapped at the end of a lap: after four laps it reads 4, not
        // 0.
        EXPECT_NEAR(a->GetNormalizedTime("anim_loop_events"), 4.0f, 0.05f) << "laps count on";
        // The world outlives each case, so the scale is reset and the looping object destroyed
        // before the next round.
        world.time.SetTimeScale(1.0f);
        world.scene().Destroy(o);
        world.Frame();
    }
}

TEST_F(AnimationTest, TimeScaleZeroFreezesPlayback) {
    Door d = MakeDoor();
    d.anim->Play("anim_door_open");
    world.Wait(0.5f);
    const Quat at = d.hinge->localRotation();
    world.time.SetTimeScale(0.0f);
    // Frames counts steps rather than seconds, so it ends even though game time stands still.
    world.Frames(30);
    EXPECT_EQ(d.hinge->localRotation(), at);
    EXPECT_TRUE(d.anim->IsPlaying());
}

TEST_F(AnimationTest, AHiddenObjectDoesNotAdvance) {
    Door d = MakeDoor();
    d.anim->Play("anim_door_open");
    world.Wait(0.25f);
    const float t = d.anim->GetTime("anim_door_open");
    d.root->SetActive(false);
    world.Wait(0.5f);
    d.root->SetActive(true);
    // Compared exactly: neither the hidden half second nor the reactivation itself may move the
    // clip.
    EXPECT_EQ(d.anim->GetTime("anim_door_open"), t);
    world.Wait(0.25f);
    // The clip goes on from where it was hidden. If it made up for the hidden time, it would read
    // about t + 0.75.
    EXPECT_NEAR(d.anim->GetTime("anim_door_open"), t + 0.25f, 0.02f);
}

// --- scene files and bound operations -----------------------------------------------

TEST_F(AnimationTest, ASceneFileDeclaresClipsAndPlaysTheDefaultAutomatically) {
    const Json doc = Json::parse(R"({ "objects": [
        { "name": "Door", "components": [
            { "type": "AnimProbe" },
            { "type": "Animation", "clip": "anim_door_open", "clips": ["anim_door_close"] } ],
          "children": [ { "name": "Hinge" } ] } ] })");
    std::vector<BuildError> errors;
    SceneBuilder builder(world.scene(), &world.assets);
    ASSERT_TRUE(builder.BuildScene(doc, "door.json", errors))
        << (errors.empty() ? "" : errors[0].ToString());
    world.scene().Awaken();
    auto* a = world.scene().FindFirst<Animation>();
    ASSERT_NE(a, nullptr);
    // Holds right after Awaken, before any frame: automatic play starts the default clip, not the
    // one from the extra list.
    EXPECT_TRUE(a->IsPlaying("anim_door_open"));
    EXPECT_TRUE(a->HasClip("anim_door_close"));
    world.Wait(1.0f);
    EXPECT_LT(AngleTo(world.scene().FindObject("Door/Hinge")->transform(), {0, 90, 0}), 0.01f);

    // The bound operations, as a control or event would call them.
    const ClassInfo* info = Registry::Get().Find("Animation");
    ASSERT_NE(info, nullptr);
    std::string err;
    ASSERT_TRUE(
        Registry::Call(*a, *info->FindOperation("Play"), std::string("anim_door_close"), err))
        << err;
    EXPECT_TRUE(a->IsPlaying("anim_door_close"));
    // Stop takes no argument, so an empty one is passed, where Play and CrossFade get the clip
    // name as a string.
    ASSERT_TRUE(Registry::Call(*a, *info->FindOperation("Stop"), {}, err)) << err;
    EXPECT_FALSE(a->IsPlaying());
    ASSERT_TRUE(
        Registry::Call(*a, *info->FindOperation("CrossFade"), std::string("anim_door_open"), err));
    EXPECT_TRUE(a->IsPlaying("anim_door_open"));
    ASSERT_TRUE(Registry::Call(*a, *info->FindOperation("Play"), std::string(""), err));
    EXPECT_EQ(a->GetWeight("anim_door_open"), 1.0f) << "an empty name plays the default clip";
}

TEST_F(AnimationTest, ASceneNamingABrokenClipFailsWithTheClipFileAndField) {
    const Json doc = Json::parse(R"({ "objects": [
        { "name": "Door", "components": [ { "type": "Animation", "clip": "anim_bad_wrap" } ] } ] })");
    std::vector<BuildError> errors;
    SceneBuilder builder(world.scene(), &world.assets);
    EXPECT_FALSE(builder.BuildScene(doc, "door.json", errors));
    ASSERT_FALSE(errors.empty());
    const std::string text = errors[0].ToString();
    // The message must name both ends of the problem: the component field in the scene, and the
    // clip file with the faulty field in it.
    EXPECT_NE(text.find("Animation.clip"), std::string::npos) << text;
    EXPECT_NE(text.find("anim_bad_wrap.json: wrap"), std::string::npos) << text;
    EXPECT_EQ(world.scene().FindObject("Door"), nullptr) << "a faulty scene leaves nothing behind";
}

// An event may stop or hide the very object it plays on.
class Stopper : public Component {
public:
    static void Reflect(Schema<Stopper>& s) { s.Operation("Halt", &Stopper::Halt); }
    // Called from an event while the player is still stepping this very clip, so the player has to
    // cope with being stopped and hidden in the middle of its own update.
    void Halt() {
        GetComponent<Animation>()->Stop();
        gameObject().SetActive(false);
    }
};

TEST_F(AnimationTest, AnEventThatStopsAndHidesItsOwnObjectEndsPlaybackCleanly) {
    // The fixture registers only the animation components and AnimProbe, so this class has to be
    // added before the clip's event can find Halt on it.
    Registry::Get().Register<Stopper>("Stopper");
    GameObject* o = world.scene().CreateObject("Self");
    o->AddComponent<Stopper>();
    auto* a = o->AddComponent<Animation>();
    a->AddClip(Clip("anim_self_stop"));  // "Halt" at 0.5 s, no class named
    a->Play("anim_self_stop");
    world.Wait(1.0f);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_FALSE(a->IsPlaying());
    // The event comes at 0.5 s, where x is 0.5, and the rest of the 1 s wait must not move the
    // object further.
    EXPECT_NEAR(o->transform().localPosition().x, 0.5f, 0.02f);
    o->SetActive(true);
    world.Wait(0.5f);
    EXPECT_NEAR(o->transform().localPosition().x, 0.5f, 0.02f) << "stopped stays stopped";
}

TEST_F(AnimationTest, AnEventWithoutATargetIsALogLineOnce) {
    GameObject* o = world.scene().CreateObject("Bare");
    auto* a = o->AddComponent<Animation>();
    a->AddClip(Clip("anim_loop_events"));  // AnimProbe.Count at 0.25 s of every lap
    LogCapture log;
    a->Play("anim_loop_events");
    world.Wait(3.0f);
    // Three laps pass the event at 0.25, 1.25 and 2.25 s, so it fails three times but may be
    // reported only once.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("'Bare' has no AnimProbe"));
}

}  // namespace
}  // namespace lb::test
