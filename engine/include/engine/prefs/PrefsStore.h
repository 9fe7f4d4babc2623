#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace lb {

/// The persistent typed key-value store: 32-bit ints, 32-bit floats and UTF-8
/// strings under case-sensitive string keys. A key holds one value of one
/// type; writing another type replaces it. Reading a key with another type
/// than it holds gives the reader's absent value (0, 0.0 or "").
class PrefsStore {
public:
    using Value = std::variant<int32_t, float, std::string>;

    virtual ~PrefsStore() = default;

    virtual bool HasKey(const std::string& key) const = 0;
    /// 0 when absent or not an int.
    virtual int32_t GetInt(const std::string& key) const = 0;
    /// 0.0 when absent or not a float.
    virtual float GetFloat(const std::string& key) const = 0;
    /// "" when absent or not a string.
    virtual std::string GetString(const std::string& key) const = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    /// Writes everything to disk at once with a full sync.
    virtual void Save() = 0;
    /// Every key with its value, in key order.
    virtual std::map<std::string, Value> All() const = 0;

    /// Opens a group of writes that reach the file together or not at all: a
    /// killed process keeps every write of the group or none. Groups nest;
    /// the outermost EndBatch writes them. Reads see the writes at once. A
    /// Save inside a group happens when it ends. Use PrefsBatch, not these.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}
};

/// The writes made while it lives are stored as one change, e.g. booking a
/// result: XP, ReturnFromGame = 0 and CollectedPictures = 0 together, so a
/// kill between them can never book the same result twice.
class PrefsBatch {
public:
    explicit PrefsBatch(PrefsStore& store) : m_store(store) { m_store.BeginBatch(); }
    ~PrefsBatch() { m_store.EndBatch(); }
    PrefsBatch(const PrefsBatch&) = delete;
    PrefsBatch& operator=(const PrefsBatch&) = delete;

private:
    PrefsStore& m_store;
};

/// Where the store lives unless told otherwise: $LASTBELL_PREFS when set, else
/// $XDG_DATA_HOME/lastbell/prefs.sqlite, else ~/.local/share/lastbell/prefs.sqlite.
std::filesystem::path DefaultPrefsPath();

/// Opens the SQLite-backed store at `path` (":memory:" for a throw-away one).
/// A damaged database, or a file that is not ours, is moved aside with a
/// timestamp, reported in one log line, and a fresh store is used. When no
/// file can be written at all, the store keeps working in memory and says so
/// in the log. Never throws for a bad file.
std::unique_ptr<PrefsStore> OpenPrefsStore(const std::filesystem::path& path);

}  // namespace lb
