/*
 * Plays sounds for a game object through the scene's audio device. Play uses one lasting voice
 * that is started again each time, while every PlayOneShot gets a voice of its own, so those can
 * overlap. Setters change fields and call Sync, which frees finished one-shots and sends the
 * device only what differs from the last values sent. AudioSystem calls Sync each frame, which
 * also picks up movement and fields written directly.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace lb {

void AudioSource::Reflect(Schema<AudioSource>& s) {
    s.Field("clip", &AudioSource::m_clip);
    s.Field("volume", &AudioSource::m_volume);
    s.Field("pitch", &AudioSource::m_pitch);
    s.Field("loop", &AudioSource::m_loop);
    s.Field("playOnAwake", &AudioSource::m_playOnAwake);
    s.Field("mute", &AudioSource::m_mute);
    s.Field("spatialBlend", &AudioSource::m_spatialBlend);
    s.Field("minDistance", &AudioSource::m_minDistance);
    s.Field("maxDistance", &AudioSource::m_maxDistance);
    // Operations are found by these names, for example by animation clip events, so renaming one
    // breaks the data that uses it.
    s.Operation("Play", &AudioSource::Play);
    s.Operation("Stop", &AudioSource::Stop);
    s.Operation("Pause", &AudioSource::Pause);
    s.Operation("UnPause", &AudioSource::UnPause);
}

AudioDevice* AudioSource::Device() {
    AudioDevice* d = scene().services().audio;
    // Voice ids mean something only to the device that made them, so the old ones are dropped
    // without being destroyed. This also happens when the device goes away and d is null.
    if (d != m_device) {
        // First use, or the runner got another device: our voices were not made there.
        m_device = d;
        m_voice = kNoVoice;
        m_oneShots.clear();
        m_positionSent = false;
    }
    return d;
}

PlayParams AudioSource::Params(float volumeScale) const {
    PlayParams p;
    p.volume = SentVolume(volumeScale);
    p.pitch = pitch();
    // One-shots use this as it is and so never loop; Play sets its own value afterwards.
    p.loop = false;
    p.spatialBlend = spatialBlend();
    p.position = transform().position();
    p.minDistance = m_minDistance;
    p.maxDistance = m_maxDistance;
    p.owner = gameObject().Path();
    return p;
}

void AudioSource::SetVolume(float v) {
    m_volume.value = ClampVolume(v);
    Sync();
}

void AudioSource::SetMute(bool on) {
    m_mute = on;
    Sync();
}

void AudioSource::SetPitch(float p) {
    m_pitch = ClampPitch(p);
    Sync();
}

// Keeps the maximum at or above the minimum. Sync does not send distances, so a change is heard
// from the next Play or PlayOneShot.
void AudioSource::SetDistances(float minDistance, float maxDistance) {
    m_minDistance = minDistance > 0 ? minDistance : 0;  // also NaN
    m_maxDistance = maxDistance > m_minDistance ? maxDistance : m_minDistance;
}

void AudioSource::Play() {
    if (!m_clip || !isActiveAndEnabled()) return;
    AudioDevice* d = Device();
    if (!d) return;
    // The voice is created on first use and kept, so playing again restarts the same voice rather
    // than adding a second one.
    if (m_voice == kNoVoice) m_voice = d->CreateVoice();
    PlayParams p = Params(1);
    p.loop = m_loop;
    d->Play(m_voice, *m_clip, p);
    // Remembering what was just sent keeps the next Sync from sending it again.
    m_sentVolume = p.volume;
    m_sentPitch = p.pitch;
    m_sentPosition = p.position;
    m_positionSent = true;
}

void AudioSource::PlayOneShot(const AudioClip* c, float volumeScale) {
    if (!c) {
        Log::Write("AudioSource " + gameObject().Path() + ": PlayOneShot was given no clip");
        return;
    }
    if (!isActiveAndEnabled()) return;
    AudioDevice* d = Device();
    if (!d) return;
    Sync();  // frees finished one-shots before adding one
    const float scale = ClampVolume(volumeScale);
    const VoiceId v = d->CreateVoice();
    d->Play(v, *c, Params(scale));
    // The scale is stored because a later volume change must be multiplied out again for each
    // one-shot.
    m_oneShots.push_back({v, scale});
}

void AudioSource::Pause() {
    // Reaches only the main voice; one-shots keep playing.
    if (AudioDevice* d = Device(); d && m_voice) d->Pause(m_voice);
}

void AudioSource::UnPause() {
    if (AudioDevice* d = Device(); d && m_voice) d->Resume(m_voice);
}

void AudioSource::Stop() {
    StopAll();
}

void AudioSource::StopAll() {
    AudioDevice* d = Device();
    if (!d) return;
    // The main voice is stopped but kept for the next Play, whereas one-shots are destroyed since
    // nothing would start them again.
    if (m_voice) d->Stop(m_voice);
    for (const OneShot& o : m_oneShots) d->DestroyVoice(o.voice);
    m_oneShots.clear();
}

void AudioSource::FreeVoices() {
    AudioDevice* d = Device();
    if (!d) return;
    if (m_voice) d->DestroyVoice(m_voice);
    // Cleared so that a later Play creates a new voice instead of using a destroyed one.
    m_voice = kNoVoice;
    for (const OneShot& o : m_oneShots) d->DestroyVoice(o.voice);
    m_oneShots.clear();
}

bool AudioSource::isPlaying() const {
    const AudioDevice* d = scene().services().audio;
    // Being const, this cannot go through Device(), so it compares the devices itself; after a
    // change of device the old voice id must not be asked about.
    return d && d == m_device && m_voice && d->IsPlaying(m_voice);
}

bool AudioSource::isPaused() const {
    const AudioDevice* d = scene().services().audio;
    return d && d == m_device && m_voice && d->IsPaused(m_voice);
}

float AudioSource::time() const {
    const AudioDevice* d = scene().services().audio;
    return d && d == m_device && m_voice ? d->PlaybackTime(m_voice) : 0.0f;
}

size_t AudioSource::VoiceCount() const {
    const AudioDevice* d = scene().services().audio;
    if (!d || d != m_device) return 0;
    return (m_voice ? 1 : 0) + m_oneShots.size();
}

void AudioSource::Sync() {
    AudioDevice* d = scene().services().audio;
    if (!d || d != m_device) return;  // nothing of ours plays there

    std::erase_if(m_oneShots, [d](const OneShot& o) {
        // A paused one-shot is not finished and has to keep its voice.
        if (d->IsPlaying(o.voice) || d->IsPaused(o.voice)) return false;
        d->DestroyVoice(o.voice);
        return true;
    });

    // Fields the scene or the console wrote directly arrive here.
    m_pitch = ClampPitch(m_pitch);
    // Compared at scale 1, which stands for the source as a whole; on a difference each one-shot
    // gets the volume worked out with its own scale.
    if (SentVolume(1) != m_sentVolume) {
        if (m_voice) d->SetVoiceVolume(m_voice, SentVolume(1));
        for (const OneShot& o : m_oneShots) d->SetVoiceVolume(o.voice, SentVolume(o.scale));
        m_sentVolume = SentVolume(1);
    }
    if (m_pitch != m_sentPitch) {
        if (m_voice) d->SetVoicePitch(m_voice, m_pitch);
        for (const OneShot& o : m_oneShots) d->SetVoicePitch(o.voice, m_pitch);
        m_sentPitch = m_pitch;
    }
    const Vec3 position = transform().position();
    // The flag forces a first send, when m_sentPosition does not yet hold a position this device
    // was given.
    if (!m_positionSent || position != m_sentPosition) {
        if (m_voice) d->SetVoicePosition(m_voice, position);
        for (const OneShot& o : m_oneShots) d->SetVoicePosition(o.voice, position);
        m_sentPosition = position;
        m_positionSent = true;
    }
}

void AudioSource::OnEnable() {
    scene().System<AudioSystem>().Add(this);
    // Runs on every enable, so switching the object off and on starts the clip again from Play.
    if (m_playOnAwake && m_clip) Play();
}

void AudioSource::OnDisable() {
    // Stops the sound but leaves the main voice allocated for the next enable; OnDestroy is where
    // it is given back.
    StopAll();
    if (auto* system = scene().FindSystem<AudioSystem>()) system->Remove(this);
}

void AudioSource::OnDestroy() {
    FreeVoices();
    if (auto* system = scene().FindSystem<AudioSystem>()) system->Remove(this);
}

}  // namespace lb
