// Several searches at once (Portfolio.h): the schedule of restarts shared out among
// them wins where the schedule run alone has not got there yet, a cancel stops them
// all, and one search is the search alone. Budgets in positions, never in time.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/Random.h"
#include "solver/Dealer.h"
#include "solver/Portfolio.h"
#include "solver/SearchTuning.h"
#include "solver/Solver.h"

namespace solver {
namespace {

// A two-suit deal that the third kind of restart wins within 30,000 positions, when
// neither the first kind alone nor the whole schedule one attempt after the other does
// (short attempts, so that the restarts come quickly).
struct Fixture {
    Position start;
    SearchTuning tuning;
    SolveOptions options;
    Fixture() {
        engine::Random rng(5);
        start = DealRandom(1, rng).ToPosition();
        tuning.attemptNodes = 2000;
        options.maxNodes = 30000;
        options.maxSeconds = 0;
    }
};

TEST(SolverPortfolio, WinsWhereOneKindOfRestartAloneAndTheScheduleInTurnRunOutOfPositions) {
    const Fixture f;
    EXPECT_EQ(SolveTuned(f.start, f.options, f.tuning).status, SolveStatus::NoWinFound);
    SolveOptions firstKind = f.options;
    firstKind.attemptStride = 4;  // attempts 0, 4, 8, ...: the first kind alone
    EXPECT_EQ(SolveTuned(f.start, firstKind, f.tuning).status, SolveStatus::NoWinFound);
    SolveOptions thirdKind = firstKind;
    thirdKind.firstAttempt = 2;
    ASSERT_EQ(SolveTuned(f.start, thirdKind, f.tuning).status, SolveStatus::Won);

    const SolveResult r = SolvePortfolioTuned(f.start, f.options, f.tuning, 4);
    ASSERT_EQ(r.status, SolveStatus::Won);
    EXPECT_TRUE(ReplayWins(f.start, r.line));
    EXPECT_GT(r.nodes, 0u);
}

TEST(SolverPortfolio, OneSearchAnswersAsTheSearchAlone) {
    Fixture f;
    for (const uint64_t nodes : {uint64_t{30000}, uint64_t{400000}}) {
        f.options.maxNodes = nodes;
        const SolveResult alone = SolveTuned(f.start, f.options, f.tuning);
        const SolveResult one = SolvePortfolioTuned(f.start, f.options, f.tuning, 1);
        EXPECT_EQ(one.status, alone.status) << nodes;
        EXPECT_EQ(one.nodes, alone.nodes) << nodes;
        EXPECT_EQ(one.line, alone.line) << nodes;
    }
    EXPECT_EQ(f.options.maxNodes, 400000u);
    EXPECT_EQ(SolveTuned(f.start, f.options, f.tuning).status, SolveStatus::Won) << "the second case wins";
}

TEST(SolverPortfolio, ACancelStopsEverySearch) {
    // A four-suit deal with no budget: only the cancel ends it soon.
    engine::Random rng(3);
    const Position start = DealRandom(2, rng).ToPosition();
    for (const bool before : {true, false}) {
        std::atomic<bool> cancel{before};
        SolveOptions opt;
        opt.maxSeconds = 0;
        opt.cancel = &cancel;
        std::thread canceller([&] { cancel = true; });
        const SolveResult r = SolvePortfolio(start, opt, 4);
        canceller.join();
        EXPECT_EQ(r.status, SolveStatus::NoWinFound) << "cancelled before " << before;
        EXPECT_TRUE(r.line.empty());
        if (before) EXPECT_LE(r.nodes, 4u * 2048u) << "each search stops at its first look at the cancel";
    }
}

}  // namespace
}  // namespace solver
