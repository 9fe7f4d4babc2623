#pragma once
#include "engine/scene/Scene.h"

#include <vector>

namespace lb {

/// Something the animation stage advances: Animation and Animator.
class AnimationStepper {
public:
    virtual ~AnimationStepper() = default;
    /// Advances by `dt` seconds of game time (0 while the time scale is 0).
    virtual void AnimationStep(float dt) = 0;
};

/// Advances every enabled clip player and state machine of a scene once a
/// frame, after the components' late steps (the runner's late stage), so a
/// pose set by the game's per-frame and late steps is overwritten by the
/// clips that drive it and the render sees this frame's pose. Steppers run in
/// the order they were enabled.
class AnimationSystem : public SceneSystem {
public:
    explicit AnimationSystem(Scene&) {}

    /// Registers a stepper; twice is harmless.
    void Add(AnimationStepper* s);
    /// Unregisters it; safe while the system is stepping (an animation event
    /// may hide or destroy another animated object).
    void Remove(AnimationStepper* s);
    bool Contains(const AnimationStepper* s) const;

    void LateFrame(float dt) override;
    /// Before navigation and audio, so sounds started by animation events play this frame.
    int Order() const override { return -10; }

private:
    std::vector<AnimationStepper*> m_steppers;  // nullptr: removed while stepping
    bool m_stepping = false;
};

}  // namespace lb
