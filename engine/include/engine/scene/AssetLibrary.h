#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace lb {

/// Loads content files by kind and name and keeps them for the runner's
/// lifetime. Each module registers a loader for its kinds ("sound", "clip",
/// "sprite", ...); "template" is built in. Names are checked: letters, digits,
/// '_', '-', '.', and '/' between parts; no "..", no absolute paths, so a name
/// can never reach outside the content folder.
class AssetLibrary {
public:
    /// Reads the file at `path` (already checked to be inside the content
    /// folder); returns the asset or nullptr with a message in `error`.
    using Loader = std::function<std::shared_ptr<const void>(const std::filesystem::path& path,
                                                             const std::string& name,
                                                             std::string& error)>;

    explicit AssetLibrary(std::filesystem::path contentDir);

    /// Registers the loader of `kind`: files live in `folder` of the content
    /// directory and end in one of `extensions` (tried in order).
    void RegisterKind(const std::string& kind, const std::string& folder,
                      std::vector<std::string> extensions, Loader loader);
    bool HasKind(const std::string& kind) const;

    /// The asset, loading it on first use; nullptr with `error` set when it
    /// cannot be had.
    const void* Get(const std::string& kind, const std::string& name, std::string& error);
    template <class T>
    const T* Get(const std::string& kind, const std::string& name, std::string& error) {
        return static_cast<const T*>(Get(kind, name, error));
    }
    /// Adds an asset made in code (tests, generated content).
    void Put(const std::string& kind, const std::string& name, std::shared_ptr<const void> asset);

    const std::filesystem::path& contentDir() const { return m_contentDir; }
    /// True for a name that is safe to turn into a path.
    static bool IsSafeName(const std::string& name);
    /// Every name of `kind` found on disk, sorted (for the checker).
    std::vector<std::string> ListNames(const std::string& kind) const;

private:
    struct Kind {
        std::string folder;
        std::vector<std::string> extensions;
        Loader loader;
    };
    std::filesystem::path m_contentDir;
    std::map<std::string, Kind> m_kinds;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const void>> m_cache;
};

}  // namespace lb
