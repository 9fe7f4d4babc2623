/*
 * Checks a content folder by building each scene and template in a throwaway Host and gathering
 * the faults found. Run first notes a missing scenes folder, then builds the scenes by name, then
 * each template in a scratch scene of its own, passing every batch of faults through one duplicate
 * filter. RunCheck wraps this for the command line: fault lines go to one stream, the summary to
 * the other, and the result becomes an exit code.
 */
#include "app/ContentChecker.h"

#include "engine/runtime/Host.h"

#include <ostream>
#include <set>

namespace lb::app {

namespace fs = std::filesystem;

std::vector<BuildError> ContentChecker::Run() {
    m_scenes = m_templates = 0;
    std::vector<BuildError> all;
    std::set<std::string> seen;
    // The first fault with a given text is kept and later ones are dropped, so a fault met again
    // through another scene is listed once. The batch is emptied afterwards because the next build
    // appends to the same vector.
    auto take = [&](std::vector<BuildError>& found) {
        for (BuildError& e : found)
            if (seen.insert(e.ToString()).second) all.push_back(std::move(e));
        found.clear();
    };

    HostOptions options;
    options.contentDir = m_contentDir;
    options.prefsPath = ":memory:";  // a check never touches the player's store
    Host host(options);

    std::error_code ec;
    if (!fs::is_directory(m_contentDir / "scenes", ec))
        all.push_back({(m_contentDir / "scenes").string(), "", "", "no scenes folder"});

    std::vector<BuildError> found;
    for (const std::string& name : host.scenes().SceneNames()) {
        ++m_scenes;
        host.scenes().Build(name, found);  // built, never awakened: no game code runs
        take(found);
    }
    for (const std::string& name : host.assets().ListNames("template")) {
        ++m_templates;
        std::string err;
        const Template* t = host.assets().Get<Template>("template", name, err);
        if (!t) {
            const std::string file = (m_contentDir / "templates" / (name + ".json")).string();
            // The file has its own field in the fault, so a leading path is cut from the message:
            // "DIR/templates/door.json: bad key" becomes "bad key". The 2 covers the colon and the
            // space.
            if (err.rfind(file + ": ", 0) == 0) err.erase(0, file.size() + 2);
            found.push_back({file, "", "", err});
        } else {
            Scene scratch(host.services(), "check");
            SceneBuilder(scratch, &host.assets()).BuildTemplate(*t, nullptr, found);
        }
        take(found);
    }
    return all;
}

int RunCheck(const fs::path& contentDir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) {
        err << "lastbell check: no content folder at " << contentDir.string() << '\n';
        return 2;
    }
    ContentChecker checker(contentDir);
    const std::vector<BuildError> faults = checker.Run();
    for (const BuildError& e : faults) out << e.ToString() << '\n';
    out.flush();
    err << "lastbell check: " << checker.scenesChecked() << " scene(s), "
        << checker.templatesChecked() << " template(s), " << faults.size() << " fault(s) in "
        << contentDir.string() << '\n';
    // 0 means no faults, 1 means at least one, and 2 above means there was no folder to check.
    return faults.empty() ? 0 : 1;
}

}  // namespace lb::app
