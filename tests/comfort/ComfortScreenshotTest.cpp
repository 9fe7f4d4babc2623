// The settings window and the sound captions on screen, drawn by the real
// front-end; the pictures go to the build folder's screenshots/ for a look.
#include "FrontEndFixture.h"

#include "game/player/PlayerController.h"
#include "game/settings/ComfortSettingsWindow.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraComponents.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace lb::game::test {
namespace {

// Builds two scenes in code, draws them with the real front-end and checks pixels read back from
// the screen as well as text. DimRoom supplies the backdrop with a player and camera; the
// fixture's builders lay UI elements over it, and the first test hands those to a
// ComfortSettingsWindow. The builders create objects in `scene`, so a scene callback has to set
// that member before calling them. The pixel arithmetic relies on kW and kH being the size the
// window was opened with.
constexpr int kW = 640, kH = 480;

/// A dim room seen by the player's camera.
PlayerController* DimRoom(Scene& s) {
    auto* mood = s.CreateObject("Mood")->AddComponent<RenderSettings>();
    mood->ambientColor = {0.35f, 0.33f, 0.4f, 1};
    mood->backgroundColor = {0.02f, 0.02f, 0.03f, 1};
    // The fog has the background's colour, so distant surfaces fade into it; the door at z 12 lies
    // near the far end of the 2 to 14 range.
    mood->fog = true;
    mood->fogColor = {0.02f, 0.02f, 0.03f, 1};
    mood->fogStart = 2;
    mood->fogEnd = 14;
    auto wall = [&](const char* name, Vec3 pos, Vec3 scale, Color c) {
        GameObject* o = s.CreateObject(name);
        o->transform().SetPosition(pos);
        o->transform().SetLocalScale(scale);
        o->AddComponent<MeshRenderer>()->color = c;
    };
    // With a mesh one unit high, a centre at -0.05 and a height of 0.1 put the floor's top at 0,
    // level with the player's position.
    wall("Floor", {0, -0.05f, 6}, {4, 0.1f, 16}, {0.45f, 0.4f, 0.35f, 1});
    wall("Left", {-2, 1.5f, 6}, {0.1f, 3, 16}, {0.5f, 0.5f, 0.55f, 1});
    wall("Right", {2, 1.5f, 6}, {0.1f, 3, 16}, {0.5f, 0.5f, 0.55f, 1});
    wall("Door", {0, 1.1f, 12}, {1.2f, 2.2f, 0.1f}, {0.45f, 0.3f, 0.2f, 1});
    GameObject* body = s.CreateObject("Player");
    body->transform().SetPosition({0, 0, 0});
    auto* player = body->AddComponent<PlayerController>();
    // The camera sits on a child of the player, so it follows the body and keeps its height of 1.6
    // above it.
    GameObject* eyes = s.CreateObject("Eyes", &body->transform());
    eyes->transform().SetLocalPosition({0, 1.6f, 0});
    eyes->AddComponent<Camera>()->fieldOfView = 65;
    player->cameraTransform = &eyes->transform();
    return player;
}

class ComfortScreenshotTest : public FrontEndFixture {
protected:
    Scene* scene = nullptr;
    GameObject* canvas = nullptr;

    // `centre` is an offset from the element's anchor within its parent, not a screen position.
    // The anchors keep their defaults unless the caller changes them, as MakeSlider does for the
    // fill.
    RectTransform* El(const std::string& name, GameObject* parent, Vec2 centre, Vec2 size) {
        GameObject* o = scene->CreateObject(name, &parent->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return rt;
    }
    Image* Box(const std::string& name, GameObject* parent, Vec2 centre, Vec2 size, Color c) {
        auto* img = El(name, parent, centre, size)->gameObject().AddComponent<Image>();
        img->color = c;
        return img;
    }
    // An empty text is a valid start: the value labels are made blank and then handed to the
    // settings window.
    Text* Label(const std::string& name, GameObject* parent, Vec2 centre, Vec2 size, const std::string& text,
                int fontSize = 16, TextAlignment align = TextAlignment::MiddleLeft, Color c = {0.9f, 0.9f, 0.88f, 1}) {
        auto* t = El(name, parent, centre, size)->gameObject().AddComponent<Text>();
        t->text = text;
        t->fontSize = fontSize;
        t->alignment = align;
        t->color = c;
        return t;
    }
    // The track made by Box also carries the Slider component; fill and handle are its children,
    // and the slider is given pointers to both.
    Slider* MakeSlider(const std::string& name, GameObject* parent, Vec2 centre) {
        Image* back = Box(name, parent, centre, {180, 10}, {0.25f, 0.25f, 0.28f, 1});
        GameObject* o = &back->gameObject();
        auto* fill = El(name + "Fill", o, {0, 0}, {0, 0});
        // With a zero size the fill takes its extent from the anchors alone: half of the track's
        // width of 180, so 90, at its full height.
        fill->SetAnchors({0, 0}, {0.5f, 1});
        fill->gameObject().AddComponent<Image>()->color = {0.75f, 0.2f, 0.2f, 1};
        auto* handle = El(name + "Handle", o, {0, 0}, {12, 22});
        handle->gameObject().AddComponent<Image>()->color = {0.95f, 0.95f, 0.95f, 1};
        auto* slider = o->AddComponent<Slider>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        return slider;
    }
};

TEST_F(ComfortScreenshotTest, TheSettingsWindowWithItsBrightnessPattern) {
    LB_OPEN_WINDOW_OR_LEAVE(kW, kH);
    ComfortSettingsWindow* window = nullptr;
    Image* mark = nullptr;
    // `window` and `mark` are captured by reference and filled when this builder runs, so they
    // stay null until the scene has been loaded.
    host->scenes().AddScene("Pause", [&](Scene& s) {
        scene = &s;
        DimRoom(s);
        canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        GameObject* panel = &Box("Settings", canvas, {0, 0}, {600, 450}, {0.06f, 0.06f, 0.07f, 0.94f})->gameObject();
        Label("Title", panel, {0, 200}, {560, 30}, "Settings", 24, TextAlignment::MiddleCenter);

        // Left column: picture and look.
        const float lx = -150, cx = -40;
        Label("BrightnessLabel", panel, {lx, 160}, {150, 24}, "Brightness");
        Slider* brightness = MakeSlider("BrightnessSlider", panel, {cx + 50, 160});
        GameObject* pattern = &Box("Pattern", panel, {lx + 60, 105}, {240, 70}, {0, 0, 0, 1})->gameObject();
        // 0.07 is about 18 of 255, a little above the black pattern behind it; the level checks
        // further down depend on this colour.
        mark = Box("Mark", pattern, {0, 0}, {40, 40}, {0.07f, 0.07f, 0.07f, 1});
        Text* hint = Label("Hint", panel, {lx + 60, 52}, {260, 40}, "", 12, TextAlignment::MiddleCenter,
                           {0.7f, 0.7f, 0.7f, 1});
        Label("InvertLabel", panel, {lx, 10}, {150, 24}, "Invert look");
        Text* invert = Label("InvertValue", panel, {cx + 20, 10}, {80, 24}, "");
        Label("FovLabel", panel, {lx, -30}, {150, 24}, "Field of view");
        Slider* fov = MakeSlider("FovSlider", panel, {cx + 50, -30});
        Text* fovValue = Label("FovValue", panel, {cx + 190, -30}, {50, 24}, "");
        Label("CaptionsLabel", panel, {lx, -70}, {150, 24}, "Captions");
        Text* captions = Label("CaptionsValue", panel, {cx + 20, -70}, {80, 24}, "");
        Label("StickLabel", panel, {lx, -110}, {150, 24}, "Joystick");
        Text* stick = Label("StickValue", panel, {cx + 20, -110}, {100, 24}, "");
        Label("ButtonsLabel", panel, {lx, -150}, {150, 24}, "Button size");
        Slider* buttons = MakeSlider("ButtonsSlider", panel, {cx + 50, -150});

        // Right column: keys.
        const float rx = 200;
        Label("KeysLabel", panel, {rx, 160}, {160, 24}, "Keys", 18);
        std::vector<Text*> keys;
        // Seven rows, 30 apart, from y 125 down to 125 - 6 * 30 = -55.
        for (int i = 0; i < 7; ++i)
            keys.push_back(Label("Key" + std::to_string(i), panel, {rx, 125 - 30.f * float(i)}, {160, 24}, ""));
        Text* warning = Label("Warning", panel, {rx - 10, -100}, {190, 40}, "", 13, TextAlignment::MiddleLeft,
                              {1, 0.45f, 0.35f, 1});
        Label("Reset", panel, {rx, -150}, {160, 24}, "[ Reset keys ]");

        // Added only once all the controls exist, and given its pointers before the builder
        // returns, so its first frame finds them set.
        window = panel->AddComponent<ComfortSettingsWindow>();
        window->brightnessSlider = brightness;
        window->brightnessHintText = hint;
        window->invertLookText = invert;
        window->fieldOfViewSlider = fov;
        window->fieldOfViewText = fovValue;
        window->captionsText = captions;
        window->keyTexts = keys;
        window->keyWarningText = warning;
        window->joystickText = stick;
        window->buttonSizeSlider = buttons;
        return true;
    });
    ASSERT_TRUE(host->scenes().LoadNow("Pause"));
    Steps(2);
    // Rebind chooses the action by index and OfferKey then proposes a key for it, so the two calls
    // must stay in this order.
    window->Rebind(6);
    window->OfferKey("C");  // Interact onto Crouch's key: refused with a warning
    window->ToggleInvertLook();
    Steps(1);
    EXPECT_EQ(window->keyWarningText->text, "C is already used for Crouch");

    // The mark is barely visible at the neutral curve; darker hides it, lighter lifts it.
    auto markLevel = [&] {
        // Draws afresh on each call, because the pixels on screen would otherwise still show the
        // previous brightness.
        front->Draw();
        const auto px = front->ReadScreen();
        const Vec2 c = mark->GetComponent<RectTransform>()->ScreenCenter();
        // ScreenCenter counts y from the bottom, so the row has to be flipped: y 300 becomes 480 -
        // 1 - 300 = 179.
        const size_t row = size_t(kH - 1 - int(c.y));  // ReadScreen is top row first
        // Four bytes per pixel; the first channel is enough because the mark is grey.
        return int(px[(row * kW + size_t(c.x)) * 4]);
    };
    const int neutral = markLevel();
    // The step after SetValue gives the new value a frame to take effect before the level is read.
    window->brightnessSlider->SetValue(-1);
    Steps(1);
    const int darker = markLevel();
    window->brightnessSlider->SetValue(1);
    Steps(1);
    const int lighter = markLevel();
    // The bounds follow from the mark's 0.07 and a gamma of 1, 2 or 0.5: neutral is about 18,
    // darker 0.07 squared or about 1, lighter its square root or about 67.
    EXPECT_GT(neutral, 10);
    EXPECT_LT(neutral, 30) << "barely visible";
    EXPECT_LT(darker, 5) << "the darker curve hides it";
    EXPECT_GT(lighter, 50);
    // Back to neutral, so the saved picture shows the window without a brightness change.
    window->brightnessSlider->SetValue(0);
    Steps(1);
    const auto file = Screenshot("comfort-settings.png");
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

TEST_F(ComfortScreenshotTest, CaptionsOnScreenWithTheirDirection) {
    LB_OPEN_WINDOW_OR_LEAVE(kW, kH);
    host->scenes().AddScene("Corridor", [&](Scene& s) {
        scene = &s;
        DimRoom(s);
        return true;
    });
    host->prefs().SetInt("Captions", 1);  // as the settings window stores it
    ASSERT_TRUE(host->scenes().LoadNow("Corridor"));
    ASSERT_TRUE(hooks.captions) << "the stored setting reaches the front-end when the scene loads";
    Steps(2);  // the ears go to the camera
    // 800 zero samples at 8000 Hz are a tenth of a second of silence. The caption text cannot come
    // from the sound itself, so the clip's name has to carry it.
    const AudioClip steps("footstep_concrete_3", 8000, 1, std::vector<int16_t>(800, 0));
    const AudioClip door("door_open", 8000, 1, std::vector<int16_t>(800, 0));
    // The camera stands near the origin and the corridor runs along +z: x -6 at z 2 is mostly to
    // the side, while x 0 at z 12 is straight ahead.
    host->audio()->PlayClipAtPoint(steps, {-6, 0, 2}, 1);
    host->audio()->PlayClipAtPoint(door, {0, 1, 12}, 1);
    Steps(1);
    // Checked with ASSERT because the next lines index both entries; they are expected in the
    // order the clips were played.
    ASSERT_EQ(front->captions().lines().size(), 2u);
    EXPECT_EQ(front->captions().lines()[0].text, "Footsteps (left)");
    EXPECT_EQ(front->captions().lines()[1].text, "A door opens (ahead)");

    front->Draw();
    const auto px = front->ReadScreen();
    int bright = 0;  // white caption text near the bottom centre
    // Covers rows 330 to 439 and columns 200 to 439. No surface colour in the room exceeds 0.55,
    // about 140 of 255, so a threshold of 200 singles out the text.
    for (int y = kH - 150; y < kH - 40; ++y)
        for (int x = kW / 2 - 120; x < kW / 2 + 120; ++x)
            bright += px[(size_t(y) * kW + size_t(x)) * 4] > 200;
    EXPECT_GT(bright, 100);
    Screenshot("comfort-captions.png");
}

}  // namespace
}  // namespace lb::game::test
