/*
 * Turns the bytes of a RIFF/WAVE file into an AudioClip of signed 16-bit samples, or returns null
 * with a readable reason in `error`. DecodeWav checks the outer header, then walks the chunks in
 * file order, handing the fmt chunk to ReadFormat and only remembering where the data chunk lies.
 * Samples are converted after the whole walk, so damage behind the audio still rejects the file.
 * The fmt chunk must come before the data chunk, and a second one of either is an error. `error`
 * is left untouched on success.
 */
#include "engine/audio/WavDecoder.h"

#include <array>
#include <cstring>

namespace lb {
namespace {

// Rates outside this are certainly a damaged header, not a real recording.
constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 384000;

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters. The
// caller must already know the bytes are there.
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would run into
// the sign bit.
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
bool Is(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

// Bytes outside printable ASCII become '?', so a damaged tag can still be put in an error message.
std::string Tag(const uint8_t* p) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const char c = char(p[i]);
        s += (c >= 32 && c < 127) ? c : '?';
    }
    return s;
}

// The PCM sub-format of WAVE_FORMAT_EXTENSIBLE, after its 2-byte tag.
constexpr std::array<uint8_t, 14> kPcmGuidTail{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                               0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct Format {
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    uint16_t blockAlign = 0;
};

// Fills `f` before judging it, so after a false return it may hold rejected values and must not be
// used.
bool ReadFormat(const uint8_t* p, uint32_t size, Format& f, std::string& error) {
    if (size < 16) {
        error = "fmt chunk is too small (" + std::to_string(size) + " bytes, needs 16)";
        return false;
    }
    const uint16_t tag = U16(p);
    f.channels = U16(p + 2);
    f.rate = U32(p + 4);
    const uint32_t byteRate = U32(p + 8);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);

    if (tag == 0xFFFE) {
        // 40 is the 16 basic bytes, the 2-byte extension size and the 22-byte extension, which
        // ends with the 16-byte GUID at offset 24.
        if (size < 40 || U16(p + 16) < 22) {
            error = "extensible fmt chunk is too small";
            return false;
        }
        const uint16_t validBits = U16(p + 18);
        const uint8_t* guid = p + 24;
        if (U16(guid) != 1 ||
            std::memcmp(guid + 2, kPcmGuidTail.data(), kPcmGuidTail.size()) != 0) {
            error = "extensible WAV holds a sub-format other than PCM; use 16-bit PCM or OGG";
            return false;
        }
        if (validBits != f.bits) {
            error = "extensible WAV with " + std::to_string(validBits) + " valid bits in " +
                    std::to_string(f.bits) + "-bit samples is not supported";
            return false;
        }
    } else if (tag == 3) {
        error = "floating-point WAV is not supported; use 16-bit PCM or OGG";
        return false;
    } else if (tag != 1) {
        error = "compressed WAV (format " + std::to_string(tag) +
                ") is not supported; use 16-bit PCM or OGG";
        return false;
    }
    if (f.channels != 1 && f.channels != 2) {
        error = std::to_string(f.channels) + " channels; only mono and stereo are supported";
        return false;
    }
    if (f.bits != 8 && f.bits != 16) {
        error = std::to_string(f.bits) + "-bit samples are not supported (8 or 16)";
        return false;
    }
    if (f.rate < kMinRate || f.rate > kMaxRate) {
        error = "sample rate " + std::to_string(f.rate) + " Hz is out of range";
        return false;
    }
    // Stereo 16-bit gives 2 * 16 / 8 = 4. After the checks above this is 1, 2 or 4, so a
    // blockAlign that passes is never zero and DecodeWav can divide by it.
    const uint32_t align = uint32_t(f.channels) * f.bits / 8;
    if (f.blockAlign != align) {
        error = "block align " + std::to_string(f.blockAlign) + " does not match " +
                std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
        return false;
    }
    // The product cannot wrap: the rate limit keeps it to 384000 * 4 = 1536000 at most.
    if (byteRate != f.rate * align) {
        error = "byte rate " + std::to_string(byteRate) + " does not match " +
                std::to_string(f.rate) + " Hz x " + std::to_string(align) + " bytes";
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, const std::string& name,
                                     std::string& error) {
    const uint8_t* d = bytes.data();
    const size_t n = bytes.size();
    if (n < 12) {
        error = "too short to be a WAV file (" + std::to_string(n) + " bytes)";
        return nullptr;
    }
    if (Is(d, "RIFX")) {
        error = "big-endian WAV (RIFX) is not supported";
        return nullptr;
    }
    if (!Is(d, "RIFF")) {
        error = "not a WAV file (no RIFF header)";
        return nullptr;
    }
    if (!Is(d + 8, "WAVE")) {
        error = "not a WAV file (RIFF form is '" + Tag(d + 8) + "', not WAVE)";
        return nullptr;
    }
    const uint32_t riffSize = U32(d + 4);
    // The RIFF size counts the 4-byte WAVE tag, already read above.
    if (riffSize < 4) {
        error = "RIFF size " + std::to_string(riffSize) + " is too small";
        return nullptr;
    }
    // size_t is at least 64 bits where we ship, so this cannot wrap.
    if (size_t(riffSize) + 8 > n) {
        error = "truncated: the RIFF header declares " + std::to_string(size_t(riffSize) + 8) +
                " bytes, the file has " + std::to_string(n);
        return nullptr;
    }
    // Bytes after the declared RIFF size are ignored.
    const size_t end = size_t(riffSize) + 8;

    Format fmt;
    bool haveFmt = false;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    size_t pos = 12;
    while (pos < end) {
        if (end - pos < 8) {
            error = "truncated chunk header at byte " + std::to_string(pos);
            return nullptr;
        }
        const uint8_t* header = d + pos;
        const uint32_t size = U32(header + 4);
        const size_t body = pos + 8;
        // Compared by subtraction: `body` is at most `end` here, so nothing wraps however large
        // the declared size is.
        if (size > end - body) {
            error = "truncated: chunk '" + Tag(header) + "' declares " + std::to_string(size) +
                    " bytes, only " + std::to_string(end - body) + " remain";
            return nullptr;
        }
        if (Is(header, "fmt ")) {
            if (haveFmt) {
                error = "more than one fmt chunk";
                return nullptr;
            }
            if (!ReadFormat(d + body, size, fmt, error)) return nullptr;
            haveFmt = true;
        } else if (Is(header, "data")) {
            if (!haveFmt) {
                error = "data chunk comes before the fmt chunk";
                return nullptr;
            }
            if (data) {
                error = "more than one data chunk";
                return nullptr;
            }
            data = d + body;
            dataSize = size;
        }
        // Chunks are padded to an even size; a missing pad byte at the very end is harmless.
        const size_t next = body + size + (size & 1u);
        // With a 3-byte body at 44 and `end` at 47, `next` is 48 and is pulled back to 47, which
        // ends the loop.
        pos = next < end ? next : end;
    }
    if (!haveFmt) {
        error = "no fmt chunk";
        return nullptr;
    }
    if (!data) {
        error = "no data chunk";
        return nullptr;
    }
    if (dataSize % fmt.blockAlign != 0) {
        error = "data size " + std::to_string(dataSize) + " is not a whole number of " +
                std::to_string(fmt.blockAlign) + "-byte frames";
        return nullptr;
    }
    // Counts values across channels, not frames: 400 bytes of 16-bit stereo are 200 samples in 100
    // frames.
    const size_t samples = dataSize / (fmt.bits / 8);
    if (samples == 0) {
        error = "no samples";
        return nullptr;
    }

    std::vector<int16_t> pcm(samples);
    if (fmt.bits == 8) {
        // 8-bit WAV is unsigned with 128 as silence.
        for (size_t i = 0; i < samples; ++i) pcm[i] = int16_t((int(data[i]) - 128) * 256);
    } else {
        // The cast reads the bits as signed, so 0xFFFF becomes -1. Stereo samples stay
        // interleaved.
        for (size_t i = 0; i < samples; ++i) pcm[i] = int16_t(U16(data + 2 * i));
    }
    return std::make_shared<AudioClip>(name, int(fmt.rate), int(fmt.channels), std::move(pcm));
}

}  // namespace lb
