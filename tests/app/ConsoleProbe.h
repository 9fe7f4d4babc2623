/*
 * Records what the engine does to a component, so that tests can drive it by name and look at the
 * result. Register puts the class in the registry and Reflect ties each name to a member; scene
 * files and console scripts depend on those names. OnCreate and OnUpdate copy service state into
 * private members, while the operations change fields, write log lines or call a service. The
 * creation counter is shared by all probes and outlives a host, so a test that checks it sets it
 * to zero first.
 */
#pragma once
// A component of the app tests' own: a field of every kind, an operation of
// every argument kind, and private state that shows what the frames, the
// input and the services did to it.

#include "engine/ads/AdService.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneEvent.h"
#include "engine/scene/SceneManager.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace lb::test {

enum class ProbeMode { Idle = 0, Busy = 1 };
// These are the spellings that content and scripts use. The console tests expect a bad value to be
// answered with "one of Idle, Busy", so a new or renamed entry changes that message too.
LB_ENUM_NAMES(ProbeMode, {ProbeMode::Idle, "Idle"}, {ProbeMode::Busy, "Busy"})

class ConsoleProbe : public Component {
public:
    // Creation steps of every probe since the counter was last reset.
    static inline int s_created = 0;

    std::string label = "probe";
    float speed = 1.0f;
    int count = 0;
    bool flag = false;
    Vec2 anchor{0, 0};
    Vec3 offset{0, 0, 0};
    Color tint{1, 1, 1, 1};
    LayerMask mask;
    ProbeMode mode = ProbeMode::Idle;
    // Plain pointers that start null. The probe never deletes what they point to.
    GameObject* target = nullptr;
    Transform* follow = nullptr;
    ConsoleProbe* partner = nullptr;
    std::vector<int> numbers;
    std::vector<GameObject*> others;
    SceneEvent onPing;

    // The strings are the public contract: scenes, scripts and expected error texts use them, not
    // the C++ names. A member left out here can't be reached by name.
    static void Reflect(Schema<ConsoleProbe>& s) {
        s.Field("label", &ConsoleProbe::label);
        s.Field("speed", &ConsoleProbe::speed);
        s.Field("count", &ConsoleProbe::count);
        s.Field("flag", &ConsoleProbe::flag);
        s.Field("anchor", &ConsoleProbe::anchor);
        s.Field("offset", &ConsoleProbe::offset);
        s.Field("tint", &ConsoleProbe::tint);
        s.Field("mask", &ConsoleProbe::mask);
        s.Field("mode", &ConsoleProbe::mode);
        s.Field("target", &ConsoleProbe::target);
        s.Field("follow", &ConsoleProbe::follow);
        s.Field("partner", &ConsoleProbe::partner);
        s.Field("numbers", &ConsoleProbe::numbers);
        s.Field("others", &ConsoleProbe::others);
        s.Field("onPing", &ConsoleProbe::onPing);
        // Listed with Private, apart from the settable fields above, since these are results the
        // probe writes itself.
        s.Private("m_created", &ConsoleProbe::m_created);
        s.Private("m_updates", &ConsoleProbe::m_updates);
        s.Private("m_elapsed", &ConsoleProbe::m_elapsed);
        s.Private("m_fires", &ConsoleProbe::m_fires);
        s.Private("m_axis", &ConsoleProbe::m_axis);
        s.Private("m_touches", &ConsoleProbe::m_touches);
        s.Private("m_touch", &ConsoleProbe::m_touch);
        s.Private("m_mouse", &ConsoleProbe::m_mouse);
        s.Private("m_drawn", &ConsoleProbe::m_drawn);
        s.Private("m_screen", &ConsoleProbe::m_screen);
        // The method's signature decides what a call must supply: the tests expect SetCount to ask
        // for an int and Ping to refuse an argument.
        s.Operation("Ping", &ConsoleProbe::Ping);
        s.Operation("SetCount", &ConsoleProbe::SetCount);
        s.Operation("SetSpeed", &ConsoleProbe::SetSpeed);
        s.Operation("SetLabel", &ConsoleProbe::SetLabel);
        s.Operation("SetFlag", &ConsoleProbe::SetFlag);
        s.Operation("SetTarget", &ConsoleProbe::SetTarget);
        s.Operation("Draw", &ConsoleProbe::Draw);
        s.Operation("Reward", &ConsoleProbe::Reward);
        s.Operation("Interstitial", &ConsoleProbe::Interstitial);
        s.Operation("Leave", &ConsoleProbe::Leave);
        s.Operation("Fail", &ConsoleProbe::Fail);
    }
    // Needed before content that names ConsoleProbe is built, or the class is unknown. RunScript
    // calls it on every run, so repeated calls in one process must stay harmless.
    static void Register() { Registry::Get().Register<ConsoleProbe>("ConsoleProbe"); }

    // Logs before it invokes the event, so the ping line comes ahead of whatever the bound
    // operations log.
    void Ping() {
        Log::Write("ping " + label);
        onPing.Invoke();
    }
    void SetCount(int n) { count = n; }
    void SetSpeed(float s) { speed = s; }
    void SetLabel(const std::string& s) { label = s; }
    void SetFlag(bool on) { flag = on; }
    void SetTarget(GameObject* o) { target = o; }
    void Draw() { m_drawn = random().Range(0, 10); }
    void Reward() {
        // The callback gets its own copy of the label and does not capture this. It can therefore
        // run after the probe is gone, and it reports the label as it was when the video was asked
        // for.
        const std::string who = label;
        ads().ShowRewardedVideo([who](bool watched) {
            Log::Write("reward " + who + " " + (watched ? "watched" : "skipped"));
        });
    }
    void Interstitial() { ads().ShowInterstitial(); }
    void Leave() { sceneManager().LoadScene("Other"); }
    // The console must catch this and turn it into an error line that carries the exception's
    // text.
    [[noreturn]] void Fail() { throw std::runtime_error("probe failure"); }

protected:
    void OnCreate() override {
        ++s_created;
        ++m_created;
        // The ad service is shared, so only the first probe to find it uninitialized starts it.
        if (!ads().IsInitialized()) ads().Initialize();
        // Read once at creation; a later change of screen size does not reach m_screen.
        m_screen = gameObject().scene().services().screenSize;
    }
    // Counts and elapsed time add up over frames, while the axis, touch count and mouse position
    // hold just the latest frame's reading.
    void OnUpdate() override {
        ++m_updates;
        m_elapsed += time().deltaTime();
        if (input().GetButtonDown("Fire")) ++m_fires;
        m_axis = input().GetAxis("Horizontal");
        m_touches = input().TouchCount();
        // Touch 0 exists only while the count is above zero. With no touch, m_touch keeps the last
        // position seen.
        if (m_touches > 0) m_touch = input().GetTouch(0).position;
        m_mouse = input().MousePosition();
    }

private:
    int m_created = 0;
    int m_updates = 0;
    float m_elapsed = 0;
    int m_fires = 0;
    float m_axis = 0;
    int m_touches = 0;
    Vec2 m_touch{0, 0};
    Vec2 m_mouse{0, 0};
    // Lies outside the 0 to 10 that Draw asks for, so it shows that nothing has been drawn yet.
    int m_drawn = -1;
    Vec2 m_screen{0, 0};
};

}  // namespace lb::test
