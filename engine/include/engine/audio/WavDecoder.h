#pragma once
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace lb {

/// Decodes a RIFF/WAVE file image holding 8- or 16-bit PCM, mono or stereo
/// (plain or extensible format), into a clip named `name`. Every size in the
/// file is checked against the bytes present: a malformed or truncated file
/// gives nullptr and a one-line reason in `error`.
std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, const std::string& name,
                                     std::string& error);

}  // namespace lb
