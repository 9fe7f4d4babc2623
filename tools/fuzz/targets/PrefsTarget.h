/*
 * Feeds one decoded step after another to a PrefsStore and to a std::map, and returns text about
 * the first disagreement. RunPrefsInput drives the loop; CheckKey tests the key a step used, while
 * Compare walks the whole contents after reopenings and at the end. A batch counter is carried
 * through the run, because open batches must be ended before the store is closed.
 */
#pragma once
// Preferences values on arbitrary operations: the input is a program of
// sets, gets, deletes, saves, batches and reopenings on a store (a file, or
// SQLite in memory). After every step the store must agree exactly, bit for
// bit, with a plain map that saw the same steps, and it must stay quiet: on a
// healthy disk a log line means something went wrong.

#include "FuzzCommon.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <bit>
#include <map>
#include <memory>

namespace lb::fuzz {

// Floats appear as bits, since 0.0 and -0.0 or two NaNs could read alike in decimal. Strings
// appear by size, as they may hold arbitrary bytes.
inline std::string Describe(const PrefsStore::Value& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return "int " + std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return "float bits " + std::to_string(std::bit_cast<uint32_t>(*f));
    return "string of " + std::to_string(std::get<std::string>(v).size()) + " bytes";
}

inline bool Same(const PrefsStore::Value& a, const PrefsStore::Value& b) {
    if (a.index() != b.index()) return false;
    // With ==, a NaN would differ from itself and -0.0 would equal 0.0; comparing bits avoids
    // both.
    if (auto* f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

/// Empty when `s` holds exactly `model`.
inline std::string Compare(const PrefsStore& s, const std::map<std::string, PrefsStore::Value>& model) {
    const auto all = s.All();
    // Equal sizes let the loop below advance both iterators together without running past the end
    // of either.
    if (all.size() != model.size())
        return "store has " + std::to_string(all.size()) + " keys, want " + std::to_string(model.size());
    auto a = all.begin();
    for (auto m = model.begin(); m != model.end(); ++m, ++a) {
        if (a->first != m->first) return "key order or names differ at '" + m->first + "'";
        if (!Same(a->second, m->second))
            return "key '" + m->first + "': " + Describe(a->second) + ", want " + Describe(m->second);
    }
    return "";
}

/// One key's getters against the model.
inline std::string CheckKey(const PrefsStore& s, const std::map<std::string, PrefsStore::Value>& model,
                            const std::string& key) {
    const auto it = model.find(key);
    if (s.HasKey(key) != (it != model.end())) return "HasKey wrong for '" + key + "'";
    // A pointer stays null when the key is absent or holds another type, and the getter must then
    // return its default. If "XP" holds the float 1.5, GetInt must give 0 and GetString an empty
    // string.
    const int32_t* i = it != model.end() ? std::get_if<int32_t>(&it->second) : nullptr;
    const float* f = it != model.end() ? std::get_if<float>(&it->second) : nullptr;
    const std::string* t = it != model.end() ? std::get_if<std::string>(&it->second) : nullptr;
    if (s.GetInt(key) != (i ? *i : 0)) return "GetInt wrong for '" + key + "'";
    if (std::bit_cast<uint32_t>(s.GetFloat(key)) != std::bit_cast<uint32_t>(f ? *f : 0.0f))
        return "GetFloat wrong for '" + key + "'";
    if (s.GetString(key) != (t ? *t : std::string())) return "GetString wrong for '" + key + "'";
    return "";
}

inline std::string RunPrefsInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        Log::SetStderr(false);
        return true;
    }();
    (void)once;
    Bytes in(data, size);
    const bool onFile = in.Byte() % 4 != 0;
    const fs::path path = onFile ? ScratchDir() / "prefs.sqlite" : fs::path(":memory:");
    if (onFile) {
        std::error_code ec;
        // The model starts empty, so the database and its side files from an earlier input must go
        // first.
        for (const char* side : {"", "-wal", "-shm", "-journal"}) fs::remove(path.string() + side, ec);
    }
    LogCapture log;
    std::unique_ptr<PrefsStore> s = OpenPrefsStore(path);
    std::map<std::string, PrefsStore::Value> model;
    int depth = 0;
    // A few keys come back often, so values get replaced, retyped and deleted.
    const std::string common[] = {"XP", "Volume", "", std::string("\0k", 2), "GameLevel", "xp"};
    // Input is tested only between steps; a step cut short reads zeros, so a lone last op byte
    // works on key "XP".
    for (int step = 0; step < 256 && !in.empty(); ++step) {
        const uint8_t op = in.Byte();
        const uint8_t k = in.Byte();
        // 192 is a multiple of 6, so the common keys are equally likely. From 192 up, the next
        // byte modulo 41 gives the length of a fresh key.
        const std::string key = k < 192 ? common[k % 6] : in.Text(40);
        std::string what;
        // The remainder picks the operation and high bits of the same byte pick its variant: 7
        // saves, while 73 (also remainder 7, with 0x40 set) deletes everything.
        switch (op % 11) {
            case 0:
            case 1: {
                const int32_t v = int32_t(in.U32());
                s->SetInt(key, v);
                model[key] = v;
                break;
            }
            case 2:
            case 3: {
                const float v = std::bit_cast<float>(in.U32());
                s->SetFloat(key, v);
                model[key] = v;
                break;
            }
            case 4:
            case 5: {
                // Long strings now and then: many pages in one value.
                std::string v = in.Text(255);
                // Prepends up to 255 * 97 = 24735 copies of one character; a zero byte adds none.
                if (op & 0x80) v = std::string(size_t(in.Byte()) * 97, v.empty() ? 'x' : v[0]) + v;
                s->SetString(key, v);
                model[key] = v;
                break;
            }
            case 6:
                s->DeleteKey(key);
                model.erase(key);
                break;
            case 7:
                if (op & 0x40) {
                    s->DeleteAll();
                    model.clear();
                } else {
                    s->Save();
                }
                break;
            case 8:
                // Nesting stops at four: a further begin ends a batch instead. An end at depth 0
                // does nothing.
                if (depth < 4 && !(op & 0x80)) {
                    s->BeginBatch();
                    ++depth;
                } else if (depth > 0) {
                    s->EndBatch();
                    --depth;
                }
                break;
            case 9: {
                // Close and open again: a file keeps everything, memory nothing.
                while (depth > 0) {
                    // The model already holds the batched writes, so they must be finished before
                    // the file is compared with it.
                    s->EndBatch();
                    --depth;
                }
                // Without this reset, the assignment would open the second store while the first
                // was still alive.
                s.reset();
                s = OpenPrefsStore(path);
                if (!onFile) model.clear();
                what = Compare(*s, model);
                if (!what.empty()) return "after reopening: " + what;
                break;
            }
            default:
                break;
        }
        // This also runs inside open batches, so reads must show writes still pending there.
        what = CheckKey(*s, model, key);
        if (!what.empty()) return "step " + std::to_string(step) + ": " + what;
        if (!log.Lines().empty()) return "the store logged: " + log.Lines()[0];
    }
    std::string what = Compare(*s, model);
    if (!what.empty()) return "at the end: " + what;
    while (depth > 0) {
        s->EndBatch();
        --depth;
    }
    s.reset();
    if (onFile) {
        s = OpenPrefsStore(path);
        what = Compare(*s, model);
        if (!what.empty()) return "after the last reopening: " + what;
    }
    // Catches lines logged by the final batch ends, closing and reopening, which come after the
    // loop's own check.
    if (!log.Lines().empty()) return "the store logged: " + log.Lines()[0];
    return "";
}

}  // namespace lb::fuzz
