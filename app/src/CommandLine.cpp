#include "app/CommandLine.h"

#include <charconv>

namespace lb::app {

namespace {

// Largest pretend screen side; keeps pixel maths far from overflow.
constexpr int kMaxScreenSide = 16384;

bool ParseSeed(const std::string& text, uint64_t& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

bool ParseSide(const std::string& text, int& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && out >= 1 && out <= kMaxScreenSide;
}

bool ParseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    return x != std::string::npos && ParseSide(text.substr(0, x), w) &&
           ParseSide(text.substr(x + 1), h);
}

}  // namespace

std::string UsageText() {
    return "usage:\n"
           "  lastbell                         play the game in a window\n"
           "  lastbell --headless --script FILE|-\n"
           "           [--content DIR] [--prefs PATH] [--seed N] [--size WxH]\n"
           "                                   run a console script without a window\n"
           "                                   ('-' reads the script from standard input)\n"
           "  lastbell [--touch] [--fullscreen] [--scene NAME] [--screenshot FILE --frames N]\n"
           "                                   the window, with options\n"
           "  lastbell check [--content DIR]   load every scene and template, print every fault\n"
           "  lastbell --help | --version\n"
           "\n"
           "  --content DIR   the content folder (default: the one of this build or install)\n"
           "  --prefs PATH    the preferences store (default: the user's; ':memory:' keeps "
           "nothing)\n"
           "  --seed N        seed of the game's random numbers (default 5489)\n"
           "  --size WxH      the screen the console pretends to have (default 1280x720);\n"
           "                  with a window, the window's size\n"
           "  --touch         the mouse acts as a finger, as on a phone\n"
           "  --fullscreen    start in fullscreen (F11 switches)\n"
           "  --scene NAME    start in the scene NAME\n"
           "  --frames N      stop after N frames; with --screenshot FILE, write a PNG then\n"
           "\n"
           "exit status: 0 done, 1 faults found (check), 2 bad arguments or a script error\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine r;
    AppOptions& o = r.options;
    auto fail = [&r](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    bool headless = false, check = false, seedGiven = false, sizeGiven = false;
    bool scriptGiven = false, windowOption = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasInlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            if (const size_t eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInlineValue = true;
            }
        }
        // The value is "--opt=VALUE" or the next argument.
        auto takeValue = [&]() -> bool {
            if (hasInlineValue) return true;
            // "--script --seed 3" is a forgotten value, not a file named "--seed".
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
            value = args[++i];
            return true;
        };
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
            if (!takeValue() || value.empty())
                return fail("--script needs a FILE (or - for standard input)");
            o.script = value;
            scriptGiven = true;
        } else if (arg == "--content") {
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
        } else if (arg == "--touch" || arg == "--fullscreen") {
            if (hasInlineValue) return fail(arg + " takes no value");
            (arg == "--touch" ? o.touch : o.fullscreen) = true;
            windowOption = true;
        } else if (arg == "--frames") {
            int n = 0;
            if (!takeValue() || !ParseSide(value, n))
                return fail("--frames needs a whole number from 1 to 16384, got '" + value + "'");
            o.frames = n;
            windowOption = true;
        } else if (arg == "--screenshot") {
            if (!takeValue() || value.empty()) return fail("--screenshot needs a FILE");
            o.screenshot = value;
            windowOption = true;
        } else if (arg == "--scene") {
            if (!takeValue() || value.empty()) return fail("--scene needs a NAME");
            o.scene = value;
            windowOption = true;
        } else if (arg == "check") {
            return fail("'check' must come first: lastbell check [--content DIR]");
        } else {
            return fail("unknown argument '" + args[i] + "'");
        }
    }
    if (windowOption && (check || headless))
        return fail("--touch, --fullscreen, --scene, --frames and --screenshot are for the window");
    if (!o.screenshot.empty() && o.frames == 0)
        return fail("--screenshot needs --frames N (the frame to take)");
    if (check) {
        if (headless || scriptGiven || o.prefsPath || seedGiven || sizeGiven)
            return fail("check takes only --content DIR");
        o.mode = AppMode::Check;
        return r;
    }
    if (scriptGiven && !headless)
        return fail("--script needs --headless (the window runs no scripts)");
    if (headless && !scriptGiven)
        return fail("--headless needs --script FILE (or --script - for standard input)");
    o.mode = headless ? AppMode::Headless : AppMode::Window;
    return r;
}

}  // namespace lb::app
