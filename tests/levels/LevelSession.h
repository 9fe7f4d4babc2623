#pragma once
// A player at the console: the real content on a headless host, driven line
// by line through the console's commands (touches, axes, clicks, moves),
// with the scene open for looking at what happened.

#include "app/Console.h"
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
#include <string>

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

    Scene& scene() { return m_console->ActiveScene(); }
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
