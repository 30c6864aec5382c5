// The proof of loss: it proves a blocked table lost with its reason, says it cannot
// prove a table that is won, never claims a deal the solver wins, and the solver's
// hook turns a given-up search into a proved loss only where the proof holds.
#include <gtest/gtest.h>

#include "engine/Random.h"
#include "solver/Dealer.h"
#include "solver/LossProof.h"
#include "solver/Solver.h"
#include "solver/SolverTestUtil.h"

namespace solver {
namespace {

using testing::Make;

// Every column holds a king on its own but the first, whose king lies on a face-down
// three: a king goes only into an empty column and no column can empty. Two queens are
// still in the stock: they may go on kings but leave every column as full.
Position BlockedTable() {
    return Make({"3S0 KH1", "KD1", "KC1", "KS1", "KH1", "KD1", "KC1", "KS1", "KH1", "KD1"},
                {"QH0 QS0 QD0 QC0 QH0 QS0 QD0 QC0 QH0 QS0"});
}

TEST(LossProof, ProvesABlockedTableLostWithItsReason) {
    const LossProofResult r = ProveLost(BlockedTable(), {.maxPositions = 100000});
    ASSERT_EQ(r.status, LossProofStatus::ProvedLost) << LossProofStatusName(r.status);
    EXPECT_EQ(r.faceDownAtStart, 1);
    EXPECT_EQ(r.mostTurned, 0);
    EXPECT_EQ(r.reason, "no column ever empties; at most 0 of the 1 face-down cards turn up");
    EXPECT_GT(r.positions, 1u);  // the deal and the queens' moves were searched
}

TEST(LossProof, CannotProveATableThatIsWon) {
    // Seven runs are gone; the last spades lie one to a column, the ace still in the stock.
    const Position won =
        Make({"3S0 QS1", "KS1", "7S0 JS1", "TS1", "9S1", "8S1", "6S1", "5S1", "4S1", "2S1"}, {"AS0"}, 7);
    const LossProofResult r = ProveLost(won, {.maxPositions = 100000});
    EXPECT_EQ(r.status, LossProofStatus::CannotProve) << LossProofStatusName(r.status) << " " << r.reason;
    // Already an empty column: nothing to prove this way.
    const Position open = Make({"3S0 QS1", "KS1", "7S0 JS1", "TS1 9S1 8S1", "2S0 6S1 5S1 4S1"}, {"AS0"}, 7);
    EXPECT_EQ(ProveLost(open, {.maxPositions = 100000}).status, LossProofStatus::CannotProve);
}

TEST(LossProof, ProvesLostWhereEveryEmptyColumnLeadsToALoss) {
    // The queen may go on a king and empty its column; from there the king goes into it and
    // the three turns up, but no run can ever form: lost, though a column empties.
    const Position table = Make({"3S0 KH1", "QS1", "KC1", "KS1", "KH1", "KD1", "KC1", "KS1", "KH1", "KD1"});
    const LossProofResult r = ProveLost(table, {.maxPositions = 100000});
    ASSERT_EQ(r.status, LossProofStatus::ProvedLost) << LossProofStatusName(r.status);
    EXPECT_EQ(r.reason.rfind("every line that empties a column reaches a lost position first", 0), 0u)
        << r.reason;
}

TEST(LossProof, NeverClaimsADealTheSolverWins) {
    engine::Random gen(31);
    int checked = 0;
    for (int i = 0; i < 12; ++i) {
        const Position deal = DealRandom(2, gen).ToPosition();
        const SolveResult s = Solve(deal, {.maxNodes = 200000, .maxSeconds = 0});
        if (s.status != SolveStatus::Won) continue;
        ++checked;
        const LossProofResult r = ProveLost(deal, {.maxPositions = 50000});
        EXPECT_NE(r.status, LossProofStatus::ProvedLost) << "deal " << i << ": " << r.reason;
    }
    EXPECT_GE(checked, 6);
}

TEST(LossProof, TheSolverAnswersLostOnlyWhereTheProofHolds) {
    // A search with almost no budget gives up on the blocked table.
    SolveOptions brief{.maxNodes = 1, .maxSeconds = 0};
    ASSERT_EQ(Solve(BlockedTable(), brief).status, SolveStatus::NoWinFound);
    brief.lossProofPositions = 100000;
    EXPECT_EQ(Solve(BlockedTable(), brief).status, SolveStatus::Unwinnable);
    // A won deal it gives up on stays undecided.
    engine::Random gen(31);
    const Position deal = DealRandom(2, gen).ToPosition();
    EXPECT_EQ(Solve(deal, brief).status, SolveStatus::NoWinFound);
}

}  // namespace
}  // namespace solver
