// What a search learns is there for the next one: a position on a line found
// before answers without a search, a lost space stays lost, a line learned on
// one order of the columns serves another, and another game's stock is told apart.
#include <gtest/gtest.h>

#include "engine/Random.h"
#include "solver/Dealer.h"
#include "solver/SearchMemory.h"
#include "solver/SearchTuning.h"
#include "solver/Solver.h"
#include "solver/SolverTestUtil.h"

namespace solver {
namespace {

using testing::Make;

SolveOptions Nodes(uint64_t n, SearchMemory* memory) {
    SolveOptions o;
    o.maxNodes = n;
    o.maxSeconds = 0;
    o.memory = memory;
    return o;
}

TEST(SearchMemory, APositionAlongAFoundLineAnswersWithoutASearch) {
    for (int rule = 0; rule <= 2; ++rule) {
        SCOPED_TRACE(rule);
        engine::Random rng(11);
        const Position start = DealRandom(rule, rng).ToPosition();
        SearchMemory memory;
        const SolveResult first = Solve(start, Nodes(50'000'000, &memory));
        ASSERT_EQ(first.status, SolveStatus::Won);
        EXPECT_GT(first.nodes, 0u);
        EXPECT_GT(memory.WonPositions(), 0u);
        // The player makes the move shown, and asks again.
        Position next = start;
        next.Apply(first.line.front());
        const SolveResult again = Solve(next, Nodes(50'000'000, &memory));
        ASSERT_EQ(again.status, SolveStatus::Won);
        EXPECT_EQ(again.nodes, 0u);
        EXPECT_TRUE(ReplayWins(next, again.line));
        // Without the memory the same question costs a search.
        EXPECT_GT(Solve(next, Nodes(50'000'000, nullptr)).nodes, 0u);
        // A move off the line: the search stops at the first position it knows.
        for (const Move& m : next.LegalMoves()) {
            if (m == again.line.front() || m.IsDeal()) continue;
            Position aside = next;
            aside.Apply(m);
            const SolveResult off = Solve(aside, Nodes(50'000'000, &memory));
            ASSERT_EQ(off.status, SolveStatus::Won);
            EXPECT_TRUE(ReplayWins(aside, off.line));
            break;
        }
    }
}

TEST(SearchMemory, ASpaceProvedLostAnswersEveryPositionInItWithoutASearch) {
    // One suit, five runs done: the row still to deal buries the ace and the 2.
    const Position start = Make({"KS1 QS1 JS1 TS1 9S1 8S1 7S1 6S1 5S1 4S1 3S1 2S1", "AS1", "QS0 8S1",
                                 "QS0 8S1", "TS0 4S1", "TS0 4S1", "3S0 2S1", "AS0 2S1", "6S0 AS1", "5S0 3S1"},
                                {"6S0 5S0 7S0 7S0 9S0 9S0 JS0 JS0 KS0 KS0"}, 5);
    Position dealt = start;
    dealt.Apply(Move::Deal());
    SearchMemory memory;
    const SolveResult lost = Solve(dealt, Nodes(5'000'000, &memory));
    ASSERT_EQ(lost.status, SolveStatus::Unwinnable);
    EXPECT_GT(lost.nodes, 0u);
    EXPECT_GT(memory.LostPositions(), 1u);
    const auto moves = dealt.LegalMoves();
    ASSERT_FALSE(moves.empty());
    for (const Move& m : moves) {
        Position next = dealt;
        next.Apply(m);
        const SolveResult r = Solve(next, Nodes(5'000'000, &memory));
        EXPECT_EQ(r.status, SolveStatus::Unwinnable) << m.ToString();
        EXPECT_EQ(r.nodes, 0u) << m.ToString();
    }
    // From before the row the search finds the win and leaves the lost space alone.
    const SolveResult won = Solve(start, Nodes(5'000'000, &memory));
    ASSERT_EQ(won.status, SolveStatus::Won);
    EXPECT_TRUE(ReplayWins(start, won.line));
}

TEST(SearchMemory, ALineLearnedOnOneOrderOfTheColumnsServesAnother) {
    // Stock empty: the two tables are the same position, their columns in another order.
    const Position a = Make({"3S0 QS1", "KS1", "7S0 JS1", "TS1 9S1 8S1", "2S0 6S1 5S1 4S1", "AS1"}, {}, 7);
    const Position b =
        Make({"AS1", "2S0 6S1 5S1 4S1", "", "TS1 9S1 8S1", "KS1", "", "3S0 QS1", "7S0 JS1"}, {}, 7);
    ASSERT_EQ(a.Hash(), b.Hash());
    SearchMemory memory;
    const SolveResult ra = Solve(a, Nodes(1'000'000, &memory));
    ASSERT_EQ(ra.status, SolveStatus::Won);
    const SolveResult rb = Solve(b, Nodes(1'000'000, &memory));
    ASSERT_EQ(rb.status, SolveStatus::Won);
    EXPECT_EQ(rb.nodes, 0u);
    EXPECT_TRUE(ReplayWins(b, rb.line));
}

TEST(SearchMemory, AnotherGamesStockIsNotTakenForThisOne) {
    // The same table; the row still to deal differs: the heart ace cannot make a spade run.
    const Position spade = Make({"3S0 QS1", "KS1", "7S0 JS1", "TS1 9S1 8S1", "2S0 6S1 5S1 4S1"}, {"AS0"}, 7);
    const Position heart = Make({"3S0 QS1", "KS1", "7S0 JS1", "TS1 9S1 8S1", "2S0 6S1 5S1 4S1"}, {"AH0"}, 7);
    SearchMemory memory;
    ASSERT_EQ(Solve(spade, Nodes(1'000'000, &memory)).status, SolveStatus::Won);
    const SolveResult r = Solve(heart, Nodes(100'000, &memory));
    EXPECT_NE(r.status, SolveStatus::Won);
    EXPECT_GT(r.nodes, 0u);
}

TEST(SearchMemory, ThePositionsOfTheLineFollowedAnswerWithItAheadOfAShorterLine) {
    engine::Random rng(11);
    const Position start = DealRandom(0, rng).ToPosition();
    // Two winning lines from the start, found with other tie-breaking.
    SearchTuning other;
    other.seed = 99;
    other.jitter = 40;
    std::vector<Move> a = Solve(start, Nodes(50'000'000, nullptr)).line;
    std::vector<Move> b = SolveTuned(start, Nodes(50'000'000, nullptr), other).line;
    ASSERT_TRUE(ReplayWins(start, a));
    ASSERT_TRUE(ReplayWins(start, b));
    if (a.size() < b.size()) std::swap(a, b);
    ASSERT_LT(b.size(), a.size());
    const std::vector<Move>& longer = a;
    const std::vector<Move>& shorter = b;

    SearchMemory memory;
    memory.Follow(start, longer);
    memory.LearnWin(start, shorter);  // learned after, and shorter
    EXPECT_EQ(memory.WinFrom(start), longer);
    Position next = start;
    next.Apply(longer.front());
    EXPECT_EQ(memory.WinFrom(next), std::vector<Move>(longer.begin() + 1, longer.end()));

    // A line that does not win changes nothing; Clear forgets the line followed too.
    memory.Follow(start, std::vector<Move>(shorter.begin(), shorter.end() - 1));
    EXPECT_EQ(memory.WinFrom(start), longer);
    memory.Clear();
    EXPECT_FALSE(memory.WinFrom(start).has_value());
    EXPECT_FALSE(memory.WinFrom(next).has_value());
}

TEST(SearchMemory, KeepsToItsBound) {
    engine::Random rng(11);
    const Position start = DealRandom(0, rng).ToPosition();
    const SolveResult r = Solve(start, Nodes(50'000'000, nullptr));
    ASSERT_EQ(r.status, SolveStatus::Won);
    // A line longer than the whole memory is not learned.
    SearchMemory tiny(r.line.size() / 2);
    tiny.LearnWin(start, r.line);
    EXPECT_EQ(tiny.WonPositions(), 0u);
    // A new answer that does not fit pushes out the old ones.
    SearchMemory small(r.line.size() + 5);
    small.LearnLost({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    small.LearnWin(start, r.line);
    EXPECT_EQ(small.LostPositions(), 0u);
    EXPECT_GT(small.WonPositions(), 0u);
    EXPECT_LE(small.WonPositions(), r.line.size() + 1);
    ASSERT_TRUE(small.WinFrom(start).has_value());
    EXPECT_TRUE(ReplayWins(start, *small.WinFrom(start)));
    // A line that does not win from the position is not learned.
    SearchMemory memory;
    memory.LearnWin(start, std::vector<Move>(r.line.begin(), r.line.end() - 1));
    EXPECT_EQ(memory.WonPositions(), 0u);
}

}  // namespace
}  // namespace solver
