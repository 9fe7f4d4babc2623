#include "app/App.h"

#include "app/Console.h"
#include "app/ContentChecker.h"
#include "app/ContentLocator.h"
#include "engine/render/FrontEnd.h"
#include "engine/runtime/Host.h"
#include "game/GameComponents.h"

#include <fstream>
#include <iostream>

#ifndef LASTBELL_VERSION
#define LASTBELL_VERSION "unknown"
#endif

namespace lb::app {

namespace fs = std::filesystem;

namespace {

// The game starts here: the splash hands over to the menu.
constexpr const char* kFirstScene = "Splash";

int RunHeadless(const AppOptions& o, const fs::path& contentDir, std::ostream& out,
                std::ostream& err) {
    std::ifstream file;
    std::istream* script = &std::cin;
    if (o.script != "-") {
        file.open(o.script, std::ios::binary);
        if (!file) {
            err << "lastbell: cannot read the script " << o.script << '\n';
            return 2;
        }
        script = &file;
    }
    HostOptions ho;
    ho.contentDir = contentDir;
    ho.prefsPath = o.prefsPath ? *o.prefsPath : DefaultPrefsPath();
    ho.seed = o.seed;
    ho.screenSize = Vec2(float(o.width), float(o.height));
    ho.headless = true;
    Host host(ho);
    Console console(host, out, err);
    return console.Run(*script);
}

}  // namespace

int RunWindowed(const AppOptions& o, const fs::path& contentDir, std::ostream&, std::ostream& err) {
    HostOptions ho;
    ho.contentDir = contentDir;
    ho.prefsPath = o.prefsPath ? *o.prefsPath : DefaultPrefsPath();
    ho.seed = o.seed;
    ho.screenSize = Vec2(float(o.width), float(o.height));
    ho.headless = false;
    Host host(ho);
    render::FrontEndOptions fo;
    fo.window.width = o.width;
    fo.window.height = o.height;
    fo.window.fullscreen = o.fullscreen;
    fo.touch = o.touch;
    fo.frames = o.frames;
    fo.screenshot = o.screenshot;
    render::FrontEnd front(host, fo);
    std::string error;
    if (!front.Open(error)) {
        err << "lastbell: " << error << "\n"
            << "lastbell: no window can be opened here; 'lastbell --headless --script FILE' "
               "runs the game without one\n";
        return 2;
    }
    const std::string first = o.scene.empty() ? kFirstScene : o.scene;
    if (!host.scenes().HasScene(first)) {
        err << "lastbell: there is no scene '" << first << "' in " << contentDir.string() << "\n";
        return 2;
    }
    return front.Run(first);
}

int RunLastbell(const std::vector<std::string>& args, const fs::path& exe, std::ostream& out,
                std::ostream& err) {
    const ParsedCommandLine cl = ParseCommandLine(args);
    if (!cl.error.empty()) {
        err << "lastbell: " << cl.error << "\n(see lastbell --help)\n";
        return 2;
    }
    const AppOptions& o = cl.options;
    if (o.mode == AppMode::Help) {
        out << UsageText();
        return 0;
    }
    if (o.mode == AppMode::Version) {
        out << "lastbell " << LASTBELL_VERSION << '\n';
        return 0;
    }

    fs::path contentDir;
    if (o.contentDir) {
        contentDir = *o.contentDir;
    } else if (auto found = FindContentDir(exe)) {
        contentDir = *found;
    } else {
        err << "lastbell: no content folder found for " << exe.string() << "; pass --content DIR\n";
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) {
        err << "lastbell: no content folder at " << contentDir.string() << '\n';
        return 2;
    }

    // Scenes name the game's classes; they must be known before any is read.
    RegisterGameComponents();
    switch (o.mode) {
        case AppMode::Check:
            return RunCheck(contentDir, out, err);
        case AppMode::Headless:
            return RunHeadless(o, contentDir, out, err);
        case AppMode::Window:
            return RunWindowed(o, contentDir, out, err);
        default:
            break;
    }
    return 2;
}

}  // namespace lb::app
