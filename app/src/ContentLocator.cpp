/*
 * Works out where the running program lies and, from that path, which content folder belongs to
 * it. ExecutablePath asks the system first and falls back on argv0; its result is the kind of path
 * FindContentDir expects. Neither throws for a failed lookup: an empty path or nullopt means not
 * found.
 */
#include "app/ContentLocator.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace lb::app {

namespace fs = std::filesystem;

fs::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self;
    if (!argv0 || !*argv0) return {};
    const std::string name = argv0;
    if (name.find('/') == std::string::npos) {
        // Started through $PATH: the program is where the shell found it, not
        // in the working directory.
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "";
        size_t start = 0;
        while (start <= dirs.size()) {
            // The last entry has no colon after it, so npos is cut to the string's length.
            // "/bin:/usr/bin" gives 0 to 4, then 5 to 13; start becomes 14 and the loop ends.
            const size_t end = std::min(dirs.find(':', start), dirs.size());
            const std::string dir = dirs.substr(start, end - start);
            start = end + 1;
            if (dir.empty() || !fs::path(dir).is_absolute()) continue;
            const fs::path candidate = fs::path(dir) / name;
            // Directories can pass the execute test too, hence the second check for a regular
            // file.
            if (::access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate, ec)) return candidate;
        }
        return {};
    }
    fs::path p = fs::absolute(argv0, ec);
    return ec ? fs::path(argv0) : p;
}

// Is `inner` at or below `outer`? Both made canonical, so links and ".." do not fool it.
static bool IsInside(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(inner, ec);
    if (ec) return false;
    const fs::path b = fs::weakly_canonical(outer, ec);
    if (ec) return false;
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty()) continue;  // trailing separator
        // Compared name by name, not as text, so /src/build2 does not count as inside /src/build.
        if (ai == a.end() || *ai != *bi) return false;
    }
    return true;
}

std::optional<fs::path> FindContentDir(const fs::path& exe) {
    std::error_code ec;
    if (exe.empty()) return std::nullopt;
    const fs::path dir = exe.parent_path();
    // A program at /usr/bin/lastbell looks in /usr/share/lastbell/content.
    const fs::path installed = dir / ".." / "share" / "lastbell" / "content";
    if (fs::is_directory(installed, ec)) return fs::weakly_canonical(installed, ec);
#if defined(LASTBELL_BUILD_TREE) && defined(LASTBELL_SOURCE_CONTENT)
    if (IsInside(exe, LASTBELL_BUILD_TREE) && fs::is_directory(LASTBELL_SOURCE_CONTENT, ec))
        return fs::path(LASTBELL_SOURCE_CONTENT);
#endif
    return std::nullopt;
}

}  // namespace lb::app
