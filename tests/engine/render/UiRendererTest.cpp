// The UI drawn on screen: images with their colour and alpha, filled
// images, and text from the font atlas.
#include "RenderFixture.h"

#include "engine/render/Gl.h"
#include "engine/render/Painter2D.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace lb::render::test {
namespace {

// Draws a small canvas into an off-screen target and checks single pixels of the result. SetUp
// makes the painter, the target and a canvas in the test world; a test hangs elements under that
// canvas with Stretch, sets their fields and calls Draw. Draw runs a world frame, clears the
// target, renders the UI over it and returns the pixels, so a test may change an element and draw
// again. The painter and the texture cache are shared by all draws of one test.
class UiRendererTest : public RenderTest {
protected:
    static constexpr int kW = 64, kH = 64;
    Painter2D painter;
    TextureCache textures;
    // A pointer, so that the target can be made after RenderTest::SetUp and not along with the
    // fixture.
    std::unique_ptr<RenderTarget> target;
    GameObject* canvas = nullptr;

    void SetUp() override {
        RenderTest::SetUp();
        // Without a window nothing below is made, since the painter and the target need GL.
        if (!window) return;
        std::string error;
        ASSERT_TRUE(painter.Init(error)) << error;
        target = std::make_unique<RenderTarget>(kW, kH);
        // The same size as the target, so layout and read-back share one 64 by 64 space.
        world.services.screenSize = Vec2(kW, kH);
        canvas = world.scene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
    }
    /// A full-screen element.
    GameObject* Stretch(const std::string& name) {
        auto* o = world.scene().CreateObject(name, &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {1, 1});
        // With the anchors on the parent's opposite corners, a zero sizeDelta leaves the element
        // exactly the parent's size.
        rt->sizeDelta = {0, 0};
        return o;
    }
    // The order matters: the frame runs before the scene is drawn, and the target is bound before
    // the clear so that the clear and the drawing land in it. The alpha of the clear colour is not
    // used; it is always 1.
    std::vector<uint8_t> Draw(Color clear = {0, 0, 0, 1}) {
        world.Frame();
        target->Bind();
        glClearColor(clear.r, clear.g, clear.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        UiRenderer(painter, textures).Render(world.scene(), kW, kH);
        return ReadPixels(kW, kH);
    }
};

TEST_F(UiRendererTest, FadeImageBlendsByItsAlpha) {
    auto* fade = Stretch("Fade")->AddComponent<Image>();
    // Half black over white leaves 0.5 of 255, about 128; the margin of 3 allows for rounding.
    fade->color = {0, 0, 0, 0.5f};
    auto px = Draw({1, 1, 1, 1});
    EXPECT_NEAR(At(px, kW, 32, 32).r, 128, 3);
    fade->color.a = 0;
    EXPECT_EQ(At(Draw({1, 1, 1, 1}), kW, 32, 32).r, 255);
    fade->color.a = 1;
    EXPECT_EQ(At(Draw({1, 1, 1, 1}), kW, 32, 32).r, 0);
}

TEST_F(UiRendererTest, HorizontalFillCoversItsShare) {
    auto* bar = Stretch("Bar")->AddComponent<Image>();
    bar->color = {1, 0, 0, 1};
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    // A quarter of 64 columns is 16, so column 8 is covered and column 24 is not.
    bar->SetFillAmount(0.25f);
    auto px = Draw();
    EXPECT_GT(At(px, kW, 8, 32).r, 250);
    EXPECT_LT(At(px, kW, 24, 32).r, 5);
}

TEST_F(UiRendererTest, RadialFillSweepsClockwiseFromTheTop) {
    auto* clock = Stretch("Clock")->AddComponent<Image>();
    clock->color = {0, 1, 0, 1};
    clock->type = ImageType::Filled;
    clock->fillMethod = FillMethod::Radial360;
    clock->SetFillAmount(0.25f);
    auto px = Draw();
    // Image rows run top-down: (48, 16) is up and to the right.
    EXPECT_GT(At(px, kW, 48, 16).g, 250);
    // A quarter turn from the top covers the upper right only. The upper left would be lit by an
    // anticlockwise sweep, the lower right by a start at the side.
    EXPECT_LT(At(px, kW, 16, 16).g, 5);
    EXPECT_LT(At(px, kW, 48, 48).g, 5);
}

TEST_F(UiRendererTest, TextIsDrawnInItsColour) {
    auto* label = Stretch("Label")->AddComponent<Text>();
    label->text = "MMM";
    label->fontSize = 20;
    label->color = {1, 1, 0, 1};
    label->alignment = TextAlignment::MiddleCenter;
    auto px = Draw();
    int yellow = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Pixel p = At(px, kW, x, y);
            // Adds 1 for a clearly yellow pixel; the dim edges of the letters, blended with the
            // black ground, do not count.
            yellow += p.r > 200 && p.g > 200 && p.b < 50;
        }
    EXPECT_GT(yellow, 40);
    // Empty text must leave the centre as black as the clear did.
    label->text = "";
    px = Draw();
    EXPECT_EQ(At(px, kW, 32, 32).Brightness(), 0);
}

TEST_F(UiRendererTest, HiddenElementsAreNotDrawn) {
    auto* o = Stretch("Panel");
    o->AddComponent<Image>()->color = {1, 1, 1, 1};
    o->SetActive(false);
    EXPECT_EQ(At(Draw(), kW, 32, 32).Brightness(), 0);
}

}  // namespace
}  // namespace lb::render::test

namespace lb::render::test {
namespace {

// A sprite red on its top row and blue on its bottom row must be drawn that
// way up on screen.
class UiSpriteTest : public UiRendererTest {};

TEST_F(UiSpriteTest, SpritesAreDrawnTheRightWayUp) {
    // Static because the image keeps a pointer to it, and the image lives in the fixture's world,
    // which outlasts the test body.
    static Sprite sprite;
    sprite.width = 2;
    sprite.height = 2;
    // Four bytes a pixel, red, green, blue, alpha, with the top row first.
    sprite.pixels = {255, 0, 0, 255, 255, 0, 0, 255,   // top row: red
                     0, 0, 255, 255, 0, 0, 255, 255};  // bottom row: blue
    auto* image = Stretch("Picture")->AddComponent<Image>();
    image->sprite = &sprite;
    auto px = Draw();
    // Image rows of the read-back run top-down too.
    EXPECT_GT(At(px, kW, 32, 16).r, 200);
    // Each sprite row is stretched over 32 screen rows. Rows 16 and 48 are the middles of the two
    // halves, far from the seam where the colours could mix.
    EXPECT_LT(At(px, kW, 32, 16).b, 60);
    EXPECT_GT(At(px, kW, 32, 48).b, 200);
    EXPECT_LT(At(px, kW, 32, 48).r, 60);
}

}  // namespace
}  // namespace lb::render::test
