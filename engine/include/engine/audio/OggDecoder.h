#pragma once
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace lb {

/// Decodes an Ogg Vorbis file image (mono or stereo, every link of a chained
/// stream in the same format) into a 16-bit clip named `name`. Damaged data
/// gives nullptr and a one-line reason in `error`; so does a file cut short
/// (a page running past the end, or no end-of-stream page).
std::shared_ptr<AudioClip> DecodeOgg(std::span<const uint8_t> bytes, const std::string& name,
                                     std::string& error);

}  // namespace lb
