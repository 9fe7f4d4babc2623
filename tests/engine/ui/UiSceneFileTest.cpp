// A menu described in a scene file: canvas, elements, a button bound in content.
#include "support/TestWorld.h"

#include "engine/scene/SceneBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

// The reference of 400 x 300 on an 800 x 600 screen gives a scale of 2. Play hides StartWindow and
// shows SetupWindow, which starts inactive, and the slider stores 5 although its maximum is 2. The
// failure test below searches this text for exact pieces, so a change in spacing or wording here
// has to be repeated there.
const char* kMenu = R"({
  "objects": [
    { "name": "Canvas",
      "components": [
        { "type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [400, 300] },
        { "type": "RectTransform" } ],
      "children": [
        { "name": "StartWindow",
          "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ],
          "children": [
            { "name": "Title",
              "components": [
                { "type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                  "sizeDelta": [300, 40] },
                { "type": "Text", "text": "Last Bell", "fontSize": 32, "alignment": "MiddleCenter" } ] },
            { "name": "Play",
              "components": [
                { "type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                  "anchoredPosition": [0, 20], "sizeDelta": [120, 40] },
                { "type": "Image", "sprite": "ui_rgb3x2", "color": [0.2, 0.4, 0.6, 1] },
                { "type": "Button", "onClick": [
                    { "target": "Canvas/StartWindow", "component": "GameObject", "operation": "SetActive", "arg": false },
                    { "target": "Canvas/SetupWindow", "component": "GameObject", "operation": "SetActive", "arg": true } ] } ] },
            { "name": "Volume",
              "components": [
                { "type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                  "sizeDelta": [100, 10] },
                { "type": "Image", "raycastTarget": true },
                { "type": "Slider", "minValue": 0, "maxValue": 2, "value": 5 } ] } ] },
        { "name": "SetupWindow", "active": false,
          "components": [ { "type": "RectTransform" } ] } ] } ]
})";

class UiSceneFileTest : public ::testing::Test {
protected:
    UiSceneFileTest() {
        RegisterUiComponents();
        // Load hands these assets to the builder, so the sprites named in the menu have to be
        // registered before it runs.
        RegisterUiAssets(world.assets);
        world.services.screenSize = Vec2{800, 600};  // twice the reference
    }
    bool Load(const std::string& text) {
        // Cleared first, so that Errors tells about the latest load alone.
        errors.clear();
        const Json doc = Json::parse(text);
        // The document is captured by value because the scene manager keeps the function after
        // Load has returned. The failure test adds "Menu" again for each of its cases, so the
        // newest function has to be the one that runs.
        world.scenes->AddScene("Menu", [this, doc](Scene& s) {
            SceneBuilder builder(s, &world.assets);
            return builder.BuildScene(doc, "menu.json", errors);
        });
        // The builder's result decides: when it returns false, the load fails and the current
        // scene stays.
        return world.scenes->LoadNow("Menu");
    }
    // One error per line, used both for searching and as the message of a failed check.
    std::string Errors() const {
        std::string all;
        for (const auto& e : errors) all += e.ToString() + "\n";
        return all;
    }

    lb::test::TestWorld world;
    std::vector<BuildError> errors;
};

TEST_F(UiSceneFileTest, AButtonBoundInContentSwitchesWindowsWhenClicked) {
    ASSERT_TRUE(Load(kMenu)) << Errors();
    Scene& s = world.scene();
    GameObject* start = s.FindObject("Canvas/StartWindow");
    GameObject* setup = s.FindObject("Canvas/SetupWindow");
    GameObject* play = s.FindObject("Canvas/StartWindow/Play");
    // SetupWindow is inactive at this point, so the path lookup has to find hidden objects too.
    ASSERT_TRUE(start && setup && play);

    // Laid out in canvas units, reported in pixels: 240 x 80 at the bottom centre, 40 up.
    const Rect r = play->GetComponent<RectTransform>()->ScreenRect();
    // The screen's middle, 400, less half of the 240 pixel width is 280. In height, 20 units above
    // the bottom edge times the scale of 2 is 40.
    EXPECT_NEAR(r.x, 280, 1e-3f);
    EXPECT_NEAR(r.y, 40, 1e-3f);
    EXPECT_NEAR(r.width, 240, 1e-3f);
    EXPECT_NEAR(r.height, 80, 1e-3f);
    auto* img = play->GetComponent<Image>();
    ASSERT_NE(img->sprite, nullptr);
    // The width of 3 shows that the sprite's image was really loaded, not just a name resolved.
    EXPECT_EQ(img->sprite->width, 3);
    EXPECT_EQ(img->color, (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(s.FindObject("Canvas/StartWindow/Title")->GetComponent<Text>()->text, "Last Bell");
    // A slider's stored value reads clamped to its range.
    EXPECT_FLOAT_EQ(s.FindObject("Canvas/StartWindow/Volume")->GetComponent<Slider>()->value(), 2);

    // A real mouse click on the button's centre.
    world.Frame();
    // The centre of the rectangle checked above: 280 + 120 and 40 + 40.
    world.input.SetMousePosition(Vec2{400, 80});
    world.input.SetMouseButton(0, true);
    world.Frame();
    // The press alone must change nothing; the button's bindings run on the release.
    EXPECT_TRUE(start->activeSelf());
    world.input.SetMouseButton(0, false);
    world.Frame();
    EXPECT_FALSE(start->activeSelf());
    // Both bindings have run: the first hid the window that holds the button, and that did not
    // stop the second.
    EXPECT_TRUE(setup->activeSelf());

    // With the window hidden, its button cannot be clicked again.
    setup->SetActive(false);
    // Play is still active itself, but its parent StartWindow is hidden, and that is enough to
    // refuse the click. SetupWindow staying hidden proves that the bindings did not run.
    EXPECT_EQ(ClickElement(*play), nullptr);
    EXPECT_FALSE(setup->activeSelf());
}

// Each case replaces one piece of the working menu, so the error can come from that piece alone. A
// single bad field must fail the whole load, and the message must name both the bad value and the
// file.
TEST_F(UiSceneFileTest, ABrokenSpriteOrAWrongFieldIsReportedAndNothingIsLoaded) {
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* expected;
    };
    const Case cases[] = {
        {"broken sprite", "\"sprite\": \"ui_rgb3x2\"", "\"sprite\": \"ui_broken\"",
         "ui_broken.png"},
        {"missing sprite", "\"sprite\": \"ui_rgb3x2\"", "\"sprite\": \"nowhere\"", "nowhere"},
        {"unknown enum value", "\"MiddleCenter\"", "\"Sideways\"", "Sideways"},
        {"unknown operation", "\"operation\": \"SetActive\", \"arg\": true",
         "\"operation\": \"Explode\"", "Explode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = kMenu;
        // Finds the first match. The operation case includes the true argument in its search text
        // because SetActive occurs twice, and so it changes the second binding.
        const size_t at = text.find(c.from);
        // Stops the test when the menu text no longer contains the piece; otherwise replace would
        // be called with an invalid position.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to);
        EXPECT_FALSE(Load(text));
        EXPECT_NE(Errors().find(c.expected), std::string::npos) << Errors();
        EXPECT_NE(Errors().find("menu.json"), std::string::npos) << Errors();
        // A failed load leaves no half-built menu behind, so each case starts from the same empty
        // scene.
        EXPECT_EQ(world.scene().FindObject("Canvas"), nullptr);  // the empty scene stays
    }
}

}  // namespace
}  // namespace lb
