// Sounds as content: the "sound" kind loads WAV and OGG files by name.
#include "engine/audio/AudioAssets.h"
#include "engine/scene/AssetLibrary.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

// Loads sounds by name through an AssetLibrary that has had the "sound" kind registered, and also
// calls LoadAudioFile directly with full paths. Successful loads are checked for format, length
// and sharing; failed ones for a null result and an error that names the cause.
class AudioAssets : public ::testing::Test {
protected:
    // Registration comes before each test body, since the library is asked for the "sound" kind
    // there.
    void SetUp() override { RegisterAudioAssets(library); }
    AssetLibrary library{LASTBELL_FIXTURE_DIR};
};

TEST_F(AudioAssets, LoadsWavAndOggByName) {
    struct Case {
        const char* name;
        int channels;
        int rate;
        double length;
    };
    // Length is frames over rate, whatever the channel count: 0.1 s at 8000 Hz is 800 frames, and
    // 0.5 s at 22050 Hz is 11025.
    for (const Case& c : {Case{"audio_step", 1, 8000, 0.1}, Case{"audio_music", 2, 8000, 1.0},
                          Case{"audio_tone_mono", 1, 22050, 0.5}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        const AudioClip* clip = library.Get<AudioClip>("sound", c.name, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_EQ(AssetName(*clip), c.name);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->sampleRate(), c.rate);
        EXPECT_NEAR(clip->length(), c.length, 1e-9);
        // Loaded once and shared.
        EXPECT_EQ(library.Get<AudioClip>("sound", c.name, error), clip);
    }
}

TEST_F(AudioAssets, ADamagedFileIsRefusedWithItsPathAndReason) {
    std::string error;
    EXPECT_FALSE(library.Get<AudioClip>("sound", "audio_broken", error));
    EXPECT_NE(error.find("audio_broken.wav"), std::string::npos) << error;
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
}

TEST_F(AudioAssets, LoadAudioFileRefusesOtherExtensionsAndMissingFiles) {
    std::string error;
    EXPECT_FALSE(
        LoadAudioFile(std::string(LASTBELL_FIXTURE_DIR) + "/sounds/audio_step.mp3", "x", error));
    EXPECT_NE(error.find("not a sound file"), std::string::npos) << error;
    // Emptied so that the next check cannot match text left by the first failure.
    error.clear();
    EXPECT_FALSE(
        LoadAudioFile(std::string(LASTBELL_FIXTURE_DIR) + "/sounds/audio_missing.wav", "x", error));
    EXPECT_NE(error.find("audio_missing.wav: cannot read"), std::string::npos) << error;
}

}  // namespace
}  // namespace lb
