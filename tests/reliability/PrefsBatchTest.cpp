// Batches: the writes of one batch reach the file together or not at all,
// whatever moment the process dies at, and also when the disk is full.

#include "engine/prefs/PrefsTestUtil.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace lb {
namespace {

using test::RunInChild;
using test::TempDir;
namespace fs = std::filesystem;

using Values = std::map<std::string, PrefsStore::Value>;

/// Runs `body` on the store at `path` in a child that is then killed without
/// closing anything, and returns what a fresh open finds.
Values AfterKill(const fs::path& path, const std::function<void(PrefsStore&)>& body) {
    // SIGKILL runs no destructors, so the store is never closed and a batch the body left open is
    // never ended. The return is reached only if the raise fails, and then the child exits
    // normally and the check below fails.
    const auto r = RunInChild([&]() -> std::string {
        Log::SetStderr(false);
        auto s = OpenPrefsStore(path);
        body(*s);
        std::raise(SIGKILL);
        return "not killed";
    });
    EXPECT_FALSE(r.exited) << r.failures;
    // Capture starts before the open, so a complaint about the state the killed process left
    // behind fails the test too.
    LogCapture log;
    auto s = OpenPrefsStore(path);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    return s->All();
}

// Must match WriteBefore. Tests compare it with All(), so a missing or an extra key fails as
// surely as a wrong value.
const Values kBefore = {{"XP", int32_t(100)}, {"ReturnFromGame", int32_t(1)}, {"PLUS_XP", int32_t(40)}};

// The store is closed on return, so callers start from a file that no other handle holds open.
void WriteBefore(const fs::path& path) {
    auto s = OpenPrefsStore(path);
    s->SetInt("XP", 100);
    s->SetInt("ReturnFromGame", 1);
    s->SetInt("PLUS_XP", 40);
}

// Turns kBefore's XP 100 into 140. CollectedPictures is absent from kBefore, so that key alone
// betrays a batch written in part. PLUS_XP stays, so booking twice would give 180.
void Book(PrefsStore& s) {
    s.SetInt("XP", s.GetInt("XP") + s.GetInt("PLUS_XP"));
    s.SetInt("ReturnFromGame", 0);
    s.SetInt("CollectedPictures", 0);
}

TEST(PrefsBatch, AKilledProcessKeepsAWholeBatchOrNoneOfIt) {
    const Values booked = {{"XP", int32_t(140)},
                           {"ReturnFromGame", int32_t(0)},
                           {"PLUS_XP", int32_t(40)},
                           {"CollectedPictures", int32_t(0)}};
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> body;
        Values want;
    };
    const Case cases[] = {
        {"killed inside the batch",
         [](PrefsStore& s) {
             // A bare BeginBatch, because a PrefsBatch would end the batch on leaving the lambda,
             // before the kill.
             s.BeginBatch();
             Book(s);
             if (s.GetInt("XP") != 140) std::abort();  // reads see the batch at once
         },
         kBefore},
        {"killed after the batch", [](PrefsStore& s) { PrefsBatch b(s); Book(s); }, booked},
        {"killed between nested ends",
         [](PrefsStore& s) {
             // This outer level is never ended; only the inner guard closes, which leaves the
             // batch one level deep at the kill.
             s.BeginBatch();
             {
                 PrefsBatch inner(s);
                 Book(s);
             }
             // Only the outermost end writes.
         },
         kBefore},
        {"nested, both ended",
         [](PrefsStore& s) {
             PrefsBatch outer(s);
             s.SetInt("XP", 1);
             {
                 PrefsBatch inner(s);
                 Book(s);  // XP 1 + 40
             }
         },
         {{"XP", int32_t(41)}, {"ReturnFromGame", int32_t(0)}, {"PLUS_XP", int32_t(40)}, {"CollectedPictures", int32_t(0)}}},
        {"Save inside the batch writes nothing yet",
         [](PrefsStore& s) {
             s.BeginBatch();
             Book(s);
             s.Save();
         },
         kBefore},
        {"deletes and delete-all in a batch",
         [](PrefsStore& s) {
             PrefsBatch b(s);
             // DeleteAll has to drop this pending key as well as the three in the file, while the
             // writes after it survive. XP is set and deleted again, so two keys remain.
             s.SetInt("gone", 1);
             s.DeleteAll();
             s.SetString("GameLevel", "Menu");
             s.SetInt("XP", 7);
             s.DeleteKey("XP");
             s.SetFloat("Volume", 0.5f);
         },
         {{"GameLevel", std::string("Menu")}, {"Volume", 0.5f}}},
        {"a value set back to what the file holds",
         [](PrefsStore& s) {
             PrefsBatch b(s);
             // The 100 must replace the pending 5 even though the file already holds 100; skipping
             // it as unchanged would leave 5 to be written.
             s.SetInt("XP", 5);
             s.SetInt("XP", 100);
             s.SetInt("ReturnFromGame", 0);
         },
         {{"XP", int32_t(100)}, {"ReturnFromGame", int32_t(0)}, {"PLUS_XP", int32_t(40)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path path = dir / "prefs.sqlite";
        WriteBefore(path);
        EXPECT_EQ(AfterKill(path, c.body), c.want);
    }
}

TEST(PrefsBatch, SaveInsideABatchHappensWhenItEnds) {
    TempDir dir;
    const fs::path path = dir / "prefs.sqlite";
    WriteBefore(path);
    auto s = OpenPrefsStore(path);
    {
        PrefsBatch b(*s);
        Book(*s);
        s->Save();
        // Measured while the batch is still open: a write to the database would have made the WAL
        // grow. A missing WAL file throws here and fails the test.
        EXPECT_EQ(fs::file_size(path.string() + "-wal"), 0u) << "saved half a batch";
    }
    // Saved: the WAL was copied into the file and emptied.
    EXPECT_EQ(fs::file_size(path.string() + "-wal"), 0u);
    // The first store is still open, so this second one can see 140 only if it reached the disk.
    auto other = OpenPrefsStore(path);
    EXPECT_EQ(other->GetInt("XP"), 140);
}

TEST(PrefsBatch, AFullDiskKeepsTheOldFileWholeAndWritesTheBatchLater) {
    TempDir dir;
    const fs::path path = dir / "prefs.sqlite";
    WriteBefore(path);
    {
        auto s = OpenPrefsStore(path);
        s->Save();  // an empty WAL: the next commit must grow it
    }
    // The disk fills up, the batch fails, and the game dies with it still full.
    auto r = RunInChild([&]() -> std::string {
        Log::SetStderr(false);
        auto s = OpenPrefsStore(path);
        // Without this, the first write past the limit would kill the child before its checks run;
        // ignored, the signal becomes a failed write.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl {};
        ::getrlimit(RLIMIT_FSIZE, &rl);
        // Set only after the open, so opening is unaffected. The batch carries 50 × 200 = 10000
        // characters of bulk values, far more than 1024 bytes.
        rl.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &rl);
        LogCapture log;
        {
            PrefsBatch b(*s);
            Book(*s);
            for (int i = 0; i < 50; ++i) s->SetString("bulk." + std::to_string(i), std::string(200, 'x'));
        }
        std::string f;
        if (log.Lines().size() != 1 || log.Lines()[0].find("cannot write") == std::string::npos)
            f += "want one 'cannot write' line, got " + std::to_string(log.Lines().size()) + "\n";
        // Reads must still give the booked values, 100 + 40 and 0, although the file refused them.
        if (s->GetInt("XP") != 140 || s->GetInt("ReturnFromGame") != 0) f += "the run lost the booking\n";
        // Returning makes the child exit normally, which the parent reports together with this
        // text.
        if (!f.empty()) return f;
        std::raise(SIGKILL);
        return "not killed";
    });
    EXPECT_FALSE(r.exited) << r.failures;
    {
        LogCapture log;
        auto s = OpenPrefsStore(path);
        EXPECT_EQ(s->All(), kBefore) << "the file holds part of the batch";
        EXPECT_TRUE(log.Lines().empty());
    }

    // Same again, but space comes back: the next write brings the whole batch.
    r = RunInChild([&]() -> std::string {
        Log::SetStderr(false);
        auto s = OpenPrefsStore(path);
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl {};
        ::getrlimit(RLIMIT_FSIZE, &rl);
        // Only the soft limit is lowered, so the process may raise it back to this value later.
        const rlim_t was = rl.rlim_cur;
        rl.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &rl);
        {
            PrefsBatch b(*s);
            Book(*s);
            for (int i = 0; i < 50; ++i) s->SetString("bulk." + std::to_string(i), std::string(200, 'x'));
        }
        rl.rlim_cur = was;
        ::setrlimit(RLIMIT_FSIZE, &rl);
        // An ordinary write outside any batch, with no Save or close after it, so this call alone
        // must commit the failed batch along with Volume.
        s->SetFloat("Volume", 0.25f);
        std::raise(SIGKILL);
        return "not killed";
    });
    EXPECT_FALSE(r.exited) << r.failures;
    auto s = OpenPrefsStore(path);
    // The first child left the file at XP 100, so one booking gives 140.
    EXPECT_EQ(s->GetInt("XP"), 140);
    EXPECT_EQ(s->GetInt("ReturnFromGame"), 0);
    EXPECT_EQ(s->GetString("bulk.49"), std::string(200, 'x'));
    EXPECT_EQ(s->GetFloat("Volume"), 0.25f);
    // The three starting keys plus CollectedPictures, the 50 bulk strings and Volume: 55 in all.
    EXPECT_EQ(s->All().size(), 4u + 50u + 1u);
}

TEST(PrefsBatch, AMemoryStoreTakesBatchesToo) {
    for (const char* where : {":memory:", ""}) {
        SCOPED_TRACE(where);
        LogCapture log;  // "" logs that it keeps everything in memory
        auto s = OpenPrefsStore(where);
        {
            PrefsBatch b(*s);
            s->SetInt("XP", 3);
            s->Save();
            EXPECT_EQ(s->GetInt("XP"), 3);
        }
        // The guard has already ended the batch; the write and read that follow show the store
        // still works after the surplus call.
        s->EndBatch();  // one end too many is ignored
        s->SetInt("XP", 4);
        EXPECT_EQ(s->GetInt("XP"), 4);
    }
}

}  // namespace
}  // namespace lb
