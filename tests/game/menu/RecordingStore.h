#pragma once
// A store that notes every write (and every save to disk), in order, on top
// of another store.

#include "engine/prefs/PrefsStore.h"

#include <string>
#include <vector>

namespace lb::game::test {

class RecordingStore : public PrefsStore {
public:
    explicit RecordingStore(PrefsStore& inner) : m_inner(inner) {}
    /// Keys written, "<save>" for each Save, "<begin>" and "<end>" around a batch.
    std::vector<std::string> writes;

    bool HasKey(const std::string& k) const override { return m_inner.HasKey(k); }
    int32_t GetInt(const std::string& k) const override { return m_inner.GetInt(k); }
    float GetFloat(const std::string& k) const override { return m_inner.GetFloat(k); }
    std::string GetString(const std::string& k) const override { return m_inner.GetString(k); }
    void SetInt(const std::string& k, int32_t v) override {
        writes.push_back(k);
        m_inner.SetInt(k, v);
    }
    void SetFloat(const std::string& k, float v) override {
        writes.push_back(k);
        m_inner.SetFloat(k, v);
    }
    void SetString(const std::string& k, const std::string& v) override {
        writes.push_back(k);
        m_inner.SetString(k, v);
    }
    void DeleteKey(const std::string& k) override { m_inner.DeleteKey(k); }
    void DeleteAll() override { m_inner.DeleteAll(); }
    void Save() override {
        writes.push_back("<save>");
        m_inner.Save();
    }
    std::map<std::string, Value> All() const override { return m_inner.All(); }
    void BeginBatch() override {
        writes.push_back("<begin>");
        m_inner.BeginBatch();
    }
    void EndBatch() override {
        writes.push_back("<end>");
        m_inner.EndBatch();
    }

private:
    PrefsStore& m_inner;
};

}  // namespace lb::game::test
