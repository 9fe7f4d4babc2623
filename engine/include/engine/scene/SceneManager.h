#pragma once
#include "engine/scene/Scene.h"
#include "engine/scene/SceneBuilder.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lb {

/// Progress of an asynchronous scene load: 0 to 0.9 while the scene is read
/// and built, 1 once it has replaced the current scene.
struct SceneLoadOperation {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    bool failed = false;
};

/// Called for every scene just built, before its creation steps run (the
/// physics and navigation modules use it to set up their worlds).
using SceneSetupHook = std::function<void(Scene&, const Json& settings)>;

/// The game's scenes by name, and the one that is active. Names come only
/// from the catalogue (the scene files found in the content folder when it
/// starts); a name not in it is refused and never turned into a path.
class SceneManager {
public:
    explicit SceneManager(Services& services);
    ~SceneManager();

    /// Reads the catalogue: every `*.json` under `scenesDir`, by file stem.
    void ScanCatalogue(const std::filesystem::path& scenesDir);
    /// Adds a scene made in code (tests); `build` fills the new scene.
    void AddScene(const std::string& name, std::function<bool(Scene&)> build);
    bool HasScene(const std::string& name) const;
    std::vector<std::string> SceneNames() const;
    void AddSetupHook(SceneSetupHook hook) { m_hooks.push_back(std::move(hook)); }

    /// Asks for `name` to replace the current scene at the end of the frame.
    /// An unknown name is refused with one log line; the current scene stays.
    bool LoadScene(const std::string& name);
    /// Starts reading `name` over the next frames; it replaces the current
    /// scene once built. nullptr (and one log line) for an unknown name.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    /// Replaces the current scene at once and runs its creation steps (the
    /// console's `scene` command and tests). False when it cannot be built.
    bool LoadNow(const std::string& name);

    Scene* active() const { return m_active.get(); }
    /// The active scene's name, "" when none.
    std::string activeName() const { return m_active ? m_active->name() : ""; }

    void Quit() { m_quit = true; }
    bool quitRequested() const { return m_quit; }

    /// Builds a scene without making it active (the checker); errors are appended.
    std::unique_ptr<Scene> Build(const std::string& name, std::vector<BuildError>& errors);
    /// Builds a scene from a file path directly (the checker, tests).
    std::unique_ptr<Scene> BuildFile(const std::filesystem::path& file, const std::string& name,
                                     std::vector<BuildError>& errors);

    /// Called by the runner at the end of every frame: carries out a pending
    /// load, or the next stage of an asynchronous one.
    void EndFrame();

private:
    void Activate(std::unique_ptr<Scene> scene);
    std::unique_ptr<Scene> BuildFromDoc(const Json& doc, const std::string& file,
                                        const std::string& name, std::vector<BuildError>& errors);
    bool ReadDoc(const std::string& name, Json& doc, std::string& file,
                 std::vector<BuildError>& errors);

    Services& m_services;
    std::map<std::string, std::filesystem::path> m_files;
    std::map<std::string, std::function<bool(Scene&)>> m_coded;
    std::vector<SceneSetupHook> m_hooks;
    std::unique_ptr<Scene> m_active;
    std::optional<std::string> m_pending;
    struct Async {
        std::shared_ptr<SceneLoadOperation> op;
        int stage = 0;
        Json doc;
        std::string file;
        std::unique_ptr<Scene> built;
    };
    std::optional<Async> m_async;
    bool m_quit = false;
};

}  // namespace lb
