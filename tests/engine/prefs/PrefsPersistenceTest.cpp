// Values survive closing the store and, as the real evidence, a restart of
// the process: a fresh process (this test binary run again) writes and is
// then killed with SIGKILL, without Save and without destructors.

#include "PrefsTestUtil.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace lb {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

constexpr const char* kChildEnv = "LASTBELL_PREFS_TEST_CHILD";
constexpr const char* kPathEnv = "LASTBELL_PREFS_TEST_PATH";

// When this binary is started as a helper, it does its job before gtest even
// starts and never returns into main.
[[maybe_unused]] const bool kRanAsChild = [] {
    const char* job = std::getenv(kChildEnv);
    const char* path = std::getenv(kPathEnv);
    if (!job || !path) return false;
    Log::SetStderr(false);
    if (std::strcmp(job, "write-then-die") == 0) {
        auto s = OpenPrefsStore(path);
        test::ExactValues::Write(*s);
        s->SetInt("written.by", int32_t(::getpid()));
        std::raise(SIGKILL);  // an app kill: no Save, no destructor, no atexit
    } else if (std::strcmp(job, "verify") == 0) {
        auto s = OpenPrefsStore(path);
        const std::string failures = test::ExactValues::Check(*s);
        std::fputs(failures.c_str(), stderr);
        ::_exit(failures.empty() ? 0 : 1);
    }
    ::_exit(99);
}();

/// Starts this test binary anew as a helper process; returns its wait status.
int RunHelper(const std::string& job, const fs::path& path) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv(kChildEnv, job.c_str(), 1);
        ::setenv(kPathEnv, path.c_str(), 1);
        char arg0[] = "test_prefs-helper";
        char* argv[] = {arg0, nullptr};
        ::execv("/proc/self/exe", argv);
        ::_exit(98);  // exec failed
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(PrefsPersistence, ValuesSurviveCloseAndReopenExactly) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    {
        auto s = OpenPrefsStore(path);
        test::ExactValues::Write(*s);
    }
    auto s = OpenPrefsStore(path);
    EXPECT_EQ(test::ExactValues::Check(*s), "");
}

TEST(PrefsPersistence, ValuesSurviveAKilledProcessWithoutSave) {
    TempDir dir;
    const auto path = dir / "nested" / "deeper" / "prefs.sqlite";  // parents are created
    const int status = RunHelper("write-then-die", path);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // The writes sit in the WAL, which nobody checkpointed: proof that each
    // set was committed at once rather than at Save or exit.
    EXPECT_TRUE(fs::exists(path.string() + "-wal"));

    LogCapture log;
    auto s = OpenPrefsStore(path);
    EXPECT_NE(s->GetInt("written.by"), 0);
    EXPECT_NE(s->GetInt("written.by"), int32_t(::getpid()));
    s->DeleteKey("written.by");
    EXPECT_EQ(test::ExactValues::Check(*s), "");
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST(PrefsPersistence, AnotherProcessReadsWhatThisOneWrote) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    {
        auto s = OpenPrefsStore(path);
        test::ExactValues::Write(*s);
        s->Save();
    }
    const int status = RunHelper("verify", path);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(PrefsPersistence, DeletesAndReplacementsPersist) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    {
        auto s = OpenPrefsStore(path);
        s->SetInt("gone", 1);
        s->SetInt("kept", 2);
        s->SetInt("retyped", 3);
        s->DeleteKey("gone");
        s->SetString("retyped", "now a string");
    }
    {
        auto s = OpenPrefsStore(path);
        EXPECT_FALSE(s->HasKey("gone"));
        EXPECT_EQ(s->GetInt("kept"), 2);
        EXPECT_EQ(s->GetInt("retyped"), 0);
        EXPECT_EQ(s->GetString("retyped"), "now a string");
        s->DeleteAll();
    }
    auto s = OpenPrefsStore(path);
    EXPECT_TRUE(s->All().empty());
}

TEST(PrefsPersistence, SaveCheckpointsTheWalIntoTheFile) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    auto s = OpenPrefsStore(path);
    for (int i = 0; i < 50; ++i) s->SetInt("k" + std::to_string(i), i);
    const auto wal = fs::path(path.string() + "-wal");
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_GT(fs::file_size(wal), 0u);
    s->Save();
    // Everything is in the main file now; the WAL was emptied.
    EXPECT_EQ(fs::file_size(wal), 0u);
    // A copy of the main file alone (no WAL) has every value.
    const auto copy = dir / "copy.sqlite";
    fs::copy_file(path, copy);
    auto c = OpenPrefsStore(copy);
    EXPECT_EQ(c->All().size(), 50u);
    EXPECT_EQ(c->GetInt("k49"), 49);
}

TEST(PrefsPersistence, FileIsMarkedAsOurs) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    OpenPrefsStore(path)->SetInt("x", 1);
    const std::string bytes = test::ReadBytes(path);
    ASSERT_GE(bytes.size(), 100u);
    EXPECT_EQ(bytes.substr(0, 16), std::string("SQLite format 3\0", 16));
    // Header offset 68: application_id, big-endian "LBEL"; 60: user_version 1.
    EXPECT_EQ(bytes.substr(68, 4), "LBEL");
    EXPECT_EQ(bytes.substr(60, 4), std::string("\0\0\0\1", 4));
    // Offset 18/19: file format versions 2 = WAL.
    EXPECT_EQ(int(bytes[18]), 2);
    EXPECT_EQ(int(bytes[19]), 2);
}

}  // namespace
}  // namespace lb
