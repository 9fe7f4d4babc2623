#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace lb {

void AudioSystem::LateFrame(float dt) {
    ++m_frames;
    AudioDevice* device = m_scene.services().audio;
    if (!device) return;
    if (AudioListener* listener = AudioListener::FindActive(m_scene)) {
        const Transform& t = listener->transform();
        device->SetListenerPose(t.position(), t.forward(), t.up());
    }
    // A copy: syncing never registers or unregisters, but stay safe if it ever does.
    const std::vector<AudioSource*> sources = m_sources;
    for (AudioSource* s : sources) s->Sync();
    // Sounds run on real time: a game paused by time scale 0 keeps its music.
    const Time* time = m_scene.services().time;
    device->AdvanceForFrame(time ? time->frameCount() : m_frames,
                            time ? time->unscaledDeltaTime() : dt);
}

void AudioSystem::ObjectFreed(GameObject& object) {
    // Normally gone already through OnDisable; never keep a pointer to freed memory.
    std::erase_if(m_sources, [&](AudioSource* s) { return &s->gameObject() == &object; });
    std::erase_if(m_listeners, [&](AudioListener* l) { return &l->gameObject() == &object; });
}

void AudioSystem::Add(AudioSource* source) {
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        m_sources.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
    std::erase(m_sources, source);
}

void AudioSystem::Add(AudioListener* listener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void AudioSystem::Remove(AudioListener* listener) {
    std::erase(m_listeners, listener);
}

void PlayClipAtPoint(Scene& scene, const AudioClip* clip, const Vec3& position, float volume) {
    if (!clip) {
        Log::Write("PlayClipAtPoint: no clip to play at " + math::FormatVec3(position));
        return;
    }
    AudioDevice* device = scene.services().audio;
    if (!device) return;
    // The scene's audio step runs the device's clock, so the one-shot ends and is freed.
    scene.System<AudioSystem>();
    device->PlayClipAtPoint(*clip, position, ClampVolume(volume));
}

void PlayClipAtPoint(const Component& from, const AudioClip* clip, const Vec3& position,
                     float volume) {
    PlayClipAtPoint(from.scene(), clip, position, volume);
}

}  // namespace lb
