// The search in slices (SolveInSteps): the same answer as the search run at once,
// each slice within its node budget, and a search dropped half way leaves nothing
// behind.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/Random.h"
#include "solver/Dealer.h"
#include "solver/SearchMemory.h"
#include "solver/Solver.h"
#include "solver/SolverTestUtil.h"

namespace solver {
namespace {

using testing::Make;

struct Sliced {
    SolveResult result;
    int slices = 0;
    uint64_t largest = 0;  // positions in the largest slice
    uint64_t counted = 0;  // positions over all slices
};

Sliced RunInSlices(const Position& start, const SolveOptions& options, uint64_t sliceNodes) {
    Sliced out;
    Steps<SolveResult> steps = SolveInSteps(start, options);
    bool done = false;
    while (!done) {
        done = steps.Resume(sliceNodes);
        ++out.slices;
        out.largest = std::max(out.largest, steps.SliceUsed());
        out.counted += steps.SliceUsed();
    }
    out.result = steps.Take();
    return out;
}

TEST(SlicedSearch, AnswersAsTheSearchAtOnceWithEachSliceInItsBudget) {
    engine::Random rng(7);
    const Position oneSuit = DealRandom(0, rng).ToPosition();
    engine::Random rng4(3);
    const Position fourSuits = DealRandom(2, rng4).ToPosition();
    struct Case {
        const char* name;
        Position start;
        bool exhaustive;
        uint64_t maxNodes;
        uint64_t slice;
    };
    const Case cases[] = {
        {"a line through moves and a deal",
         Make({"3S0 QS1", "KS1", "7S0 JS1", "TS1 9S1 8S1", "2S0 6S1 5S1 4S1"}, {"AS0"}, 7), false, 0, 7},
        {"a small dead position",
         Make({"3S0 QS1", "KS1", "7S0 JS1", "TS1 9S1 8S1", "2S0 6S1 5S1 4S1", "AH1"}, {}, 7), false, 0, 50},
        {"the exhaustive search of it",
         Make({"3S0 QS1", "KS1", "7S0 JS1", "TS1 9S1 8S1", "2S0 6S1 5S1 4S1", "AH1"}, {}, 7), true, 0, 33},
        {"a one-suit deal", oneSuit, false, 400000, 1000},
        {"a four-suit deal, out of budget", fourSuits, false, 30000, 1024},
    };
    for (const Case& c : cases) {
        SolveOptions opt;
        opt.maxSeconds = 0;  // the node budget alone: both runs do the same work
        opt.maxNodes = c.maxNodes;
        opt.exhaustive = c.exhaustive;
        const SolveResult once = Solve(c.start, opt);
        const Sliced sliced = RunInSlices(c.start, opt, c.slice);
        EXPECT_EQ(sliced.result.status, once.status) << c.name;
        EXPECT_EQ(sliced.result.line, once.line) << c.name;
        EXPECT_EQ(sliced.result.nodes, once.nodes) << c.name;
        EXPECT_LE(sliced.largest, c.slice) << c.name;
        EXPECT_EQ(sliced.counted, once.nodes) << c.name << ": every position is counted in a slice";
        EXPECT_GE(sliced.slices, static_cast<int>(once.nodes / c.slice)) << c.name;
        EXPECT_GT(sliced.slices, 1) << c.name;
    }
}

TEST(SlicedSearch, LearnsIntoTheMemoryAsTheSearchAtOnce) {
    // A dead table proved in slices is known lost; the next question is answered at once.
    const Position dead = Make({"3S0 QS1", "KS1", "7S0 JS1", "TS1 9S1 8S1", "2S0 6S1 5S1 4S1", "AH1"}, {}, 7);
    SearchMemory memory(10000);
    SolveOptions opt;
    opt.maxSeconds = 0;
    opt.memory = &memory;
    const Sliced first = RunInSlices(dead, opt, 64);
    ASSERT_EQ(first.result.status, SolveStatus::Unwinnable);
    EXPECT_TRUE(memory.KnownLost(dead.Hash()));
    const Sliced again = RunInSlices(dead, opt, 64);
    EXPECT_EQ(again.result.status, SolveStatus::Unwinnable);
    EXPECT_EQ(again.result.nodes, 0u);
    EXPECT_EQ(again.slices, 1);
}

TEST(SlicedSearch, ADroppedSearchEndsWhereItStands) {
    engine::Random rng(3);
    const Position start = DealRandom(2, rng).ToPosition();
    SearchMemory memory(10000);
    SolveOptions opt;
    opt.maxSeconds = 0;
    opt.memory = &memory;
    {
        Steps<SolveResult> steps = SolveInSteps(start, opt);
        for (int i = 0; i < 5; ++i) ASSERT_FALSE(steps.Resume(500));
        EXPECT_EQ(steps.SliceUsed(), 500u);
    }  // destroyed half way: its stage searches and attempts go with it
    EXPECT_EQ(memory.WonPositions() + memory.LostPositions(), 0u);
    // A cancel is seen between two slices as it is by a search at once.
    std::atomic<bool> cancel{false};
    opt.cancel = &cancel;
    Steps<SolveResult> steps = SolveInSteps(start, opt);
    ASSERT_FALSE(steps.Resume(3000));
    cancel = true;
    EXPECT_TRUE(steps.Resume(1'000'000));
    const SolveResult r = steps.Take();
    EXPECT_EQ(r.status, SolveStatus::NoWinFound);
    EXPECT_LE(r.nodes, 3000u + 1024u);
}

}  // namespace
}  // namespace solver
