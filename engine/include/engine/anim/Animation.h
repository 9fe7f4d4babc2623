#pragma once
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

#include <string>
#include <vector>

namespace lb {

/// The legacy clip player: named keyframe clips played on its object (and
/// the children their curves name). Clips advance with game time in the
/// late stage (see AnimationSystem). Names are the clips' names.
class Animation : public Component, public AnimationStepper {
public:
    /// The default clip, played by Play() and, with playAutomatically, on creation.
    const AnimationClip* clip = nullptr;
    /// Every clip it can play by name (the default clip counts even when missing here).
    std::vector<const AnimationClip*> clips;
    bool playAutomatically = true;

    /// The fade a bound "CrossFade" operation uses, in seconds.
    static constexpr float kDefaultFadeTime = 0.3f;

    static void Reflect(Schema<Animation>& s);

    /// Plays the default clip; false (and a log line) when there is none.
    bool Play();
    /// Plays `name` at full weight and stops every other clip. Asking for the
    /// clip that already plays lets it go on without rewinding. False, with
    /// one log line per name, for a name it does not have.
    bool Play(const std::string& name);
    /// Fades `name` in and every other clip out over `fadeTime` seconds; the
    /// clip starts from 0 unless it already plays. 0 or less is Play.
    bool CrossFade(const std::string& name, float fadeTime = kDefaultFadeTime);
    /// Stops every clip; the pose stays where it is.
    void Stop();
    void Stop(const std::string& name);
    /// True while any clip plays (a once-clip stops at its end, a clamp-clip
    /// plays on until stopped).
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name) const;
    bool HasClip(const std::string& name) const;
    /// Adds a clip to `clips` (a clip made in code); a clip already there is kept once.
    void AddClip(const AnimationClip* c);

    /// Length in seconds; 0 with a log line for an unknown name.
    float GetClipLength(const std::string& name) const;
    /// Playback speed of one clip (1 = as made); negative or NaN values are refused.
    bool SetSpeed(const std::string& name, float speed);
    float GetSpeed(const std::string& name) const;
    /// Seconds into the clip (loops keep counting); 0 when not playing.
    float GetTime(const std::string& name) const;
    bool SetTime(const std::string& name, float seconds);
    /// Time as a fraction of the length; 1 for a clip of no length that plays.
    float GetNormalizedTime(const std::string& name) const;
    bool SetNormalizedTime(const std::string& name, float t);
    /// Blend weight 0..1 (1 while it plays alone).
    float GetWeight(const std::string& name) const;

    void AnimationStep(float dt) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Bound operations: one argument each.
    void PlayOp(const std::string& name);
    void CrossFadeOp(const std::string& name);

    /// Keeps the slots in step with `clip` and `clips` (scene files and tests set them directly).
    void Sync() const;
    /// Slot of `name`, or -1 with one log line (`what` says which call asked).
    int Find(const std::string& name, const char* what) const;
    void Unregister();

    mutable ClipPlayer m_player;
    mutable std::vector<std::string> m_names;  // per slot
    mutable const AnimationClip* m_syncedClip = nullptr;
    mutable std::vector<const AnimationClip*> m_syncedClips;
    mutable OnceLog m_log;
};

}  // namespace lb
