// The catch and the kill: both sides of the hand-off, and what other enemies
// do once the player is dying.
#include "EnemyWorld.h"

#include "game/level/GameControll.h"

#include "engine/ads/AdService.h"

namespace lb::game::test {
namespace {

// Drives an enemy and a player through frames of a small world and checks the catch, where
// killState turns 1, and the kill, where it turns 2. The tests spawn the player first, let him
// settle for some frames, then spawn an enemy whose killDistance already covers him, so the very
// next frame is the catch frame. Values to compare against are read before that frame, because it
// already turns and pulls the player. Sound and ad counts show that the start of each stage runs
// once, not once per frame.
class EnemyKillTest : public EnemyWorld {
protected:
    void SetUp() override { Floor(); }
    // Counts the requests logged so far and clears nothing, so a test that expects 1 also proves
    // that no second ad followed.
    int Interstitials() const {
        int n = 0;
        for (const AdRequest& r : world.ads.Requests())
            if (r.kind == AdRequest::Kind::Interstitial) ++n;
        return n;
    }
    // Degrees between the camera's rotation and one looking from the camera to the head; 0 means
    // aimed straight at it.
    float CameraToHead(const Enemy* e) const {
        return math::Angle(camera->rotation(),
                           math::LookRotation(e->head->position() - camera->position()));
    }
};

struct ReachCase {
    const char* name;
    float beyond;  // metres past killDistance
    bool caught;
};

class EnemyCatchReachTest : public EnemyKillTest,
                            public ::testing::WithParamInterface<ReachCase> {};

TEST_P(EnemyCatchReachTest, CatchesWithinTheKillDistanceInclusive) {
    SpawnPlayer({0, 0, 3});
    world.Frame();
    // The reach is derived from the position after a frame, not from the nominal 3, so the
    // "Exactly" case compares equal values. With beyond = 0.001 the killDistance ends 1 mm short
    // of the player.
    const float reach = math::Distance({0, 0, 0}, Pos(player)) - GetParam().beyond;
    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0}, false, [&](Enemy& en) { en.killDistance = reach; });
    world.Frame();
    // Without a sighting the uncaught case would pass for the wrong reason.
    ASSERT_TRUE(e->seePlayer);
    EXPECT_EQ(e->killState, GetParam().caught ? 1 : 0);
    EXPECT_EQ(player->locked, GetParam().caught);
    EXPECT_EQ(player->lockedByDying, GetParam().caught);
    EXPECT_EQ(Plays("catch"), GetParam().caught ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyCatchReachTest,
                         ::testing::Values(ReachCase{"Exactly", 0, true},
                                           ReachCase{"JustBeyond", 0.001f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyKillTest, TheFirstTurnComesInTheCatchFrameAndTheKillWithinFourDegrees) {
    SpawnPlayer({0, 0, 1.5f});
    world.Frames(5);
    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0}, false, [](Enemy& en) { en.killDistance = 2; });
    const Vec3 from = Pos(player);
    const Vec3 killPos = e->playerKillPos->position();
    const Quat bodyBefore = player->transform().rotation();
    world.Frame();
    ASSERT_EQ(e->killState, 1);
    // One step of 90 °/s: the body turns toward the enemy, the pull is 10 × dt of a slerp.
    EXPECT_NEAR(math::Angle(player->transform().rotation(), bodyBefore), 90 * kFrame, 1e-3f);
    const Vec3 pulled = math::Slerp(from, killPos, 10 * kFrame);
    EXPECT_LT(math::Distance(Pos(player), pulled), 1e-4f);
    EXPECT_EQ(Plays("kill"), 0);

    // The catch frame counts as the first. The cap of 600 frames, 10 s, turns a stalled turn into
    // a failed assertion instead of an endless loop.
    int frames = 1;
    while (e->killState == 1 && frames < 600) {
        world.Frame();
        ++frames;
    }
    ASSERT_EQ(e->killState, 2);
    // About 170 degrees to turn: 1.5 degrees a frame of the camera's own, as
    // much again from the body turning under it.
    EXPECT_GT(frames, 40);
    // Checked in the very frame the state turns 2: sounds, animator flag, ad, position and both
    // aims must all be final by then.
    EXPECT_EQ(Plays("kill"), 1);
    EXPECT_EQ(Plays("dying"), 1);
    EXPECT_TRUE(e->animator->GetBool("KillPlayer"));
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_LT(math::Distance(Pos(player), killPos), 1e-4f);
    EXPECT_LT(CameraToHead(e), 0.5f);
    const Vec3 towardEnemy = Flat(Pos(e) - Pos(player));
    EXPECT_LT(math::Angle(player->transform().forward(), towardEnemy), 0.5f);

    // Held there for good: the player cannot be moved away.
    PutPlayer({0, 0, 4});
    // The player was put metres away, so a second of frames shows both that he is brought back and
    // that the kill start does not repeat.
    world.Frames(60);
    EXPECT_LT(math::Distance(Pos(player), killPos), 0.01f);
    EXPECT_EQ(e->killState, 2);
    EXPECT_EQ(Plays("kill"), 1);
    EXPECT_EQ(Interstitials(), 1);
}

// With playerLookSpeed 0 nothing turns the camera, so the kill depends on where it points at the
// catch: the unaimed player stays in state 1.
TEST_F(EnemyKillTest, WithoutTurningSpeedOnlyACameraAlreadyFacingTheHeadIsKilled) {
    for (bool aimed : {true, false}) {
        SCOPED_TRACE(aimed ? "aimed" : "not aimed");
        SpawnPlayer({0, 0, 1.5f});
        world.Frames(5);
        Enemy* e = SpawnEnemy(aimed ? "Aimed" : "Unaimed", {0, 0, 0}, false, [](Enemy& en) {
            en.killDistance = 2;
            en.playerLookSpeed = 0;
        });
        if (aimed)
            camera->SetRotation(math::LookRotation(e->head->position() - camera->position()));
        world.Frame();
        world.Frames(30);
        EXPECT_EQ(e->killState, aimed ? 2 : 1);
        // Both passes share one world; the old pair is switched off so that the next pass only
        // deals with its own enemy and player.
        e->gameObject().SetActive(false);
        player->gameObject().SetActive(false);
    }
}

TEST_F(EnemyKillTest, TheCatchHandsOverToTheLevelControllersDeathSequence) {
    SpawnPlayer({0, 0, 1.5f});
    AnimationClip fadeIn = MakeLoopClip("FadeIn", 0.5f);
    // The clip has to end by itself, since the panel is timed against its 0.5 s length.
    fadeIn.wrap = WrapMode::Once;
    GameObject* level = scene().CreateObject("GameControll");
    // Kept inactive until the fade, clip name and panels are assigned, so the controller is first
    // activated with all of them in place.
    level->SetActive(false);
    auto* gc = level->AddComponent<GameControll>();
    auto* fade = scene().CreateObject("Fade")->AddComponent<Animation>();
    // Nothing but the controller may start the fade, or the IsPlaying checks would prove nothing.
    fade->playAutomatically = false;
    fade->clips = {&fadeIn};
    GameObject* gameOver = scene().CreateObject("GameOver");
    gameOver->SetActive(false);
    GameObject* camsPanel = scene().CreateObject("CamsPanel");
    gc->fadeScreen = fade;
    gc->fadeInAnimName = "FadeIn";
    gc->gameOverPanel = gameOver;
    gc->videcamControllPanel = camsPanel;
    level->SetActive(true);
    player->locked = false;  // the intro is over
    world.Frames(5);
    // The player watches a security camera when he is caught.
    gc->m_isOnSecurityCamerasView = true;
    player->locked = true;

    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0}, false, [](Enemy& en) {
        en.killDistance = 2;
        en.playerLookSpeed = 720;
    });
    world.Frame();
    ASSERT_EQ(e->killState, 1);
    EXPECT_FALSE(gc->m_isOnSecurityCamerasView) << "the view closes first";
    EXPECT_FALSE(camsPanel->activeSelf());
    EXPECT_TRUE(player->locked) << "and the catch locks him again";
    // The waits below are measured from this frame, the start of the kill, not from the catch.
    ASSERT_GT(RunUntil([&] { return e->killState == 2; }, 5), 0);

    // 1.2 s after the kill start the fade plays, and the game-over panel follows it.
    world.Wait(1.1f);
    EXPECT_FALSE(fade->IsPlaying("FadeIn"));
    EXPECT_FALSE(gameOver->activeSelf());
    // 1.1 + 0.2 = 1.3 s, just past the 1.2 s delay. The panel is due at 1.2 + 0.5 = 1.7 s, so the
    // next two waits check 1.6 s and 1.75 s on either side of it.
    world.Wait(0.2f);
    EXPECT_TRUE(fade->IsPlaying("FadeIn"));
    world.Wait(0.3f);  // 1.6 s
    EXPECT_FALSE(gameOver->activeSelf());
    world.Wait(0.15f);  // 1.75 s, past 1.2 s + the 0.5 s clip
    EXPECT_TRUE(gameOver->activeSelf());
}

TEST_F(EnemyKillTest, ACrouchingPlayerStandsUpAtTheCatchAndHisSequencesEnd) {
    SpawnPlayer({0, 0, 1.5f});
    world.Frames(5);
    Tap("Crouch");
    Tap("Run");
    world.Wait(1);
    ASSERT_NEAR(capsule->height, 1, 0.01f);
    bool lateStep = false;
    // The flag is a parameter and not a capture: captures live in the temporary lambda, which is
    // gone before the coroutine resumes, while the reference still points to the local lateStep.
    player->StartSequence([](bool& flag) -> Sequence {
        co_await WaitSeconds(0.5f);
        flag = true;
    }(lateStep));

    Enemy* e = SpawnEnemy("Enemy", {0, 0, 0}, false, [](Enemy& en) { en.killDistance = 2; });
    world.Frame();
    ASSERT_EQ(e->killState, 1);
    EXPECT_FALSE(player->crouch);
    // Standing up is complete one frame after the catch, with no easing back from the crouched
    // height of 1.
    EXPECT_FLOAT_EQ(capsule->height, 2);
    EXPECT_EQ(capsule->center, Vec3(0, 0, 0));
    EXPECT_EQ(camera->localPosition(), Vec3(0, 0.8f, 0));
    EXPECT_FLOAT_EQ(player->moveSpeed, 2);
    EXPECT_TRUE(player->m_running) << "run mode is left as it was";
    EXPECT_FALSE(breathing->gameObject().activeSelf());
    // Twice the sequence's 0.5 s delay, so a sequence that survived the catch would have set the
    // flag by now.
    world.Wait(1);
    EXPECT_FALSE(lateStep);
}

TEST_F(EnemyKillTest, ASecondEnemyNeverCatchesAgainAndStandsStill) {
    BuildNav();
    SpawnPlayer({0, 0, 1.5f});
    world.Frames(5);
    Enemy* first = SpawnEnemy("First", {0, 0, 0}, true, [](Enemy& en) { en.killDistance = 2; });
    world.Frame();
    ASSERT_EQ(first->killState, 1);

    Enemy* second = SpawnEnemy("Second", {0, 0, 6}, true, [](Enemy& en) {
        en.killDistance = 20;  // in reach at once
    });
    // Turned to face the player, who stands on its -z side.
    second->transform().SetRotation(math::Euler({0, 180, 0}));
    world.Frames(3);
    // Seen and well within 20 units: only the catch already made can explain why killState stays
    // 0.
    ASSERT_TRUE(second->seePlayer);
    EXPECT_FALSE(second->agent->enabled()) << "stands still for the rest of the level";
    EXPECT_EQ(second->killState, 0);
    const Vec3 stand = Pos(second);
    world.Wait(3);
    EXPECT_EQ(second->killState, 0);
    EXPECT_LT(math::Distance(Pos(second), stand), 1e-4f);
    EXPECT_EQ(Plays("catch"), 1);
    EXPECT_EQ(Plays("dying"), 1);
}

}  // namespace
}  // namespace lb::game::test
