// The game's content folder as the real program sees it, and the generated
// images and sounds that the scenes and the level content name.
#include "engine/audio/AudioAssets.h"
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(ContentCheck, TheWholeContentFolderLoadsWithoutFaults) {
    const fs::path out = fs::temp_directory_path() / ("lastbell-content-check-" + std::to_string(::getpid()));
    const std::string cmd = "'" LASTBELL_EXE "' check --content '" LASTBELL_CONTENT_DIR "' > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string text = ReadFile(out);
    fs::remove(out);
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    EXPECT_NE(text.find(" 0 fault(s) in "), std::string::npos) << text;
    for (const char* scene : {"Splash", "Menu", "Loading", "Wardrobe", "Event"})
        EXPECT_TRUE(fs::exists(fs::path(LASTBELL_CONTENT_DIR) / "scenes" / (std::string(scene) + ".json")))
            << scene;
}

// Every `name` in the tables of content/ASSETS.md is a file that decodes, and
// every generated file is listed, so the level content can rely on the list.
TEST(ContentCheck, EveryListedImageAndSoundExistsAndDecodes) {
    const fs::path content = LASTBELL_CONTENT_DIR;
    std::string doc = ReadFile(content / "ASSETS.md");
    ASSERT_FALSE(doc.empty());
    // Only the sound and image tables: the sections after them name clips and templates.
    const size_t sounds_at = doc.find("## Sounds"), clips_at = doc.find("## Clips");
    ASSERT_NE(sounds_at, std::string::npos);
    doc = doc.substr(sounds_at, clips_at == std::string::npos ? std::string::npos : clips_at - sounds_at);
    std::set<std::string> listed;
    const std::regex name("`([a-z_]+[0-9]*)`");
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), name); it != std::sregex_iterator(); ++it)
        listed.insert((*it)[1]);
    // Ranges written as `picture_01` … `picture_10` stand for every number between.
    const std::regex range("`([a-z_]+)([0-9]{2})` … `[a-z_]+([0-9]{2})`");
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), range); it != std::sregex_iterator(); ++it) {
        const int from = std::stoi((*it)[2]), to = std::stoi((*it)[3]);
        for (int i = from; i <= to; ++i) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%02d", i);
            listed.insert((*it)[1].str() + buf);
        }
    }
    std::set<std::string> seen;
    int sprites = 0, sounds = 0;
    for (const auto& e : fs::directory_iterator(content / "sprites")) {
        const std::string stem = e.path().stem().string();
        EXPECT_TRUE(listed.count(stem)) << "not listed in ASSETS.md: sprites/" << stem;
        std::string error;
        auto sprite = lb::LoadSpriteFile(e.path(), stem, error);
        ASSERT_TRUE(sprite) << error;
        EXPECT_GT(sprite->width, 0);
        // Not a blank image: some pixel differs from the first one.
        const lb::Color first = sprite->PixelAt(0, 0);
        bool varied = false;
        for (int y = 0; y < sprite->height && !varied; y += 3)
            for (int x = 0; x < sprite->width && !varied; x += 3) {
                const lb::Color c = sprite->PixelAt(x, y);
                varied = c.r != first.r || c.g != first.g || c.b != first.b || c.a != first.a;
            }
        if (stem != "ui_white" && stem != "ui_black") {
            EXPECT_TRUE(varied) << stem << " is one flat colour";
        }
        seen.insert(stem);
        ++sprites;
    }
    for (const auto& e : fs::directory_iterator(content / "sounds")) {
        const std::string stem = e.path().stem().string();
        EXPECT_TRUE(listed.count(stem)) << "not listed in ASSETS.md: sounds/" << stem;
        std::string error;
        auto clip = lb::LoadAudioFile(e.path(), stem, error);
        ASSERT_TRUE(clip) << error;
        seen.insert(stem);
        ++sounds;
    }
    for (const std::string& n : listed) EXPECT_TRUE(seen.count(n)) << "listed but missing: " << n;
    EXPECT_GE(sprites, 8 + 3);
    EXPECT_GE(sounds, 10);
}

}  // namespace
