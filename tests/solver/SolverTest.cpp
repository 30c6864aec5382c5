// The search: found lines replay to a win, small dead positions are proved dead,
// the budget is kept.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/Random.h"
#include "solver/Dealer.h"
#include "solver/SearchTuning.h"
#include "solver/Solver.h"
#include "solver/SolverTestUtil.h"

namespace solver {
namespace {

using testing::Make;

// Replays a line move by move through the position code, checking every move.
void ExpectLineWins(const Position& start, const std::vector<Move>& line) {
    Position p = start;
    for (size_t i = 0; i < line.size(); ++i) {
        ASSERT_FALSE(p.IsWon()) << "won before move " << i;
        ASSERT_TRUE(p.IsLegal(line[i])) << "move " << i << " " << line[i].ToString() << " in\n"
                                        << p.ToString();
        p.ApplyChecked(line[i]);
    }
    EXPECT_TRUE(p.IsWon()) << p.ToString();
    EXPECT_EQ(p.CompletedRuns(), 8);
    EXPECT_EQ(p.TableCards(), 0);
}

TEST(SolverSearch, FindsALineThroughMovesAndADeal) {
    // Seven runs are gone; the last spades are scattered, the ace still in the stock.
    const Position start = Make({"3S0 QS1", "KS1", "7S0 JS1", "TS1 9S1 8S1", "2S0 6S1 5S1 4S1"}, {"AS0"}, 7);
    const SolveResult r = Solve(start);
    ASSERT_EQ(r.status, SolveStatus::Won) << StatusName(r.status);
    EXPECT_FALSE(r.line.empty());
    EXPECT_GT(r.nodes, 0u);
    EXPECT_TRUE(ReplayWins(start, r.line));
    ExpectLineWins(start, r.line);
}

TEST(SolverSearch, ProvesASmallPositionUnwinnable) {
    // The thirteen cards left cannot make a same-suit run: the ace is a heart.
    const Position start =
        Make({"3S0 QS1", "KS1", "7S0 JS1", "TS1 9S1 8S1", "2S0 6S1 5S1 4S1", "AH1"}, {}, 7);
    const SolveResult r = Solve(start);
    EXPECT_EQ(r.status, SolveStatus::Unwinnable) << StatusName(r.status);
    EXPECT_TRUE(r.line.empty());
    EXPECT_GT(r.nodes, 100u);
    // The same with the heart still to be dealt, on a table where no column can empty.
    const Position withStock = Make({"KS1 QS1 JS1 TS1 9S1 8S1 7S1 6S1 5S1 4S1 3S1", "9H1 2S1", "KH1", "KD1",
                                     "JC1", "JD1", "7C1", "7D1", "5H1", "5D1"},
                                    {"AH0"}, 6);
    EXPECT_EQ(Solve(withStock).status, SolveStatus::Unwinnable);
    // A dead end without any move at all.
    const SolveResult stuck =
        Solve(Make({"KS1", "KH1", "AD1", "AC1", "JC1", "9S1", "7H1", "5D1", "3C1", "3S1"}));
    EXPECT_EQ(stuck.status, SolveStatus::Unwinnable);
}

TEST(SolverSearch, ProvesUnwinnableWhenTheLastRunIsBuriedUnderAKing) {
    // Everything but one run is gone; its king lies face down under its own queen.
    const Position start = Make({"KS0 QS1", "JS1 TS1 9S1 8S1 7S1 6S1 5S1 4S1 3S1 2S1 AS1"}, {}, 7);
    // The queen can move into an empty column, then the king is free: winnable.
    ASSERT_EQ(Solve(start).status, SolveStatus::Won);
    // With all other columns full of stuck cards it is not.
    const Position blocked = Make({"KS0 QS1", "JS1 TS1 9S1 8S1 7S1 6S1 5S1 4S1 3S1 2S1 AS1", "KH1", "KH1",
                                   "KH1", "KH1", "KD1", "KD1", "KD1", "KD1"},
                                  {}, 6);
    EXPECT_EQ(Solve(blocked).status, SolveStatus::Unwinnable);
}

TEST(SolverSearch, AlreadyWonNeedsNoMove) {
    const SolveResult r = Solve(Make({}, {}, 8));
    EXPECT_EQ(r.status, SolveStatus::Won);
    EXPECT_TRUE(r.line.empty());
}

TEST(SolverSearch, SolvesRandomDealsOfEachRule) {
    for (int rule = 0; rule <= 2; ++rule) {
        engine::Random rng(7);
        const Position start = DealRandom(rule, rng).ToPosition();
        SolveOptions opt;
        opt.maxSeconds = 60;
        const SolveResult r = Solve(start, opt);
        ASSERT_EQ(r.status, SolveStatus::Won) << "rule " << rule << ": " << StatusName(r.status);
        ExpectLineWins(start, r.line);
        // The line replays through the pile strings as well (as the game would store them).
        const Position reparsed = Position::FromPiles(start.Columns(), start.Stock(), 0);
        EXPECT_TRUE(ReplayWins(reparsed, r.line));
    }
}

TEST(SolverSearch, WinsThroughManyShortAttempts) {
    // Attempts so short that the win comes only after many restarts: nothing of an
    // attempt given up may leak into the line of the one that wins.
    for (int rule = 0; rule <= 1; ++rule) {
        engine::Random rng(21);
        const Position start = DealRandom(rule, rng).ToPosition();
        SearchTuning tuning;
        tuning.attemptNodes = 3000;
        SolveOptions opt;
        opt.maxSeconds = 60;
        const SolveResult r = SolveTuned(start, opt, tuning);
        ASSERT_EQ(r.status, SolveStatus::Won) << "rule " << rule;
        EXPECT_GT(r.nodes, tuning.attemptNodes) << "rule " << rule << ": won in the first attempt";
        ExpectLineWins(start, r.line);
    }
}

TEST(SolverSearch, KeepsTheNodeBudget) {
    engine::Random rng(3);
    const Position start = DealRandom(2, rng).ToPosition();
    SolveOptions opt;
    opt.maxNodes = 5000;
    const SolveResult r = Solve(start, opt);
    EXPECT_EQ(r.status, SolveStatus::NoWinFound);
    EXPECT_GE(r.nodes, 5000u);
    EXPECT_LT(r.nodes, 5100u);
    EXPECT_TRUE(r.line.empty());
}

TEST(SolverSearch, StopsWhenCancelled) {
    engine::Random rng(3);
    const Position start = DealRandom(2, rng).ToPosition();
    for (const bool exhaustive : {false, true}) {
        std::atomic<bool> cancel{true};
        SolveOptions opt;
        opt.cancel = &cancel;
        opt.maxSeconds = 0;  // nothing but the cancel stops it
        opt.exhaustive = exhaustive;
        const SolveResult r = Solve(start, opt);
        EXPECT_EQ(r.status, SolveStatus::NoWinFound) << "exhaustive " << exhaustive;
        EXPECT_LE(r.nodes, 2048u) << "exhaustive " << exhaustive;
    }
}

TEST(SolverSearch, ExhaustiveSearchAnswersWonOrUnwinnable) {
    struct Case {
        const char* what;
        Position start;
        SolveStatus expected;
    };
    const Case cases[] = {
        {"the last spades with the ace in the stock",
         Make({"3S0 QS1", "KS1", "7S0 JS1", "TS1 9S1 8S1", "2S0 6S1 5S1 4S1"}, {"AS0"}, 7), SolveStatus::Won},
        {"the king freed through an empty column",
         Make({"KS0 QS1", "JS1 TS1 9S1 8S1 7S1 6S1 5S1 4S1 3S1 2S1 AS1"}, {}, 7), SolveStatus::Won},
        {"a heart ace among the spades",
         Make({"3S0 QS1", "KS1", "7S0 JS1", "TS1 9S1 8S1", "2S0 6S1 5S1 4S1", "AH1"}, {}, 7),
         SolveStatus::Unwinnable},
        {"the king buried with every column full",
         Make({"KS0 QS1", "JS1 TS1 9S1 8S1 7S1 6S1 5S1 4S1 3S1 2S1 AS1", "KH1", "KH1", "KH1", "KH1", "KD1",
               "KD1", "KD1", "KD1"},
              {}, 6),
         SolveStatus::Unwinnable},
        // Deals make the columns differ: the whole column must move to where the ace lands.
        {"a run that only a deal completes",
         Make({"", "", "", "", "", "KH1 QH1 JH1 TH1 9H1 8H1 7H1 6H1 5H1 4H1 3H1 2H1"}, {"AH0"}, 7),
         SolveStatus::Won},
    };
    for (const Case& c : cases) {
        SolveOptions opt;
        opt.exhaustive = true;
        opt.maxSeconds = 0;
        const SolveResult r = Solve(c.start, opt);
        EXPECT_EQ(r.status, c.expected) << c.what << ": " << StatusName(r.status);
        if (c.expected == SolveStatus::Won)
            ExpectLineWins(c.start, r.line);
        else
            EXPECT_TRUE(r.line.empty()) << c.what;
    }
}

TEST(SolverSearch, ExhaustiveSearchGivesUpWhenItsBoundsRunOut) {
    // A whole deal is far too large a space to search through.
    engine::Random rng(5);
    const Position start = DealRandom(2, rng).ToPosition();
    SolveOptions few;
    few.exhaustive = true;
    few.maxPositions = 500;  // memory
    const SolveResult r = Solve(start, few);
    EXPECT_EQ(r.status, SolveStatus::NoWinFound);
    EXPECT_GE(r.nodes, 500u);
    EXPECT_TRUE(r.outOfMemory);
    SolveOptions brief;
    brief.exhaustive = true;
    brief.maxNodes = 3000;
    const SolveResult b = Solve(start, brief);
    EXPECT_EQ(b.status, SolveStatus::NoWinFound);
    EXPECT_EQ(b.nodes, 3000u);
    EXPECT_FALSE(b.outOfMemory);
}

}  // namespace
}  // namespace solver
