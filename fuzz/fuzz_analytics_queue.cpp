// Fuzzes the analytics queue the game keeps in its preference file and the
// sending of what it holds. The input starts with the queue's rows, one event
// text a line, as a file left by an earlier run holds them, up to a line
// "--"; the bytes after it lay out the rest of the file (the game's tables or
// others, the rows' ids, any dropped count) and then run steps on the queue
// the game opens over that file: events pushed, batches sent and answered
// with any status, sent ids removed.
// The queue opens or falls back to one in memory; a push leaves it within its
// capacity; the dropped count never goes down; the oldest events come first;
// a batch's body is JSON with one request for each event that reads; an event
// the endpoint took is gone from the queue, and one it refused stays.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/SqlitePreferenceStore.h"
#include "services/AnalyticsQueue.h"
#include "services/AnalyticsUploader.h"

namespace {

// The tables as the queue makes them, and as other versions of a file might hold them.
const char* const kSchemas[][2] = {
    {"CREATE TABLE event_queue (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL)",
     "CREATE TABLE event_queue_dropped (id INTEGER PRIMARY KEY CHECK (id = 1), count INTEGER NOT NULL)"},
    {"CREATE TABLE event_queue (id INTEGER PRIMARY KEY, body TEXT)",
     "CREATE TABLE event_queue_dropped (id INTEGER, count)"},
    {nullptr, "CREATE TABLE event_queue_dropped (id INTEGER PRIMARY KEY, count TEXT)"},
    {"CREATE TABLE event_queue (body TEXT)", "CREATE TABLE event_queue_dropped (count TEXT)"},
    {nullptr, nullptr},
};

// An event as the game records it, or a damaged row; none for an event whose
// text cannot be written (a text that is not UTF-8: the game reports it and
// records nothing).
std::optional<std::string> Record(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) return in.ConsumeRandomLengthString(64);  // a damaged row
    Spider::AnalyticsRecord r;
    r.category = in.ConsumeRandomLengthString(12);
    r.action = in.ConsumeRandomLengthString(12);
    r.name = in.ConsumeRandomLengthString(12);
    r.value = in.ConsumeRandomLengthString(8);
    r.time = in.ConsumeIntegral<int64_t>();
    try {
        return r.ToText();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

void Exec(sqlite3* db, const std::string& sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// Lays out the queue's tables in the file as the input says.
void Prepare(const std::string& path, const std::vector<std::string>& rows, FuzzedDataProvider& in) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        std::abort();  // the store made the file: it must open
    }
    const auto& schema = kSchemas[in.ConsumeIntegralInRange<size_t>(0, std::size(kSchemas) - 1)];
    for (const char* sql : schema)
        if (sql) Exec(db, sql);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO event_queue (id, body) VALUES (?1, ?2)", -1, &insert,
                       nullptr);
    int64_t id = in.ConsumeIntegralInRange<int64_t>(1, 1000) - 1;
    for (const std::string& body : rows) {
        if (!insert) break;
        // Mostly one after another, as the queue numbers them; now and then any id.
        id = in.ConsumeIntegralInRange(0, 7) != 7 ? static_cast<int64_t>(static_cast<uint64_t>(id) + 1)
                                                  : in.ConsumeIntegral<int64_t>();
        sqlite3_bind_int64(insert, 1, id);
        if (in.ConsumeIntegralInRange(0, 15) == 15)
            sqlite3_bind_null(insert, 2);
        else
            sqlite3_bind_text(insert, 2, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (in.ConsumeBool())
        Exec(db, "INSERT OR REPLACE INTO event_queue_dropped (id, count) VALUES (1, " +
                     std::to_string(in.ConsumeIntegral<int64_t>()) + ")");
    sqlite3_close(db);
}

void CheckFront(Spider::AnalyticsQueue& q) {
    const auto items = q.Front(1000000);
    if (items.size() != q.Size()) std::abort();
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i].id <= items[i - 1].id) std::abort();  // not oldest first, or an id twice
}

bool Queued(Spider::AnalyticsQueue& q, long long id) {
    for (const auto& item : q.Front(1000000))
        if (item.id == id) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog();
    const std::string text = fuzzsupport::Text(data, size);
    std::vector<std::string> rows;
    size_t from = 0;
    while (from < text.size()) {
        size_t at = text.find('\n', from);
        if (at == std::string::npos) at = text.size();
        std::string line = text.substr(from, at - from);
        from = std::min(at + 1, text.size());
        if (line == "--") break;
        rows.push_back(std::move(line));
    }
    FuzzedDataProvider in(data + from, size - from);
    const std::string path = (fuzzsupport::TempFolder() / "analytics.db").string();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);

    {
        core::SqlitePreferenceStore store(path);  // the game's store makes the file
        store.SetString("_Login_AnonymousId", "a77e3d5af5439f569366c7ddbd2294d3");
        store.Flush();
        Prepare(path, rows, in);

        std::string warning;
        // The game's capacity, or a small one that the steps fill.
        const size_t capacity = in.ConsumeBool() ? in.ConsumeIntegralInRange<size_t>(0, 40) : 1000;
        std::unique_ptr<Spider::AnalyticsQueue> queue = Spider::OpenAnalyticsQueue(store, capacity, &warning);
        if (!queue) std::abort();
        CheckFront(*queue);

        Spider::AnalyticsUploader uploader;
        uploader.SetQueue(queue.get());
        std::optional<Spider::AnalyticsUploader::Done> waiting;
        std::vector<long long> sent;
        bool disturbed = false;  // events pushed or removed while the batch was on its way
        std::string body;
        uploader.SetTransport(
            [&](const std::string&, const std::string& b, Spider::AnalyticsUploader::Done done) {
                body = b;
                waiting = std::move(done);
            });
        Spider::AnalyticsEndpoint endpoint{"https://analytics.example.org/matomo.php", "1",
                                           "fedcba9876543210", in.ConsumeBool() ? "token" : ""};
        double now = 0;
        long long dropped = queue->Dropped();

        while (in.remaining_bytes() > 0) {
            try {
                switch (in.ConsumeIntegralInRange(0, 3)) {
                    case 0: {
                        disturbed = true;
                        if (const auto text = Record(in)) {
                            queue->Push(*text);
                            if (queue->Size() > queue->Capacity()) std::abort();  // the oldest not dropped
                        }
                        break;
                    }
                    case 1: {
                        if (waiting) break;
                        // The batch about to go: the oldest events, of which those that read.
                        const auto front = queue->Front(Spider::AnalyticsUploader::kBatchSize);
                        size_t records = 0;
                        for (const auto& item : front) {
                            Spider::AnalyticsRecord r;
                            if (Spider::AnalyticsRecord::FromText(item.text, r)) {
                                ++records;
                                Spider::AnalyticsRecord again;
                                if (!Spider::AnalyticsRecord::FromText(r.ToText(), again) ||
                                    again.ToText() != r.ToText())
                                    std::abort();
                            }
                        }
                        now += in.ConsumeIntegralInRange(0, 2000);
                        if (uploader.Pump(now, endpoint) && waiting) {
                            const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
                            if (j.is_discarded() || !j.contains("requests") ||
                                j["requests"].size() != records)
                                std::abort();
                            sent.clear();
                            disturbed = false;
                            for (const auto& item : front) sent.push_back(item.id);
                        }
                        break;
                    }
                    case 2: {
                        if (!waiting) break;
                        const int status = in.ConsumeIntegralInRange(-1, 600);
                        auto done = std::move(*waiting);
                        waiting.reset();
                        done(status, status > 0 ? "" : "no answer");
                        const bool taken = status >= 200 && status < 300;
                        for (long long id : sent)
                            if (Queued(*queue, id) ? taken : !taken && !disturbed) std::abort();
                        break;
                    }
                    default: {
                        disturbed = true;
                        std::vector<long long> ids;
                        for (const auto& item : queue->Front(in.ConsumeIntegralInRange<size_t>(0, 8)))
                            ids.push_back(item.id);
                        if (in.ConsumeBool()) ids.push_back(in.ConsumeIntegral<int64_t>());
                        queue->Remove(ids);
                        break;
                    }
                }
            } catch (const core::StoreError&) {
                // An event that cannot be kept or removed is reported; the queue goes on.
            }
            CheckFront(*queue);
            if (queue->Dropped() < dropped) std::abort();
            dropped = queue->Dropped();
        }
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    return 0;
}
