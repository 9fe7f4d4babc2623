// Decoding WAV images: the PCM layouts we accept and the damage we refuse.
#include "WavBytes.h"

#include "engine/audio/WavDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace lb {
namespace {

using test::WavBytes;

// The expected samples are interleaved, left then right for stereo, just like the input data.
struct GoodCase {
    const char* name;
    uint16_t channels;
    uint16_t bits;
    uint32_t rate;
    std::vector<uint8_t> data;
    std::vector<int16_t> expected;
};

// 16-bit samples pass through unchanged. 8-bit ones become (value - 128) * 256: 255 gives 127 *
// 256 = 32512 and 64 gives -16384, so the loudest positive 8-bit value stays short of 32767.
TEST(WavDecoder, DecodesEightAndSixteenBitMonoAndStereo) {
    const std::vector<GoodCase> cases{
        {"16-bit mono",
         1,
         16,
         8000,
         WavBytes::Samples16({0, 1, -1, 32767, -32768}),
         {0, 1, -1, 32767, -32768}},
        {"16-bit stereo",
         2,
         16,
         44100,
         WavBytes::Samples16({100, -100, 200, -200}),
         {100, -100, 200, -200}},
        // 8-bit is unsigned around 128.
        {"8-bit mono", 1, 8, 11025, {0, 128, 255, 64}, {-32768, 0, 32512, -16384}},
        {"8-bit stereo", 2, 8, 22050, {128, 0, 255, 128}, {0, -32768, 32512, 0}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto clip = DecodeWav(WavBytes::Pcm(c.channels, c.rate, c.bits, c.data), "tone", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->name(), "tone");
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->sampleRate(), int(c.rate));
        EXPECT_EQ(clip->samples(), c.expected);
        // Four stereo samples are two frames; length goes by frames as well, or stereo clips would
        // seem twice as long.
        EXPECT_EQ(clip->frameCount(), c.expected.size() / c.channels);
        EXPECT_DOUBLE_EQ(clip->length(), double(c.expected.size() / c.channels) / c.rate);
    }
}

// A reader that forgot the pad byte after the 3-byte LIST body would look for the next chunk
// header one byte early and miss the fmt chunk. The cue chunk checks the same thing after the
// sample data.
TEST(WavDecoder, SkipsOddSizedAndUnknownChunksAndIgnoresBytesAfterTheRiffForm) {
    WavBytes w;
    w.Tag("RIFF");
    w.U32(0);
    w.Tag("WAVE");
    w.Chunk("LIST", {'a', 'b', 'c'});  // odd: one pad byte follows
    w.Chunk("fmt ", WavBytes::Fmt(1, 1, 8000, 16));
    w.Chunk("data", WavBytes::Samples16({7, -7, 9}));
    w.Chunk("cue ", {1, 2, 3, 4, 5});
    // Closed before the junk is added, so the RIFF size doesn't cover those four bytes. Closing
    // afterwards would turn them into a broken chunk header.
    w.Close();
    w.bytes.insert(w.bytes.end(), {'j', 'u', 'n', 'k'});  // outside the RIFF form

    std::string error;
    auto clip = DecodeWav(w.bytes, "odd", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples(), (std::vector<int16_t>{7, -7, 9}));
}

// The extensible tag says nothing about the encoding; the real format is the first two bytes of
// the 16-byte sub-format id. The decoder has to look there and find PCM.
TEST(WavDecoder, AcceptsExtensiblePcm) {
    std::vector<uint8_t> fmt = WavBytes::Fmt(0xFFFE, 2, 8000, 16);
    WavBytes ext;
    // Counts what follows this field: 2 + 4 + 16 = 22 bytes. With the 16 basic bytes and the field
    // itself, the fmt body is 40 bytes long.
    ext.U16(22);   // extension size
    ext.U16(16);   // valid bits
    ext.U32(0x3);  // speaker mask
    ext.U16(1);    // PCM sub-format
    // The 14 bytes that complete the sub-format id begun by the U16 above.
    for (uint8_t b :
         {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
        ext.bytes.push_back(b);
    fmt.insert(fmt.end(), ext.bytes.begin(), ext.bytes.end());

    WavBytes w;
    w.Tag("RIFF");
    w.U32(0);
    w.Tag("WAVE");
    w.Chunk("fmt ", fmt);
    w.Chunk("data", WavBytes::Samples16({1, 2, 3, 4}));
    w.Close();
    std::string error;
    auto clip = DecodeWav(w.bytes, "ext", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frameCount(), 2u);
}

struct BadCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;  // part of the error
};

// Wraps the given chunks in a RIFF form, so a case spells out just the part it damages. The size
// is patched after the chunks are written and matches them, which keeps a size error from hiding
// the damage under test.
std::vector<uint8_t> Build(const std::function<void(WavBytes&)>& chunks, bool close = true) {
    WavBytes w;
    w.Tag("RIFF");
    w.U32(0);
    w.Tag("WAVE");
    chunks(w);
    if (close) w.Close();
    return w.bytes;
}

// Each case has one fault and expects the message for that fault, which also pins down the order
// of the decoder's checks. The half-frame case has 3 data bytes where a 16-bit mono frame takes 2.
TEST(WavDecoder, RefusesDamagedFilesWithAReason) {
    const auto goodFmt = WavBytes::Fmt(1, 1, 8000, 16);
    const auto samples = WavBytes::Samples16({1, 2, 3, 4});
    const auto good = WavBytes::Pcm(1, 8000, 16, samples);

    auto dataTooLong = good;  // data chunk claims 100 bytes, RIFF size still matches the file
    // The form header takes 12 bytes and the fmt chunk 8 + 16, so the data tag is at 36 and its
    // size at 40. The true size is 8.
    dataTooLong[40] = 100;
    auto riffTooLong = good;
    // The RIFF size keeps its old value and now promises three bytes more than there are.
    riffTooLong.resize(good.size() - 3);
    auto notWave = good;
    // Bytes 8 to 11 hold the form type, after the RIFF tag and the size.
    std::copy_n("AVI ", 4, notWave.begin() + 8);
    auto noRiff = good;
    std::copy_n("RIFX", 4, noRiff.begin());
    auto tinyRiff = good;
    // The size is little-endian, so these four bytes now read as 2, less than the 4 that the form
    // type alone takes up.
    tinyRiff[4] = 2;
    tinyRiff[5] = tinyRiff[6] = tinyRiff[7] = 0;

    // For faults in single format fields. Align and byte rate are worked out from the same values,
    // so they agree with each other and the field under test is what gets refused.
    auto fmtWith = [&](uint16_t tag, uint16_t ch, uint32_t rate, uint16_t bits) {
        return Build([&](WavBytes& w) {
            w.Chunk("fmt ", WavBytes::Fmt(tag, ch, rate, bits));
            w.Chunk("data", samples);
        });
    };
    auto badAlign = WavBytes::Fmt(1, 1, 8000, 16);
    // Byte 12 is the low byte of the block align, which should be 2 for 16-bit mono.
    badAlign[12] = 4;
    auto badRate = WavBytes::Fmt(1, 1, 8000, 16);
    // Byte 8 is the low byte of the byte rate: 16000 is 0x3E80, and becomes 0x3E01, or 15873.
    badRate[8] = 1;

    const std::vector<BadCase> cases{
        {"empty", {}, "too short"},
        {"not RIFF", std::vector<uint8_t>(16, 'x'), "no RIFF header"},
        {"big-endian RIFX", noRiff, "RIFX"},
        {"RIFF form is not WAVE", notWave, "not WAVE"},
        {"RIFF size below the form tag", tinyRiff, "too small"},
        {"file shorter than its RIFF size", riffTooLong, "truncated"},
        {"data chunk longer than the file", dataTooLong, "chunk 'data' declares 100 bytes"},
        {"chunk header cut off", Build([&](WavBytes& w) {
             w.Chunk("fmt ", goodFmt);
             w.Chunk("data", samples);
             w.Tag("LIS");  // three bytes of a header
             // Tag also wrote the literal's terminating zero as a fourth byte; this takes it off
             // again.
             w.bytes.pop_back();
         }),
         "truncated chunk header"},
        {"fmt chunk too small", Build([&](WavBytes& w) {
             // 14 bytes stop just before the bits-per-sample field.
             w.Chunk("fmt ", std::vector<uint8_t>(goodFmt.begin(), goodFmt.begin() + 14));
             w.Chunk("data", samples);
         }),
         "fmt chunk is too small"},
        {"no fmt chunk", Build([&](WavBytes& w) {
             w.Chunk("LIST", {1, 2});
         }),
         "no fmt chunk"},
        {"data before fmt", Build([&](WavBytes& w) {
             // Both chunks are well-formed; only their order is wrong. The samples can't be
             // interpreted until the format is known.
             w.Chunk("data", samples);
             w.Chunk("fmt ", goodFmt);
         }),
         "before the fmt"},
        {"no data chunk", Build([&](WavBytes& w) { w.Chunk("fmt ", goodFmt); }), "no data chunk"},
        {"two data chunks", Build([&](WavBytes& w) {
             w.Chunk("fmt ", goodFmt);
             w.Chunk("data", samples);
             w.Chunk("data", samples);
         }),
         "more than one data chunk"},
        {"two fmt chunks", Build([&](WavBytes& w) {
             w.Chunk("fmt ", goodFmt);
             w.Chunk("fmt ", goodFmt);
             w.Chunk("data", samples);
         }),
         "more than one fmt chunk"},
        {"three channels", fmtWith(1, 3, 8000, 16), "3 channels"},
        {"no channels", fmtWith(1, 0, 8000, 16), "0 channels"},
        {"24-bit", fmtWith(1, 1, 8000, 24), "24-bit"},
        {"float samples", fmtWith(3, 1, 8000, 32), "floating-point"},
        {"ADPCM", fmtWith(2, 1, 8000, 16), "compressed"},
        {"zero sample rate", fmtWith(1, 1, 0, 16), "sample rate 0"},
        {"block align mismatch", Build([&](WavBytes& w) {
             w.Chunk("fmt ", badAlign);
             w.Chunk("data", samples);
         }),
         "block align"},
        {"byte rate mismatch", Build([&](WavBytes& w) {
             w.Chunk("fmt ", badRate);
             w.Chunk("data", samples);
         }),
         "byte rate"},
        {"half a frame of data", WavBytes::Pcm(1, 8000, 16, {1, 2, 3}), "whole number"},
        {"no samples", WavBytes::Pcm(2, 8000, 16, {}), "no samples"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(DecodeWav(c.bytes, "bad", error));
        // Looks for part of the message, so its other wording can change without breaking the
        // test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << "error was: " << error;
    }
}

// The whole file is 44 + 12 = 56 bytes and its RIFF size says 48. Once that field is there, a
// shorter prefix contradicts it; before that, the header itself is incomplete.
TEST(WavDecoder, EveryCutOfAFileIsRefusedNeverReadPastTheEnd) {
    // Each prefix sits in its own allocation, so a read past its end is caught
    // by the sanitizer build.
    const auto good = WavBytes::Pcm(2, 8000, 16, WavBytes::Samples16({1, 2, 3, 4, 5, 6}));
    // Starts at zero, the empty input, and stops one short of the full file, which is valid.
    for (size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        std::string error;
        EXPECT_FALSE(DecodeWav(cut, "cut", error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace lb
