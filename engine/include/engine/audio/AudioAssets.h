#pragma once
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <memory>
#include <string>

namespace lb {

class AssetLibrary;

/// Largest sound file read, in bytes; larger files are refused unread.
inline constexpr std::uintmax_t kMaxSoundFileBytes = 256u * 1024u * 1024u;

/// Registers the "sound" kind: files in `sounds/` of the content folder,
/// `.wav` tried before `.ogg`.
void RegisterAudioAssets(AssetLibrary& library);

/// Reads and decodes one sound file, choosing the decoder by extension
/// (.wav or .ogg, any case). nullptr with "PATH: reason" in `error` on failure.
std::shared_ptr<AudioClip> LoadAudioFile(const std::filesystem::path& path, const std::string& name,
                                         std::string& error);

}  // namespace lb
