// Figures of the table: one player move with its durable save, measured side by
// side on every way of storing it in one run; what the table's own save work costs;
// one hint search on a mid-game table; and a whole scripted game through the
// automation interface of the real program. Prints figures; asserts nothing.
//
//   bench_board [MOVES_PER_STORE]      (300 when not given)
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
#include <stdexcept>
#include <string>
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
    Store* sqlite = nullptr;  // when it is the SQLite store
    std::vector<double> move;
    std::vector<double> moveIdle;         // the same after 2 ms of sleep
    std::vector<double> moveUntilInFile;  // writer thread only: until the save is in the file
    core::SqlitePreferenceStore::WriteCounts before;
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

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    core::AppSettings::Current().version = "5.10";
    const fs::path dir = MakeFolder();
    const int reps = argc > 1 ? std::max(20, std::atoi(argv[1])) : 300;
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
        Spider::BoardSPDR* b = core::GameManager::instance->board;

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
              Summarize(Time(reps, [&](int) { b->boardActions->getPromt(b->colomns); })));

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
        // The log is kept between 100 and 200 entries, a game well under way.
        const auto trimLog = [&] {
            if (b->lastTurn.size() > 200) b->lastTurn.erase(b->lastTurn.begin(), b->lastTurn.begin() + 100);
        };
        // The player's move (PlayerMove: checked, the point taken, counted, logged and
        // saved), or the same cards moved with nothing of that (MoveCard unsaved).
        const auto oneMove = [&](bool save) {
            Spider::Pile* from = (moveNumber % 2 == 0) ? static_cast<Spider::Pile*>(c8) : c9;
            Spider::Pile* to = (moveNumber % 2 == 0) ? static_cast<Spider::Pile*>(c9) : c8;
            ++moveNumber;
            if (!save) {
                b->MoveCard(to, from->TopCard(), false);
            } else if (!b->PlayerMove(from->TopCard(), to)) {
                throw std::logic_error("the nine of hearts was refused");
            }
        };
        for (int i = 0; i < 150; ++i) oneMove(true);  // a log of 150 entries to start with
        gameStore.Flush();

        // Every candidate starts from the same keys: the game's whole store.
        std::vector<Candidate> candidates;
        const auto addSqlite = [&](std::string name, Store::Options options, const char* file) {
            auto store = std::make_unique<Store>((dir / file).string(), options);
            Store* raw = store.get();
            CopyAll(gameStore, *store);
            store->Flush();
            candidates.push_back({std::move(name), std::move(store), raw, {}, {}, {}, {}});
        };
        {
            auto file = std::make_unique<RewrittenFileStore>(dir / "prefs.txt");
            CopyAll(gameStore, *file);
            candidates.push_back({"rewritten key=value file, fsync + rename (baseline)",
                                  std::move(file),
                                  nullptr,
                                  {},
                                  {},
                                  {},
                                  {}});
        }
        addSqlite("SQLite FULL, no cache, on the game's thread (old store)",
                  {.mode = Store::Mode::Uncached, .syncEveryCommit = true}, "old.db");
        addSqlite("SQLite NORMAL, no cache, on the game's thread",
                  {.mode = Store::Mode::Uncached, .syncEveryCommit = false}, "normal.db");
        addSqlite("SQLite NORMAL, cache, on the game's thread", {.mode = Store::Mode::Cached}, "cached.db");
        addSqlite("SQLite FULL, cache, writer thread",
                  {.mode = Store::Mode::Background, .syncEveryCommit = true}, "full-writer.db");
        addSqlite("SQLite NORMAL, cache, writer thread (new store)", {.mode = Store::Mode::Background},
                  "writer.db");
        {
            auto memory = std::make_unique<PlainMapStore>();
            CopyAll(gameStore, *memory);
            candidates.push_back({"memory store: the table's own work, nothing stored",
                                  std::move(memory),
                                  nullptr,
                                  {},
                                  {},
                                  {},
                                  {}});
        }
        for (Candidate& c : candidates)
            if (c.sqlite) c.before = c.sqlite->Counts();

        // Interleaved rounds, so that whatever the disk does meanwhile falls on all
        // alike. Two passes: in the first the thread stays busy between two moves (it
        // spins while the writer thread finishes, and at least 1 ms from one move to
        // the next), so that every store is measured on a warm processor; in the
        // second it sleeps 2 ms before each move, as a game idles between frames, and
        // every store pays for a processor that has gone cold.
        constexpr int kRounds = 10;
        const int perRound = std::max(2, reps / kRounds / 2 * 2);
        for (const bool idle : {false, true}) {
            for (int round = 0; round < kRounds; ++round) {
                for (Candidate& c : candidates) {
                    core::PlayerPrefs::Use(c.store.get());
                    const bool background =
                        c.sqlite && c.sqlite->GetOptions().mode == Store::Mode::Background;
                    for (int i = 0; i < perRound; ++i) {
                        if (idle) ::usleep(2000);
                        const long long written = c.sqlite ? c.sqlite->Counts().transactions : 0;
                        const auto t0 = Clock::now();
                        oneMove(true);
                        const auto t1 = Clock::now();
                        if (background) {
                            if (idle) {
                                c.sqlite->Flush();
                            } else {
                                while (c.sqlite->Counts().transactions == written) {
                                }
                            }
                        }
                        const auto t2 = Clock::now();
                        (idle ? c.moveIdle : c.move).push_back(Us(t0, t1));
                        if (background && !idle) c.moveUntilInFile.push_back(Us(t0, t2));
                        if (!idle)
                            while (Clock::now() < t0 + std::chrono::milliseconds(1)) {
                            }
                        trimLog();
                    }
                }
            }
        }

        const auto report = [&](const char* title, std::vector<double> Candidate::*figures) {
            Header(title);
            for (const Candidate& c : candidates) Print(c.name, (c.*figures).size(), Summarize(c.*figures));
            const Stats base = Summarize(candidates.front().*figures);
            std::printf("%-66s %10s %10s\n", "  baseline / store (higher is cheaper)", "median", "p95");
            for (size_t i = 1; i < candidates.size(); ++i) {
                const Stats s = Summarize(candidates[i].*figures);
                std::printf("  %-64s %10.1f %10.1f\n", candidates[i].name.c_str(), base.median / s.median,
                            base.p95 / s.p95);
            }
        };
        report("one player move with its save, warm (microseconds, main thread)", &Candidate::move);
        report("the same after 2 ms idle (microseconds, main thread)", &Candidate::moveIdle);
        {
            // The game's own store against the baseline, in one line.
            const auto game = std::find_if(candidates.begin(), candidates.end(), [](const Candidate& c) {
                return c.sqlite && c.sqlite->GetOptions().mode == Store::Mode::Background &&
                       !c.sqlite->GetOptions().syncEveryCommit;
            });
            const Candidate& base = candidates.front();
            std::printf(
                "\nthe game's store against the baseline, medians: warm %.1f us against %.1f us (%.1fx "
                "cheaper), idle %.1f us against %.1f us (%.1fx cheaper); the goal is 10x\n",
                Summarize(game->move).median, Summarize(base.move).median,
                Summarize(base.move).median / Summarize(game->move).median, Summarize(game->moveIdle).median,
                Summarize(base.moveIdle).median,
                Summarize(base.moveIdle).median / Summarize(game->moveIdle).median);
        }
        Header("writer thread: from the move until the save is in the file");
        for (const Candidate& c : candidates)
            if (!c.moveUntilInFile.empty())
                Print(c.name, c.moveUntilInFile.size(), Summarize(c.moveUntilInFile));

        std::printf("\n%-66s %10s %10s\n", "what reached the file per save", "commits", "values");
        for (const Candidate& c : candidates) {
            if (!c.sqlite) continue;
            const auto now = c.sqlite->Counts();
            const double n = static_cast<double>(c.move.size() + c.moveIdle.size());
            std::printf("%-66s %10.2f %10.2f\n", c.name.c_str(),
                        (now.transactions - c.before.transactions) / n, (now.values - c.before.values) / n);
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
        const size_t logSize = b->lastTurn.size();
        Header("the table's save work (microseconds, memory store)");
        Print("the move without its save (MoveCard, needSave false)", reps,
              Summarize(Time(reps, [&](int) { oneMove(false); })));
        Print("the move with its save", reps, Summarize(Time(reps, [&](int) {
                  oneMove(true);
                  trimLog();
              })));
        Print("setUndoEnable", reps, Summarize(Time(reps, [&](int) { b->setUndoEnable(); })));
        Print("SaveGame", reps, Summarize(Time(reps, [&](int) { b->SaveGame(); })));
        Print("  the deal record as JSON (Deal::ToJson)", reps,
              Summarize(Time(reps, [&](int) { (void)b->deal.ToJson(); })));
        Print("  the move log text, " + std::to_string(logSize) + " entries (TurnsToString)", reps,
              Summarize(Time(reps, [&](int) { (void)b->TurnsToString(); })));
        Print("  the 23 pile strings (PilesToStoredStrings x3)", reps, Summarize(Time(reps, [&](int) {
                  (void)b->PilesToStoredStrings(b->foundations);
                  (void)b->PilesToStoredStrings(b->ColumnPiles());
                  (void)b->PilesToStoredStrings(b->drops);
              })));
        {
            const std::vector<Spider::Turn> kept = b->lastTurn;
            while (b->lastTurn.size() < 500) b->lastTurn.push_back(b->lastTurn[b->lastTurn.size() % logSize]);
            Print("  the move log text, 500 entries (TurnsToString)", reps,
                  Summarize(Time(reps, [&](int) { (void)b->TurnsToString(); })));
            b->lastTurn = kept;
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
