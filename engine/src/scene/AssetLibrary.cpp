/*
 * Loads named assets from folders under the content directory, with one loader per kind, and
 * caches them by kind and name. Get returns a raw pointer that the cache keeps alive, and the
 * caller must know which type belongs to the kind. Failed loads are not cached, so the next Get
 * tries the disk again.
 */
#include "engine/scene/AssetLibrary.h"

#include "engine/scene/Template.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace lb {

namespace fs = std::filesystem;

// Reports failures through error and a null result. The shared pointer still destroys the object
// as a Template although its type is hidden.
static std::shared_ptr<const void> LoadTemplate(const fs::path& path, const std::string& name,
                                                std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Json j;
    try {
        j = Json::parse(ss.str());
    } catch (const Json::exception& e) {
        // The parser's message carries the line and column of the fault.
        error = path.string() + ": not valid JSON: " + e.what();
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->name = name;
    t->file = path.string();
    t->root = std::move(j);
    return t;
}

AssetLibrary::AssetLibrary(fs::path contentDir) : m_contentDir(std::move(contentDir)) {
    RegisterKind("template", "templates", {".json"}, LoadTemplate);
}

void AssetLibrary::RegisterKind(const std::string& kind, const std::string& folder,
                                std::vector<std::string> extensions, Loader loader) {
    // Registering a kind again replaces its loader, but assets already cached stay.
    m_kinds[kind] = Kind{folder, std::move(extensions), std::move(loader)};
}

bool AssetLibrary::HasKind(const std::string& kind) const { return m_kinds.count(kind) > 0; }

// Keeps a joined path inside the kind's folder: "doors/main gate" passes, while "../x", "a//b" and
// a leading slash fail. Backslashes and colons are not in the allowed set.
bool AssetLibrary::IsSafeName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.' || c == '/' || c == ' ';
        if (!ok) return false;
    }
    // No empty, "." or ".." parts.
    size_t start = 0;
    // For "a/b" this checks "a", moves start to 2, checks "b" and stops, as no slash is left.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

// The cache is asked first, so an asset given to Put is found even if its kind is not registered
// or its name would be refused.
const void* AssetLibrary::Get(const std::string& kind, const std::string& name, std::string& error) {
    auto cached = m_cache.find({kind, name});
    if (cached != m_cache.end()) return cached->second.get();
    auto k = m_kinds.find(kind);
    if (k == m_kinds.end()) {
        error = "no " + kind + " assets in this build";
        return nullptr;
    }
    if (!IsSafeName(name)) {
        error = "'" + name + "' is not a valid " + kind + " name";
        return nullptr;
    }
    for (const std::string& ext : k->second.extensions) {
        // The extension is appended, not replaced, so a name such as "v1.2" keeps its last part.
        fs::path p = m_contentDir / k->second.folder / (name + ext);
        // With an error code a path that cannot be examined counts as absent instead of throwing.
        std::error_code ec;
        if (!fs::is_regular_file(p, ec)) continue;
        // The first existing file decides: if it fails to load, later extensions are not tried and
        // the loader's error stands.
        auto asset = k->second.loader(p, name, error);
        if (!asset) return nullptr;
        const void* raw = asset.get();
        m_cache[{kind, name}] = std::move(asset);
        return raw;
    }
    error = "no " + kind + " named '" + name + "' in " + (m_contentDir / k->second.folder).string();
    return nullptr;
}

void AssetLibrary::Put(const std::string& kind, const std::string& name,
                       std::shared_ptr<const void> asset) {
    // Replacing an entry drops the library's hold on the old asset, so a pointer from an earlier
    // Get lasts only while another owner keeps it.
    m_cache[{kind, name}] = std::move(asset);
}

// Gives names in the form Get takes: "doors/gate.json" is listed as "doors/gate". An unknown kind
// or a missing folder gives an empty list, and a name with files under two extensions appears
// twice.
std::vector<std::string> AssetLibrary::ListNames(const std::string& kind) const {
    std::vector<std::string> out;
    auto k = m_kinds.find(kind);
    if (k == m_kinds.end()) return out;
    const fs::path dir = m_contentDir / k->second.folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec || !it->is_regular_file()) continue;
        const std::string ext = it->path().extension().string();
        if (std::find(k->second.extensions.begin(), k->second.extensions.end(), ext) ==
            k->second.extensions.end())
            continue;
        fs::path rel = fs::relative(it->path(), dir, ec);
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    // Directory order is unspecified, so sorting makes the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace lb
