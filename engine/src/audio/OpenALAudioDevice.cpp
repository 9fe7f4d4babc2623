/*
 * Plays sounds through OpenAL by lending a limited pool of sources to any number of voices. Open
 * claims the process-wide flag, creates the context and fills the pool; Play then fetches a cached
 * buffer, takes a source and configures it, and Advance returns the sources of finished voices. A
 * voice holds a source whenever it is Playing or Paused, and a source number sits either in the
 * free list or in one voice. Under a global pause, voices keep their state while their sources
 * wait.
 */
#include "engine/audio/OpenALAudioDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <atomic>
#include <limits>

namespace lb {

namespace {

// OpenAL keeps one current context per process; two devices would fight over it.
std::atomic<bool> g_deviceOpen{false};

ALCdevice* Dev(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* Ctx(void* p) {
    return static_cast<ALCcontext*>(p);
}

}  // namespace

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::Open(std::string& error) {
    error.clear();
    // Claims the flag in one atomic step, so two simultaneous callers cannot both succeed. The
    // early failures below have to give it back by hand.
    if (g_deviceOpen.exchange(true)) {
        error = "an OpenAL device is already open in this process";
        return nullptr;
    }
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "OpenAL could not open the default output device";
        g_deviceOpen = false;
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        error = "OpenAL could not create a context on the default output device";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        g_deviceOpen = false;
        return nullptr;
    }

    // From here on the object owns the device and context, so a later failure only needs to drop
    // it: the destructor cleans up and resets the flag.
    std::unique_ptr<OpenALAudioDevice> out(new OpenALAudioDevice());
    out->m_device = device;
    out->m_context = context;
    if (const ALCchar* n = alcGetString(device, ALC_DEVICE_SPECIFIER)) out->m_deviceName = n;

    // Distance attenuation per source (reference and max distance), clamped so
    // nothing gets louder than full volume up close.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Clears any earlier error, because the loop takes an error after alGenSources as the sign
    // that the driver has run out.
    alGetError();
    // Take what the driver gives, up to the cap; a small pool still works.
    for (int i = 0; i < kMaxSources; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) break;
        out->m_allSources.push_back(s);
    }
    if (out->m_allSources.empty()) {
        error = "OpenAL gave no sources";
        return nullptr;  // the destructor closes the device
    }
    // Pop from the back: hand out the first-made sources first.
    out->m_freeSources.assign(out->m_allSources.rbegin(), out->m_allSources.rend());
    // The context starts with OpenAL's defaults, so the pose and volume this device already holds
    // are pushed into it.
    out->ApplyListenerPose(out->listenerPose());
    out->ApplyListenerVolume(out->listenerVolume());
    return out;
}

OpenALAudioDevice::~OpenALAudioDevice() {
    if (!m_context) return;
    alcMakeContextCurrent(Ctx(m_context));
    // Sources let go of their buffers first, as OpenAL refuses to delete a buffer that is still
    // attached. The context then has to stop being current before it is destroyed.
    for (ALuint s : m_allSources) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
    }
    if (!m_allSources.empty()) alDeleteSources(ALsizei(m_allSources.size()), m_allSources.data());
    for (auto& [id, b] : m_buffers) alDeleteBuffers(1, &b);
    for (auto& [id, b] : m_monoBuffers) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(m_context));
    alcCloseDevice(Dev(m_device));
    // Released last, so that another Open cannot start while this context still exists.
    g_deviceOpen = false;
}

// Expresses the sound's offset in the listener's own right, up and forward axes, then shrinks it
// by the blend. With the listener at the origin, forward +Z and up +Y, a sound at (4, 0, 2) with
// blend 0.5 gives (2, 0, 1). The dot products are true distances only if forward and up are
// perpendicular unit vectors. The caller still converts the result with ToOpenAL.
Vec3 OpenALAudioDevice::BlendedOffset(const ListenerPose& listener, const Vec3& position,
                                      float blend) {
    const Vec3 offset = position - listener.position;
    const Vec3 right = glm::cross(listener.up, listener.forward);
    const float b = ClampVolume(blend);
    return Vec3{glm::dot(offset, right), glm::dot(offset, listener.up),
                glm::dot(offset, listener.forward)} *
           b;
}

void OpenALAudioDevice::LogOnce(bool& flag, const std::string& line) {
    if (flag) return;
    flag = true;
    Log::Write(line);
}

OpenALAudioDevice::Voice* OpenALAudioDevice::Find(VoiceId voice) {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

const OpenALAudioDevice::Voice* OpenALAudioDevice::Find(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

VoiceId OpenALAudioDevice::NewVoice(bool oneShot) {
    do {
        if (++m_nextId == kNoVoice) ++m_nextId;
    } while (m_voices.count(m_nextId));
    Voice v;
    v.oneShot = oneShot;
    m_voices.emplace(m_nextId, v);
    return m_nextId;
}

VoiceId OpenALAudioDevice::CreateVoice() {
    return NewVoice(false);
}

void OpenALAudioDevice::DestroyVoice(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    // Must come before the erase: the voice holds the only note of which source it borrowed, and
    // the pool would shrink for good without it.
    ReleaseSource(*v);
    m_voices.erase(voice);
}

// Hands out a free source, or frees one by ending the one-shot whose Play came earliest, meaning
// the lowest serial. That voice is erased from the map, so a caller must not rely on voice
// pointers it looked up before. Returns 0 when the pool is empty and no one-shot holds a source.
unsigned OpenALAudioDevice::AcquireSource() {
    if (m_freeSources.empty()) {
        // Take the source of the oldest one-shot; looping and owned voices are never robbed.
        Voice* oldest = nullptr;
        VoiceId oldestId = kNoVoice;
        for (auto& [id, v] : m_voices) {
            if (v.oneShot && v.source && (!oldest || v.serial < oldest->serial)) {
                oldest = &v;
                oldestId = id;
            }
        }
        if (!oldest) return 0;
        // Puts the source back into the free list, which is why the list cannot be empty when
        // back() is read below.
        ReleaseSource(*oldest);
        m_voices.erase(oldestId);
    }
    const unsigned s = m_freeSources.back();
    m_freeSources.pop_back();
    return s;
}

// Returns the source to the pool and leaves the voice Idle but still in the map. Calling it on a
// voice without a source does nothing, so callers need not check first.
void OpenALAudioDevice::ReleaseSource(Voice& v) {
    if (!v.source) return;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    m_freeSources.push_back(v.source);
    v.source = 0;
    v.state = Voice::State::Idle;
}

// Uploads a clip once and reuses the buffer by clip id. Stereo and mixed-down versions have
// separate caches, because one clip may be played both flat and in space. Returns 0 on failure and
// caches nothing then, so a later play tries again.
unsigned OpenALAudioDevice::BufferFor(const AudioClip& clip, bool mono) {
    // OpenAL only places mono buffers in space; a stereo clip played in 3D is mixed down.
    const bool mixDown = mono && clip.channels() == 2;
    auto& cache = mixDown ? m_monoBuffers : m_buffers;
    if (auto it = cache.find(clip.id()); it != cache.end()) return it->second;

    const auto& samples = clip.samples();
    std::vector<int16_t> mixed;
    const int16_t* data = samples.data();
    size_t count = samples.size();
    if (mixDown) {
        mixed.resize(clip.frameCount());
        for (size_t i = 0; i < mixed.size(); ++i)
            mixed[i] = int16_t((int(samples[2 * i]) + int(samples[2 * i + 1])) / 2);
        data = mixed.data();
        count = mixed.size();
    }
    // alBufferData takes its size as a signed ALsizei, and a larger byte count would not survive
    // the cast.
    if (count * sizeof(int16_t) > size_t(std::numeric_limits<ALsizei>::max())) {
        LogOnce(m_loggedBuffer,
                "audio: clip " + clip.name() + " is too long for one OpenAL buffer; not played");
        return 0;
    }
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) {
        LogOnce(m_loggedBuffer, "audio: OpenAL could not make a buffer for " + clip.name());
        return 0;
    }
    const bool stereo = clip.channels() == 2 && !mixDown;
    alBufferData(b, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, count ? data : nullptr,
                 ALsizei(count * sizeof(int16_t)), ALsizei(clip.sampleRate()));
    if (alGetError() != AL_NO_ERROR) {
        // The buffer name exists even though its data was refused, and it is not in a cache yet,
        // so the destructor would not find it.
        alDeleteBuffers(1, &b);
        LogOnce(m_loggedBuffer, "audio: OpenAL refused the samples of " + clip.name());
        return 0;
    }
    cache.emplace(clip.id(), b);
    return b;
}

// Pushes the voice's position and fall-off to its source. Blend 0 plays flat, blend 1 uses the
// world position and lets OpenAL follow the listener, and anything between uses a shrunken offset
// relative to the listener.
void OpenALAudioDevice::ApplyPlacement(const Voice& v) {
    if (!v.source) return;
    const float blend = v.params.spatialBlend;
    if (blend <= 0) {
        // In the head: relative to the listener, at its centre, no fall-off.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0, 0, 0);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0);
        return;
    }
    // The same limits as DistanceGain, so OutputVolume tells what OpenAL plays.
    const float minD = v.params.minDistance > 0.01f ? v.params.minDistance : 0.01f;
    // Keeps the maximum from dropping below the minimum: limits of 10 and 5 become 10 and 10, and
    // a minimum of 0 becomes 0.01.
    const float maxD = v.params.maxDistance > minD ? v.params.maxDistance : minD;
    alSourcef(v.source, AL_REFERENCE_DISTANCE, minD);
    alSourcef(v.source, AL_MAX_DISTANCE, maxD);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 1);
    if (blend >= 1) {
        const Vec3 p = ToOpenAL(v.params.position);
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(v.source, AL_POSITION, p.x, p.y, p.z);
    } else {
        // Relative to the listener, so it has to be redone when the listener moves.
        const Vec3 p = ToOpenAL(BlendedOffset(listenerPose(), v.params.position, blend));
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, p.x, p.y, p.z);
    }
}

// Source 0 means the voice has none, and it reports as stopped, so callers see it as finished.
int OpenALAudioDevice::SourceState(unsigned source) const {
    if (!source) return AL_STOPPED;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

void OpenALAudioDevice::Play(VoiceId voice, const AudioClip& clip, const PlayParams& params) {
    Voice* v = Find(voice);
    if (!v) return;
    // A restarted voice gives up its old source first, so it can get one again even when the rest
    // of the pool is busy. It also leaves the voice Idle if a step below fails.
    ReleaseSource(*v);
    v->clip = &clip;
    v->params = params;
    v->params.volume = ClampVolume(params.volume);
    v->params.pitch = ClampPitch(params.pitch);
    v->params.spatialBlend = ClampVolume(params.spatialBlend);
    v->serial = ++m_serial;

    // The blend at this moment decides between the stereo and the mono buffer; the position setter
    // only moves the source and does not swap buffers.
    const unsigned buffer = BufferFor(clip, v->params.spatialBlend > 0);
    if (!buffer) return;
    const unsigned source = AcquireSource();
    // Stealing may have erased a voice: find ours again.
    v = Find(voice);
    if (!v) {
        if (source) m_freeSources.push_back(source);
        return;
    }
    if (!source) {
        LogOnce(m_loggedDrop, "audio: all " + std::to_string(m_allSources.size()) +
                                  " OpenAL sources busy; dropping sounds");
        return;
    }
    v->source = source;
    alSourcei(source, AL_BUFFER, ALint(buffer));
    alSourcef(source, AL_GAIN, v->params.volume);
    alSourcef(source, AL_PITCH, v->params.pitch);
    alSourcei(source, AL_LOOPING, v->params.loop ? AL_TRUE : AL_FALSE);
    ApplyPlacement(*v);
    v->state = Voice::State::Playing;
    // While everything is paused the source waits in its initial state for ResumeAll.
    if (!pausedAll()) alSourcePlay(source);
}

void OpenALAudioDevice::Pause(VoiceId voice) {
    Voice* v = Find(voice);
    // The IsPlaying test turns away a sound that has ended but that Advance has not collected yet.
    // Marked as Paused, it would start over from the beginning on Resume.
    if (!v || v->state != Voice::State::Playing || !IsPlaying(voice)) return;
    v->state = Voice::State::Paused;
    // During a global pause the source is not running, so only the state changes. ApplyPauseAll
    // then passes over this voice when the global pause ends.
    if (SourceState(v->source) == AL_PLAYING) alSourcePause(v->source);
}

void OpenALAudioDevice::Resume(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || v->state != Voice::State::Paused) return;
    v->state = Voice::State::Playing;
    // During a global pause the voice is only marked as Playing, and ApplyPauseAll starts its
    // source later.
    if (!pausedAll()) alSourcePlay(v->source);
}

void OpenALAudioDevice::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) ReleaseSource(*v);
}

bool OpenALAudioDevice::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || v->state != Voice::State::Playing || !v->source) return false;
    // All sources are held back now, so the voice's own state is the answer: the sound will go on
    // when the pause ends.
    if (pausedAll()) return true;
    return SourceState(v->source) != AL_STOPPED;
}

float OpenALAudioDevice::OutputVolume(VoiceId voice) const {
    if (pausedAll() || !IsPlaying(voice)) return 0;
    // Find cannot return null here, because IsPlaying has just found the voice.
    return Audible(Find(voice)->params);
}

bool OpenALAudioDevice::IsPaused(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->state == Voice::State::Paused && v->source;
}

float OpenALAudioDevice::PlaybackTime(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || !v->source || v->state == Voice::State::Idle) return 0;
    // A sound that has run out but still waits for Advance reports 0, the same as an idle one.
    if (v->state == Voice::State::Playing && !pausedAll() && SourceState(v->source) == AL_STOPPED)
        return 0;
    ALfloat t = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &t);
    return t;
}

void OpenALAudioDevice::SetVoicePosition(VoiceId voice, const Vec3& position) {
    Voice* v = Find(voice);
    if (!v) return;
    v->params.position = position;
    ApplyPlacement(*v);
}

void OpenALAudioDevice::SetVoiceVolume(VoiceId voice, float volume) {
    Voice* v = Find(voice);
    if (!v) return;
    v->params.volume = ClampVolume(volume);
    if (v->source) alSourcef(v->source, AL_GAIN, v->params.volume);
}

void OpenALAudioDevice::SetVoicePitch(VoiceId voice, float pitch) {
    Voice* v = Find(voice);
    if (!v) return;
    v->params.pitch = ClampPitch(pitch);
    if (v->source) alSourcef(v->source, AL_PITCH, v->params.pitch);
}

void OpenALAudioDevice::PlayClipAtPoint(const AudioClip& clip, const Vec3& position, float volume) {
    const VoiceId id = NewVoice(true);
    PlayParams p;
    p.volume = volume;
    p.spatialBlend = 1;
    p.position = position;
    Play(id, clip, p);
    // Nothing to hear (no buffer, no source): do not keep an idle one-shot around.
    if (const Voice* v = Find(id); v && !v->source) m_voices.erase(id);
}

void OpenALAudioDevice::Advance(float) {
    // OpenAL keeps the clock; here finished voices give their sources back.
    if (pausedAll()) return;
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& v = it->second;
        // Paused voices are left alone. Releasing sets the state to Idle, so a finished one-shot
        // is erased by the check below in the same pass.
        if (v.state == Voice::State::Playing && SourceState(v.source) == AL_STOPPED)
            ReleaseSource(v);
        if (v.oneShot && v.state == Voice::State::Idle)
            it = m_voices.erase(it);
        else
            ++it;
    }
}

void OpenALAudioDevice::ApplyListenerPose(const ListenerPose& pose) {
    const Vec3 p = ToOpenAL(pose.position);
    const Vec3 f = ToOpenAL(pose.forward);
    const Vec3 u = ToOpenAL(pose.up);
    // OpenAL expects the forward vector first and the up vector after it, in a single array of
    // six.
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
    // Only blended voices depend on the listener in their stored position. ApplyPlacement reads
    // listenerPose() and not the argument, so the stored pose must already be the new one when
    // this runs.
    for (auto& [id, v] : m_voices)
        if (v.params.spatialBlend > 0 && v.params.spatialBlend < 1) ApplyPlacement(v);
}

void OpenALAudioDevice::ApplyListenerVolume(float volume) {
    alListenerf(AL_GAIN, volume);
}

void OpenALAudioDevice::ApplyPauseAll(bool paused) {
    for (auto& [id, v] : m_voices) {
        // Voices paused on their own are skipped in both directions, so ending the global pause
        // does not wake them.
        if (v.state != Voice::State::Playing || !v.source) continue;
        if (paused) {
            if (SourceState(v.source) == AL_PLAYING) alSourcePause(v.source);
        } else {
            const int state = SourceState(v.source);
            // Starts sources that were paused, or that were given a sound during the pause and
            // never ran. A stopped source is left out because playing it would repeat a finished
            // sound.
            if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(v.source);
        }
    }
}

// Reads the values back from OpenAL itself and not from the voice's parameters, so positions are
// in OpenAL's axes. Returns false and leaves the output untouched when the voice is unknown or has
// no source.
bool OpenALAudioDevice::ReadSource(VoiceId voice, SourceInfo& out) const {
    const Voice* v = Find(voice);
    if (!v || !v->source) return false;
    const ALuint s = v->source;
    ALint i = 0;
    alGetSourcei(s, AL_SOURCE_RELATIVE, &i);
    out.relative = i == AL_TRUE;
    alGetSource3f(s, AL_POSITION, &out.position.x, &out.position.y, &out.position.z);
    alGetSourcef(s, AL_GAIN, &out.gain);
    alGetSourcef(s, AL_PITCH, &out.pitch);
    alGetSourcei(s, AL_LOOPING, &i);
    out.looping = i == AL_TRUE;
    ALint buffer = 0;
    alGetSourcei(s, AL_BUFFER, &buffer);
    out.channels = 0;
    // Reports the channels of the buffer, not of the clip: a stereo clip mixed down for 3D gives
    // 1.
    if (buffer) alGetBufferi(ALuint(buffer), AL_CHANNELS, &out.channels);
    switch (SourceState(s)) {
        case AL_PLAYING:
            out.state = SourceInfo::State::Playing;
            break;
        case AL_PAUSED:
            out.state = SourceInfo::State::Paused;
            break;
        case AL_INITIAL:
            out.state = SourceInfo::State::Initial;
            break;
        default:
            out.state = SourceInfo::State::Stopped;
            break;
    }
    return true;
}

OpenALAudioDevice::ListenerInfo OpenALAudioDevice::ReadListener() const {
    ListenerInfo out;
    alGetListener3f(AL_POSITION, &out.position.x, &out.position.y, &out.position.z);
    // Begins with OpenAL's default orientation, so the array has defined contents even if the
    // query writes nothing.
    ALfloat o[6] = {0, 0, -1, 0, 1, 0};
    alGetListenerfv(AL_ORIENTATION, o);
    out.at = {o[0], o[1], o[2]};
    out.up = {o[3], o[4], o[5]};
    alGetListenerf(AL_GAIN, &out.gain);
    return out;
}

}  // namespace lb
