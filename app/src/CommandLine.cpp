/*
 * Turns the program's arguments into one options record with a mode, or into an error text. A
 * single pass reads the arguments from left to right, checks values one at a time and notes which
 * options were given. Rules that tie options together wait until the loop has ended, because
 * options may come in any order. The mode is set last, apart from help and version, which return
 * from inside the loop. The first fault found ends the parse.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace lb::app {

namespace {

// Largest pretend screen side; keeps pixel maths far from overflow.
constexpr int kMaxScreenSide = 16384;
// The --fps-cap error message repeats this limit as plain text, so change both together.
constexpr int kMaxFpsCap = 1000;

// from_chars skips no spaces and takes no '+', nor a '-' for an unsigned type, so " 7", "+7" and
// "-1" fail. The end pointer must reach the end of the text, or "12abc" would pass as 12.
bool ParseSeed(const std::string& text, uint64_t& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// The range test runs after the number is stored, so a rejected "20000" still leaves 20000 in out.
// Use out only when the result is true.
bool ParseSide(const std::string& text, int& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && out >= 1 && out <= kMaxScreenSide;
}

// Zero is allowed here, unlike in ParseSide, because it stands for no cap.
bool ParseFpsCap(const std::string& text, int& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && out >= 0 && out <= kMaxFpsCap;
}

bool ParseEnemies(const std::string& text, int& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && out >= 0 && out <= 10000;
}

// Splits at the first 'x': "1280x720" gives "1280" and "720". "1280x" leaves an empty second part,
// which ParseSide refuses, and "1x2x3" fails because "2x3" is not wholly a number. w may already
// be changed when h fails.
bool ParseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    return x != std::string::npos && ParseSide(text.substr(0, x), w) &&
           ParseSide(text.substr(x + 1), h);
}

}  // namespace

// Defaults and limits are written out as text, so a change in the parser needs the same change
// here. The 600 frames, for one, are set in the bench branch of ParseCommandLine.
std::string UsageText() {
    return "usage:\n"
           "  lastbell [--fullscreen | --windowed] [--size WxH] [--touch] [--fps-cap N]\n"
           "           [--safe-area L,T,R,B] [--content DIR] [--prefs PATH] [--scene NAME]\n"
           "                                   play the game in a window\n"
           "  lastbell --headless --script FILE|-\n"
           "           [--content DIR] [--prefs PATH] [--seed N] [--size WxH]\n"
           "                                   run a console script without a window\n"
           "                                   ('-' reads the script from standard input)\n"
           "  lastbell --headless --bench SCENE [--frames N] [--enemies K]\n"
           "           [--content DIR] [--seed N]\n"
           "                                   profile N frames (default 600) of SCENE with a\n"
           "                                   scripted walker; SCENE Stress is a generated\n"
           "                                   200 x 200 m yard of K enemies (default 100)\n"
           "  lastbell check [--content DIR]   load every scene and template, print every fault\n"
           "  lastbell --help | --version\n"
           "\n"
           "  --fullscreen    start in fullscreen (F11 or Alt+Enter switches)\n"
           "  --windowed      start in a window (the default)\n"
           "  --size WxH      the window's size in pixels (default 1280x720); headless,\n"
           "                  the screen the console pretends to have\n"
           "  --touch         the mouse acts as a finger, as on a phone\n"
           "  --fps-cap N     at most N frames a second on top of vsync (default 120, 0: no cap)\n"
           "  --safe-area L,T,R,B\n"
           "                  pixels hidden at the left, top, right and bottom edges, as by a\n"
           "                  phone's notch and rounded corners: the UI keeps clear of them\n"
           "  --content DIR   the content folder (default: the one installed with or built\n"
           "                  beside this program, never the working directory)\n"
           "  --prefs PATH    the preferences store (default: $XDG_DATA_HOME/lastbell/prefs.sqlite,\n"
           "                  or ~/.local/share/lastbell/prefs.sqlite; ':memory:' keeps nothing)\n"
           "  --seed N        seed of the game's random numbers (default 5489)\n"
           "  --scene NAME    start in the scene NAME\n"
           "  --frames N      stop after N frames; with --screenshot FILE, write a PNG then\n"
           "\n"
           "exit status: 0 done, 1 faults found (check), 2 bad arguments or a script error\n";
}

// args must not hold the program's own name, since "check" is recognised only at index 0.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine r;
    AppOptions& o = r.options;
    // Hands back a copy of r with the error set. Options read before the fault stay in that copy,
    // so look at error before using them.
    auto fail = [&r](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    // These flags tell an option that was given from one left at its default, which the stored
    // value alone cannot show: --seed with the default number still counts as given.
    bool headless = false, check = false, seedGiven = false, sizeGiven = false;
    bool scriptGiven = false, windowOption = false, windowedGiven = false, fpsCapGiven = false;
    bool framesGiven = false, safeAreaGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasInlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            // Only the first '=' splits, so "--prefs=a=b" yields the value "a=b". The value must
            // be cut out before arg is shortened to the bare name.
            if (const size_t eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInlineValue = true;
            }
        }
        // The value is "--opt=VALUE" or the next argument.
        auto takeValue = [&]() -> bool {
            // "--script=" succeeds here with an empty value, which is why callers that need text
            // also test value.empty(). The inline form is also the way to pass a value that begins
            // with "--".
            if (hasInlineValue) return true;
            // "--script --seed 3" is a forgotten value, not a file named "--seed".
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
            // Moving i on keeps the loop from reading the value again as an option. A lone "-" or
            // a "-5" gets this far, as neither begins with "--".
            value = args[++i];
            return true;
        };
        // Returns at once, so later arguments go unread and the rules after the loop are skipped.
        // A fault further left has already won.
        if (arg == "--help" || arg == "-h") {
            o.mode = AppMode::Help;
            return r;
        }
        if (arg == "--version") {
            o.mode = AppMode::Version;
            return r;
        }
        if (i == 0 && arg == "check") {
            check = true;
        } else if (arg == "--headless") {
            if (hasInlineValue) return fail("--headless takes no value");
            if (headless) return fail("--headless is given twice");
            headless = true;
        } else if (arg == "--script") {
            if (scriptGiven) return fail("--script is given twice");
            // takeValue must run first, as it fills value for the empty test.
            if (!takeValue() || value.empty())
                return fail("--script needs a FILE (or - for standard input)");
            o.script = value;
            scriptGiven = true;
        } else if (arg == "--content") {
            // No separate flag is needed: contentDir stays unset until the option is seen, and an
            // empty DIR is refused.
            if (o.contentDir) return fail("--content is given twice");
            if (!takeValue() || value.empty()) return fail("--content needs a DIR");
            o.contentDir = value;
        } else if (arg == "--prefs") {
            if (o.prefsPath) return fail("--prefs is given twice");
            if (!takeValue() || value.empty()) return fail("--prefs needs a PATH (or :memory:)");
            o.prefsPath = value;
        } else if (arg == "--seed") {
            if (seedGiven) return fail("--seed is given twice");
            if (!takeValue() || !ParseSeed(value, o.seed))
                return fail("--seed needs a whole number from 0 to 18446744073709551615, got '" +
                            value + "'");
            seedGiven = true;
        } else if (arg == "--size") {
            if (sizeGiven) return fail("--size is given twice");
            if (!takeValue() || !ParseSize(value, o.width, o.height))
                return fail("--size needs WxH in pixels (each 1 to 16384), got '" + value + "'");
            sizeGiven = true;
        } else if (arg == "--touch" || arg == "--fullscreen" || arg == "--windowed") {
            if (hasInlineValue) return fail(arg + " takes no value");
            if (arg == "--touch") o.touch = true;
            else if (arg == "--fullscreen") o.fullscreen = true;
            else windowedGiven = true;
            // Tested after either flag is set, so the clash is caught in both orders. Repeating
            // one of them is harmless.
            if (o.fullscreen && windowedGiven) return fail("--fullscreen and --windowed cannot both be given");
            windowOption = true;
        } else if (arg == "--fps-cap") {
            if (fpsCapGiven) return fail("--fps-cap is given twice");
            if (!takeValue() || !ParseFpsCap(value, o.fpsCap))
                return fail("--fps-cap needs a whole number from 0 (no cap) to 1000, got '" + value + "'");
            fpsCapGiven = true;
            windowOption = true;
        } else if (arg == "--safe-area") {
            if (safeAreaGiven) return fail("--safe-area is given twice");
            std::string why;
            // A missing value reaches SafeInsets::Parse as an empty string, so the wording of that
            // error is left to it.
            if (!takeValue()) value.clear();
            if (!SafeInsets::Parse(value, o.safeArea, why)) return fail("--safe-area " + why);
            safeAreaGiven = true;
        } else if (arg == "--frames") {
            int n = 0;
            // Borrows ParseSide for its range of 1 to 16384. As 0 is refused, o.frames == 0 can
            // later mean that --frames was not given.
            if (!takeValue() || !ParseSide(value, n))
                return fail("--frames needs a whole number from 1 to 16384, got '" + value + "'");
            o.frames = n;
            framesGiven = true;  // the window's, or the profiler's measured frames
        } else if (arg == "--screenshot") {
            if (!takeValue() || value.empty()) return fail("--screenshot needs a FILE");
            o.screenshot = value;
            windowOption = true;
        } else if (arg == "--scene") {
            if (!takeValue() || value.empty()) return fail("--scene needs a NAME");
            o.scene = value;
            windowOption = true;
        } else if (arg == "--bench") {
            // An empty bench means not given, which holds because an empty SCENE is refused below.
            if (!o.bench.empty()) return fail("--bench is given twice");
            if (!takeValue() || value.empty()) return fail("--bench needs a SCENE (Stress: the generated one)");
            o.bench = value;
        } else if (arg == "--enemies") {
            // A negative count means not given. ParseEnemies lets through 0 and up, so "--enemies
            // 0" still counts as given.
            if (o.enemies >= 0) return fail("--enemies is given twice");
            if (!takeValue() || !ParseEnemies(value, o.enemies))
                return fail("--enemies needs a whole number from 0 to 10000, got '" + value + "'");
        } else if (arg == "check") {
            return fail("'check' must come first: lastbell check [--content DIR]");
        } else {
            // Quotes args[i] rather than arg, so that a "=value" part cut off above shows in the
            // message.
            return fail("unknown argument '" + args[i] + "'");
        }
    }
    const bool bench = !o.bench.empty();
    // --frames serves both the window and the profiler, so this has to wait until it is known
    // whether --bench came anywhere, even after --frames.
    if (framesGiven && !bench) windowOption = true;
    if (o.enemies >= 0 && !bench) return fail("--enemies needs --bench SCENE");
    if (bench) {
        if (!headless) return fail("--bench needs --headless (lastbell --headless --bench SCENE)");
        if (scriptGiven) return fail("--bench and --script cannot both be given");
        // The general window test further down would also refuse this; testing here gives the more
        // exact message.
        if (!o.screenshot.empty()) return fail("--screenshot is for the window, not --bench");
    }
    // Kept apart from windowOption so that the error names this option alone.
    if (safeAreaGiven && (check || headless)) return fail("--safe-area is for the window");
    if (windowOption && (check || headless))
        return fail(
            "--touch, --fullscreen, --windowed, --fps-cap, --scene, --frames and --screenshot are for the "
            "window");
    // Only a window run gets here with a screenshot, as check and headless runs have already
    // failed.
    if (!o.screenshot.empty() && o.frames == 0)
        return fail("--screenshot needs --frames N (the frame to take)");
    if (check) {
        // Window options, --bench without --headless and a stray --enemies were refused above, so
        // these five tests leave --content as the sole option check accepts.
        if (headless || scriptGiven || o.prefsPath || seedGiven || sizeGiven)
            return fail("check takes only --content DIR");
        o.mode = AppMode::Check;
        return r;
    }
    if (scriptGiven && !headless)
        return fail("--script needs --headless (the window runs no scripts)");
    if (bench) {
        // Filled in this late so that the tests above still see 0 for a missing --frames.
        if (!framesGiven) o.frames = 600;
        o.mode = AppMode::Bench;
        return r;
    }
    // Bench runs have returned by now, so a headless run can only be a script run.
    if (headless && !scriptGiven)
        return fail("--headless needs --script FILE (or --script - for standard input)");
    o.mode = headless ? AppMode::Headless : AppMode::Window;
    return r;
}

}  // namespace lb::app
