// How often the hint's one-second search ("Best move") finds a winning line:
// from the start of every deal of the shipped table, and from winnable tables in
// the middle of games played at random (a player who makes poor moves). A table
// counts as winnable when a search wins from it: first for up to 5 s, then the
// exhaustive search (which proves a table lost when its whole space fits in its
// memory) for up to 10 s, then for --prove seconds (each no longer than --prove);
// the tables none of them decided are left out and counted. Runs on a few threads;
// budgets are CPU seconds of the searching thread (--wall: wall-clock seconds, as
// the game counts them). Figures only: nothing here passes or fails.
//
//   bench_hint_tables [--deals FILE] [--tables N] [--seed S] [--rules 0,1,2]
//                     [--threads T] [--hint-threads K] [--hint SECONDS] [--prove SECONDS] [--wall]
//                     [--starts-only] [--tables-only] [--verbose] [--save FILE] [--load FILE]
//
// --save appends the winnable tables found to FILE; --load measures the hint on the
// tables of such a file instead of playing new ones (so that two builds of the
// solver are measured on the same tables).
// --threads: tables measured at once; --hint-threads: searches at once in one hint (the
// game's portfolio, solver/Portfolio.h; by default as many as the game would run here).
// --verbose lists the tables the hint found no line from.
// --tables: winnable mid-game tables per rule (1000). The play: a random deal of
// the rule, then 10 to 79 actions each drawn evenly from every legal move and the
// deal, from a generator seeded with S and the table's number.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchArgs.h"
#include "deals/Deal.h"
#include "engine/Random.h"
#include "solver/Dealer.h"
#include "solver/Portfolio.h"
#include "solver/Solver.h"

namespace {

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

struct Options {
    double hint = 1.0, prove = 20.0;
    bool wall = false, verbose = false;
    int threads = 6;
    int hintThreads = solver::PortfolioThreads();  // searches at once in one hint, as the game runs them
    std::string save;
};

// A proving search: one thread. `cpu` gets its CPU time.
solver::SolveResult Search(const solver::Position& p, double seconds, const Options& o, double* cpu) {
    solver::SolveOptions opt;
    opt.maxSeconds = seconds;
    opt.cpuSeconds = !o.wall;
    const double c0 = ThreadCpuSeconds();
    solver::SolveResult r = solver::Solve(p, opt);
    if (cpu) *cpu = ThreadCpuSeconds() - c0;
    return r;
}

// The hint's search as the game runs it (SolverHint::Search): the solver's portfolio of
// o.hintThreads searches at once, each with the budget. `seconds` gets the time to the
// answer: with one search its CPU time (or wall-clock with --wall), with several the
// wall-clock time (a machine busy with other work makes it longer).
solver::SolveResult HintSearch(const solver::Position& p, const Options& o, double* seconds) {
    solver::SolveOptions opt;
    opt.maxSeconds = o.hint;
    opt.cpuSeconds = !o.wall;
    if (o.hintThreads <= 1) return Search(p, o.hint, o, seconds);
    solver::SolveResult r = solver::SolvePortfolio(p, opt, o.hintThreads);
    if (seconds) *seconds = r.seconds;
    return r;
}

// Whether a table can be won: a search of a few seconds, then the exhaustive search
// (which proves a table lost when its whole space fits in its memory), then the rest of
// the long search.
solver::SolveStatus Prove(const solver::Position& p, const Options& o, double* cpu) {
    double spent = 0, c = 0;
    const double first = std::min(o.prove, 5.0);
    solver::SolveResult r = Search(p, first, o, &c);
    spent += c;
    if (r.status == solver::SolveStatus::NoWinFound) {
        solver::SolveOptions whole;
        whole.exhaustive = true;
        whole.maxSeconds = std::min(o.prove, 10.0);
        whole.cpuSeconds = !o.wall;
        whole.maxPositions = 2'000'000;
        const double c0 = ThreadCpuSeconds();
        r = solver::Solve(p, whole);
        spent += ThreadCpuSeconds() - c0;
    }
    if (r.status == solver::SolveStatus::NoWinFound && o.prove > first) {
        r = Search(p, o.prove, o, &c);
        spent += c;
    }
    if (cpu) *cpu = spent;
    return r.status;
}

template <class Work>
void Parallel(size_t n, int threads, Work work) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next.fetch_add(1)) < n;) work(i);
        });
    for (auto& t : pool) t.join();
}

void Starts(const std::string& path, const std::vector<int>& rules, const Options& o) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        std::exit(2);
    }
    std::vector<std::pair<int, solver::Position>> starts;
    std::string line;
    int bad = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line.find("INFO") != std::string::npos) continue;
        try {
            const Spider::Deal d = Spider::Deal::FromJson(line);
            const int rule = std::atoi(d.Rules.c_str());
            if (std::find(rules.begin(), rules.end(), rule) == rules.end()) continue;
            solver::ColumnStrings cols;
            solver::StockStrings stock;
            for (size_t i = 0; i < cols.size() && i < d.StartColomns.size(); ++i) cols[i] = d.StartColomns[i];
            for (size_t i = 0; i < stock.size() && i < d.StartFoundations.size(); ++i)
                stock[i] = d.StartFoundations[i];
            if (auto p = solver::Position::TryFromPiles(cols, stock, 0, nullptr))
                starts.emplace_back(rule, *p);
            else
                ++bad;
        } catch (const std::exception&) {
            ++bad;
        }
    }
    std::vector<int> found(starts.size());
    std::vector<double> cpu(starts.size());
    Parallel(starts.size(), o.threads, [&](size_t i) {
        found[i] = HintSearch(starts[i].second, o, &cpu[i]).status == solver::SolveStatus::Won;
    });
    for (int rule : rules) {
        int n = 0, f = 0;
        std::vector<double> t;
        for (size_t i = 0; i < starts.size(); ++i) {
            if (starts[i].first != rule) continue;
            ++n;
            f += found[i];
            t.push_back(cpu[i]);
        }
        std::printf(
            "rule %d, starts of the shipped deals: found %d of %d (%.2f%%) within %.1f s; median %.3f s, "
            "p95 %.3f s\n",
            rule, f, n, n ? 100.0 * f / n : 0.0, o.hint, Quantile(t, 0.5), Quantile(t, 0.95));
    }
    if (bad) std::printf("records that did not read: %d\n", bad);
}

struct Table {
    solver::Position pos;
    int actions = 0;
    solver::SolveStatus proved = solver::SolveStatus::NoWinFound;
    bool found = false;
    double cpu = 0, proveCpu = 0;
};

Table PlayAtRandom(int rule, uint64_t seed) {
    engine::Random dealer(seed);
    Table t;
    t.pos = solver::DealRandom(rule, dealer).ToPosition();
    std::mt19937_64 gen(seed ^ 0x5DEECE66Dull);
    const int actions = 10 + static_cast<int>(gen() % 70);
    for (int a = 0; a < actions && !t.pos.IsWon(); ++a) {
        const auto moves = t.pos.LegalMoves();
        if (moves.empty()) break;
        t.pos.Apply(moves[gen() % moves.size()]);
        ++t.actions;
    }
    return t;
}

std::string Join(const std::string* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "|" : "") + s[i];
    return out;
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// One table a line: rule, columns and stock piles (each joined by '|'), runs done.
void SaveTables(const std::string& path, int rule, const std::vector<Table>& tables) {
    std::ofstream out(path, std::ios::app);
    for (const Table& t : tables) {
        const auto cols = t.pos.Columns();
        const auto stock = t.pos.Stock();
        out << rule << '\t' << Join(cols.data(), solver::kColumns) << '\t'
            << Join(stock.data(), solver::kStockPiles) << '\t' << t.pos.CompletedRuns() << '\t' << t.actions
            << '\n';
    }
}

std::vector<Table> LoadTables(const std::string& path, int rule) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        std::exit(2);
    }
    std::vector<Table> out;
    std::string line;
    while (std::getline(in, line)) {
        const auto f = Split(line, '\t');
        if (f.size() < 5 || std::atoi(f[0].c_str()) != rule) continue;
        const auto cols = Split(f[1], '|'), stock = Split(f[2], '|');
        if (cols.size() != solver::kColumns || stock.size() != solver::kStockPiles) continue;
        solver::ColumnStrings c;
        solver::StockStrings st;
        std::copy(cols.begin(), cols.end(), c.begin());
        std::copy(stock.begin(), stock.end(), st.begin());
        std::string error;
        auto p = solver::Position::TryFromPiles(c, st, std::atoi(f[3].c_str()), &error);
        if (!p) continue;
        Table t;
        t.pos = *p;
        t.actions = std::atoi(f[4].c_str());
        t.proved = solver::SolveStatus::Won;
        out.push_back(t);
    }
    return out;
}

void HintOnSaved(int rule, const std::string& path, const Options& o) {
    std::vector<Table> kept = LoadTables(path, rule);
    Parallel(kept.size(), o.threads, [&](size_t i) {
        kept[i].found = HintSearch(kept[i].pos, o, &kept[i].cpu).status == solver::SolveStatus::Won;
    });
    int found = 0;
    std::vector<double> cpu;
    for (const Table& t : kept) {
        if (o.verbose && !t.found)
            std::printf("  not found: %d actions, %d deals left, %d face down, %d runs\n%s", t.actions,
                        t.pos.DealsLeft(), t.pos.TotalFaceDown(), t.pos.CompletedRuns(),
                        t.pos.ToString().c_str());
        found += t.found;
        cpu.push_back(t.cpu);
    }
    std::printf(
        "rule %d, saved winnable tables along random play (%s): found %d of %zu (%.2f%%) within %.1f s; "
        "median %.3f s, p95 %.3f s\n",
        rule, path.c_str(), found, kept.size(), kept.empty() ? 0.0 : 100.0 * found / kept.size(), o.hint,
        Quantile(cpu, 0.5), Quantile(cpu, 0.95));
    std::fflush(stdout);
}

void MidGame(int rule, int wanted, uint64_t seed, const Options& o) {
    std::vector<Table> kept;
    int tried = 0, lost = 0, undecided = 0, wonAlready = 0;
    // In batches, until enough winnable tables are there.
    while (static_cast<int>(kept.size()) < wanted) {
        const int batch =
            std::min(300, std::max(o.threads, (wanted - static_cast<int>(kept.size())) * 5 / 4 + o.threads));
        std::vector<Table> tables(batch);
        Parallel(tables.size(), o.threads, [&](size_t i) {
            Table& t = tables[i];
            t = PlayAtRandom(rule, seed * 1000003ull + static_cast<uint64_t>(tried) + i);
            if (t.pos.IsWon()) return;
            t.proved = Prove(t.pos, o, &t.proveCpu);
            if (t.proved != solver::SolveStatus::Won) return;
            t.found = HintSearch(t.pos, o, &t.cpu).status == solver::SolveStatus::Won;
        });
        tried += batch;
        std::fprintf(stderr, "rule %d: %d tables played\n", rule, tried);
        for (Table& t : tables) {
            if (t.pos.IsWon()) {
                ++wonAlready;
            } else if (t.proved == solver::SolveStatus::Unwinnable) {
                ++lost;
            } else if (t.proved == solver::SolveStatus::NoWinFound) {
                ++undecided;
            } else if (static_cast<int>(kept.size()) < wanted) {
                kept.push_back(t);
            }
        }
    }
    int found = 0;
    std::vector<double> cpu, actions;
    for (const Table& t : kept) {
        if (o.verbose && !t.found)
            std::printf(
                "  not found: %d actions, %d deals left, %d face down, %d runs; proved won in %.2f s\n",
                t.actions, t.pos.DealsLeft(), t.pos.TotalFaceDown(), t.pos.CompletedRuns(), t.proveCpu);
        found += t.found;
        cpu.push_back(t.cpu);
        actions.push_back(t.actions);
    }
    std::printf(
        "rule %d, winnable tables along random play: found %d of %zu (%.2f%%) within %.1f s; median "
        "%.3f s, p95 %.3f s; actions played median %.0f\n",
        rule, found, kept.size(), kept.empty() ? 0.0 : 100.0 * found / kept.size(), o.hint,
        Quantile(cpu, 0.5), Quantile(cpu, 0.95), Quantile(actions, 0.5));
    std::printf(
        "  tables played: %d; proved lost %d, not decided in %.0f s %d (left out), won by the play %d\n",
        tried, lost, o.prove, undecided, wonAlready);
    if (!o.save.empty()) SaveTables(o.save, rule, kept);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string deals = "assets/deals/backUpDeals.txt";
    int tables = 1000;
    uint64_t seed = 1;
    std::vector<int> rules = {0, 1, 2};
    bool starts = true, mid = true;
    std::string load;
    const std::string command = bench::CommandLine(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return bench::OptionValue(i, argc, argv); };
        if (a == "--deals")
            deals = next();
        else if (a == "--tables")
            tables = std::atoi(next());
        else if (a == "--seed")
            seed = std::strtoull(next(), nullptr, 10);
        else if (a == "--threads")
            o.threads = std::max(1, std::atoi(next()));
        else if (a == "--hint-threads")
            o.hintThreads = std::max(1, std::atoi(next()));
        else if (a == "--hint")
            o.hint = std::atof(next());
        else if (a == "--prove")
            o.prove = std::atof(next());
        else if (a == "--wall")
            o.wall = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--save")
            o.save = next();
        else if (a == "--load")
            load = next();
        else if (a == "--starts-only")
            mid = false;
        else if (a == "--tables-only")
            starts = false;
        else if (a == "--rules") {
            rules.clear();
            for (const char* s = next(); *s; ++s)
                if (*s >= '0' && *s <= '2') rules.push_back(*s - '0');
        } else {
            std::fprintf(stderr,
                         "usage: %s [--deals FILE] [--tables N] [--seed S] [--rules 0,1,2] [--threads T] "
                         "[--hint-threads K] "
                         "[--hint SECONDS] [--prove SECONDS] [--wall] [--starts-only] [--tables-only] "
                         "[--verbose] [--save FILE] [--load FILE]\n",
                         argv[0]);
            return 2;
        }
    }
    std::printf("command: %s\n", command.c_str());
    std::printf("hint budget %.1f %s s, %d searches at once in a hint (portfolio), %d tables at once\n",
                o.hint, o.wall ? "wall-clock" : "CPU", o.hintThreads, o.threads);
    if (starts) Starts(deals, rules, o);
    if (mid)
        for (int rule : rules) {
            if (load.empty())
                MidGame(rule, tables, seed, o);
            else
                HintOnSaved(rule, load, o);
        }
    return 0;
}
