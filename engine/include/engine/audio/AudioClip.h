#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lb {

template <class T>
struct AssetKind;

/// A decoded sound: interleaved signed 16-bit PCM, mono or stereo. Clips are
/// immutable once made and shared through the asset library.
class AudioClip {
public:
    /// `samples` holds `channels` values per frame, interleaved. Throws
    /// std::invalid_argument for a rate <= 0, a channel count other than 1 or
    /// 2, or a sample count that is not a whole number of frames.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

    const std::string& name() const { return m_name; }
    /// Frames per second, in Hz.
    int sampleRate() const { return m_sampleRate; }
    /// 1 (mono) or 2 (stereo).
    int channels() const { return m_channels; }
    /// Samples per channel.
    size_t frameCount() const { return m_samples.size() / size_t(m_channels); }
    /// Duration in seconds at pitch 1.
    double length() const { return double(frameCount()) / double(m_sampleRate); }
    /// Interleaved samples (left, right, left, ... for stereo).
    const std::vector<int16_t>& samples() const { return m_samples; }
    /// Unique for the process lifetime; devices key their caches on it, never
    /// on the address (a freed clip's address can be reused).
    uint64_t id() const { return m_id; }

private:
    std::string m_name;
    int m_sampleRate;
    int m_channels;
    std::vector<int16_t> m_samples;
    uint64_t m_id;
};

template <>
struct AssetKind<AudioClip> {
    static constexpr const char* kName = "sound";
};
/// The name scenes and the console use for a clip.
std::string AssetName(const AudioClip& clip);

}  // namespace lb
