#pragma once
#include "engine/audio/AudioDevice.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace lb {

/// One play start as the null device saw it.
struct PlayRecord {
    std::string clip;
    /// Path of the playing object; "" for a one-shot at a point.
    std::string owner;
    bool atPoint = false;
    /// Where it played (world space): the one-shot's point or the voice's position.
    Vec3 position{0, 0, 0};
    bool spatial = false;
    /// The volume the play asked for (0 for a muted source), the listener
    /// volume at the time, and their product.
    float volume = 1;
    float listenerVolume = 1;
    float effectiveVolume = 1;
    bool loop = false;
    /// "sound = CLIP at PATH volume V", or "at X Y Z" when no object plays it
    /// (a one-shot at a point). V is the asked-for volume, so the lines do not
    /// depend on the player's volume setting.
    std::string ToString() const;
};

/// A device that makes no sound: it keeps each voice's clock as Advance is
/// called and records every play start, for the console and tests.
class NullAudioDevice final : public AudioDevice {
public:
    /// At most this many records are kept; the oldest go first.
    static constexpr size_t kMaxRecords = 4096;

    const char* name() const override { return "null"; }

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

    /// Every play start, oldest first (newest last).
    const std::vector<PlayRecord>& Plays() const { return m_plays; }
    /// Plays() as text lines, for the console's `sounds`.
    std::vector<std::string> PlayLines() const;
    void Clear() { m_plays.clear(); }

    /// What a voice holds, for tests and the console; nullptr for an unknown id.
    struct VoiceState {
        const AudioClip* clip = nullptr;
        PlayParams params;
        enum class State { Idle, Playing, Paused } state = State::Idle;
        double time = 0;  // seconds into the clip
        bool oneShot = false;
    };
    const VoiceState* Voice(VoiceId voice) const;

protected:
    void ApplyListenerPose(const ListenerPose&) override {}
    void ApplyListenerVolume(float) override {}
    void ApplyPauseAll(bool) override {}

private:
    VoiceState* Find(VoiceId voice);
    VoiceId NewId();
    void Record(PlayRecord r);

    std::unordered_map<VoiceId, VoiceState> m_voices;
    VoiceId m_nextId = 1;
    std::vector<PlayRecord> m_plays;
};

}  // namespace lb
