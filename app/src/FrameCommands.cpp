// scene, scene?, frames, dt, wait, timescale: what runs and for how long.
#include "app/Console.h"

#include "engine/core/Time.h"
#include "engine/runtime/Host.h"

#include <cmath>
#include <cstdio>

namespace lb::app {

namespace {

// The runner never runs a longer frame than this; a longer dt would be clamped unseen.
constexpr float kLongestFrame = 0.25f;

void LoadScene(Console& c, const CommandArgs& a) {
    a.Expect(1, "scene NAME");
    const std::string& name = a.Word(0, "scene name");
    SceneManager& scenes = c.host().scenes();
    if (!scenes.HasScene(name)) throw ConsoleError("'" + name + "' is not a scene of the game");
    // Load faults arrive as log lines just before this error.
    if (!scenes.LoadNow(name)) throw ConsoleError("scene '" + name + "' could not be loaded");
}

void PrintScene(Console& c, const CommandArgs& a) {
    a.Expect(0, "scene?");
    const std::string name = c.host().scenes().activeName();
    c.Print("scene = " + (name.empty() ? std::string("none") : name));
}

void Frames(Console& c, const CommandArgs& a) {
    a.Expect(1, "frames N");
    const int32_t n = Console::ParseInt(a.Word(0, "frame count"), "frame count");
    if (n < 0)
        throw ConsoleError("bad frame count: " + std::to_string(n) + " (expected 0 or more)");
    c.RunFrames(n);
}

void FrameTime(Console& c, const CommandArgs& a) {
    a.Expect(1, "dt SECONDS");
    const float dt = Console::ParseFloat(a.Word(0, "frame time"), "frame time");
    if (!(dt > 0) || dt > kLongestFrame)
        throw ConsoleError("bad frame time: " + a.Word(0, "") +
                           " (expected more than 0 and at most 0.25 s)");
    c.SetFrameTime(dt);
}

// About two days of 60 Hz frames.
constexpr double kMaxWaitFrames = 10'000'000;

void Wait(Console& c, const CommandArgs& a) {
    a.Expect(1, "wait SECONDS");
    const float seconds = Console::ParseFloat(a.Word(0, "seconds"), "seconds");
    if (seconds < 0) throw ConsoleError("bad seconds: " + a.Word(0, "") + " (expected 0 or more)");
    Time& time = c.host().time();
    // A float frame time sums to a hair under the asked total; that still counts.
    const double until = time.time() + double(seconds) - 1e-6;
    while (time.time() < until) {
        // The game may stop its own clock (a pause); game time would never come.
        if (time.timeScale() == 0)
            throw ConsoleError("wait cannot end: game time is stopped (timescale 0); use frames N");
        // A crawling clock would keep a script busy for days: refuse it.
        const double frames = (until - time.time()) / (double(c.frameTime()) * time.timeScale());
        if (frames > kMaxWaitFrames) {
            // The count can be far past what an integer holds: print it as a float.
            char count[40];
            std::snprintf(count, sizeof count, frames < 1e12 ? "%.0f" : "%.3g", frames);
            throw ConsoleError(std::string("wait would take ") + count +
                               " frames at this time scale and frame time; use frames N");
        }
        c.RunFrames(1);
    }
}

void TimeScale(Console& c, const CommandArgs& a) {
    a.Expect(1, "timescale X");
    const float x = Console::ParseFloat(a.Word(0, "time scale"), "time scale");
    if (x < 0) throw ConsoleError("bad time scale: " + a.Word(0, "") + " (expected 0 or more)");
    c.host().time().SetTimeScale(x);
}

}  // namespace

void AddFrameCommands(Console& console) {
    console.AddCommand("scene", "NAME", LoadScene);
    console.AddCommand("scene?", "", PrintScene);
    console.AddCommand("frames", "N", Frames);
    console.AddCommand("dt", "SECONDS", FrameTime);
    console.AddCommand("wait", "SECONDS", Wait);
    console.AddCommand("timescale", "X", TimeScale);
}

}  // namespace lb::app
