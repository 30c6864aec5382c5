#pragma once
// Internal: the weights and shares of the search.
#include <cstddef>
#include <cstdint>

namespace solver {

struct SearchTuning {
    // Evaluation.
    int run = 300;         // per completed run
    int faceDown = 25;     // per face-down card
    int clearColumn = 10;  // per column with no face-down card left
    int empty = 100;       // per empty column
    int hardBreak = 12;    // a face-up card that does not fit on the one below
    int softBreak = 11;    // fits, but another suit
    int baseBreak = 12;    // the lowest face-up card of a column is not a king at the bottom
    int buriedKing = 30;   // a king lies on face-down cards: only an empty column frees them
    // Stages.
    int stageBonus = 10000;           // priority per deal done
    size_t stageExpansions = 1000;    // best-first expansions between two deals, first round
    size_t finalFactor = 4;           // the stage after the last deal gets this many times more
    size_t maxExpansions = 400000;    // cap of one stage search (memory)
    int keep = 3;                     // positions kept to deal from, per stage search, first round
    int maxStages = 100000;           // stages kept in all (memory)
    size_t maxExhaustKeys = 4000000;  // positions the exhaustive search may remember (memory)
    bool wholeColumnShuffle = true;
    size_t minPatience = 200;  // a stage search stops after this many expansions without a better
    size_t patienceDiv = 4;    // position to deal from (or budget / patienceDiv when larger)
    int patienceRounds = 100;  // ... in the first patienceRounds rounds only
    // After the last deal a stage search stops after this many expansions (or an eighth of
    // its share when more) without a better position: such a table is going nowhere.
    size_t finalPatience = 500;
    bool prune = true;  // drop moves between equivalent places (incomplete)
    // Places to deal from: one per shape of the face-down cards (which cards of which
    // column are still hidden), the better one staying, so that those kept differ in what
    // they uncovered rather than in the order of a few face-up cards.
    bool diverse = true;
    // The places kept to deal from are chosen among probeWide times as many by a best-first
    // search of `probe` expansions after the row each: the one that plays on best after the
    // row goes first (0: by the evaluation of the table right after the row).
    int probe = 20;
    int probeWide = 6;
    // Tie-breaking: a position's evaluation gets a pseudo-random 0..jitter-1 drawn from its
    // hash and `seed`, so that searches with other seeds try equal positions in another order.
    int jitter = 0;
    uint64_t seed = 0;
    // Restarts: an attempt's node share is this many nodes times its kind's share, doubled
    // with each cycle through the kinds (0 = one attempt with the whole budget and
    // these weights as they are).
    uint64_t attemptNodes = 400000;
    int startRound = 0;  // an attempt starts with the shares of this round
};

struct SolveOptions;
struct SolveResult;
class Position;
// The search with given weights and shares (Solve uses the defaults).
SolveResult SolveTuned(const Position& start, const SolveOptions& options, const SearchTuning& tuning);
template <typename T>
class Steps;
Steps<SolveResult> SolveTunedInSteps(Position start, SolveOptions options, SearchTuning tuning);

}  // namespace solver
