#pragma once
// Helpers shared by the preferences tests: unique temporary folders, file
// bytes, child processes, and a set of values that must survive exactly.

#include "engine/prefs/PrefsStore.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace lb::test {

namespace fs = std::filesystem;

/// A fresh folder under the system temp folder, unique across processes and
/// parallel test runs, removed (with everything in it) at the end.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        std::random_device rd;
        const std::string name = "lastbell-prefs-test-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter++) + "-" + std::to_string(rd());
        m_path = fs::temp_directory_path() / name;
        fs::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ec;
        // A test may have made parts read-only; give write access back first.
        for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

inline std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

/// Names in `dir` that start with `prefix`, sorted.
inline std::vector<std::string> NamesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n.rfind(prefix, 0) == 0) out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

/// What a child process reported: its failures (one per line) and how it ended.
struct ChildResult {
    std::string failures;
    bool exited = false;
    int exitCode = -1;
    bool ok() const { return exited && exitCode == 0 && failures.empty(); }
};

/// Runs `body` in a forked child. The body returns its failures (empty when
/// all is well); the child ends with _exit, never returning into the test
/// framework. Use for things that change the whole process (resource limits,
/// the user id).
inline ChildResult RunInChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {"pipe failed", false, -1};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return {"fork failed", false, -1};
    if (pid == 0) {
        ::close(fds[0]);
        std::string failures;
        try {
            failures = body();
        } catch (const std::exception& e) {
            failures = std::string("exception: ") + e.what();
        } catch (...) {
            failures = "unknown exception";
        }
        size_t off = 0;
        while (off < failures.size()) {
            const ssize_t n = ::write(fds[1], failures.data() + off, failures.size() - off);
            if (n <= 0) break;
            off += size_t(n);
        }
        ::close(fds[1]);
        ::_exit(failures.empty() ? 0 : 1);
    }
    ::close(fds[1]);
    ChildResult r;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.failures.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exited = WIFEXITED(status);
    r.exitCode = r.exited ? WEXITSTATUS(status) : -1;
    return r;
}

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

/// Values chosen to catch lossy storage: extremes, signed zero, subnormals,
/// infinities, NaN payloads, awkward strings.
struct ExactValues {
    static std::vector<std::pair<std::string, int32_t>> Ints() {
        return {{"int.zero", 0},
                {"int.one", 1},
                {"int.minus", -1},
                {"int.min", std::numeric_limits<int32_t>::min()},
                {"int.max", std::numeric_limits<int32_t>::max()},
                {"int.some", 123456789}};
    }
    static std::vector<std::pair<std::string, float>> Floats() {
        return {{"float.tenth", 0.1f},
                {"float.zero", 0.0f},
                {"float.negzero", -0.0f},
                {"float.three", 3.0f},
                {"float.third", 1.0f / 3.0f},
                {"float.tiny", 1e-38f},
                {"float.big", 3.4e38f},
                {"float.max", FLT_MAX},
                {"float.lowest", -FLT_MAX},
                {"float.min", FLT_MIN},
                {"float.denorm", std::numeric_limits<float>::denorm_min()},
                {"float.inf", std::numeric_limits<float>::infinity()},
                {"float.neginf", -std::numeric_limits<float>::infinity()},
                {"float.nan", std::numeric_limits<float>::quiet_NaN()},
                {"float.nanpayload", std::bit_cast<float>(uint32_t(0xFFC12345))}};
    }
    static std::vector<std::pair<std::string, std::string>> Strings() {
        return {{"str.empty", ""},
                {"str.plain", "plain"},
                {"str.quotes", "it's \"quoted\" ''; --"},
                {"str.emoji", "bell \xF0\x9F\x94\x94 ghost \xF0\x9F\x91\xBB"},
                {"str.cjk", "\xE6\x9C\x80\xE5\xBE\x8C\xE3\x81\xAE\xE9\x90\x98"},
                {"str.newline", "line one\nline two\r\n\ttab"},
                {"str.nul", std::string("before\0after", 12)},
                {"str.long", std::string(10000, 'x') + "end"},
                {"\xF0\x9F\x94\x91 key with emoji", "value"},
                {"a'); DROP TABLE prefs;--", "injection key"},
                {"injection.value", "x'); DELETE FROM prefs; --"}};
    }

    static void Write(PrefsStore& s) {
        for (auto& [k, v] : Ints()) s.SetInt(k, v);
        for (auto& [k, v] : Floats()) s.SetFloat(k, v);
        for (auto& [k, v] : Strings()) s.SetString(k, v);
    }

    /// Empty when every value is there, exactly; else one line per mismatch.
    static std::string Check(const PrefsStore& s) {
        std::string out;
        for (auto& [k, v] : Ints())
            if (!s.HasKey(k) || s.GetInt(k) != v)
                out += "int " + k + ": got " + std::to_string(s.GetInt(k)) + "\n";
        for (auto& [k, v] : Floats()) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "float %s: bits %08X, want %08X\n", k.c_str(), Bits(s.GetFloat(k)),
                          Bits(v));
            if (!s.HasKey(k) || Bits(s.GetFloat(k)) != Bits(v)) out += buf;
        }
        for (auto& [k, v] : Strings())
            if (!s.HasKey(k) || s.GetString(k) != v)
                out += "string " + k + ": got '" + s.GetString(k).substr(0, 60) + "'\n";
        const size_t want = Ints().size() + Floats().size() + Strings().size();
        if (s.All().size() != want)
            out += "All() has " + std::to_string(s.All().size()) + " keys, want " + std::to_string(want) + "\n";
        return out;
    }
};

}  // namespace lb::test
