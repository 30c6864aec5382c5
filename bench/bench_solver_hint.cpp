// Figures of the solver at the table: what the main thread pays for a request
// (reading the table and the tables undo leads back to), and how often and how
// fast the hint's search of about a second finds a line on the shipped deals of
// each rule, at the start and a third of the way into their winning line.
// Prints figures; asserts nothing.
//
//   bench_solver_hint [DEALS_PER_RULE]      (12 when not given)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "app/Automation.h"
#include "app/Scenes.h"
#include "core/AppSettings.h"
#include "core/GameManager.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "deals/DataBaseManager.h"
#include "deals/DealOfTheDay.h"
#include "deals/Deals.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/headless/HeadlessBackend.h"
#include "game/GameManagerSPDR.h"
#include "solver/Solver.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/Pile.h"
#include "spider/SolverTask.h"

using Clock = std::chrono::steady_clock;

namespace {

double Us(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

struct Stats {
    double mean = 0, median = 0, p95 = 0;
};

Stats Summarize(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / v.size();
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const int perRule = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    core::MemoryPreferenceStore store;
    core::PlayerPrefs::Use(&store);
    store.SetInt("_Difficulty", 0);
    store.SetInt("_Animatioin", 0);
    store.SetInt("_AutoHint", 0);
    store.SetInt("isFirstRun", 0);
    store.SetInt("isFirstRun5.10", 0);
    engine::HeadlessBackend backend;
    backend.platform().versionText = core::AppSettings::Current().version;
    backend.platform().forcedNetwork = 0;
    engine::Runtime runtime(backend);
    app::RegisterScenes(runtime);
    app::Automation automation(runtime);
    automation.Execute("start");
    if (runtime.scenes().CurrentName() != "Board") automation.Execute("scene Board");
    auto* gm = core::GameManager::instance;
    Spider::BoardSPDR* board = gm ? Spider::Game(gm)->board : nullptr;
    if (!board) {
        std::fprintf(stderr, "no table\n");
        return 1;
    }
    board->pauseTime = 0;

    std::vector<double> readTable, readBack, found, foundMid;
    std::printf("%-10s %5s %10s %12s %12s %10s %12s\n", "rule", "deals", "found", "median s", "p95 s",
                "found 1/3", "median s");
    for (const std::string rule : {"0", "1", "2"}) {
        const auto& ids =
            Spider::DealOfTheDay::ShippedIds(Spider::Game(gm)->dataBaseManager->backupFile, rule);
        std::vector<double> start, mid;
        int foundStart = 0, foundAtThird = 0;
        for (int i = 0; i < perRule && i < static_cast<int>(ids.size()); ++i) {
            auto deal =
                Spider::Game(gm)->dataBaseManager->SuccessDeals()->getDealById(ids[i * 97 % ids.size()]);
            if (!deal) continue;
            store.SetInt("_Rule", std::stoi(rule));
            board->deal = *deal;
            board->LoadStartGame(board->deal);
            auto timeHint = [&](std::vector<double>& into, int& count) {
                const auto pos = Spider::TableOf(*board).ToPosition();
                if (!pos) return std::vector<solver::Move>{};
                const auto t0 = Clock::now();
                auto r = solver::Solve(*pos, {.maxNodes = 0, .maxSeconds = 1.0});
                into.push_back(Us(t0, Clock::now()) / 1e6);
                if (r.status == solver::SolveStatus::Won) ++count;
                return r.line;
            };
            const auto line = timeHint(start, foundStart);
            // A third of the way along the line, through the player's own move.
            for (size_t k = 0; k < line.size() / 3; ++k) {
                const solver::Move& m = line[k];
                if (m.IsDeal()) {
                    board->DealFoundation();
                } else {
                    board->PlayerMove(board->colomns[m.from]->cards[m.index], board->colomns[m.to]);
                }
                runtime.RunUntil([&] { return !board->InDrop(); }, 600);
                const auto a = Clock::now();
                const Spider::SolverTable t = Spider::TableOf(*board);
                const Spider::TableMark mark = Spider::MarkOf(*board);
                const auto b = Clock::now();
                readTable.push_back(Us(a, b));
                (void)t;
                (void)mark;
            }
            const auto a = Clock::now();
            const auto back = Spider::TablesBackByUndo(*board);
            readBack.push_back(Us(a, Clock::now()) / std::max<size_t>(1, back.size()));
            if (!line.empty()) timeHint(mid, foundAtThird);
        }
        const Stats s = Summarize(start), m = Summarize(mid);
        std::printf("%-10s %5zu %9d%% %12.3f %12.3f %9d%% %12.3f\n", rule.c_str(), start.size(),
                    start.empty() ? 0 : 100 * foundStart / static_cast<int>(start.size()), s.median, s.p95,
                    mid.empty() ? 0 : 100 * foundAtThird / static_cast<int>(mid.size()), m.median);
    }
    const Stats t = Summarize(readTable), b = Summarize(readBack);
    std::printf("\nmain thread, per action: table read and mark  %8.1f us mean %8.1f us p95 (%zu actions)\n",
                t.mean, t.p95, readTable.size());
    std::printf("main thread, per request: each table back by undo %6.1f us mean %8.1f us p95\n", b.mean,
                b.p95);
    core::PlayerPrefs::Use(nullptr);
    return 0;
}
