/*
 * Plays clips by name on one object. The public `clip` and `clips` fields are the source; Sync
 * carries changes in them over to the player's slots and to `m_names`, and the name-based methods
 * pass through it before they touch a slot. AnimationStep advances playback and fires the clip
 * events it crossed. The component is registered with the scene's AnimationSystem from OnEnable
 * until it is disabled or destroyed.
 */
#include "engine/anim/Animation.h"

#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace lb {

void Animation::Reflect(Schema<Animation>& s) {
    s.Field("clip", &Animation::clip);
    s.Field("clips", &Animation::clips);
    s.Field("playAutomatically", &Animation::playAutomatically);
    // An empty name plays the default clip.
    s.Operation("Play", &Animation::PlayOp);
    s.Operation("CrossFade", &Animation::CrossFadeOp);
    s.Operation("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

// Compares the clip pointers and their order, so a direct edit of either field is picked up at the
// next use. It is const because queries need current slots too.
void Animation::Sync() const {
    if (m_syncedClip == clip && m_syncedClips == clips) return;
    // Rebuild, keeping the playback of clips that stay.
    ClipPlayer old = m_player;
    m_player.Clear();
    m_names.clear();
    auto add = [&](const AnimationClip* c) {
        if (!c) return;
        // The same clip given twice is skipped silently; only a different clip with a taken name
        // is logged.
        if (std::find(m_names.begin(), m_names.end(), c->name) != m_names.end()) {
            bool same = false;
            for (int i = 0; i < m_player.size(); ++i) same = same || m_player.slot(i).clip == c;
            if (!same)
                m_log.Write("Animation '" + gameObject().Path() + "': two clips are named '" +
                            c->name + "'; the first is used");
            return;
        }
        const int i = m_player.Add(c);
        // Matched by pointer: a different clip under an old name does not inherit its time, weight
        // or speed.
        for (int j = 0; j < old.size(); ++j)
            if (old.slot(j).clip == c) m_player.slot(i) = old.slot(j);
        // Grows in step with the slots, so an index into m_names is also the slot index that Find
        // returns.
        m_names.push_back(c->name);
    };
    // The default goes in first and so wins a name clash with a clip of the list.
    add(clip);
    for (const AnimationClip* c : clips) add(c);
    m_syncedClip = clip;
    m_syncedClips = clips;
}

// Returns a slot index, or -1 after logging, with `what` naming the caller. The index holds only
// until a later Sync rebuilds the slots.
int Animation::Find(const std::string& name, const char* what) const {
    Sync();
    auto it = std::find(m_names.begin(), m_names.end(), name);
    if (it != m_names.end()) return int(it - m_names.begin());
    m_log.Write("Animation '" + gameObject().Path() + "': " + what + ": no clip named '" + name +
                "'");
    return -1;
}

bool Animation::Play() {
    if (!clip) {
        m_log.Write("Animation '" + gameObject().Path() + "': Play: no default clip");
        return false;
    }
    return Play(clip->name);
}

bool Animation::Play(const std::string& name) {
    const int i = Find(name, "Play");
    if (i < 0) return false;
    m_player.Play(i, false);
    return true;
}

bool Animation::CrossFade(const std::string& name, float fadeTime) {
    const int i = Find(name, "CrossFade");
    if (i < 0) return false;
    m_player.CrossFade(i, fadeTime, false);
    return true;
}

void Animation::Stop() {
    Sync();
    m_player.StopAll();
}

void Animation::Stop(const std::string& name) {
    const int i = Find(name, "Stop");
    if (i >= 0) m_player.Stop(i);
}

bool Animation::IsPlaying() const {
    Sync();
    return m_player.AnyPlaying();
}

bool Animation::IsPlaying(const std::string& name) const {
    const int i = Find(name, "IsPlaying");
    return i >= 0 && m_player.slot(i).playing;
}

// Unlike the methods built on Find, this logs nothing for an unknown name, so it suits a test
// beforehand.
bool Animation::HasClip(const std::string& name) const {
    Sync();
    return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

// Changes only the list; the slot appears at the next Sync, which also reports a name clash.
void Animation::AddClip(const AnimationClip* c) {
    if (!c || std::find(clips.begin(), clips.end(), c) != clips.end()) return;
    clips.push_back(c);
}

// 0 stands for an unknown name as well as for a clip without length.
float Animation::GetClipLength(const std::string& name) const {
    const int i = Find(name, "GetClipLength");
    return i < 0 ? 0.0f : m_player.slot(i).clip->length;
}

bool Animation::SetSpeed(const std::string& name, float speed) {
    const int i = Find(name, "SetSpeed");
    if (i < 0) return false;
    // Written as !(speed >= 0) so that NaN is refused too; a speed of 0 is accepted.
    if (!(speed >= 0) || !std::isfinite(speed)) {
        m_log.Write("Animation '" + gameObject().Path() + "': SetSpeed: speed " +
                    math::FormatFloat(speed) + " refused (0 or more)");
        return false;
    }
    m_player.slot(i).speed = speed;
    return true;
}

float Animation::GetSpeed(const std::string& name) const {
    const int i = Find(name, "GetSpeed");
    return i < 0 ? 0.0f : m_player.slot(i).speed;
}

float Animation::GetTime(const std::string& name) const {
    const int i = Find(name, "GetTime");
    return i < 0 ? 0.0f : float(m_player.slot(i).time);
}

bool Animation::SetTime(const std::string& name, float seconds) {
    const int i = Find(name, "SetTime");
    if (i < 0 || !std::isfinite(seconds)) return false;
    m_player.SetTime(i, seconds);
    return true;
}

float Animation::GetNormalizedTime(const std::string& name) const {
    const int i = Find(name, "GetNormalizedTime");
    if (i < 0) return 0;
    const ClipPlayer::Slot& s = m_player.slot(i);
    // Avoids dividing by zero: a clip without length counts as at its end while it plays and at
    // its start otherwise. With a length of 2 s, a time of 1.5 s gives 0.75.
    if (s.clip->length <= 0) return s.playing ? 1.0f : 0.0f;
    return float(s.time / s.clip->length);
}

bool Animation::SetNormalizedTime(const std::string& name, float t) {
    const int i = Find(name, "SetNormalizedTime");
    if (i < 0 || !std::isfinite(t)) return false;
    // The inverse of GetNormalizedTime: 0.25 of a 2 s clip sets 0.5 s. `t` is not clamped here.
    m_player.SetTime(i, double(t) * m_player.slot(i).clip->length);
    return true;
}

float Animation::GetWeight(const std::string& name) const {
    const int i = Find(name, "GetWeight");
    return i < 0 ? 0.0f : m_player.slot(i).weight;
}

void Animation::PlayOp(const std::string& name) {
    if (name.empty())
        Play();
    else
        Play(name);
}

void Animation::CrossFadeOp(const std::string& name) {
    CrossFade(name, kDefaultFadeTime);
}

void Animation::AnimationStep(float dt) {
    Sync();
    if (!m_player.AnyPlaying()) return;
    // A local list, so operations that start or stop clips while the events fire do not change
    // what is being fired.
    std::vector<CrossedEvent> crossed;
    m_player.Step(dt, gameObject(), m_log, crossed);
    // Events last: an operation may play, stop, hide or destroy this very object.
    if (!crossed.empty()) ClipPlayer::FireEvents(gameObject(), crossed, m_log);
}

void Animation::OnCreate() {
    if (playAutomatically && clip) Play();
}

void Animation::OnEnable() {
    scene().System<AnimationSystem>().Add(this);
}

void Animation::OnDisable() {
    Unregister();
}

void Animation::OnDestroy() {
    Unregister();
}

// Runs on disable and on destroy, so Remove can be asked twice for the same component. Without a
// system there is nothing to leave.
void Animation::Unregister() {
    if (auto* sys = scene().FindSystem<AnimationSystem>()) sys->Remove(this);
}

}  // namespace lb
