#include "SqlitePrefsStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <utility>

namespace lb::prefs_detail {
namespace {

constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";

bool SameValue(const PrefsStore::Value& a, const PrefsStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

bool IsOk(int rc) { return rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW; }

}  // namespace

SqlitePrefsStore::SqlitePrefsStore(std::filesystem::path path, sqlite3* db,
                                   std::unordered_map<std::string, Value> values)
    : m_path(std::move(path)), m_db(db), m_cache(std::move(values)) {
    if (!m_db) return;
    const int rc1 = sqlite3_prepare_v3(m_db, kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr);
    const int rc2 = sqlite3_prepare_v3(m_db, kDeleteSql, -1, SQLITE_PREPARE_PERSISTENT, &m_delete, nullptr);
    const int rc3 = sqlite3_prepare_v3(m_db, kDeleteAllSql, -1, SQLITE_PREPARE_PERSISTENT, &m_deleteAll, nullptr);
    if (rc1 != SQLITE_OK || rc2 != SQLITE_OK || rc3 != SQLITE_OK) {
        // The schema was checked when opening, so this is unexpected; carry
        // on in memory rather than fail.
        Log::Write("prefs: cannot prepare statements for " + m_path.string() + " (" +
                   sqlite3_errmsg(m_db) + "); preferences are kept in memory for this run");
        sqlite3_finalize(m_upsert);
        sqlite3_finalize(m_delete);
        sqlite3_finalize(m_deleteAll);
        m_upsert = m_delete = m_deleteAll = nullptr;
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

SqlitePrefsStore::~SqlitePrefsStore() {
    if (!m_db) return;
    if (m_batchDepth > 0) {
        // A batch its owner never ended: its writes still go in together.
        m_batchDepth = 1;
        EndBatch();
    }
    if (m_needResync) {
        // Last chance to get values written while writing failed.
        if (IsOk(Resync())) m_needResync = false;
    }
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_delete);
    sqlite3_finalize(m_deleteAll);
    // Closing the last connection checkpoints the WAL into the file.
    sqlite3_close_v2(m_db);
}

bool SqlitePrefsStore::HasKey(const std::string& key) const { return m_cache.find(key) != m_cache.end(); }

int32_t SqlitePrefsStore::GetInt(const std::string& key) const {
    const auto it = m_cache.find(key);
    if (it == m_cache.end()) return 0;
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : 0;
}

float SqlitePrefsStore::GetFloat(const std::string& key) const {
    const auto it = m_cache.find(key);
    if (it == m_cache.end()) return 0.0f;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

std::string SqlitePrefsStore::GetString(const std::string& key) const {
    const auto it = m_cache.find(key);
    if (it == m_cache.end()) return {};
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

void SqlitePrefsStore::SetInt(const std::string& key, int32_t value) { Set(key, Value(value)); }
void SqlitePrefsStore::SetFloat(const std::string& key, float value) { Set(key, Value(value)); }
void SqlitePrefsStore::SetString(const std::string& key, const std::string& value) { Set(key, Value(value)); }

void SqlitePrefsStore::Set(const std::string& key, Value value) {
    auto it = m_cache.find(key);
    if (it != m_cache.end()) {
        if (SameValue(it->second, value)) return;  // nothing to write
        it->second = std::move(value);
    } else {
        it = m_cache.emplace(key, std::move(value)).first;
    }
    if (!m_db) return;
    if (m_batchDepth > 0) {
        m_batchKeys.insert(it->first);
        return;
    }
    AfterWrite(WriteRow(it->first, it->second), "write to");
}

void SqlitePrefsStore::DeleteKey(const std::string& key) {
    if (m_cache.erase(key) == 0) return;
    if (!m_db) return;
    if (m_batchDepth > 0) {
        m_batchKeys.insert(key);
        return;
    }
    sqlite3_bind_text(m_delete, 1, key.data(), int(key.size()), SQLITE_STATIC);
    AfterWrite(StepOnce(m_delete), "write to");
}

void SqlitePrefsStore::DeleteAll() {
    m_cache.clear();
    if (!m_db) return;
    if (m_batchDepth > 0) {
        m_batchCleared = true;
        m_batchKeys.clear();
        return;
    }
    AfterWrite(StepOnce(m_deleteAll), "write to");
}

void SqlitePrefsStore::Save() {
    if (!m_db) return;
    if (m_batchDepth > 0) {
        // Saving now would put half a batch on disk.
        m_saveAfterBatch = true;
        return;
    }
    if (m_needResync) {
        const int rc = Resync();
        if (!IsOk(rc)) {
            ReportFailure(rc, "save");
            return;
        }
        m_needResync = false;
    }
    // Everything is already in the WAL; move it into the database file and
    // sync both. synchronous=FULL makes the checkpoint (and the fallback
    // below) fsync before returning.
    sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &stmt, nullptr);
    bool busy = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            busy = sqlite3_column_int(stmt, 0) != 0;
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    if (IsOk(rc) && busy) {
        // Another connection (a second game instance, a shell) is reading, so
        // the WAL cannot be copied back yet. A one-page commit with
        // synchronous=FULL still fsyncs the whole WAL, which makes every
        // earlier write durable.
        rc = sqlite3_exec(m_db, "PRAGMA user_version=1", nullptr, nullptr, nullptr);
    }
    sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    AfterWrite(rc, "save");
}

std::map<std::string, PrefsStore::Value> SqlitePrefsStore::All() const {
    return std::map<std::string, Value>(m_cache.begin(), m_cache.end());
}

void SqlitePrefsStore::BeginBatch() { ++m_batchDepth; }

void SqlitePrefsStore::EndBatch() {
    if (m_batchDepth == 0 || --m_batchDepth > 0) return;
    const bool save = m_saveAfterBatch;
    m_saveAfterBatch = false;
    if (!m_db) return;
    if (m_batchCleared || !m_batchKeys.empty()) AfterWrite(CommitBatch(), "write to");
    m_batchKeys.clear();
    m_batchCleared = false;
    if (save) Save();
}

int SqlitePrefsStore::CommitBatch() {
    // On any failure the transaction is rolled back whole and the cache,
    // which already holds the batch, is written again later by Resync (also
    // one transaction): the file never holds part of a batch.
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    if (m_batchCleared) rc = StepOnce(m_deleteAll);
    for (auto k = m_batchKeys.begin(); IsOk(rc) && k != m_batchKeys.end(); ++k) {
        const auto it = m_cache.find(*k);
        if (it != m_cache.end()) {
            rc = WriteRow(it->first, it->second);
        } else {
            sqlite3_bind_text(m_delete, 1, k->data(), int(k->size()), SQLITE_STATIC);
            rc = StepOnce(m_delete);
        }
    }
    if (IsOk(rc)) rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (!IsOk(rc) && !sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

int SqlitePrefsStore::BindValue(sqlite3_stmt* stmt, const Value& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(stmt, 2, int(StoredType::Int));
        return sqlite3_bind_int64(stmt, 3, *i);
    }
    if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(stmt, 2, int(StoredType::Float));
        if (!std::isnan(*f)) return sqlite3_bind_double(stmt, 3, double(*f));  // exact
        // SQLite turns a NaN REAL into NULL; keep the exact bits as a 4-byte
        // little-endian blob instead.
        const uint32_t bits = std::bit_cast<uint32_t>(*f);
        const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                        static_cast<unsigned char>(bits >> 16),
                                        static_cast<unsigned char>(bits >> 24)};
        return sqlite3_bind_blob(stmt, 3, bytes, 4, SQLITE_TRANSIENT);
    }
    const auto& s = std::get<std::string>(value);
    sqlite3_bind_int(stmt, 2, int(StoredType::String));
    return sqlite3_bind_text(stmt, 3, s.data(), int(s.size()), SQLITE_STATIC);
}

int SqlitePrefsStore::WriteRow(const std::string& key, const Value& value) {
    sqlite3_bind_text(m_upsert, 1, key.data(), int(key.size()), SQLITE_STATIC);
    const int rc = BindValue(m_upsert, value);
    if (rc != SQLITE_OK) {
        sqlite3_reset(m_upsert);
        return rc;
    }
    return StepOnce(m_upsert);
}

int SqlitePrefsStore::StepOnce(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

int SqlitePrefsStore::Resync() {
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = StepOnce(m_deleteAll);
    for (auto it = m_cache.begin(); IsOk(rc) && it != m_cache.end(); ++it) rc = WriteRow(it->first, it->second);
    if (IsOk(rc)) rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (!IsOk(rc) && !sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

void SqlitePrefsStore::AfterWrite(int rc, const char* what) {
    if (!IsOk(rc)) {
        m_needResync = true;
        ReportFailure(rc, what);
        return;
    }
    if (m_needResync) {
        const int rrc = Resync();
        if (!IsOk(rrc)) {
            ReportFailure(rrc, what);
            return;
        }
        m_needResync = false;
    }
    if (!m_reportedFailures.empty()) {
        m_reportedFailures.clear();
        Log::Write("prefs: writing to " + m_path.string() + " works again; all preferences are saved");
    }
}

void SqlitePrefsStore::ReportFailure(int rc, const char* what) {
    // One line per kind of failure until a write succeeds again, not one per
    // write: a full disk would otherwise flood the log every frame.
    if (!m_reportedFailures.insert(rc & 0xff).second) return;
    std::string detail = sqlite3_errstr(rc);
    const char* msg = sqlite3_errmsg(m_db);
    if (msg && detail != msg) detail += std::string(": ") + msg;
    Log::Write(std::string("prefs: cannot ") + what + " " + m_path.string() + " (" + detail +
               "); changes are kept in memory and will be written once writing works again");
}

}  // namespace lb::prefs_detail
