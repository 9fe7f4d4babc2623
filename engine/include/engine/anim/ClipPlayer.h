#pragma once
// What Animation and Animator share: a set of clip slots, each with its own
// time, speed and blend weight, that walks its clips, writes the weighted
// pose onto an object and its children, and reports the events it crossed.

#include "engine/anim/AnimationClip.h"

#include <set>
#include <string>
#include <vector>

namespace lb {

class GameObject;

/// Writes each distinct line to the log once, so a broken binding played
/// every frame does not flood it.
class OnceLog {
public:
    void Write(const std::string& line);

private:
    std::set<std::string> m_seen;
};

/// An event a slot passed, with the clip it belongs to (both live as long as the asset library).
struct CrossedEvent {
    const AnimationClip* clip = nullptr;
    const ClipEvent* event = nullptr;
};

class ClipPlayer {
public:
    struct Slot {
        const AnimationClip* clip = nullptr;
        double time = 0;         ///< seconds into the clip; a loop keeps counting past its length
        float speed = 1;         ///< clip seconds per game second, 0 or more
        float weight = 0;        ///< 0..1
        float targetWeight = 0;  ///< where a cross-fade takes `weight`
        float fadeRate = 0;      ///< weight per second while fading
        bool playing = false;
        bool fresh = false;  ///< events exactly at `time` are still owed (just started or moved)
    };

    /// Closer to a once-clip's end than this counts as the end, so the float
    /// steps of a frame rate land on it.
    static constexpr double kEndTolerance = 1e-5;
    /// Laps of a looping clip whose events one step fires at most.
    static constexpr int kMaxLapsPerStep = 64;

    /// Adds a slot for `clip` (not null) and returns its index.
    int Add(const AnimationClip* clip);
    void Clear() { m_slots.clear(); }
    int size() const { return int(m_slots.size()); }
    Slot& slot(int i) { return m_slots[size_t(i)]; }
    const Slot& slot(int i) const { return m_slots[size_t(i)]; }

    /// Plays slot `i` at full weight and stops every other slot. A slot that
    /// already plays goes on from where it is unless `restart`.
    void Play(int i, bool restart);
    /// Fades slot `i` in and every other playing slot out over `fadeTime`
    /// seconds; a slot that is not playing starts at time 0 and weight 0.
    /// A fade time of 0 or less is Play.
    void CrossFade(int i, float fadeTime, bool restart);
    void Stop(int i);
    void StopAll();
    bool AnyPlaying() const;
    /// Moves slot `i` to `seconds`; events exactly there fire on the next step.
    void SetTime(int i, double seconds);
    /// Time to sample slot `i` at, within 0..length.
    float SampleTime(int i) const;

    /// Advances every playing slot by `dt` game seconds (fades, times), writes
    /// the blended pose onto `root` and appends every event passed, in order.
    /// A once-clip that reaches its end is sampled there and then stops.
    void Step(float dt, GameObject& root, OnceLog& log, std::vector<CrossedEvent>& crossed);
    /// Writes the pose of the playing slots onto `root` without moving time.
    void Apply(GameObject& root, OnceLog& log) const;

    /// Calls the operations of `events` on components of `root`, in order;
    /// stops when `root` is destroyed meanwhile.
    static void FireEvents(GameObject& root, const std::vector<CrossedEvent>& events, OnceLog& log);

private:
    void Advance(Slot& s, double delta, std::vector<CrossedEvent>& crossed, bool& finished,
                 OnceLog& log);
    std::vector<Slot> m_slots;
};

}  // namespace lb
