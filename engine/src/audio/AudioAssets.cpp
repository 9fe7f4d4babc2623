/*
 * Turns .wav and .ogg files into audio clips and registers that loader with the asset library
 * under the kind "sound". Failures come back as a null clip with a text that starts with the path.
 */
#include "engine/audio/AudioAssets.h"

#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavDecoder.h"
#include "engine/scene/AssetLibrary.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace lb {

namespace fs = std::filesystem;

std::shared_ptr<AudioClip> LoadAudioFile(const fs::path& path, const std::string& name,
                                         std::string& error) {
    std::string ext = path.extension().string();
    // Goes through unsigned char because tolower is undefined for negative values; ".WAV" is
    // accepted too.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (ext != ".wav" && ext != ".ogg") {
        error = path.string() + ": not a sound file (expected .wav or .ogg)";
        return nullptr;
    }
    std::error_code ec;
    // The error_code form reports a missing file without throwing.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = path.string() + ": cannot read (" + ec.message() + ")";
        return nullptr;
    }
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (size > kMaxSoundFileBytes) {
        error = path.string() + ": " + std::to_string(size) + " bytes is too large for a sound";
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    // read also fails when fewer bytes arrive than the size promised.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
        error = path.string() + ": cannot read";
        return nullptr;
    }
    std::string why;
    auto clip = ext == ".wav" ? DecodeWav(bytes, name, why) : DecodeOgg(bytes, name, why);
    if (!clip) error = path.string() + ": " + why;
    return clip;
}

void RegisterAudioAssets(AssetLibrary& library) {
    // These extensions must agree with the test in LoadAudioFile, which refuses others.
    library.RegisterKind("sound", "sounds", {".wav", ".ogg"},
                         [](const fs::path& path, const std::string& name,
                            std::string& error) -> std::shared_ptr<const void> {
                             return LoadAudioFile(path, name, error);
                         });
}

}  // namespace lb
