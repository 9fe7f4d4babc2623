#pragma once
// Private to lb_prefs: the SQLite-backed PrefsStore. The public entry points
// are OpenPrefsStore and DefaultPrefsPath in engine/prefs/PrefsStore.h.

#include "engine/prefs/PrefsStore.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace lb::prefs_detail {

/// PRAGMA application_id of a Last Bell preferences file: "LBEL".
inline constexpr int32_t kApplicationId = 0x4C42454C;
/// PRAGMA user_version: the schema version this build writes and reads.
inline constexpr int32_t kSchemaVersion = 1;

/// Value of the `type` column.
enum class StoredType : int { Int = 1, Float = 2, String = 3 };

/// The store. Every value lives in an in-memory cache, so gets never touch
/// SQLite; each set is written at once as its own small transaction
/// (WAL, synchronous=NORMAL), or, inside a batch, with the rest of the batch
/// in one transaction when the batch ends. Without a database (no writable place) the
/// cache alone serves for the run. Not thread-safe: one thread (the main
/// loop) uses it.
class SqlitePrefsStore final : public PrefsStore {
public:
    /// `db` may be null (memory only). Takes ownership of `db` and of the
    /// loaded values.
    SqlitePrefsStore(std::filesystem::path path, sqlite3* db,
                     std::unordered_map<std::string, Value> values);
    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    bool HasKey(const std::string& key) const override;
    int32_t GetInt(const std::string& key) const override;
    float GetFloat(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;
    void SetInt(const std::string& key, int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void Save() override;
    std::map<std::string, Value> All() const override;
    void BeginBatch() override;
    void EndBatch() override;

    /// True when values reach a database (file or ":memory:").
    bool persistent() const { return m_db != nullptr; }

private:
    void Set(const std::string& key, Value value);
    /// Binds `value` to parameters 2 (type) and 3 (value) of `stmt`.
    static int BindValue(sqlite3_stmt* stmt, const Value& value);
    /// Writes one row; false on failure (the caller reports it).
    int WriteRow(const std::string& key, const Value& value);
    /// Rewrites the whole table from the cache in one transaction.
    int Resync();
    /// Writes the keys touched by the batch in one transaction.
    int CommitBatch();
    /// Steps a statement once to completion and resets it.
    int StepOnce(sqlite3_stmt* stmt);
    /// Called after every write attempt with its result code.
    void AfterWrite(int rc, const char* what);
    void ReportFailure(int rc, const char* what);

    std::filesystem::path m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    std::unordered_map<std::string, Value> m_cache;
    /// A write failed since the last full rewrite: the file lags the cache.
    bool m_needResync = false;
    /// Primary SQLite result codes already reported since the last good write.
    std::set<int> m_reportedFailures;
    /// Open batches; while above 0 writes only reach the cache.
    int m_batchDepth = 0;
    /// Keys set or deleted in the open batch (the cache says which).
    std::set<std::string> m_batchKeys;
    /// DeleteAll ran in the open batch: the table is emptied first.
    bool m_batchCleared = false;
    bool m_saveAfterBatch = false;
};

}  // namespace lb::prefs_detail
