// The School level in the real front-end with a pretend notch: every
// on-screen control keeps inside the safe area, and without insets the
// level's layout is exactly as it was made.
#include "FrontEndFixture.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"

#include <string>

namespace lb::game::test {
namespace {

// 640 x 360 (half the level's reference size, so half a pixel a unit).
const char* const kControls[] = {"UI/Game/Joystick", "UI/Game/Look", "UI/Game/Run", "UI/Game/Crouch",
                                 "UI/Game/PauseButton"};

class SafeAreaFrontEndTest : public FrontEndFixture {
protected:
    void SetUp() override { LB_OPEN_WINDOW_OR_LEAVE(640, 360); }
    Rect ScreenRectOf(const std::string& path) {
        GameObject* o = host->scenes().active()->FindObject(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<RectTransform>()->ScreenRect() : Rect{};
    }
};

TEST_F(SafeAreaFrontEndTest, WithInsetsEveryCornerControlLandsInsideTheSafeArea) {
    if (!front) return;
    const SafeInsets notch{60, 24, 30, 18};
    front->SetSafeArea(notch);
    ASSERT_TRUE(host->scenes().LoadNow("School"));
    Steps(2);
    const Rect safe = notch.Within({640, 360});
    for (const char* path : kControls) {
        const Rect r = ScreenRectOf(path);
        EXPECT_GE(r.x, safe.x) << path;
        EXPECT_GE(r.y, safe.y) << path;
        EXPECT_LE(r.x + r.width, safe.x + safe.width + 1e-3f) << path;
        EXPECT_LE(r.y + r.height, safe.y + safe.height + 1e-3f) << path;
    }
    // The pause button sits in the top-left corner, moved by exactly the insets there.
    const Rect pause = ScreenRectOf("UI/Game/PauseButton");
    EXPECT_NEAR(pause.center().x, 60 + 25, 1e-3f);
    EXPECT_NEAR(pause.center().y, 360 - 24 - 22.5f, 1e-3f);
}

TEST_F(SafeAreaFrontEndTest, WithoutInsetsNothingMovesAndInsetsCanChangeWhilePlaying) {
    if (!front) return;
    ASSERT_TRUE(host->scenes().LoadNow("School"));
    Steps(2);
    EXPECT_TRUE(front->safeArea().none());
    const Rect pause = ScreenRectOf("UI/Game/PauseButton");
    EXPECT_NEAR(pause.center().x, 25, 1e-3f) << "as the level placed it";
    EXPECT_NEAR(pause.center().y, 360 - 22.5f, 1e-3f);
    const Rect stick = ScreenRectOf("UI/Game/Joystick");
    EXPECT_NEAR(stick.center().x, 85, 1e-3f);
    EXPECT_NEAR(stick.center().y, 85, 1e-3f);

    // A phone turned round: the notch moves to the other side.
    front->SetSafeArea({0, 0, 50, 0});
    Steps(1);
    EXPECT_NEAR(ScreenRectOf("UI/Game/Run").center().x, 640 - 50 - 55, 1e-3f);
    EXPECT_NEAR(ScreenRectOf("UI/Game/Joystick").center().x, 85, 1e-3f) << "the left side is free";
    front->SetSafeArea({});
    Steps(1);
    EXPECT_NEAR(ScreenRectOf("UI/Game/Run").center().x, 640 - 55, 1e-3f);
}

}  // namespace
}  // namespace lb::game::test
