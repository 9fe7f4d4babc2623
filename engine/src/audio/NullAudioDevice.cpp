/*
 * Simulates sound playback with no output: voices live in a map by id, each holding a clip,
 * clamped parameters, a state and a clock of its own. Play starts a voice and appends a
 * PlayRecord, and PlayLines turns those records into text. Time moves in Advance alone, so a sound
 * runs out only when enough seconds have been fed in. One-shots take the same path through Play
 * and are erased by Advance once idle.
 */
#include "engine/audio/NullAudioDevice.h"

#include "engine/audio/AudioClip.h"

#include <cmath>

namespace lb {

// Names the owner when there is one and falls back to the position, so a sound played at a bare
// point can still be told apart.
std::string PlayRecord::ToString() const {
    const std::string where = owner.empty() ? math::FormatVec3(position) : owner;
    return "sound = " + clip + " at " + where + " volume " + math::FormatFloat(volume);
}

std::vector<std::string> NullAudioDevice::PlayLines() const {
    std::vector<std::string> out;
    out.reserve(m_plays.size());
    for (const PlayRecord& r : m_plays) out.push_back(r.ToString());
    return out;
}

VoiceId NullAudioDevice::NewId() {
    // Skip 0 and any id still in use after the counter wraps.
    do {
        if (++m_nextId == kNoVoice) ++m_nextId;
    } while (m_voices.count(m_nextId));
    return m_nextId;
}

VoiceId NullAudioDevice::CreateVoice() {
    const VoiceId id = NewId();
    m_voices.emplace(id, VoiceState{});
    return id;
}

void NullAudioDevice::DestroyVoice(VoiceId voice) {
    m_voices.erase(voice);
}

NullAudioDevice::VoiceState* NullAudioDevice::Find(VoiceId voice) {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

const NullAudioDevice::VoiceState* NullAudioDevice::Voice(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

// Keeps the newest kMaxRecords entries. The +1 makes room for the one about to be added: a full
// list loses its oldest record and ends full again.
void NullAudioDevice::Record(PlayRecord r) {
    if (m_plays.size() >= kMaxRecords)
        m_plays.erase(m_plays.begin(), m_plays.begin() + (m_plays.size() - kMaxRecords + 1));
    m_plays.push_back(std::move(r));
}

void NullAudioDevice::Play(VoiceId voice, const AudioClip& clip, const PlayParams& params) {
    VoiceState* v = Find(voice);
    if (!v) return;
    // Only the address is kept, and Advance reads the clip's length through it, so the clip has to
    // outlive its playback here.
    v->clip = &clip;
    v->params = params;
    v->params.volume = ClampVolume(params.volume);
    v->params.pitch = ClampPitch(params.pitch);
    v->params.spatialBlend = ClampVolume(params.spatialBlend);
    v->state = VoiceState::State::Playing;
    // Playing a voice that is already running restarts it from the beginning.
    v->time = 0;

    PlayRecord r;
    r.clip = clip.name();
    r.owner = params.owner;
    r.atPoint = v->oneShot && params.owner.empty();
    r.position = params.position;
    r.spatial = v->params.spatialBlend > 0;
    r.volume = v->params.volume;
    r.listenerVolume = listenerVolume();
    // Fixed at the moment of the call, without any distance fall-off: volume 0.5 under listener
    // volume 0.5 records 0.25. Later volume changes do not alter the record.
    r.effectiveVolume = r.volume * r.listenerVolume;
    r.loop = params.loop;
    Record(std::move(r));
}

void NullAudioDevice::Pause(VoiceId voice) {
    if (VoiceState* v = Find(voice); v && v->state == VoiceState::State::Playing)
        v->state = VoiceState::State::Paused;
}

void NullAudioDevice::Resume(VoiceId voice) {
    if (VoiceState* v = Find(voice); v && v->state == VoiceState::State::Paused)
        v->state = VoiceState::State::Playing;
}

void NullAudioDevice::Stop(VoiceId voice) {
    if (VoiceState* v = Find(voice)) {
        // The voice stays in the map and can be played again, unless it is a one-shot, which the
        // next unpaused Advance erases.
        v->state = VoiceState::State::Idle;
        v->time = 0;
    }
}

bool NullAudioDevice::IsPlaying(VoiceId voice) const {
    const VoiceState* v = Voice(voice);
    return v && v->state == VoiceState::State::Playing;
}

float NullAudioDevice::OutputVolume(VoiceId voice) const {
    const VoiceState* v = Voice(voice);
    if (!v || v->state != VoiceState::State::Playing || pausedAll()) return 0;
    return Audible(v->params);
}

bool NullAudioDevice::IsPaused(VoiceId voice) const {
    const VoiceState* v = Voice(voice);
    return v && v->state == VoiceState::State::Paused;
}

float NullAudioDevice::PlaybackTime(VoiceId voice) const {
    const VoiceState* v = Voice(voice);
    return v && v->state != VoiceState::State::Idle ? float(v->time) : 0.0f;
}

void NullAudioDevice::SetVoicePosition(VoiceId voice, const Vec3& position) {
    if (VoiceState* v = Find(voice)) v->params.position = position;
}

void NullAudioDevice::SetVoiceVolume(VoiceId voice, float volume) {
    if (VoiceState* v = Find(voice)) v->params.volume = ClampVolume(volume);
}

void NullAudioDevice::SetVoicePitch(VoiceId voice, float pitch) {
    if (VoiceState* v = Find(voice)) v->params.pitch = ClampPitch(pitch);
}

void NullAudioDevice::PlayClipAtPoint(const AudioClip& clip, const Vec3& position, float volume) {
    const VoiceId id = CreateVoice();
    // Set before Play, which reads the flag to fill in atPoint. Find cannot fail here because
    // CreateVoice has just inserted the id.
    Find(id)->oneShot = true;
    PlayParams p;
    p.volume = volume;
    p.spatialBlend = 1;
    p.position = position;
    Play(id, clip, p);
}

void NullAudioDevice::Advance(float realSeconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (pausedAll() || !(realSeconds > 0)) return;
    // Tolerance so that frames adding up to the clip's length end it, despite rounding.
    constexpr double kEps = 1e-6;
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        VoiceState& v = it->second;
        if (v.state == VoiceState::State::Playing && v.clip) {
            const double length = v.clip->length();
            v.time += double(realSeconds) * double(v.params.pitch);
            if (v.params.loop && length > 0) {
                // Keeps the overshoot so loops do not drift: with a 2 s clip at 1.9 s, a 0.2 s
                // step at pitch 1 gives 2.1 and wraps to 0.1.
                v.time = std::fmod(v.time, length);
                // Rounding can leave the time a hair short of the end, which counts as a completed
                // loop.
                if (length - v.time < kEps) v.time = 0;
            } else if (v.time + kEps >= length) {
                v.state = VoiceState::State::Idle;
                v.time = 0;
            }
        }
        if (v.oneShot && v.state == VoiceState::State::Idle)
            it = m_voices.erase(it);
        else
            ++it;
    }
}

}  // namespace lb
