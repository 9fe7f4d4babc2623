// A damaged file, or one that is not ours, is moved aside intact and named in
// one log line; a fresh store takes its place. Nothing is silently emptied.

#include "PrefsTestUtil.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <ctime>
#include <regex>
#include <set>

namespace lb {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

/// Builds a database with plain SQLite, as another program would.
void MakeDb(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The text belongs to SQLite and is null on success, so it is copied before being freed. The
    // assertion on rc waits until the database is closed, so a failing statement does not leave it
    // open.
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Looking for the prefix at position 0 only keeps lines that start with it; log lines from
// elsewhere do not disturb the counts.
std::vector<std::string> PrefsLines(const LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& l : log.Lines())
        if (l.rfind("prefs:", 0) == 0) out.push_back(l);
    return out;
}

/// The moved-aside databases next to `path` (not their -wal files).
std::vector<std::string> KeptFiles(const fs::path& path) {
    std::vector<std::string> out;
    // Side files carry the kept database's name plus a suffix, so without this filter one moved
    // database with a WAL would count as two.
    for (auto& n : test::NamesStartingWith(path.parent_path(), path.filename().string() + ".damaged-"))
        if (!n.ends_with("-wal") && !n.ends_with("-shm") && !n.ends_with("-journal")) out.push_back(n);
    return out;
}

/// What opening a bad file must do: one line naming the file and where it
/// went, the old bytes kept byte for byte, a fresh working store in its
/// place. Returns the kept path.
fs::path ExpectMovedAside(const fs::path& path, const std::string& originalBytes, const char* reasonPart) {
    // The capture has to exist before the open, which is when the line is written.
    LogCapture log;
    auto s = OpenPrefsStore(path);
    EXPECT_NE(s, nullptr);
    // The function returns a path, so ASSERT is not available. Failures are recorded with EXPECT
    // and an empty path is returned, which a caller can test for.
    if (!s) return {};
    const auto lines = PrefsLines(log);
    EXPECT_EQ(lines.size(), 1u) << (lines.empty() ? "no line" : lines.back());
    if (lines.size() != 1) return {};
    const std::string& line = lines[0];
    EXPECT_NE(line.find(path.string()), std::string::npos) << line;
    EXPECT_NE(line.find(reasonPart), std::string::npos) << line;

    const auto kept = KeptFiles(path);
    EXPECT_EQ(kept.size(), 1u);
    if (kept.size() != 1) return {};
    const fs::path keptPath = path.parent_path() / kept[0];
    // Eight digits, six digits and, if that name was taken, a counter. The base name is fixed in
    // the pattern, so callers must name their file prefs.sqlite.
    EXPECT_TRUE(std::regex_match(kept[0], std::regex(R"(prefs\.sqlite\.damaged-\d{8}-\d{6}(-\d+)?)"))) << kept[0];
    EXPECT_NE(line.find("kept it as " + keptPath.string()), std::string::npos) << line;
    EXPECT_EQ(ReadBytes(keptPath), originalBytes) << "the kept file must be exactly the damaged one";

    // The fresh store is empty, works, and persists.
    EXPECT_TRUE(s->All().empty());
    s->SetString("fresh", "yes");
    // Closing the store first makes the second open read the value from disk instead of from the
    // old object. The size of 1 then shows that no old rows came across. The "fresh" key stays in
    // the file, and the WAL test relies on it later.
    s.reset();
    auto again = OpenPrefsStore(path);
    EXPECT_EQ(again->GetString("fresh"), "yes");
    EXPECT_EQ(again->All().size(), 1u);
    return keptPath;
}

TEST(PrefsDamage, GarbageBytesAreMovedAside) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    std::string garbage = "this is not a database at all\n";
    // A fixed formula gives the same bytes on each run, so a failure can be repeated. The leading
    // text already rules out a SQLite header.
    for (int i = 0; i < 4096; ++i) garbage += char((i * 131 + 7) & 0xff);
    WriteBytes(path, garbage);
    ExpectMovedAside(path, garbage, "file is not a database");
}

TEST(PrefsDamage, ShortGarbageFileIsMovedAside) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    // At 14 bytes this is shorter than SQLite's 100-byte header, unlike the garbage in the test
    // above.
    WriteBytes(path, "{\"volume\": 3}\n");  // somebody's JSON
    ExpectMovedAside(path, "{\"volume\": 3}\n", "not a database");
}

TEST(PrefsDamage, AnotherProgramsDatabaseIsMovedAsideIntact) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    MakeDb(path,
           "CREATE TABLE highscores(name TEXT, score INTEGER);"
           "INSERT INTO highscores VALUES('ann', 100), ('bob', 90);");
    const std::string bytes = ReadBytes(path);
    // A database that never set an application_id reports 0, so plain SQLite files are told apart
    // by this mark alone.
    const fs::path kept = ExpectMovedAside(path, bytes, "application_id 0x00000000, ours is 0x4C42454C");
    // Still the other program's database, rows and all.
    sqlite3* db = nullptr;
    // Opened read-only, so that looking at the kept file cannot change it.
    ASSERT_EQ(sqlite3_open_v2(kept.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sum(score) FROM highscores", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // 100 + 90, so both rows survived.
    EXPECT_EQ(sqlite3_column_int(st, 0), 190);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(PrefsDamage, WrongApplicationIdIsNotOurs) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    // Our table shape, but another program's mark.
    MakeDb(path,
           "PRAGMA application_id = 305419896;"  // 0x12345678
           "PRAGMA user_version = 1;"
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
           "INSERT INTO prefs VALUES('a', 1, 5);");
    // Version and columns are as expected here, which leaves the application_id as the only ground
    // for refusal.
    ExpectMovedAside(path, ReadBytes(path), "application_id 0x12345678");
}

TEST(PrefsDamage, TableOfTheWrongShapeIsMovedAside) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    // 1279411532 is 0x4C42454C in decimal. With the id and version right, opening gets as far as
    // the columns, where this table has two instead of three.
    MakeDb(path,
           "PRAGMA application_id = 1279411532;"  // ours
           "PRAGMA user_version = 1;"
           "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT);"
           "INSERT INTO prefs VALUES('volume', '3');");
    ExpectMovedAside(path, ReadBytes(path), "wrong columns");
}

TEST(PrefsDamage, MissingTableIsMovedAside) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    MakeDb(path,
           "PRAGMA application_id = 1279411532;"
           "PRAGMA user_version = 1;"
           "CREATE TABLE other(x);");
    ExpectMovedAside(path, ReadBytes(path), "missing");
}

TEST(PrefsDamage, RowWithAValueOfTheWrongKindIsMovedAside) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    // Both rows claim type 1, but one holds text. The value column has no declared type, so SQLite
    // stores the text unchanged. One such row condemns the whole file: 'good' is not carried over,
    // as the fresh store must be empty.
    MakeDb(path,
           "PRAGMA application_id = 1279411532;"
           "PRAGMA user_version = 1;"
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
           "INSERT INTO prefs VALUES('good', 1, 5), ('bad', 1, 'not an int');");
    ExpectMovedAside(path, ReadBytes(path), "'bad'");
}

/// A real prefs file with enough rows to span many pages, checkpointed and
/// closed so that the main file holds everything.
std::string MakeBigPrefsFile(const fs::path& path) {
    {
        auto s = OpenPrefsStore(path);
        // 400 values of 200 characters are 80,000 bytes before keys and overhead, enough to pass
        // the 20-page check below.
        for (int i = 0; i < 400; ++i) s->SetString("key." + std::to_string(i), std::string(200, char('a' + i % 26)));
        s->Save();
    }
    // The store has been destroyed at the end of the block above. A leftover WAL would mean that
    // the bytes read next are not the whole database.
    EXPECT_FALSE(fs::exists(path.string() + "-wal"));
    const std::string bytes = ReadBytes(path);
    EXPECT_GT(bytes.size(), 20u * 4096u);
    return bytes;
}

TEST(PrefsDamage, TruncatedPrefsFileIsMovedAside) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    const std::string bytes = MakeBigPrefsFile(path);
    // The file is a whole number of 4096-byte pages, so half of it plus 1234 never ends on a page
    // boundary. The header survives, which is why the reason is damage and not a foreign file.
    const std::string half = bytes.substr(0, bytes.size() / 2 + 1234);  // cut mid-page
    WriteBytes(path, half);
    ExpectMovedAside(path, half, "damaged");
}

TEST(PrefsDamage, CorruptPageFailsTheIntegrityCheck) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    // The integer division rounds down to a page start: with 25 pages, page 12 begins at byte
    // 49152. The first page, with the header, stays intact, and so does the length, so the fault
    // shows only when the contents are checked.
    std::string bytes = MakeBigPrefsFile(path);
    // Scribble over a page in the middle, keeping the size.
    const size_t page = 4096, at = (bytes.size() / page / 2) * page;
    for (size_t i = 0; i < page; ++i) bytes[at + i] = char((i * 37 + 11) & 0xff);
    WriteBytes(path, bytes);
    ExpectMovedAside(path, bytes, "damaged");
}

TEST(PrefsDamage, WalOfAForeignDatabaseGoesAlongAndDoesNotAttachToTheNewOne) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    const std::string walPath = path.string() + "-wal";
    // Another program's WAL database, killed with its rows still in the WAL.
    const test::ChildResult child = test::RunInChild([&] {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; CREATE TABLE notes(t TEXT);"
                     "INSERT INTO notes VALUES('only in the wal');",
                     nullptr, nullptr, nullptr);
        // A normal close would copy the WAL into the main file and delete it. SIGKILL allows no
        // cleanup, so the row stays in the WAL. The return below is reached only if the signal
        // failed.
        std::raise(SIGKILL);
        return std::string("not killed");
    });
    ASSERT_FALSE(child.exited);
    ASSERT_TRUE(fs::exists(walPath));
    // Both files are read before anything opens them again, since opening a database with a
    // leftover WAL can change either one.
    const std::string mainBytes = ReadBytes(path);
    const std::string walBytes = ReadBytes(walPath);
    ASSERT_GT(walBytes.size(), 0u);

    const fs::path kept = ExpectMovedAside(path, mainBytes, "application_id 0x00000000");
    ASSERT_FALSE(kept.empty());
    // SQLite finds a WAL by adding "-wal" to the database name, so it has to be renamed in step
    // with the main file or its rows are lost.
    EXPECT_EQ(ReadBytes(kept.string() + "-wal"), walBytes) << "the WAL must go along, untouched";

    // The kept copy is complete: its WAL still holds the row.
    sqlite3* db = nullptr;
    // This comes after the byte comparisons because opening and closing the kept copy may fold its
    // WAL into the main file.
    ASSERT_EQ(sqlite3_open(kept.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT t FROM notes", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The text belongs to the statement, so it is compared before sqlite3_finalize.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "only in the wal");
    sqlite3_finalize(st);
    sqlite3_close(db);

    // And the new store did not pick up the old WAL.
    LogCapture log;
    auto s = OpenPrefsStore(path);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    // ExpectMovedAside wrote this value; reading it back without any log line shows that the new
    // database is whole.
    EXPECT_EQ(s->GetString("fresh"), "yes");
}

TEST(PrefsDamage, DamagedFileLeavesNoEmptySideFilesBehind) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    const std::string bytes = MakeBigPrefsFile(path);
    const std::string cut = bytes.substr(0, bytes.size() / 3);
    WriteBytes(path, cut);
    ExpectMovedAside(path, cut, "damaged");
    // Reading the WAL-mode file made an empty WAL; it held nothing and is gone.
    EXPECT_EQ(test::NamesStartingWith(dir.path(), "prefs.sqlite.damaged-").size(), 1u);
}

TEST(PrefsDamage, KeptNameGetsACounterWhenTaken) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    // Occupy the names for the next few seconds, so that whenever the open
    // happens, its plain name is taken.
    const std::time_t now = std::time(nullptr);
    std::vector<fs::path> decoys;
    // Five names, from now to four seconds ahead, in local time like the store's own stamps. An
    // open within that span finds its plain name occupied.
    for (int d = 0; d < 5; ++d) {
        const std::time_t t = now + d;
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        decoys.push_back(path.string() + ".damaged-" + stamp);
        WriteBytes(decoys.back(), "decoy " + std::to_string(d));
    }
    WriteBytes(path, std::string(8192, 'g'));
    LogCapture log;
    auto s = OpenPrefsStore(path);
    // Taken names must never be overwritten, so each decoy still has its own text.
    for (size_t d = 0; d < decoys.size(); ++d) EXPECT_EQ(ReadBytes(decoys[d]), "decoy " + std::to_string(d));
    const auto all = KeptFiles(path);
    ASSERT_EQ(all.size(), decoys.size() + 1);
    bool found = false;
    for (const auto& n : all)
        if (std::regex_match(n, std::regex(R"(prefs\.sqlite\.damaged-\d{8}-\d{6}-2)"))) {
            found = true;
            EXPECT_EQ(ReadBytes(dir / n), std::string(8192, 'g'));
            EXPECT_TRUE(log.Contains("kept it as " + (dir / n).string()));
        }
    EXPECT_TRUE(found);
}

TEST(PrefsDamage, TwoDamagedFilesInARowAreBothKept) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    WriteBytes(path, std::string(5000, '1'));
    OpenPrefsStore(path).reset();
    // The first open left a fresh store here. Its side files are removed so that they cannot be
    // taken for those of the second bad file; remove does nothing if they are already gone.
    std::filesystem::remove(path.string() + "-wal");
    std::filesystem::remove(path.string() + "-shm");
    WriteBytes(path, std::string(5000, '2'));
    OpenPrefsStore(path).reset();
    const auto kept = KeptFiles(path);
    ASSERT_EQ(kept.size(), 2u);
    // Two opens within one second differ only by the counter, and a set compares the contents
    // without depending on which name comes first.
    std::set<std::string> contents{ReadBytes(dir / kept[0]), ReadBytes(dir / kept[1])};
    EXPECT_EQ(contents, (std::set<std::string>{std::string(5000, '1'), std::string(5000, '2')}));
}

TEST(PrefsDamage, EmptyFileIsSimplyANewStore) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    // SQLite treats a zero-length file as a new, empty database, so there is nothing to keep and
    // nothing to report.
    WriteBytes(path, "");
    LogCapture log;
    auto s = OpenPrefsStore(path);
    s->SetInt("x", 1);
    EXPECT_TRUE(PrefsLines(log).empty());
    EXPECT_TRUE(test::NamesStartingWith(dir.path(), "prefs.sqlite.damaged-").empty());
}

TEST(PrefsDamage, NewerSchemaIsLeftUntouchedAndTheRunUsesMemory) {
    TempDir dir;
    const auto path = dir / "prefs.sqlite";
    // The extra column would also fail the column check, so the newer version has to decide first;
    // otherwise the file would be moved aside.
    MakeDb(path,
           "PRAGMA application_id = 1279411532;"
           "PRAGMA user_version = 7;"
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, extra) WITHOUT ROWID;"
           "INSERT INTO prefs VALUES('a', 1, 5, 'x');");
    const std::string bytes = ReadBytes(path);
    LogCapture log;
    {
        auto s = OpenPrefsStore(path);
        const auto lines = PrefsLines(log);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("newer version"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(path.string()), std::string::npos) << lines[0];
        s->SetInt("b", 2);
        EXPECT_EQ(s->GetInt("b"), 2);
        // Even an explicit Save must leave the file alone. The bytes are compared after the block,
        // so the store's destruction is covered as well.
        s->Save();
    }
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_TRUE(test::NamesStartingWith(dir.path(), "prefs.sqlite.damaged-").empty());
}

}  // namespace
}  // namespace lb
