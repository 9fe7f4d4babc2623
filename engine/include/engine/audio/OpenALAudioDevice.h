#pragma once
#include "engine/audio/AudioDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace lb {

/// Sound through OpenAL (OpenAL Soft on every platform we ship).
///
/// Axes: the game is left-handed (x right, y up, +z forward); OpenAL is
/// right-handed with the listener looking down -z. Negating z maps one onto
/// the other and keeps x right and y up, so every position, the listener's
/// forward ("at") and up go through ToOpenAL.
///
/// Voices are ours; OpenAL sources come from a fixed pool and are lent to a
/// voice only while it plays or is paused. When the pool is dry the oldest
/// one-shot gives its source up; failing that the new sound is dropped.
/// One device (one OpenAL context) at a time per process.
class OpenALAudioDevice final : public AudioDevice {
public:
    /// Most sources taken from OpenAL.
    static constexpr int kMaxSources = 64;

    /// Opens the system's default output; nullptr and a reason in `error` when
    /// there is none (no sound hardware, no driver).
    static std::unique_ptr<OpenALAudioDevice> Open(std::string& error);
    ~OpenALAudioDevice() override;

    /// A world vector in OpenAL's axes.
    static Vec3 ToOpenAL(const Vec3& v) { return {v.x, v.y, -v.z}; }
    /// Where a voice with 0 < blend < 1 sits relative to the listener, in the
    /// listener's own axes (x right, y up, z ahead): its true offset scaled by
    /// the blend, so it is heard partly from the world and partly in the head.
    static Vec3 BlendedOffset(const ListenerPose& listener, const Vec3& position, float blend);

    const char* name() const override { return "openal"; }
    /// The OpenAL device name.
    const std::string& deviceName() const { return m_deviceName; }

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    size_t VoiceCount() const override { return m_voices.size(); }

    void Play(VoiceId voice, const AudioClip& clip, const PlayParams& params) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    float PlaybackTime(VoiceId voice) const override;
    float OutputVolume(VoiceId voice) const override;

    void SetVoicePosition(VoiceId voice, const Vec3& position) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetVoicePitch(VoiceId voice, float pitch) override;

    void PlayClipAtPoint(const AudioClip& clip, const Vec3& position, float volume) override;
    void Advance(float realSeconds) override;

    /// What OpenAL holds for a voice's source, read back from OpenAL (tests, console).
    struct SourceInfo {
        bool relative = false;
        Vec3 position{0, 0, 0};  ///< OpenAL axes
        float gain = 0;
        float pitch = 0;
        bool looping = false;
        int channels = 0;  ///< of the buffer attached
        enum class State { Initial, Playing, Paused, Stopped } state = State::Initial;
    };
    /// False when the voice is unknown or holds no source.
    bool ReadSource(VoiceId voice, SourceInfo& out) const;
    struct ListenerInfo {
        Vec3 position{0, 0, 0};  ///< OpenAL axes
        Vec3 at{0, 0, -1};
        Vec3 up{0, 1, 0};
        float gain = 1;
    };
    ListenerInfo ReadListener() const;
    /// Sources in the pool, and how many are not lent out.
    size_t SourceCount() const { return m_allSources.size(); }
    size_t FreeSources() const { return m_freeSources.size(); }

protected:
    void ApplyListenerPose(const ListenerPose& pose) override;
    void ApplyListenerVolume(float volume) override;
    void ApplyPauseAll(bool paused) override;

private:
    OpenALAudioDevice() = default;
    struct Voice {
        const AudioClip* clip = nullptr;
        PlayParams params;
        unsigned source = 0;
        enum class State { Idle, Playing, Paused } state = State::Idle;
        bool oneShot = false;
        uint64_t serial = 0;  // order of play starts, for stealing
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    VoiceId NewVoice(bool oneShot);
    unsigned AcquireSource();
    void ReleaseSource(Voice& v);
    unsigned BufferFor(const AudioClip& clip, bool mono);
    void ApplyPlacement(const Voice& v);
    int SourceState(unsigned source) const;
    void LogOnce(bool& flag, const std::string& line);

    void* m_device = nullptr;   // ALCdevice*
    void* m_context = nullptr;  // ALCcontext*
    std::string m_deviceName;
    std::vector<unsigned> m_allSources;
    std::vector<unsigned> m_freeSources;
    std::unordered_map<VoiceId, Voice> m_voices;
    VoiceId m_nextId = 1;
    uint64_t m_serial = 0;
    // Keyed by clip id; the second map holds mono mixes of stereo clips played in 3D.
    std::unordered_map<uint64_t, unsigned> m_buffers;
    std::unordered_map<uint64_t, unsigned> m_monoBuffers;
    bool m_loggedDrop = false;
    bool m_loggedBuffer = false;
};

}  // namespace lb
