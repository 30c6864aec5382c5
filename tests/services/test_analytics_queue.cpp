// The analytics queue (in memory, and in the preference file where it survives a
// restart) and the bulk form the batches are sent in.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "core/MemoryPreferenceStore.h"
#include "core/SqlitePreferenceStore.h"
#include "services/AnalyticsQueue.h"
#include "services/AnalyticsUploader.h"

namespace fs = std::filesystem;
using Spider::AnalyticsEndpoint;
using Spider::AnalyticsQueue;
using Spider::AnalyticsRecord;
using Spider::AnalyticsUploader;

namespace {

fs::path FreshFolder() {
    // A variable that is set but empty counts as not set, and the system's folder for temporary
    // files is used.
    const char* env = std::getenv("SPIDER_TEST_TMP");
    const fs::path base = env && *env ? fs::path(env) : fs::temp_directory_path();
    // The counter separates the folders of one process, the random number those of processes
    // running at the same time. Removing the folder is left to the caller.
    static std::atomic<int> counter{0};
    std::random_device random;
    const fs::path p = base / ("analytics-" + std::to_string(random()) + "-" + std::to_string(counter++));
    fs::create_directories(p);
    return p;
}

// Leaves the ids out, so a result can be compared with a plain list of texts.
std::vector<std::string> Texts(const std::vector<AnalyticsQueue::Item>& items) {
    std::vector<std::string> texts;
    for (const auto& i : items) texts.push_back(i.text);
    return texts;
}

// ------------------------------------------------------------------ both queues

struct QueueKind {
    // Becomes the last part of the test's name, so a failure shows which kind of queue it
    // concerns.
    const char* name;
    // Picks the store, and through it the kind of queue that OpenAnalyticsQueue returns.
    bool inFile;
};

class BothQueues : public ::testing::TestWithParam<QueueKind> {
protected:
    void SetUp() override {
        if (GetParam().inFile) {
            folder = FreshFolder();
            store = std::make_unique<core::SqlitePreferenceStore>((folder / "prefs.db").string());
        } else {
            store = std::make_unique<core::MemoryPreferenceStore>();
        }
    }
    void TearDown() override {
        // The store closes its file before the folder is removed. In the memory case the folder's
        // name stays empty and nothing is deleted.
        store.reset();
        if (!folder.empty()) fs::remove_all(folder);
    }
    fs::path folder;
    std::unique_ptr<core::PreferenceStore> store;
};

TEST_P(BothQueues, KeepTheirOrderAndDropTheOldestWhenFull) {
    std::string warning;
    auto queue = Spider::OpenAnalyticsQueue(*store, 3, &warning);
    EXPECT_EQ(warning, "");
    // OpenAnalyticsQueue may fall back to memory, and the rest of the test would then pass without
    // touching the file. The type is checked so that the File case really tests the file.
    EXPECT_EQ(dynamic_cast<Spider::MemoryAnalyticsQueue*>(queue.get()) == nullptr, GetParam().inFile);
    for (const char* t : {"a", "b", "c", "d", "e"}) queue->Push(t);
    EXPECT_EQ(queue->Size(), 3u);
    // Five pushed into three places: a and b were dropped.
    EXPECT_EQ(queue->Dropped(), 2);
    const auto items = queue->Front(10);
    EXPECT_EQ(Texts(items), (std::vector<std::string>{"c", "d", "e"}));
    // The ids rise with the order of the pushes, and the calls to Remove below rely on them.
    EXPECT_LT(items[0].id, items[1].id);
    EXPECT_LT(items[1].id, items[2].id);
    // Front counts from the oldest and takes nothing out: c is still there after the call before.
    EXPECT_EQ(Texts(queue->Front(1)), std::vector<std::string>{"c"});

    // Removing takes only the ids given; an id no longer queued is ignored.
    queue->Remove({items[1].id, items[0].id - 1});
    EXPECT_EQ(Texts(queue->Front(10)), (std::vector<std::string>{"c", "e"}));
    EXPECT_EQ(queue->Size(), 2u);
    // Ids never come back, even once the queue was emptied.
    queue->Remove({items[0].id, items[2].id});
    EXPECT_EQ(queue->Size(), 0u);
    queue->Push("f");
    // Events are removed by id once the host has accepted them. If an id were used again, a late
    // removal could take an event that was never sent.
    EXPECT_GT(queue->Front(1).at(0).id, items[2].id);
    // A text of any bytes comes back as it was.
    const std::string odd = std::string("quote ' \"; DROP TABLE prefs; --\0end", 35);
    // The length is given because the text contains a zero byte: 31 characters, the zero and "end"
    // make 35, where a plain literal would stop at 31. The quotes show that the text is not pasted
    // into the SQL.
    queue->Push(odd);
    EXPECT_EQ(queue->Front(2).at(1).text, odd);
}

// The same test runs once for each kind, under the names Memory and File.
INSTANTIATE_TEST_SUITE_P(Kinds, BothQueues,
                         ::testing::Values(QueueKind{"Memory", false}, QueueKind{"File", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the file's queue

TEST(FileQueue, SurvivesAFreshStoreOnTheSameFileBesideThePreferences) {
    const fs::path folder = FreshFolder();
    const std::string path = (folder / "prefs.db").string();
    // Kept outside the blocks, to compare the ids given before and after the reopening.
    long long lastId = 0;
    {
        // The end of the block closes the store, which stands for the end of a run.
        core::SqlitePreferenceStore store(path);
        store.SetInt("_Rule", 2);
        auto queue = Spider::OpenAnalyticsQueue(store, 3);
        // Four events for three places: one is dropped already in this run.
        for (const char* t : {"one", "two", "three", "four"}) queue->Push(t);
        lastId = queue->Front(3).back().id;
    }
    {
        std::string warning;
        // This way of opening warns about a file it finds damaged, so an empty warning shows that
        // the added tables do not disturb it.
        auto store = core::SqlitePreferenceStore::OpenOrRecover(path, &warning);
        EXPECT_EQ(warning, "") << "the queue's tables leave the file a sound preference file";
        EXPECT_EQ(store->GetInt("_Rule"), 2);
        auto queue = Spider::OpenAnalyticsQueue(*store, 3);
        EXPECT_EQ(Texts(queue->Front(10)), (std::vector<std::string>{"two", "three", "four"}));
        EXPECT_EQ(queue->Dropped(), 1) << "the count of dropped events is kept in the file too";
        queue->Push("five");
        // The numbering goes on from the file and does not begin again with the new store.
        EXPECT_GT(queue->Front(10).back().id, lastId);
        // The stored 1 and the event that made room for "five".
        EXPECT_EQ(queue->Dropped(), 2);
    }
    fs::remove_all(folder);
}

TEST(FileQueue, TheStoredDroppedCountIsClampedWhenReadAndStopsAtTheLargestNumber) {
    constexpr long long kMax = std::numeric_limits<long long>::max();
    struct Case {
        const char* what;
        // Pasted into the statement as it stands, which is why the text value brings its own SQL
        // quotes.
        const char* stored;  // the count as SQL puts it in the file
        long long read;      // as the queue reads it
    };
    // The real number 9.3e18 lies above the largest integer, about 9.22e18, and is read as that
    // largest one. Negative numbers, text and fractions are read as 0.
    const Case cases[] = {
        {"one below the largest", "9223372036854775806", kMax - 1},
        {"the largest", "9223372036854775807", kMax},
        {"run over into a real number", "9.3e18", kMax},
        {"negative", "-5", 0},
        {"not a number", "'many'", 0},
        {"a fraction", "2.5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = FreshFolder();
        const std::string path = (folder / "prefs.db").string();
        {
            // Opening the queue once creates its tables; the block then closes the file before the
            // test writes to it through a connection of its own.
            core::SqlitePreferenceStore store(path);
            auto queue = Spider::OpenAnalyticsQueue(store, 1);
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The count lives in a single row with id 1, so the insert replaces whatever the queue has
        // put there.
        const std::string sql =
            std::string("INSERT OR REPLACE INTO event_queue_dropped (id, count) VALUES (1, ") + c.stored +
            ")";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        {
            core::SqlitePreferenceStore store(path);
            auto queue = Spider::OpenAnalyticsQueue(store, 1);
            EXPECT_EQ(queue->Dropped(), c.read);
            // Three more pushes onto a queue of one drop two: the count adds them, up to the largest.
            for (const char* t : {"a", "b", "c"}) queue->Push(t);
            // The comparison is made before adding, as the sum itself could overflow. A count read
            // as 0 becomes 2, while one below the largest would run past the end and stays at the
            // largest.
            const long long expected = c.read > kMax - 2 ? kMax : c.read + 2;
            EXPECT_EQ(queue->Dropped(), expected);
            EXPECT_EQ(Texts(queue->Front(5)), std::vector<std::string>{"c"});
        }
        {
            core::SqlitePreferenceStore store(path);
            auto queue = Spider::OpenAnalyticsQueue(store, 1);
            // Opened once more: the count the pushes reached was written to the file and not just
            // held in memory.
            EXPECT_EQ(queue->Dropped(), c.read > kMax - 2 ? kMax : c.read + 2) << "as the file keeps it";
        }
        fs::remove_all(folder);
    }
}

TEST(FileQueue, AQueueTableOfAnotherShapeLeavesTheEventsInMemory) {
    const fs::path folder = FreshFolder();
    const std::string path = (folder / "prefs.db").string();
    {
        core::SqlitePreferenceStore store(path);
        store.SetString("kept", "yes");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // A table with the queue's name but other columns, made before the queue has ever been opened
    // on this file.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE event_queue (what TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    core::SqlitePreferenceStore store(path);
    std::string warning;
    auto queue = Spider::OpenAnalyticsQueue(store, 5, &warning);
    // The warning has to name the table, so that its reader can tell what stands in the way.
    EXPECT_NE(warning.find("event_queue"), std::string::npos) << warning;
    ASSERT_NE(dynamic_cast<Spider::MemoryAnalyticsQueue*>(queue.get()), nullptr);
    // The queue in memory works as usual, though its events do not outlast the run.
    queue->Push("x");
    EXPECT_EQ(queue->Size(), 1u);
    // The preferences are still read from the file: the fallback concerns the events alone.
    EXPECT_EQ(store.GetString("kept"), "yes");
    fs::remove_all(folder);
}

// ------------------------------------------------------------------ the bulk form

TEST(BulkForm, EachRequestCarriesSiteVisitorAndEscapedEventValues) {
    AnalyticsEndpoint endpoint;
    // Only text is built here and nothing is sent, so the address need not be a secure one; it
    // does not show up in the queries either.
    endpoint.address = "http://127.0.0.1:1/matomo.php";
    endpoint.siteId = "7";
    endpoint.visitorId = "0123456789abcdef";
    struct Case {
        const char* what;
        AnalyticsRecord record;
        std::string query;
    };
    // Name and value are left out of the query when they are empty, not sent as empty parameters.
    // A blank becomes %20 and a plus sign %2B, so the two cannot be confused, and letters beyond
    // ASCII are escaped byte by byte: the two bytes C3 A9 give %C3%A9.
    const Case cases[] = {
        {"category and action only",
         {"Game", "SingleGameStart", "", "", 0},
         "?idsite=7&rec=1&_id=0123456789abcdef&e_c=Game&e_a=SingleGameStart"},
        {"a name and a value",
         {"Game", "SingleGameEnd", R"({"rule":"2"})", "95", 0},
         "?idsite=7&rec=1&_id=0123456789abcdef&e_c=Game&e_a=SingleGameEnd&e_n=%7B%22rule%22%3A%222%22%7D&e_v="
         "95"},
        {"blanks, separators and signs of the query",
         {"Error", "a b&c=d?e+f%g#h/i", "", "", 0},
         "?idsite=7&rec=1&_id=0123456789abcdef&e_c=Error&e_a=a%20b%26c%3Dd%3Fe%2Bf%25g%23h%2Fi"},
        {"letters beyond ASCII and a line break",
         {"Error", "\xC3\xA9t\xC3\xA9\n", "", "", 0},
         "?idsite=7&rec=1&_id=0123456789abcdef&e_c=Error&e_a=%C3%A9t%C3%A9%0A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnalyticsUploader::RequestOf(c.record, endpoint), c.query) << c.what;

    // The time goes along only for a sender that has the host's token.
    AnalyticsRecord timed{"Game", "SingleGameStart", "", "", 1766534400};
    // Without the token the record's time is dropped from the query, although the record has one.
    EXPECT_EQ(AnalyticsUploader::RequestOf(timed, endpoint).find("cdt="), std::string::npos);
    endpoint.token = "t0k";
    EXPECT_NE(AnalyticsUploader::RequestOf(timed, endpoint).find("&cdt=1766534400"), std::string::npos);
}

TEST(BulkForm, TheBodyListsTheRequestsLeavesOutDamagedRowsAndCarriesTheTokenOnlyWhenSet) {
    AnalyticsEndpoint endpoint;
    endpoint.siteId = "1";
    endpoint.visitorId = "fedcba9876543210";
    const AnalyticsRecord a{"Screen", "LoadScene_Board", "", "", 0};
    const AnalyticsRecord b{"Action", "HintClick", "", "", 0};
    // Row 2 is not JSON, and row 3 is JSON without an action. Both lie between good rows, so
    // leaving them out must not stop the rows that follow.
    const std::vector<AnalyticsQueue::Item> items = {
        {1, a.ToText()}, {2, "not a record"}, {3, R"({"c":"Game"})"}, {4, b.ToText()}};

    const auto body = nlohmann::json::parse(AnalyticsUploader::BatchBody(items, endpoint));
    ASSERT_TRUE(body["requests"].is_array());
    ASSERT_EQ(body["requests"].size(), 2u);
    // The requests keep the order of the rows, so the second one is row 4.
    EXPECT_EQ(body["requests"][0], AnalyticsUploader::RequestOf(a, endpoint));
    EXPECT_EQ(body["requests"][1], AnalyticsUploader::RequestOf(b, endpoint));
    EXPECT_FALSE(body.contains("token_auth"));

    endpoint.token = "secret-token";
    const auto withToken = nlohmann::json::parse(AnalyticsUploader::BatchBody(items, endpoint));
    EXPECT_EQ(withToken["token_auth"], "secret-token");
    // The token belongs once in the body, beside the requests and not inside them.
    for (const auto& r : withToken["requests"])
        EXPECT_EQ(r.get<std::string>().find("secret"), std::string::npos)
            << "the token stays out of the queries";
}

TEST(BulkForm, ARecordReadsBackAsItWasWritten) {
    // The name holds quotes of its own, which have to survive being written inside another JSON
    // text, and the empty value has to come back empty.
    const AnalyticsRecord r{"Settings", "SettingsChange", R"({"settingKey":"_Rule"})", "", 42};
    AnalyticsRecord back;
    ASSERT_TRUE(AnalyticsRecord::FromText(r.ToText(), back));
    EXPECT_EQ(back.category, r.category);
    EXPECT_EQ(back.action, r.action);
    EXPECT_EQ(back.name, r.name);
    EXPECT_EQ(back.value, r.value);
    EXPECT_EQ(back.time, r.time);
    // In turn: no text at all, a list instead of an object, a category that is a number, an empty
    // category, and a missing action. Each is turned down with false and not with an exception.
    for (const char* damaged : {"", "[]", R"({"c":1,"a":"x"})", R"({"c":"","a":"x"})", R"({"c":"x"})"})
        EXPECT_FALSE(AnalyticsRecord::FromText(damaged, back)) << damaged;
}

}  // namespace
