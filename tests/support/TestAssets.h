#pragma once
// Small assets made in memory for tests that need something to play.

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lb::test {

/// A tenth of a second of silence at 8 kHz, mono.
inline std::shared_ptr<AudioClip> MakeSound(const std::string& name) {
    return std::make_shared<AudioClip>(name, 8000, 1, std::vector<int16_t>(800, 0));
}

}  // namespace lb::test
