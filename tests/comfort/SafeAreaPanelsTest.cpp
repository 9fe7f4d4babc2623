// The School level's panels on a notched screen: every backdrop covers the
// whole screen, cut-outs included, so the world never shows at the edges,
// while the panel's buttons and texts keep to the safe area as the game's
// controls do. Without insets the panels are where the level put them.
#include "ComfortHost.h"
#include "support/SceneOperations.h"
#include "game/GameComponents.h"
#include "game/player/PlayerController.h"
#include "game/settings/ComfortSettings.h"
#include "game/settings/SettingsRegistration.h"

#include "engine/input/Input.h"
#include "engine/runtime/Host.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace lb::game {
namespace {

struct PanelCase {
    const char* panel;
    const char* backdrop;  // the full-screen image, nullptr for none
    const char* probe;     // one control of the panel, nullptr for none
    Vec2 anchor;           // the probe's anchor and its centre's offset from it,
    Vec2 offset;           // as the level lays it out (canvas units)
};

// The fade has no controls, the camera view no backdrop (its picture is the
// whole screen already).
const PanelCase kPanels[] = {
    {"UI/Fade", "UI/Fade/Screen", nullptr, {0, 0}, {0, 0}},
    {"UI/Intro", "UI/Intro/Backdrop", "UI/Intro/Skip", {0.5f, 0}, {0, 70}},
    {"UI/Videcam", nullptr, "UI/Videcam/Prev", {0, 0.5f}, {70, 0}},
    {"UI/EnemyEyes", "UI/EnemyEyes/Backdrop", "UI/EnemyEyes/Close", {0.5f, 0}, {0, 60}},
    {"UI/Pause", "UI/Pause/Backdrop", "UI/Pause/Resume", {0.5f, 0.5f}, {0, 70}},
    {"UI/GameOver", "UI/GameOver/Backdrop", "UI/GameOver/Menu", {0.5f, 0.5f}, {0, -60}},
    {"UI/Win", "UI/Win/Backdrop", "UI/Win/Continue", {0.5f, 0.5f}, {0, -60}},
};

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-2f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-2f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-2f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-2f) << what;
}

class SchoolPanelsFixture : public ::testing::Test {
protected:
    void Start(Vec2 screen) {
        host = test::MakeComfortHost(test::HeadlessContent(screen));
        ASSERT_TRUE(host->scenes().LoadNow("School"));
        Frames(2);
    }
    void SetInsets(const SafeInsets& insets) {
        SafeArea::Of(scene()).insets = insets;
        Frames(1);
    }

    Scene& scene() { return *host->scenes().active(); }
    GameObject* Find(const std::string& path) {
        GameObject* o = scene().FindObject(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    Rect ScreenRectOf(const std::string& path) {
        GameObject* o = Find(path);
        RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
        EXPECT_NE(rt, nullptr) << path;
        return rt ? rt->ScreenRect() : Rect{};
    }
    bool Active(const std::string& path) {
        GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    void Show(const char* path, bool shown) {
        if (GameObject* o = Find(path)) o->SetActive(shown);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) host->RunFrame(1.f / 60.f);
    }
    void Click(Vec2 p) {
        host->input().SetMousePosition(p);
        host->input().SetMouseButton(0, true);
        Frames(1);
        host->input().SetMouseButton(0, false);
        Frames(1);
    }

    /// Every UI element under `panel` but its backdrop and what lies on it.
    void CollectControls(Transform& t, const GameObject* backdrop, std::vector<GameObject*>& out) {
        for (Transform* c : t.children()) {
            GameObject& o = c->gameObject();
            if (&o == backdrop) continue;
            if (o.GetComponent<RectTransform>()) out.push_back(&o);
            CollectControls(*c, backdrop, out);
        }
    }

    std::unique_ptr<Host> host;
};

struct InsetsCase {
    const char* name;
    SafeInsets insets;
};

class SchoolPanelsTest : public SchoolPanelsFixture, public ::testing::WithParamInterface<InsetsCase> {};

// 1280 x 720 is the level's reference size: one pixel a canvas unit.
TEST_P(SchoolPanelsTest, BackdropsCoverTheScreenAndControlsKeepToTheSafeArea) {
    Start({1280, 720});
    SetInsets(GetParam().insets);
    const Rect screen{0, 0, 1280, 720};
    const Rect safe = GetParam().insets.Within({1280, 720});
    for (const PanelCase& c : kPanels) {
        SCOPED_TRACE(c.panel);
        Show(c.panel, true);
        GameObject* backdrop = c.backdrop ? Find(c.backdrop) : nullptr;
        if (c.backdrop) ExpectRect(ScreenRectOf(c.backdrop), screen, "backdrop");
        if (c.probe) {
            const Vec2 want = safe.min() + c.anchor * safe.size() + c.offset;
            const Vec2 got = ScreenRectOf(c.probe).center();
            EXPECT_NEAR(got.x, want.x, 1e-2f) << c.probe;
            EXPECT_NEAR(got.y, want.y, 1e-2f) << c.probe;
        }
        GameObject* panel = Find(c.panel);
        if (!panel) continue;
        std::vector<GameObject*> controls;
        CollectControls(panel->transform(), backdrop, controls);
        for (GameObject* o : controls) {
            const Rect r = o->GetComponent<RectTransform>()->ScreenRect();
            EXPECT_TRUE(test::RectWithin(r, safe)) << o->name() << " at " << r.x << "," << r.y << " " << r.width << "x"
                                         << r.height << " leaves the safe area";
        }
        Show(c.panel, false);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SchoolPanelsTest,
                         ::testing::Values(InsetsCase{"NoCutOuts", {}},
                                           InsetsCase{"NotchLeftAndHomeBar", {88, 0, 30, 40}},
                                           InsetsCase{"NotchRightAndStatusBar", {0, 24, 132, 21}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A phone's own pixels: the insets are pixels, the layout canvas units.
TEST_F(SchoolPanelsFixture, OnAScaledPhoneScreenTheBackdropsCoverEveryPixel) {
    Start({2400, 1080});
    const SafeInsets notch{132, 0, 96, 63};
    SetInsets(notch);
    const Rect safe = notch.Within({2400, 1080});
    for (const PanelCase& c : kPanels) {
        SCOPED_TRACE(c.panel);
        if (c.backdrop) ExpectRect(ScreenRectOf(c.backdrop), {0, 0, 2400, 1080}, "backdrop");
        if (c.probe && c.anchor.x == 0.5f) {
            EXPECT_NEAR(ScreenRectOf(c.probe).center().x, safe.center().x, 1e-2f) << "centred in the safe area";
        }
    }
    EXPECT_LT(ScreenRectOf("UI/Videcam/Prev").x, safe.x + 60) << "the left arrow hugs the notch";
    EXPECT_GE(ScreenRectOf("UI/Videcam/Prev").x, safe.x - 1e-2f);
}

// The pause menu in play: drawn over the game, it takes a tap in the notch
// (the world under it gets nothing), and its buttons still answer.
TEST_F(SchoolPanelsFixture, ThePauseMenuTakesTheWholeScreenAndItsButtonsStillWork) {
    Start({1280, 720});
    lb::test::CallFirstOperation(scene(), "SkipCutscene");
    auto* player = scene().FindFirst<PlayerController>();
    ASSERT_NE(player, nullptr);
    for (int i = 0; i < 600 && player->locked; ++i) Frames(1);
    ASSERT_FALSE(player->locked) << "the intro still holds the player";
    SetInsets({88, 0, 30, 40});
    lb::test::CallFirstOperation(scene(), "PauseGame");
    Frames(1);
    ASSERT_TRUE(Active("UI/Pause"));

    Image* backdrop = Find("UI/Pause/Backdrop")->GetComponent<Image>();
    ASSERT_NE(backdrop, nullptr);
    const std::vector<Graphic*> drawn = GraphicsInDrawOrder(scene());
    const auto at = [&](Graphic* g) { return std::find(drawn.begin(), drawn.end(), g) - drawn.begin(); };
    const auto backdropAt = at(backdrop);
    ASSERT_LT(backdropAt, std::ptrdiff_t(drawn.size())) << "the backdrop is not drawn";
    EXPECT_GT(backdropAt, at(Find("UI/Game/Joystick")->GetComponent<Image>())) << "under the game's controls";
    EXPECT_LT(backdropAt, at(Find("UI/Pause/Resume")->GetComponent<Image>())) << "over its own buttons";

    for (const Vec2 edge : {Vec2{40, 360}, Vec2{1270, 700}, Vec2{640, 15}}) {
        EXPECT_EQ(UiEventSystem::Of(scene()).Raycast(edge), backdrop)
            << "a tap at " << edge.x << "," << edge.y << " goes past the pause menu";
    }
    Click(ScreenRectOf("UI/Pause/Resume").center());
    EXPECT_FALSE(Active("UI/Pause")) << "resume did not answer inside the safe area";
}

}  // namespace
}  // namespace lb::game
