/*
 * Checks decoded samples on construction, so an existing clip has a positive rate, one or two
 * channels and whole frames.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <stdexcept>

namespace lb {

// Atomic, so clips built on different threads get different ids.
static std::atomic<uint64_t> g_nextClipId{1};

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : m_name(std::move(name)),
      m_sampleRate(sampleRate),
      m_channels(channels),
      m_samples(std::move(samples)),
      m_id(g_nextClipId.fetch_add(1)) {
    if (sampleRate <= 0) throw std::invalid_argument("audio clip: sample rate must be positive");
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("audio clip: only mono and stereo clips exist");
    // Stereo with 5 samples leaves a remainder of 1 and is refused.
    if (m_samples.size() % size_t(channels) != 0)
        throw std::invalid_argument("audio clip: sample count is not a whole number of frames");
}

std::string AssetName(const AudioClip& clip) {
    return clip.name();
}

}  // namespace lb
