// The School level's real touch layout with the player's stored touch
// settings: the stick fixed (as the level was made) or floating, the
// on-screen controls' size, and the look stick's inverted "Mouse Y". The
// pointer goes through the UI's routing, as a finger would.
#include "ComfortHost.h"
#include "support/SceneOperations.h"
#include "game/GameComponents.h"
#include "game/controls/ButtonControll.h"
#include "game/controls/JoystickControll.h"
#include "game/level/GameControll.h"
#include "game/player/PlayerController.h"
#include "game/settings/ComfortSettings.h"
#include "game/settings/SettingsRegistration.h"

#include "engine/input/Input.h"
#include "engine/runtime/Host.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lb::game {
namespace {

// The level's layout at 1280 x 720 (one pixel a canvas unit): the move stick
// 220 x 220 with its centre at (170, 170), the look stick 260 x 220 at
// (1090, 170), Run 110 x 70 at (1170, 360), Pause 70 x 60 at (50, 675).
constexpr Vec2 kStickRest{170, 170};
constexpr Vec2 kLookRest{1090, 170};
constexpr Vec2 kPauseButton{50, 675};

class SchoolTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = test::MakeComfortHost(test::HeadlessContent({1280, 720}));
    }

    /// Stores `settings` the way the settings window does, then plays School past its intro.
    void Play(const ComfortSettings& settings = {}) {
        settings.Store(host->prefs());
        ASSERT_TRUE(host->scenes().LoadNow("School"));
        Frames(30);
        lb::test::CallFirstOperation(scene(), "SkipCutscene");
        for (int i = 0; i < 600 && player()->locked; ++i) Frames(1);
        ASSERT_FALSE(player()->locked) << "the intro still holds the player";
        stick = Stick("UI/Game/Joystick");
        look = Stick("UI/Game/Look");
    }

    Scene& scene() { return *host->scenes().active(); }
    PlayerController* player() { return scene().FindFirst<PlayerController>(); }
    JoystickControll* Stick(const std::string& path) {
        GameObject* o = scene().FindObject(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<JoystickControll>() : nullptr;
    }
    RectTransform* Layout(const std::string& path) {
        GameObject* o = scene().FindObject(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<RectTransform>() : nullptr;
    }
    Vec2 Centre(Component* c) { return c->GetComponent<RectTransform>()->ScreenRect().center(); }
    float Axis(const char* name) { return host->input().GetAxis(name); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) host->RunFrame(1.f / 60.f);
    }
    void Down(Vec2 p) {
        host->input().SetMousePosition(p);
        host->input().SetMouseButton(0, true);
        Frames(1);
    }
    void Move(Vec2 p) {
        host->input().SetMousePosition(p);
        Frames(1);
    }
    void Up(Vec2 p) {
        host->input().SetMousePosition(p);
        host->input().SetMouseButton(0, false);
        Frames(1);
    }

    std::unique_ptr<Host> host;
    JoystickControll* stick = nullptr;
    JoystickControll* look = nullptr;
};

void ExpectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-2f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-2f) << what;
}

TEST_F(SchoolTouchTest, AtTheDefaultsTheStickStaysWhereTheLevelPutItAndReadsAsBefore) {
    Play();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->floatingZone(), nullptr);
    ExpectNear(Centre(stick), kStickRest, "rest");
    EXPECT_EQ(Layout("UI/Game/Joystick")->sizeDelta, Vec2(220, 220));
    EXPECT_EQ(Layout("UI/Game/Joystick/Knob")->sizeDelta, Vec2(90, 90));
    EXPECT_EQ(Layout("UI/Game/Run")->sizeDelta, Vec2(110, 70));

    // A thumb off the stick moves nothing.
    Down({400, 300});
    EXPECT_EQ(Axis("Horizontal"), 0);
    Up({400, 300});
    // On it: the offset over the border's size, from the stick's own centre.
    Down(kStickRest + Vec2(55, -22));
    EXPECT_NEAR(Axis("Horizontal"), 0.25f, 1e-4f);
    EXPECT_NEAR(Axis("Vertical"), -0.1f, 1e-4f);
    ExpectNear(Centre(stick), kStickRest, "a fixed stick never moves");
    Up(kStickRest + Vec2(55, -22));
    EXPECT_EQ(Axis("Horizontal"), 0);
}

TEST_F(SchoolTouchTest, AFloatingStickComesToTheThumbAndGoesBackOnRelease) {
    ComfortSettings s;
    s.joystickFloating = true;
    Play(s);
    ASSERT_NE(stick->floatingZone(), nullptr);
    ExpectNear(Centre(stick), kStickRest, "at rest before a thumb lands");

    const Vec2 thumb{400, 300};
    Down(thumb);
    ExpectNear(Centre(stick), thumb, "under the thumb");
    EXPECT_NEAR(Axis("Horizontal"), 0, 1e-4f) << "landing is no deflection";
    EXPECT_NEAR(Axis("Vertical"), 0, 1e-4f);
    Move(thumb + Vec2(55, 0));
    EXPECT_NEAR(Axis("Horizontal"), 0.25f, 1e-4f) << "read from where it landed";
    ExpectNear(Centre(stick), thumb, "it stays there while held");
    Up(thumb + Vec2(55, 0));
    EXPECT_EQ(Axis("Horizontal"), 0);
    ExpectNear(Centre(stick), kStickRest, "back at rest");
    EXPECT_EQ(Layout("UI/Game/Joystick")->anchoredPosition, Vec2(170, 170));
}

TEST_F(SchoolTouchTest, AThumbAtTheZonesEdgeKeepsTheWholeStickInsideTheLeftHalf) {
    ComfortSettings s;
    s.joystickFloating = true;
    Play(s);
    Down({630, 5});
    // Centre clamped to 110 px (half the border) from the zone's edges.
    ExpectNear(Centre(stick), {530, 110}, "inside its zone");
    EXPECT_NEAR(Axis("Horizontal"), 100.f / 220, 1e-4f);
    EXPECT_NEAR(Axis("Vertical"), -105.f / 220, 1e-4f);
    Up({630, 5});
    // The right half is not the move stick's; the look stick stays put, so a
    // tap there still reaches the world.
    EXPECT_EQ(look->floatingZone(), nullptr);
    Down({900, 400});
    ExpectNear(Centre(stick), kStickRest, "not the move stick's half");
    ExpectNear(Centre(look), kLookRest, "a look stick never floats");
    EXPECT_EQ(Axis("Horizontal"), 0);
    EXPECT_FALSE(IsPointerOverUI(scene())) << "free for the interaction's taps";
    Up({900, 400});
    // The price of the floating stick: its half is the stick's.
    host->input().SetMousePosition({400, 300});
    Frames(1);
    EXPECT_TRUE(IsPointerOverUI(scene()));
}

TEST_F(SchoolTouchTest, ASecondFingerInTheZoneDoesNotPullAHeldStickAway) {
    ComfortSettings s;
    s.joystickFloating = true;
    Play(s);
    Input& in = host->input();
    in.TouchBegin(1, {400, 300});
    Frames(1);
    in.TouchMove(1, {400 + 55, 300});
    Frames(1);
    ASSERT_NEAR(Axis("Horizontal"), 0.25f, 1e-4f);
    in.TouchBegin(2, {200, 500});
    Frames(1);
    in.TouchMove(2, {100, 600});
    Frames(1);
    ExpectNear(Centre(stick), {400, 300}, "still under the first thumb");
    EXPECT_NEAR(Axis("Horizontal"), 0.25f, 1e-4f);
    EXPECT_NEAR(Axis("Vertical"), 0, 1e-4f);
    in.TouchEnd(2);
    Frames(2);
    EXPECT_NEAR(Axis("Horizontal"), 0.25f, 1e-4f) << "the other finger's release lets nothing go";
    in.TouchEnd(1);
    Frames(2);
    EXPECT_EQ(Axis("Horizontal"), 0);
    ExpectNear(Centre(stick), kStickRest, "back at rest");
    // Free again: the next thumb takes it.
    in.TouchBegin(3, {250, 400});
    Frames(1);
    ExpectNear(Centre(stick), {250, 400}, "the next thumb");
    in.TouchEnd(3);
    Frames(2);
}

TEST_F(SchoolTouchTest, TheFloatingZoneLiesUnderTheOtherControls) {
    ComfortSettings s;
    s.joystickFloating = true;
    Play(s);
    GameControll* level = scene().FindFirst<GameControll>();
    ASSERT_NE(level, nullptr);
    Down(kPauseButton);
    Up(kPauseButton);
    Frames(1);
    EXPECT_TRUE(level->pause) << "the pause button, inside the stick's half, still pauses";
    ExpectNear(Centre(stick), kStickRest, "and the stick did not come");
}

TEST_F(SchoolTouchTest, HoldingTheFloatingStickForwardWalksThePlayer) {
    ComfortSettings s;
    s.joystickFloating = true;
    Play(s);
    const Vec3 start = player()->transform().position();
    Down({300, 250});
    Move({300, 250 + 220});  // a full deflection forward
    EXPECT_NEAR(Axis("Vertical"), 1, 1e-4f);
    Frames(60);
    Up({300, 470});
    const Vec3 end = player()->transform().position();
    EXPECT_GT(glm::length(Vec2(end.x - start.x, end.z - start.z)), 0.5f) << "a second held forward";
}

TEST_F(SchoolTouchTest, ButtonSizeScalesTheSticksAndButtonsAboutTheirPlaces) {
    const Vec2 runCentre{1170, 360};
    ComfortSettings s;
    s.buttonSize = 1.5f;
    Play(s);
    EXPECT_EQ(Layout("UI/Game/Joystick")->sizeDelta, Vec2(330, 330));
    EXPECT_EQ(Layout("UI/Game/Joystick/Knob")->sizeDelta, Vec2(135, 135));
    EXPECT_EQ(Layout("UI/Game/Look")->sizeDelta, Vec2(390, 330));
    EXPECT_EQ(Layout("UI/Game/Run")->sizeDelta, Vec2(165, 105));
    EXPECT_EQ(Layout("UI/Game/PauseButton")->sizeDelta, Vec2(105, 90));
    ExpectNear(Centre(stick), kStickRest, "the stick keeps its centre");
    ExpectNear(Layout("UI/Game/Run")->ScreenRect().center(), runCentre, "and Run its");

    // The bigger border reads a bigger reach: 110 px is a third of it.
    Down(kStickRest + Vec2(110, 0));
    EXPECT_NEAR(Axis("Horizontal"), 1.f / 3, 1e-4f);
    Up(kStickRest + Vec2(110, 0));
    // The grown Run button takes a press where the level's would not have reached.
    Down(runCentre + Vec2(70, 0));
    EXPECT_TRUE(host->input().GetButton("Run"));
    Up(runCentre + Vec2(70, 0));
    EXPECT_FALSE(host->input().GetButton("Run"));
}

struct InvertCase {
    const char* name;
    bool invert;
    float mouseY;  // from the look stick dragged up by a quarter
};

class SchoolInvertLookTest : public SchoolTouchTest, public ::testing::WithParamInterface<InvertCase> {};

TEST_P(SchoolInvertLookTest, InvertLookFlipsOnlyTheLookSticksMouseY) {
    const InvertCase& c = GetParam();
    ComfortSettings s;
    s.invertLook = c.invert;
    Play(s);
    const Vec3 before = player()->cameraTransform->forward();

    Down(kLookRest + Vec2(65, 55));  // a quarter right, a quarter up
    EXPECT_NEAR(Axis("Mouse X"), 0.25f, 1e-4f) << "never flipped";
    EXPECT_NEAR(Axis("Mouse Y"), c.mouseY, 1e-4f);
    Frames(20);
    const Vec3 after = player()->cameraTransform->forward();
    Up(kLookRest + Vec2(65, 55));
    EXPECT_EQ(Axis("Mouse Y"), 0);
    // The view tilts the way the axis says: up without inverting, down with it.
    if (c.invert) EXPECT_LT(after.y, before.y - 1e-3f);
    else EXPECT_GT(after.y, before.y + 1e-3f);

    // The move stick's axes are not look axes: the setting leaves them alone.
    Down(kStickRest + Vec2(0, 55));
    EXPECT_NEAR(Axis("Vertical"), 0.25f, 1e-4f);
    Up(kStickRest + Vec2(0, 55));
}

INSTANTIATE_TEST_SUITE_P(Cases, SchoolInvertLookTest,
                         ::testing::Values(InvertCase{"AsMade", false, 0.25f},
                                           InvertCase{"Inverted", true, -0.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lb::game
