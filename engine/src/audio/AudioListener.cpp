/*
 * Keeps listeners registered with the scene's AudioSystem while enabled and picks the one that
 * hears; the volume belongs to the device, not to a listener.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Scene.h"

namespace lb {

AudioListener* AudioListener::FindActive(Scene& scene) {
    const AudioSystem* system = scene.FindSystem<AudioSystem>();
    if (!system) return nullptr;
    // With several active listeners, the one registered first wins.
    for (AudioListener* l : system->listeners())
        if (!l->destroyed() && l->isActiveAndEnabled()) return l;
    return nullptr;
}

float AudioListener::volume(const Scene& scene) {
    const AudioDevice* device = scene.services().audio;
    // Without a device the volume reads as full.
    return device ? device->listenerVolume() : 1.0f;
}

void AudioListener::SetVolume(Scene& scene, float volume) {
    if (AudioDevice* device = scene.services().audio) device->SetListenerVolume(volume);
}

void AudioListener::OnEnable() {
    scene().System<AudioSystem>().Add(this);
}

void AudioListener::OnDisable() {
    if (auto* system = scene().FindSystem<AudioSystem>()) system->Remove(this);
}

void AudioListener::OnDestroy() {
    // May follow OnDisable; removing an absent listener does nothing.
    if (auto* system = scene().FindSystem<AudioSystem>()) system->Remove(this);
}

}  // namespace lb
