// The first-person controller on a real capsule: look, speeds, stamina,
// crouching under ceilings, breathing, locks, camera bob and footsteps.
#include "PlayerWorld.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <cmath>

namespace lb::game::test {
namespace {

// Each test starts with a player who has had ten frames to settle on the floor, then sets virtual
// axes and buttons, steps the world and reads back the controller's fields and the components it
// drives. An axis keeps its value until it is set again, while Tap runs one frame itself, so every
// tap also moves time on. The parameterised suites inherit this fixture, so each of their cases
// gets a new world and player.
class PlayerControllerTest : public PlayerWorld {
protected:
    void SetUp() override {
        Floor();
        SpawnPlayer();
        world.Frames(10);  // settles on the floor
    }
    float CameraPitchUp() const {
        // The height of the unit view direction as an angle, positive when looking up. The clamp
        // keeps a rounding excess just over 1 from turning asin into NaN.
        return std::asin(math::Clamp(camera->forward().y, -1, 1)) * math::kRad2Deg;
    }
};

TEST_F(PlayerControllerTest, PitchStopsAtTheLimitsWhileYawTurnsWithoutLimit) {
    // 2 × 30 × 1/60 = 1 degree a frame.
    input().SetAxis("Mouse Y", 1);
    world.Frames(30);
    EXPECT_NEAR(player->clampX, 30, 0.01f);
    EXPECT_NEAR(CameraPitchUp(), 30, 0.05f);
    // 30 + 100 would be 130 degrees, so this runs well into the limit of 70.
    world.Frames(100);
    EXPECT_FLOAT_EQ(player->clampX, 70);
    EXPECT_NEAR(CameraPitchUp(), 70, 0.05f);

    input().SetAxis("Mouse Y", -1);
    world.Frames(200);
    EXPECT_FLOAT_EQ(player->clampX, -70);
    EXPECT_NEAR(CameraPitchUp(), -70, 0.05f);

    input().SetAxis("Mouse Y", 0);
    input().SetAxis("Mouse X", 1);
    world.Frames(400);  // 400 degrees, more than a full turn
    // 400 - 360 leaves 40 degrees from the starting direction +z, so forward is (sin 40, 0, cos
    // 40). The camera alone carries the pitch; a tilted body would shorten both components.
    const Vec3 f = player->transform().forward();
    EXPECT_NEAR(f.x, std::sin(40 * math::kDeg2Rad), 1e-3f);
    EXPECT_NEAR(f.z, std::cos(40 * math::kDeg2Rad), 1e-3f);
    EXPECT_FLOAT_EQ(player->clampX, -70) << "turning leaves the pitch alone";
    EXPECT_NEAR(CameraPitchUp(), -70, 0.05f);
}

struct SpeedCase {
    const char* name;
    bool run;
    bool crouch;
    float expected;
};

class PlayerSpeedTest : public PlayerControllerTest,
                        public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(PlayerSpeedTest, MovesAtTheSpeedOfItsMode) {
    const SpeedCase& c = GetParam();
    if (c.run) Tap("Run");
    if (c.crouch) Tap("Crouch");
    input().SetAxis("Vertical", 1);
    world.Frames(30);
    EXPECT_FLOAT_EQ(player->moveSpeed, c.expected);
    EXPECT_NEAR(math::Magnitude(Flat(capsule->velocity())), c.expected, 0.05f);
    EXPECT_EQ(runArrow->activeSelf(), c.run) << "the run arrow shows run mode, crouched or not";
}

// The fixture walks at 2, runs at 6 and crouches at 1. With both modes on, crouching wins: 1, not
// 6.
INSTANTIATE_TEST_SUITE_P(Modes, PlayerSpeedTest,
                         ::testing::Values(SpeedCase{"Walk", false, false, 2},
                                           SpeedCase{"Run", true, false, 6},
                                           SpeedCase{"Crouch", false, true, 1},
                                           SpeedCase{"RunCrouched", true, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Run mode can be switched on while crouched without changing the speed. It is remembered, so
// standing up goes from 1 straight to 6 with no second press.
TEST_F(PlayerControllerTest, StandingUpInRunModeRunsAtOnce) {
    Tap("Crouch");
    Tap("Run");
    EXPECT_FLOAT_EQ(player->moveSpeed, 1);
    Tap("Crouch");
    EXPECT_FALSE(player->crouch);
    EXPECT_FLOAT_EQ(player->moveSpeed, 6);
}

struct StaminaCase {
    const char* name;
    bool run;
    bool crouch;
    float stick;
    bool unlimited;
    bool spends;
};

class PlayerStaminaTest : public PlayerControllerTest,
                          public ::testing::WithParamInterface<StaminaCase> {};

TEST_P(PlayerStaminaTest, SpendsOnlyWhenRunningFastAndStanding) {
    const StaminaCase& c = GetParam();
    if (c.run) Tap("Run");
    if (c.crouch) Tap("Crouch");
    player->m_unlimitedStamina = c.unlimited;
    player->m_stamina = 50;
    input().SetAxis("Vertical", c.stick);
    // At the fixture's rates one second takes 10 points (50 to 40) or gives back 5 (50 to 55). A
    // case that doesn't spend must recover, not merely hold its value.
    world.Wait(1.0f);
    if (c.spends) {
        EXPECT_NEAR(player->m_stamina, 40, 0.5f);
    } else {
        EXPECT_NEAR(player->m_stamina, 55, 0.3f);
    }
    // The bar shows the value the frame began with.
    EXPECT_NEAR(bar->fillAmount(), player->m_stamina / 100, 10.0f / 60 / 100 + 1e-6f);
}

// Spending needs run mode, a standing posture, enough actual speed and limited stamina together.
// The first case has them all; each later one lacks at least one.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerStaminaTest,
    ::testing::Values(StaminaCase{"RunningFullStick", true, false, 1, false, true},
                      // 0.5 × 6 = 3 m/s, not above 3.5.
                      StaminaCase{"RunningWithTheStickHalfWay", true, false, 0.5f, false, false},
                      StaminaCase{"RunningCrouched", true, true, 1, false, false},
                      StaminaCase{"Walking", false, false, 1, false, false},
                      StaminaCase{"StandingInRunMode", true, false, 0, false, false},
                      StaminaCase{"RunningWithUnlimitedStamina", true, false, 1, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerControllerTest, ExhaustionTurnsTheBarRedAndRunningWaitsForFullRecovery) {
    player->m_maxStamina = 10;
    player->m_stamina = 1;
    Tap("Run");
    input().SetAxis("Vertical", 1);
    // 10 points a second: out after about 0.1 s, possibly a little below 0.
    int frames = 0;
    // The cap of 30 frames turns a run that never ends into a failed count instead of a hang. 1
    // point at 10 / 60 a frame lasts 6 frames.
    while (player->m_running && frames < 30) {
        world.Frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 7, 1);
    EXPECT_LE(player->m_stamina, 0);
    EXPECT_GT(player->m_stamina, -10.0f / 60);
    EXPECT_FALSE(player->m_running);
    EXPECT_FALSE(runArrow->activeSelf());
    EXPECT_TRUE(player->m_staminaRecovery);
    EXPECT_EQ(bar->color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(player->moveSpeed, 2);
    // The speed field drops at once, but the capsule's velocity follows only when it next moves.
    world.Frame();
    EXPECT_NEAR(math::Magnitude(Flat(capsule->velocity())), 2, 0.05f);

    // Refused while exhausted, however often it is pressed.
    Tap("Run");
    EXPECT_FALSE(player->m_running);
    EXPECT_FALSE(runArrow->activeSelf());
    // About 5 of the 10 points are back after this second, so the refusal below isn't tied to an
    // empty bar: it lasts until recovery is complete.
    world.Wait(1.0f);
    Tap("Run");
    EXPECT_FALSE(player->m_running);
    EXPECT_EQ(bar->color, (Color{1, 0, 0, 1}));

    // 5 a second back up to the maximum of 10.
    world.Wait(1.2f);
    // The frames since exhaustion add up to about 2.25 s, enough for 11 points, so the maximum has
    // been reached. The upper bound leaves room for one frame's gain, 5 / 60, beyond 10.
    EXPECT_GE(player->m_stamina, 10);
    EXPECT_LT(player->m_stamina, 10.2f);
    EXPECT_FALSE(player->m_staminaRecovery);
    EXPECT_EQ(bar->color, (Color{0, 1, 0, 1}));
    const float full = player->m_stamina;
    world.Wait(0.5f);
    EXPECT_FLOAT_EQ(player->m_stamina, full) << "recovery stops at the maximum";
    Tap("Run");
    EXPECT_TRUE(player->m_running);
    EXPECT_FLOAT_EQ(player->moveSpeed, 6);
}

struct HeadRoomCase {
    const char* name;
    bool ceiling;
    // Ignored when there is no ceiling. The fixture's obstacle mask holds layers 0 and 9.
    int ceilingLayer;
    float normalHeight;
    bool standsUp;
};

class PlayerHeadRoomTest : public PlayerControllerTest,
                           public ::testing::WithParamInterface<HeadRoomCase> {};

TEST_P(PlayerHeadRoomTest, StandsUpOnlyWithRoomAboveTheStandingHeight) {
    const HeadRoomCase& c = GetParam();
    Tap("Crouch");
    // Posture is eased, so it gets a second to arrive. Crouching comes before the slab is placed,
    // which would otherwise overlap the standing capsule from 1.5 to 2 m.
    world.Wait(1.0f);
    EXPECT_NEAR(capsule->height, 1, 0.01f);
    // Standing, the capsule spans -1 to 1 around the player's origin. At height 1 its centre must
    // sink to -0.5 to keep the feet at -1, on the floor.
    EXPECT_NEAR(capsule->center.y, -0.5f, 0.01f);
    EXPECT_NEAR(camera->localPosition().y, 0.3f, 0.01f);
    // A slab whose underside is 1.5 m above the floor, over the crouched head.
    if (c.ceiling) Box("Ceiling", {0, 1.75f, 0}, {6, 0.5f, 6}, c.ceilingLayer);
    player->normalHeight = c.normalHeight;
    // Layer 5 is outside the mask, so the probe passes through the slab and reports its full reach
    // of 3, as in open space.
    if (!c.ceiling || c.ceilingLayer == 5) {
        EXPECT_FLOAT_EQ(player->CheckDistance(), 3) << "nothing in the way";
    } else {
        EXPECT_LT(player->CheckDistance(), 1.5f);
    }

    Tap("Crouch");
    EXPECT_EQ(player->crouch, !c.standsUp);
    EXPECT_FLOAT_EQ(player->moveSpeed, c.standsUp ? 2 : 1);
    world.Wait(1.0f);
    EXPECT_NEAR(capsule->height, c.standsUp ? c.normalHeight : 1, 0.01f);
    EXPECT_NEAR(camera->localPosition().y, c.standsUp ? 0.8f : 0.3f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerHeadRoomTest,
    ::testing::Values(HeadRoomCase{"OpenSpace", false, 0, 2, true},
                      HeadRoomCase{"LowCeiling", true, 0, 2, false},
                      HeadRoomCase{"LowCeilingOnAnObstacleLayer", true, 9, 2, false},
                      HeadRoomCase{"LowCeilingOnAnotherLayer", true, 5, 2, true},
                      // The open head-room of 3 lets only a standing height below 3 up.
                      HeadRoomCase{"OpenSpaceTallStandingHeight", false, 0, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerControllerTest, BreathingFollowsTheEnemiesSightEvenWhileLocked) {
    player->locked = true;
    player->m_enemySeePlayer = true;
    // The volume gains 0.5 in the first second from silence, and the next two would carry it past
    // 1 if it did not stop there. Out of sight it falls more slowly, losing 0.3 in two seconds.
    world.Wait(1.0f);
    EXPECT_NEAR(breathing->volume(), 0.5f, 0.01f);
    world.Wait(2.0f);
    EXPECT_FLOAT_EQ(breathing->volume(), 1);
    player->m_enemySeePlayer = false;
    world.Wait(2.0f);
    EXPECT_NEAR(breathing->volume(), 0.7f, 0.01f);
    player->lockedByDying = true;
    world.Wait(10.0f);
    EXPECT_FLOAT_EQ(breathing->volume(), 0);
}

TEST_F(PlayerControllerTest, LockedFreezesLookMovementPostureAndStamina) {
    Tap("Run");
    player->m_stamina = 50;
    input().SetAxis("Vertical", 1);
    input().SetAxis("Horizontal", 0.5f);
    world.Wait(0.5f);
    EXPECT_TRUE(input().cursorLocked()) << "free to look: the pointer is captured";
    // DirectionX follows the forward axis: sideways, 0.5 × 6 gives at most 3, so a value above 4
    // can't come from there.
    EXPECT_GT(body->GetFloat("DirectionX"), 4);
    EXPECT_GT(body->GetFloat("DirectionY"), 2);
    EXPECT_TRUE(body->GetBool("Run"));

    input().SetAxis("Mouse X", 1);
    input().SetAxis("Mouse Y", 1);
    // The axes stay deflected during the lock, so input that still got through would show in the
    // position, the rotations or the stamina.
    player->locked = true;
    world.Frame();
    const Vec3 pos = player->transform().position();
    const Quat rot = player->transform().rotation();
    const Quat camRot = camera->rotation();
    const float stamina = player->m_stamina;
    float lastX = body->GetFloat("DirectionX");
    for (int i = 0; i < 60; ++i) {
        world.Frame();
        ASSERT_LE(body->GetFloat("DirectionX"), lastX) << "eases toward 0, frame " << i;
        lastX = body->GetFloat("DirectionX");
    }
    // Run mode is on and crouch is off here, so accepted taps would flip both; the checks below
    // expect neither to change.
    Tap("Crouch");
    Tap("Run");
    world.Wait(0.5f);

    EXPECT_LT(math::Distance(Flat(player->transform().position()), Flat(pos)), 1e-4f);
    EXPECT_LT(math::Angle(player->transform().rotation(), rot), 1e-3f);
    EXPECT_LT(math::Angle(camera->rotation(), camRot), 1e-3f);
    EXPECT_FLOAT_EQ(player->m_stamina, stamina);
    EXPECT_FALSE(player->crouch);
    EXPECT_TRUE(player->m_running);
    EXPECT_NEAR(body->GetFloat("DirectionX"), 0, 0.01f);
    EXPECT_NEAR(body->GetFloat("DirectionY"), 0, 0.01f);
    EXPECT_TRUE(body->GetBool("Run"));
    EXPECT_FALSE(input().cursorLocked()) << "locked: the pointer is handed back";

    player->locked = false;
    // The pointer is captured again in the controller's next frame, not when the flag is written.
    world.Frame();
    EXPECT_TRUE(input().cursorLocked());
}

TEST_F(PlayerControllerTest, CameraBobPlaysTheMoveClipAtAPaceOfTheSpeed) {
    world.Frame();
    EXPECT_TRUE(bob->IsPlaying("CamIdle"));
    EXPECT_FALSE(bob->IsPlaying("CamMove"));

    Tap("Run");
    input().SetAxis("Vertical", 1);
    world.Wait(0.5f);
    EXPECT_TRUE(bob->IsPlaying("CamMove"));
    EXPECT_FALSE(bob->IsPlaying("CamIdle"));
    // The pace is the speed divided by 3, so running at 6 plays the clip at double pace. The
    // second check rules out a match of two values near 0.
    EXPECT_NEAR(bob->GetSpeed("CamMove"), Speed() / 3, 1e-4f);
    EXPECT_NEAR(bob->GetSpeed("CamMove"), 2, 0.05f);
    // Asked every frame, the clip goes on instead of starting over.
    const float t = bob->GetTime("CamMove");
    // At double pace 0.2 s adds about 0.4 s of clip time.
    world.Wait(0.2f);
    EXPECT_GT(bob->GetTime("CamMove"), t);

    input().SetAxis("Vertical", 0);
    world.Wait(0.2f);
    EXPECT_TRUE(bob->IsPlaying("CamIdle"));
    EXPECT_FALSE(bob->IsPlaying("CamMove"));
}

TEST_F(PlayerControllerTest, FootstepsNeverPlayTheFirstClip) {
    world.audio.Clear();
    for (int i = 0; i < 200; ++i) player->FootStepPlay();
    EXPECT_EQ(Plays("step0"), 0);
    // An even split would be 100 each, so 50 leaves wide room for chance. The sum below shows that
    // each call played one clip.
    EXPECT_GT(Plays("step1"), 50);
    EXPECT_GT(Plays("step2"), 50);
    EXPECT_EQ(Plays("step1") + Plays("step2"), 200);
    // The volume is the mode's speed over the run speed, 2 / 6, although the player is standing
    // still.
    EXPECT_NEAR(player->AS->volume(), 2.0f / 6, 1e-6f) << "walking pace";
    Tap("Run");
    player->FootStepPlay();
    EXPECT_FLOAT_EQ(player->AS->volume(), 1) << "running pace";
}

TEST_F(PlayerControllerTest, FootstepsWithFewerThanTwoClipsPlayNothing) {
    // The first clip is never chosen, so a list of one leaves as little to play as an empty list.
    for (auto clips :
         {std::vector<const AudioClip*>{}, std::vector<const AudioClip*>{step0.get()}}) {
        player->footSteps = clips;
        world.audio.Clear();
        for (int i = 0; i < 20; ++i) player->FootStepPlay();
        EXPECT_TRUE(world.audio.Plays().empty()) << clips.size() << " clips";
    }
}

TEST_F(PlayerControllerTest, RunAndCrouchAreBindableOperations) {
    const ClassInfo* info = Registry::Get().Find("PlayerController");
    ASSERT_NE(info, nullptr);
    std::string error;
    // Operations are found by name and called without arguments. They take effect within the call,
    // with no frame in between.
    ASSERT_TRUE(Registry::Call(*player, *info->FindOperation("SetRun"), {}, error)) << error;
    EXPECT_TRUE(player->m_running);
    ASSERT_TRUE(Registry::Call(*player, *info->FindOperation("SetCrouch"), {}, error)) << error;
    EXPECT_TRUE(player->crouch);
    for (const char* op : {"FootStepPlay", "CatchPlayer"})
        EXPECT_NE(info->FindOperation(op), nullptr) << op;
}

}  // namespace
}  // namespace lb::game::test
