// Decoding Ogg Vorbis images: our own generated tones, and damaged copies of them.
#include "engine/audio/OggDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace lb {
namespace {

// A file that can't be opened gives an empty vector and no error, so callers assert on the bytes
// before they decode them. Binary mode keeps the bytes unchanged on platforms that translate line
// ends.
std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(LASTBELL_FIXTURE_DIR) + "/sounds/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks at the samples of all channels together. They are widened to int because the magnitude of
// -32768 doesn't fit in int16_t.
int Peak(const AudioClip& clip) {
    int peak = 0;
    for (int16_t s : clip.samples()) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// Frames count once for all channels, so the stereo clip has 8820 frames and twice as many
// samples. The lengths come to 11025 / 22050 = 0.5 s and 8820 / 44100 = 0.2 s.
TEST(OggDecoder, DecodesMonoAndStereoTones) {
    struct Case {
        const char* file;
        int channels;
        int rate;
        size_t frames;
    };
    // Written by a throw-away libvorbisenc program: sines at half scale.
    for (const Case& c : {Case{"audio_tone_mono.ogg", 1, 22050, 11025},
                          Case{"audio_tone_stereo.ogg", 2, 44100, 8820}}) {
        SCOPED_TRACE(c.file);
        const auto bytes = ReadFixture(c.file);
        ASSERT_FALSE(bytes.empty());
        std::string error;
        auto clip = DecodeOgg(bytes, "tone", error);
        // Stops here on failure, as the lines below dereference the clip.
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->name(), "tone");
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->sampleRate(), c.rate);
        EXPECT_EQ(clip->frameCount(), c.frames);
        EXPECT_NEAR(clip->length(), double(c.frames) / c.rate, 1e-9);
        // Lossy, but a half-scale sine stays near half scale.
        EXPECT_NEAR(Peak(*clip), 16384, 3000);
    }
}

// Each case breaks one thing in a good file and expects a message that names it. Trailing bytes
// are refused here, whereas the WAV decoder ignores what follows its RIFF form.
TEST(OggDecoder, RefusesCutOffAndDamagedFiles) {
    const auto good = ReadFixture("audio_tone_mono.ogg");
    // Makes sure the fixed offsets used below, up to byte 39, lie inside the file.
    ASSERT_GT(good.size(), 200u);
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    auto withJunk = good;
    withJunk.insert(withJunk.end(), {'j', 'u', 'n', 'k'});
    auto badMagic = good;
    badMagic[0] = 'X';
    auto badHeader = good;  // inside the identification header, past the page header
    // An Ogg page header is 27 bytes plus a segment table, which takes one byte on this first
    // page, so its packet starts at byte 28. The XOR changes each byte it touches and leaves the
    // page sizes intact.
    for (size_t i = 28; i < 40; ++i) badHeader[i] ^= 0x5A;
    const std::vector<uint8_t> wav{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"empty", {}, "empty"},
        {"a WAV file", wav, "not an Ogg Vorbis file"},
        {"bad capture pattern", badMagic, "not an Ogg Vorbis file"},
        {"cut inside a page header", cut(10), "cut off"},
        {"cut one byte short", cut(good.size() - 1), "runs past the end"},
        {"cut in the middle", cut(good.size() / 2), "truncated"},
        {"junk after the last page", withJunk, "no Ogg page at byte"},
        {"damaged identification header", badHeader, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(DecodeOgg(c.bytes, "bad", error));
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << "error was: " << error;
    }
}

// Any proper prefix must fail, with a message, rather than come back as a shorter clip. The full
// length is left out of the loop because that file decodes.
TEST(OggDecoder, EveryCutOfAFileIsRefused) {
    const auto good = ReadFixture("audio_tone_stereo.ogg");
    ASSERT_FALSE(good.empty());
    // Cuts at page boundaries too: those lack the closing page.
    for (size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        // Fresh for each cut, so a message left by an earlier one can't satisfy the check below.
        std::string error;
        EXPECT_FALSE(DecodeOgg(cut, "cut", error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace lb
