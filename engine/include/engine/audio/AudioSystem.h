#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Scene.h"

#include <cstdint>
#include <vector>

namespace lb {

class AudioClip;
class AudioSource;
class AudioListener;
class Component;

/// The scene's audio step, after every other late step: an AudioListener (if
/// any) moves the ears, each enabled AudioSource follows its object, then the
/// device's clock moves on by the frame's real (unscaled) time.
class AudioSystem : public SceneSystem {
public:
    explicit AudioSystem(Scene& scene) : m_scene(scene) {}

    void LateFrame(float dt) override;
    void ObjectFreed(GameObject& object) override;
    /// After animation, navigation and camera work, so sounds hear this frame's poses.
    int Order() const override { return 1000; }

    /// Sources and listeners register while enabled.
    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    void Add(AudioListener* listener);
    void Remove(AudioListener* listener);
    const std::vector<AudioSource*>& sources() const { return m_sources; }
    /// Enabled listeners, earliest enabled first.
    const std::vector<AudioListener*>& listeners() const { return m_listeners; }

private:
    Scene& m_scene;
    std::vector<AudioSource*> m_sources;
    std::vector<AudioListener*> m_listeners;
    uint64_t m_frames = 0;  // frame numbers when the runner has no clock
};

/// Plays `clip` once, fully 3D, at a world position with `volume` (clamped
/// 0..1), on a voice of its own that goes when the clip ends. Does nothing
/// without an audio device; logs a line and does nothing for a null clip.
void PlayClipAtPoint(Scene& scene, const AudioClip* clip, const Vec3& position, float volume = 1);
/// The same, in the scene of `from`.
void PlayClipAtPoint(const Component& from, const AudioClip* clip, const Vec3& position,
                     float volume = 1);

}  // namespace lb
