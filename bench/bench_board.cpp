// Figures of the table: one player move with its durable save, measured side by
// side on every way of storing it in one run, at several lengths of the move log;
// what the table's own save work costs; one hint search on a mid-game table; and a
// whole scripted game through the automation interface of the real program. Prints
// figures; asserts nothing.
//
//   bench_board [--reps N] [--log-entries A,B,...] [--paced-moves M] [--pace-ms P]
//
// --reps: moves measured on each store and in each pass (300; a bare number says
// the same); --log-entries: the lengths of the move log (100,1000,2000); the last
// two: how many moves, and how far apart, when the game's store is timed until its
// save is synced to the disk (40 moves 250 ms apart).
//
// Three figures for each store, each against the baseline (a preference file
// rewritten and synced on every save): the main thread's cost of the move with its
// save; the time from the move until the save is in the file (safe from a killed
// process); and until it is synced to the disk (safe from a power cut).
//
// The files go to a fresh folder under SPIDER_BENCH_TMP (else the system's temporary
// folder), which should be on the disk the game's data lives on: the figures of the
// synced stores are mostly the disk's time to sync.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "SyncedFile.h"
#include "app/Automation.h"
#include "app/Scenes.h"
#include "core/AppSettings.h"
#include "core/GameManager.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "core/SqlitePreferenceStore.h"
#include "deals/Deal.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/headless/HeadlessBackend.h"
#include "game/GameManagerSPDR.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "solver/Dealer.h"
#include "solver/Solver.h"
#include "spider/BoardActions.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/Pile.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Store = core::SqlitePreferenceStore;

namespace {

struct Stats {
    double mean = 0, median = 0, p95 = 0;
};

Stats Summarize(std::vector<double> us) {
    Stats s;
    if (us.empty()) return s;
    std::sort(us.begin(), us.end());
    s.mean = std::accumulate(us.begin(), us.end(), 0.0) / us.size();
    s.median = us[us.size() / 2];
    s.p95 = us[std::min(us.size() - 1, us.size() * 95 / 100)];
    return s;
}

void Print(const std::string& what, size_t reps, const Stats& s) {
    std::printf("%-66s %6zu %10.1f %10.1f %10.1f\n", what.c_str(), reps, s.mean, s.median, s.p95);
}

void Header(const char* title) {
    std::printf("\n%-66s %6s %10s %10s %10s\n", title, "reps", "mean", "median", "p95");
}

double Us(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// The simple way to keep preferences, the baseline: every value in memory and the
// whole file rewritten (temporary file, fsync, rename) on every save, that is on
// every write outside a batch and at the end of every outermost batch.
class RewrittenFileStore : public core::MemoryPreferenceStore {
public:
    explicit RewrittenFileStore(fs::path path) : path_(std::move(path)), temp_(path_.string() + ".tmp") {}

    void SetInt(const std::string& key, int value) override {
        MemoryPreferenceStore::SetInt(key, value);
        SaveOutsideBatch();
    }
    void SetFloat(const std::string& key, float value) override {
        MemoryPreferenceStore::SetFloat(key, value);
        SaveOutsideBatch();
    }
    void SetString(const std::string& key, const std::string& value) override {
        MemoryPreferenceStore::SetString(key, value);
        SaveOutsideBatch();
    }
    void DeleteKey(const std::string& key) override {
        MemoryPreferenceStore::DeleteKey(key);
        SaveOutsideBatch();
    }
    void PutLogRow(const std::string& log, long long seq, const std::string& text) override {
        MemoryPreferenceStore::PutLogRow(log, seq, text);
        SaveOutsideBatch();
    }
    void CutLog(const std::string& log, long long fromSeq) override {
        MemoryPreferenceStore::CutLog(log, fromSeq);
        SaveOutsideBatch();
    }
    void BeginBatch() override {
        MemoryPreferenceStore::BeginBatch();
        ++depth_;
    }
    void CommitBatch() override {
        MemoryPreferenceStore::CommitBatch();
        if (--depth_ == 0) Save();
    }
    void RollbackBatch() override {
        MemoryPreferenceStore::RollbackBatch();
        if (depth_ > 0) --depth_;
    }

    void Save() {
        std::string text;
        for (const core::PrefEntry& e : All()) {
            text += e.key;
            switch (e.type) {
                case core::PrefType::Int:
                    text += "=i:" + std::to_string(e.intValue);
                    break;
                case core::PrefType::Float:
                    text += "=f:" + std::to_string(e.floatValue);
                    break;
                case core::PrefType::String:
                    text += "=s:";
                    bench::AppendEscaped(text, e.stringValue);
                    break;
            }
            text += '\n';
        }
        // A move log in rows goes into the file as one text, as the log was kept
        // before it had rows: the baseline writes the same bytes either way.
        for (const std::string& log : LogNames()) {
            std::string joined;
            for (const core::LogRow& row : LogRows(log)) joined += row.text + "=";
            text += log + "#rows=s:";
            bench::AppendEscaped(text, joined);
            text += '\n';
        }
        bench::WriteSyncedAndRename(temp_, path_, text);
    }

private:
    void SaveOutsideBatch() {
        if (depth_ == 0) Save();
    }
    fs::path path_;
    fs::path temp_;
    int depth_ = 0;
};

// Values in a map and nothing else, batches included: what the table's own work costs.
class PlainMapStore : public core::MemoryPreferenceStore {
public:
    void BeginBatch() override {}
    void CommitBatch() override {}
    void RollbackBatch() override {}
};

// One way of storing the game, with what a move costs on it.
struct Candidate {
    std::string name;
    std::unique_ptr<core::PreferenceStore> store;
    Store* sqlite = nullptr;       // when it is the SQLite store
    std::vector<double> move;      // main thread, warm
    std::vector<double> moveIdle;  // the same after 2 ms of sleep
    std::vector<double> inFile;    // from the move until the save is in the file
    std::vector<double> onDisk;    // from the move until the save is synced to the disk
    // What the figures after the main thread's are for a store that writes and syncs
    // on the calling thread; empty when it is measured, or says why there is none.
    std::string inFileIs, onDiskIs;
    core::SqlitePreferenceStore::WriteCounts before;

    bool Background() const { return sqlite && sqlite->GetOptions().mode == Store::Mode::Background; }
    // Its writer syncs every commit as it writes it.
    bool SyncsEachCommit() const { return sqlite && sqlite->GetOptions().syncEveryCommit; }
    // The game's own: the writer syncs once a second.
    bool TimedSync() const {
        return Background() && !SyncsEachCommit() && sqlite->GetOptions().syncInterval.count() > 0;
    }
};

fs::path MakeFolder() {
    const char* env = std::getenv("SPIDER_BENCH_TMP");
    const fs::path base = env != nullptr && *env != '\0' ? fs::path(env) : fs::temp_directory_path();
    const fs::path dir = base / ("spider-bench-board-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

void CopyAll(core::PreferenceStore& from, core::PreferenceStore& to) {
    core::PreferenceBatch batch(to);
    for (const core::PrefEntry& e : from.All()) {
        switch (e.type) {
            case core::PrefType::Int:
                to.SetInt(e.key, e.intValue);
                break;
            case core::PrefType::Float:
                to.SetFloat(e.key, e.floatValue);
                break;
            case core::PrefType::String:
                to.SetString(e.key, e.stringValue);
                break;
        }
    }
    for (const std::string& log : from.LogNames())
        for (const core::LogRow& row : from.LogRows(log)) to.PutLogRow(log, row.seq, row.text);
    batch.Commit();
}

template <typename F>
std::vector<double> Time(int reps, F&& body) {
    std::vector<double> us;
    us.reserve(static_cast<size_t>(reps));
    for (int i = 0; i < reps; ++i) {
        const auto t0 = Clock::now();
        body(i);
        us.push_back(Us(t0, Clock::now()));
    }
    return us;
}

// What to measure (the command line).
struct Options {
    int reps = 300;
    std::vector<int> logEntries{100, 1000, 2000};
    int pacedMoves = 40;
    int paceMs = 250;
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--reps") {
            o.reps = std::stoi(value());
        } else if (arg == "--log-entries") {
            o.logEntries.clear();
            std::stringstream list(value());
            for (std::string item; std::getline(list, item, ',');) o.logEntries.push_back(std::stoi(item));
        } else if (arg == "--paced-moves") {
            o.pacedMoves = std::stoi(value());
        } else if (arg == "--pace-ms") {
            o.paceMs = std::stoi(value());
        } else if (!arg.empty() && std::isdigit(static_cast<unsigned char>(arg[0]))) {
            o.reps = std::stoi(arg);
        } else {
            throw std::invalid_argument("unknown option " + arg);
        }
    }
    o.reps = std::max(20, o.reps);
    o.pacedMoves = std::max(5, o.pacedMoves);
    o.paceMs = std::max(1, o.paceMs);
    for (int& n : o.logEntries) n = std::max(2, n);
    return o;
}

// The command that makes the figures of one log length again.
std::string Command(const char* self, const Options& o, int entries) {
    return std::string(self) + " --reps " + std::to_string(o.reps) + " --log-entries " +
           std::to_string(entries) + " --paced-moves " + std::to_string(o.pacedMoves) + " --pace-ms " +
           std::to_string(o.paceMs);
}

// "median / p95 (ratio)" of figures in microseconds, milliseconds past 10 ms; the
// ratio is the baseline's median over this one's.
std::string Cell(const std::vector<double>& us, double baseMedian) {
    if (us.empty()) return "";
    const Stats s = Summarize(us);
    char text[96];
    const bool ms = s.median >= 10000;
    const double k = ms ? 1000.0 : 1.0;
    const double ratio = baseMedian / s.median;
    std::snprintf(text, sizeof text, ratio >= 0.1 ? "%.*f / %.*f %s (%.1fx)" : "%.*f / %.*f %s (%.3fx)",
                  ms ? 0 : 1, s.median / k, ms ? 0 : 1, s.p95 / k, ms ? "ms" : "us", ratio);
    return text;
}

std::string Thousands(int n) {
    const std::string digits = std::to_string(n);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

// The game's store against the baseline at one log length, for the summary.
struct Summary {
    int entries = 0;
    double mainUs = 0, mainIdleUs = 0, inFileUs = 0, onDiskUs = 0, onDiskMaxUs = 0, baseUs = 0,
           baseIdleUs = 0;
    std::string command;
};

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    core::AppSettings::Current().version = "5.10";
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_board: %s\n", e.what());
        return 2;
    }
    const int reps = options.reps;
    const fs::path dir = MakeFolder();
    std::printf("files in %s\n", dir.c_str());

    {
        Store gameStore((dir / "game.db").string());
        core::PlayerPrefs::Use(&gameStore);
        gameStore.SetInt("_Rule", 2);
        gameStore.SetInt("_Difficulty", 2);
        gameStore.SetInt("_Orientation", 1);
        gameStore.SetInt("_AutoHint", 0);
        gameStore.SetInt("_Animatioin", 0);
        engine::HeadlessBackend backend;
        backend.platform().versionText = "5.10";
        backend.platform().forcedNetwork = 0;
        auto runtime = std::make_unique<engine::Runtime>(backend);
        app::RegisterScenes(*runtime);
        app::Automation automation(*runtime);
        automation.Execute("start");
        Spider::BoardSPDR* b = Spider::Game(nullptr)->board;

        // A mid-game table: a random game, thirty moves on.
        automation.Execute("seed 11");
        b->StartNewGame();
        engine::Random pick(5);
        for (int step = 0; step < 30; ++step) {
            std::vector<std::pair<Spider::Card*, Spider::Pile*>> moves;
            for (auto* from : b->colomns)
                for (auto* c : from->cards)
                    if (b->IsCardAvailable(c))
                        for (auto* to : b->colomns)
                            if (to != from && !to->cards.empty() && b->isCardFit(c, to))
                                moves.emplace_back(c, to);
            if (moves.empty() || step % 6 == 5) {
                b->DealFoundation();
            } else {
                auto [c, to] = moves[pick.Range(0, static_cast<int>(moves.size()))];
                b->PlayerMove(c, to);
            }
            runtime->RunFrames(60);
        }

        Header("hint (microseconds)");
        Print("hint search on a mid-game table", reps,
              Summarize(Time(reps, [&](int) { b->Views().boardActions->getPromt(b->colomns); })));

        // One player move with its durable save: a nine of hearts going back and
        // forth between a ten of spades and a ten of clubs on the same table.
        auto* c8 = b->colomns[8];
        auto* c9 = b->colomns[9];
        b->StopAllCoroutines();
        std::vector<std::string> columns(10);
        for (int i = 0; i < 10; ++i) columns[i] = Spider::Deal::CardsToStringWithFlip(b->colomns[i]->cards);
        b->ClearVariables();
        b->CreateDeck();
        b->LoadPileWithFlipReplaceSuits(c8, "TS19H1");
        b->LoadPileWithFlipReplaceSuits(c9, "TC1");
        for (int i = 0; i < 8; ++i) b->LoadPileWithFlipReplaceSuits(b->colomns[i], columns[i]);
        int moveNumber = 0;
        // The player's move (PlayerMove: checked, the point taken, counted, logged and
        // saved), or the table's move alone (on a copy of the table).
        const auto oneMove = [&](bool save) {
            Spider::Pile* from = (moveNumber % 2 == 0) ? static_cast<Spider::Pile*>(c8) : c9;
            Spider::Pile* to = (moveNumber % 2 == 0) ? static_cast<Spider::Pile*>(c9) : c8;
            ++moveNumber;
            if (!save) {
                // The table's action alone, on a copy: no view, no save.
                table::Table t = b->Model();
                const int f = b->ColumnIndex(from);
                (void)t.PlayerMove(f, static_cast<int>(t.columns[f].size()) - 1, b->ColumnIndex(to));
            } else if (!b->PlayerMove(from->TopCard(), to)) {
                throw std::logic_error("the nine of hearts was refused");
            }
        };
        for (int i = 0; i < 150; ++i) oneMove(true);  // a log of real entries to copy from
        const std::vector<table::LogEntry> pattern = b->Model().log;
        // The log the next move saves holds exactly `entries` entries: one short of
        // it before the move, and brought back after it, unmeasured, as the game
        // would: the nine goes back with a move of its own, saved, and the two newest
        // entries are taken off the log, saved again (what an undo leaves). So every
        // measured move saves one entry more on a log that ends as its last save left
        // it, and every save is of a game that could be resumed.
        int entries = 0;
        const auto setLog = [&](int n) {
            entries = n;
            std::vector<table::LogEntry> log;
            while (static_cast<int>(log.size()) < n - 1) log.push_back(pattern[log.size() % pattern.size()]);
            b->SetLogForBench(std::move(log));
        };
        constexpr int kSavesPerMove = 3;  // the measured one and the two bringing the log back
        const auto trimLog = [&] {
            oneMove(true);
            if (static_cast<int>(b->Model().log.size()) > entries - 1) {
                std::vector<table::LogEntry> log = b->Model().log;
                log.resize(entries - 1);
                b->SetLogForBench(std::move(log));
            }
            b->SaveGame();
        };

        std::vector<Summary> summaries;
        std::vector<Candidate> candidates;
        for (const int logEntries : options.logEntries) {
            setLog(logEntries);
            core::PlayerPrefs::Use(&gameStore);
            oneMove(true);  // the game's store holds a log of this length
            trimLog();
            gameStore.Flush();

            // Every candidate starts from the same keys: the game's whole store.
            candidates.clear();
            candidates.reserve(8);
            const std::string suffix = "-" + std::to_string(logEntries);
            const auto addSqlite = [&](std::string name, Store::Options storeOptions,
                                       const std::string& file) {
                const fs::path path = dir / (file + suffix + ".db");
                auto store = std::make_unique<Store>(path.string(), storeOptions);
                Store* raw = store.get();
                CopyAll(gameStore, *store);
                store->Flush();
                Candidate c;
                c.name = std::move(name);
                c.store = std::move(store);
                c.sqlite = raw;
                candidates.push_back(std::move(c));
                return &candidates.back();
            };
            {
                auto file = std::make_unique<RewrittenFileStore>(dir / ("prefs" + suffix + ".txt"));
                CopyAll(gameStore, *file);
                Candidate c;
                c.name = "rewritten key=value file, fsync + rename (baseline)";
                c.store = std::move(file);
                c.inFileIs = c.onDiskIs = "main";
                candidates.push_back(std::move(c));
            }
            addSqlite("SQLite FULL, no cache, on the game's thread (first store)",
                      {.mode = Store::Mode::Uncached, .syncEveryCommit = true}, "old")
                ->inFileIs = "main";
            candidates.back().onDiskIs = "main";
            addSqlite("SQLite NORMAL, no cache, on the game's thread",
                      {.mode = Store::Mode::Uncached, .syncEveryCommit = false}, "normal")
                ->inFileIs = "main";
            candidates.back().onDiskIs = "at checkpoints";
            addSqlite("SQLite NORMAL, cache, on the game's thread", {.mode = Store::Mode::Cached}, "cached")
                ->inFileIs = "main";
            candidates.back().onDiskIs = "at checkpoints";
            addSqlite("SQLite FULL, cache, writer thread",
                      {.mode = Store::Mode::Background, .syncEveryCommit = true}, "full-writer");
            addSqlite("SQLite NORMAL, writer thread, synced at checkpoints only",
                      {.mode = Store::Mode::Background, .syncInterval = std::chrono::milliseconds(0)},
                      "untimed-writer")
                ->onDiskIs = "at checkpoints";
            addSqlite("SQLite NORMAL, writer thread, synced each second (game's)",
                      {.mode = Store::Mode::Background}, "writer");
            {
                auto memory = std::make_unique<PlainMapStore>();
                CopyAll(gameStore, *memory);
                Candidate c;
                c.name = "memory store: the table's own work, nothing stored";
                c.store = std::move(memory);
                c.inFileIs = c.onDiskIs = "nothing stored";
                candidates.push_back(std::move(c));
            }
            for (Candidate& c : candidates)
                if (c.sqlite) c.before = c.sqlite->Counts();

            // Interleaved rounds, so that whatever the disk does meanwhile falls on all
            // alike. Two passes: in the first the thread stays busy between two moves
            // (it spins while the writer thread puts the save in the file, and at least
            // 1 ms from one move to the next), so that every store is measured on a
            // warm processor; in the second it sleeps 2 ms before each move, as a game
            // idles between frames, and every store pays for a processor gone cold.
            constexpr int kRounds = 10;
            const int perRound = std::max(2, reps / kRounds / 2 * 2);
            for (const bool idle : {false, true}) {
                for (int round = 0; round < kRounds; ++round) {
                    for (Candidate& c : candidates) {
                        core::PlayerPrefs::Use(c.store.get());
                        for (int i = 0; i < perRound; ++i) {
                            if (idle) ::usleep(2000);
                            const auto t0 = Clock::now();
                            oneMove(true);
                            const auto t1 = Clock::now();
                            (idle ? c.moveIdle : c.move).push_back(Us(t0, t1));
                            if (c.Background()) {
                                if (idle) {
                                    c.sqlite->Flush();
                                } else {
                                    // Until this move's commit is in the file.
                                    const std::uint64_t made = c.sqlite->Counts().commitsMade;
                                    while (c.sqlite->Counts().commitsInFile < made) {
                                    }
                                    const auto t2 = Clock::now();
                                    c.inFile.push_back(Us(t0, t2));
                                    if (c.SyncsEachCommit()) {
                                        while (c.sqlite->Counts().commitsSynced < made) {
                                        }
                                        c.onDisk.push_back(Us(t0, Clock::now()));
                                    }
                                }
                            }
                            if (!idle)
                                while (Clock::now() < t0 + std::chrono::milliseconds(1)) {
                                }
                            trimLog();
                            // The next move finds the writer done with the saves that
                            // brought the log back, as it found it before them.
                            if (c.Background() && !idle)
                                while (c.sqlite->Counts().commitsInFile < c.sqlite->Counts().commitsMade) {
                                }
                        }
                    }
                }
            }

            // The game's store played at a pace: each move is timed until the writer's
            // sync that takes it to the disk, while the next moves come in.
            for (Candidate& c : candidates) {
                if (!c.TimedSync()) continue;
                core::PlayerPrefs::Use(c.store.get());
                c.sqlite->Flush();
                struct Pending {
                    std::uint64_t commit;
                    Clock::time_point at;
                };
                std::vector<Pending> pending;
                size_t done = 0;
                const auto collect = [&] {
                    const std::uint64_t synced = c.sqlite->Counts().commitsSynced;
                    const auto now = Clock::now();
                    for (; done < pending.size() && pending[done].commit <= synced; ++done)
                        c.onDisk.push_back(Us(pending[done].at, now));
                };
                auto next = Clock::now();
                for (int i = 0; i < options.pacedMoves; ++i) {
                    while (Clock::now() < next) {
                        collect();
                        std::this_thread::sleep_for(std::chrono::microseconds(100));
                    }
                    const auto t0 = Clock::now();
                    oneMove(true);
                    pending.push_back({c.sqlite->Counts().commitsMade, t0});
                    trimLog();
                    next = t0 + std::chrono::milliseconds(options.paceMs);
                }
                const auto give = Clock::now() + std::chrono::seconds(10);
                while (done < pending.size() && Clock::now() < give) {
                    collect();
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                }
            }

            // The figures a store that writes on the calling thread shares with its
            // main thread's.
            for (Candidate& c : candidates) {
                if (c.inFileIs == "main") c.inFile = c.move;
                if (c.onDiskIs == "main") c.onDisk = c.move;
            }

            const Candidate& base = candidates.front();
            const double baseMain = Summarize(base.move).median;
            const double baseIdle = Summarize(base.moveIdle).median;
            std::printf(
                "\nmove log of %s entries: one player move with its save, median / p95, and in brackets the "
                "baseline's median over this one's (above 1: cheaper or sooner than the baseline; below 1: "
                "later)\n  made by: %s\n",
                Thousands(logEntries).c_str(), Command(argv[0], options, logEntries).c_str());
            std::printf("%-60s %-29s %-29s %-29s %s\n", "", "main thread, warm",
                        "main thread, after 2 ms idle", "in the file (kill-safe)",
                        "on the disk (power-cut-safe)");
            for (const Candidate& c : candidates) {
                const std::string inFile = c.inFile.empty() ? c.inFileIs : Cell(c.inFile, baseMain);
                const std::string onDisk = c.onDisk.empty() ? c.onDiskIs : Cell(c.onDisk, baseMain);
                std::printf("%-60s %-29s %-29s %-29s %s\n", c.name.c_str(), Cell(c.move, baseMain).c_str(),
                            Cell(c.moveIdle, baseIdle).c_str(), inFile.c_str(), onDisk.c_str());
            }
            std::printf(
                "  (%d moves on each store in each pass; the game's store on the disk: %zu moves %d ms "
                "apart)\n",
                perRound * kRounds, candidates[candidates.size() - 2].onDisk.size(), options.paceMs);

            std::printf("%-60s %10s %10s %10s\n", "  what reached the file per save", "commits", "values",
                        "syncs");
            for (const Candidate& c : candidates) {
                if (!c.sqlite) continue;
                const auto now = c.sqlite->Counts();
                const double n = static_cast<double>(c.move.size() + c.moveIdle.size() +
                                                     (c.TimedSync() ? options.pacedMoves : 0)) *
                                 kSavesPerMove;
                std::printf("  %-58s %10.2f %10.2f %10.3f\n", c.name.c_str(),
                            (now.transactions - c.before.transactions) / n,
                            (now.values - c.before.values) / n, (now.syncs - c.before.syncs) / n);
            }

            const auto game = std::find_if(candidates.begin(), candidates.end(),
                                           [](const Candidate& c) { return c.TimedSync(); });
            Summary sum;
            sum.entries = logEntries;
            sum.mainUs = Summarize(game->move).median;
            sum.mainIdleUs = Summarize(game->moveIdle).median;
            sum.inFileUs = Summarize(game->inFile).median;
            sum.onDiskUs = Summarize(game->onDisk).median;
            sum.onDiskMaxUs =
                game->onDisk.empty() ? 0 : *std::max_element(game->onDisk.begin(), game->onDisk.end());
            sum.baseUs = baseMain;
            sum.baseIdleUs = baseIdle;
            sum.command = Command(argv[0], options, logEntries);
            summaries.push_back(sum);
        }

        std::printf(
            "\nthe game's store against the baseline (medians; the baseline's save is in the file and on the "
            "disk when its move returns)\n");
        for (const Summary& s : summaries) {
            std::printf(
                "  %s entries: main thread %.1f us against %.1f us (%.1fx cheaper), after idle %.1f us "
                "against %.1f us "
                "(%.1fx); in the file %.1f us after the move (%.1fx sooner); on the disk %.0f ms after it, "
                "at most %.0f "
                "ms (%.0fx later)\n    made by: %s\n",
                Thousands(s.entries).c_str(), s.mainUs, s.baseUs, s.baseUs / s.mainUs, s.mainIdleUs,
                s.baseIdleUs, s.baseIdleUs / s.mainIdleUs, s.inFileUs, s.baseUs / s.inFileUs,
                s.onDiskUs / 1000, s.onDiskMaxUs / 1000, s.onDiskUs / s.baseUs, s.command.c_str());
        }

        // The reads the table makes every frame.
        Header("one read of a setting (nanoseconds)");
        for (const Candidate& c : candidates) {
            core::PreferenceStore& s = *c.store;
            constexpr int kReads = 1000;
            std::vector<double> ns = Time(50, [&](int) {
                int sum = 0;
                for (int i = 0; i < kReads; ++i) sum += s.GetInt("_AutoHint");
                if (sum < 0) std::puts("");
            });
            for (double& v : ns) v = v * 1000.0 / kReads;
            Print(c.name, ns.size() * kReads, Summarize(ns));
        }

        // The table's own save work, on the memory store (nothing stored).
        core::PlayerPrefs::Use(candidates.back().store.get());
        setLog(151);
        const size_t logSize = b->Model().log.size();
        Header("the table's save work (microseconds, memory store)");
        Print("the table's move alone (Table::PlayerMove on a copy)", reps,
              Summarize(Time(reps, [&](int) { oneMove(false); })));
        {
            std::vector<double> us;
            for (int i = 0; i < reps; ++i) {
                const auto t0 = Clock::now();
                oneMove(true);
                us.push_back(Us(t0, Clock::now()));
                trimLog();
            }
            Print("the move with its save", reps, Summarize(us));
        }
        Print("SaveGame", reps, Summarize(Time(reps, [&](int) { b->SaveGame(); })));
        Print("  the deal record as JSON (Deal::ToJson)", reps,
              Summarize(Time(reps, [&](int) { (void)b->deal.ToJson(); })));
        Print("  the move log text, " + std::to_string(logSize) + " entries (Table::LogText)", reps,
              Summarize(Time(reps, [&](int) { (void)b->Model().LogText(); })));
        Print("  the 23 pile strings (Table::Piles)", reps,
              Summarize(Time(reps, [&](int) { (void)b->Model().Piles(); })));
        {
            const std::vector<table::LogEntry> kept = b->Model().log;
            std::vector<table::LogEntry> log = kept;
            while (log.size() < 500) log.push_back(kept[log.size() % logSize]);
            b->SetLogForBench(std::move(log));
            Print("  the move log text, 500 entries (Table::LogText)", reps,
                  Summarize(Time(reps, [&](int) { (void)b->Model().LogText(); })));
            b->SetLogForBench(kept);
        }

        core::PlayerPrefs::Use(&gameStore);
        automation.Execute("quit");
        runtime.reset();
        core::PlayerPrefs::Use(nullptr);
    }

    // A whole scripted game through the program's automation interface: a
    // random one-suit deal and the solver's winning line, as a player plays it.
    const std::string exe = (fs::path(argv[0]).parent_path().parent_path() / "spider").string();
    if (fs::exists(exe)) {
        engine::Random gen(4242);
        const solver::DealtPiles d = solver::DealRandom(0, gen);
        const auto result = solver::Solve(d.ToPosition(), {.maxSeconds = 30});
        const fs::path script = dir / "game.txt";
        std::ofstream out(script);
        out << "pref-set-int _Rule 0\npref-set-int _Difficulty 2\npref-set-int _Orientation 1\n"
            << "pref-set-int _AutoHint 0\npref-set-int _Animatioin 0\npref-set-int _AnimationSpeed 2\n"
            << "seed 4242\nstart\nbutton BoardHelp\n";  // the first run explains the table first
        int actions = 0;
        for (const auto& m : result.line) {
            out << (m.IsDeal() ? std::string("deal")
                               : "drag C" + std::to_string(m.from) + " " + std::to_string(m.index) + " C" +
                                     std::to_string(m.to))
                << "\n";
            ++actions;
        }
        out << "wait 1\nstate\nquit\n";
        out.close();
        const fs::path data = dir / "game-data";
        const std::string cmd = exe + " --headless --data " + data.string() + " --script " + script.string() +
                                " > " + (dir / "answers.txt").string() + " 2>/dev/null";
        const auto t0 = Clock::now();
        const int rc = std::system(cmd.c_str());
        const double ms = Us(t0, Clock::now()) / 1000.0;
        std::ifstream answers(dir / "answers.txt");
        std::string line, last;
        int failed = 0;
        while (std::getline(answers, line)) {
            if (line.find("\"ok\":false") != std::string::npos) ++failed;
            if (line.find("\"cmd\":\"state\"") != std::string::npos) last = line;
        }
        std::printf(
            "\nscripted game through the headless program: %d actions in %.0f ms (%.2f ms an action), "
            "exit %d, %d refused, won: %s\n",
            actions, ms, ms / std::max(1, actions), rc, failed,
            last.find("\"win\":true") != std::string::npos ? "yes" : "no");
    } else {
        std::printf("\n(no %s: the scripted game is left out)\n", exe.c_str());
    }
    if (std::getenv("SPIDER_BENCH_KEEP"))
        std::printf("(files kept in %s)\n", dir.c_str());
    else
        fs::remove_all(dir);
    return 0;
}
