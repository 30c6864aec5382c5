// spider-deals: deals random games as the game deals them, proves them winnable
// with the solver, writes the deal records the game ships, and replays and
// checks the winning lines through the game's own rules.
//
//   spider-deals generate --rule R --count N --seed S [--budget SECONDS] [--nodes N]
//                         [--jobs J] [--out FILE] [--lines FILE]
//   spider-deals solve FILE [--budget SECONDS] [--nodes N] [--exhaustive SECONDS] [--positions N] [--proof N]
//       (--exhaustive: a deal not solved within the budget goes on to an exhaustive
//        search of its whole space, which answers won, unwinnable or no win found;
//        --positions bounds the positions it remembers, that is its memory; before it,
//        such a deal goes to the proof of loss of LossProof.h, remembering at most
//        --proof N positions, 4 million when not given, none with 0)
//   spider-deals verify FILE [--lines FILE]
//   spider-deals make-backup --count N [--data DIR]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Host.h"
#include "core/AppSettings.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "deals/DataBaseManager.h"
#include "deals/Deal.h"
#include "deals/DealsFileMaker.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "solver/Dealer.h"
#include "solver/LossProof.h"
#include "solver/Solver.h"
#include "table/Line.h"
#include "table/Table.h"

namespace {

// The command line after the command name. Option names are kept without their leading dashes, and
// each has one value: when an option is given twice, the later value replaces the earlier one.
struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    bool Has(const std::string& k) const { return options.count(k) > 0; }
    // The default stands in only for an option that is absent; one given with an empty value comes
    // back empty.
    std::string Get(const std::string& k, const std::string& def = "") const {
        auto it = options.find(k);
        return it == options.end() ? def : it->second;
    }
};

// Ends the process with status 2, the same as the usage text. Being noreturn, it lets callers go
// on as if the check had passed, and lets main end on it without a return.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "spider-deals: %s\n", message.c_str());
    std::exit(2);
}

// The argument after an option is taken as its value whatever it looks like, so "--seed -5" works
// and "--out --lines" would name a file "--lines". Option names are not checked here; each command
// looks up the ones it knows.
Args Parse(int argc, char** argv, int from) {
    Args a;
    for (int i = from; i < argc; ++i) {
        std::string s = argv[i];
        if (s.rfind("--", 0) == 0) {
            if (i + 1 >= argc) Fail(s + " needs a value");
            a.options[s.substr(2)] = argv[++i];
        } else {
            a.positional.push_back(s);
        }
    }
    return a;
}

// The default is returned without a range check. Callers use that to spot a missing option: with
// -1 as default and a range of 0 to 2, a result of -1 can only mean the option was not given.
long long Number(const Args& a, const std::string& key, long long def, long long lo, long long hi) {
    if (!a.Has(key)) return def;
    const std::string text = a.Get(key);
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Empty text needs its own test, because strtoll reads it as 0 and leaves nothing behind it.
    // *end catches trailing characters, as in "12x". A number too big for long long comes back as
    // LLONG_MAX, which fails the range test when hi is lower.
    if (text.empty() || *end || v < lo || v > hi)
        Fail("--" + key + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

double Seconds(const Args& a, const std::string& key, double def) {
    if (!a.Has(key)) return def;
    char* end = nullptr;
    const double v = std::strtod(a.Get(key).c_str(), &end);
    if (*end || v <= 0) Fail("--" + key + " must be a positive number of seconds");
    return v;
}

// Generate and Verify both take their default from here, so a file written by one is found by the
// other: "rule1.txt" gives "rule1.lines.txt", and "rule1" gives "rule1.lines".
std::string LinesPathFor(const std::string& records) {
    const std::string ext = ".txt";
    if (records.size() > ext.size() && records.compare(records.size() - ext.size(), ext.size(), ext) == 0)
        return records.substr(0, records.size() - ext.size()) + ".lines.txt";
    return records + ".lines";
}

// The records of a deals file, skipping information lines and blank lines.
std::vector<Spider::Deal> ReadRecords(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail("cannot open " + path);
    std::vector<Spider::Deal> out;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before any line is skipped, so the number in an error message matches the line
        // in the file.
        ++number;
        // INFO is looked for anywhere in the line, not just at its start, so a record containing
        // that text would be skipped too.
        if (line.empty() || line.find("INFO") != std::string::npos) continue;
        try {
            out.push_back(Spider::Deal::FromJson(line));
        } catch (const std::exception& e) {
            Fail(path + " line " + std::to_string(number) + ": " + e.what());
        }
    }
    return out;
}

// Maps a deal's id to the text of its winning line, split at the first tab, which is the layout
// Generate writes. The text itself is not parsed here, and a repeated id keeps its last line.
std::map<std::string, std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail("cannot open " + path);
    std::map<std::string, std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) Fail(path + ": a line without a deal id: " + line.substr(0, 40));
        out[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return out;
}

// Piles the record lacks are passed as empty strings and surplus ones are ignored. A start the
// solver refuses ends the whole run, whereas TableOf hands its error back so that Verify can go on
// to the next deal.
solver::Position StartOf(const Spider::Deal& d) {
    solver::ColumnStrings cols;
    solver::StockStrings stock;
    for (size_t i = 0; i < cols.size(); ++i) cols[i] = i < d.StartColomns.size() ? d.StartColomns[i] : "";
    for (size_t i = 0; i < stock.size(); ++i)
        stock[i] = i < d.StartFoundations.size() ? d.StartFoundations[i] : "";
    std::string error;
    auto p = solver::Position::TryFromPiles(cols, stock, 0, &error);
    if (!p) Fail("deal " + d.id + ": " + error);
    return *p;
}

// The automation command that plays a step ("deal", "drag C3 5 C7").
std::string ToCommand(const solver::Move& m) {
    if (m.IsDeal()) return "deal";
    return "drag C" + std::to_string(m.from) + " " + std::to_string(m.index) + " C" + std::to_string(m.to);
}

// The deal's start position as a table of its rule's pack, in the suits the
// records are written in.
std::optional<table::Table> TableOf(const Spider::Deal& d, std::string* error) {
    // The comparison is on the exact text: "01" is not rule 1 but becomes -1, like anything else
    // that is not a rule. On failure the reason is written through error, which must therefore not
    // be null.
    const auto suits = table::RuleSuits(d.Rules == "0" ? 0 : d.Rules == "1" ? 1 : d.Rules == "2" ? 2 : -1);
    if (!suits) {
        *error = "rule \"" + d.Rules + "\" is not 0, 1 or 2";
        return std::nullopt;
    }
    table::PileStrings piles;
    for (size_t i = 0; i < piles.columns.size() && i < d.StartColomns.size(); ++i)
        piles.columns[i] = d.StartColomns[i];
    for (size_t i = 0; i < piles.stock.size() && i < d.StartFoundations.size(); ++i)
        piles.stock[i] = d.StartFoundations[i];
    return table::Table::FromPiles(*suits, piles, error);
}

// Solves many positions over several threads; results come back in order.
std::vector<solver::SolveResult> SolveAll(const std::vector<solver::Position>& positions,
                                          const solver::SolveOptions& options, int jobs) {
    // Sized before any thread starts and never resized, so threads can write to different elements
    // without a lock.
    std::vector<solver::SolveResult> results(positions.size());
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::mutex progressLock;
    auto work = [&] {
        // fetch_add hands each index to one thread only. Every thread stops on its first index
        // past the end, so 3 threads over 5 positions leave the counter at 8.
        for (size_t i; (i = next.fetch_add(1)) < positions.size();) {
            results[i] = solver::Solve(positions[i], options);
            // Counts finished positions, which next cannot tell, as it counts those handed out.
            // Each thread keeps the value its own increment gave, so a given multiple of 100 is
            // reported once.
            const size_t d = ++done;
            if (d % 100 == 0) {
                std::lock_guard<std::mutex> lock(progressLock);
                std::fprintf(stderr, "solved %zu of %zu\n", d, positions.size());
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < std::max(1, jobs); ++t) threads.emplace_back(work);
    // The threads use this function's locals by reference, so all must have ended before it
    // returns; joining also makes their results visible here.
    for (auto& t : threads) t.join();
    return results;
}

// Deals everything first, solves it over several threads, then writes just the deals proven
// winnable, in the order they were dealt. So --count is the number of deals tried, and fewer
// records may come out.
int Generate(const Args& a) {
    const int rule = static_cast<int>(Number(a, "rule", -1, 0, 2));
    if (rule < 0) Fail("generate needs --rule 0, 1 or 2");
    const int count = static_cast<int>(Number(a, "count", -1, 1, 10'000'000));
    if (count < 0) Fail("generate needs --count N");
    // Negative seeds are allowed; the cast to unsigned below wraps them, so -1 becomes
    // 18446744073709551615.
    const long long seed = Number(a, "seed", 1, LLONG_MIN, LLONG_MAX);
    solver::SolveOptions options;
    options.maxSeconds = Seconds(a, "budget", 10.0);
    options.maxNodes = static_cast<uint64_t>(Number(a, "nodes", 0, 0, LLONG_MAX));
    const int jobs =
        static_cast<int>(Number(a, "jobs", std::max(1u, std::thread::hardware_concurrency()), 1, 1024));

    // Deal as the game deals a random game: one generator, one deal after another.
    engine::Random gen(static_cast<uint64_t>(seed));
    // dealt, positions and results share one index. All dealing is done on this thread before
    // solving starts, so the number of jobs cannot change the order in which the generator is
    // used.
    std::vector<solver::DealtPiles> dealt;
    std::vector<solver::Position> positions;
    for (int i = 0; i < count; ++i) {
        dealt.push_back(solver::DealRandom(rule, gen));
        positions.push_back(dealt.back().ToPosition());
    }
    const auto started = std::chrono::steady_clock::now();
    const auto results = SolveAll(positions, options, jobs);
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::ofstream outFile, linesFile;
    std::ostream* out = &std::cout;
    if (a.Has("out")) {
        outFile.open(a.Get("out"));
        if (!outFile) Fail("cannot write " + a.Get("out"));
        out = &outFile;
    }
    // An explicit --lines wins; otherwise the lines go beside the --out file. With neither option
    // the path is empty, and the winning lines are not kept.
    const std::string linesPath = a.Get("lines", a.Has("out") ? LinesPathFor(a.Get("out")) : "");
    if (!linesPath.empty()) {
        linesFile.open(linesPath);
        if (!linesFile) Fail("cannot write " + linesPath);
    }
    int won = 0;
    for (int i = 0; i < count; ++i) {
        if (results[i].status != solver::SolveStatus::Won) continue;
        ++won;
        std::vector<std::string> cols(dealt[i].columns.begin(), dealt[i].columns.end());
        std::vector<std::string> stock(dealt[i].stock.begin(), dealt[i].stock.end());
        const Spider::Deal d = Spider::Deal::FromPileStrings(stock, std::vector<std::string>(8), cols,
                                                             std::to_string(rule), false);
        *out << d.ToJson() << '\n';
        // The id ties a winning line to its record: Verify looks lines up by it, not by their
        // place in the file.
        if (linesFile.is_open()) linesFile << d.id << '\t' << table::LineToText(results[i].line) << '\n';
    }
    // The summary goes to stderr because stdout may be carrying the records.
    std::fprintf(stderr, "rule %d: %d of %d deals proven winnable in %.1f s on %d threads\n", rule, won,
                 count, spent, jobs);
    return 0;
}

// What an exhaustive search's answer means, for the report.
const char* ExhaustiveVerdict(const solver::SolveResult& r) {
    // There is no default case, so a compiler with switch warnings turned on points here when a
    // status is added.
    switch (r.status) {
        case solver::SolveStatus::Won:
            return "won";
        case solver::SolveStatus::Unwinnable:
            return "unwinnable (every reachable position was searched)";
        case solver::SolveStatus::NoWinFound:
            break;
    }
    return r.outOfMemory
               ? "no win found (the positions it may remember ran out before the whole space was searched)"
               : "no win found (its budget ran out before the whole space was searched)";
}

// Takes the deals one at a time through up to three stages: the ordinary search, the proof of loss
// and the exhaustive search. The later two run only while the answer is still NoWinFound. Reports
// start with "#", which sets them apart from the commands that play the winning line.
int Solve(const Args& a) {
    if (a.positional.size() != 1) Fail("solve needs one deals file");
    solver::SolveOptions options;
    options.maxSeconds = Seconds(a, "budget", 30.0);
    options.maxNodes = static_cast<uint64_t>(Number(a, "nodes", 0, 0, LLONG_MAX));
    // A deal the search gives up on goes to the exhaustive search, with a budget of its own.
    solver::SolveOptions exhaustive;
    exhaustive.exhaustive = true;
    exhaustive.maxSeconds = Seconds(a, "exhaustive", 600.0);
    exhaustive.maxPositions = static_cast<size_t>(Number(a, "positions", 0, 0, LLONG_MAX));
    // The option does two jobs: its presence turns the stage on, and its value is that stage's
    // budget.
    const bool tryExhaustive = a.Has("exhaustive");
    // A deal it gives up on goes to the proof of loss first (LossProof.h); --proof 0 leaves it out.
    const size_t proofPositions = static_cast<size_t>(Number(a, "proof", 4000000, 0, LLONG_MAX));
    // The whole file is read before the first deal is solved, so a malformed record stops the run
    // at once and not halfway through.
    for (const Spider::Deal& d : ReadRecords(a.positional[0])) {
        const solver::Position start = StartOf(d);
        solver::SolveResult r = solver::Solve(start, options);
        std::printf("# deal %s rule %s: %s, %llu nodes, %.3f s\n", d.id.c_str(), d.Rules.c_str(),
                    solver::StatusName(r.status), static_cast<unsigned long long>(r.nodes), r.seconds);
        if (r.status == solver::SolveStatus::NoWinFound && proofPositions > 0) {
            const solver::LossProofResult p = solver::ProveLost(start, {.maxPositions = proofPositions});
            // The joined reason is a temporary string that lives until printf returns. Storing its
            // c_str() in a variable beforehand would leave a dangling pointer.
            std::printf("# deal %s proof of loss: %s%s%s, %llu positions, %.3f s\n", d.id.c_str(),
                        solver::LossProofStatusName(p.status), p.reason.empty() ? "" : " (",
                        p.reason.empty() ? "" : (p.reason + ")").c_str(),
                        static_cast<unsigned long long>(p.positions), p.seconds);
            // A proven loss settles the deal, so the exhaustive search is skipped and there is no
            // line to print.
            if (p.status == solver::LossProofStatus::ProvedLost) continue;
        }
        if (r.status == solver::SolveStatus::NoWinFound && tryExhaustive) {
            // Replaces the first result, so that a win found here is the one whose moves are
            // printed below.
            r = solver::Solve(start, exhaustive);
            std::printf("# deal %s exhaustive search: %s, %llu positions, %.3f s\n", d.id.c_str(),
                        ExhaustiveVerdict(r), static_cast<unsigned long long>(r.nodes), r.seconds);
        }
        for (const solver::Move& m : r.line) std::printf("%s\n", ToCommand(m).c_str());
    }
    return 0;
}

// Checks each record by replaying its kept line on the table's rules and not with the solver, so
// the solver's word is not taken for it. A failing deal is reported and the rest are still
// checked.
int Verify(const Args& a) {
    if (a.positional.size() != 1) Fail("verify needs one deals file");
    const std::string path = a.positional[0];
    const auto records = ReadRecords(path);
    const auto lines = ReadLines(a.Get("lines", LinesPathFor(path)));
    int failed = 0;
    std::map<std::string, int> perRule;
    for (const Spider::Deal& d : records) {
        auto it = lines.find(d.id);
        // Doubles as the verdict: a deal passes if this is still empty at the end. Every failing
        // path must therefore put some text in it, including LineFromText and a replay that is not
        // won.
        std::string why;
        if (it == lines.end()) {
            why = "no winning line is kept for it";
        } else if (const auto line = table::LineFromText(it->second, &why)) {
            if (const auto start = TableOf(d, &why)) {
                const table::ReplayResult r = table::Replay(*start, *line);
                if (!r.won) why = r.failure;
            } else {
                why = "the start position is not the pack of its rule: " + why;
            }
        }
        if (!why.empty()) {
            ++failed;
            std::fprintf(stderr, "deal %s (rule %s) fails: %s\n", d.id.c_str(), d.Rules.c_str(), why.c_str());
        } else {
            ++perRule[d.Rules];
        }
    }
    for (auto& [rule, n] : perRule) std::printf("rule %s: %d deals verified\n", rule.c_str(), n);
    std::printf("%zu deals, %d failed\n", records.size(), failed);
    // A file without records counts as a failure, so an empty or INFO-only file cannot pass for a
    // verified one.
    return failed == 0 && !records.empty() ? 0 : 1;
}

int MakeBackup(const Args& a) {
    const int count = static_cast<int>(Number(a, "count", -1, 1, 10'000'000));
    if (count < 0) Fail("make-backup needs --count N");
    const std::string data = app::ResolveDataFolder(a.Get("data"));
    // Set before the maker is used, so its log messages go to stderr and stdout carries only the
    // maker's own output log.
    engine::Log::SetSink(
        [](engine::LogLevel, const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    Spider::DealsFileMaker maker;
    // The folder has to be in place before the calls that follow, and the existing file is loaded
    // before new deals are generated.
    maker.db.dataFolder = data;
    maker.SetUp();
    maker.OnLoadFromFile();
    maker.OnGenerate(count);
    std::fputs(maker.outputLog.c_str(), stdout);
    return 0;
}

}  // namespace

// The status of the chosen command becomes the exit code: 0 for success, 1 when Verify finds a
// failure, 2 for a wrong command line or anything else that ends in Fail.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(
            "usage: spider-deals generate --rule R --count N --seed S [--budget SECONDS] [--nodes N] [--jobs "
            "J] "
            "[--out FILE] [--lines FILE]\n"
            "       spider-deals solve FILE [--budget SECONDS] [--nodes N] [--exhaustive SECONDS] "
            "[--positions N] [--proof N]\n"
            "       spider-deals verify FILE [--lines FILE]\n"
            "       spider-deals make-backup --count N [--data DIR]\n",
            stderr);
        return 2;
    }
    app::LoadAppSettings();
    const std::string cmd = argv[1];
    // Starts at 2 to pass over the program and command names. This comes before the command is
    // looked up, so an option without a value is reported even when the command is unknown.
    const Args a = Parse(argc, argv, 2);
    if (cmd == "generate") return Generate(a);
    if (cmd == "solve") return Solve(a);
    if (cmd == "verify") return Verify(a);
    if (cmd == "make-backup") return MakeBackup(a);
    Fail("unknown command " + cmd);
}
