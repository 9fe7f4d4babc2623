#pragma once
// Sound output behind one interface: OpenAL for the window front-end, a
// recording null device for headless runs and tests.
//
// Positions are in world space with the game's axes (x right, y up,
// z forward). Time is real time: the device advances by the unscaled frame
// time, so a paused game (time scale 0) keeps its music and its sounds end
// on schedule. Volumes are 0..1; anything outside is clamped, NaN is 0.

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lb {

class AudioClip;

/// A handle to one voice of a device; 0 is never a voice.
using VoiceId = uint32_t;
inline constexpr VoiceId kNoVoice = 0;

/// How a clip is played on a voice.
struct PlayParams {
    /// Gain of this voice, 0..1, before the listener volume.
    float volume = 1;
    /// Playback rate: 1 is normal, 2 an octave up and twice as fast. Clamped to 0.05..4.
    float pitch = 1;
    bool loop = false;
    /// 0: heard flat in both ears wherever it is; 1: placed at `position` in the
    /// world. Values between pull the sound toward the listener's head.
    float spatialBlend = 0;
    /// World position (used when spatialBlend > 0).
    Vec3 position{0, 0, 0};
    /// Within this distance, in metres, a 3D sound is at full volume.
    float minDistance = 1;
    /// Beyond this distance, in metres, a 3D sound gets no quieter.
    float maxDistance = 500;
    /// Path of the object that plays it, for the play record ("" for none).
    std::string owner;
};

/// Where the listener is and which way it faces (world space).
struct ListenerPose {
    Vec3 position{0, 0, 0};
    Vec3 forward{0, 0, 1};
    Vec3 up{0, 1, 0};
};

/// Clamps a volume to 0..1; NaN becomes 0.
float ClampVolume(float v);
/// Clamps a pitch to 0.05..4; NaN becomes 1.
float ClampPitch(float p);
/// Distance fall-off of a 3D sound, 0..1: full within `minDistance`, then
/// minDistance / distance, no quieter beyond `maxDistance` (OpenAL's clamped
/// inverse-distance model with a roll-off of 1).
float DistanceGain(float distance, float minDistance, float maxDistance);

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// "openal" or "null".
    virtual const char* name() const = 0;

    // --- voices -------------------------------------------------------------
    /// A new, silent voice; it lives until DestroyVoice (or the device goes).
    virtual VoiceId CreateVoice() = 0;
    /// Stops and frees a voice; unknown ids are ignored.
    virtual void DestroyVoice(VoiceId voice) = 0;
    /// Number of voices that exist (created ones plus running one-shots).
    virtual size_t VoiceCount() const = 0;

    /// Starts `clip` on `voice` from its beginning, replacing whatever the
    /// voice played. The clip must outlive the play (assets do).
    virtual void Play(VoiceId voice, const AudioClip& clip, const PlayParams& params) = 0;
    /// Holds the voice where it is; Resume continues from there.
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    /// Stops the voice and rewinds it; it keeps nothing to resume.
    virtual void Stop(VoiceId voice) = 0;
    /// True from Play until the clip ends (never, when looping) or Stop.
    /// False while paused. Stays true while the whole device is paused.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual bool IsPaused(VoiceId voice) const = 0;
    /// Seconds into the clip (at its own rate), 0 when not started.
    virtual float PlaybackTime(VoiceId voice) const = 0;
    /// How loud the voice comes out now, 0..1: its volume x the listener
    /// volume x distance fall-off from the listener; 0 unless it is playing
    /// (paused, stopped, ended, or everything paused).
    virtual float OutputVolume(VoiceId voice) const = 0;

    /// Moves a voice (world space); ignored by a 2D voice until its blend changes.
    virtual void SetVoicePosition(VoiceId voice, const Vec3& position) = 0;
    virtual void SetVoiceVolume(VoiceId voice, float volume) = 0;
    virtual void SetVoicePitch(VoiceId voice, float pitch) = 0;

    /// Plays `clip` once at a world position, fully 3D, on a voice of its own
    /// that is freed when the clip ends.
    virtual void PlayClipAtPoint(const AudioClip& clip, const Vec3& position, float volume) = 0;

    // --- listener -----------------------------------------------------------
    /// Puts the ears at `position` facing `forward` with `up` as the top of the
    /// head (world space; the front-end uses the active camera). Degenerate
    /// directions keep the previous orientation. `up` is made square to `forward`.
    void SetListenerPose(const Vec3& position, const Vec3& forward, const Vec3& up);
    /// The pose last set (unit forward and up); starts at the origin facing +z.
    const ListenerPose& listenerPose() const { return m_listener; }

    /// Master volume 0..1 that scales every voice; clamped.
    void SetListenerVolume(float volume);
    float listenerVolume() const { return m_listenerVolume; }

    /// Silences everything and freezes time (the window lost focus); voices
    /// keep their state and ResumeAll carries on from where they were. Voices
    /// started meanwhile wait for ResumeAll.
    void PauseAll();
    void ResumeAll();
    bool pausedAll() const { return m_pausedAll; }

    // --- time ---------------------------------------------------------------
    /// Lets `realSeconds` of playback pass: voices move on, finished ones stop,
    /// finished one-shots are freed. Negative or NaN counts as 0.
    virtual void Advance(float realSeconds) = 0;
    /// Advance, once per frame number however many callers (the audio system of
    /// the active scene and the runner may both call it).
    void AdvanceForFrame(uint64_t frame, float realSeconds);

protected:
    /// What a playing voice with `params` outputs for the current listener.
    float Audible(const PlayParams& params) const;

    virtual void ApplyListenerPose(const ListenerPose& pose) = 0;
    virtual void ApplyListenerVolume(float volume) = 0;
    virtual void ApplyPauseAll(bool paused) = 0;

private:
    ListenerPose m_listener;
    float m_listenerVolume = 1;
    bool m_pausedAll = false;
    uint64_t m_lastFrame = 0;
    bool m_advancedAnyFrame = false;
};

/// One play start as an ObservedAudioDevice reports it.
struct PlayHeard {
    /// The clip's name.
    std::string clip;
    /// World position: the one-shot's point, or the voice's position.
    Vec3 position{0, 0, 0};
    /// Placed in the world (a one-shot at a point, or a voice with spatialBlend > 0).
    bool spatial = false;
    /// The volume the play asked for, 0..1.
    float volume = 1;
};
using PlayListener = std::function<void(const PlayHeard&)>;

/// A device that hands everything to another one and tells a listener of
/// every play start (the front-end's sound captions listen here). The
/// listener is called inside Play and PlayClipAtPoint, before the sound starts.
class ObservedAudioDevice final : public AudioDevice {
public:
    /// `inner` must not be null.
    explicit ObservedAudioDevice(std::shared_ptr<AudioDevice> inner);

    void SetListener(PlayListener listener) { m_listener = std::move(listener); }
    /// The device that makes the sound.
    AudioDevice& inner() const { return *m_inner; }

    const char* name() const override { return m_inner->name(); }
    VoiceId CreateVoice() override { return m_inner->CreateVoice(); }
    void DestroyVoice(VoiceId voice) override { m_inner->DestroyVoice(voice); }
    size_t VoiceCount() const override { return m_inner->VoiceCount(); }
    void Play(VoiceId voice, const AudioClip& clip, const PlayParams& params) override;
    void Pause(VoiceId voice) override { m_inner->Pause(voice); }
    void Resume(VoiceId voice) override { m_inner->Resume(voice); }
    void Stop(VoiceId voice) override { m_inner->Stop(voice); }
    bool IsPlaying(VoiceId voice) const override { return m_inner->IsPlaying(voice); }
    bool IsPaused(VoiceId voice) const override { return m_inner->IsPaused(voice); }
    float PlaybackTime(VoiceId voice) const override { return m_inner->PlaybackTime(voice); }
    float OutputVolume(VoiceId voice) const override { return m_inner->OutputVolume(voice); }
    void SetVoicePosition(VoiceId voice, const Vec3& position) override {
        m_inner->SetVoicePosition(voice, position);
    }
    void SetVoiceVolume(VoiceId voice, float volume) override { m_inner->SetVoiceVolume(voice, volume); }
    void SetVoicePitch(VoiceId voice, float pitch) override { m_inner->SetVoicePitch(voice, pitch); }
    void PlayClipAtPoint(const AudioClip& clip, const Vec3& position, float volume) override;
    void Advance(float realSeconds) override { m_inner->Advance(realSeconds); }

protected:
    void ApplyListenerPose(const ListenerPose& pose) override {
        m_inner->SetListenerPose(pose.position, pose.forward, pose.up);
    }
    void ApplyListenerVolume(float volume) override { m_inner->SetListenerVolume(volume); }
    void ApplyPauseAll(bool paused) override {
        if (paused) m_inner->PauseAll();
        else m_inner->ResumeAll();
    }

private:
    std::shared_ptr<AudioDevice> m_inner;
    PlayListener m_listener;
};

/// The device for a front-end: the null device when `headless`; otherwise
/// OpenAL, or the null device (after one log line saying why) when no sound
/// device can be opened.
std::unique_ptr<AudioDevice> CreateAudioDevice(bool headless);

}  // namespace lb
