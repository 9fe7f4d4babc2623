#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/Registry.h"

#include <vector>

namespace lb {

/// A float the engine keeps within 0..1 whoever writes it: code, a scene
/// file or the console (NaN becomes 0).
struct UnitFloat {
    float value = 1;
};

template <>
struct FieldCodec<UnitFloat> : CodecBase {
    static std::string TypeName() { return "float"; }
    static bool FromJson(const Json& j, UnitFloat& v, FieldContext& ctx) {
        float f = 0;
        if (!FieldCodec<float>::FromJson(j, f, ctx)) return false;
        v.value = ClampVolume(f);
        return true;
    }
    static std::string Format(const UnitFloat& v) { return math::FormatFloat(v.value); }
};

/// Plays clips from an object. Its voices follow the object every frame (in
/// the audio system's late step) when it is 3D.
///
/// - Play restarts the main clip; PlayOneShot overlaps extra clips without
///   touching it; Pause and UnPause hold only the main clip; Stop silences both.
/// - Changing `clip`, `loop` or `spatialBlend` while it plays changes nothing
///   until the next Play; volume, mute and pitch apply at once.
/// - Hiding the object or disabling the component stops every sound of it.
///   Showing or enabling it again plays the clip from the start only when
///   playOnAwake is set (which also plays it when first enabled).
/// - Destroying it frees its voices.
/// - Playback runs in real time, unaffected by the game's time scale.
/// - Without an audio device (some tests) it stays silent and reports nothing playing.
class AudioSource : public Component {
public:
    static void Reflect(Schema<AudioSource>& s);

    const AudioClip* clip() const { return m_clip; }
    /// Takes effect at the next Play.
    void SetClip(const AudioClip* c) { m_clip = c; }
    /// 0..1; every write is clamped (NaN is 0); applies at once to what plays.
    float volume() const { return m_volume.value; }
    void SetVolume(float v);
    /// Silences the source without stopping it (time runs on); applies at once.
    bool mute() const { return m_mute; }
    void SetMute(bool on);
    /// 0.05..4 (clamped); applies at once.
    float pitch() const { return ClampPitch(m_pitch); }
    void SetPitch(float p);
    bool loop() const { return m_loop; }
    /// Takes effect at the next Play.
    void SetLoop(bool on) { m_loop = on; }
    bool playOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool on) { m_playOnAwake = on; }
    /// 0 = 2D, 1 = fully 3D at the object; clamped to 0..1. Takes effect at the next Play.
    float spatialBlend() const { return m_spatialBlend.value; }
    void SetSpatialBlend(float b) { m_spatialBlend.value = ClampVolume(b); }
    /// Metres: full volume within minDistance, no quieter beyond maxDistance.
    float minDistance() const { return m_minDistance; }
    float maxDistance() const { return m_maxDistance; }
    void SetDistances(float minDistance, float maxDistance);

    /// Starts the clip from the beginning (stopping the one playing). Does
    /// nothing while the component is not active and enabled, or without a clip.
    void Play();
    /// Plays `c` once over whatever plays, at volume x `volumeScale` (clamped
    /// 0..1). Logs a line and does nothing for a null clip.
    void PlayOneShot(const AudioClip* c, float volumeScale = 1);
    /// Holds the main clip where it is.
    void Pause();
    void UnPause();
    /// Stops the main clip and every one-shot.
    void Stop();
    /// True while the main clip plays (false when paused or ended).
    bool isPlaying() const;
    bool isPaused() const;
    /// Seconds into the main clip.
    float time() const;
    /// Voices this source holds on the device (main plus live one-shots).
    size_t VoiceCount() const;
    /// The main voice on the device (kNoVoice before the first Play), for tests and the console.
    VoiceId voice() const { return m_voice; }

    /// Called by the audio system each late step: follows the object, pushes
    /// volume and pitch changes, frees finished one-shots.
    void Sync();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioDevice* Device();
    PlayParams Params(float volumeScale) const;
    float SentVolume(float scale) const { return m_mute ? 0 : m_volume.value * scale; }
    void StopAll();
    void FreeVoices();

    const AudioClip* m_clip = nullptr;
    UnitFloat m_volume{1};
    float m_pitch = 1;
    bool m_loop = false;
    bool m_playOnAwake = true;
    bool m_mute = false;
    UnitFloat m_spatialBlend{0};
    float m_minDistance = 1;
    float m_maxDistance = 500;

    // The device the voices live on. When the runner's device is swapped the
    // old voices are forgotten, never sent to the new device.
    AudioDevice* m_device = nullptr;
    VoiceId m_voice = kNoVoice;
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    std::vector<OneShot> m_oneShots;
    // What the device was last told, so Sync only sends changes.
    float m_sentVolume = -1;
    float m_sentPitch = -1;
    Vec3 m_sentPosition{0, 0, 0};
    bool m_positionSent = false;
};

}  // namespace lb
