// The preference store behind every saved value: both stores answer alike; the
// SQLite file keeps its values across runs, keeps a save whole or not at all, and
// survives a damaged file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "core/PowerCutVfs.h"
#include "core/PreferenceStore.h"
#include "core/Prefs.h"
#include "core/SqlitePreferenceStore.h"
#include "engine/Log.h"

namespace fs = std::filesystem;
using core::MemoryPreferenceStore;
using core::PlayerPrefs;
using core::PrefEntry;
using core::PreferenceBatch;
using core::PreferenceStore;
using core::Prefs;
using core::PrefType;
using core::SqlitePreferenceStore;
using core::StoreDamagedError;
using core::StoreError;

namespace {

// A fresh folder per test, removed at its end.
class TempFolder {
public:
    TempFolder() {
        const char* env = std::getenv("SPIDER_TEST_TMP");
        const fs::path base = env != nullptr && *env != '\0' ? fs::path(env) : fs::temp_directory_path();
        static std::atomic<int> counter{0};
        std::random_device random;
        path_ = base / ("prefs-" + std::to_string(random()) + "-" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Values whose round trip shows a fault: the int range ends, floats a double or a
// REAL column would change (NaN, the sign of zero, denormals), and texts that break
// spliced SQL or a byte-unaware copy.
struct Samples {
    std::vector<std::pair<std::string, int>> ints{{"int.zero", 0},
                                                  {"int.minus", -1},
                                                  {"int.min", std::numeric_limits<int>::min()},
                                                  {"int.max", std::numeric_limits<int>::max()}};
    std::vector<std::pair<std::string, float>> floats{
        {"float.third", 1.0f / 3.0f},
        {"float.negzero", -0.0f},
        {"float.denorm", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.inf", -std::numeric_limits<float>::infinity()},
        {"float.nan", std::bit_cast<float>(0x7fc01234u)},
        {"float.whole", 3.0f}};
    std::vector<std::pair<std::string, std::string>> texts{
        {"text.empty", ""},
        {"text.quotes", "it's \"quoted\" ''twice''"},
        {"text.unicode", "Pique \u2660 \u9ed1\u6843 \U0001F0A1 \u00e9t\u00e9"},
        {"text.sql", "'; DROP TABLE prefs; --"},
        {"'; DROP TABLE prefs; --", "key that is SQL"},
        {"text.lines", "line one\nline two\r\n\ttabbed \\ backslash %s ?1 :name"},
        {"text.deal", DealJson()}};

    static std::string DealJson() {
        std::string json = R"({"seed":1234567,"suits":2,"columns":[)";
        for (int c = 0; c < 10; ++c) {
            json += c ? ",[" : "[";
            for (int i = 0; i < 6; ++i) json += (i ? "," : "") + std::to_string((c * 7 + i * 13) % 104);
            json += "]";
        }
        json += R"(],"stock":[)";
        while (json.size() < 1500) json += std::to_string(json.size() % 104) + ",";
        json += "0]}";
        return json;
    }

    void Write(PreferenceStore& store) const {
        for (const auto& [key, value] : ints) store.SetInt(key, value);
        for (const auto& [key, value] : floats) store.SetFloat(key, value);
        for (const auto& [key, value] : texts) store.SetString(key, value);
    }

    void Expect(PreferenceStore& store) const {
        for (const auto& [key, value] : ints) {
            EXPECT_EQ(store.GetInt(key, 99), value) << key;
            ASSERT_TRUE(store.Get(key)) << key;
            EXPECT_EQ(store.Get(key)->type, PrefType::Int) << key;
        }
        for (const auto& [key, value] : floats) {
            EXPECT_EQ(Bits(store.GetFloat(key, 99.0f)), Bits(value)) << key;
            ASSERT_TRUE(store.Get(key)) << key;
            EXPECT_EQ(store.Get(key)->type, PrefType::Float) << key;
        }
        for (const auto& [key, value] : texts) {
            EXPECT_EQ(store.GetString(key, "absent"), value) << key;
            ASSERT_TRUE(store.Get(key)) << key;
            EXPECT_EQ(store.Get(key)->type, PrefType::String) << key;
        }
        EXPECT_EQ(store.All().size(), ints.size() + floats.size() + texts.size());
    }
};

struct MemoryStoreKind {
    static std::unique_ptr<PreferenceStore> Open(const fs::path&) {
        return std::make_unique<MemoryPreferenceStore>();
    }
};

// The SQLite file in each of its modes: the game's (values in memory, commits
// written by the store's writer thread), written on the caller's thread, and uncached.
template <SqlitePreferenceStore::Mode kMode>
struct SqliteStoreKind {
    static std::unique_ptr<PreferenceStore> Open(const fs::path& folder) {
        return std::make_unique<SqlitePreferenceStore>((folder / "prefs.db").string(),
                                                       SqlitePreferenceStore::Options{.mode = kMode});
    }
};
using SqliteBackground = SqliteStoreKind<SqlitePreferenceStore::Mode::Background>;
using SqliteCached = SqliteStoreKind<SqlitePreferenceStore::Mode::Cached>;
using SqliteUncached = SqliteStoreKind<SqlitePreferenceStore::Mode::Uncached>;

template <typename Kind>
class PreferenceStoreTest : public ::testing::Test {
protected:
    void TearDown() override { PlayerPrefs::Use(nullptr); }

    TempFolder folder_;
    std::unique_ptr<PreferenceStore> store_ = Kind::Open(folder_.path());
};

using StoreKinds = ::testing::Types<MemoryStoreKind, SqliteBackground, SqliteCached, SqliteUncached>;
class StoreKindNames {
public:
    template <typename T>
    static std::string GetName(int) {
        if (std::is_same_v<T, MemoryStoreKind>) return "Memory";
        if (std::is_same_v<T, SqliteBackground>) return "Sqlite";
        return std::is_same_v<T, SqliteCached> ? "SqliteCached" : "SqliteUncached";
    }
};
TYPED_TEST_SUITE(PreferenceStoreTest, StoreKinds, StoreKindNames);

TYPED_TEST(PreferenceStoreTest, AbsentKeyGivesTheDefaultOfEachRead) {
    PreferenceStore& s = *this->store_;
    EXPECT_EQ(s.GetInt("missing"), 0);
    EXPECT_EQ(s.GetInt("missing", 7), 7);
    EXPECT_EQ(s.GetFloat("missing"), 0.0f);
    EXPECT_EQ(s.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("missing"), "");
    EXPECT_EQ(s.GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(s.GetBool("missing"));
    EXPECT_TRUE(s.GetBool("missing", true));
    EXPECT_FALSE(s.GetBool("missing", false));
    EXPECT_FALSE(s.HasKey("missing"));
    EXPECT_FALSE(s.Get("missing").has_value());
    EXPECT_TRUE(s.All().empty());
}

TYPED_TEST(PreferenceStoreTest, EachTypeReadsBackExactlyAsWritten) {
    const Samples samples;
    samples.Write(*this->store_);
    samples.Expect(*this->store_);
}

TYPED_TEST(PreferenceStoreTest, ReadOfAnotherTypeAnswersByTheDocumentedRule) {
    struct Case {
        const char* name;
        std::function<void(PreferenceStore&, const std::string&)> write;
        int asInt;           // read with default 7
        float asFloat;       // read with default 0.5
        std::string asText;  // read with default "d"
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases{
        {"float truncates", [](auto& s, auto& k) { s.SetFloat(k, 2.9f); }, 2, 2.9f, "d"},
        {"negative float truncates toward zero", [](auto& s, auto& k) { s.SetFloat(k, -2.9f); }, -2, -2.9f,
         "d"},
        {"huge float clamps", [](auto& s, auto& k) { s.SetFloat(k, 3e9f); }, std::numeric_limits<int>::max(),
         3e9f, "d"},
        {"huge negative float clamps", [](auto& s, auto& k) { s.SetFloat(k, -3e9f); },
         std::numeric_limits<int>::min(), -3e9f, "d"},
        {"NaN gives the int default", [nan](auto& s, auto& k) { s.SetFloat(k, nan); }, 7, nan, "d"},
        {"numeric text is still text", [](auto& s, auto& k) { s.SetString(k, "12"); }, 7, 0.5f, "12"},
        {"int widens to the nearest float", [](auto& s, auto& k) { s.SetInt(k, 16777217); }, 16777217,
         16777216.0f, "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = std::string("cross.") + c.name;
        c.write(*this->store_, key);
        EXPECT_EQ(this->store_->GetInt(key, 7), c.asInt);
        EXPECT_EQ(Bits(this->store_->GetFloat(key, 0.5f)), Bits(c.asFloat));
        EXPECT_EQ(this->store_->GetString(key, "d"), c.asText);
    }
}

TYPED_TEST(PreferenceStoreTest, WritingAnotherTypeReplacesTheEntry) {
    PreferenceStore& s = *this->store_;
    s.SetInt("k", 5);
    s.SetString("k", "five");
    ASSERT_TRUE(s.Get("k"));
    EXPECT_EQ(s.Get("k")->type, PrefType::String);
    EXPECT_EQ(s.GetInt("k", -1), -1);
    s.SetFloat("k", 1.5f);
    EXPECT_EQ(s.Get("k")->type, PrefType::Float);
    EXPECT_EQ(s.GetString("k", "none"), "none");
    EXPECT_EQ(s.All().size(), 1u);
}

TYPED_TEST(PreferenceStoreTest, KeysAreCaseSensitiveAndDeleteRemovesOnlyItsKey) {
    PreferenceStore& s = *this->store_;
    s.SetInt("Score", 1);
    EXPECT_TRUE(s.HasKey("Score"));
    EXPECT_FALSE(s.HasKey("score"));
    s.SetInt("score", 2);
    EXPECT_EQ(s.GetInt("Score"), 1);

    s.DeleteKey("Score");
    EXPECT_FALSE(s.HasKey("Score"));
    EXPECT_EQ(s.GetInt("Score", 9), 9);
    EXPECT_EQ(s.GetInt("score"), 2);
    s.DeleteKey("never written");
    EXPECT_EQ(s.All().size(), 1u);
}

TYPED_TEST(PreferenceStoreTest, AllListsEveryEntryInByteOrderOfKeys) {
    PreferenceStore& s = *this->store_;
    s.SetInt("b", 1);
    s.SetString("\u00e9", "e acute sorts after ASCII");
    s.SetFloat("C", 0.25f);
    s.SetString("a", "x");
    s.SetInt("a2", 3);
    const std::vector<PrefEntry> all = s.All();
    std::vector<std::string> keys;
    for (const auto& e : all) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"C", "a", "a2", "b", "\u00e9"}));
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].type, PrefType::Float);
    EXPECT_EQ(all[0].floatValue, 0.25f);
    EXPECT_EQ(all[1].stringValue, "x");
    EXPECT_EQ(all[2].intValue, 3);
}

TYPED_TEST(PreferenceStoreTest, BoolIsTrueOnlyForExactlyOne) {
    PreferenceStore& s = *this->store_;
    EXPECT_TRUE(s.SetBool("on", true));
    EXPECT_TRUE(s.SetBool("off", false));
    EXPECT_EQ(s.GetInt("on", -1), 1);
    EXPECT_EQ(s.GetInt("off", -1), 0);
    EXPECT_TRUE(s.GetBool("on"));
    EXPECT_FALSE(s.GetBool("off", true));  // a stored 0 wins over the default

    for (int stored : {2, -1}) {
        s.SetInt("odd", stored);
        EXPECT_FALSE(s.GetBool("odd")) << stored;
        EXPECT_FALSE(s.GetBool("odd", true)) << stored;
    }
}

TYPED_TEST(PreferenceStoreTest, BatchThatThrowsHalfwayLeavesNoneOfItsWrites) {
    PreferenceStore& s = *this->store_;
    s.SetInt("moves", 1);
    s.SetString("deal", "old deal");
    s.SetInt("score", 3);
    try {
        PreferenceBatch batch(s);
        s.SetInt("moves", 2);
        s.SetString("log", "new log");
        s.DeleteKey("score");
        EXPECT_EQ(s.GetInt("moves"), 2);  // the batch sees its own writes
        throw std::runtime_error("save interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(s.GetInt("moves"), 1);
    EXPECT_EQ(s.GetString("deal"), "old deal");
    EXPECT_EQ(s.GetInt("score"), 3);
    EXPECT_FALSE(s.HasKey("log"));

    {
        PreferenceBatch batch(s);
        s.SetInt("moves", 5);
        s.DeleteKey("deal");
        batch.Commit();
    }
    EXPECT_EQ(s.GetInt("moves"), 5);
    EXPECT_FALSE(s.HasKey("deal"));
}

// The logs: rows by sequence number under a name, cut from a number on, written in
// batches with the values and seen by the batch that wrote them.
TYPED_TEST(PreferenceStoreTest, LogRowsAreWrittenCutAndBatchedWithTheValues) {
    using core::LogRow;
    PreferenceStore& s = *this->store_;
    EXPECT_TRUE(s.LogRows("_currentTurns_0").empty());
    EXPECT_EQ(s.LogCount("_currentTurns_0"), 0u);
    EXPECT_EQ(s.LogRowAt("_currentTurns_0", 0), std::nullopt);
    const std::string odd = "'; DROP TABLE move_log; -- \u2660\n";
    for (long long seq = 0; seq < 5; ++seq) s.PutLogRow("_currentTurns_0", seq, "row " + std::to_string(seq));
    s.PutLogRow("_currentTurns_Adventure", 0, odd);
    s.PutLogRow("_currentTurns_0", 2, "row 2 again");
    EXPECT_EQ(s.LogCount("_currentTurns_0"), 5u);
    EXPECT_EQ(s.LogRowAt("_currentTurns_0", 2), "row 2 again");
    EXPECT_EQ(s.LogRowAt("_currentTurns_Adventure", 0), odd);
    s.CutLog("_currentTurns_0", 3);
    EXPECT_EQ(s.LogRows("_currentTurns_0"),
              (std::vector<LogRow>{{0, "row 0"}, {1, "row 1"}, {2, "row 2 again"}}));
    EXPECT_EQ(s.LogNames(), (std::vector<std::string>{"_currentTurns_0", "_currentTurns_Adventure"}));
    EXPECT_TRUE(s.All().empty()) << "log rows are no values";

    // A batch sees its own rows; a rollback takes them back with its values.
    try {
        PreferenceBatch batch(s);
        s.SetInt("moves", 9);
        s.CutLog("_currentTurns_0", 1);
        s.PutLogRow("_currentTurns_0", 1, "taken back");
        EXPECT_EQ(s.LogCount("_currentTurns_0"), 2u);
        EXPECT_EQ(s.LogRowAt("_currentTurns_0", 1), "taken back");
        EXPECT_EQ(s.LogRowAt("_currentTurns_0", 2), std::nullopt);
        throw std::runtime_error("save interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(s.HasKey("moves"));
    EXPECT_EQ(s.LogRows("_currentTurns_0"),
              (std::vector<LogRow>{{0, "row 0"}, {1, "row 1"}, {2, "row 2 again"}}));

    // A cut and rows after it in one commit: the rows after the cut stay.
    {
        PreferenceBatch batch(s);
        s.CutLog("_currentTurns_0", 1);
        s.PutLogRow("_currentTurns_0", 1, "new 1");
        s.PutLogRow("_currentTurns_0", 2, "new 2");
        s.CutLog("_currentTurns_0", 2);  // taken back again before the commit
        s.SetInt("moves", 10);
        batch.Commit();
    }
    EXPECT_EQ(s.GetInt("moves"), 10);
    EXPECT_EQ(s.LogRows("_currentTurns_0"), (std::vector<LogRow>{{0, "row 0"}, {1, "new 1"}}));
    s.CutLog("_currentTurns_0", 0);
    s.CutLog("_currentTurns_Adventure", 0);
    EXPECT_TRUE(s.LogNames().empty());
}

TYPED_TEST(PreferenceStoreTest, NestedBatchKeepsWritesOnlyWhenEveryLevelCommits) {
    struct Case {
        bool innerCommits;
        bool outerCommits;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message()
                     << "inner commits " << c.innerCommits << ", outer commits " << c.outerCommits);
        PreferenceStore& s = *this->store_;
        for (const char* key : {"outer.before", "inner", "outer.after", "outside"}) s.DeleteKey(key);
        s.SetInt("kept", 1);
        {
            PreferenceBatch outer(s);
            s.SetInt("outer.before", 1);
            s.SetInt("kept", 2);
            {
                PreferenceBatch inner(s);
                s.SetInt("inner", 1);
                if (c.innerCommits) inner.Commit();
            }
            s.SetInt("outer.after", 1);
            if (c.outerCommits) outer.Commit();
        }
        const bool kept = c.innerCommits && c.outerCommits;
        EXPECT_EQ(s.HasKey("outer.before"), kept);
        EXPECT_EQ(s.HasKey("inner"), kept);
        EXPECT_EQ(s.HasKey("outer.after"), kept);
        EXPECT_EQ(s.GetInt("kept"), kept ? 2 : 1);

        // Back at depth 0 a write stands on its own again: a later failed batch
        // does not take it along.
        s.SetInt("outside", 1);
        try {
            PreferenceBatch next(s);
            s.SetInt("kept", 3);
            throw std::runtime_error("interrupted");
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(s.HasKey("outside"));
        EXPECT_EQ(s.GetInt("kept"), kept ? 2 : 1);
    }
}

TYPED_TEST(PreferenceStoreTest, CommitWithoutBatchIsAnError) {
    PreferenceStore& s = *this->store_;
    EXPECT_THROW(s.CommitBatch(), StoreError);
    s.RollbackBatch();  // nothing to roll back: harmless
    s.SetInt("still", 1);
    EXPECT_EQ(s.GetInt("still"), 1);
}

TYPED_TEST(PreferenceStoreTest, PrefsKeysEndInTheStoredGameType) {
    PreferenceStore& s = *this->store_;
    PlayerPrefs::Use(&s);

    Prefs::SetInt(Prefs::saveGameVersion, 4);
    EXPECT_TRUE(Prefs::SetBool(Prefs::isSave, true));
    Prefs::SetString("deal", "{}");
    EXPECT_EQ(s.GetInt("saveGameVersion0"), 4);
    EXPECT_EQ(s.GetInt("isSave0"), 1);
    EXPECT_EQ(s.GetString("deal0"), "{}");
    EXPECT_FALSE(s.HasKey("deal"));

    EXPECT_EQ(Prefs::GetInt(Prefs::saveGameVersion), 4);
    EXPECT_TRUE(Prefs::GetBool(Prefs::isSave));
    EXPECT_EQ(Prefs::GetString("deal"), "{}");
    EXPECT_TRUE(Prefs::HasKey("deal"));
    Prefs::DeleteKey(Prefs::isSave);
    EXPECT_FALSE(s.HasKey("isSave0"));
    EXPECT_TRUE(Prefs::GetBool(Prefs::isSave, true));
    EXPECT_EQ(Prefs::GetInt("absent", 8), 8);
    EXPECT_EQ(Prefs::GetString("absent", "none"), "none");

    // The suffix is read from the store, not fixed.
    s.SetInt(Prefs::gameType, 12);
    Prefs::SetInt("score", 100);
    EXPECT_EQ(s.GetInt("score12"), 100);
    EXPECT_FALSE(Prefs::HasKey("deal"));
}

TYPED_TEST(PreferenceStoreTest, PlayerPrefsForwardsToTheChosenStore) {
    PreferenceStore& s = *this->store_;
    PlayerPrefs::Use(&s);
    PlayerPrefs::SetInt("i", 3);
    PlayerPrefs::SetFloat("f", 0.75f);
    PlayerPrefs::SetString("t", "text");
    EXPECT_TRUE(PlayerPrefs::SetBool("b", true));
    EXPECT_EQ(s.GetInt("i"), 3);
    EXPECT_EQ(s.GetFloat("f"), 0.75f);
    EXPECT_EQ(s.GetString("t"), "text");
    EXPECT_EQ(PlayerPrefs::GetInt("i"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("none", 4), 4);
    EXPECT_EQ(PlayerPrefs::GetFloat("f", 9.0f), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("t"), "text");
    EXPECT_EQ(PlayerPrefs::GetString("none", "d"), "d");
    EXPECT_TRUE(PlayerPrefs::GetBool("b"));
    EXPECT_TRUE(PlayerPrefs::GetBool("none", true));
    EXPECT_TRUE(PlayerPrefs::HasKey("t"));
    PlayerPrefs::DeleteKey("t");
    EXPECT_FALSE(s.HasKey("t"));
}

TEST(PlayerPrefsTest, WithoutStoreEveryCallFailsClearly) {
    PlayerPrefs::Use(nullptr);
    try {
        PlayerPrefs::Store();
        FAIL() << "no StoreError";
    } catch (const StoreError& e) {
        EXPECT_STREQ(e.what(), "no preference store");
    }
    EXPECT_THROW(PlayerPrefs::GetInt("k"), StoreError);
    EXPECT_THROW(PlayerPrefs::SetString("k", "v"), StoreError);
    EXPECT_THROW(Prefs::GetInt(Prefs::isSave), StoreError);
    EXPECT_FALSE(PlayerPrefs::SetBool("k", true));
    EXPECT_FALSE(Prefs::SetBool(Prefs::isSave, true));
}

// A memory store whose batch calls and int writes can be made to fail, to check
// the helpers that must absorb a failure.
class FailingStore : public MemoryPreferenceStore {
public:
    bool failWrites = false;
    bool failCommit = false;
    bool failRollback = false;
    int rollbacks = 0;

    void SetInt(const std::string& key, int value) override {
        if (failWrites) throw StoreError("disk full");
        MemoryPreferenceStore::SetInt(key, value);
    }
    void CommitBatch() override {
        MemoryPreferenceStore::CommitBatch();
        if (failCommit) throw StoreError("commit failed");
    }
    void RollbackBatch() override {
        ++rollbacks;
        MemoryPreferenceStore::RollbackBatch();
        if (failRollback) throw StoreError("rollback failed");
    }
};

TEST(PreferenceHelpersTest, SetBoolAnswersFalseWhenTheStoreFails) {
    FailingStore store;
    store.failWrites = true;
    EXPECT_FALSE(store.SetBool("k", true));
    PlayerPrefs::Use(&store);
    EXPECT_FALSE(PlayerPrefs::SetBool("k", true));
    EXPECT_FALSE(Prefs::SetBool(Prefs::isSave, false));
    PlayerPrefs::Use(nullptr);
    EXPECT_FALSE(store.HasKey("k"));
}

TEST(PreferenceHelpersTest, BatchScopeClosesItsLevelOnceAndNeverThrowsOnLeaving) {
    FailingStore store;
    store.failCommit = true;
    {
        PreferenceBatch batch(store);
        EXPECT_THROW(batch.Commit(), StoreError);
    }
    EXPECT_EQ(store.rollbacks, 0);  // a failed commit has closed the level already

    store.failCommit = false;
    store.failRollback = true;
    EXPECT_NO_THROW({ PreferenceBatch batch(store); });
    EXPECT_EQ(store.rollbacks, 1);
}

TEST(PreferenceHelpersTest, TypeNames) {
    EXPECT_STREQ(core::PrefTypeName(PrefType::Int), "int");
    EXPECT_STREQ(core::PrefTypeName(PrefType::Float), "float");
    EXPECT_STREQ(core::PrefTypeName(PrefType::String), "string");
}

// ---- the SQLite file ----

class SqliteFileTest : public ::testing::Test {
protected:
    std::unique_ptr<SqlitePreferenceStore> Open() { return std::make_unique<SqlitePreferenceStore>(path_); }

    TempFolder folder_;
    std::string path_ = (folder_.path() / "prefs.db").string();
};

TEST_F(SqliteFileTest, ValuesSurviveClosingAndReopening) {
    const Samples samples;
    {
        auto store = Open();
        samples.Write(*store);
        store->SetInt("deleted", 1);
        store->DeleteKey("deleted");
    }
    auto store = Open();
    samples.Expect(*store);
    EXPECT_FALSE(store->HasKey("deleted"));
}

TEST_F(SqliteFileTest, BatchOutcomeStandsAfterReopening) {
    {
        auto store = Open();
        store->SetInt("moves", 1);
        store->SetString("deal", "old deal");
        try {
            PreferenceBatch batch(*store);
            store->SetInt("moves", 2);
            store->SetString("log", "12 34 56");
            store->DeleteKey("deal");
            throw std::runtime_error("save interrupted");
        } catch (const std::runtime_error&) {
        }
        PreferenceBatch saved(*store);
        store->SetInt("score", 500);
        store->SetString("deal", "new deal");
        saved.Commit();
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("moves"), 1);
    EXPECT_FALSE(store->HasKey("log"));
    EXPECT_EQ(store->GetString("deal"), "new deal");
    EXPECT_EQ(store->GetInt("score"), 500);
}

TEST_F(SqliteFileTest, StoreClosedInsideBatchKeepsNoneOfIt) {
    {
        auto store = Open();
        store->SetInt("moves", 1);
        store->BeginBatch();
        store->SetInt("moves", 2);
    }
    EXPECT_EQ(Open()->GetInt("moves"), 1);
}

TEST_F(SqliteFileTest, ClosingWritesEveryQueuedCommitInOrder) {
    {
        auto store = Open();
        for (int i = 0; i < 500; ++i) {
            PreferenceBatch batch(*store);
            store->SetInt("moves", i);
            store->SetString("log", std::string(static_cast<size_t>(i), 'x'));
            batch.Commit();
        }
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("moves"), 499);
    EXPECT_EQ(store->GetString("log").size(), 499u);
}

TEST_F(SqliteFileTest, ReadsSeeEveryCommitAtOnceWhileTheWriterIsHeldUp) {
    auto store = std::make_unique<SqlitePreferenceStore>(
        path_, SqlitePreferenceStore::Options{.busyTimeoutMs = 60000});
    store->SetInt("moves", -1);
    store->Flush();
    const auto before = store->Counts();

    // Another program holds the file's write lock: nothing of ours can reach it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 0; i < 100; ++i) {
        PreferenceBatch batch(*store);
        store->SetInt("moves", i);
        store->SetString("log", "log of move " + std::to_string(i));
        batch.Commit();
        ASSERT_EQ(store->GetInt("moves"), i);
        ASSERT_EQ(store->GetString("log"), "log of move " + std::to_string(i));
    }
    EXPECT_EQ(store->All().size(), 2u);
    EXPECT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    store->Flush();
    // The commits queued meanwhile went to the file together.
    EXPECT_LE(store->Counts().transactions - before.transactions, 2);
    EXPECT_EQ(Open()->GetString("log"), "log of move 99");
}

// A trigger in the file that refuses the key "refused": a write that fails on demand,
// as on a full disk.
void RefuseKey(const std::string& path, bool refuse) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* sql = refuse ? "CREATE TRIGGER refuse_insert BEFORE INSERT ON prefs WHEN NEW.key = 'refused'"
                               " BEGIN SELECT RAISE(ABORT, 'no space left on the device'); END;"
                               "CREATE TRIGGER refuse_update BEFORE UPDATE ON prefs WHEN NEW.key = 'refused'"
                               " BEGIN SELECT RAISE(ABORT, 'no space left on the device'); END;"
                             : "DROP TRIGGER refuse_insert; DROP TRIGGER refuse_update;";
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::unique_ptr<SqlitePreferenceStore> OpenCached(const std::string& path) {
    return std::make_unique<SqlitePreferenceStore>(
        path, SqlitePreferenceStore::Options{.mode = SqlitePreferenceStore::Mode::Cached});
}

template <typename F>
void WaitUntil(F done) {
    while (!done()) std::this_thread::yield();
}

TEST_F(SqliteFileTest, AWriterFailureIsThrownByTheNextCallAndNothingIsLost) {
    auto store = Open();
    store->SetInt("kept", 1);
    store->Flush();
    RefuseKey(path_, true);

    {
        PreferenceBatch batch(*store);
        store->SetInt("kept", 2);
        store->SetInt("refused", 1);
        batch.Commit();  // queued: the writer finds out
    }
    EXPECT_EQ(store->GetInt("kept"), 2);
    try {
        store->Flush();
        FAIL() << "the failure was swallowed";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("no space left"), std::string::npos) << e.what();
    }
    // The batch failed whole: the file holds none of it.
    {
        auto file = OpenCached(path_);
        EXPECT_EQ(file->GetInt("kept"), 1);
        EXPECT_FALSE(file->HasKey("refused"));
    }

    // Once told, the game goes on: a later commit is queued behind the failed one,
    // and the writer tries them again together.
    store->SetInt("later", 3);
    WaitUntil([&] { return store->Counts().failures >= 2; });
    // A failure not yet told fails the next call, which changes nothing.
    EXPECT_THROW(store->SetInt("rejected", 4), StoreError);
    EXPECT_FALSE(store->HasKey("rejected"));

    RefuseKey(path_, false);
    store->Flush();
    auto file = OpenCached(path_);
    EXPECT_EQ(file->GetInt("kept"), 2);
    EXPECT_EQ(file->GetInt("refused"), 1);
    EXPECT_EQ(file->GetInt("later"), 3);
    EXPECT_FALSE(file->HasKey("rejected"));
}

// The rows of a commit the writer could not write stay queued with its values, in
// order with the commits made after it, and reach the file with them.
TEST_F(SqliteFileTest, LogRowsOfAFailedWriteAreWrittenAgainInOrder) {
    auto store = Open();
    for (long long seq = 0; seq < 4; ++seq) store->PutLogRow("log", seq, "first " + std::to_string(seq));
    store->Flush();
    RefuseKey(path_, true);
    {
        PreferenceBatch batch(*store);
        store->SetInt("refused", 1);
        store->CutLog("log", 2);
        store->PutLogRow("log", 2, "second 2");
        batch.Commit();
    }
    EXPECT_THROW(store->Flush(), StoreError);
    EXPECT_EQ(OpenCached(path_)->LogCount("log"), 4u) << "the failed commit left rows in the file";
    // Made after the failed one: cuts its row and writes others.
    {
        PreferenceBatch batch(*store);
        store->CutLog("log", 1);
        store->PutLogRow("log", 1, "third 1");
        batch.Commit();
    }
    WaitUntil([&] { return store->Counts().failures >= 2; });
    EXPECT_THROW(store->Flush(), StoreError);
    RefuseKey(path_, false);
    store->Flush();
    const std::vector<core::LogRow> expected{{0, "first 0"}, {1, "third 1"}};
    EXPECT_EQ(store->LogRows("log"), expected);
    EXPECT_EQ(OpenCached(path_)->LogRows("log"), expected);
}

TEST_F(SqliteFileTest, AFailureLeftWhenTheStoreClosesIsLogged) {
    auto store = Open();
    store->SetInt("kept", 1);
    store->Flush();
    RefuseKey(path_, true);
    store->SetInt("refused", 1);
    engine::Log::ClearRecent();
    store.reset();
    const auto& lines = engine::Log::Recent();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("the last saves were not written") != std::string::npos &&
               line.find("no space left") != std::string::npos;
    }));
    EXPECT_EQ(OpenCached(path_)->GetInt("kept"), 1);
}

// ---- each mode of the file ----

class SqliteModeTest : public SqliteFileTest,
                       public ::testing::WithParamInterface<SqlitePreferenceStore::Mode> {
protected:
    std::unique_ptr<SqlitePreferenceStore> OpenInMode() {
        return std::make_unique<SqlitePreferenceStore>(path_,
                                                       SqlitePreferenceStore::Options{.mode = GetParam()});
    }
    bool Uncached() const { return GetParam() == SqlitePreferenceStore::Mode::Uncached; }
};

TEST_P(SqliteModeTest, ACommitIsInTheFileByFlushAndABatchOnlyAtItsCommit) {
    auto store = OpenInMode();
    store->SetInt("single", 1);
    store->Flush();
    EXPECT_EQ(OpenCached(path_)->GetInt("single"), 1);

    PreferenceBatch batch(*store);
    store->SetInt("batched", 1);
    store->SetInt("single", 2);
    store->Flush();
    {
        auto file = OpenCached(path_);
        EXPECT_FALSE(file->HasKey("batched"));
        EXPECT_EQ(file->GetInt("single"), 1);
    }
    batch.Commit();
    store->Flush();
    auto file = OpenCached(path_);
    EXPECT_EQ(file->GetInt("batched"), 1);
    EXPECT_EQ(file->GetInt("single"), 2);
}

TEST_P(SqliteModeTest, OnlyValuesThatChangedReachTheFile) {
    using Write = std::function<void(PreferenceStore&, const std::string&)>;
    const auto setInt = [](int v) -> Write { return [v](auto& s, auto& k) { s.SetInt(k, v); }; };
    const auto setFloat = [](float v) -> Write { return [v](auto& s, auto& k) { s.SetFloat(k, v); }; };
    const auto setText = [](std::string v) -> Write { return [v](auto& s, auto& k) { s.SetString(k, v); }; };
    const Write erase = [](auto& s, auto& k) { s.DeleteKey(k); };
    const float nan1 = std::bit_cast<float>(0x7fc00001u), nan2 = std::bit_cast<float>(0x7fc00002u);
    struct Case {
        const char* name;
        Write first, second;
        bool changes;
    };
    const std::vector<Case> cases{
        {"same int", setInt(5), setInt(5), false},
        {"another int", setInt(5), setInt(6), true},
        {"a float of the same number", setInt(1), setFloat(1.0f), true},
        {"a text of the same digits", setInt(1), setText("1"), true},
        {"zero to minus zero", setFloat(0.0f), setFloat(-0.0f), true},
        {"the same NaN", setFloat(nan1), setFloat(nan1), false},
        {"another NaN", setFloat(nan1), setFloat(nan2), true},
        {"the same text", setText("True|0|C35|C4="), setText("True|0|C35|C4="), false},
        {"a longer text", setText("abc"), setText("abcd"), true},
        {"an empty text where none was", erase, setText(""), true},
        {"a deleted key", setInt(0), erase, true},
        {"deleting an absent key", erase, erase, false},
    };
    auto store = OpenInMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.first(*store, c.name);
        store->Flush();
        const auto before = store->Counts();
        c.second(*store, c.name);
        store->Flush();
        const auto after = store->Counts();
        // Without a cache nothing is known to be unchanged: every write is written.
        EXPECT_EQ(after.transactions - before.transactions, c.changes || Uncached() ? 1 : 0);
        const auto inFile = OpenCached(path_)->Get(c.name);
        const auto inStore = store->Get(c.name);
        ASSERT_EQ(inFile.has_value(), inStore.has_value());
        if (!inFile) continue;
        EXPECT_EQ(inFile->type, inStore->type);
        EXPECT_EQ(inFile->intValue, inStore->intValue);
        EXPECT_EQ(Bits(inFile->floatValue), Bits(inStore->floatValue));
        EXPECT_EQ(inFile->stringValue, inStore->stringValue);
    }

    // A save writes only what moved on, in one transaction.
    {
        PreferenceBatch batch(*store);
        store->SetInt("points", 500);
        store->SetString("deal", "the deal record");
        store->SetString("log", "");
        batch.Commit();
    }
    store->Flush();
    const auto before = store->Counts();
    {
        PreferenceBatch batch(*store);
        store->SetInt("points", 499);
        store->SetString("deal", "the deal record");
        store->SetString("log", "False|0|C45|C9=");
        batch.Commit();
    }
    store->Flush();
    EXPECT_EQ(store->Counts().transactions - before.transactions, 1);
    EXPECT_EQ(store->Counts().values - before.values, Uncached() ? 3 : 2);
}

// A save of the move log in rows writes the rows it adds or takes away, whatever
// the log's length, in the transaction of its values, and the file reads back as
// the store.
TEST_P(SqliteModeTest, ASaveWritesOnlyTheLogRowsItAddsOrCuts) {
    auto store = OpenInMode();
    {
        PreferenceBatch batch(*store);
        for (long long seq = 0; seq < 2000; ++seq)
            store->PutLogRow("_currentTurns_2", seq, "False|0|C" + std::to_string(seq % 10) + "|4|C1|");
        batch.Commit();
    }
    store->Flush();
    struct Step {
        const char* name;
        std::function<void(PreferenceStore&)> save;
        long long values;  // rows and values written
    };
    const std::vector<Step> steps{
        {"a move",
         [](auto& s) {
             s.PutLogRow("_currentTurns_2", 2000, "True|0|C3|5|C7|");
             s.SetInt("moves", 1);
         },
         2},
        {"an undo",
         [](auto& s) {
             s.CutLog("_currentTurns_2", 2000);
             s.SetInt("points", 4);
         },
         2},
        {"an undo of a removal", [](auto& s) { s.CutLog("_currentTurns_2", 1998); }, 2},
        {"a row as it is stored", [](auto& s) { s.PutLogRow("_currentTurns_2", 5, "False|0|C5|4|C1|"); }, 0},
        {"a cut of no rows", [](auto& s) { s.CutLog("_currentTurns_2", 1998); }, 0},
        {"a taken-back entry made again",
         [](auto& s) {
             s.CutLog("_currentTurns_2", 1997);
             s.PutLogRow("_currentTurns_2", 1997, "False|0|C7|4|C1|");
         },
         2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const auto before = store->Counts();
        {
            PreferenceBatch batch(*store);
            step.save(*store);
            batch.Commit();
        }
        store->Flush();
        const auto after = store->Counts();
        // Without a cache nothing is known to be unchanged: every write is written.
        if (!Uncached()) {
            EXPECT_EQ(after.values - before.values, step.values);
            EXPECT_EQ(after.transactions - before.transactions, step.values > 0 ? 1 : 0);
        } else {
            EXPECT_LE(after.values - before.values, 2);
        }
        EXPECT_EQ(OpenCached(path_)->LogRows("_currentTurns_2"), store->LogRows("_currentTurns_2"));
    }
    EXPECT_EQ(store->LogCount("_currentTurns_2"), 1998u);
}

// Written on the caller's thread, a failed commit is given up at once (the writer
// thread keeps it instead: AWriterFailureIsThrownByTheNextCallAndNothingIsLost).
class SqliteCallerThreadTest : public SqliteModeTest {};

TEST_P(SqliteCallerThreadTest, ACommitThatCannotBeWrittenLeavesTheFileWhole) {
    auto store = OpenInMode();
    store->SetInt("kept", 1);
    RefuseKey(path_, true);
    {
        PreferenceBatch batch(*store);
        store->SetInt("kept", 2);
        store->SetInt("refused", 1);
        EXPECT_THROW(batch.Commit(), StoreError);
    }
    EXPECT_EQ(store->GetInt("kept"), 1);
    EXPECT_FALSE(store->HasKey("refused"));
    EXPECT_THROW(store->SetInt("refused", 2), StoreError);
    EXPECT_FALSE(store->HasKey("refused"));
    store->SetInt("kept", 3);  // the store goes on
    auto file = OpenCached(path_);
    EXPECT_EQ(file->GetInt("kept"), 3);
    EXPECT_FALSE(file->HasKey("refused"));
}

std::string ModeName(const ::testing::TestParamInfo<SqlitePreferenceStore::Mode>& info) {
    switch (info.param) {
        case SqlitePreferenceStore::Mode::Background:
            return "Background";
        case SqlitePreferenceStore::Mode::Cached:
            return "Cached";
        case SqlitePreferenceStore::Mode::Uncached:
            return "Uncached";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Modes, SqliteModeTest,
                         ::testing::Values(SqlitePreferenceStore::Mode::Background,
                                           SqlitePreferenceStore::Mode::Cached,
                                           SqlitePreferenceStore::Mode::Uncached),
                         ModeName);
INSTANTIATE_TEST_SUITE_P(Modes, SqliteCallerThreadTest,
                         ::testing::Values(SqlitePreferenceStore::Mode::Cached,
                                           SqlitePreferenceStore::Mode::Uncached),
                         ModeName);

TEST_F(SqliteFileTest, MissingFoldersAreCreated) {
    const fs::path nested = folder_.path() / "a" / "b" / "prefs.db";
    SqlitePreferenceStore store(nested.string());
    store.SetInt("k", 1);
    EXPECT_TRUE(fs::is_regular_file(nested));
}

// ---- a game killed in the middle of its saves ----

// The values of save n of a game, as the board writes them: the move log grows with
// every move, the counters change at their own pace, the deal record and its id now
// and then, and some values are written again unchanged.
std::vector<PrefEntry> SaveNumber(int n) {
    std::vector<PrefEntry> save;
    const auto number = [&](const char* key, int value) {
        PrefEntry e;
        e.key = key;
        e.type = PrefType::Int;
        e.intValue = value;
        save.push_back(e);
    };
    const auto text = [&](const char* key, std::string value) {
        PrefEntry e;
        e.key = key;
        e.type = PrefType::String;
        e.stringValue = std::move(value);
        save.push_back(e);
    };
    std::string log;
    for (int k = std::max(1, n - 150); k <= n; ++k)
        log += (k % 3 ? "True|0|C" : "False|0|C") + std::to_string(k % 10) + std::to_string(k % 7) + "|C" +
               std::to_string((k + 3) % 10) + "=";
    std::string deal = "{\"id\":\"" + std::to_string(1000 + n / 3) + "\",\"CurrentColomns\":[";
    while (deal.size() < 1500) deal += "\"KS1QS1JS1TS1" + std::to_string(n / 3) + "\",";
    deal += "\"\"]}";
    text("_currentTurns_0", log);
    text("_saveDealId_0", std::to_string(1000 + n / 40));
    number("_movesCount0", n);
    number("_pointsCount0", 500 - n / 2);
    number("_timeCount0", n / 4);
    text("_currentDeal_0", deal);
    text("_currentDealID_0", std::to_string(1000 + n / 40));
    text("saveGameVersion", "5.10");
    number("isSave0", 1);
    return save;
}

// The move log of save n in rows, as the board keeps it: each save adds the row of
// its move, and every seventh takes back the last three entries instead, so that
// rows are cut and later written again with other texts.
void NextLogRows(std::vector<std::string>& rows, int n) {
    if (n % 7 == 0) {
        rows.resize(rows.size() >= 3 ? rows.size() - 3 : 0);
    } else {
        rows.push_back((n % 3 ? "True|0|C" : "False|0|C") + std::to_string(n % 10) + "|" + std::to_string(n) +
                       "|C" + std::to_string((n + 3) % 10) + "|");
    }
}

std::vector<std::string> LogRowsOfSave(int n) {
    std::vector<std::string> rows;
    for (int k = 1; k <= n; ++k) NextLogRows(rows, k);
    return rows;
}

// The rows a save writes: from the first that differs on, and a cut of the rows
// taken back.
void WriteLogRows(PreferenceStore& store, const std::vector<std::string>& before,
                  const std::vector<std::string>& after) {
    size_t keep = 0;
    while (keep < before.size() && keep < after.size() && before[keep] == after[keep]) ++keep;
    if (before.size() > keep) store.CutLog("_currentTurns_0", static_cast<long long>(keep));
    for (size_t i = keep; i < after.size(); ++i)
        store.PutLogRow("_currentTurns_0", static_cast<long long>(i), after[i]);
}

bool LogRowsAre(PreferenceStore& store, const std::vector<std::string>& rows) {
    const std::vector<core::LogRow> stored = store.LogRows("_currentTurns_0");
    if (stored.size() != rows.size()) return false;
    for (size_t i = 0; i < rows.size(); ++i)
        if (stored[i].seq != static_cast<long long>(i) || stored[i].text != rows[i]) return false;
    return true;
}

TEST(SqliteKillTest, AGameKilledAtAnyMomentHoldsOneWholeSave) {
    std::mt19937 random(611);
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempFolder folder;
        const std::string path = (folder.path() / "prefs.db").string();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The game: saves as fast as it can with the game's store, and tells the
            // parent which saves Flush, as a pause asks for it, has seen into the file.
            ::close(fds[0]);
            try {
                SqlitePreferenceStore sqlite(path);
                PreferenceStore& store = sqlite;
                std::vector<std::string> rows;
                for (int n = 1;; ++n) {
                    PreferenceBatch save(store);
                    for (const PrefEntry& e : SaveNumber(n)) {
                        if (e.type == PrefType::Int) {
                            store.SetInt(e.key, e.intValue);
                        } else {
                            store.SetString(e.key, e.stringValue);
                        }
                    }
                    const std::vector<std::string> before = rows;
                    NextLogRows(rows, n);
                    WriteLogRows(store, before, rows);
                    save.Commit();
                    if (n % 10 == 0) {
                        store.Flush();
                        if (::write(fds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(3);
                    }
                }
            } catch (...) {
                ::_exit(2);
            }
        }
        ::close(fds[1]);
        int flushed = 0;
        ASSERT_EQ(::read(fds[0], &flushed, sizeof flushed), static_cast<ssize_t>(sizeof flushed));
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself: " << status;
        for (int n = 0; ::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n);) flushed = n;
        ::close(fds[0]);

        auto store = OpenCached(path);
        const int resumed = store->GetInt("_movesCount0", -1);
        EXPECT_GE(resumed, flushed) << "a save seen in the file was lost";
        const std::vector<PrefEntry> expected = SaveNumber(resumed);
        EXPECT_EQ(store->All().size(), expected.size());
        for (const PrefEntry& e : expected) {
            const auto found = store->Get(e.key);
            ASSERT_TRUE(found) << e.key;
            EXPECT_EQ(found->intValue, e.intValue) << e.key << " is not of save " << resumed;
            EXPECT_EQ(found->stringValue, e.stringValue) << e.key << " is not of save " << resumed;
        }
        EXPECT_TRUE(LogRowsAre(*store, LogRowsOfSave(resumed))) << "the log rows are not of save " << resumed;
    }
}

// A save of SaveNumber(n) as the board makes one: one batch.
void WriteSave(PreferenceStore& store, int n) {
    PreferenceBatch save(store);
    for (const PrefEntry& e : SaveNumber(n)) {
        if (e.type == PrefType::Int) {
            store.SetInt(e.key, e.intValue);
        } else {
            store.SetString(e.key, e.stringValue);
        }
    }
    WriteLogRows(store, LogRowsOfSave(n - 1), LogRowsOfSave(n));
    save.Commit();
}

// The save a store holds: the number of a save whose every value it holds, and
// nothing else; -1 when it holds a mix.
int WholeSave(PreferenceStore& store) {
    const int n = store.GetInt("_movesCount0", -1);
    const std::vector<PrefEntry> expected = SaveNumber(n);
    if (store.All().size() != expected.size()) return -1;
    for (const PrefEntry& e : expected) {
        const auto found = store.Get(e.key);
        if (!found || found->intValue != e.intValue || found->stringValue != e.stringValue) return -1;
    }
    if (!LogRowsAre(store, LogRowsOfSave(n))) return -1;
    return n;
}

// ---- the writer's syncs, on a clock the test moves on ----

// The writer's clock, moved on by the test only. It knows when the writer sleeps and
// until when, so that a test can wait for the writer to have done all it had to.
class ManualClock : public core::WriterClock {
public:
    TimePoint Now() override {
        std::lock_guard guard(mutex_);
        return now_;
    }
    void SleepUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                    TimePoint until) override {
        {
            std::lock_guard guard(mutex_);
            wake_ = &wake;
            store_ = lock.mutex();
            if (now_ >= until) return;
            asleep_ = true;
            until_ = until;
        }
        changed_.notify_all();
        wake.wait(lock);
        std::lock_guard guard(mutex_);
        asleep_ = false;
    }

    // Moves the clock on and wakes the writer.
    void Advance(std::chrono::milliseconds by) {
        std::mutex* store = nullptr;
        std::condition_variable* wake = nullptr;
        {
            std::lock_guard guard(mutex_);
            now_ += by;
            asleep_ = false;
            store = store_;
            wake = wake_;
        }
        // The writer is either at work (it reads the clock before it sleeps) or
        // waiting: taking its mutex makes sure it is not in between.
        if (store != nullptr) std::lock_guard guard(*store);
        if (wake != nullptr) wake->notify_all();
    }
    // Waits until the writer sleeps with nothing left to do at this time: call it
    // after Advance, or after a commit and Flush (which wake the writer first).
    // False when it never does (a guard against a hang, not a measure of time).
    [[nodiscard]] bool WaitAsleep() {
        std::unique_lock guard(mutex_);
        return changed_.wait_for(guard, std::chrono::seconds(30), [&] { return asleep_; });
    }
    // How long since the start the clock shows, and when the writer asked to be woken
    // (-1: only by a commit).
    long long Ms() {
        std::lock_guard guard(mutex_);
        return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - kStart).count();
    }
    long long WakeMs() {
        std::lock_guard guard(mutex_);
        if (until_ == TimePoint::max()) return -1;
        return std::chrono::duration_cast<std::chrono::milliseconds>(until_ - kStart).count();
    }

private:
    static constexpr TimePoint kStart = TimePoint{} + std::chrono::hours(1);
    std::mutex mutex_;
    std::condition_variable changed_;
    TimePoint now_ = kStart;
    TimePoint until_ = TimePoint::max();
    bool asleep_ = false;
    std::mutex* store_ = nullptr;
    std::condition_variable* wake_ = nullptr;
};

struct SyncCase {
    std::string name;
    std::vector<int> movesAtMs;  // when the player moves (each move one save)
    int untilMs;                 // how long the clock runs
    std::vector<int> syncsAtMs;  // when the writer must sync
};

std::vector<SyncCase> SyncCases() {
    std::vector<SyncCase> cases{
        {"OneMoveIsSyncedASecondAfterIt", {0}, 5000, {1000}},
        {"ABurstOfMovesIsSyncedOnce", {0, 1, 2, 3, 500, 999}, 5000, {1000}},
        {"MovesFarApartAreSyncedASecondAfterEach", {0, 1500, 3000}, 6000, {1000, 2500, 4000}},
        {"NoMoveNoSync", {}, 5000, {}},
        {"MovesEvery100MsForThreeSeconds", {}, 5000, {1000, 2000, 3000}},
        {"AMinuteOfPlayOneSyncEachSecond", {}, 62000, {}},
    };
    for (int t = 0; t < 3000; t += 100) cases[4].movesAtMs.push_back(t);
    for (int t = 0; t < 60000; t += 250) cases[5].movesAtMs.push_back(t);
    for (int s = 1; s <= 60; ++s) cases[5].syncsAtMs.push_back(s * 1000);
    return cases;
}

class SqliteSyncTest : public SqliteFileTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(SqliteSyncTest, TheWriterSyncsASecondAfterTheOldestUnsyncedMove) {
    const SyncCase& c = GetParam();
    ManualClock clock;
    SqlitePreferenceStore store(path_, SqlitePreferenceStore::Options{.clock = &clock});
    std::vector<int> syncs;
    long long seen = 0;
    size_t made = 0;
    // After every step: the syncs the writer made at this moment, and every move of a
    // second ago or more synced.
    const auto settle = [&] {
        ASSERT_TRUE(clock.WaitAsleep()) << "the writer never went back to sleep";
        const auto counts = store.Counts();
        for (; seen < counts.syncs; ++seen) syncs.push_back(static_cast<int>(clock.Ms()));
        size_t due = 0;
        while (due < made && c.movesAtMs[due] + 1000 <= clock.Ms()) ++due;
        ASSERT_GE(counts.commitsSynced, due)
            << "a move of a second ago is not synced at " << clock.Ms() << " ms";
        // Never a sync with nothing new to sync.
        ASSERT_LE(counts.commitsSynced, counts.commitsInFile);
    };
    settle();
    for (;;) {
        long long next = c.untilMs;
        if (made < c.movesAtMs.size()) next = std::min<long long>(next, c.movesAtMs[made]);
        if (clock.WakeMs() >= 0) next = std::min(next, clock.WakeMs());
        if (next > clock.Ms()) {
            clock.Advance(std::chrono::milliseconds(next - clock.Ms()));
            settle();
        }
        if (clock.Ms() >= c.untilMs) break;
        while (made < c.movesAtMs.size() && c.movesAtMs[made] == clock.Ms()) {
            WriteSave(store, static_cast<int>(++made));
            store.Flush();
            settle();
        }
    }
    EXPECT_EQ(syncs, c.syncsAtMs);
    EXPECT_EQ(store.Counts().commitsMade, c.movesAtMs.size());
    EXPECT_EQ(store.Counts().syncFailures, 0);
}

INSTANTIATE_TEST_SUITE_P(Moves, SqliteSyncTest, ::testing::ValuesIn(SyncCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(SqliteFileTest, EachCommitSyncedItselfLeavesTheWriterNoSyncToDo) {
    ManualClock clock;
    SqlitePreferenceStore store(path_,
                                SqlitePreferenceStore::Options{.syncEveryCommit = true, .clock = &clock});
    WriteSave(store, 1);
    store.Flush();
    ASSERT_TRUE(clock.WaitAsleep());
    EXPECT_EQ(clock.WakeMs(), -1);
    EXPECT_EQ(store.Counts().commitsSynced, 1u);
    clock.Advance(std::chrono::seconds(5));
    ASSERT_TRUE(clock.WaitAsleep());
    EXPECT_EQ(store.Counts().syncs, 0);
}

// ---- a power cut ----

// The files a power cut left, written into a folder of their own and opened as the
// game opens them.
int SaveAfterPowerCut(const std::map<std::string, std::string>& files, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, bytes] : files) WriteBytes(folder / name, bytes);
    auto store = OpenCached((folder / "prefs.db").string());
    return WholeSave(*store);
}

TEST(SqlitePowerCutTest, APowerCutAnywhereLeavesOneWholeSaveAndEverySyncedOne) {
    TempFolder folder;
    const fs::path data = folder.path() / "data";
    fs::create_directories(data);
    const std::string path = (data / "prefs.db").string();
    {
        SqlitePreferenceStore first(path);
        WriteSave(first, 0);
    }  // closed: the file holds save 0 and no log
    ASSERT_FALSE(fs::exists(path + "-wal"));

    std::mt19937 random(2024);
    testing_support::PowerCutVfs disk(data);
    // Where in the file's history each sync fell: after the first ops, the commits
    // synced so far (save n is commit n).
    std::vector<std::pair<size_t, std::uint64_t>> synced{{0, 0}};
    constexpr int kSaves = 800;
    size_t played = 0;
    {
        ManualClock clock;
        SqlitePreferenceStore store(path, SqlitePreferenceStore::Options{.clock = &clock});
        // Enough saves, most of them one transaction each, for SQLite's own
        // checkpoint to copy the log into the file and start it again; the clock
        // moved on now and then, so that the writer syncs.
        for (int n = 1; n <= kSaves; ++n) {
            WriteSave(store, n);
            if (n % 5 != 0) store.Flush();  // every fifth save goes with the next one
            if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
                store.Flush();
                ASSERT_TRUE(clock.WaitAsleep());
                clock.Advance(std::chrono::seconds(1));
                ASSERT_TRUE(clock.WaitAsleep());
                synced.emplace_back(disk.OpCount(), store.Counts().commitsSynced);
            }
        }
        ASSERT_GT(synced.size(), 10u);
        store.Flush();
        played = disk.OpCount();
    }
    // Closed: everything is on the disk.
    const size_t end = disk.OpCount();
    synced.emplace_back(end, kSaves);
    const std::vector<testing_support::PowerCutVfs::Op> ops = disk.Ops();
    const bool checkpointed =
        std::any_of(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(played), [&](const auto& op) {
            return op.kind == testing_support::PowerCutVfs::Op::Kind::Write && op.file == path;
        });
    EXPECT_TRUE(checkpointed)
        << "no checkpoint ran during the play: the log was never copied into the file and started again";

    for (int trial = 0; trial < 300; ++trial) {
        const size_t cut = std::uniform_int_distribution<size_t>(0, end)(random);
        std::uint64_t mustHave = 0;
        for (const auto& [at, commits] : synced)
            if (at <= cut) mustHave = commits;
        const int resumed = SaveAfterPowerCut(disk.AfterPowerCut(cut, random), folder.path() / "after");
        ASSERT_GE(resumed, 0) << "a torn save after a cut at op " << cut << " of " << end;
        EXPECT_GE(resumed, static_cast<int>(mustHave)) << "a synced save was lost in a cut at op " << cut;
    }
}

TEST(SqlitePowerCutTest, ClosingSyncsWhatTheTimerHasNotYet) {
    TempFolder folder;
    const std::string path = (folder.path() / "prefs.db").string();
    {
        SqlitePreferenceStore first(path);
        WriteSave(first, 0);
    }
    testing_support::PowerCutVfs disk(folder.path());
    // Another connection stays on the file, as the event queue's does: the store's
    // closing cannot checkpoint the log into the file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        ManualClock clock;
        SqlitePreferenceStore store(path, SqlitePreferenceStore::Options{.clock = &clock});
        for (int n = 1; n <= 5; ++n) WriteSave(store, n);
    }
    std::mt19937 random(5);
    for (int trial = 0; trial < 20; ++trial)
        EXPECT_EQ(SaveAfterPowerCut(disk.AfterPowerCut(disk.OpCount(), random), folder.path() / "after"), 5);
    sqlite3_close(other);
}

TEST_F(SqliteFileTest, AFailedSyncIsToldByFlushAndTriedAgainASecondLater) {
    testing_support::PowerCutVfs disk(folder_.path());
    ManualClock clock;
    SqlitePreferenceStore store(path_, SqlitePreferenceStore::Options{.clock = &clock});
    WriteSave(store, 1);
    store.Flush();
    ASSERT_TRUE(clock.WaitAsleep());
    disk.FailSyncs(true);
    clock.Advance(std::chrono::seconds(1));
    ASSERT_TRUE(clock.WaitAsleep());
    EXPECT_EQ(store.Counts().syncFailures, 1);
    EXPECT_EQ(store.Counts().commitsSynced, 0u);
    EXPECT_EQ(clock.WakeMs(), 2000);

    // The saves go on meanwhile; the pause tells the failure, once.
    WriteSave(store, 2);
    EXPECT_EQ(store.GetInt("_movesCount0"), 2);
    try {
        store.Flush();
        FAIL() << "the failed sync was not told";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot sync"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(path_), std::string::npos) << e.what();
    }
    EXPECT_NO_THROW(store.Flush());

    disk.FailSyncs(false);
    ASSERT_TRUE(clock.WaitAsleep());
    clock.Advance(std::chrono::seconds(1));
    ASSERT_TRUE(clock.WaitAsleep());
    EXPECT_EQ(store.Counts().syncs, 1);
    EXPECT_EQ(store.Counts().commitsSynced, 2u);
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> make;
    friend void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }
};

void WriteValidStore(const std::string& path) {
    SqlitePreferenceStore store(path);
    for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
}

// A database file made by another program with these statements.
void MakeDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

const Damage kDamages[] = {
    {"TextFile",
     [](const std::string& path) {
         std::string text;
         for (int i = 0; i < 100; ++i) text += "isSave0=1\n";
         WriteBytes(path, text);
     }},
    {"RandomBytes",
     [](const std::string& path) {
         std::mt19937 gen(7);
         std::string bytes(8192, '\0');
         for (char& b : bytes) b = static_cast<char>(gen());
         WriteBytes(path, bytes);
     }},
    {"WreckedPagesBehindAValidHeader",
     [](const std::string& path) {
         WriteValidStore(path);
         std::string bytes = ReadBytes(path);
         ASSERT_GT(bytes.size(), 8192u);
         for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
         WriteBytes(path, bytes);
     }},
    {"DatabaseWithAnotherPrefsTable",
     [](const std::string& path) { MakeDatabase(path, "CREATE TABLE prefs (name TEXT, value TEXT)"); }},
    // Our columns, but nothing keeps a key unique: a write could not say which row it replaces.
    {"PrefsTableWithoutAUniqueKey",
     [](const std::string& path) {
         MakeDatabase(path,
                      "CREATE TABLE prefs (key TEXT, type INTEGER, int_value INTEGER, float_value REAL,"
                      " text_value TEXT); INSERT INTO prefs VALUES ('isSave0', 0, 1, NULL, NULL)");
     }},
    {"PrefsTableInCapitalsWithoutAUniqueKey",
     [](const std::string& path) {
         MakeDatabase(path,
                      "CREATE TABLE PREFS (key TEXT, type INTEGER, int_value INTEGER, float_value REAL,"
                      " text_value TEXT)");
     }},
    {"PrefsTableKeyedByKeyAndType",
     [](const std::string& path) {
         MakeDatabase(path,
                      "CREATE TABLE prefs (key TEXT, type INTEGER, int_value INTEGER, float_value REAL,"
                      " text_value TEXT, PRIMARY KEY (key, type))");
     }},
    {"PrefsTableWithAFurtherColumnThatNeedsAValue",
     [](const std::string& path) {
         MakeDatabase(path,
                      "CREATE TABLE prefs (key TEXT PRIMARY KEY, type INTEGER, int_value INTEGER,"
                      " float_value REAL, text_value TEXT, owner TEXT NOT NULL)");
     }},
    // A header that a newer SQLite wrote: this game can neither read the schema
    // nor write the file.
    {"SchemaFormatOfANewerSqlite",
     [](const std::string& path) {
         WriteValidStore(path);
         std::string bytes = ReadBytes(path);
         bytes[47] = 5;  // the schema format number, 1 to 4 today
         WriteBytes(path, bytes);
     }},
    {"WriteVersionOfANewerFormat",
     [](const std::string& path) {
         WriteValidStore(path);
         std::string bytes = ReadBytes(path);
         bytes[18] = 3;  // the write version: 1 legacy, 2 WAL
         WriteBytes(path, bytes);
     }},
    // Whole pages, but a key out of its place: an update would not find the row
    // and would write the key a second time.
    {"RowsOutOfKeyOrder",
     [](const std::string& path) {
         WriteValidStore(path);
         std::string bytes = ReadBytes(path);
         const size_t at = bytes.find("key120");
         ASSERT_NE(at, std::string::npos);
         bytes.replace(at, 6, "key9zz");
         WriteBytes(path, bytes);
     }},
    {"MoveLogTableOfAnotherShape",
     [](const std::string& path) {
         MakeDatabase(path,
                      "CREATE TABLE prefs (key TEXT PRIMARY KEY, type INTEGER, int_value INTEGER,"
                      " float_value REAL, text_value TEXT);"
                      " CREATE TABLE move_log (log TEXT, line TEXT)");
     }},
    {"ViewNamedMoveLog",
     [](const std::string& path) {
         MakeDatabase(path,
                      "CREATE TABLE prefs (key TEXT PRIMARY KEY, type INTEGER, int_value INTEGER,"
                      " float_value REAL, text_value TEXT);"
                      " CREATE VIEW move_log AS SELECT key AS log, 0 AS seq, text_value AS entry FROM prefs");
     }},
    {"ViewNamedPrefs",
     [](const std::string& path) {
         MakeDatabase(path,
                      "CREATE TABLE settings (key TEXT PRIMARY KEY, type INTEGER, int_value INTEGER,"
                      " float_value REAL, text_value TEXT);"
                      " CREATE VIEW prefs AS SELECT * FROM settings");
     }},
};

class DamagedFileTest : public SqliteFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, OpeningFailsNamingTheFileAndRecoveryKeepsItAside) {
    GetParam().make(path_);
    const std::string damaged = ReadBytes(path_);

    try {
        SqlitePreferenceStore store(path_);
        FAIL() << "opened a damaged file";
    } catch (const StoreDamagedError& e) {
        EXPECT_NE(std::string(e.what()).find(path_), std::string::npos) << e.what();
    }
    EXPECT_TRUE(ReadBytes(path_) == damaged) << "a failed open changed the file";

    std::string warning;
    auto store = SqlitePreferenceStore::OpenOrRecover(path_, &warning);
    ASSERT_TRUE(store);
    EXPECT_NE(warning.find(path_ + ".damaged"), std::string::npos) << warning;
    EXPECT_TRUE(ReadBytes(path_ + ".damaged") == damaged) << "the file kept aside differs";
    EXPECT_TRUE(store->All().empty());
    store->SetInt("fresh", 1);
    store.reset();
    EXPECT_EQ(Open()->GetInt("fresh"), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFileTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteFileTest, RecoveryNeverOverwritesAnEarlierDamagedFile) {
    std::string warning;
    WriteBytes(path_, "first garbage, long enough to be read as a header of something else");
    SqlitePreferenceStore::OpenOrRecover(path_, &warning).reset();
    WriteBytes(path_, "second garbage, long enough to be read as a header of something else");
    SqlitePreferenceStore::OpenOrRecover(path_, &warning).reset();
    EXPECT_EQ(ReadBytes(path_ + ".damaged").substr(0, 5), "first");
    EXPECT_EQ(ReadBytes(path_ + ".damaged.2").substr(0, 6), "second");
    EXPECT_NE(warning.find(path_ + ".damaged.2"), std::string::npos) << warning;
}

TEST_F(SqliteFileTest, RecoveryOfAHealthyFileWarnsNothingAndKeepsItsValues) {
    Open()->SetInt("k", 5);
    std::string warning = "stale";
    auto store = SqlitePreferenceStore::OpenOrRecover(path_, &warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(store->GetInt("k"), 5);
    EXPECT_FALSE(fs::exists(path_ + ".damaged"));
}

TEST_F(SqliteFileTest, APrefsTableOfAnotherMakeThatOurStatementsFitIsOurs) {
    // Unique by a constraint rather than the primary key, with further columns that may
    // stay empty or have a default, beside a trigger that happens to share its name.
    MakeDatabase(path_,
                 "CREATE TABLE prefs (key TEXT UNIQUE, type INTEGER, int_value INTEGER, float_value REAL,"
                 " text_value TEXT, note TEXT, kept INTEGER NOT NULL DEFAULT 0);"
                 " CREATE TABLE other (a); CREATE TRIGGER prefs AFTER INSERT ON other BEGIN SELECT 1; END;"
                 " INSERT INTO prefs (key, type, int_value) VALUES ('isSave0', 0, 1)");
    std::string warning;
    auto store = SqlitePreferenceStore::OpenOrRecover(path_, &warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(store->GetInt("isSave0"), 1);
    store->SetInt("isSave0", 2);
    store.reset();
    EXPECT_EQ(Open()->GetInt("isSave0"), 2);
    EXPECT_FALSE(fs::exists(path_ + ".damaged"));
}

TEST_F(SqliteFileTest, AFolderInTheWayIsAnErrorButNotDamage) {
    fs::create_directories(path_);
    try {
        SqlitePreferenceStore store(path_);
        FAIL() << "opened a folder";
    } catch (const StoreDamagedError&) {
        FAIL() << "a folder taken for a damaged file";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(path_), std::string::npos) << e.what();
    }
    std::string warning;
    EXPECT_THROW(SqlitePreferenceStore::OpenOrRecover(path_, &warning), StoreError);
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_FALSE(fs::exists(path_ + ".damaged"));
}

}  // namespace
