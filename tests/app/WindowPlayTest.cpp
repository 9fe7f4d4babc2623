// The real game in a hidden window: synthetic SDL key and mouse events walk
// and turn the real player of the School level.
#include "support/WindowEvents.h"
#include "support/SceneOperations.h"
#include "engine/render/FrontEnd.h"
#include "engine/runtime/Host.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/GameComponents.h"
#include "game/player/PlayerController.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace lb {
namespace {

using lb::test::PushKey;

// Runs the School level behind a front-end with a hidden 320 by 180 window and advances it in
// fixed steps. Input enters through SDL's event queue instead of being set on the player, so the
// route from event to movement is covered, and the results are read from the player's transform.
// The intro must be skipped first, because the player stays locked until it ends.
class WindowPlayTest : public ::testing::Test {
protected:
    std::unique_ptr<Host> host;
    std::unique_ptr<render::FrontEnd> front;

    void SetUp() override {
        RegisterGameComponents();
        HostOptions o;
        o.contentDir = LASTBELL_CONTENT_DIR;
        o.headless = false;
        host = std::make_unique<Host>(o);
        front = std::make_unique<render::FrontEnd>(*host, lb::test::HiddenWindow(320, 180));
        std::string error;
        if (!front->Open(error)) {
            if (std::getenv("LASTBELL_REQUIRE_DISPLAY")) FAIL() << error;
            GTEST_SKIP() << error;
        }
        ASSERT_TRUE(host->scenes().LoadNow("School"));
    }
    // Steps have a fixed length, so 60 of them are one second of game time however long they
    // really take.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) front->Step(1.f / 60.f);
    }
    game::PlayerController* Player() { return host->scenes().active()->FindFirst<game::PlayerController>(); }
    // The intro holds the player; its Skip control lets him go.
    void SkipIntro() {
        Steps(30);
        lb::test::CallFirstOperation(*host->scenes().active(), "SkipCutscene");
        // Gives up after 600 steps, ten seconds of game time, so a stuck intro fails instead of
        // hanging.
        for (int i = 0; i < 600 && Player()->locked; ++i) Steps(1);
        ASSERT_FALSE(Player()->locked) << "the intro still holds the player";
    }
};

TEST_F(WindowPlayTest, KeysWalkThePlayerAndTheMouseTurnsHim) {
    ASSERT_NE(Player(), nullptr);
    SkipIntro();
    Steps(10);
    EXPECT_TRUE(front->window().pointerCaptured()) << "walking captures the pointer";
    const Vec3 start = Player()->transform().position();
    PushKey(SDL_KEYDOWN, SDLK_w);
    Steps(60);
    PushKey(SDL_KEYUP, SDLK_w);
    Steps(5);
    const Vec3 walked = Player()->transform().position();
    // Height is left out, so settling onto the floor does not count as walking.
    const float moved = glm::length(Vec2(walked.x - start.x, walked.z - start.z));
    EXPECT_GT(moved, 0.5f) << "a second of W";

    const float yaw = Player()->transform().eulerAngles().y;
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.xrel = 150;
    SDL_PushEvent(&m);
    Steps(3);
    const float turned = std::fabs(Player()->transform().eulerAngles().y - yaw);
    // Yaw can wrap around: going from 359 to 2 degrees gives a difference of 357, and 360 - 357 =
    // 3 is the real turn.
    EXPECT_GT(std::min(turned, 360.f - turned), 1.0f) << "the mouse turned him";
}

}  // namespace
}  // namespace lb
