// The windowed front-end end to end: synthetic SDL key and mouse events
// reach the game's virtual controls, the runner steps, cameras draw.
#include "support/WindowEvents.h"
#include "RenderFixture.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraComponents.h"
#include "engine/core/Time.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/FrontEnd.h"
#include "engine/runtime/Host.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <SDL.h>

namespace lb::render::test {
namespace {

using lb::test::PushKey;

/// Walks with the movement axes and turns with the mouse, the way the
/// player does, and asks for the pointer.
class Walker : public Component {
public:
    static void Reflect(Schema<Walker>&) {}

protected:
    // The mouse turns the player only while the window holds the pointer, which is asked for here.
    void OnFirstFrame() override { input().SetCursorLocked(true); }
    void OnUpdate() override {
        const float dt = time().deltaTime();
        // Turned first, so that the move below already follows the new heading. Mouse X is the
        // motion of one frame and so is not scaled by dt, unlike the walk.
        transform().Rotate(Vec3(0, input().GetAxis("Mouse X") * 10.f, 0), Space::World);
        const Vec3 move = transform().forward() * input().GetAxis("Vertical") +
                          transform().right() * input().GetAxis("Horizontal");
        // 3 units a second, times the frame's length, so the way covered does not depend on the
        // step size.
        transform().SetPosition(transform().position() + move * 3.f * dt);
    }
};

class FrontEndTest : public ::testing::Test {
protected:
    std::unique_ptr<Host> host;
    // Built on the host and declared after it: members are destroyed in reverse, so the front-end
    // goes first.
    std::unique_ptr<FrontEnd> front;
    // Belongs to the scene and is set when "Room" is loaded.
    GameObject* player = nullptr;

    void SetUp() override {
        HostOptions o;
        o.contentDir = LASTBELL_CONTENT_DIR;
        o.headless = false;
        host = std::make_unique<Host>(o);
        front = std::make_unique<FrontEnd>(*host, lb::test::HiddenWindow(96, 64));
        std::string error;
        if (!front->Open(error)) {
            if (std::getenv("LASTBELL_REQUIRE_DISPLAY")) FAIL() << error;
            GTEST_SKIP() << error;
        }
        host->scenes().AddScene("Room", [this](Scene& s) {
            auto* mood = s.CreateObject("Mood")->AddComponent<RenderSettings>();
            // The room has no light of its own, so full ambient is what makes the wall show its
            // colour undimmed.
            mood->ambientColor = {1, 1, 1, 1};
            mood->backgroundColor = {0, 0, 0, 1};
            auto* wall = s.CreateObject("Wall");
            wall->transform().SetPosition({0, 1, 6});
            wall->transform().SetLocalScale({4, 4, 0.2f});
            wall->AddComponent<MeshRenderer>()->color = {1, 0, 0, 1};
            player = s.CreateObject("Player");
            player->transform().SetPosition({0, 1, 0});
            player->AddComponent<Walker>();
            // A child of the player, so the view walks and turns with it.
            auto* eyes = s.CreateObject("Eyes", &player->transform());
            eyes->SetTag("MainCamera");
            eyes->AddComponent<Camera>();
            return true;
        });
        ASSERT_TRUE(host->scenes().LoadNow("Room"));
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) front->Step(1.f / 60.f);
    }
};

TEST_F(FrontEndTest, KeysWalkAndTheMouseTurns) {
    // The pointer is asked for on the component's first frame, so a few steps have to run before
    // the capture can be checked.
    Steps(2);
    EXPECT_TRUE(front->window().pointerCaptured()) << "the game asked for the pointer";
    const Vec3 start = player->transform().position();
    PushKey(SDL_KEYDOWN, SDLK_w);
    // 30 steps of 1/60 s at 3 units a second make 1.5 units; the check for more than 1 leaves room
    // for a late first frame.
    Steps(30);
    PushKey(SDL_KEYUP, SDLK_w);
    // Lets the release arrive before the place is noted, or a last bit of walking would count as a
    // failure to stop.
    Steps(2);
    const Vec3 walked = player->transform().position();
    EXPECT_GT(walked.z - start.z, 1.0f) << "half a second forward at 3 m/s";
    EXPECT_NEAR(walked.x, start.x, 1e-3);
    Steps(10);
    EXPECT_NEAR(player->transform().position().z, walked.z, 1e-4) << "stops when the key is up";

    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.xrel = 90;
    SDL_PushEvent(&m);
    // A single step takes the whole motion: 90 * 0.1 = 9 axis units, times 10 degrees, is a
    // quarter turn.
    Steps(1);
    EXPECT_NEAR(player->transform().eulerAngles().y, 90, 1) << "90 pixels at 0.1 axis units and 10 degrees a unit";
}

TEST_F(FrontEndTest, TheCameraShowsTheWallAndAScreenshotIsWritten) {
    Steps(3);
    // The steps only run the game; the picture to be read back is made here.
    front->Draw();
    auto px = front->ReadScreen();
    // The first byte of pixel (48, 32) in rows of 96: (32 * 96 + 48) * 4 = 12480. Red is there and
    // green is the byte after it.
    const size_t centre = (size_t(32) * 96 + 48) * 4;
    EXPECT_GT(px[centre], 240);
    EXPECT_LT(px[centre + 1], 10);
    const auto file = std::filesystem::temp_directory_path() / "lastbell-frontend-test.png";
    std::string error;
    ASSERT_TRUE(front->SaveScreenshot(file.string(), error)) << error;
    // Only shows that the file has real content; the picture itself is not compared.
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    std::filesystem::remove(file);
}

TEST_F(FrontEndTest, QuitEventEndsTheLoop) {
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    // False tells the caller to leave its loop.
    EXPECT_FALSE(front->Step(1.f / 60.f));
}

}  // namespace
}  // namespace lb::render::test
