// The board's searches where there are no threads: a search started in slices
// moves only when the frame loop gives it turns (RunSearchSlices), answers as the
// same search on a thread, and one cancelled or replaced gets no more turns.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "solver/Solver.h"
#include "solver/SolverTestUtil.h"
#include "spider/SolverTask.h"

namespace Spider {
namespace {

using Search = BackgroundSearch<solver::SolveResult>;

// A small dead table: proved lost after some hundreds of positions.
const solver::Position kDead =
    solver::testing::Make({"3S0 QS1", "KS1", "7S0 JS1", "TS1 9S1 8S1", "2S0 6S1 5S1 4S1", "AH1"}, {}, 7);

Search::Job ProveDead() {
    return [](const std::atomic<bool>& cancel) {
        solver::SolveOptions o;
        o.maxSeconds = 0;
        o.cancel = &cancel;
        return solver::SolveInSteps(kDead, o);
    };
}

// Rounds of turns (each search one turn of `nodes` positions) until none is left.
int RoundsUntilDone(uint64_t nodes) {
    int rounds = 0;
    while (RunSearchSlices(0, nodes)) ++rounds;
    return rounds;
}

TEST(SlicedBackgroundSearch, MovesOnlyInTurnsAndAnswersAsOnAThread) {
    Search threaded(Search::Mode::Thread);
    threaded.Start(ProveDead());
    Search sliced(Search::Mode::Slices);
    sliced.Start(ProveDead());
    EXPECT_TRUE(SearchSlicesPending());
    EXPECT_TRUE(sliced.Running());
    EXPECT_FALSE(sliced.Take()) << "no answer before any turn";
    const int rounds = RoundsUntilDone(25);
    EXPECT_GT(rounds, 4) << "the search took several frames' turns";
    EXPECT_FALSE(sliced.Running());
    const auto answer = sliced.Take();
    ASSERT_TRUE(answer);
    while (threaded.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto expected = threaded.Take();
    ASSERT_TRUE(expected);
    EXPECT_EQ(answer->status, solver::SolveStatus::Unwinnable);
    EXPECT_EQ(answer->status, expected->status);
    EXPECT_EQ(answer->nodes, expected->nodes);
    EXPECT_FALSE(sliced.Take()) << "the answer is handed over once";
}

TEST(SlicedBackgroundSearch, ACancelledOrReplacedSearchGetsNoMoreTurns) {
    Search sliced(Search::Mode::Slices);
    sliced.Start(ProveDead());
    RunSearchSlices(0, 25);
    sliced.Cancel();
    EXPECT_FALSE(SearchSlicesPending());
    EXPECT_FALSE(sliced.Running());
    EXPECT_FALSE(sliced.Take());
    // A new question replaces the one under way: only its answer comes.
    sliced.Start(ProveDead());
    RunSearchSlices(0, 25);
    sliced.Start(ProveDead());
    RoundsUntilDone(25);
    const auto answer = sliced.Take();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, solver::SolveStatus::Unwinnable);
    // A search that goes with its owner leaves no turn behind.
    {
        Search gone(Search::Mode::Slices);
        gone.Start(ProveDead());
    }
    EXPECT_FALSE(SearchSlicesPending());
}

TEST(SlicedBackgroundSearch, TwoSearchesTakeTurnsWithinOneFrame) {
    Search a(Search::Mode::Slices), b(Search::Mode::Slices);
    a.Start(ProveDead());
    b.Start(ProveDead());
    RoundsUntilDone(25);
    // Both went on side by side, and both answer.
    const auto ra = a.Take(), rb = b.Take();
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->nodes, rb->nodes);
    // A frame's time budget is spent on turns until nothing is left.
    a.Start(ProveDead());
    EXPECT_FALSE(RunSearchSlices(10.0, 25)) << "ten seconds are enough for the whole proof";
    EXPECT_TRUE(a.Take());
}

}  // namespace
}  // namespace Spider
