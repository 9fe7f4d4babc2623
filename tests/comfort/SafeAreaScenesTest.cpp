// The hand-made scenes (menu, wardrobe, splash, loading, the story event) on a
// notched screen: their backgrounds, vignettes and fades reach the screen's
// edges, cut-outs included, while buttons and texts keep to the safe area.
// Without insets every element is where the scene put it.
#include "ComfortHost.h"
#include "game/GameComponents.h"
#include "game/settings/ComfortSettings.h"
#include "game/settings/SettingsRegistration.h"

#include "engine/runtime/Host.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace lb::game::handmade {
namespace {

struct SceneCase {
    const char* scene;
    std::vector<const char*> backdrops;  // canvas children that must cover the screen
    const char* probe;                   // one element laid out in the safe area
    Vec2 probeAnchor;                    // the anchor of the canvas child it is (or sits in)
};

const SceneCase kScenes[] = {
    {"Menu", {"UI/Vignette"}, "UI/StartWindow/Play", {0.5f, 0.5f}},
    {"Wardrobe", {"UI/Vignette"}, "UI/Back", {1, 1}},
    {"Splash", {"UI/Background", "UI/Vignette", "UI/Fade"}, "UI/Note", {0.5f, 0}},
    {"Loading", {"UI/Background", "UI/Vignette", "UI/Fade"}, "UI/LoadingBar", {0.5f, 0.5f}},
    {"Event", {"UI/Vignette", "UI/Leaving", "UI/Fade"}, "UI/Controls/Menu", {0.5f, 0.5f}},
};

struct NotchCase {
    const char* name;
    Vec2 screen;  // pixels
    SafeInsets insets;
    // The scenes are laid out for 16:9. On wider screens the canvas is less
    // than 720 units tall and some of their controls reach past the top or
    // bottom edge with no insets at all, so only the backdrops are checked.
    bool layoutFits;
};

void PrintTo(const NotchCase& c, std::ostream* os) {
    *os << c.name;
}

// Phones held sideways: the insets are pixels, the canvases scale from 1280 x 720.
const NotchCase kNotches[] = {
    {"SixteenByNineStatusAndHomeBars", {1280, 720}, {0, 24, 0, 21}, true},
    {"SixteenByNineNotchLeft", {1280, 720}, {60, 0, 0, 14}, true},
    {"SixteenByNineRoundedCorners", {1920, 1080}, {48, 0, 48, 36}, true},
    {"TwentyByNineNotchLeftAndHomeBar", {2400, 1080}, {132, 0, 96, 63}, false},
    {"NineteenByNineNotchRight", {2340, 1080}, {0, 0, 126, 63}, false},
};

std::string PathOf(const GameObject& o) {
    std::string path = o.name();
    for (const Transform* p = o.transform().parent(); p; p = p->parent())
        path = p->gameObject().name() + "/" + path;
    return path;
}

std::string Describe(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

bool SameRect(const Rect& a, const Rect& b) {
    const float e = 1e-2f;
    return std::abs(a.x - b.x) <= e && std::abs(a.y - b.y) <= e &&
           std::abs(a.width - b.width) <= e && std::abs(a.height - b.height) <= e;
}

/// One scene on a headless host with the game's components, as the game loads it.
class SceneOnScreen {
public:
    SceneOnScreen(const std::string& name, Vec2 screen) {
        m_host = test::MakeComfortHost(test::HeadlessContent(screen));
        loaded = m_host->scenes().LoadNow(name);
    }

    bool loaded = false;

    Scene& scene() { return *m_host->scenes().active(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_host->RunFrame(1.f / 60.f);
    }
    void SetInsets(const SafeInsets& insets) {
        SafeArea::Of(scene()).insets = insets;
        Frames(1);
    }
    RectTransform* Rt(const std::string& path) {
        GameObject* o = scene().FindObject(path);
        return o ? o->GetComponent<RectTransform>() : nullptr;
    }
    Rect ScreenRectOf(const std::string& path) {
        RectTransform* rt = Rt(path);
        EXPECT_NE(rt, nullptr) << path << " is missing or no UI element";
        return rt ? rt->ScreenRect() : Rect{};
    }
    /// Every UI element of the scene, shown or not, by its path.
    std::map<std::string, Rect> Layout() {
        std::map<std::string, Rect> out;
        for (RectTransform* rt : scene().FindAll<RectTransform>(true))
            out[PathOf(rt->gameObject())] = rt->ScreenRect();
        return out;
    }

private:
    std::unique_ptr<Host> m_host;
};

/// What the player must reach or read: buttons and texts, shown or not.
template <class T>
void ExpectInsideSafeArea(SceneOnScreen& s, const Rect& safe, const char* what) {
    for (T* c : s.scene().FindAll<T>(true)) {
        RectTransform* rt = c->gameObject().template GetComponent<RectTransform>();
        ASSERT_NE(rt, nullptr) << PathOf(c->gameObject());
        const Rect r = rt->ScreenRect();
        EXPECT_TRUE(game::test::RectWithin(r, safe)) << what << " " << PathOf(c->gameObject()) << " at "
                                     << Describe(r) << " leaves the safe area " << Describe(safe);
    }
}

class HandMadeScenesOnANotch : public ::testing::TestWithParam<NotchCase> {};

TEST_P(HandMadeScenesOnANotch, BackdropsCoverTheScreenAndControlsKeepToTheSafeArea) {
    const NotchCase& phone = GetParam();
    const Rect screen{0, 0, phone.screen.x, phone.screen.y};
    const Rect safe = phone.insets.Within(phone.screen);
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.scene);
        SceneOnScreen plain(c.scene, phone.screen);
        SceneOnScreen notched(c.scene, phone.screen);
        ASSERT_TRUE(plain.loaded && notched.loaded);
        plain.Frames(1);
        notched.SetInsets(phone.insets);

        for (const char* path : c.backdrops) {
            RectTransform* rt = notched.Rt(path);
            ASSERT_NE(rt, nullptr) << path;
            EXPECT_TRUE(SameRect(rt->ScreenRect(), screen))
                << path << " covers " << Describe(rt->ScreenRect()) << ", not the whole screen";
        }

        // The probe moves with the safe area's edge its parent is anchored to.
        const Vec2 shift = safe.min() + c.probeAnchor * safe.size() - c.probeAnchor * phone.screen;
        const Vec2 want = plain.ScreenRectOf(c.probe).center() + shift;
        const Vec2 got = notched.ScreenRectOf(c.probe).center();
        EXPECT_NEAR(got.x, want.x, 1e-2f) << c.probe;
        EXPECT_NEAR(got.y, want.y, 1e-2f) << c.probe;

        if (phone.layoutFits) {
            ExpectInsideSafeArea<Button>(notched, safe, "button");
            ExpectInsideSafeArea<Text>(notched, safe, "text");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HandMadeScenesOnANotch, ::testing::ValuesIn(kNotches),
                         [](const auto& info) { return std::string(info.param.name); });

// Zero insets, and insets taken away again, leave every element where a scene
// with no safe area has it; the backdrops then cover the screen as before.
TEST(HandMadeScenesWithoutANotch, NothingMoves) {
    for (const NotchCase& phone : {kNotches[1], kNotches[3]}) {
        for (const SceneCase& c : kScenes) {
            SCOPED_TRACE(std::string(c.scene) + " on " + phone.name);
            SceneOnScreen plain(c.scene, phone.screen);
            SceneOnScreen zero(c.scene, phone.screen);
            SceneOnScreen cleared(c.scene, phone.screen);
            ASSERT_TRUE(plain.loaded && zero.loaded && cleared.loaded);
            plain.Frames(2);
            zero.SetInsets({});
            zero.Frames(1);
            cleared.SetInsets(phone.insets);
            cleared.SetInsets({});

            const std::map<std::string, Rect> want = plain.Layout();
            ASSERT_FALSE(want.empty());
            for (SceneOnScreen* s : {&zero, &cleared}) {
                const std::map<std::string, Rect> got = s->Layout();
                ASSERT_EQ(got.size(), want.size());
                for (const auto& [path, rect] : want) {
                    const auto it = got.find(path);
                    ASSERT_NE(it, got.end()) << path;
                    EXPECT_TRUE(SameRect(it->second, rect))
                        << (s == &zero ? "zero insets: " : "insets cleared: ") << path
                        << " moved from " << Describe(rect) << " to " << Describe(it->second);
                }
            }
            for (const char* path : c.backdrops) {
                EXPECT_TRUE(
                    SameRect(plain.ScreenRectOf(path), {0, 0, phone.screen.x, phone.screen.y}))
                    << path;
            }
        }
    }
}

// Going home in the story event: the dark screen over the scene now takes
// taps in the cut-outs too, so nothing under it answers there.
TEST(HandMadeEventOnANotch, TheLeavingScreenTakesTapsInTheCutOuts) {
    const NotchCase& phone = kNotches[3];
    SceneOnScreen s("Event", phone.screen);
    ASSERT_TRUE(s.loaded);
    Scene& event = s.scene();
    s.SetInsets(phone.insets);
    GameObject* leaving = event.FindObject("UI/Leaving");
    ASSERT_NE(leaving, nullptr);
    leaving->SetActive(true);
    s.Frames(1);
    ASSERT_EQ(&s.scene(), &event) << "the event left before the check";
    Graphic* dark = leaving->GetComponent<Image>();
    ASSERT_NE(dark, nullptr);
    const SafeInsets& in = phone.insets;
    const Vec2 cutOuts[] = {
        {in.left / 2, phone.screen.y / 2},                    // the notch
        {phone.screen.x - in.right / 2, phone.screen.y / 2},  // the far side
        {phone.screen.x / 2, in.bottom / 2},                  // the home bar
        {1, 1},                                               // a rounded corner
    };
    for (const Vec2 p : cutOuts) {
        EXPECT_EQ(UiEventSystem::Of(event).Raycast(p), dark) << "a tap at " << p.x << "," << p.y;
    }
    EXPECT_EQ(UiEventSystem::Of(event).Raycast(phone.insets.Within(phone.screen).center()), dark)
        << "and in the middle as before";
}

}  // namespace
}  // namespace lb::game::handmade
