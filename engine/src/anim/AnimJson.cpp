/*
 * Shared first steps of the animation JSON readers: ReadFile turns a file into a document,
 * OnlyKeys refuses keys a format does not have. Both report a fault by returning false with a
 * reason.
 */
#include "AnimJson.h"

#include <fstream>
#include <sstream>

namespace lb::animjson {

// `obj` must be a JSON object, since key() throws on other kinds. The caller gets the key apart
// from the reason and adds the place itself.
bool OnlyKeys(const Json& obj, std::initializer_list<const char*> allowed, std::string& badKey,
              std::string& error) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (ok) continue;
        std::string names;
        for (const char* a : allowed) names += (names.empty() ? "" : ", ") + std::string(a);
        badKey = it.key();
        error = "unknown key (known: " + names + ")";
        return false;
    }
    return true;
}

bool ReadFile(const std::filesystem::path& path, Json& out, std::string& error) {
    // With an error_code, file_size reports a missing file here instead of throwing.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = path.string() + ": cannot read (" + ec.message() + ")";
        return false;
    }
    // Checked before reading, so an oversized file never reaches memory.
    if (size > kMaxFileBytes) {
        error = path.string() + ": file too large (" + std::to_string(size) + " bytes)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        out = Json::parse(ss.str());
    } catch (const Json::exception& e) {
        // Not only parse errors: a number too large for a double is
        // out_of_range. e.what() carries the line and column of the fault.
        error = path.string() + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    return true;
}

}  // namespace lb::animjson
