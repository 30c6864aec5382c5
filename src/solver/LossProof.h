#pragma once
// A proof that a position cannot be won that is far smaller than the whole game's
// space: the game up to its first empty column.
//
// A win ends with every column empty, so every winning line passes through a first
// position with an empty column, and every position before that one has none. The
// proof searches, with the game's own moves (Position::LegalMoves, every move and the
// deal), every position reachable from the start through positions without an empty
// column, and stops at the first move or deal that leaves a column empty ("cannot
// prove": the position may well be won). When there is none, no line of play ever
// empties a column, so none wins: the position is lost.
//
// The space it searches leaves out everything after a column first empties, which is
// where the game's branching grows most (any run may go into an empty column), so on
// a deal that is blocked from the start it is a small part of the whole.
//
// Positions are remembered by a 128-bit key (the position's Key and a second hash of
// its columns); two different positions sharing one, which would leave one unsearched,
// has a chance far below 2^-60 at the sizes searched.
#include <atomic>
#include <cstdint>
#include <string>

#include "solver/Position.h"

namespace solver {

struct LossProofOptions {
    size_t maxPositions = 4000000;  // positions to remember (about 40 bytes each, and the line searched)
    double maxSeconds = 0;          // wall-clock bound, 0 = none
    // Positions where a line first empties a column, each searched whole by the exhaustive
    // search (Solver.h) with these bounds.
    size_t maxFrontier = 256;
    size_t frontierPositions = 2000000;
    uint64_t frontierNodes = 20000000;
    const std::atomic<bool>* cancel = nullptr;
};

enum class LossProofStatus {
    ProvedLost,   // no line of play ever empties a column
    CannotProve,  // some line empties a column: no proof this way
    OutOfBounds,  // the positions or the time ran out first
};

struct LossProofResult {
    LossProofStatus status = LossProofStatus::OutOfBounds;
    uint64_t positions = 0;  // positions reached
    double seconds = 0;
    // When proved lost: the most face-down cards any line turns up, of those face down
    // at the start, and a readable reason ("no column ever empties; at most 9 of the 44
    // face-down cards turn up").
    int mostTurned = 0;
    int faceDownAtStart = 0;
    std::string reason;
};

const char* LossProofStatusName(LossProofStatus s);

LossProofResult ProveLost(const Position& start, const LossProofOptions& options = {});

}  // namespace solver
