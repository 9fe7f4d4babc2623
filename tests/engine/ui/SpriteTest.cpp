// Sprites decoded from PNG files, and the errors of files that are not.
#include "support/TestWorld.h"

#include "engine/ui/Sprite.h"
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lb {
namespace {

// The build has to define the fixture directory as a string; the files are found from there,
// whatever the working directory is.
const std::filesystem::path kSprites = std::filesystem::path(LASTBELL_FIXTURE_DIR) / "sprites";

// Takes channels as 0 to 255, as image editors show them, while PixelAt() returns 0 to 1. The
// tolerance is far below one step of 1 / 255, so a channel off by one fails.
void ExpectPixel(const Sprite& s, int x, int y, int r, int g, int b, int a) {
    const Color c = s.PixelAt(x, y);
    EXPECT_NEAR(c.r, r / 255.0f, 1e-6f) << x << "," << y;
    EXPECT_NEAR(c.g, g / 255.0f, 1e-6f) << x << "," << y;
    EXPECT_NEAR(c.b, b / 255.0f, 1e-6f) << x << "," << y;
    EXPECT_NEAR(c.a, a / 255.0f, 1e-6f) << x << "," << y;
}

TEST(SpriteTest, APngDecodesToRgbaRowsFromTheTop) {
    std::string error;
    auto s = LoadSpriteFile(kSprites / "ui_rgb3x2.png", "ui_rgb3x2", error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(s->name, "ui_rgb3x2");
    EXPECT_EQ(s->width, 3);
    EXPECT_EQ(s->height, 2);
    // Four bytes a pixel, 24 in total. A wrong size ends the test here, before single pixels are
    // compared.
    ASSERT_EQ(s->pixels.size(), 3u * 2u * 4u);
    ExpectPixel(*s, 0, 0, 255, 0, 0, 255);
    ExpectPixel(*s, 1, 0, 0, 255, 0, 255);
    ExpectPixel(*s, 2, 0, 0, 0, 255, 255);
    ExpectPixel(*s, 0, 1, 255, 255, 255, 255);
    ExpectPixel(*s, 2, 1, 128, 128, 128, 128);
    // Outside the image: transparent black.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}})
        ExpectPixel(*s, x, y, 0, 0, 0, 0);
}

TEST(SpriteTest, AnImageWithoutAlphaGetsOpaquePixels) {
    std::string error;
    auto s = LoadSpriteFile(kSprites / "ui_rgb_noalpha.png", "ui_rgb_noalpha", error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(s->height, 1);
    // The file has no alpha channel, so 255 must be filled in; zero would make the sprite
    // invisible.
    ExpectPixel(*s, 0, 0, 10, 20, 30, 255);
    ExpectPixel(*s, 3, 0, 100, 110, 120, 255);
}

TEST(SpriteTest, BrokenFilesGiveAnErrorNamingTheFile) {
    for (const char* file : {"ui_broken.png", "ui_truncated.png", "ui_missing.png"}) {
        SCOPED_TRACE(file);
        std::string error;
        // The sprite is named "x", so a message containing the file name must have taken it from
        // the path.
        auto s = LoadSpriteFile(kSprites / file, "x", error);
        EXPECT_EQ(s, nullptr);
        EXPECT_NE(error.find(file), std::string::npos) << error;
    }
    std::string error;
    // Null data of zero length is an ordinary failure here, and the file name passed alongside
    // still reaches the message.
    EXPECT_EQ(DecodeSprite(nullptr, 0, "empty", "empty.png", error), nullptr);
    EXPECT_NE(error.find("empty.png"), std::string::npos) << error;
}

TEST(SpriteTest, AnImageLargerThanTheLimitIsRefusedBeforeDecoding) {
    // A PNG signature and header claiming 9000 x 1 pixels, no image data.
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I',
                                  'H',  'D', 'R', 0,   0,    0x23, 0x28, 0,    0, 0, 1,  // 9000 x 1
                                  8,    6,   0,   0,   0,  // 8-bit RGBA
                                  0,    0,   0,   0};      // CRC (not checked)
    std::string error;
    // The header alone gives the width, so the refusal needs no memory for pixels.
    EXPECT_EQ(DecodeSprite(bytes.data(), bytes.size(), "huge", "huge.png", error), nullptr);
    EXPECT_NE(error.find("huge.png"), std::string::npos) << error;
}

TEST(SpriteTest, TheAssetLibraryLoadsSpritesByNameOnceFromTheSpritesFolder) {
    lb::test::TestWorld world;
    // Registration comes before the lookups because they ask for the "sprite" kind by name.
    RegisterUiAssets(world.assets);
    RegisterUiAssets(world.assets);  // twice is harmless
    std::string error;
    const Sprite* a = world.assets.Get<Sprite>("sprite", "ui_rgb3x2", error);
    ASSERT_NE(a, nullptr) << error;
    EXPECT_EQ(a->width, 3);
    EXPECT_EQ(AssetName(*a), "ui_rgb3x2");
    // The same pointer comes back, so the file is not decoded into a second object.
    EXPECT_EQ(world.assets.Get<Sprite>("sprite", "ui_rgb3x2", error), a);

    // The lookup passes a bare name, yet the error gives the file with its extension, which tells
    // a maintainer what to look for on disk.
    EXPECT_EQ(world.assets.Get<Sprite>("sprite", "ui_broken", error), nullptr);
    EXPECT_NE(error.find("ui_broken.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace lb
