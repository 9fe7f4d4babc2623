// Every scene of the game rendered by the real program under a display,
// and each picture checked to look like something: not one flat colour.
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

struct Spread {
    int distinctColours = 0;
    double meanBrightness = 0;  // 0..255
};

Spread Measure(const lb::Sprite& image) {
    std::set<uint32_t> colours;
    double sum = 0;
    const size_t pixels = size_t(image.width) * size_t(image.height);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &image.pixels[i * 4];
        // Coarse buckets so noise in one channel does not count as a picture.
        colours.insert(uint32_t(p[0] >> 4) << 8 | uint32_t(p[1] >> 4) << 4 | uint32_t(p[2] >> 4));
        sum += (p[0] + p[1] + p[2]) / 3.0;
    }
    return {int(colours.size()), pixels ? sum / double(pixels) : 0};
}

TEST(Screenshots, EverySceneOfTheGameDrawsAPicture) {
    if (!std::getenv("DISPLAY")) {
        if (std::getenv("LASTBELL_REQUIRE_DISPLAY")) FAIL() << "no display";
        GTEST_SKIP() << "no display";
    }
    const fs::path out = fs::path(LASTBELL_BINARY_DIR) / "screenshots";
    fs::create_directories(out);
    int scenes = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(LASTBELL_CONTENT_DIR) / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        if (name == "Empty") continue;  // the checker's placeholder, not a scene a player sees
        ++scenes;
        SCOPED_TRACE(name);
        const fs::path shot = out / (name + ".png");
        fs::remove(shot);
        const std::string cmd = "'" LASTBELL_EXE "' --scene " + name +
                                " --frames 90 --size 640x360 --prefs :memory: --screenshot '" + shot.string() +
                                "' > /dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        std::string error;
        auto image = lb::LoadSpriteFile(shot, name, error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->width, 640);
        const Spread s = Measure(*image);
        EXPECT_GT(s.distinctColours, 12) << "a flat screen";
        EXPECT_GT(s.meanBrightness, 3.0) << "all black";
        EXPECT_LT(s.meanBrightness, 250.0) << "all white";
    }
    EXPECT_GE(scenes, 6);
}

}  // namespace
