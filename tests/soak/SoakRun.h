#pragma once
// A soak of the School level: a headless host plays the real level for N
// frames with random virtual input drawn from a seed (walking and looking
// axes, taps at random screen points, run and crouch, the interact button,
// now and then a pause), starting the level again when the player dies,
// leaves it or has played long enough. After every frame it checks what
// must always hold in the level:
//
// - the counters: pictures collected from 0 to the number needed, eye pills
//   never below 0;
// - every active enemy whose agent walks stands on the navigation mesh
//   (within a small tolerance);
// - no object with a collider, and not the player, is below the floor
//   (y > -5), and no object has a position or rotation that is not finite.
//
// Everything it does goes through the console, so the run is also a console
// script (SoakReport::script) that the real program can play again. With a
// trace step it records the player's and the enemies' positions (bit for
// bit) and every printed and logged line: the same seed must give the same
// trace.
//
// Used by the short soak and the determinism tests (tests/soak) and by the
// long soak (tools/soak, scripts/soak).

#include "app/Console.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Host.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/GameComponents.h"
#include "game/enemy/Enemy.h"
#include "game/level/GameControll.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace lb::soak {

struct SoakOptions {
    std::filesystem::path contentDir;
    uint64_t seed = 1;
    int64_t frames = 3000;
    /// Every this many frames in the level, the trace gets the positions of
    /// the player and the enemies (0: no trace; nothing is printed either).
    int traceEvery = 0;
    /// A life lasts between half of this and one and a half times this many
    /// frames before the level starts again (if the player does not die first).
    int64_t lifeFrames = 6000;
    /// How far an enemy may stand from the nearest point of the mesh, metres.
    float navTolerance = 0.3f;
    /// Called every `progressEvery` frames with the frames run so far.
    std::function<void(int64_t)> progress;
    int64_t progressEvery = 10000;
};

struct SoakReport {
    int64_t frames = 0;       ///< frames run
    int64_t levelFrames = 0;  ///< frames checked in the School level
    int lives = 0;            ///< times the level was started
    int deaths = 0;           ///< game-over panels seen
    int wins = 0;             ///< win panels seen
    int pauses = 0;           ///< pause presses
    int leftLevel = 0;        ///< times another scene became active (quit, game over)
    int64_t taps = 0;
    int maxPictures = 0;  ///< most pictures collected in one life
    int64_t logLines = 0;
    std::vector<std::string> distinctLogLines;  ///< the first 30 different ones
    float worstOffMesh = 0;                     ///< largest enemy distance from the mesh seen
    int64_t faultCount = 0;
    std::vector<std::string> faults;  ///< the first 20, with their frame
    std::vector<std::string> trace;
    std::string script;  ///< every console line the run issued, frames included
};

/// Exact text of a float: the same text means the same bits.
inline std::string Exact(float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%a", double(v));
    return buf;
}
inline std::string Exact(const Vec3& v) { return Exact(v.x) + " " + Exact(v.y) + " " + Exact(v.z); }
inline std::string Exact(const Quat& q) {
    return Exact(q.w) + " " + Exact(q.x) + " " + Exact(q.y) + " " + Exact(q.z);
}

class SoakRun {
public:
    explicit SoakRun(const SoakOptions& o) : m_o(o), m_host((RegisterGameComponents(), HostFor(o))), m_rng(o.seed ^ 0x50a6c0ffeeull) {
        m_console = std::make_unique<app::Console>(m_host, m_out, m_err);
    }

    SoakReport Run() {
        while (m_r.frames < m_o.frames) {
            if (m_phase == Phase::Start) StartLife();
            Drive();
            Frame();
            Observe();
            if (m_o.progress && m_o.progressEvery > 0 && m_r.frames % m_o.progressEvery == 0)
                m_o.progress(m_r.frames);
        }
        // End cleanly: hands off, the level closed by loading the empty scene.
        ReleaseAll();
        Line("scene Empty");
        FlushFrames();
        m_r.script += "frames 1\n";
        m_console->RunFrames(1);  // not counted: the run's frames are done
        Drain();
        return m_r;
    }

private:
    enum class Phase { Start, Intro, Playing, Over, Away };

    static HostOptions HostFor(const SoakOptions& o) {
        HostOptions h;
        h.contentDir = o.contentDir;
        h.prefsPath = ":memory:";
        h.seed = o.seed;
        h.headless = true;
        return h;
    }

    // --- random numbers (the library's distributions differ between
    // standard libraries; these do not) ------------------------------------
    uint64_t Below(uint64_t n) { return m_rng() % n; }
    bool OneIn(uint64_t n) { return Below(n) == 0; }
    static std::string Num(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    // --- the console ----------------------------------------------------------
    void Line(const std::string& line) {
        FlushFrames();
        m_r.script += line + "\n";
        try {
            m_console->RunLine(line);
        } catch (const std::exception& e) {
            Fault("console line '" + line + "' failed: " + e.what());
        }
    }
    void Frame() {
        ++m_pendingFrames;
        m_console->RunFrames(1);
        ++m_r.frames;
        Drain();
    }
    void FlushFrames() {
        if (m_pendingFrames == 0) return;
        m_r.script += "frames " + std::to_string(m_pendingFrames) + "\n";
        m_pendingFrames = 0;
    }
    /// Moves the console's printed and logged lines into the report.
    void Drain() {
        const std::string text = m_out.str();
        if (text.empty()) return;
        m_out.str("");
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("log: ", 0) == 0) {
                ++m_r.logLines;
                if (m_r.distinctLogLines.size() < 30 && m_seenLog.insert(line).second)
                    m_r.distinctLogLines.push_back(line.substr(5));
            }
            if (m_o.traceEvery > 0) m_r.trace.push_back("F" + std::to_string(m_r.frames) + " " + line);
        }
    }
    void Fault(const std::string& what) {
        ++m_r.faultCount;
        if (m_r.faults.size() < 20)
            m_r.faults.push_back("frame " + std::to_string(m_r.frames) + " (life " + std::to_string(m_r.lives) +
                                 ", seed " + std::to_string(m_o.seed) + "): " + what);
    }

    Scene* Level() {
        Scene* s = m_host.scenes().active();
        return s && s->name() == "School" ? s : nullptr;
    }
    bool Shown(Scene& s, const char* path) {
        GameObject* o = s.FindObject(path);
        return o && o->activeInHierarchy();
    }

    // --- lives ----------------------------------------------------------------
    void StartLife() {
        ReleaseAll();
        Line("pref set int EnemyMode " + std::to_string(Below(3)));
        Line("pref set int GameDifficulty " + std::to_string(Below(3)));
        Line("pref set string GameLevel School");
        Line("scene School");
        ++m_r.lives;
        m_lifeStart = m_r.frames;
        m_lifeLength = m_o.lifeFrames / 2 + int64_t(Below(uint64_t(std::max<int64_t>(1, m_o.lifeFrames))));
        m_skipIntroAt = m_r.frames + 10 + int64_t(Below(120));
        m_lifePictures = 0;
        m_paused = false;
        m_phase = Phase::Intro;
    }

    /// Lets go of every button, finger and axis the run holds.
    void ReleaseAll() {
        for (const auto& [frame, line] : m_releases) Line(line);
        m_releases.clear();
        if (m_fingerDown) Line("touch end 3");
        m_fingerDown = false;
        for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
            Line(std::string("axis \"") + axis + "\" 0");
    }

    void Press(const std::string& button, int64_t frames = 1) {
        Line("button down " + button);
        m_releases.push_back({m_r.frames + frames, "button up " + button});
    }

    // --- the random player ------------------------------------------------------
    void Drive() {
        // Releases that are due.
        for (size_t i = 0; i < m_releases.size();) {
            if (m_releases[i].first <= m_r.frames) {
                Line(m_releases[i].second);
                m_releases.erase(m_releases.begin() + ptrdiff_t(i));
            } else {
                ++i;
            }
        }
        Scene* level = Level();
        if (!level) return;
        if (m_phase == Phase::Intro) {
            // One click, and another if the intro is still there a while later.
            if (m_r.frames >= m_skipIntroAt && Shown(*level, "UI/Intro/Skip")) {
                Line("click UI/Intro/Skip");
                m_skipIntroAt = m_r.frames + 300;
            }
            return;
        }
        if (m_phase != Phase::Playing && m_phase != Phase::Over) return;

        if (OneIn(45)) {
            Line("axis Horizontal " + Num((double(Below(17)) - 8) / 8));
            Line("axis Vertical " + Num((double(Below(17)) - 6) / 8));  // forward a little more often
        }
        if (OneIn(30)) {
            Line("axis \"Mouse X\" " + Num((double(Below(17)) - 8) / 4));
            Line("axis \"Mouse Y\" " + Num((double(Below(9)) - 4) / 4));
        }
        if (OneIn(240)) Press("Run");
        if (OneIn(300)) Press("Crouch");
        if (OneIn(500)) Press("Interact", 1 + int64_t(Below(30)));
        // A finger: a tap (often where the crosshair is), sometimes dragged.
        if (!m_fingerDown && OneIn(35)) {
            if (OneIn(3)) {
                m_finger = Vec2(640, 360);
            } else {
                m_finger = Vec2(float(Below(1280)), float(Below(720)));
            }
            Line("touch begin 3 " + Num(m_finger.x) + " " + Num(m_finger.y));
            m_fingerDown = true;
            m_fingerUpAt = m_r.frames + 1 + int64_t(Below(OneIn(8) ? 40 : 4));
            ++m_r.taps;
        } else if (m_fingerDown) {
            if (m_r.frames >= m_fingerUpAt) {
                Line("touch end 3");
                m_fingerDown = false;
            } else if (OneIn(2)) {
                m_finger.x = std::clamp(m_finger.x + float(Below(81)) - 40, 0.f, 1279.f);
                m_finger.y = std::clamp(m_finger.y + float(Below(81)) - 40, 0.f, 719.f);
                Line("touch move 3 " + Num(m_finger.x) + " " + Num(m_finger.y));
            }
        }
        // Now and then a pause, which ends after a while (unless a tap on the
        // pause panel resumed or quit first).
        auto* gc = level->FindFirst<game::GameControll>();
        if (m_phase == Phase::Playing && gc) {
            if (!gc->pause && !m_paused && OneIn(1500)) {
                Press("Pause");
                ++m_r.pauses;
                m_paused = true;
                m_unpauseAt = m_r.frames + 20 + int64_t(Below(200));
            } else if (m_paused && m_r.frames >= m_unpauseAt) {
                if (gc->pause) Press("Pause");
                m_paused = false;
            }
        }
    }

    // --- after every frame ------------------------------------------------------
    void Observe() {
        Scene* level = Level();
        if (!level) {
            if (m_phase != Phase::Away) {
                if (m_phase != Phase::Start) ++m_r.leftLevel;
                m_phase = Phase::Away;
                m_awaySince = m_r.frames;
            } else if (m_r.frames - m_awaySince >= 180) {
                m_phase = Phase::Start;  // back into the level
            }
            return;
        }
        ++m_r.levelFrames;
        Check(*level);
        if (m_o.traceEvery > 0 && m_r.frames % m_o.traceEvery == 0) Trace(*level);

        if (m_phase == Phase::Intro && !Shown(*level, "UI/Intro")) m_phase = Phase::Playing;
        const bool over = Shown(*level, "UI/GameOver"), won = Shown(*level, "UI/Win");
        if ((over || won) && m_phase != Phase::Over) {
            m_phase = Phase::Over;
            m_overSince = m_r.frames;
            (over ? m_r.deaths : m_r.wins)++;
        }
        if (m_phase == Phase::Over && m_r.frames - m_overSince >= 200) {
            // Half the time through the panel's button, as a player would.
            const char* button = over ? "UI/GameOver/Menu" : "UI/Win/Continue";
            if ((over || won) && OneIn(2) && Shown(*level, button)) {
                ReleaseAll();
                Line(std::string("click ") + button);
                m_overSince = m_r.frames;  // gone from the level within a few frames
            } else {
                m_phase = Phase::Start;
            }
        }
        if (m_phase != Phase::Over && m_r.frames - m_lifeStart >= m_lifeLength) m_phase = Phase::Start;
    }

    static bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
    static bool Finite(const Quat& q) {
        return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
    }

    void CheckTree(GameObject& o) {
        const Vec3 p = o.transform().position();
        if (!Finite(p) || !Finite(o.transform().rotation()))
            Fault(o.Path() + " has a position or rotation that is not finite: " + math::FormatVec3(p));
        for (Transform* c : o.transform().children()) CheckTree(c->gameObject());
    }

    void Check(Scene& s) {
        auto* gc = s.FindFirst<game::GameControll>(true);
        if (!gc) {
            Fault("the level has no GameControll");
            return;
        }
        if (gc->m_currenPicturestCount < 0 || gc->m_currenPicturestCount > gc->m_needPicturesCount)
            Fault("pictures collected " + std::to_string(gc->m_currenPicturestCount) + " of " +
                  std::to_string(gc->m_needPicturesCount));
        if (gc->m_eyesCount < 0) Fault("eye pills " + std::to_string(gc->m_eyesCount));
        if (gc->m_currenPicturestCount > m_lifePictures) {
            m_lifePictures = gc->m_currenPicturestCount;
            m_r.maxPictures = std::max(m_r.maxPictures, m_lifePictures);
        }

        for (GameObject* root : s.roots()) CheckTree(*root);

        if (GameObject* player = s.FindWithTag("Player"); player && player->transform().position().y <= -5)
            Fault("the player fell below the floor: " + math::FormatVec3(player->transform().position()));
        for (Collider* c : s.FindAll<Collider>()) {
            const Vec3 p = c->transform().position();
            if (p.y <= -5) Fault(c->gameObject().Path() + " fell below the floor: " + math::FormatVec3(p));
        }

        const NavMeshSystem* nav = s.FindSystem<NavMeshSystem>();
        const NavMesh* mesh = nav ? nav->mesh() : nullptr;
        for (game::Enemy* e : s.FindAll<game::Enemy>()) {
            NavMeshAgent* agent = e->agent;
            if (!agent || !agent->isActiveAndEnabled()) continue;
            if (!mesh) {
                Fault("the level has walking enemies and no navigation mesh");
                return;
            }
            const Vec3 p = e->transform().position();
            const auto near = mesh->SamplePosition(p, 5.f);
            const float off = near ? glm::length(*near - p) : 1e9f;
            m_r.worstOffMesh = std::max(m_r.worstOffMesh, off);
            if (off > m_o.navTolerance)
                Fault(e->gameObject().Path() + " is off the navigation mesh at " + math::FormatVec3(p) +
                      (near ? " (" + Num(off) + " m from it)" : " (no mesh within 5 m)"));
        }
    }

    void Trace(Scene& s) {
        const std::string f = "F" + std::to_string(m_r.frames) + " ";
        if (GameObject* player = s.FindWithTag("Player"))
            m_r.trace.push_back(f + "player " + Exact(player->transform().position()) + " " +
                                Exact(player->transform().rotation()));
        for (game::Enemy* e : s.FindAll<game::Enemy>(true))
            m_r.trace.push_back(f + e->gameObject().Path() + (e->gameObject().activeInHierarchy() ? " on " : " off ") +
                                Exact(e->transform().position()) + " see " + std::to_string(e->seePlayer) +
                                " search " + std::to_string(e->searchPlayer) + " kill " +
                                std::to_string(e->killState) + " wp " + std::to_string(e->wpID));
        if (auto* gc = s.FindFirst<game::GameControll>(true))
            m_r.trace.push_back(f + "pictures " + std::to_string(gc->m_currenPicturestCount) + " pills " +
                                std::to_string(gc->m_eyesCount) + " pause " + std::to_string(gc->pause));
        // Printed by the console too, so the script carries its own trace.
        Line("pos Player");
    }

    SoakOptions m_o;
    Host m_host;
    std::ostringstream m_out, m_err;
    std::unique_ptr<app::Console> m_console;
    std::mt19937_64 m_rng;
    SoakReport m_r;
    std::set<std::string> m_seenLog;

    Phase m_phase = Phase::Start;
    int64_t m_pendingFrames = 0;
    int64_t m_lifeStart = 0, m_lifeLength = 0, m_skipIntroAt = 0;
    int64_t m_overSince = 0, m_awaySince = 0;
    int m_lifePictures = 0;
    bool m_paused = false;
    int64_t m_unpauseAt = 0;
    bool m_fingerDown = false;
    Vec2 m_finger{0, 0};
    int64_t m_fingerUpAt = 0;
    std::vector<std::pair<int64_t, std::string>> m_releases;
};

inline SoakReport RunSoak(const SoakOptions& o) { return SoakRun(o).Run(); }

}  // namespace lb::soak
