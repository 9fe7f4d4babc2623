// When nothing can be written (a read-only place, a full disk), the store
// says so once and keeps working in memory for the run. Tests that change the
// whole process (resource limits, the user id) run in a forked child.

#include "PrefsTestUtil.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>

namespace lb {
namespace {

using test::ReadBytes;
using test::RunInChild;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

size_t CountPrefixed(const LogCapture& log, const std::string& prefix) {
    size_t n = 0;
    for (const auto& l : log.Lines()) n += l.rfind(prefix, 0) == 0;
    return n;
}

/// Checks that `s` works as a store for this run; returns failures.
std::string ExerciseInMemory(PrefsStore& s) {
    std::string f;
    test::ExactValues::Write(s);
    f += test::ExactValues::Check(s);
    s.DeleteKey("int.one");
    if (s.HasKey("int.one")) f += "DeleteKey did nothing\n";
    s.Save();
    s.DeleteAll();
    if (!s.All().empty()) f += "DeleteAll did nothing\n";
    s.SetInt("after", 5);
    if (s.GetInt("after") != 5) f += "set after DeleteAll lost\n";
    return f;
}

TEST(PrefsFailure, FolderThatCannotBeCreatedGivesAMemoryStore) {
    // A regular file where a folder should be stops root as well.
    TempDir dir;
    WriteBytes(dir / "file.txt", "not a folder");
    const auto path = dir / "file.txt" / "lastbell" / "prefs.sqlite";
    LogCapture log;
    auto s = OpenPrefsStore(path);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string line = log.Lines()[0];
    EXPECT_EQ(line.rfind("prefs:", 0), 0u) << line;
    EXPECT_NE(line.find((dir / "file.txt").string()), std::string::npos) << line;
    EXPECT_NE(line.find("in memory"), std::string::npos) << line;

    EXPECT_EQ(ExerciseInMemory(*s), "");
    for (int i = 0; i < 100; ++i) s->SetInt("frame", i);  // no line per write
    EXPECT_EQ(s->GetInt("frame"), 99);
    EXPECT_EQ(log.Lines().size(), 1u) << log.Lines().back();
    EXPECT_EQ(ReadBytes(dir / "file.txt"), "not a folder");
}

TEST(PrefsFailure, PathThatIsAFolderGivesAMemoryStoreAndKeepsTheFolder) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    fs::create_directories(path / "inside");
    LogCapture log;
    auto s = OpenPrefsStore(path);
    EXPECT_EQ(CountPrefixed(log, "prefs: cannot use " + path.string()), 1u);
    EXPECT_EQ(ExerciseInMemory(*s), "");
    EXPECT_TRUE(fs::is_directory(path / "inside"));
    EXPECT_TRUE(test::NamesStartingWith(dir.path(), "prefs.sqlite.damaged-").empty());
}

/// Makes the calling (child) process unable to write `dir`: chmod 0555, and
/// when running as root (as CI does), which ignores permissions, drop to the
/// "nobody" user first. Returns an error text, or "" when it worked.
std::string LoseWriteAccess(const fs::path& dir) {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    if (::geteuid() == 0) {
        const struct passwd* pw = ::getpwnam("nobody");
        const uid_t uid = pw ? pw->pw_uid : 65534;
        const gid_t gid = pw ? pw->pw_gid : 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) return "SKIP cannot drop root";
    }
    if (::access(dir.c_str(), R_OK | X_OK) != 0) return "SKIP the temp folder cannot be reached as nobody";
    if (::access(dir.c_str(), W_OK) == 0) return "SKIP still writable";
    return "";
}

/// Runs `body` in a child that cannot write `dir`; skips the test when the
/// child cannot be set up so.
void RunWithoutWriteAccess(const fs::path& dir, const std::function<std::string()>& body) {
    const auto r = RunInChild([&]() -> std::string {
        Log::SetStderr(false);
        const std::string setup = LoseWriteAccess(dir);
        if (!setup.empty()) return setup;
        return body();
    });
    if (r.failures.rfind("SKIP", 0) == 0) GTEST_SKIP() << r.failures;
    EXPECT_TRUE(r.ok()) << r.failures << " (exit " << r.exitCode << ")";
}

TEST(PrefsFailure, ReadOnlyFolderGivesAMemoryStoreWithOneLine) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const auto path = dir / "prefs.sqlite";
    RunWithoutWriteAccess(dir.path(), [&]() -> std::string {
        std::string f;
        LogCapture log;
        auto s = OpenPrefsStore(path);
        if (log.Lines().size() != 1) return "want one log line, got " + std::to_string(log.Lines().size()) + "\n";
        const std::string line = log.Lines()[0];
        if (line.find(path.string()) == std::string::npos || line.find("in memory") == std::string::npos)
            f += "unclear line: " + line + "\n";
        f += ExerciseInMemory(*s);
        for (int i = 0; i < 50; ++i) s->SetFloat("volume", float(i));
        if (log.Lines().size() != 1) f += "writes logged: " + log.Lines().back() + "\n";
        return f;
    });
    EXPECT_FALSE(fs::exists(path));
}

TEST(PrefsFailure, ReadOnlyFolderStillReadsTheSavedValues) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const auto path = dir / "prefs.sqlite";
    {
        auto s = OpenPrefsStore(path);
        test::ExactValues::Write(*s);
    }
    const std::string bytes = ReadBytes(path);
    RunWithoutWriteAccess(dir.path(), [&]() -> std::string {
        std::string f;
        LogCapture log;
        auto s = OpenPrefsStore(path);
        if (log.Lines().size() != 1) return "want one log line, got " + std::to_string(log.Lines().size()) + "\n";
        const std::string line = log.Lines()[0];
        if (line.find(path.string()) == std::string::npos || line.find("were read") == std::string::npos)
            f += "unclear line: " + line + "\n";
        f += test::ExactValues::Check(*s);
        s->SetInt("changed", 1);  // kept for the run
        if (s->GetInt("changed") != 1) f += "write lost\n";
        return f;
    });
    // Never moved aside, never changed.
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_TRUE(test::NamesStartingWith(dir.path(), "prefs.sqlite.damaged-").empty());
}

/// Limits the size of any file this process writes; SIGXFSZ is ignored so
/// that writes fail with EFBIG instead of killing the process.
void LimitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl {};
    ::getrlimit(RLIMIT_FSIZE, &rl);
    rl.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &rl);
}

TEST(PrefsFailure, FullDiskWhenCreatingGivesAMemoryStore) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    const auto r = RunInChild([&]() -> std::string {
        Log::SetStderr(false);
        LimitFileSize(0);  // no byte can be written
        std::string f;
        LogCapture log;
        auto s = OpenPrefsStore(path);
        if (log.Lines().size() != 1) return "want one log line, got " + std::to_string(log.Lines().size()) + "\n";
        if (log.Lines()[0].find("in memory") == std::string::npos) f += "unclear line: " + log.Lines()[0] + "\n";
        f += ExerciseInMemory(*s);
        if (log.Lines().size() != 1) f += "writes logged: " + log.Lines().back() + "\n";
        return f;
    });
    EXPECT_TRUE(r.ok()) << r.failures;
    EXPECT_TRUE(test::NamesStartingWith(dir.path(), "prefs.sqlite.damaged-").empty());
    // Nothing was half-made: the next run gets a normal store.
    LogCapture log;
    auto s = OpenPrefsStore(path);
    s->SetInt("x", 1);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST(PrefsFailure, WritesFailingAtRunTimeLogOnceKeepValuesAndCatchUpLater) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    const auto r = RunInChild([&]() -> std::string {
        Log::SetStderr(false);
        std::string f;
        auto s = OpenPrefsStore(path);
        s->SetInt("before", 1);
        s->SetInt("doomed", 2);
        s->Save();  // WAL emptied; the next commit must grow it

        LogCapture log;
        LimitFileSize(1024);  // a WAL frame no longer fits: the disk is "full"
        for (int i = 0; i < 100; ++i) s->SetInt("during." + std::to_string(i), i);
        s->SetString("during.text", "kept");
        s->DeleteKey("doomed");
        s->Save();
        if (CountPrefixed(log, "prefs: cannot") != 1 || log.Lines().size() != 1) {
            f += "want exactly one failure line, got:\n";
            for (const auto& l : log.Lines()) f += "  " + l + "\n";
        } else if (log.Lines()[0].find(path.string()) == std::string::npos) {
            f += "line does not name the file: " + log.Lines()[0] + "\n";
        }
        for (int i = 0; i < 100; ++i)
            if (s->GetInt("during." + std::to_string(i)) != i) f += "cache lost during." + std::to_string(i) + "\n";
        if (s->HasKey("doomed")) f += "delete lost\n";

        LimitFileSize(RLIM_INFINITY);  // space again
        s->SetInt("after", 3);
        if (!log.Contains("works again")) f += "no recovery line\n";
        if (log.Lines().size() != 2) f += "want 2 lines in all, got " + std::to_string(log.Lines().size()) + "\n";
        s.reset();
        return f;
    });
    ASSERT_TRUE(r.ok()) << r.failures;
    // Everything written while the disk was full reached the file afterwards.
    auto s = OpenPrefsStore(path);
    EXPECT_EQ(s->GetInt("before"), 1);
    EXPECT_FALSE(s->HasKey("doomed"));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(s->GetInt("during." + std::to_string(i)), i);
    EXPECT_EQ(s->GetString("during.text"), "kept");
    EXPECT_EQ(s->GetInt("after"), 3);
    EXPECT_EQ(s->All().size(), 103u);  // before, 100 during, during.text, after
}

TEST(PrefsFailure, WritesThatNeverRecoverAreStillKeptForTheRun) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    const auto r = RunInChild([&]() -> std::string {
        Log::SetStderr(false);
        std::string f;
        auto s = OpenPrefsStore(path);
        s->SetInt("saved", 1);
        s->Save();
        LogCapture log;
        LimitFileSize(1024);
        for (int frame = 0; frame < 300; ++frame) s->SetFloat("volume", float(frame) / 300.0f);
        if (log.Lines().size() != 1) f += "want one line, got " + std::to_string(log.Lines().size()) + "\n";
        if (s->GetFloat("volume") != 299.0f / 300.0f) f += "value lost\n";
        std::raise(SIGKILL);  // the game dies with the disk still full
        return f;
    });
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.failures, "");
    // What was saved before is intact.
    LogCapture log;
    auto s = OpenPrefsStore(path);
    EXPECT_EQ(s->GetInt("saved"), 1);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : m_name(name) {
        if (const char* v = std::getenv(name)) m_old = v;
    }
    ~ScopedEnv() {
        if (m_old) ::setenv(m_name, m_old->c_str(), 1);
        else ::unsetenv(m_name);
    }
    void Set(const char* v) { ::setenv(m_name, v, 1); }
    void Unset() { ::unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(PrefsDefaultPath, FollowsTheEnvironment) {
    ScopedEnv prefs("LASTBELL_PREFS"), xdg("XDG_DATA_HOME"), home("HOME");
    home.Set("/home/player");

    prefs.Set("/custom/place/p.sqlite");
    xdg.Set("/xdg/data");
    EXPECT_EQ(DefaultPrefsPath(), fs::path("/custom/place/p.sqlite"));

    prefs.Set("");  // empty counts as unset
    EXPECT_EQ(DefaultPrefsPath(), fs::path("/xdg/data/lastbell/prefs.sqlite"));

    xdg.Set("relative/data");  // XDG directories must be absolute; a relative one is ignored
    EXPECT_EQ(DefaultPrefsPath(), fs::path("/home/player/.local/share/lastbell/prefs.sqlite"));

    prefs.Unset();
    xdg.Unset();
    EXPECT_EQ(DefaultPrefsPath(), fs::path("/home/player/.local/share/lastbell/prefs.sqlite"));
    xdg.Set("");
    EXPECT_EQ(DefaultPrefsPath(), fs::path("/home/player/.local/share/lastbell/prefs.sqlite"));
}

TEST(PrefsDefaultPath, OpeningItCreatesTheFolders) {
    TempDir dir;
    ScopedEnv prefs("LASTBELL_PREFS"), xdg("XDG_DATA_HOME");
    prefs.Unset();
    xdg.Set(dir.path().c_str());
    const fs::path path = DefaultPrefsPath();
    EXPECT_EQ(path, dir.path() / "lastbell" / "prefs.sqlite");
    OpenPrefsStore(path)->SetInt("x", 1);
    EXPECT_TRUE(fs::is_regular_file(path));
}

}  // namespace
}  // namespace lb
