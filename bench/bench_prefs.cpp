// What a durable save costs: the SQLite preference store against the way simple
// preference stores keep their values, a whole key=value file rewritten (temp file,
// fsync, rename) on every save. Both start from a file of about 200 keys, in a fresh
// temporary folder (SPIDER_BENCH_TMP, or the system's temporary folder).
//
// One save of the game is 20 values: the deal record (JSON, ~1.5 KB), the move log
// (~600 characters) and 18 small ints and texts.
//
// Prints a table of microseconds per operation; asserts nothing.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "SyncedFile.h"
#include "core/PreferenceStore.h"
#include "core/SqlitePreferenceStore.h"

namespace fs = std::filesystem;

namespace {

constexpr int kInitialKeys = 200;

// isInt decides which of the other two fields counts: number when true, text when false. The rows
// are built by position as {key, isInt, number, text}, so the order of the fields matters.
struct Value {
    std::string key;
    bool isInt;
    int number;
    std::string text;
};

// The 20 values of one save; `round` varies them so that every save writes new data.
std::vector<Value> SaveValues(int round) {
    // Gives the same 20 keys for every round, two long texts, 12 ints and 6 short texts, so
    // repeated saves overwrite values and the stores do not grow.
    std::vector<Value> values;
    // The filler depends on the length so far and on the round. The last number can carry the text
    // a few characters past 1500, at most to 1503 before the closing part is added.
    std::string deal = "{\"seed\":" + std::to_string(1000 + round) + ",\"suits\":2,\"cards\":[";
    while (deal.size() < 1500) deal += std::to_string((deal.size() * 7 + round) % 104) + ",";
    // Every number above leaves a comma behind it, so a final 0 is needed before the bracket to
    // keep the JSON well formed.
    deal += "0]}";
    values.push_back({"dealRecord0", false, 0, deal});
    std::string log;
    while (log.size() < 600)
        log += std::to_string((log.size() + round) % 10) + "-" + std::to_string(log.size() % 7) + ";";
    values.push_back({"moveLog0", false, 0, log});
    const char* ints[] = {"isSave0",    "saveGameVersion0", "score0",      "moves0",
                          "elapsed0",   "undos0",           "hints0",      "stockLeft0",
                          "completed0", "suitCount0",       "dealNumber0", "streak0"};
    int i = 0;
    // Neighbouring keys differ by 1 and neighbouring rounds by 13: in round 2 the third key,
    // score0, gets 2 * 13 + 2 = 28.
    for (const char* key : ints) values.push_back({key, true, round * 13 + i++, ""});
    const char* texts[] = {"startedAt0", "lastMoveAt0", "backId0", "faceId0", "layout0", "playerName0"};
    for (const char* key : texts)
        values.push_back({key, false, 0, std::string(key) + "-" + std::to_string(round)});
    return values;
}

// The simple store: every value in memory, the whole file rewritten on each save.
class RewrittenFile {
public:
    // temp_ is built from the member path_, because the parameter has been moved from by then;
    // this relies on path_ being declared before temp_. The temporary file lies beside the target,
    // so the rename stays within one folder.
    explicit RewrittenFile(fs::path path) : path_(std::move(path)), temp_(path_.string() + ".tmp") {}

    // Touches only the map; nothing reaches the disk until Save is called.
    void Set(const std::string& key, const std::string& value) { values_[key] = value; }

    // The cost grows with all the keys held, not with the number changed since the last save. A
    // failed write, sync or rename throws.
    void Save() {
        std::string text;
        for (const auto& [key, value] : values_) {
            text += key;
            text += '=';
            bench::AppendEscaped(text, value);
            text += '\n';
        }
        bench::WriteSyncedAndRename(temp_, path_, text);
    }

private:
    fs::path path_;
    fs::path temp_;
    std::map<std::string, std::string> values_;
};

struct Row {
    std::string name;
    double meanUs = 0;
    double medianUs = 0;
    double p90Us = 0;
    int repetitions = 0;
};

// Runs op five times unmeasured with i from -1 down to -5, then times it with i from 0 up, so op
// must accept negative numbers. The clock covers the call on this thread until it returns.
// repetitions must be at least 1, since the mean divides by it and the percentiles index the
// samples.
Row Measure(const std::string& name, int repetitions, const std::function<void(int)>& op) {
    for (int i = 0; i < 5; ++i) op(-1 - i);  // warm the caches and the file
    std::vector<double> us;
    us.reserve(static_cast<size_t>(repetitions));
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        op(i);
        const auto end = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    // Sorting lets the median and p90 be read by position: with 300 samples they are us[150] and
    // us[270].
    std::sort(us.begin(), us.end());
    Row row;
    row.name = name;
    row.repetitions = repetitions;
    row.meanUs = std::accumulate(us.begin(), us.end(), 0.0) / static_cast<double>(us.size());
    row.medianUs = us[us.size() / 2];
    row.p90Us = us[us.size() * 9 / 10];
    return row;
}

fs::path MakeFolder() {
    const char* env = std::getenv("SPIDER_BENCH_TMP");
    // A variable that is set but empty counts as not set.
    const fs::path base = env != nullptr && *env != '\0' ? fs::path(env) : fs::temp_directory_path();
    std::random_device random;
    const fs::path folder = base / ("bench-prefs-" + std::to_string(random()));
    fs::create_directories(folder);
    return folder;
}

}  // namespace

int main() {
    const fs::path folder = MakeFolder();
    std::vector<Row> rows;
    try {
        // The store lives inside the try block, so it is destroyed before the folder is removed,
        // on success and on failure alike.
        core::SqlitePreferenceStore store((folder / "prefs.db").string());
        RewrittenFile file(folder / "prefs.txt");
        for (int i = 0; i < kInitialKeys; ++i) {
            const std::string key = "setting" + std::to_string(i);
            const std::string value = "value of setting " + std::to_string(i);
            store.SetString(key, value);
            file.Set(key, value);
        }
        // Round 0 is stored in advance, so the saves measured later replace existing keys instead
        // of inserting new ones.
        for (const Value& v : SaveValues(0)) {
            if (v.isInt) {
                store.SetInt(v.key, v.number);
                file.Set(v.key, std::to_string(v.number));
            } else {
                store.SetString(v.key, v.text);
                file.Set(v.key, v.text);
            }
        }
        // One rewrite puts all 220 keys on disk, 200 settings and the 20 of a save.
        file.Save();

        // The saves are built ahead, so that making their texts is not part of the measured time.
        std::vector<std::vector<Value>> saves;
        for (int r = 0; r < 8; ++r) saves.push_back(SaveValues(r));
        // The explicit return type hands back a reference; without it each call would copy the
        // whole vector inside the timing. Adding 8 before the second remainder keeps the index in
        // range for warm-up calls: -1 gives 7 and -5 gives 3. Consecutive calls therefore get
        // different rounds.
        const auto saveOf = [&](int i) -> const std::vector<Value>& {
            return saves[static_cast<size_t>((i % 8 + 8) % 8)];
        };

        // The row order is fixed: the ratios at the end pick rows by their index.
        rows.push_back(Measure("SQLite: one durable write", 500, [&](int i) { store.SetInt("counter", i); }));
        rows.push_back(Measure("SQLite: one save, batch of 20", 300, [&](int i) {
            core::PreferenceBatch batch(store);
            for (const Value& v : saveOf(i)) {
                if (v.isInt) {
                    store.SetInt(v.key, v.number);
                } else {
                    store.SetString(v.key, v.text);
                }
            }
            // The commit is inside the timed call, so its cost counts towards the save.
            batch.Commit();
        }));
        // The same 20 values as in the row before, but each write stands alone, which shows what
        // the batch is worth.
        rows.push_back(Measure("SQLite: one save, 20 writes, no batch", 100, [&](int i) {
            for (const Value& v : saveOf(i)) {
                if (v.isInt) {
                    store.SetInt(v.key, v.number);
                } else {
                    store.SetString(v.key, v.text);
                }
            }
        }));
        rows.push_back(Measure("Rewritten file: one write", 500, [&](int i) {
            file.Set("counter", std::to_string(i));
            file.Save();
        }));
        rows.push_back(Measure("Rewritten file: one save, 20 values, 1 rewrite", 300, [&](int i) {
            for (const Value& v : saveOf(i)) file.Set(v.key, v.isInt ? std::to_string(v.number) : v.text);
            file.Save();
        }));
        // The counterpart of the SQLite row without a batch: 20 full rewrites, each with its own
        // fsync, for one save.
        rows.push_back(Measure("Rewritten file: one save, 20 values, rewrite each", 100, [&](int i) {
            for (const Value& v : saveOf(i)) {
                file.Set(v.key, v.isInt ? std::to_string(v.number) : v.text);
                file.Save();
            }
        }));
        std::printf("preference file: %ju bytes in SQLite (+ WAL), %ju bytes as key=value text\n\n",
                    static_cast<uintmax_t>(fs::file_size(folder / "prefs.db")),
                    static_cast<uintmax_t>(fs::file_size(folder / "prefs.txt")));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_prefs: %s\n", e.what());
        // The error_code form does not throw on a failed removal, so the program still returns 1
        // after reporting the first error.
        std::error_code ec;
        fs::remove_all(folder, ec);
        return 1;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);

    std::printf("%-50s %6s %10s %10s %10s\n", "operation (us per operation)", "reps", "mean", "median",
                "p90");
    for (const Row& r : rows) {
        std::printf("%-50s %6d %10.1f %10.1f %10.1f\n", r.name.c_str(), r.repetitions, r.meanUs, r.medianUs,
                    r.p90Us);
    }
    // Divides row a by row b, so a result below 1 means a is cheaper: 50 us against 200 us prints
    // 0.25. The width of 17 spans the reps and mean columns of the table above, which keeps the
    // figures lined up.
    const auto ratio = [&](const char* label, size_t a, size_t b) {
        std::printf("%-50s %17.2f %10.2f\n", label, rows[a].meanUs / rows[b].meanUs,
                    rows[a].medianUs / rows[b].medianUs);
    };
    std::printf("\nratios                                                    mean     median\n");
    ratio("one write: SQLite / rewritten file", 0, 3);
    ratio("one save: SQLite batch / file, 1 rewrite", 1, 4);
    ratio("one save: SQLite batch / file, rewrite each", 1, 5);
    // Here the slower way is expected on top, so the figure reads as how many times the batch is
    // cheaper.
    ratio("one save: SQLite no batch / SQLite batch", 2, 1);
    return 0;
}
