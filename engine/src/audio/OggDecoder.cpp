/*
 * Decodes an Ogg Vorbis file held in memory into a 16-bit mono or stereo AudioClip. DecodeOgg
 * first walks the raw page structure, then lets vorbisfile read the same bytes through the Reader
 * callbacks, and gathers the samples block by block. Each failure returns null with a reason in
 * the error string, and no partial clip is handed out.
 */
#include "engine/audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace lb {
namespace {

// Twenty minutes of 48 kHz stereo: longer is a damaged length, not content.
constexpr size_t kMaxSamples = size_t(48000) * 2 * 60 * 20;

// A view of the caller's bytes with a read position, which stays between 0 and size. Nothing is
// copied, so the bytes must remain valid during decoding.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

size_t ReadFn(void* out, size_t size, size_t count, void* src) {
    auto& r = *static_cast<Reader*>(src);
    if (size == 0 || count == 0) return 0;
    // Counts whole items, as fread does: with 10 bytes left and items of 4, at most 2 are copied
    // and the position moves by 8.
    const size_t items = std::min(count, (r.size - r.pos) / size);
    if (items) std::memcpy(out, r.data + r.pos, items * size);
    r.pos += items * size;
    return items;
}

int SeekFn(void* src, ogg_int64_t offset, int whence) {
    auto& r = *static_cast<Reader*>(src);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = ogg_int64_t(r.pos);
    else if (whence == SEEK_END)
        base = ogg_int64_t(r.size);
    else if (whence != SEEK_SET)
        return -1;
    // Both terms are bounded by the file size or checked, so the sum cannot overflow.
    if (offset < -base || offset > ogg_int64_t(r.size) - base) return -1;
    // The check above admits targets from 0 to size inclusive. Landing exactly on size is valid,
    // since vorbisfile seeks to the end to learn the length.
    r.pos = size_t(base + offset);
    return 0;
}

long TellFn(void* src) {
    return long(static_cast<Reader*>(src)->pos);
}

std::string OpenError(int code) {
    switch (code) {
        case OV_ENOTVORBIS:
            return "not an Ogg Vorbis file";
        case OV_EBADHEADER:
            return "damaged Vorbis header";
        case OV_EVERSION:
            return "unsupported Vorbis version";
        case OV_EREAD:
            return "read error";
        default:
            return "cannot open the Ogg Vorbis stream (error " + std::to_string(code) + ")";
    }
}

// Closes the stream on every way out.
struct File {
    OggVorbis_File vf;
    bool open = false;
    // Only a stream that opened successfully is cleared; when opening fails, vorbisfile has
    // already released its own state.
    ~File() {
        if (open) ov_clear(&vf);
    }
};

// vorbisfile quietly stops at a cut-off page and keeps what came before, so a
// file truncated in transit would load as a shorter sound. Walking the page
// headers catches that: every page must fit in the file and the last one must
// close its stream. Page checksums are left to libogg.
bool CheckPages(const uint8_t* d, size_t n, std::string& error) {
    // Fixed part of an Ogg page header. Its last byte, at offset 26, gives the number of entries
    // in the segment table that follows.
    constexpr size_t kHeader = 27;
    size_t pos = 0;
    bool endOfStream = false;
    while (pos < n) {
        const size_t left = n - pos;
        if (left < 4 || std::memcmp(d + pos, "OggS", 4) != 0) {
            error = pos == 0 ? "not an Ogg Vorbis file"
                             : "damaged: no Ogg page at byte " + std::to_string(pos);
            return false;
        }
        if (left < kHeader) {
            error = "truncated: the Ogg page at byte " + std::to_string(pos) + " is cut off";
            return false;
        }
        const size_t segments = d[pos + 26];
        if (left - kHeader < segments) {
            error = "truncated: the Ogg page at byte " + std::to_string(pos) + " is cut off";
            return false;
        }
        size_t body = 0;
        // The body length is the sum of the segment table: entries 255 and 10 give 265 bytes, so
        // that page spans 27 + 2 + 265 = 294 bytes.
        for (size_t i = 0; i < segments; ++i) body += d[pos + kHeader + i];
        if (left - kHeader - segments < body) {
            error = "truncated: the Ogg page at byte " + std::to_string(pos) +
                    " runs past the end of the file";
            return false;
        }
        // Overwritten on each page, so only the last page's end-of-stream bit counts. Chained
        // files may close several streams along the way.
        endOfStream = (d[pos + 5] & 0x04) != 0;
        pos += kHeader + segments + body;
    }
    if (!endOfStream) {
        error =
            n == 0 ? "not an Ogg Vorbis file (empty)" : "truncated: the stream has no closing page";
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> DecodeOgg(std::span<const uint8_t> bytes, const std::string& name,
                                     std::string& error) {
    if (!CheckPages(bytes.data(), bytes.size(), error)) return nullptr;
    Reader reader{bytes.data(), bytes.size(), 0};
    // The null entry is the close callback: the bytes belong to the caller, so ov_clear has
    // nothing to close.
    const ov_callbacks callbacks{ReadFn, SeekFn, nullptr, TellFn};
    // Declared after the reader and therefore destroyed before it, so ov_clear still has a live
    // data source.
    File file;
    const int rc = ov_open_callbacks(&reader, &file.vf, nullptr, 0, callbacks);
    if (rc < 0) {
        error = OpenError(rc);
        return nullptr;
    }
    file.open = true;

    const vorbis_info* info = ov_info(&file.vf, -1);
    if (!info) {
        error = "no Vorbis stream info";
        return nullptr;
    }
    const int channels = info->channels;
    const long rate = info->rate;
    if (channels != 1 && channels != 2) {
        error = std::to_string(channels) + " channels; only mono and stereo are supported";
        return nullptr;
    }
    if (rate < 1000 || rate > 384000) {
        error = "sample rate " + std::to_string(rate) + " Hz is out of range";
        return nullptr;
    }

    std::vector<int16_t> pcm;
    // The total is in frames, hence the division by channels below. It only sizes the reservation;
    // an implausible or unknown total is ignored and the loop enforces the limit itself.
    const ogg_int64_t total = ov_pcm_total(&file.vf, -1);
    if (total > 0 && size_t(total) <= kMaxSamples / size_t(channels))
        pcm.reserve(size_t(total) * size_t(channels));

    const int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
    char buffer[16384];
    int link = -1;
    for (;;) {
        int section = 0;
        // Asks for signed 16-bit samples in native byte order. The result is in bytes and is often
        // less than the buffer holds: 4096 bytes are 2048 samples, or 1024 stereo frames.
        const long got = ov_read(&file.vf, buffer, int(sizeof buffer), bigEndian, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            error = got == OV_HOLE ? "damaged: part of the audio data is missing"
                                   : "damaged audio data (error " + std::to_string(got) + ")";
            return nullptr;
        }
        // Since link starts at -1, the first block is checked too. A clip has one rate and one
        // channel count, so every chained section has to match the first.
        if (section != link) {
            const vorbis_info* li = ov_info(&file.vf, section);
            if (!li || li->channels != channels || li->rate != rate) {
                error = "chained stream changes channels or sample rate";
                return nullptr;
            }
            link = section;
        }
        const size_t count = size_t(got) / sizeof(int16_t);
        if (pcm.size() + count > kMaxSamples) {
            error = "longer than 20 minutes";
            return nullptr;
        }
        const size_t at = pcm.size();
        pcm.resize(at + count);
        std::memcpy(pcm.data() + at, buffer, count * sizeof(int16_t));
    }
    // ov_read hands out whole frames; anything else is a decoder fault.
    if (pcm.size() % size_t(channels) != 0) {
        error = "decoded a partial frame";
        return nullptr;
    }
    if (pcm.empty()) {
        error = "no samples";
        return nullptr;
    }
    return std::make_shared<AudioClip>(name, int(rate), channels, std::move(pcm));
}

}  // namespace lb
