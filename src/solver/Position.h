#pragma once
// A compact Spider position: 10 columns, the stock still to deal and the number
// of completed runs, with move generation and move application exactly per the
// game's rules:
//  - a move picks up the run from any face-up card whose cards above it form a
//    same-suit descending sequence, and puts it on the top card of another column
//    when the run's bottom card is exactly one rank lower (any suit), or into an
//    empty column; a king goes only into an empty column; nothing goes on an ace;
//  - the source column's new top card turns face up when it was face down;
//  - a deal takes the first non-empty stock pile and puts its top card face up on
//    column 0, the next on column 1, ... (allowed with empty columns too);
//  - after a move or a deal a king-to-ace same-suit face-up run on top of a column
//    leaves the table (every column is checked) and a face-down card left on top
//    turns up. Eight removed runs win.
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/Card.h"

namespace solver {

// A malformed pile string or an impossible position.
class ParseError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct Move {
    int8_t from = -1;  // source column, -1 for a deal
    int8_t index = 0;  // index in the source column of the lowest moved card (0 = bottom card)
    int8_t to = -1;    // destination column

    static constexpr Move Deal() { return Move{-1, 0, -1}; }
    static constexpr Move Run(int from, int index, int to) {
        return Move{static_cast<int8_t>(from), static_cast<int8_t>(index), static_cast<int8_t>(to)};
    }
    constexpr bool IsDeal() const { return from < 0; }
    // "deal" or "c3#5>c7" (from column 3, card index 5, to column 7).
    std::string ToString() const;
    friend constexpr bool operator==(const Move&, const Move&) = default;
};

using ColumnStrings = std::array<std::string, kColumns>;
using StockStrings = std::array<std::string, kStockPiles>;

class Position {
public:
    Position();  // empty table, empty stock, no runs

    // Builds a position from the 10 column pile strings and the 5 stock pile strings
    // (bottom card first) and the number of runs already removed. Throws ParseError
    // with a message naming the pile and card for a malformed string. In a column the
    // face-down cards must all lie below the face-up ones; a stock pile holds at most
    // 10 cards (their face digits are ignored: dealt cards land face up). A complete
    // face-up king-to-ace run lying on top of a column is removed at once, as the game
    // would have done.
    static Position FromPiles(const ColumnStrings& columns, const StockStrings& stock, int completedRuns = 0);
    // The same, without exceptions: nullopt and *error set when malformed.
    static std::optional<Position> TryFromPiles(const ColumnStrings& columns, const StockStrings& stock,
                                                int completedRuns, std::string* error);

    // Back to pile strings (stock piles already dealt are "").
    ColumnStrings Columns() const;
    StockStrings Stock() const;
    std::string ToString() const;  // readable multi-line dump, for messages

    // ---- queries ----
    int ColumnSize(int c) const { return start_[c + 1] - start_[c]; }
    bool ColumnEmpty(int c) const { return start_[c + 1] == start_[c]; }
    Card CardAt(int c, int i) const { return cards_[start_[c] + i]; }
    Card Top(int c) const { return cards_[start_[c + 1] - 1]; }
    int FaceDown(int c) const { return faceDown_[c]; }
    bool FaceUpAt(int c, int i) const { return i >= faceDown_[c]; }
    int TableCards() const { return start_[kColumns]; }
    int DealsLeft() const { return nDeals_ - dealsDone_; }
    int DealsDone() const { return dealsDone_; }
    int StockCardsLeft() const;
    int CompletedRuns() const { return completed_; }
    bool IsWon() const { return completed_ >= kRuns; }
    int EmptyColumns() const;
    int TotalFaceDown() const;
    // Lowest index of the movable run on top of column c (ColumnSize(c) when none:
    // the column is empty or its top card is face down).
    int RunStart(int c) const;

    // ---- moves ----
    // Every legal move, in a fixed order (by source column, card index, destination),
    // the deal last when the stock is not empty.
    std::vector<Move> LegalMoves() const;
    bool IsLegal(const Move& m) const;
    // Applies a legal move (not checked; use IsLegal first for untrusted moves) with
    // its consequences: turn-up, run removal. Returns the number of runs removed.
    int Apply(const Move& m);
    // Applies a move after checking it; throws std::invalid_argument when illegal.
    int ApplyChecked(const Move& m);
    // Carries the face-up descending sequence from `index` of column `from` (several
    // same-suit runs lying on each other, of any suits) onto column `to`, parking its upper
    // runs in the empty columns on the way (k empty columns hold up to 2^k runs but for the
    // one carried last). Appends the plain moves that do it to *steps. False, with the
    // position unchanged, when it cannot be done: not such a sequence, too few empty
    // columns, or a run leaving the table on the way spoils the plan.
    bool Carry(int from, int index, int to, std::vector<Move>* steps = nullptr);

    // 64-bit hash of the position. Equal positions hash equal. When the stock is
    // empty the order of the columns does not count (a position and its column
    // permutations are equivalent then).
    uint64_t Hash() const;
    // The same without the stock still to deal: the canonical key of a position among
    // those of one game (where the deals left fix the stock left). Equivalent positions
    // (equal, or column permutations of each other once the stock is empty) share a key.
    uint64_t Key() const;
    // Key() is KeyBase() plus the ColumnKey of every column: a move that changes two columns
    // changes only their terms (and the base when a run leaves the table).
    uint64_t KeyBase() const;
    uint64_t ColumnKey(int c) const;
    friend bool operator==(const Position& a, const Position& b);

private:
    friend class SolverAccess;
    void MoveRun(int from, int index, int to);
    void DealCards();
    int RemoveRuns();  // checks every column; returns runs removed
    bool RemoveRunAt(int c);
    void TurnUp(int c);

    std::array<Card, kTotalCards> cards_{};      // columns one after the other
    std::array<uint8_t, kColumns + 1> start_{};  // column c = cards_[start_[c], start_[c+1])
    std::array<uint8_t, kColumns> faceDown_{};   // face-down cards at the bottom of each column
    std::array<Card, kStockPiles * kStockPileCards>
        stock_{};  // deal k: stock_[10k .. 10k+dealLen_[k]), for columns 0..
    std::array<uint8_t, kStockPiles> dealLen_{};
    std::array<uint8_t, kStockPiles> dealPile_{};  // which stock pile deal k takes
    uint8_t nDeals_ = 0;
    uint8_t dealsDone_ = 0;
    uint8_t completed_ = 0;
};

}  // namespace solver
