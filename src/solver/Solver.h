#pragma once
// The Spider solver: finds a winning line of moves from a position, or reports
// that none was found within the budget, or that none exists (the whole space
// was searched).
//
// Usage:
//   solver::Position pos = solver::Position::FromPiles(columns, stock, completedRuns);
//   solver::SolveResult r = solver::Solve(pos, {.maxSeconds = 5});
//   if (r.status == solver::SolveStatus::Won) for (const solver::Move& m : r.line) ...
//
// The search is staged: between two deals it runs a best-first search over the
// moves (ranked by an evaluation of face-down cards, empty columns, kings lying on
// face-down cards and the order of the face-up cards, leaving out moves between
// equivalent places; a sequence of several runs of other suits is carried onto a
// fitting card through the empty columns as one move), keeps the few most promising
// positions to deal from (chosen by a short search after the row among several
// times as many, one for each shape of the cards still face down), and a best-first
// search over those stages drives the whole game. After the last deal a stage search
// that finds no better table for a while gives up on it. Rounds that fail are retried with larger shares
// until the budget is spent. A position whose whole space turns out small is searched exhaustively without
// any pruning, which is what proves a position unwinnable; for a full random deal the answer is a win or "no
// win found".
//
// How long a staged search takes varies wildly with its weights and with the order
// it tries positions of equal worth in, so it runs as a series of attempts
// (restarts), each with other weights and tie-breaking and a node share that
// doubles with each cycle through the kinds of attempt, until one wins or the
// budget is spent. Positions are remembered by a canonical key (Position::Key):
// positions that only differ by the order of their columns once the stock is empty
// count as one.
//
// `SolveOptions::exhaustive` asks for the exhaustive search alone: a depth-first
// search of every move (but those between equivalent empty columns), best moves
// first, each position once, bounded by the budget and by
// `SolveOptions::maxPositions` (memory). It answers Won, Unwinnable, or NoWinFound
// with `SolveResult::outOfMemory` telling whether memory or budget ran out.
//
// The budget and `SolveOptions::cancel` are looked at every 1024 positions, which is
// well under a millisecond of work.
//
// With `SolveOptions::memory` the search starts from what earlier searches proved
// (SearchMemory.h): it answers at once from a position known to win or lost, ends as
// soon as it reaches a position known to win, and leaves out positions known lost.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/Position.h"
#include "solver/SearchMemory.h"
#include "solver/Steps.h"

namespace solver {

class SearchMemory;

struct SolveOptions {
    // Budget: the search stops at whichever comes first. 0 = no limit for that one.
    uint64_t maxNodes = 0;     // positions generated
    double maxSeconds = 30.0;  // wall-clock seconds (or CPU seconds, see cpuSeconds)
    // maxSeconds counts the CPU time of the searching thread instead of the wall clock:
    // batch runs that share a busy machine give every deal the same work that way.
    bool cpuSeconds = false;
    // Set to true from another thread to stop the search early (reported as NoWinFound).
    const std::atomic<bool>* cancel = nullptr;
    // Search the whole space depth-first instead (every move but those between equivalent
    // empty columns, each position once): Won with a line, Unwinnable when every position
    // reachable was searched, NoWinFound when the budget or the memory ran out first.
    bool exhaustive = false;
    // Positions the exhaustive search may remember (0 = 4 million). Each costs up to about
    // 75 bytes: its key, and a share of the line of positions that leads to the current
    // one (a quarter as long at most). Also bounds the exhaustive proofs the staged
    // search tries on small spaces.
    size_t maxPositions = 0;
    // What earlier searches learned (positions known to win or proved lost), to answer
    // from and to add to; none when null. See SearchMemory.h.
    SearchMemory* memory = nullptr;
    // Which restarts of the schedule this search runs: attempts firstAttempt,
    // firstAttempt + attemptStride, ... (each with the share it has in the schedule), so
    // that searches running at once share the schedule out (Portfolio.h).
    int firstAttempt = 0;
    int attemptStride = 1;
    // Whether a staged search whose round fits whole in its shares turns to the exhaustive
    // search of the space for a while (which proves small spaces lost): of searches running
    // at once, one is enough.
    bool searchSmallSpaces = true;
    // When the search gives up (NoWinFound, not cancelled), try the proof of loss of LossProof.h
    // with this many positions to remember at most, and answer Unwinnable when it holds. 0 = no proof.
    size_t lossProofPositions = 0;
};

enum class SolveStatus {
    Won,         // `line` wins from the position
    NoWinFound,  // the budget ran out (or the search was cancelled)
    Unwinnable,  // the whole space was searched: no line wins
};

const char* StatusName(SolveStatus s);

struct SolveResult {
    SolveStatus status = SolveStatus::NoWinFound;
    std::vector<Move> line;  // the winning moves, in order, when Won
    uint64_t nodes = 0;      // positions generated
    double seconds = 0;      // wall-clock time spent
    // NoWinFound from the exhaustive search because the positions it may remember
    // (SolveOptions::maxPositions) ran out, rather than the time or the nodes.
    bool outOfMemory = false;
};

SolveResult Solve(const Position& start, const SolveOptions& options = {});

// The same search in steps (Steps.h), for a program with no thread to spare: each
// Resume(n) runs until n more positions are generated (or the search ends) and the
// next Resume goes on from there. Run to its end it answers exactly as Solve does
// with a node budget; the clock of maxSeconds stands still between two Resumes.
// A pointer in `options` (cancel, memory) must outlive it.
Steps<SolveResult> SolveInSteps(Position start, SolveOptions options = {});

// Replays `line` from `start` checking each move; true when every move is legal and
// the last one wins. *end gets the final position when given.
bool ReplayWins(const Position& start, const std::vector<Move>& line, Position* end = nullptr);

}  // namespace solver
