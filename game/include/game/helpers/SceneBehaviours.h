#pragma once
// Small behaviours of scene objects: turning to face the player, a human or
// ghost form, a prop moving back and forth, objects removing themselves, an
// animation firing a scene event, an editor-only mesh.

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneEvent.h"
#include "engine/sequence/Sequence.h"

#include <string>

namespace lb {
class MeshRenderer;
}

namespace lb::game {

/// Keeps turning its object to face the player horizontally.
class LookAtPlayer : public Component {
public:
    bool alignUp = false;
    float height = 1;
    bool detachOnStart = false;
    bool useSmothRotation = true;
    Transform* parent = nullptr;
    bool justY = false;
    GameObject* cameraMain = nullptr;

    static void Reflect(Schema<LookAtPlayer>& s);

protected:
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
};

/// The same behaviour under its other name.
class vLookAtCamera : public LookAtPlayer {
public:
    static void Reflect(Schema<vLookAtCamera>& s) { s.Inherit<LookAtPlayer>(); }
};

/// A character shown as a human (`orang`) or a ghost (`hantu`); the switch
/// button is shown while the stored value under `prefs` is 1.
class GhostMode : public Component {
public:
    GameObject* orang = nullptr;
    GameObject* hantu = nullptr;
    GameObject* ghostbutton = nullptr;
    std::string prefs = "Ghost";

    void Ghost();
    void Human();
    static void Reflect(Schema<GhostMode>& s);

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void ApplyButtonRule();
};

/// Moves along its own axes and reverses every `duration` seconds.
class UpDownObjectC : public Component {
public:
    float moveX = 0;
    float moveY = 5;
    float moveZ = 0;
    float wait = 0;
    float duration = 1;
    static void Reflect(Schema<UpDownObjectC>& s);

protected:
    void OnUpdate() override;
};

/// Destroys its object `destroyDelay` seconds after its first frame, unless
/// the object is hidden first.
class DestroyDelay : public Component {
public:
    float destroyDelay = 0;
    static void Reflect(Schema<DestroyDelay>& s);

protected:
    void OnFirstFrame() override;

private:
    Sequence WaitAndDestroy();
};

/// Asks for its object's destruction `duration` seconds after its first frame.
class DestroyObjectC : public Component {
public:
    float duration = 1.5f;
    static void Reflect(Schema<DestroyObjectC>& s);

protected:
    void OnFirstFrame() override;
};

/// Fires `m_Event` when an animation clip's event calls it.
class AnimationEvent : public Component {
public:
    SceneEvent m_Event;
    void MyNewAnimationEvent();
    static void Reflect(Schema<AnimationEvent>& s);
};

/// Hides its object's mesh in play; the object and its other components stay.
class DisableOnGame : public Component {
public:
    MeshRenderer* m_render = nullptr;
    static void Reflect(Schema<DisableOnGame>& s);

protected:
    void OnCreate() override;
};

}  // namespace lb::game

namespace lb::game {

/// A hard impact makes a noise that calls every enemy to the object: its
/// sound plays at the object and its EnemyCall sends the enemies searching.
class CollideEvent : public Component {
public:
    const AudioClip* collideSound = nullptr;
    /// Impacts faster than this (units a second) make the noise.
    static constexpr float kLoudImpact = 2.0f;

    void OnCollisionEnter(const Collision& collision) override;
    static void Reflect(Schema<CollideEvent>& s);
};

}  // namespace lb::game
