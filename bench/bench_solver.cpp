// Solver figures: solves the game's seeded random deals (seeds first..first+N-1,
// dealt as the game deals them) for each suit rule, one at a time on this thread,
// and prints the solve rate, median / 95th-percentile time and nodes, the longest
// time and the peak memory of the rule. Then, as the game asks during play, it
// solves the position halfway along each winning line with a one-second budget.
// With --exhaustive S, each deal the search gave up on goes on to the exhaustive
// search (S seconds, remembering at most N positions) and its answer is printed. Figures only: nothing here
// passes or fails.
//
//   bench_solver [--deals N] [--first SEED] [--seconds S] [--nodes N] [--rules 0,1,2]
//                [--exhaustive S] [--positions N] [--verbose]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BenchArgs.h"
#include "engine/Random.h"
#include "solver/Dealer.h"
#include "solver/Solver.h"

namespace {

// Starts the peak memory count over (Linux keeps it per process).
void ResetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

long PeakKiB() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

template <class T>
T Quantile(std::vector<T> v, double q) {
    if (v.empty()) return T{};
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

const char* RuleName(int rule) {
    switch (rule) {
        case 0:
            return "1-suit";
        case 1:
            return "2-suit";
        default:
            return "4-suit";
    }
}

}  // namespace

int main(int argc, char** argv) {
    int deals = 200;
    uint64_t first = 1;
    double seconds = 30.0;
    uint64_t nodes = 0;
    std::vector<int> rules = {0, 1, 2};
    bool verbose = false;
    double exhaustiveSeconds = 0;
    size_t exhaustivePositions = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return bench::OptionValue(i, argc, argv); };
        if (a == "--deals")
            deals = std::atoi(next());
        else if (a == "--first")
            first = std::strtoull(next(), nullptr, 10);
        else if (a == "--seconds")
            seconds = std::atof(next());
        else if (a == "--nodes")
            nodes = std::strtoull(next(), nullptr, 10);
        else if (a == "--rules") {
            rules.clear();
            for (const char* s = next(); *s; ++s)
                if (*s >= '0' && *s <= '2') rules.push_back(*s - '0');
        } else if (a == "--exhaustive")
            exhaustiveSeconds = std::atof(next());
        else if (a == "--positions")
            exhaustivePositions = std::strtoull(next(), nullptr, 10);
        else if (a == "--verbose")
            verbose = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--deals N] [--first SEED] [--seconds S] [--nodes N] [--rules 0,1,2] "
                         "[--exhaustive S] [--positions N] [--verbose]\n",
                         argv[0]);
            return 2;
        }
    }
    std::printf("solver bench: %d deals per rule (seeds %llu..%llu), budget %.1f s%s%s, one thread\n", deals,
                static_cast<unsigned long long>(first), static_cast<unsigned long long>(first + deals - 1),
                seconds, nodes ? ", nodes " : "", nodes ? std::to_string(nodes).c_str() : "");

    for (int rule : rules) {
        ResetPeak();
        std::vector<double> times;
        std::vector<uint64_t> givenUp;
        std::vector<solver::Position> halfway;  // halfway along each winning line
        std::vector<uint64_t> nodeCounts;
        std::vector<size_t> lineLengths;
        int won = 0, unwinnable = 0, replayed = 0;
        double total = 0;
        for (int d = 0; d < deals; ++d) {
            const uint64_t seed = first + d;
            engine::Random rng(seed);
            const solver::Position pos = solver::DealRandom(rule, rng).ToPosition();
            solver::SolveOptions opt;
            opt.maxSeconds = seconds;
            opt.maxNodes = nodes;
            const solver::SolveResult r = solver::Solve(pos, opt);
            times.push_back(r.seconds);
            nodeCounts.push_back(r.nodes);
            total += r.seconds;
            if (r.status == solver::SolveStatus::Won) {
                ++won;
                lineLengths.push_back(r.line.size());
                if (solver::ReplayWins(pos, r.line)) ++replayed;
                solver::Position mid = pos;
                for (size_t i = 0; i < r.line.size() / 2; ++i) mid.Apply(r.line[i]);
                halfway.push_back(mid);
            } else if (r.status == solver::SolveStatus::Unwinnable) {
                ++unwinnable;
            } else {
                givenUp.push_back(seed);
            }
            if (verbose || r.status != solver::SolveStatus::Won)
                std::printf("  %s seed %llu: %s, %.3f s, %llu nodes, %zu moves\n", RuleName(rule),
                            static_cast<unsigned long long>(seed), solver::StatusName(r.status), r.seconds,
                            static_cast<unsigned long long>(r.nodes), r.line.size());
            std::fflush(stdout);
        }
        std::printf(
            "%s: solved %d/%d (%.1f%%), unwinnable %d, no win found %d; lines replayed to a win %d\n"
            "  time   median %.4f s  p95 %.4f s  max %.3f s  total %.1f s\n"
            "  nodes  median %llu  p95 %llu  max %llu\n"
            "  line   median %zu moves\n"
            "  peak memory (VmHWM, this rule) %.1f MiB\n",
            RuleName(rule), won, deals, 100.0 * won / std::max(deals, 1), unwinnable,
            deals - won - unwinnable, replayed, Quantile(times, 0.5), Quantile(times, 0.95),
            Quantile(times, 1.0), total, static_cast<unsigned long long>(Quantile(nodeCounts, 0.5)),
            static_cast<unsigned long long>(Quantile(nodeCounts, 0.95)),
            static_cast<unsigned long long>(Quantile(nodeCounts, 1.0)), Quantile(lineLengths, 0.5),
            PeakKiB() / 1024.0);
        // As the game asks during play: from halfway along each winning line, a second each.
        ResetPeak();
        std::vector<double> midTimes;
        int midWon = 0;
        for (const solver::Position& mid : halfway) {
            solver::SolveOptions hint;
            hint.maxSeconds = 1.0;
            hint.maxNodes = nodes;
            const solver::SolveResult m = solver::Solve(mid, hint);
            midTimes.push_back(m.seconds);
            if (m.status == solver::SolveStatus::Won && solver::ReplayWins(mid, m.line)) ++midWon;
        }
        std::printf(
            "  halfway along the winning lines, 1 s budget: solved %d/%zu, time median %.4f s  p95 %.4f s  "
            "max %.3f s, peak memory %.1f MiB\n",
            midWon, midTimes.size(), Quantile(midTimes, 0.5), Quantile(midTimes, 0.95),
            Quantile(midTimes, 1.0), PeakKiB() / 1024.0);
        std::fflush(stdout);
        for (const uint64_t seed : givenUp) {
            if (exhaustiveSeconds <= 0) break;
            engine::Random rng(seed);
            const solver::Position pos = solver::DealRandom(rule, rng).ToPosition();
            solver::SolveOptions opt;
            opt.exhaustive = true;
            opt.maxSeconds = exhaustiveSeconds;
            opt.maxPositions = exhaustivePositions;
            const solver::SolveResult r = solver::Solve(pos, opt);
            const bool replays = r.status != solver::SolveStatus::Won || solver::ReplayWins(pos, r.line);
            std::printf("  %s seed %llu, exhaustive search: %s%s, %.3f s, %llu positions%s\n", RuleName(rule),
                        static_cast<unsigned long long>(seed), solver::StatusName(r.status),
                        r.outOfMemory ? " (out of memory)" : "", r.seconds,
                        static_cast<unsigned long long>(r.nodes), replays ? "" : ", line does not replay");
            std::fflush(stdout);
        }
    }
    return 0;
}
