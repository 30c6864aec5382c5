#pragma once
// A proof that a position cannot be won, far smaller than a search of the whole game.
// ProveLost tries two sound arguments in turn, each bounded by the positions it may
// remember (and a time bound and cancel flag), and says honestly when neither holds.
//
// 1. The game up to its first empty column. A win ends with every column empty, so
//    every winning line passes through a first position with an empty column, and
//    every position before it has none. With the game's own moves (Position::LegalMoves,
//    every move and the deal) it searches every position reachable through positions
//    without an empty column, and collects the positions where a line first empties a
//    column (the frontier). Each of those is then searched whole by the exhaustive
//    search (Solver.h; it proves a position unwinnable only when it has seen every
//    position reachable from it). When every frontier position is unwinnable, or there
//    is none, no line wins: the position is lost. A frontier position that wins means
//    the position is won ("cannot prove"); too many of them, or one the exhaustive
//    search cannot finish, leaves it undecided.
//
// 2. A relaxed game: hearts and diamonds count as one suit, clubs and spades as
//    another. A run there is a descending sequence of one merged suit; it moves onto a
//    card a rank above (any suit) or into an empty column; a king-to-ace run of one
//    merged suit may leave the table (it need not); the stock rows are dealt as in the
//    game; a face-down card left on top turns up. Every real move is one of these: a
//    real run (one suit) is a run of its merged suit, its target is the same card, a
//    real run that leaves is a merged king-to-ace run, and the deal and the turn-up are
//    the same. So every real position maps, its suits merged, onto a position the
//    relaxed game reaches, and from it the relaxed game allows at least the real moves.
//    A win turns up every face-down card (a face-down card never leaves the table, and a
//    card once face up stays so); when the relaxed game, searched whole, never has every
//    card face up, the real position is lost.
//
// Positions are remembered by 128-bit keys (the position's Key and a second hash of its
// columns); two different positions sharing one, which would leave one unsearched, has a
// chance far below 2^-60 at the sizes searched.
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
    // at the start (before a column empties, or in the relaxed game), and a readable
    // reason ("no column ever empties; at most 9 of the 44 face-down cards turn up").
    int mostTurned = 0;
    int faceDownAtStart = 0;
    std::string reason;
};

const char* LossProofStatusName(LossProofStatus s);

LossProofResult ProveLost(const Position& start, const LossProofOptions& options = {});

}  // namespace solver
