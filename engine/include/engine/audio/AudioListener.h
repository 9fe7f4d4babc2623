#pragma once
#include "engine/scene/Registry.h"

namespace lb {

class Scene;

/// Puts the ears on its object: while one is active and enabled, the audio
/// system sets the device's listener pose from it every late step. Without
/// one the front-end sets the pose from the active camera (it should check
/// AudioListener::FindActive first, or its pose wins after the late step).
class AudioListener : public Component {
public:
    static void Reflect(Schema<AudioListener>&) {}
    /// The earliest enabled listener of `scene` that is still active and
    /// enabled; nullptr when none.
    static AudioListener* FindActive(Scene& scene);

    /// The global listener volume, 0..1, that scales every sound (the player's
    /// "Volume" setting); 1 when the runner has no audio device.
    static float volume(const Scene& scene);
    /// Sets it, clamped to 0..1; does nothing without an audio device.
    static void SetVolume(Scene& scene, float volume);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace lb
