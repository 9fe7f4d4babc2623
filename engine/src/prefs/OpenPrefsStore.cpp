// Opening the preferences database: recognising our own file, moving aside a
// damaged or foreign one, and falling back to memory when nothing can be
// written. Never throws for a bad file.

#include "SqlitePrefsStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace lb {
namespace fs = std::filesystem;
using prefs_detail::kApplicationId;
using prefs_detail::kSchemaVersion;
using prefs_detail::SqlitePrefsStore;
using prefs_detail::StoredType;

namespace {

using Values = std::unordered_map<std::string, PrefsStore::Value>;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

enum class Outcome {
    Ok,           ///< usable read-write database
    ReadOnly,     ///< valid, values loaded, but it cannot be written
    Damaged,      ///< damaged or not ours: move it aside
    Newer,        ///< ours, but from a newer schema: leave it alone
    Unavailable,  ///< cannot be opened or used (permissions, disk, locks)
};

struct Attempt {
    Outcome outcome = Outcome::Unavailable;
    std::string reason;
    DbPtr db;
    Values values;
};

/// Only these codes say something about the file's contents; every other
/// failure (permissions, I/O, full disk, locks) is about the place, and must
/// never get a healthy file moved aside.
bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

/// Log lines are single lines: SQLite's integrity report has several.
std::string OneLine(std::string s) {
    const std::string banner = "*** in database main ***";
    if (const size_t at = s.find(banner); at != std::string::npos) s.erase(at, banner.size());
    std::string out;
    for (char c : s) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    const char* msg = db ? sqlite3_errmsg(db) : nullptr;
    if (msg && text != msg) text += std::string(": ") + msg;
    return text;
}

Attempt Fail(sqlite3* db, int rc) {
    Attempt a;
    a.outcome = IsDamageCode(rc) ? Outcome::Damaged : Outcome::Unavailable;
    a.reason = OneLine(ErrorText(db, rc));
    return a;
}

Attempt Damaged(const std::string& reason) {
    Attempt a;
    a.outcome = Outcome::Damaged;
    a.reason = OneLine(reason);
    return a;
}

/// Runs a statement that yields one integer.
int QueryInt(sqlite3* db, const char* sql, int64_t* out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    *out = sqlite3_column_int64(raw, 0);
    return SQLITE_OK;
}

int QueryText(sqlite3* db, const char* sql, std::string* out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    *out = text ? text : "";
    return SQLITE_OK;
}

std::string Hex32(int64_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08llX", static_cast<unsigned long long>(uint32_t(v)));
    return buf;
}

std::string Quoted(const std::string& s) {
    constexpr size_t kMax = 40;
    return "'" + (s.size() > kMax ? s.substr(0, kMax) + "..." : s) + "'";
}

/// True when the prefs table has exactly the columns this build writes.
int CheckShape(sqlite3* db, bool* ok) {
    *ok = false;
    int64_t tables = 0;
    int rc = QueryInt(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", &tables);
    if (rc != SQLITE_OK) return rc;
    if (tables != 1) return SQLITE_OK;
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return rc;
    static const char* const kNames[] = {"key", "type", "value"};
    int n = 0;
    bool same = true;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
        const int pk = sqlite3_column_int(raw, 5);
        if (n >= 3 || !name || std::string(name) != kNames[n] || (pk == 1) != (n == 0)) same = false;
        ++n;
    }
    if (rc != SQLITE_DONE) return rc;
    *ok = same && n == 3;
    return SQLITE_OK;
}

/// Reads every row into `values`; a row that this build could not have
/// written makes the file damaged (returned in `bad`).
int LoadRows(sqlite3* db, Values* values, std::string* bad) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (sqlite3_column_type(raw, 0) != SQLITE_TEXT) {
            *bad = "a key that is not text";
            return SQLITE_OK;
        }
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)),
                        size_t(sqlite3_column_bytes(raw, 0)));
        const int64_t type = sqlite3_column_int64(raw, 1);
        const int vtype = sqlite3_column_type(raw, 2);
        bool good = false;
        if (type == int64_t(StoredType::Int) && vtype == SQLITE_INTEGER) {
            const int64_t v = sqlite3_column_int64(raw, 2);
            if (v >= INT32_MIN && v <= INT32_MAX) {
                (*values)[key] = int32_t(v);
                good = true;
            }
        } else if (type == int64_t(StoredType::Float) && (vtype == SQLITE_FLOAT || vtype == SQLITE_INTEGER)) {
            const double d = sqlite3_column_double(raw, 2);
            if (!std::isfinite(d) || std::fabs(d) <= double(FLT_MAX)) {
                (*values)[key] = float(d);
                good = true;
            }
        } else if (type == int64_t(StoredType::Float) && vtype == SQLITE_BLOB && sqlite3_column_bytes(raw, 2) == 4) {
            // A NaN, kept as its exact bits (little-endian).
            const auto* b = static_cast<const unsigned char*>(sqlite3_column_blob(raw, 2));
            const uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
            (*values)[key] = std::bit_cast<float>(bits);
            good = true;
        } else if (type == int64_t(StoredType::String) && vtype == SQLITE_TEXT) {
            (*values)[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, 2)),
                                         size_t(sqlite3_column_bytes(raw, 2)));
            good = true;
        }
        if (!good) {
            *bad = "the value of key " + Quoted(key) + " is not of a kind this game writes";
            return SQLITE_OK;
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

constexpr const char* kCreateSql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs("
    "  key   TEXT PRIMARY KEY NOT NULL,"
    // StoredType: 1 int, 2 float, 3 string. Not "IN (1, 2, 3)": SQLite
    // builds a temporary index for such a list on every insert, which made
    // each set several times slower.
    "  type  INTEGER NOT NULL CHECK(type BETWEEN 1 AND 3),"
    "  value"  // no declared type: no affinity, values stay exactly as bound
    ") WITHOUT ROWID;"
    "PRAGMA application_id = 1279411532;"  // kApplicationId, 0x4C42454C "LBEL"
    "PRAGMA user_version = 1;"             // kSchemaVersion
    "COMMIT;";
static_assert(kApplicationId == 1279411532 && kSchemaVersion == 1, "keep kCreateSql in step");

enum class Access {
    ReadWrite,
    ReadOnly,   ///< SQLite's read-only mode (needs the -shm of a WAL file, or a writable folder)
    Immutable,  ///< a file in a read-only folder, with no WAL: read it as it is
};

/// "file:" URI for `path` with `query`, escaping what a URI cannot hold.
std::string FileUri(const fs::path& path, const char* query) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    std::error_code ec;
    const fs::path abs = fs::absolute(path, ec);
    for (const unsigned char c : (ec ? path : abs).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?" + query;
}

/// Opens and checks the database at `path`. Unless `access` is ReadWrite
/// nothing is written and a missing table is not created.
Attempt TryOpen(const fs::path& path, Access access) {
    sqlite3* raw = nullptr;
    const bool readOnly = access != Access::ReadWrite;
    int rc;
    if (access == Access::Immutable) {
        rc = sqlite3_open_v2(FileUri(path, "mode=ro&immutable=1").c_str(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    } else {
        rc = sqlite3_open_v2(path.c_str(), &raw,
                             readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), nullptr);
    }
    DbPtr db(raw);
    if (rc != SQLITE_OK) return Fail(raw, rc);
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 250);
    // While the file is being checked, closing must not copy a WAL into it:
    // a damaged file is to be kept exactly as it was found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    int64_t appId = 0, version = 0, objects = 0;
    if ((rc = QueryInt(raw, "PRAGMA application_id", &appId)) != SQLITE_OK) return Fail(raw, rc);
    if ((rc = QueryInt(raw, "PRAGMA user_version", &version)) != SQLITE_OK) return Fail(raw, rc);
    if ((rc = QueryInt(raw, "SELECT count(*) FROM sqlite_master", &objects)) != SQLITE_OK) return Fail(raw, rc);

    Attempt ok;
    ok.outcome = Outcome::Ok;
    if (appId == 0 && version == 0 && objects == 0) {
        // A new (or empty) file: nothing in it to lose. The table and our
        // marks are written in one transaction, so a crash here leaves an
        // empty file that the next start treats the same way.
        if (readOnly) {
            ok.outcome = Outcome::ReadOnly;
            ok.db = std::move(db);
            return ok;
        }
        std::string mode;
        if ((rc = QueryText(raw, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return Fail(raw, rc);
        if ((rc = sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return Fail(raw, rc);
        if ((rc = sqlite3_exec(raw, kCreateSql, nullptr, nullptr, nullptr)) != SQLITE_OK) {
            Attempt a = Fail(raw, rc);
            if (!sqlite3_get_autocommit(raw)) sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
            return a;
        }
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        ok.db = std::move(db);
        return ok;
    }
    if (appId != kApplicationId)
        return Damaged("application_id " + Hex32(appId) + ", ours is " + Hex32(kApplicationId));
    if (version > kSchemaVersion) {
        Attempt a;
        a.outcome = Outcome::Newer;
        a.reason = "schema version " + std::to_string(version) + ", this build reads " + std::to_string(kSchemaVersion);
        return a;
    }
    if (version != kSchemaVersion) return Damaged("unknown schema version " + std::to_string(version));

    std::string integrity;
    if ((rc = QueryText(raw, "PRAGMA integrity_check(1)", &integrity)) != SQLITE_OK) return Fail(raw, rc);
    if (integrity != "ok") return Damaged("integrity check failed: " + integrity);

    bool shapeOk = false;
    if ((rc = CheckShape(raw, &shapeOk)) != SQLITE_OK) return Fail(raw, rc);
    if (!shapeOk) return Damaged("the prefs table is missing or has the wrong columns");

    std::string bad;
    if ((rc = LoadRows(raw, &ok.values, &bad)) != SQLITE_OK) return Fail(raw, rc);
    if (!bad.empty()) return Damaged(bad);

    if (readOnly || sqlite3_db_readonly(raw, "main") == 1) {
        ok.outcome = Outcome::ReadOnly;
        ok.reason = "the file is read-only";
        ok.db = std::move(db);
        return ok;
    }
    std::string mode;
    if ((rc = QueryText(raw, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return Fail(raw, rc);
    if ((rc = sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return Fail(raw, rc);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    ok.db = std::move(db);
    return ok;
}

fs::path WithSuffix(const fs::path& p, const char* suffix) { return fs::path(p.string() + suffix); }

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

/// Renames `path` to `<path>.damaged-YYYYMMDD-HHMMSS` (with "-2", "-3", ...
/// when taken) and takes its journal files along. Returns the new name.
std::optional<fs::path> MoveAside(const fs::path& path, std::string* error) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + ".damaged-" + stamp;
    fs::path target = base;
    for (int n = 2; Exists(target) || Exists(WithSuffix(target, "-wal")); ++n) {
        target = base + "-" + std::to_string(n);
        if (n > 1000) {
            *error = "no free name next to it";
            return std::nullopt;
        }
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        *error = ec.message();
        return std::nullopt;
    }
    // The WAL (or rollback journal) belongs to the old file: it goes along, so
    // the kept copy stays complete and nothing attaches to the new file. The
    // shared-memory index is rebuilt from the WAL by whoever opens it.
    // An empty WAL (SQLite makes one just by reading a WAL file) holds
    // nothing to keep and is simply removed.
    for (const char* side : {"-wal", "-journal"}) {
        const fs::path from = WithSuffix(path, side);
        if (!Exists(from)) continue;
        const auto size = fs::file_size(from, ec);
        if (!ec && size > 0) fs::rename(from, WithSuffix(target, side), ec);
        if (ec || size == 0) fs::remove(from, ec);
    }
    fs::remove(WithSuffix(path, "-shm"), ec);
    return target;
}

std::unique_ptr<PrefsStore> InMemory(const fs::path& path, Values values = {}) {
    return std::make_unique<SqlitePrefsStore>(path, nullptr, std::move(values));
}

std::unique_ptr<PrefsStore> Usable(const fs::path& path, Attempt& a) {
    return std::make_unique<SqlitePrefsStore>(path, a.db.release(), std::move(a.values));
}

const char* const kMemoryOnly = "preferences are kept in memory for this run and will not be saved";

}  // namespace

std::unique_ptr<PrefsStore> OpenPrefsStore(const fs::path& path) {
    if (path.empty()) {
        Log::Write(std::string("prefs: no file given; ") + kMemoryOnly);
        return InMemory(path);
    }
    const bool memory = path == ":memory:";
    if (!memory && path.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            Log::Write("prefs: cannot create the folder " + path.parent_path().string() + " for " +
                       path.filename().string() + " (" + ec.message() + "); " + kMemoryOnly);
            return InMemory(path);
        }
    }

    Attempt a = TryOpen(path, Access::ReadWrite);
    switch (a.outcome) {
        case Outcome::Ok:
            return Usable(path, a);
        case Outcome::ReadOnly:
            a.db.reset();
            Log::Write("prefs: cannot write " + path.string() + " (" + a.reason +
                       "); the saved preferences were read, changes are kept in memory for this run and will "
                       "not be saved");
            return InMemory(path, std::move(a.values));
        case Outcome::Newer:
            Log::Write("prefs: " + path.string() + " was written by a newer version of Last Bell (" + a.reason +
                       "); it is left untouched and " + kMemoryOnly);
            return InMemory(path);
        case Outcome::Unavailable: {
            a.db.reset();
            // The place may be read-only while the file itself is fine: read
            // what was saved, so the player keeps the settings for this run.
            std::error_code ec;
            if (!memory && fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec) {
                Attempt r = TryOpen(path, Access::ReadOnly);
                // Without its -shm, SQLite cannot read a WAL file in a
                // read-only folder; when there is no WAL to miss, read the
                // file as it is.
                const fs::path wal = WithSuffix(path, "-wal");
                if (r.outcome == Outcome::Unavailable && (!fs::exists(wal, ec) || fs::file_size(wal, ec) == 0)) {
                    r.db.reset();
                    r = TryOpen(path, Access::Immutable);
                }
                if (r.outcome == Outcome::Ok || r.outcome == Outcome::ReadOnly) {
                    r.db.reset();
                    Log::Write("prefs: cannot write " + path.string() + " (" + a.reason +
                               "); the saved preferences were read, changes are kept in memory for this run and "
                               "will not be saved");
                    return InMemory(path, std::move(r.values));
                }
            }
            Log::Write("prefs: cannot use " + path.string() + " (" + a.reason + "); " + kMemoryOnly);
            return InMemory(path);
        }
        case Outcome::Damaged:
            break;
    }

    a.db.reset();  // closed before it is moved
    if (memory) {  // cannot happen for a fresh in-memory database; be safe
        Log::Write("prefs: in-memory database failed (" + a.reason + "); " + kMemoryOnly);
        return InMemory(path);
    }
    std::string error;
    const std::optional<fs::path> kept = MoveAside(path, &error);
    if (!kept) {
        Log::Write("prefs: " + path.string() + " is damaged or not a Last Bell preferences file (" + a.reason +
                   ") and could not be moved aside (" + error + "); it is left untouched and " + kMemoryOnly);
        return InMemory(path);
    }
    Log::Write("prefs: " + path.string() + " is damaged or not a Last Bell preferences file (" + a.reason +
               "); kept it as " + kept->string() + " and started with fresh preferences");
    Attempt fresh = TryOpen(path, Access::ReadWrite);
    if (fresh.outcome == Outcome::Ok) return Usable(path, fresh);
    Log::Write("prefs: cannot create a fresh " + path.string() + " (" + fresh.reason + "); " + kMemoryOnly);
    return InMemory(path);
}

fs::path DefaultPrefsPath() {
    const auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    if (const std::string p = env("LASTBELL_PREFS"); !p.empty()) return p;
    if (const std::string xdg = env("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "lastbell" / "prefs.sqlite";
    std::string home = env("HOME");
    if (home.empty()) {
        // No $HOME (a service, a bare container): ask the user database.
        struct passwd pw {};
        struct passwd* found = nullptr;
        char buf[4096];
        if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir) home = found->pw_dir;
    }
    if (home.empty()) home = ".";  // nothing at all: next to the game
    return fs::path(home) / ".local" / "share" / "lastbell" / "prefs.sqlite";
}

}  // namespace lb
