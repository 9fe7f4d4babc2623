#pragma once
// A player at the console: the real content on a headless host, driven line
// by line through the console's commands (touches, axes, clicks, moves),
// with the scene open for looking at what happened.

#include "app/Console.h"
#include "engine/ads/AdService.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/camera/Camera.h"
#include "engine/core/Math.h"
#include "engine/runtime/Host.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lb::levels::test {

inline HostOptions ContentHost() {
    HostOptions o;
    o.contentDir = LASTBELL_CONTENT_DIR;
    o.prefsPath = ":memory:";
    o.headless = true;
    return o;
}

class LevelSession {
public:
    LevelSession() : m_host((RegisterGameComponents(), ContentHost())) {
        m_console = std::make_unique<app::Console>(m_host, m_out, m_err);
    }

    /// Runs one console line; a bad line fails the test with the console's words.
    std::string Run(const std::string& line) {
        const size_t before = m_out.str().size();
        try {
            m_console->RunLine(line);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "console line '" << line << "': " << e.what();
        }
        return m_out.str().substr(before);
    }
    /// The value part of a `get` (what follows " = ", without the line break).
    std::string Get(const std::string& path, const std::string& cls, const std::string& field) {
        return Value(Run("get " + path + " " + cls + " " + field));
    }
    bool Active(const std::string& path) { return Value(Run("active " + path)) == "true"; }
    std::string Pref(const std::string& type, const std::string& key) {
        return Value(Run("pref get " + type + " " + key));
    }

    bool PrefHas(const std::string& key) { return Value(Run("pref has " + key)) == "true"; }

    Scene& scene() { return m_console->ActiveScene(); }
    Host& host() { return m_host; }
    double Now() { return m_host.time().time(); }
    std::string SceneName() { return scene().name(); }

    /// Frames until `done` holds, at most `seconds` of game time; true when it held.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        const double end = Now() + seconds;
        while (Now() < end) {
            m_console->RunFrames(1);
            if (done()) return true;
        }
        return false;
    }
    void Frames(int n) { m_console->RunFrames(n); }
    void Wait(float seconds) { Run("wait " + std::to_string(seconds)); }

    /// Loads `name` through the console and runs frames until it is the active scene.
    bool LoadAndReach(const std::string& sceneLine, const std::string& name, float seconds = 10) {
        Run(sceneLine);
        return RunUntil([&] { return SceneName() == name; }, seconds);
    }

    /// Enters a level the way the menu's start does: the choices in the
    /// store, then the loading scene, which loads the level; then the intro
    /// is dismissed (see DismissIntro for `draws`).
    void StartFromLoading(const std::string& level, int enemyMode, int difficulty,
                          const std::string& draws = "") {
        Run("pref set int EnemyMode " + std::to_string(enemyMode));
        Run("pref set string GameLevel " + level);
        Run("pref set int GameDifficulty " + std::to_string(difficulty));
        ASSERT_TRUE(LoadAndReach("scene Loading", level)) << "still in " << SceneName();
        DismissIntro(draws);
    }
    /// Taps the intro's button and waits until the level is played. `draws`
    /// ("8 6"), when given, are the next random integers, queued right after
    /// the tap: the typing that draws a sound per letter has stopped, so they
    /// go to the enemies' first patrol goals, in scene order.
    void DismissIntro(const std::string& draws = "") {
        Frames(30);
        ASSERT_TRUE(Active("UI/Intro"));
        EXPECT_EQ(Get("Player", "PlayerController", "locked"), "true");
        Run("click UI/Intro/Skip");
        if (!draws.empty()) Run("random next " + draws);
        ASSERT_TRUE(RunUntil([&] { return !Active("UI/Intro"); }, 3));
        EXPECT_EQ(Get("Player", "PlayerController", "locked"), "false");
    }
    /// Taps an item lying somewhere and waits until it is in the inventory.
    void TakeItem(const std::string& path, const Vec3& from) {
        const Vec3 at = PositionOf(path);
        LookAt(at, from, 1.3f);
        TapCentre();
        ASSERT_EQ(Get("Player", "Interact", "m_takeItem"), "true") << path << " was not taken";
        ASSERT_TRUE(
            RunUntil([&] { return Get("Player", "Interact", "m_takeItem") == "false"; }, 6));
    }
    void Walk(float seconds) {
        Run("axis Vertical 1");
        Wait(seconds);
        Run("axis Vertical 0");
    }
    /// Presses an on-screen hold button (a finger down on it, then up) as a thumb would.
    void Press(const std::string& path) {
        const Vec2 at = ScreenCentreOf(path);
        Run("touch begin 2 " + F(at.x) + " " + F(at.y));
        Frames(1);
        Run("touch end 2");
        Frames(1);
    }
    /// Drags a slider from its middle to `fraction` of its width.
    void SlideTo(const std::string& path, float fraction) {
        GameObject* o = scene().FindObject(path);
        ASSERT_NE(o, nullptr) << path;
        auto* r = o->GetComponent<RectTransform>();
        ASSERT_NE(r, nullptr) << path;
        const Rect area = r->ScreenRect();
        const Vec2 to(area.x + area.width * fraction, area.center().y);
        Run("drag " + path + " " + F(to.x) + " " + F(to.y));
    }
    Vec2 ScreenCentreOf(const std::string& path) {
        GameObject* o = scene().FindObject(path);
        EXPECT_NE(o, nullptr) << path;
        auto* r = o ? o->GetComponent<RectTransform>() : nullptr;
        EXPECT_NE(r, nullptr) << path;
        return r ? r->ScreenCenter() : Vec2(0);
    }
    /// The objects of every camera that draws this frame, in scene order.
    std::vector<std::string> RenderingCameras() {
        std::vector<std::string> paths;
        for (Camera* c : scene().FindAll<Camera>())
            if (c->isActiveAndEnabled()) paths.push_back(c->gameObject().Path());
        return paths;
    }
    /// Every sound started so far, oldest first, as the headless audio device recorded it.
    const std::vector<PlayRecord>& Plays() {
        auto* device = dynamic_cast<NullAudioDevice*>(m_host.audio());
        if (!device) throw std::runtime_error("this host has no recording audio device");
        return device->Plays();
    }
    /// Interstitials the game has asked the ad service for, shown or dropped.
    int InterstitialRequests() {
        int n = 0;
        for (const AdRequest& r : m_host.ads().Requests())
            if (r.kind == AdRequest::Kind::Interstitial) ++n;
        return n;
    }

    /// Puts the player where his eyes look at `target` from `distance` back
    /// along the horizontal direction `from` (pointing from the player to the
    /// target), body turned and camera pitched to face it.
    void LookAt(const Vec3& target, Vec3 from, float distance, float floorY = 0,
                float eyeHeight = 0.65f) {
        from.y = 0;
        from = glm::normalize(from);
        Vec3 feet = target - from * distance;
        const float centreY = floorY + 0.92f;  // the capsule is 1.8 m high
        const float yaw = glm::degrees(std::atan2(from.x, from.z));
        const float eye = centreY + eyeHeight;
        const float pitch = glm::degrees(std::atan2(eye - target.y, distance));
        Run("move Player " + F(feet.x) + " " + F(centreY) + " " + F(feet.z));
        Run("turn Player 0 " + F(yaw) + " 0");
        Run("turn Player/Camera " + F(pitch) + " " + F(yaw) + " 0");
        Frames(2);
    }
    /// Drags the UI element at `path` with finger 1 to the middle of the screen.
    void DragToCentre(const std::string& path) {
        GameObject* o = scene().FindObject(path);
        ASSERT_NE(o, nullptr) << path;
        auto* r = o->GetComponent<RectTransform>();
        ASSERT_NE(r, nullptr) << path;
        const Vec2 from = r->ScreenCenter();
        Run("touch begin 1 " + F(from.x) + " " + F(from.y));
        Frames(1);
        for (int i = 1; i <= 4; ++i) {
            const Vec2 p = from + (Vec2(640, 360) - from) * (float(i) / 4.f);
            Run("touch move 1 " + F(p.x) + " " + F(p.y));
            Frames(1);
        }
        Run("touch end 1");
        Frames(2);
    }
    /// A tap in the middle of the screen, where the camera looks.
    void TapCentre() {
        Run("touch begin 0 640 360");
        Frames(1);
        Run("touch end 0");
        Frames(1);
    }

    Vec3 PositionOf(const std::string& path) {
        GameObject* o = scene().FindObject(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->transform().position() : Vec3(0);
    }

    static std::string Value(const std::string& printed) {
        const size_t eq = printed.rfind(" = ");
        if (eq == std::string::npos) return "";
        std::string v = printed.substr(eq + 3);
        while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
        return v;
    }
    static std::string F(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

private:
    Host m_host;
    std::ostringstream m_out, m_err;
    std::unique_ptr<app::Console> m_console;
};

}  // namespace lb::levels::test
