// The store's operations, on a real file and on ":memory:" (same code path).

#include "PrefsTestUtil.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <optional>

namespace lb {
namespace {

using test::Bits;
using test::TempDir;

// Picks what backs the store under test. Each TEST_P body below runs once per value, so its
// expectations must hold for a database file and for an in-memory one alike.
enum class Where { File, Memory };

// Every test and parameter gets its own fixture object, and with it a new folder, so no stored
// value leaks from one test into the next.
class PrefsStoreOps : public ::testing::TestWithParam<Where> {
protected:
    std::unique_ptr<PrefsStore> Open() {
        return OpenPrefsStore(GetParam() == Where::Memory ? std::filesystem::path(":memory:") : m_dir / "prefs.sqlite");
    }
    // Outlives the stores, which are locals of the test bodies: they are closed before this folder
    // is removed.
    TempDir m_dir;
};

// The lambda names the two variants, giving for example
// Both/PrefsStoreOps.KeysAreCaseSensitive/File instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Both, PrefsStoreOps, ::testing::Values(Where::File, Where::Memory),
                         [](const auto& info) { return info.param == Where::File ? "File" : "Memory"; });

TEST_P(PrefsStoreOps, OpensQuietlyAndEmpty) {
    // Created before Open so that anything logged during opening counts too.
    LogCapture log;
    auto s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->All().empty());
    EXPECT_FALSE(s->HasKey("anything"));
    EXPECT_EQ(s->GetInt("anything"), 0);
    EXPECT_EQ(s->GetFloat("anything"), 0.0f);
    EXPECT_EQ(s->GetString("anything"), "");
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_P(PrefsStoreOps, ExactValuesRoundTripInMemoryCache) {
    auto s = Open();
    test::ExactValues::Write(*s);
    // Check also compares the number of keys, 6 ints + 15 floats + 11 strings = 32, so the store
    // must hold nothing else at this point.
    EXPECT_EQ(test::ExactValues::Check(*s), "");
}

// Every getter against every stored type: the matching one gives the value,
// the others their absent value; HasKey is true whatever the type.
TEST_P(PrefsStoreOps, TypeMismatchGivesTheReadersAbsentValue) {
    auto s = Open();
    s->SetInt("i", 42);
    s->SetFloat("f", 2.5f);
    s->SetString("s", "text");
    struct Row {
        const char* key;
        int32_t asInt;
        float asFloat;
        const char* asString;
    };
    // No getter converts: "f" holds 2.5, yet GetInt gives 0 rather than 2, and GetString gives ""
    // rather than its digits.
    const Row table[] = {
        {"i", 42, 0.0f, ""},
        {"f", 0, 2.5f, ""},
        {"s", 0, 0.0f, "text"},
        {"missing", 0, 0.0f, ""},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(s->HasKey(r.key), std::string(r.key) != "missing");
        EXPECT_EQ(s->GetInt(r.key), r.asInt);
        // Comparing bits is stricter than ==, which would accept -0.0f where 0.0f is wanted.
        EXPECT_EQ(Bits(s->GetFloat(r.key)), Bits(r.asFloat));
        EXPECT_EQ(s->GetString(r.key), r.asString);
    }
}

TEST_P(PrefsStoreOps, WritingAnotherTypeReplacesTheValue) {
    auto s = Open();
    s->SetInt("k", 7);
    s->SetString("k", "seven");
    EXPECT_EQ(s->GetInt("k"), 0);
    EXPECT_EQ(s->GetString("k"), "seven");
    s->SetFloat("k", 7.5f);
    EXPECT_EQ(s->GetString("k"), "");
    EXPECT_EQ(s->GetFloat("k"), 7.5f);
    // Three writes of three types under one key leave a single entry, so the type is not part of
    // the key.
    ASSERT_EQ(s->All().size(), 1u);
    // std::get throws if the entry holds another type, so this checks the stored type as well as
    // the number.
    EXPECT_EQ(std::get<float>(s->All().at("k")), 7.5f);
}

TEST_P(PrefsStoreOps, DeleteKeyRemovesOnlyThatKey) {
    auto s = Open();
    s->SetInt("a", 1);
    s->SetInt("b", 2);
    s->DeleteKey("a");
    s->DeleteKey("never-there");  // harmless
    EXPECT_FALSE(s->HasKey("a"));
    EXPECT_EQ(s->GetInt("a"), 0);
    EXPECT_TRUE(s->HasKey("b"));
    EXPECT_EQ(s->GetInt("b"), 2);
    s->SetInt("a", 3);  // a deleted key can come back
    EXPECT_EQ(s->GetInt("a"), 3);
}

TEST_P(PrefsStoreOps, DeleteAllEmptiesTheStoreWhichStaysUsable) {
    auto s = Open();
    test::ExactValues::Write(*s);
    s->DeleteAll();
    EXPECT_TRUE(s->All().empty());
    // One of the keys ExactValues::Write has just set, so its absence is due to DeleteAll.
    EXPECT_FALSE(s->HasKey("int.one"));
    s->SetString("after", "yes");
    EXPECT_EQ(s->GetString("after"), "yes");
    EXPECT_EQ(s->All().size(), 1u);
}

TEST_P(PrefsStoreOps, KeysAreCaseSensitive) {
    auto s = Open();
    s->SetInt("Volume", 1);
    s->SetInt("volume", 2);
    EXPECT_EQ(s->GetInt("Volume"), 1);
    EXPECT_EQ(s->GetInt("volume"), 2);
    EXPECT_FALSE(s->HasKey("VOLUME"));
}

TEST_P(PrefsStoreOps, AllListsEveryKeyInKeyOrder) {
    auto s = Open();
    s->SetInt("zeta", 1);
    s->SetFloat("alpha", 0.5f);
    s->SetString("Mid", "m");
    s->SetInt("alpha.sub", 2);
    s->SetInt("", 3);  // the empty key is a key like any other
    const auto all = s->All();
    std::vector<std::string> keys;
    for (const auto& [k, v] : all) keys.push_back(k);
    // Byte order, as std::map sorts: "" < "Mid" < "alpha" < "alpha.sub" < "zeta".
    EXPECT_EQ(keys, (std::vector<std::string>{"", "Mid", "alpha", "alpha.sub", "zeta"}));
    EXPECT_EQ(std::get<float>(all.at("alpha")), 0.5f);
    EXPECT_EQ(std::get<std::string>(all.at("Mid")), "m");
    EXPECT_EQ(std::get<int32_t>(all.at("zeta")), 1);
}

TEST_P(PrefsStoreOps, SqlLookingKeysAndValuesAreStoredLiterally) {
    auto s = Open();
    // Pasted into SQL text, the quote would end the literal and the rest would run as a statement
    // of its own.
    const std::string evil = "a'); DROP TABLE prefs;--";
    s->SetString(evil, "'; DELETE FROM prefs WHERE '1'='1");
    s->SetInt("\"quoted\" key", 5);
    s->SetInt("normal", 1);
    EXPECT_EQ(s->GetString(evil), "'; DELETE FROM prefs WHERE '1'='1");
    EXPECT_EQ(s->GetInt("\"quoted\" key"), 5);
    // All three entries are still there, so neither the DROP in the key nor the DELETE in the
    // value was executed.
    EXPECT_EQ(s->All().size(), 3u);
}

TEST_P(PrefsStoreOps, SaveKeepsEverything) {
    LogCapture log;
    auto s = Open();
    test::ExactValues::Write(*s);
    s->Save();
    s->Save();  // twice is fine
    // Reads through the same open store, so this shows that saving leaves the live values
    // untouched; reopening is not exercised here.
    EXPECT_EQ(test::ExactValues::Check(*s), "");
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST(PrefsStoreMemory, MemoryStoreWritesNoFileAndStartsEmptyEachTime) {
    TempDir dir;
    const auto cwd = std::filesystem::current_path();
    // If ":memory:" were taken as a relative file name, the file would land in this empty folder,
    // where the last check would find it.
    std::filesystem::current_path(dir.path());
    {
        auto a = OpenPrefsStore(":memory:");
        a->SetInt("x", 1);
        a->Save();
        // Opened while the first store is still alive, so the missing key shows that the two share
        // no database.
        auto b = OpenPrefsStore(":memory:");
        EXPECT_FALSE(b->HasKey("x"));
    }
    // The working directory belongs to the whole process, so it is put back before TempDir deletes
    // the folder; later tests would otherwise run in a directory that is gone.
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace lb
