// A bad preferences store never stops the game: the real program, run
// headless on a damaged file, another program's database, a read-only folder
// and a full disk, says what is wrong in one line, keeps the old file when it
// cannot use it, and plays on: it loads a scene, runs frames and keeps the
// settings written during the run.

#include "engine/prefs/PrefsTestUtil.h"

#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <sstream>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>

namespace lb {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

// Reads the stored XP, writes a new one, plays on and reads it back.
constexpr const char* kScript =
    "scene Empty\n"
    "frames 30\n"
    "pref get int XP\n"
    "pref set int XP 42\n"
    "pref set float Volume 0.5\n"
    "frames 30\n"
    "pref get int XP\n"
    "scene? \n";

struct GameRun {
    int exitCode = -1;
    std::string out, err;
    /// The store's lines: on stderr while the host opens it (the console
    /// that prints log lines does not exist yet), as "log: prefs: ..." after.
    std::vector<std::string> prefsLines;
    std::string otherErr;  ///< stderr without the store's lines
};

/// Runs lastbell headless on `prefs` with kScript; `setup` runs in the child
/// just before exec (limits, user) and returns "SKIP ..." when it cannot.
GameRun RunGame(const fs::path& dir, const fs::path& prefs, const std::function<std::string()>& setup = {}) {
    const fs::path script = dir / "script.txt";
    WriteBytes(script, kScript);
    fs::permissions(script, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::add);
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        if (setup) {
            const std::string why = setup();
            if (!why.empty()) {
                std::fputs(why.c_str(), stderr);
                ::_exit(77);
            }
        }
        const std::string prefsArg = "--prefs=" + prefs.string();
        const std::string scriptArg = "--script=" + script.string();
        const std::string contentArg = "--content=" LASTBELL_CONTENT_DIR;
        char* argv[] = {const_cast<char*>("lastbell"), const_cast<char*>("--headless"),
                        const_cast<char*>(scriptArg.c_str()), const_cast<char*>(prefsArg.c_str()),
                        const_cast<char*>(contentArg.c_str()), nullptr};
        ::execv(LASTBELL_EXE, argv);
        ::_exit(98);
    }
    ::close(out[1]);
    ::close(err[1]);
    GameRun r;
    // The script is short: its output fits the pipes, so read them in turn.
    const auto drain = [](int fd) {
        std::string s;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, size_t(n));
        ::close(fd);
        return s;
    };
    r.out = drain(out[0]);
    r.err = drain(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream errLines(r.err);
    for (std::string l; std::getline(errLines, l);) {
        if (l.rfind("prefs:", 0) == 0)
            r.prefsLines.push_back(l);
        else
            r.otherErr += l + "\n";
    }
    std::istringstream outLines(r.out);
    for (std::string l; std::getline(outLines, l);)
        if (l.rfind("log: prefs:", 0) == 0) r.prefsLines.push_back(l.substr(5));
    return r;
}

/// The game played the whole script: it read `xpBefore`, then its own write.
void ExpectPlayedOn(const GameRun& r, int xpBefore) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.otherErr, "");
    EXPECT_NE(r.out.find("pref XP = " + std::to_string(xpBefore) + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pref XP = 42\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scene = Empty\n"), std::string::npos) << r.out;
}

std::vector<std::string> Kept(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& n : test::NamesStartingWith(dir, "prefs.sqlite.damaged-"))
        if (!n.ends_with("-wal")) out.push_back(n);
    return out;
}

void MakeForeignDb(const fs::path& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT);"
                           "INSERT INTO photos(name) VALUES('beach'), ('mountain');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

TEST(BadPrefsGameRuns, AnUnusableFileIsKeptAsideAndTheGamePlaysOnAFreshStore) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& p) {
             std::string junk(8192, '\0');
             for (size_t i = 0; i < junk.size(); ++i) junk[i] = char((i * 131 + 7) % 251);
             WriteBytes(p, junk);
         },
         "not a Last Bell preferences file"},
        {"another program's database", [](const fs::path& p) { MakeForeignDb(p); }, "application_id"},
        {"a prefs file cut short",
         [](const fs::path& p) {
             {
                 auto s = OpenPrefsStore(p);
                 for (int i = 0; i < 200; ++i) s->SetString("k" + std::to_string(i), std::string(100, 'v'));
                 s->Save();
             }
             const std::string bytes = ReadBytes(p);
             WriteBytes(p, bytes.substr(0, bytes.size() / 2));
         },
         "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path path = dir / "prefs.sqlite";
        c.make(path);
        const std::string bytes = ReadBytes(path);
        const GameRun r = RunGame(dir.path(), path);
        ExpectPlayedOn(r, 0);
        ASSERT_EQ(r.prefsLines.size(), 1u) << r.out;
        EXPECT_NE(r.prefsLines[0].find(c.reason), std::string::npos) << r.prefsLines[0];
        const auto kept = Kept(dir.path());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(r.prefsLines[0].find("kept it as " + (dir / kept[0]).string()), std::string::npos);
        EXPECT_EQ(ReadBytes(dir / kept[0]), bytes) << "the kept file must be the old one, byte for byte";
        // What the run wrote went into the fresh file.
        auto s = OpenPrefsStore(path);
        EXPECT_EQ(s->GetInt("XP"), 42);
        EXPECT_EQ(s->GetFloat("Volume"), 0.5f);
    }
}

/// Drops root (which ignores permissions) for the "nobody" user.
std::string BecomeNobody() {
    if (::geteuid() != 0) return "";
    const struct passwd* pw = ::getpwnam("nobody");
    const uid_t uid = pw ? pw->pw_uid : 65534;
    const gid_t gid = pw ? pw->pw_gid : 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) return "SKIP cannot drop root";
    return "";
}

TEST(BadPrefsGameRuns, AReadOnlyFolderKeepsTheSavedValuesAndTheGamePlaysOn) {
    TempDir dir;
    const fs::path path = dir / "prefs.sqlite";
    {
        auto s = OpenPrefsStore(path);
        s->SetInt("XP", 1234);
    }
    const std::string bytes = ReadBytes(path);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const GameRun r = RunGame(dir.path(), path, [&]() -> std::string {
        std::string why = BecomeNobody();
        if (why.empty() && ::access(dir.path().c_str(), W_OK) == 0) why = "SKIP the folder is still writable";
        if (why.empty() && ::access(LASTBELL_EXE, X_OK) != 0) why = "SKIP the game cannot be run as nobody";
        return why;
    });
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
    if (r.exitCode == 77) GTEST_SKIP() << r.err;
    ExpectPlayedOn(r, 1234);
    ASSERT_EQ(r.prefsLines.size(), 1u) << r.out;
    EXPECT_NE(r.prefsLines[0].find("the saved preferences were read"), std::string::npos) << r.prefsLines[0];
    EXPECT_EQ(ReadBytes(path), bytes) << "a read-only store must not change";
    EXPECT_TRUE(Kept(dir.path()).empty());
}

TEST(BadPrefsGameRuns, AFullDiskKeepsTheOldFileAndTheGamePlaysOn) {
    TempDir dir;
    const fs::path path = dir / "prefs.sqlite";
    {
        auto s = OpenPrefsStore(path);
        s->SetInt("XP", 777);
        s->Save();
    }
    const std::string bytes = ReadBytes(path);
    const GameRun r = RunGame(dir.path(), path, [] {
        // No byte more fits on the disk; the ignored SIGXFSZ survives exec,
        // so writes fail with EFBIG instead of killing the game.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl {};
        ::getrlimit(RLIMIT_FSIZE, &rl);
        rl.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &rl);
        return std::string();
    });
    ExpectPlayedOn(r, 777);
    ASSERT_EQ(r.prefsLines.size(), 1u) << r.out;
    EXPECT_NE(r.prefsLines[0].find(path.string()), std::string::npos) << r.prefsLines[0];
    EXPECT_TRUE(Kept(dir.path()).empty()) << "a healthy file must never be moved aside for lack of space";
    // The saved value is still there for the next run.
    auto s = OpenPrefsStore(path);
    EXPECT_EQ(s->GetInt("XP"), 777);
}

}  // namespace
}  // namespace lb
