/*
 * Holds the device logic that does not depend on a sound backend: limits for volume and pitch,
 * loudness over distance, and listener and pause state. The public calls check and store a value,
 * then pass it to the Apply hooks of the concrete device. ObservedAudioDevice reports each sound
 * to a callback before its inner device plays it.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioClip.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/OpenALAudioDevice.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace lb {

float ClampVolume(float v) {
    if (!(v > 0)) return 0;  // also NaN
    return v < 1 ? v : 1;
}

// NaN gives normal pitch; other values are held between 0.05 and 4.
float ClampPitch(float p) {
    if (std::isnan(p)) return 1;
    if (p < 0.05f) return 0.05f;
    return p > 4 ? 4 : p;
}

// Full gain up to the minimum distance, then falling as min / distance, and constant beyond the
// maximum. With limits 2 and 10, distance 4 gives 0.5 and distance 50 gives 0.2, so far sounds do
// not fade to silence.
float DistanceGain(float distance, float minDistance, float maxDistance) {
    // Written so that NaN settles on the limits.
    const float minD = minDistance > 0.01f ? minDistance : 0.01f;
    const float maxD = maxDistance > minD ? maxDistance : minD;
    if (!(distance > minD)) return 1;
    return minD / std::min(distance, maxD);
}

float AudioDevice::Audible(const PlayParams& params) const {
    float gain = ClampVolume(params.volume) * m_listenerVolume;
    const float blend = ClampVolume(params.spatialBlend);
    if (blend > 0) {
        // A partly 3D voice sits `blend` of the way out from the listener's head.
        const float d = math::Distance(params.position, m_listener.position) * blend;
        gain *= DistanceGain(d, params.minDistance, params.maxDistance);
    }
    return gain;
}

void AudioDevice::SetListenerPose(const Vec3& position, const Vec3& forward, const Vec3& up) {
    if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z))
        m_listener.position = position;
    const Vec3 f = math::Normalize(forward);
    // A unit vector has length 1, so a result of 0.5 or less, or NaN, means there was no usable
    // direction and the former orientation stays.
    if (math::Magnitude(f) > 0.5f) {
        // Square up against forward; an up along forward says nothing about roll.
        const Vec3 u = math::Normalize(up - f * glm::dot(up, f));
        if (math::Magnitude(u) > 0.5f) {
            m_listener.forward = f;
            m_listener.up = u;
        }
    }
    ApplyListenerPose(m_listener);
}

void AudioDevice::SetListenerVolume(float volume) {
    m_listenerVolume = ClampVolume(volume);
    ApplyListenerVolume(m_listenerVolume);
}

void AudioDevice::PauseAll() {
    // Repeated calls reach the backend once; they are not counted, so one ResumeAll ends any
    // number of PauseAll calls.
    if (m_pausedAll) return;
    m_pausedAll = true;
    ApplyPauseAll(true);
}

void AudioDevice::ResumeAll() {
    if (!m_pausedAll) return;
    m_pausedAll = false;
    ApplyPauseAll(false);
}

void AudioDevice::AdvanceForFrame(uint64_t frame, float realSeconds) {
    // Callers sharing a device may each call this in the same frame, but its clock must move once.
    // The flag lets the very first call through whatever its frame number.
    if (m_advancedAnyFrame && frame == m_lastFrame) return;
    m_advancedAnyFrame = true;
    m_lastFrame = frame;
    Advance(realSeconds);
}

ObservedAudioDevice::ObservedAudioDevice(std::shared_ptr<AudioDevice> inner) : m_inner(std::move(inner)) {
    // Start from where the inner device stands.
    SetListenerVolume(m_inner->listenerVolume());
    const ListenerPose& p = m_inner->listenerPose();
    SetListenerPose(p.position, p.forward, p.up);
    if (m_inner->pausedAll()) PauseAll();
}

void ObservedAudioDevice::Play(VoiceId voice, const AudioClip& clip, const PlayParams& params) {
    // Here m_listener is the callback, not the listener pose. It gets limited values, while the
    // inner device gets params unchanged.
    if (m_listener)
        m_listener({clip.name(), params.position, ClampVolume(params.spatialBlend) > 0, ClampVolume(params.volume)});
    m_inner->Play(voice, clip, params);
}

void ObservedAudioDevice::PlayClipAtPoint(const AudioClip& clip, const Vec3& position, float volume) {
    if (m_listener) m_listener({clip.name(), position, true, ClampVolume(volume)});
    m_inner->PlayClipAtPoint(clip, position, volume);
}

std::unique_ptr<AudioDevice> CreateAudioDevice(bool headless) {
    if (headless) return std::make_unique<NullAudioDevice>();
    std::string error;
    // A device that fails to open is replaced by the silent one, so callers need no null check.
    if (auto device = OpenALAudioDevice::Open(error)) return device;
    Log::Write("audio: no sound device (" + error + "); playing silently");
    return std::make_unique<NullAudioDevice>();
}

}  // namespace lb
