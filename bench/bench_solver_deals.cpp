// The solver over many deals, dealt exactly as `spider-deals generate --rule R
// --count N --seed S` deals them (one generator, one deal after another), on a
// few threads. Prints how many were decided (won or proved lost), the core
// seconds a deal (each search's own thread CPU time), the median, 95th
// percentile and longest, the peak memory of the process, and the deals left
// undecided by their index. Figures only: nothing here passes or fails.
//
//   bench_solver_deals --rule R --count N --seed S [--budget SECONDS] [--threads T]
//                      [--nodes N] [--only I,J,...] [--from I] [--hard SECONDS] [--wall] [--show]
//                      [--exhaustive SECONDS] [--positions N] [--proof-positions N] [--check-proof]
//                      [--proof-only]
//
// A deal the search leaves undecided goes to the proof of loss (LossProof.h), remembering
// at most --proof-positions positions (4 million); one it proves lost counts as decided.
// --check-proof gives every won deal to the proof too and counts the ones it would claim
// lost (each a fault of the proof); --proof-only runs the proof alone, without the search.
// --show prints the start of each deal solved. --exhaustive gives each undecided deal
// to the exhaustive search for that many seconds (remembering at most --positions
// positions, 4 million when not given), which is what a proof of loss takes.
// The budget is CPU seconds of the searching thread (the machine may be busy with
// other work); --wall makes it wall-clock seconds, as the game counts it.
// --only solves just those deal indices (0-based, as generate numbers them),
// --from skips the deals before index I, --hard lists every deal that took
// longer than that many seconds.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchArgs.h"
#include "engine/Random.h"
#include "solver/Dealer.h"
#include "solver/LossProof.h"
#include "solver/Solver.h"

namespace {

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

long PeakKiB() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

struct Outcome {
    solver::SolveStatus status = solver::SolveStatus::NoWinFound;
    double cpu = 0, wall = 0;
    uint64_t nodes = 0;
    bool replays = true;
    bool byRelaxation = false;  // proved lost by the proof of loss (LossProof.h)
    bool falseClaim = false;    // won, yet the relaxed game claimed it lost
    double proofSeconds = 0;
    uint64_t proofPositions = 0;
    std::string proofReason;
};

}  // namespace

int main(int argc, char** argv) {
    int rule = 2, count = 2000, threads = 1, from = 0;
    long long seed = 1;
    double budget = 60.0, hard = -1, exhaustive = 0;
    size_t positions = 0;
    uint64_t nodes = 0;
    bool wallClock = false, show = false, proofOnly = false, checkProof = false;
    size_t proofPositions = 4000000;
    std::vector<int> only;
    const std::string command = bench::CommandLine(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return bench::OptionValue(i, argc, argv); };
        if (a == "--rule")
            rule = std::atoi(next());
        else if (a == "--count")
            count = std::atoi(next());
        else if (a == "--seed")
            seed = std::strtoll(next(), nullptr, 10);
        else if (a == "--budget")
            budget = std::atof(next());
        else if (a == "--threads")
            threads = std::max(1, std::atoi(next()));
        else if (a == "--nodes")
            nodes = std::strtoull(next(), nullptr, 10);
        else if (a == "--from")
            from = std::atoi(next());
        else if (a == "--show")
            show = true;
        else if (a == "--wall")
            wallClock = true;
        else if (a == "--exhaustive")
            exhaustive = std::atof(next());
        else if (a == "--proof-only")
            proofOnly = true;
        else if (a == "--check-proof")
            checkProof = true;
        else if (a == "--proof-positions")
            proofPositions = std::strtoull(next(), nullptr, 10);
        else if (a == "--positions")
            positions = std::strtoull(next(), nullptr, 10);
        else if (a == "--hard")
            hard = std::atof(next());
        else if (a == "--only") {
            std::stringstream ss(next());
            std::string item;
            while (std::getline(ss, item, ','))
                if (!item.empty()) only.push_back(std::atoi(item.c_str()));
        } else {
            std::fprintf(stderr,
                         "usage: %s --rule R --count N --seed S [--budget SECONDS] [--threads T] [--nodes N] "
                         "[--only I,J,...] [--from I] [--hard SECONDS] [--wall] [--show] [--exhaustive "
                         "SECONDS] [--positions N] [--proof-positions N] [--check-proof] [--proof-only]\n",
                         argv[0]);
            return 2;
        }
    }
    if (rule < 0 || rule > 2 || count < 1) {
        std::fprintf(stderr, "--rule must be 0, 1 or 2 and --count at least 1\n");
        return 2;
    }
    engine::Random gen(static_cast<uint64_t>(seed));
    std::vector<solver::Position> all;
    for (int i = 0; i < count; ++i) all.push_back(solver::DealRandom(rule, gen).ToPosition());
    std::vector<int> picked;
    if (only.empty()) {
        for (int i = from; i < count; ++i) picked.push_back(i);
    } else {
        for (int i : only)
            if (i >= 0 && i < count) picked.push_back(i);
    }

    if (show)
        for (int i : picked) std::printf("deal %d:\n%s", i, all[i].ToString().c_str());
    std::vector<Outcome> out(picked.size());
    std::atomic<size_t> next{0}, done{0};
    std::mutex lock;
    const auto t0 = std::chrono::steady_clock::now();
    auto work = [&] {
        for (size_t k; (k = next.fetch_add(1)) < picked.size();) {
            const solver::Position& p = all[picked[k]];
            solver::SolveOptions opt;
            opt.maxSeconds = budget;
            opt.maxNodes = nodes;
            opt.cpuSeconds = !wallClock;
            const double c0 = ThreadCpuSeconds();
            solver::SolveResult r;
            if (!proofOnly) r = solver::Solve(p, opt);
            Outcome& o = out[k];
            o.wall = r.seconds;
            o.status = r.status;
            o.nodes = r.nodes;
            if (r.status == solver::SolveStatus::Won) o.replays = solver::ReplayWins(p, r.line);
            // A deal the search leaves undecided goes to the proof of loss; with --check-proof a won one
            // too, where any claim of loss would be a fault of the proof.
            if (r.status == solver::SolveStatus::NoWinFound ||
                (checkProof && r.status == solver::SolveStatus::Won)) {
                solver::LossProofOptions po;
                po.maxPositions = proofPositions;
                const solver::LossProofResult pr = solver::ProveLost(p, po);
                o.proofSeconds = pr.seconds;
                o.proofPositions = pr.positions;
                if (pr.status == solver::LossProofStatus::ProvedLost) {
                    o.proofReason = pr.reason;
                    if (r.status == solver::SolveStatus::Won) {
                        o.falseClaim = true;
                    } else {
                        o.status = solver::SolveStatus::Unwinnable;
                        o.byRelaxation = true;
                    }
                }
                if (r.status == solver::SolveStatus::NoWinFound || o.falseClaim) {
                    std::lock_guard<std::mutex> g(lock);
                    std::printf("  deal %d, proof of loss: %s, %llu positions, %.2f s%s%s\n", picked[k],
                                solver::LossProofStatusName(pr.status),
                                static_cast<unsigned long long>(pr.positions), pr.seconds,
                                pr.reason.empty() ? "" : ": ", pr.reason.c_str());
                }
            }
            o.cpu = ThreadCpuSeconds() - c0;
            const size_t d = ++done;
            if (r.status != solver::SolveStatus::Won || (hard >= 0 && o.cpu > hard) || d % 1000 == 0) {
                std::lock_guard<std::mutex> g(lock);
                if (r.status != solver::SolveStatus::Won || (hard >= 0 && o.cpu > hard))
                    std::printf("  deal %d: %s, %.2f core-s, %.2f s, %llu nodes\n", picked[k],
                                o.byRelaxation ? "proved lost (proof of loss)" : solver::StatusName(o.status),
                                o.cpu, o.wall, static_cast<unsigned long long>(r.nodes));
                if (d % 1000 == 0) std::fprintf(stderr, "%zu of %zu\n", d, picked.size());
                std::fflush(stdout);
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    int won = 0, lost = 0, replayFails = 0, byRelaxation = 0, falseClaims = 0, proofChecked = 0;
    double proofTotal = 0, proofLongest = 0;
    double cpuTotal = 0;
    std::vector<double> cpu, wall;
    std::string undecided;
    for (size_t k = 0; k < out.size(); ++k) {
        const Outcome& o = out[k];
        cpuTotal += o.cpu;
        cpu.push_back(o.cpu);
        wall.push_back(o.wall);
        if (o.status == solver::SolveStatus::Won) ++won;
        if (o.status == solver::SolveStatus::Unwinnable) ++lost;
        if (!o.replays) ++replayFails;
        byRelaxation += o.byRelaxation;
        falseClaims += o.falseClaim;
        if (o.proofPositions > 0) {
            ++proofChecked;
            proofTotal += o.proofSeconds;
            proofLongest = std::max(proofLongest, o.proofSeconds);
        }
        if (o.status == solver::SolveStatus::NoWinFound)
            undecided += (undecided.empty() ? "" : ",") + std::to_string(picked[k]);
    }
    const size_t n = out.size();
    std::printf("command: %s\n", command.c_str());
    std::printf("rule %d, %zu deals (seed %lld), budget %.0f %s s, %d threads\n", rule, n, seed, budget,
                wallClock ? "wall-clock" : "CPU", threads);
    std::printf(
        "decided %zu of %zu (%.3f%%): won %d, proved lost %d, undecided %zu; lines that fail to replay %d\n",
        static_cast<size_t>(won + lost), n, 100.0 * (won + lost) / std::max<size_t>(n, 1), won, lost,
        n - won - lost, replayFails);
    std::printf("proved lost by the proof of loss %d; proofs tried %d (%.2f s, longest %.2f s)", byRelaxation,
                proofChecked, proofTotal, proofLongest);
    if (checkProof) std::printf("; won deals it claimed lost (faults of the proof) %d", falseClaims);
    std::printf("\n");
    std::printf("core-seconds a deal %.3f (total %.0f); median %.3f s, p95 %.3f s, longest %.2f s (core)\n",
                cpuTotal / std::max<size_t>(n, 1), cpuTotal, Quantile(cpu, 0.5), Quantile(cpu, 0.95),
                Quantile(cpu, 1.0));
    std::printf("wall: median %.3f s, p95 %.3f s, longest %.2f s; run %.0f s; peak memory %.0f MiB\n",
                Quantile(wall, 0.5), Quantile(wall, 0.95), Quantile(wall, 1.0), elapsed, PeakKiB() / 1024.0);
    // As the hint's first press at the start of the game would find it (its budget is one second).
    int withinSecond = 0;
    for (const Outcome& o : out) withinSecond += o.status == solver::SolveStatus::Won && o.cpu <= 1.0;
    std::printf("won within 1 core-second (the hint's budget): %d of %zu (%.2f%%)\n", withinSecond, n,
                100.0 * withinSecond / std::max<size_t>(n, 1));
    std::printf("undecided: %s\n", undecided.empty() ? "none" : undecided.c_str());
    // How far a proof of loss gets: the exhaustive search of each undecided deal.
    for (size_t k = 0; k < out.size() && exhaustive > 0; ++k) {
        if (out[k].status != solver::SolveStatus::NoWinFound) continue;
        solver::SolveOptions whole;
        whole.exhaustive = true;
        whole.maxSeconds = exhaustive;
        whole.cpuSeconds = !wallClock;
        whole.maxPositions = positions;
        const solver::SolveResult r = solver::Solve(all[picked[k]], whole);
        std::printf("  deal %d, exhaustive search: %s%s, %llu positions generated, %.1f s\n", picked[k],
                    solver::StatusName(r.status),
                    r.status != solver::SolveStatus::NoWinFound ? ""
                    : r.outOfMemory                             ? " (the positions it may remember ran out)"
                                                                : " (its time ran out)",
                    static_cast<unsigned long long>(r.nodes), r.seconds);
        std::fflush(stdout);
    }
    return 0;
}
