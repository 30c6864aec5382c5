#pragma once
// The Spider table as a model of its own: the ten columns, the five stock
// piles and the eight completed runs as lists of plain cards, the move log,
// the points and moves, and the won flag. No view, no engine, no store.
//
// Questions are `const` and total: they answer and never throw or change
// anything. The one exception by design is the target search of the
// automatic move and the hint (`TargetFor`), which moves the automatic
// move's memory on as it answers. Actions check, apply and hand back the
// list of changes (which card went from where to where, and what turned
// face up) for whoever shows the table to play.
//
// Glossary of the names the saved game and the board use:
//   column        one of the ten piles the game is played on ("colomns");
//   stock pile    one of the five piles of ten face-down cards dealt a row
//                 at a time ("foundations" on the board, "F" in the log);
//   run pile      one of the eight piles a completed king-to-ace run goes to
//                 ("drops" on the board, "D" in the log);
//   face up       the card shows its face ("isFlip" on the board);
//   deck holder   where the pack waits before it is laid out ("S0").
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solver/Card.h"
#include "solver/Position.h"

namespace table {

inline constexpr int kColumns = 10;
inline constexpr int kStockPiles = 5;
inline constexpr int kRunPiles = 8;
inline constexpr int kCards = 104;
inline constexpr int kRunLength = 13;

// One card of the pack. `id` is its place in the pack as it is built (0-103):
// two decks one after the other, in each the four suit places of the rule's
// suit list and in each the ranks A K Q J T 9 ... 2.
struct Card {
    uint8_t id = 0;
    uint8_t rank = 1;  // 1 ace .. 13 king
    uint8_t suit = 0;  // 0..3 in the order of the suit letters H D C S
    bool faceUp = false;

    solver::Card Kind() const noexcept { return solver::MakeCard(rank, suit); }
    // "KS1": rank letter, suit letter, face digit.
    std::string Code() const;
    friend bool operator==(const Card&, const Card&) = default;
};

// True when `upper` may lie directly on `lower`: one rank lower, any suit.
constexpr bool Fits(const Card& upper, const Card& lower) noexcept { return upper.rank + 1 == lower.rank; }
// True when `upper` on `lower` continues a same-suit run.
constexpr bool Follows(const Card& upper, const Card& lower) noexcept {
    return Fits(upper, lower) && upper.suit == lower.suit;
}

enum class PileKind : uint8_t { Column, Stock, Run };

struct PileId {
    PileKind kind = PileKind::Column;
    uint8_t index = 0;

    static constexpr PileId Column(int i) { return {PileKind::Column, static_cast<uint8_t>(i)}; }
    static constexpr PileId Stock(int i) { return {PileKind::Stock, static_cast<uint8_t>(i)}; }
    static constexpr PileId Run(int i) { return {PileKind::Run, static_cast<uint8_t>(i)}; }
    // "C3", "F0", "D7".
    std::string Code() const;
    // The pile a code names ("C0"-"C9", "F0"-"F4", "D0"-"D7"); none otherwise.
    static std::optional<PileId> FromCode(std::string_view code) noexcept;
    friend bool operator==(const PileId&, const PileId&) = default;
};

// One entry of the move log.
enum class Action : char { Move = '0', Deal = '1', Removal = '2' };
struct LogEntry {
    bool turned = false;  // a card of `source` was turned face up by the action
    Action action = Action::Move;
    int card = -1;  // Move: the bottom card of the moved run; Removal: its ace; Deal: none (-1)
    PileId source;  // Move: the column the run came from; Deal: the stock pile; Removal: the column
    friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

// One card changing place, in the order the changes happened.
struct Change {
    int card = 0;
    PileId from, to;
    int index = 0;        // its place in `to` afterwards (0 the bottom card)
    bool faceUp = false;  // its face afterwards
};
using Changes = std::vector<Change>;

// The piles as pile strings, bottom card first.
struct PileStrings {
    std::array<std::string, kColumns> columns;
    std::array<std::string, kStockPiles> stock;
    std::array<std::string, kRunPiles> runs;
    friend bool operator==(const PileStrings&, const PileStrings&) = default;
};

// The suit letters of a rule's pack in pack order: rule 0 M M M M, rule 1
// M M N N (M and N the main and second suit letters), rule 2 S C D H.
// None for a rule that is not 0, 1 or 2.
std::optional<std::array<char, 4>> RuleSuits(int rule, char mainSuit = 'S', char secondSuit = 'H') noexcept;
// The 104 cards of a rule's pack, face down, in pack order.
std::vector<Card> Pack(const std::array<char, 4>& suits);
// Deal records are written in spades (one suit) and in spades and hearts (two
// suits); this maps a stored card code onto the player's chosen suits.
std::string ReplaceSuit(std::string code, int rule, char mainSuit, char secondSuit);

class Table {
public:
    // The state, public to read; change it only through the actions.
    std::array<std::vector<Card>, kColumns> columns;
    std::array<std::vector<Card>, kStockPiles> stock;
    std::array<std::vector<Card>, kRunPiles> runs;
    std::vector<LogEntry> log;
    int points = 0;
    int moves = 0;
    bool won = false;

    // The automatic move's memory: the card tapped last and the columns its
    // taps have tried. Only TargetFor changes it, and Forget clears it.
    int autoMoveLastCard = -1;
    std::vector<int> autoMovePiles;

    // Lays out a table of a rule's pack from pile strings (read as written:
    // apply ReplaceSuit first for stored deal records). Every card must come
    // from the pack, and the whole pack must be laid out; otherwise none, with
    // *error saying what is wrong.
    static std::optional<Table> FromPiles(const std::array<char, 4>& suits, const PileStrings& piles,
                                          std::string* error = nullptr);
    PileStrings Piles() const;
    static std::string PileString(const std::vector<Card>& cards);

    // ---- questions ----
    const std::vector<Card>* PileOf(PileId pile) const noexcept;
    // Where a card lies now; none for an id that is not on the table.
    std::optional<std::pair<PileId, int>> Find(int card) const noexcept;
    // The cards from `index` up to the top of the column form one same-suit run.
    bool IsRunFrom(int column, int index) const noexcept;
    // The card can be picked up: face up, in a column, with a run on it.
    bool CanPick(int column, int index) const noexcept;
    // The bottom of the column's movable run (the longest same-suit run at
    // its top, never below the lowest face-up card); -1 for an empty column.
    int MovableRunStart(int column) const noexcept;
    // The card may go on the column: the column is empty, or the card is one
    // rank below its top card.
    bool FitsOn(const Card& card, int column) const noexcept;
    bool CanPlayerMove(int column, int index, int to) const noexcept;
    bool CanDeal() const noexcept;
    bool CanUndo() const noexcept;
    // The column ends in a complete face-up king-to-ace run of one suit.
    bool CompletedRunAt(int column) const noexcept;
    // The first empty run pile, -1 when all eight are full.
    int FreeRunPile() const noexcept;
    int CompletedRuns() const noexcept;

    // The target column of the automatic move (and the hint) for the card at
    // `index` of `column`, or none. A first tap on a card prefers a column
    // of its suit with the longest run, then any other column it fits, then
    // an empty one; repeated taps on the same card try the columns not tried
    // yet and then go back to where it started (only when it still fits
    // there, with `returnMustFit`). `forward` is the order the columns are
    // tried in on a first tap (false when the table is laid out right to
    // left). This is the one question that moves the automatic move's memory.
    std::optional<int> TargetFor(int column, int index, bool returnMustFit, bool forward = false) noexcept;
    void Forget() noexcept;

    // ---- actions: check, apply, and hand back what changed ----
    // A player's move of the run at `index` of `column` onto `to`: costs a
    // point, counts a move, turns the card beneath face up, and is logged.
    std::optional<Changes> PlayerMove(int column, int index, int to);
    // A row from the first stock pile that holds cards, one card face up on
    // every column; logged, no point and no move.
    std::optional<Changes> DealRow();
    // The complete run at the top of the column goes to the first free run
    // pile for 100 points; the card beneath turns face up; the eighth wins.
    std::optional<Changes> RemoveRun(int column);
    // Takes back the newest log entry. `*alsoPrevious` is set when it was a
    // run removal and the entry that completed the run is to be taken back
    // after it (the board waits between the two). None when nothing can be
    // taken back.
    std::optional<Changes> UndoStep(bool* alsoPrevious = nullptr);

    // ---- the move log's text form ----
    // "True|0|C3|5|C7|=": turned, type, where the card lies now (pile code and
    // place, "null|-1|" for none), the source pile, "=". The form saved games
    // kept before the log had rows of its own (table/MoveLog.h); still read.
    std::string LogText() const;
    // Reads a stored log over this table; none and *error when an entry does
    // not read or names a card or pile that is not there.
    static std::optional<std::vector<LogEntry>> ReadLog(const Table& table, std::string_view text,
                                                        std::string* error = nullptr);
    // Every entry of the log can be taken back, down to an empty log; else the
    // reason for the first that cannot.
    std::optional<std::string> LogProblem() const;

    // ---- the solver ----
    solver::Position ToPosition() const;
    // Applies a solver move as the player would make it (a deal, or the move
    // of a run), followed by the removal of any run it completes, as the
    // solver counts it.
    std::optional<Changes> Apply(const solver::Move& move);

private:
    std::vector<Card>* MutablePile(PileId pile) noexcept;
    void Put(Changes& out, PileId from, PileId to);  // the top card of `from` onto `to`
    bool TurnUpTop(int column, Changes& out);
};

}  // namespace table
