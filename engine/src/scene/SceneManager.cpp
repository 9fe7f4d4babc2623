/*
 * Keeps the catalogue of scenes, from files and from code, and switches between them. LoadScene
 * records a request that EndFrame carries out, LoadNow switches at once, and LoadSceneAsync
 * spreads the work over several EndFrame calls. On each path the new scene is built completely
 * before Activate drops the current one, so a failed load leaves the game where it was. Callers
 * follow an asynchronous load through a shared operation object.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace lb {

namespace fs = std::filesystem;

SceneManager::SceneManager(Services& services) : m_services(services) {}

// A scene built by an unfinished asynchronous load goes first, then the active one; the order is
// spelled out so it doesn't depend on the order of the members.
SceneManager::~SceneManager() {
    m_async.reset();
    m_active.reset();
}

// A scene's name is its file name without the extension: "forest.json" becomes "forest".
// Subfolders are not entered. Scanning adds to the catalogue, and a file with a name already
// listed replaces that entry.
void SceneManager::ScanCatalogue(const fs::path& scenesDir) {
    std::error_code ec;
    if (!fs::is_directory(scenesDir, ec)) return;
    // The error-code forms throughout: an unreadable entry is skipped, never thrown.
    for (fs::directory_iterator it(scenesDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || it->path().extension() != ".json") continue;
        m_files[it->path().stem().string()] = it->path();
    }
}

void SceneManager::AddScene(const std::string& name, std::function<bool(Scene&)> build) {
    m_coded[name] = std::move(build);
}

bool SceneManager::HasScene(const std::string& name) const {
    return m_files.count(name) || m_coded.count(name);
}

std::vector<std::string> SceneManager::SceneNames() const {
    std::vector<std::string> out;
    for (auto& [n, p] : m_files) out.push_back(n);
    // A name that has both a file and a builder in code is listed once.
    for (auto& [n, f] : m_coded)
        if (!m_files.count(n)) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

// Only notes the name, so it can be called from objects of the running scene without destroying
// them in the middle of their own call. A second request before EndFrame replaces the first. True
// means the name is known, not that the scene will build.
bool SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Write("Scene '" + name + "' is not a scene of the game; staying in '" + activeName() + "'");
        return false;
    }
    m_pending = name;
    return true;
}

// Returns null for an unknown name. Otherwise the caller shares the operation with the manager and
// can watch progress, failed and isDone. There is one asynchronous load at a time.
std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!HasScene(name)) {
        Log::Write("Scene '" + name + "' is not a scene of the game; staying in '" + activeName() + "'");
        return nullptr;
    }
    if (m_async) {
        // Whoever waits on the superseded load must not wait forever.
        Log::Write("Scene '" + m_async->op->sceneName + "' load replaced by '" + name + "'");
        m_async->op->failed = true;
        m_async->op->isDone = true;
        m_async.reset();
    }
    Async a;
    a.op = std::make_shared<SceneLoadOperation>();
    a.op->sceneName = name;
    m_async = std::move(a);
    return m_async->op;
}

// False without an added error means that the name has no file; the caller words that case. A file
// that can't be read or parsed does add one.
bool SceneManager::ReadDoc(const std::string& name, Json& doc, std::string& file,
                           std::vector<BuildError>& errors) {
    auto it = m_files.find(name);
    if (it == m_files.end()) return false;
    file = it->second.string();
    std::ifstream in(it->second, std::ios::binary);
    if (!in) {
        errors.push_back({file, "", "", "cannot read the file"});
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        doc = Json::parse(ss.str());
    } catch (const Json::exception& e) {
        // Not only parse errors: a number too large for a double is out_of_range.
        errors.push_back({file, "", "", std::string("not valid JSON: ") + e.what()});
        return false;
    }
    return true;
}

// Hooks run only after the build has succeeded, when the objects and their references are in
// place, and before the scene is activated.
std::unique_ptr<Scene> SceneManager::BuildFromDoc(const Json& doc, const std::string& file,
                                                  const std::string& name,
                                                  std::vector<BuildError>& errors) {
    auto scene = std::make_unique<Scene>(m_services, name);
    SceneBuilder builder(*scene, m_services.assets);
    if (!builder.BuildScene(doc, file, errors)) return nullptr;
    // Hooks receive an object in either case: BuildScene has refused settings of another type, and
    // a file without them gives an empty one.
    const Json settings = doc.is_object() && doc.contains("settings") ? doc["settings"] : Json::object();
    for (auto& hook : m_hooks) hook(*scene, settings);
    return scene;
}

// Builds from a path instead of a catalogue name and leaves the active scene alone; the caller
// owns the result.
std::unique_ptr<Scene> SceneManager::BuildFile(const fs::path& file, const std::string& name,
                                               std::vector<BuildError>& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back({file.string(), "", "", "cannot read the file"});
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Json doc;
    try {
        doc = Json::parse(ss.str());
    } catch (const Json::exception& e) {
        errors.push_back({file.string(), "", "", std::string("not valid JSON: ") + e.what()});
        return nullptr;
    }
    return BuildFromDoc(doc, file.string(), name, errors);
}

// A builder in code takes precedence over a file of the same name. Its hooks get empty settings,
// since there is no document to take them from.
std::unique_ptr<Scene> SceneManager::Build(const std::string& name, std::vector<BuildError>& errors) {
    if (auto c = m_coded.find(name); c != m_coded.end()) {
        auto scene = std::make_unique<Scene>(m_services, name);
        // BuildScene suspends the lifecycle by itself; a builder in code gets the same protection
        // here, and the lifecycle resumes on failure too.
        scene->SuspendLifecycle();
        const bool ok = c->second(*scene);
        scene->ResumeLifecycle();
        if (!ok) {
            errors.push_back({name, "", "", "the scene could not be built"});
            return nullptr;
        }
        for (auto& hook : m_hooks) hook(*scene, Json::object());
        return scene;
    }
    Json doc;
    std::string file;
    if (!ReadDoc(name, doc, file, errors)) {
        if (!m_files.count(name)) errors.push_back({name, "", "", "not a scene of the game"});
        return nullptr;
    }
    return BuildFromDoc(doc, file, name, errors);
}

// The scene must not be null, as it is awakened at once. While the old scene is being destroyed
// there is no active one.
void SceneManager::Activate(std::unique_ptr<Scene> scene) {
    // The old scene goes first: its objects end before the new ones begin.
    m_active.reset();
    m_active = std::move(scene);
    m_active->Awaken();
}

bool SceneManager::LoadNow(const std::string& name) {
    if (!HasScene(name)) {
        Log::Write("Scene '" + name + "' is not a scene of the game; staying in '" + activeName() + "'");
        return false;
    }
    std::vector<BuildError> errors;
    auto scene = Build(name, errors);
    for (auto& e : errors) Log::Write(e.ToString());
    if (!scene) {
        Log::Write("Scene '" + name + "' could not be loaded; staying in '" + activeName() + "'");
        return false;
    }
    // Drops a request made earlier, which this load overrides. It is cleared before Activate so
    // that a LoadScene called while the new scene awakens is kept for the next EndFrame.
    m_pending.reset();
    Activate(std::move(scene));
    return true;
}

// Call once per frame, when no scene code is running, since it may destroy the active scene. A
// pending LoadScene goes first and the asynchronous load waits for the next call. Otherwise that
// load advances by one stage, so it needs at least three calls.
void SceneManager::EndFrame() {
    if (m_pending) {
        // Copied because LoadNow takes the name by reference and resets m_pending itself.
        const std::string name = *m_pending;
        m_pending.reset();
        LoadNow(name);
        return;
    }
    if (!m_async) return;
    Async& a = *m_async;
    std::vector<BuildError> errors;
    switch (a.stage) {
        case 0:  // read the file
            // A scene made in code has no file to read and goes straight on to the next stage.
            if (m_coded.count(a.op->sceneName) || ReadDoc(a.op->sceneName, a.doc, a.file, errors)) {
                a.op->progress = 0.45f;
                a.stage = 1;
                return;
            }
            break;
        case 1:  // build the objects
            a.built = m_coded.count(a.op->sceneName) ? Build(a.op->sceneName, errors)
                                                     : BuildFromDoc(a.doc, a.file, a.op->sceneName, errors);
            if (a.built) {
                a.op->progress = 0.9f;
                a.stage = 2;
                return;
            }
            break;
        default: {  // replace the current scene
            // The operation and the scene are taken out and m_async is cleared before Activate. An
            // object that starts another asynchronous load while awakening then sets a fresh
            // m_async, which a later reset would have wiped out.
            auto op = a.op;
            auto built = std::move(a.built);
            m_async.reset();
            Activate(std::move(built));
            op->progress = 1.0f;
            op->isDone = true;
            return;
        }
    }
    // Reached only when reading or building failed. The reference a points into m_async, so the
    // reset has to come last. Setting isDone along with failed lets those waiting on the operation
    // stop.
    for (auto& e : errors) Log::Write(e.ToString());
    Log::Write("Scene '" + a.op->sceneName + "' could not be loaded; staying in '" + activeName() + "'");
    a.op->failed = true;
    a.op->isDone = true;
    m_async.reset();
}

}  // namespace lb
