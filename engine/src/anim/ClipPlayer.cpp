/*
 * Plays weighted animation clips on one object tree. Each clip has a slot with its time, weight
 * and fade; Play, CrossFade, Stop and SetTime only edit slots. Step then moves the weights and
 * times, collects the events that were passed, writes the mixed pose through Apply and last stops
 * the clips that ran out. It hands the events back to its caller instead of firing them, and
 * FireEvents runs them by looking up operations on the root's components.
 */
#include "engine/anim/ClipPlayer.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

#include <algorithm>
#include <cmath>

namespace lb {

// insert reports true only for a text not seen before, so a fault met again every frame gives a
// single line.
void OnceLog::Write(const std::string& line) {
    if (m_seen.insert(line).second) Log::Write(line);
}

int ClipPlayer::Add(const AnimationClip* clip) {
    Slot s;
    s.clip = clip;
    m_slots.push_back(s);
    return int(m_slots.size()) - 1;
}

// Cuts to one clip: other playing slots stop at once. Without restart, a clip already playing
// keeps its time, but a running fade is dropped and its weight jumps to 1.
void ClipPlayer::Play(int i, bool restart) {
    for (int j = 0; j < size(); ++j)
        if (j != i && m_slots[size_t(j)].playing) Stop(j);
    Slot& s = slot(i);
    if (!s.playing || restart) {
        s.time = 0;
        s.fresh = true;
    }
    s.playing = true;
    s.weight = s.targetWeight = 1;
    s.fadeRate = 0;
}

void ClipPlayer::CrossFade(int i, float fadeTime, bool restart) {
    // Written as a negated test so that NaN also ends up here; a zero, negative or infinite fade
    // becomes a plain cut.
    if (!(fadeTime > 0) || !std::isfinite(fadeTime)) {
        Play(i, restart);
        return;
    }
    // Weight change per second: a fade of 0.25 s gives 4, so a full 0 to 1 change takes 0.25 s and
    // a slot already at 0.5 needs half that.
    const float rate = 1.0f / fadeTime;
    for (int j = 0; j < size(); ++j) {
        Slot& o = m_slots[size_t(j)];
        if (j == i || !o.playing) continue;
        o.targetWeight = 0;
        o.fadeRate = rate;
    }
    Slot& s = slot(i);
    // Must run before playing is set. A clip caught while fading out keeps its current weight and
    // rises from there, so the pose does not jump.
    if (!s.playing) s.weight = 0;
    if (!s.playing || restart) {
        s.time = 0;
        s.fresh = true;
    }
    s.playing = true;
    s.targetWeight = 1;
    s.fadeRate = rate;
}

void ClipPlayer::Stop(int i) {
    Slot& s = slot(i);
    s.playing = false;
    s.fresh = false;
    s.time = 0;
    s.weight = s.targetWeight = 0;
    s.fadeRate = 0;
}

void ClipPlayer::StopAll() {
    for (int i = 0; i < size(); ++i) Stop(i);
}

bool ClipPlayer::AnyPlaying() const {
    return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.playing; });
}

// Bad or negative times become 0. Only clips that do not loop are held to their length, as
// SampleTime folds a looping time into one lap. Marking the slot fresh lets an event exactly at
// the new time fire on the next step.
void ClipPlayer::SetTime(int i, double seconds) {
    Slot& s = slot(i);
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const double len = s.clip->length;
    if (s.clip->wrap != WrapMode::Loop) seconds = std::min(seconds, len);
    s.time = seconds;
    s.fresh = true;
}

float ClipPlayer::SampleTime(int i) const {
    const Slot& s = slot(i);
    const double len = s.clip->length;
    // Keeps fmod from dividing by zero, which would give NaN.
    if (len <= 0) return 0;
    // Looping slots store total time, not time within the lap: length 2 and time 5 sample at 1.
    if (s.clip->wrap == WrapMode::Loop) return float(std::fmod(s.time, len));
    return float(std::min(s.time, len));
}

void ClipPlayer::Advance(Slot& s, double delta, std::vector<CrossedEvent>& crossed, bool& finished,
                         OnceLog& log) {
    const AnimationClip& c = *s.clip;
    const double len = c.length;
    const double from = s.time;
    double to = from + delta;
    const bool inclusive = s.fresh;
    s.fresh = false;
    // The step covers times after from, up to and including to, so an event on the border of two
    // frames fires once. A fresh slot also takes from itself; otherwise an event at 0 would never
    // fire on a new start.
    auto passed = [&](double at) { return (at > from || (inclusive && at >= from)) && at <= to; };

    if (c.wrap != WrapMode::Loop) {
        // The tolerance lets summed frame times that land just short of the end still count as the
        // end. Moving to onto the length also brings in events placed there. A clip that neither
        // loops nor is Once stays playing on its last pose.
        if (to >= len - kEndTolerance) {
            to = len;
            finished = c.wrap == WrapMode::Once;
        }
        for (const ClipEvent& e : c.events)
            if (passed(e.time)) crossed.push_back({&c, &e});
        s.time = to;
        return;
    }
    // Loops: each event sits at time + k·length for every lap k.
    const double firstLap = std::max(0.0, std::floor(from / len) - 1);
    double lastLap = std::floor(to / len);
    if (lastLap - firstLap > kMaxLapsPerStep) {
        log.Write("clip '" + c.name + "': a frame passed more than " +
                  std::to_string(kMaxLapsPerStep) + " laps; only the events of the last ones fire");
    }
    const double startLap = std::max(firstLap, lastLap - kMaxLapsPerStep);
    // Counted in whole laps: past 2^53 a double no longer grows by 1, and a
    // loop on `lap += 1` would never end (a huge time scale gets there at once).
    const double span = lastLap - startLap;
    // With a zero length the divisions give infinity or NaN and span becomes NaN; the comparison
    // is then false, laps is -1 and the loop does not run.
    const int laps = span >= 0 ? int(std::min(span, double(kMaxLapsPerStep))) : -1;
    for (int k = 0; k <= laps; ++k) {
        const double lap = startLap + k;
        for (const ClipEvent& e : c.events)
            if (passed(lap * len + e.time)) crossed.push_back({&c, &e});
    }
    s.time = to;
}

void ClipPlayer::Step(float dt, GameObject& root, OnceLog& log,
                      std::vector<CrossedEvent>& crossed) {
    // A negative or non-finite step counts as 0; the pose is still written, and events at a fresh
    // slot's start time can still fire.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    std::vector<int> finished;
    for (int i = 0; i < size(); ++i) {
        Slot& s = m_slots[size_t(i)];
        if (!s.playing) continue;
        if (s.weight != s.targetWeight)
            s.weight = math::MoveTowards(s.weight, s.targetWeight, s.fadeRate * dt);
        // Both values are tested because a clip just starting a fade in may have weight 0 with
        // target 1. A slot dropped here passes no more events, while one still fading out does.
        if (s.weight <= 0 && s.targetWeight <= 0) {
            Stop(i);  // faded out
            continue;
        }
        bool done = false;
        Advance(s, double(dt) * double(s.speed), crossed, done, log);
        if (done) finished.push_back(i);
    }
    Apply(root, log);
    // Once-clips stop after their end pose is written.
    for (int i : finished) Stop(i);
}

namespace {

// One property of one object, with the weighted values of every slot driving it.
struct Channel {
    GameObject* object = nullptr;
    const AnimationCurve* curve = nullptr;  // the first curve seen, for its target and names
    float total = 0;                        // sum of weights
    float best = -1;                        // largest weight, for properties that cannot mix
    // Values multiplied by weight, divided by total when written; for Active, the plain value of
    // the heaviest slot.
    float sum[4] = {0, 0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

// A component can have many animated properties, so the property name counts there; for the other
// targets the target alone names the property.
bool SameProperty(const AnimationCurve& a, const AnimationCurve& b) {
    return a.target == b.target && (a.target != CurveTarget::Component || a.property == b.property);
}

void SetIfChanged(Transform& t, CurveTarget target, const Vec3& v) {
    if (target == CurveTarget::LocalPosition) {
        if (t.localPosition() != v) t.SetLocalPosition(v);
    } else if (t.localScale() != v) {
        t.SetLocalScale(v);
    }
}

}  // namespace

// Works in two passes, gathering each property from the playing slots and then writing it once, so
// that slots sharing a property mix instead of overwriting each other.
void ClipPlayer::Apply(GameObject& root, OnceLog& log) const {
    std::vector<Channel> channels;
    for (const Slot& s : m_slots) {
        if (!s.playing || !(s.weight > 0)) continue;
        const float w = s.weight;
        const float at = SampleTime(int(&s - m_slots.data()));
        for (const AnimationCurve& curve : s.clip->curves) {
            Transform* t = root.transform().Find(curve.path);
            if (!t) {
                log.Write("clip '" + s.clip->name + "': '" + root.Path() + "' has no child '" +
                          curve.path + "'");
                continue;
            }
            GameObject* obj = &t->gameObject();
            auto it = std::find_if(channels.begin(), channels.end(), [&](const Channel& ch) {
                return ch.object == obj && SameProperty(*ch.curve, curve);
            });
            if (it == channels.end()) {
                channels.push_back(Channel{obj, &curve});
                // push_back may move the storage, so the iterator has to be taken again.
                it = channels.end() - 1;
            }
            Channel& ch = *it;
            // The first slot to reach a property sets its width; a later curve of another width is
            // left out of the mix.
            if (curve.width != ch.curve->width) {
                log.Write("clip '" + s.clip->name + "': " + curve.property + " has " +
                          std::to_string(curve.width) + " values where another clip gives " +
                          std::to_string(ch.curve->width));
                continue;
            }
            float v[4] = {0, 0, 0, 0};
            switch (curve.target) {
                case CurveTarget::LocalRotation: {
                    const Quat q = curve.EvaluateRotation(at);
                    // Running slerp: each new slot pulls by its share of the weight so far.
                    ch.rotation =
                        ch.total <= 0 ? q : math::Slerp(ch.rotation, q, w / (ch.total + w));
                    // Added only after the slerp used the old total. Weights 0.75 then 0.25 give
                    // the second slot 0.25 / 1; adding first would count its weight twice.
                    ch.total += w;
                    break;
                }
                case CurveTarget::Active:
                    curve.Evaluate(at, v);
                    // The strict comparison means that on equal weights the earlier slot wins.
                    if (w > ch.best) {
                        ch.best = w;
                        ch.sum[0] = v[0];
                    }
                    break;
                default:
                    curve.Evaluate(at, v);
                    // Weights need not add up to 1: 2 at weight 0.5 and 8 at 0.25 sum to 3, and 3
                    // / 0.75 gives 4.
                    for (int k = 0; k < curve.width; ++k) ch.sum[k] += w * v[k];
                    ch.total += w;
                    break;
            }
        }
    }

    // Poses and component values first; shown/hidden last, since that runs other components' steps.
    for (const Channel& ch : channels) {
        const AnimationCurve& c = *ch.curve;
        switch (c.target) {
            case CurveTarget::LocalPosition:
            case CurveTarget::LocalScale:
                // total is above 0 here, since slots without weight were skipped and the curve
                // that opened the channel has added its own.
                SetIfChanged(ch.object->transform(), c.target,
                             Vec3(ch.sum[0], ch.sum[1], ch.sum[2]) / ch.total);
                break;
            case CurveTarget::LocalRotation: {
                Transform& t = ch.object->transform();
                if (t.localRotation() != ch.rotation) t.SetLocalRotation(ch.rotation);
                break;
            }
            case CurveTarget::Component: {
                Component* comp = ch.object->GetComponentByClass(c.componentClass);
                if (!comp) {
                    log.Write("clip curve " + c.property + ": '" + ch.object->Path() + "' has no " +
                              c.componentClass);
                    break;
                }
                float v[4];
                for (int k = 0; k < c.width; ++k) v[k] = ch.sum[k] / ch.total;
                if (!comp->SetAnimatedValue(c.componentProperty, v, c.width))
                    log.Write("clip curve " + c.property + ": " + c.componentClass + " on '" +
                              ch.object->Path() + "' has no animated property '" +
                              c.componentProperty + "' of " + std::to_string(c.width) + " values");
                break;
            }
            case CurveTarget::Active:
                break;
        }
    }
    // SetActive on one object can run code that destroys another in the list, hence the check
    // before each one.
    for (const Channel& ch : channels)
        if (ch.curve->target == CurveTarget::Active && !ch.object->destroyed()) {
            const bool on = ch.sum[0] > 0.5f;
            if (ch.object->activeSelf() != on) ch.object->SetActive(on);
        }
}

void ClipPlayer::FireEvents(GameObject& root, const std::vector<CrossedEvent>& events,
                            OnceLog& log) {
    for (const CrossedEvent& ce : events) {
        // Tested before each event because an earlier operation may have destroyed the root.
        if (root.destroyed()) return;
        const ClipEvent& e = *ce.event;
        const std::string where = "clip '" + ce.clip->name + "' event " + e.operation + " at " +
                                  math::FormatFloat(e.time) + " s: ";
        // This name means the object itself, and a bool argument switches it on or off whatever
        // the operation is called; other argument types do nothing.
        if (e.component == "GameObject") {
            if (auto* on = std::get_if<bool>(&e.arg)) root.SetActive(*on);
            continue;
        }
        Component* target = nullptr;
        const OperationInfo* op = nullptr;
        for (const auto& c : root.components()) {
            if (c->destroyed() || !c->classInfo()) continue;
            // An empty component name accepts the first live component that has the operation.
            if (!e.component.empty() && c->classInfo()->name != e.component) continue;
            if (const OperationInfo* o = c->classInfo()->FindOperation(e.operation)) {
                target = c.get();
                op = o;
                break;
            }
        }
        if (!target) {
            log.Write(where + "'" + root.Path() + "' has no " +
                      (e.component.empty() ? "component with that operation" : e.component));
            continue;
        }
        std::string err;
        // Called after the search loop has ended, so an operation that adds or removes components
        // does not disturb the iteration.
        if (!Registry::Call(*target, *op, e.arg, err)) log.Write(where + err);
    }
}

}  // namespace lb
