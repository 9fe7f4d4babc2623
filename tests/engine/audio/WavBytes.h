/*
 * Appends little-endian fields and tagged chunks to a byte vector, and has shortcuts for a format
 * body, 16-bit samples and a complete PCM file. A file is built front to back: RIFF tag,
 * placeholder size, WAVE tag, chunks, and Close last, since the size is known only then. The bytes
 * stay public and nothing is validated, so a test can write wrong values or patch them afterwards.
 */
#pragma once
// Builds WAV file images chunk by chunk, so tests can damage any part of one.

#include <cstdint>
#include <string>
#include <vector>

namespace lb::test {

struct WavBytes {
    std::vector<uint8_t> bytes;

    // Copies exactly four bytes, so a three-letter literal brings its terminating zero along.
    void Tag(const char* t) { bytes.insert(bytes.end(), t, t + 4); }
    void U16(uint32_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void Chunk(const char* tag, const std::vector<uint8_t>& body, bool pad = true) {
        Tag(tag);
        U32(uint32_t(body.size()));
        bytes.insert(bytes.end(), body.begin(), body.end());
        // RIFF chunks start on even offsets. The pad byte is not counted in the size written
        // above.
        if (pad && body.size() % 2) bytes.push_back(0);
    }
    /// Patches the RIFF size to match what is there.
    void Close() {
        // The size leaves out the RIFF tag and the size field itself, 8 bytes, which must already
        // be there or the subtraction wraps.
        const uint32_t size = uint32_t(bytes.size() - 8);
        for (int i = 0; i < 4; ++i) bytes[4 + i] = uint8_t(size >> (8 * i));
    }

    static std::vector<uint8_t> Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
        WavBytes b;
        // Bytes per frame: 2 channels * 16 bits / 8 = 4, which at 8000 Hz makes a byte rate of
        // 32000.
        const uint16_t align = uint16_t(channels * bits / 8);
        b.U16(tag);
        b.U16(channels);
        b.U32(rate);
        b.U32(rate * align);
        b.U16(align);
        b.U16(bits);
        return b.bytes;
    }
    static std::vector<uint8_t> Samples16(const std::vector<int16_t>& s) {
        WavBytes b;
        for (int16_t v : s) b.U16(uint16_t(v));
        return b.bytes;
    }

    /// A whole, well-formed PCM file.
    static std::vector<uint8_t> Pcm(uint16_t channels, uint32_t rate, uint16_t bits,
                                    const std::vector<uint8_t>& data) {
        WavBytes w;
        w.Tag("RIFF");
        w.U32(0);
        w.Tag("WAVE");
        w.Chunk("fmt ", Fmt(1, channels, rate, bits));
        w.Chunk("data", data);
        w.Close();
        return w.bytes;
    }
};

}  // namespace lb::test
