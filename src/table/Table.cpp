/*
 * Holds the rules and the state of the table: it lays out piles from text, answers what may be
 * moved, carries out actions and takes them back. Each action asks its question first and changes
 * nothing when refused; otherwise it alters the piles, adds one entry to the log and returns the
 * card changes in the order they happened. UndoStep reads the newest log entry to reverse that
 * action, so piles and log have to change together. Cards keep their id wherever they go, which is
 * how the log finds them again. The stored log names cards by place instead, so it can only be
 * read over the piles it was written with.
 */
#include "table/Table.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace table {

namespace {

// The order of the ranks within one suit of the pack. Card ids are positions in the pack, so
// another order here would give the cards other ids.
constexpr char kPackRanks[] = "AKQJT98765432";

int RankOfLetter(char c) noexcept { return solver::RankFromLetter(c); }
int SuitOfLetter(char c) noexcept { return solver::SuitFromLetter(c); }

void Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Empty pieces are kept, so "a|b|" gives "a", "b" and "". ReadLog counts on that last empty piece.
// The views point into the caller's text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (true) {
        const size_t next = text.find(sep, at);
        out.push_back(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) break;
        at = next + 1;
    }
    return out;
}

}  // namespace

// ------------------------------------------------------------------ cards and piles

std::string Card::Code() const {
    // Ranks count from 1 (the ace) to 13 (the king), hence the minus one. A card with rank 0 has
    // no code.
    return std::string{solver::kRankLetters[rank - 1], solver::kSuitLetters[suit], faceUp ? '1' : '0'};
}

std::string PileId::Code() const {
    const char letter = kind == PileKind::Column ? 'C' : kind == PileKind::Stock ? 'F' : 'D';
    // The index is written as one character, so the code only works for piles 0 to 9.
    return std::string{letter, static_cast<char>('0' + index)};
}

// Stock and run indexes are checked against their number of piles. A column takes whatever digit
// is given, and PileOf does the range check for it.
std::optional<PileId> PileId::FromCode(std::string_view code) noexcept {
    if (code.size() != 2 || code[1] < '0' || code[1] > '9') return std::nullopt;
    const int i = code[1] - '0';
    switch (code[0]) {
        case 'C':
            return PileId::Column(i);
        case 'F':
            if (i < kStockPiles) return PileId::Stock(i);
            break;
        case 'D':
            if (i < kRunPiles) return PileId::Run(i);
            break;
    }
    return std::nullopt;
}

// Gives the suits of the four blocks of 13 cards that Pack lays twice. The letters are passed on
// unchecked; FromPiles refuses those that are no suit.
std::optional<std::array<char, 4>> RuleSuits(int rule, char m, char n) noexcept {
    switch (rule) {
        case 0:
            return std::array<char, 4>{m, m, m, m};
        case 1:
            return std::array<char, 4>{m, m, n, n};
        case 2:
            return std::array<char, 4>{'S', 'C', 'D', 'H'};
    }
    return std::nullopt;
}

std::vector<Card> Pack(const std::array<char, 4>& suits) {
    std::vector<Card> pack;
    pack.reserve(kCards);
    for (int deck = 0; deck < 2; ++deck)
        for (char suit : suits)
            for (int r = 0; r < kRunLength; ++r) {
                Card c;
                // The id is the card's position in the pack. In the second deck, the third suit's
                // queen gets 52 + 26 + 2 = 80.
                c.id = static_cast<uint8_t>(pack.size());
                c.rank = static_cast<uint8_t>(RankOfLetter(kPackRanks[r]));
                // An unknown suit letter counts as suit 0, since -1 would wrap round in the
                // unsigned field.
                c.suit = static_cast<uint8_t>(std::max(0, SuitOfLetter(suit)));
                pack.push_back(c);
            }
    return pack;
}

// Swaps the standard letters S and H for the chosen suits; other rules and shorter codes pass
// unchanged. A code is changed at most once: under rule 1 with main suit H and second suit D,
// "KS1" becomes "KH1" and stops there, while "KH1" becomes "KD1".
std::string ReplaceSuit(std::string code, int rule, char mainSuit, char secondSuit) {
    if (code.size() < 2) return code;
    if (rule == 0) {
        if (code[1] == 'S') code[1] = mainSuit;
    } else if (rule == 1) {
        if (code[1] == 'S')
            code[1] = mainSuit;
        else if (code[1] == 'H')
            code[1] = secondSuit;
    }
    return code;
}

// ------------------------------------------------------------------ laying out

std::optional<Table> Table::FromPiles(const std::array<char, 4>& suits, const PileStrings& piles,
                                      std::string* error) {
    for (char s : suits)
        if (SuitOfLetter(s) < 0) {
            Fail(error, std::string("'") + s + "' is not a suit letter");
            return std::nullopt;
        }
    std::vector<Card> holder = Pack(suits);
    // Marks the cards already laid, so that no card of the pack can lie on the table twice.
    std::vector<bool> used(holder.size(), false);
    Table t;
    auto lay = [&](std::vector<Card>& pile, const std::string& text, const std::string& name) {
        if (text.size() % 3 != 0) {
            Fail(error, name + ": " + std::to_string(text.size()) + " characters are not whole card codes");
            return false;
        }
        for (size_t i = 0; i < text.size(); i += 3) {
            const int rank = RankOfLetter(text[i]), suit = SuitOfLetter(text[i + 1]);
            const char face = text[i + 2];
            if (rank <= 0 || suit < 0 || (face != '0' && face != '1')) {
                Fail(error, name + ": \"" + text.substr(i, 3) + "\" is not a card code");
                return false;
            }
            // The first card of that kind still in the deck holder, from its bottom.
            size_t k = 0;
            while (k < holder.size() && (used[k] || holder[k].rank != rank || holder[k].suit != suit)) ++k;
            if (k == holder.size()) {
                Fail(error, name + ": no " + text.substr(i, 2) + " is left in the pack");
                return false;
            }
            used[k] = true;
            Card c = holder[k];
            c.faceUp = face == '1';
            pile.push_back(c);
        }
        return true;
    };
    // The order stock, columns, runs decides which of several equal cards gets which id, because
    // each code takes the first one unused. With four times S as suits, the first ace of spades
    // read gets id 0 and the next one 13.
    for (int i = 0; i < kStockPiles; ++i)
        if (!lay(t.stock[i], piles.stock[i], PileId::Stock(i).Code())) return std::nullopt;
    for (int i = 0; i < kColumns; ++i)
        if (!lay(t.columns[i], piles.columns[i], PileId::Column(i).Code())) return std::nullopt;
    for (int i = 0; i < kRunPiles; ++i)
        if (!lay(t.runs[i], piles.runs[i], PileId::Run(i).Code())) return std::nullopt;
    // A card too many was refused while laying, and a card too few is refused here, so a returned
    // table holds exactly the whole pack.
    const auto left = std::count(used.begin(), used.end(), false);
    if (left > 0) {
        Fail(error, std::to_string(left) + " cards of the pack are not on the table");
        return std::nullopt;
    }
    t.won = t.CompletedRuns() == kRunPiles;
    return t;
}

// Bottom card first, three characters a card and no separator, which is the form FromPiles reads.
std::string Table::PileString(const std::vector<Card>& cards) {
    std::string s;
    s.reserve(cards.size() * 3);
    for (const Card& c : cards) s += c.Code();
    return s;
}

PileStrings Table::Piles() const {
    PileStrings p;
    for (int i = 0; i < kColumns; ++i) p.columns[i] = PileString(columns[i]);
    for (int i = 0; i < kStockPiles; ++i) p.stock[i] = PileString(stock[i]);
    for (int i = 0; i < kRunPiles; ++i) p.runs[i] = PileString(runs[i]);
    return p;
}

// ------------------------------------------------------------------ questions

const std::vector<Card>* Table::PileOf(PileId pile) const noexcept {
    // An index past the last pile of its kind gives null, so a PileId read from text can be passed
    // in as it is and the result tested.
    switch (pile.kind) {
        case PileKind::Column:
            return pile.index < kColumns ? &columns[pile.index] : nullptr;
        case PileKind::Stock:
            return pile.index < kStockPiles ? &stock[pile.index] : nullptr;
        case PileKind::Run:
            return pile.index < kRunPiles ? &runs[pile.index] : nullptr;
    }
    return nullptr;
}

std::vector<Card>* Table::MutablePile(PileId pile) noexcept {
    return const_cast<std::vector<Card>*>(PileOf(pile));
}

// The place counts from the bottom of the pile, 0 being the lowest card. An id that lies nowhere,
// such as the -1 of a deal's log entry, gives none.
std::optional<std::pair<PileId, int>> Table::Find(int card) const noexcept {
    auto look = [&](PileKind kind, int n) -> std::optional<std::pair<PileId, int>> {
        for (int p = 0; p < n; ++p) {
            const PileId id{kind, static_cast<uint8_t>(p)};
            const auto& cards = *PileOf(id);
            for (size_t i = 0; i < cards.size(); ++i)
                if (cards[i].id == card) return std::make_pair(id, static_cast<int>(i));
        }
        return std::nullopt;
    };
    if (auto f = look(PileKind::Column, kColumns)) return f;
    if (auto f = look(PileKind::Stock, kStockPiles)) return f;
    return look(PileKind::Run, kRunPiles);
}

// The top card alone counts as a run, since there is no pair to compare. Callers that need the
// run's bottom card face up test that themselves.
bool Table::IsRunFrom(int column, int index) const noexcept {
    if (column < 0 || column >= kColumns) return false;
    const auto& c = columns[column];
    if (index < 0 || index >= static_cast<int>(c.size())) return false;
    for (size_t k = index; k + 1 < c.size(); ++k)
        if (!Follows(c[k + 1], c[k])) return false;
    return true;
}

bool Table::CanPick(int column, int index) const noexcept {
    // IsRunFrom has to come first: it checks column and index before the card is looked at.
    return IsRunFrom(column, index) && columns[column][index].faceUp && !won;
}

int Table::MovableRunStart(int column) const noexcept {
    if (column < 0 || column >= kColumns || columns[column].empty()) return -1;
    const auto& c = columns[column];
    int low = 0;
    while (low < static_cast<int>(c.size()) && !c[low].faceUp) ++low;
    // Walks down from the top as long as each card follows the one beneath, and stops at the
    // lowest face-up card. In a column of six with three face down, where only the top two belong
    // together, i goes from 5 to 4 and the run is 2 long.
    int i = static_cast<int>(c.size()) - 1;
    if (low >= i) return i;
    while (i - 1 >= low && Follows(c[i], c[i - 1])) --i;
    return i;
}

bool Table::FitsOn(const Card& card, int column) const noexcept {
    if (column < 0 || column >= kColumns) return false;
    return columns[column].empty() || Fits(card, columns[column].back());
}

// The target may be an empty column, but not the column the run already lies on. PlayerMove relies
// on that to append to one pile while it reads the other.
bool Table::CanPlayerMove(int column, int index, int to) const noexcept {
    if (to < 0 || to >= kColumns || to == column || !CanPick(column, index)) return false;
    return FitsOn(columns[column][index], to);
}

// One stock pile with cards is enough; an empty column does not stop a deal.
bool Table::CanDeal() const noexcept {
    if (won) return false;
    for (const auto& s : stock)
        if (!s.empty()) return true;
    return false;
}

// A won table takes nothing back, so code that walks a finished game backwards has to clear won on
// a copy first.
bool Table::CanUndo() const noexcept { return !log.empty() && !won; }

bool Table::CompletedRunAt(int column) const noexcept {
    if (column < 0 || column >= kColumns) return false;
    const auto& c = columns[column];
    const int n = static_cast<int>(c.size());
    if (n < kRunLength) return false;
    const Card& king = c[n - kRunLength];
    // With 20 cards in the column, the king must lie at 7 and the ace at 19, with an unbroken run
    // between them. Cards beneath the king do not matter.
    return king.rank == 13 && king.faceUp && c.back().rank == 1 && IsRunFrom(column, n - kRunLength);
}

// Runs fill the piles from 0 upwards, so the pile filled last is the one before the first free
// one. UndoStep finds the run to give back that way.
int Table::FreeRunPile() const noexcept {
    for (int i = 0; i < kRunPiles; ++i)
        if (runs[i].empty()) return i;
    return -1;
}

int Table::CompletedRuns() const noexcept {
    int n = 0;
    for (const auto& r : runs) n += r.size() >= static_cast<size_t>(kRunLength);
    return n;
}

// ------------------------------------------------------------------ the automatic move's target

void Table::Forget() noexcept {
    // Without a remembered card, the next TargetFor call starts a new round.
    autoMoveLastCard = -1;
    autoMovePiles.clear();
}

// Proposes a column for the card without moving it. A card of the same suit is preferred, the one
// ending the longest run; then another suit, then an empty column. Asked again for the same card,
// it leaves out the columns already tried, and once no other is left it offers the place the card
// started from.
std::optional<int> Table::TargetFor(int column, int index, bool returnMustFit, bool forward) noexcept {
    if (column < 0 || column >= kColumns || index < 0 || index >= static_cast<int>(columns[column].size()))
        return std::nullopt;
    const Card card = columns[column][index];
    const bool repeated = card.id == autoMoveLastCard;
    auto tried = [&](int c) {
        return std::find(autoMovePiles.begin(), autoMovePiles.end(), c) != autoMovePiles.end();
    };

    std::array<int, kColumns> candidates{};
    int count = 0;
    if (!repeated) {
        for (int i = 0; i < kColumns; ++i) candidates[count++] = forward ? i : kColumns - 1 - i;
    } else {
        // On a repeated call the card lies where the last proposal put it. Having gone from column
        // 2 to 7, the list grows from 2 to 2, 7, and neither is proposed again in this round.
        autoMovePiles.push_back(column);
        for (int i = kColumns - 1; i >= 0; --i)
            if (!tried(i)) candidates[count++] = i;
    }

    int firstEmpty = -1, firstOther = -1, best = -1, bestLength = -1;
    for (int k = 0; k < count; ++k) {
        const int c = candidates[k];
        if (c == column || !FitsOn(card, c)) continue;
        if (columns[c].empty()) {
            if (firstEmpty < 0) firstEmpty = c;
        } else if (columns[c].back().suit != card.suit) {
            if (firstOther < 0) firstOther = c;
        } else {
            const int start = MovableRunStart(c);
            const int length = static_cast<int>(columns[c].size()) - start;
            // Only a longer run replaces the best one, so between equal lengths the first
            // candidate wins, and with it the direction the columns are searched in.
            if (length > bestLength) {
                best = c;
                bestLength = length;
            }
        }
    }

    int choice = -1;
    if (best >= 0) {
        choice = best;
    } else if (firstOther >= 0) {
        choice = firstOther;
    } else if (firstEmpty >= 0) {
        choice = firstEmpty;
    } else if (repeated && !autoMovePiles.empty()) {
        // Back to where the card started.
        const int start = autoMovePiles.front();
        // When the start was not recorded, the list may hold just the present column, and then
        // there is nothing to go back to. With returnMustFit false, the start is offered without
        // asking whether the card fits there.
        if (start != column && (!returnMustFit || FitsOn(card, start))) choice = start;
        // The card stays remembered while the list is emptied, so the next call for it begins
        // another round through the columns.
        autoMovePiles.clear();
    }

    // A new card is remembered only if a target was found; otherwise the memory of the earlier
    // card stays as it was.
    if (choice >= 0 && !repeated) {
        autoMoveLastCard = card.id;
        autoMovePiles.clear();
        // The starting place is itself a place to come back to.
        const Card* beneath = index > 0 ? &columns[column][index - 1] : nullptr;
        // The start is recorded only if the card could be put back there: it was the bottom card,
        // which leaves an empty column, or it fits the face-up card beneath.
        if (!beneath || (Fits(card, *beneath) && beneath->faceUp)) autoMovePiles.push_back(column);
    }
    if (choice < 0) return std::nullopt;
    return choice;
}

// ------------------------------------------------------------------ actions

void Table::Put(Changes& out, PileId from, PileId to) {
    auto* src = MutablePile(from);
    auto* dst = MutablePile(to);
    // The caller makes sure that both piles exist and that the source has a card. The change
    // records the face as it is now, so a card has to be turned before it is put over.
    Card c = src->back();
    src->pop_back();
    dst->push_back(c);
    out.push_back({c.id, from, to, static_cast<int>(dst->size()) - 1, c.faceUp});
}

bool Table::TurnUpTop(int column, Changes& out) {
    auto& c = columns[column];
    if (c.empty() || c.back().faceUp) return false;
    c.back().faceUp = true;
    const PileId here = PileId::Column(column);
    // A change with the same pile as source and target means a card turned where it lies.
    out.push_back({c.back().id, here, here, static_cast<int>(c.size()) - 1, true});
    return true;
}

std::optional<Changes> Table::PlayerMove(int column, int index, int to) {
    if (!CanPlayerMove(column, index, to)) return std::nullopt;
    auto& src = columns[column];
    auto& dst = columns[to];
    int lowestFaceUp = 0;
    while (!src[lowestFaceUp].faceUp) ++lowestFaceUp;
    // The id is taken before the column shrinks; the log finds the run by it later, wherever it
    // has gone.
    const int bottom = src[index].id;
    Changes out;
    const PileId from = PileId::Column(column), into = PileId::Column(to);
    // The run goes over bottom card first and keeps its order.
    for (int k = index; k < static_cast<int>(src.size()); ++k) {
        dst.push_back(src[k]);
        out.push_back({src[k].id, from, into, static_cast<int>(dst.size()) - 1, src[k].faceUp});
    }
    src.resize(index);
    // Moving the lowest face-up card turns the card beneath it; the log says
    // so even when the column is left empty, as the saved game has it.
    const bool lowest = index == lowestFaceUp;
    // If the run at index 3 lies on three face-down cards, 3 is the lowest face-up place and the
    // card at 2 is turned up. Moving from index 4 leaves a face-up card on top and turns nothing.
    if (lowest) TurnUpTop(column, out);
    log.push_back({lowest, Action::Move, bottom, from});
    // A move costs one point, but never takes the score below zero. A run completed by it stays on
    // the column until RemoveRun is called, as Apply does.
    points = std::max(0, points - 1);
    ++moves;
    return out;
}

std::optional<Changes> Table::DealRow() {
    if (!CanDeal()) return std::nullopt;
    int p = 0;
    while (stock[p].empty()) ++p;
    Changes out;
    const PileId from = PileId::Stock(p);
    for (int c = 0; c < kColumns && !stock[p].empty(); ++c) {
        // Turned before Put, so that the change already shows the card face up.
        stock[p].back().faceUp = true;
        Put(out, from, PileId::Column(c));
    }
    // A deal names no card, only the stock pile, which is enough to give the row back. It changes
    // neither the points nor the count of moves.
    log.push_back({false, Action::Deal, -1, from});
    return out;
}

std::optional<Changes> Table::RemoveRun(int column) {
    const int free = FreeRunPile();
    if (won || !CompletedRunAt(column) || free < 0) return std::nullopt;
    auto& src = columns[column];
    auto& dst = runs[free];
    const int n = static_cast<int>(src.size());
    Changes out;
    const PileId from = PileId::Column(column), into = PileId::Run(free);
    // King first: the run pile holds the king at the bottom and the ace on top.
    for (int k = n - kRunLength; k < n; ++k) {
        dst.push_back(src[k]);
        out.push_back({src[k].id, from, into, static_cast<int>(dst.size()) - 1, true});
    }
    src.resize(n - kRunLength);
    const bool turned = TurnUpTop(column, out);
    // The log names the ace, the top card of the run pile, and keeps whether the column turned a
    // card up, which undo needs to turn it down again.
    log.push_back({turned, Action::Removal, dst.back().id, from});
    points += 100;
    won = CompletedRuns() == kRunPiles;
    return out;
}

// Takes back one entry. Every refusal comes before the first change, so a refused undo leaves
// piles, points and log as they were.
std::optional<Changes> Table::UndoStep(bool* alsoPrevious) {
    if (alsoPrevious) *alsoPrevious = false;
    if (!CanUndo()) return std::nullopt;
    const LogEntry e = log.back();
    auto* source = MutablePile(e.source);
    if (!source) return std::nullopt;
    Changes out;
    // What the action turned up is turned down again first.
    auto turnDown = [&] {
        // This must run before cards return to the source, while the card that was turned up is
        // still its top card. A column emptied by a move is logged as turned too, and has nothing
        // to turn down.
        if (e.turned && !source->empty()) {
            source->back().faceUp = false;
            out.push_back(
                {source->back().id, e.source, e.source, static_cast<int>(source->size()) - 1, false});
        }
    };
    switch (e.action) {
        case Action::Move: {
            // The run is looked up by its bottom card's id and reaches from there to the top of
            // the column.
            const auto at = Find(e.card);
            if (!at || at->first.kind != PileKind::Column || e.source.kind != PileKind::Column ||
                at->first == e.source)
                return std::nullopt;
            turnDown();
            auto& from = columns[at->first.index];
            for (int k = at->second; k < static_cast<int>(from.size()); ++k) {
                source->push_back(from[k]);
                out.push_back(
                    {from[k].id, at->first, e.source, static_cast<int>(source->size()) - 1, from[k].faceUp});
            }
            from.resize(at->second);
            // Undo costs a point as well and does not refund the move: 500 becomes 499 with the
            // move and 498 with its undo.
            points = std::max(0, points - 1);
            break;
        }
        case Action::Deal: {
            if (e.source.kind != PileKind::Stock) return std::nullopt;
            // All columns are checked before a card is taken, so that a row is not given back in
            // part.
            for (int c = 0; c < kColumns; ++c)
                if (columns[c].empty()) return std::nullopt;
            turnDown();
            // The columns give their top cards back from the last to the
            // first, so the card of the first column lies on top again, and
            // they lie face down in the stock as before the row was dealt.
            for (int c = kColumns - 1; c >= 0; --c) {
                columns[c].back().faceUp = false;
                Put(out, PileId::Column(c), e.source);
            }
            points = std::max(0, points - 1);
            break;
        }
        case Action::Removal: {
            if (e.source.kind != PileKind::Column) return std::nullopt;
            int filled = FreeRunPile();
            // If run pile 3 is the first free one, pile 2 was filled last. With no pile free it is
            // the last pile, and with pile 0 free the result is -1 and there is no run to give
            // back.
            filled = filled < 0 ? kRunPiles - 1 : filled - 1;
            if (filled < 0 || runs[filled].size() < static_cast<size_t>(kRunLength)) return std::nullopt;
            turnDown();
            auto& from = runs[filled];
            const PileId pile = PileId::Run(filled);
            for (int k = 0; k < kRunLength; ++k) {
                source->push_back(from[k]);
                out.push_back(
                    {from[k].id, pile, e.source, static_cast<int>(source->size()) - 1, from[k].faceUp});
            }
            from.erase(from.begin(), from.begin() + kRunLength);
            points = std::max(0, points - 100);
            won = false;
            break;
        }
    }
    log.pop_back();
    // Tells the caller that a removal was taken back and that an earlier entry remains, so the
    // action that completed the run can be undone along with it.
    if (alsoPrevious) *alsoPrevious = e.action == Action::Removal && !log.empty();
    return out;
}

// ------------------------------------------------------------------ the move log's stored form

std::string Table::LogText() const {
    // Written on every save: where each card lies is looked up once, not once an entry.
    std::array<std::optional<std::pair<PileId, int>>, kCards> where{};
    auto note = [&](PileKind kind, int piles) {
        for (int p = 0; p < piles; ++p) {
            const PileId id{kind, static_cast<uint8_t>(p)};
            const auto& cards = *PileOf(id);
            for (size_t i = 0; i < cards.size(); ++i)
                if (cards[i].id < kCards && !where[cards[i].id])
                    where[cards[i].id] = {id, static_cast<int>(i)};
        }
    };
    note(PileKind::Column, kColumns);
    note(PileKind::Stock, kStockPiles);
    note(PileKind::Run, kRunPiles);
    std::string s;
    s.reserve(log.size() * 20);
    // Each entry reads like "True|0|C3|5|C7|=". The place is where the card lies now, not where it
    // lay after its action, so the text belongs to the piles as they stand.
    for (const LogEntry& e : log) {
        s += e.turned ? "True|" : "False|";
        s += static_cast<char>(e.action);
        s += '|';
        if (const auto& at = e.card >= 0 && e.card < kCards ? where[e.card] : std::nullopt) {
            s += at->first.Code();
            s += '|';
            s += std::to_string(at->second);
            s += '|';
        } else {
            s += "null|-1|";
        }
        s += e.source.Code();
        s += "|=";
    }
    return s;
}

std::optional<std::vector<LogEntry>> Table::ReadLog(const Table& table, std::string_view text,
                                                    std::string* error) {
    std::vector<LogEntry> out;
    int n = 0;
    for (std::string_view piece : Split(text, '=')) {
        // The "=" after the last entry leaves an empty piece, which is no entry; an empty text
        // gives an empty log.
        if (piece.empty()) continue;
        ++n;
        const std::string where = "entry " + std::to_string(n) + " \"" + std::string(piece) + "\": ";
        const auto f = Split(piece, '|');
        // Each of the five fields ends with "|", so splitting gives six pieces and the last one is
        // empty.
        if (f.size() != 6 || !f[5].empty()) {
            Fail(error, where + "it has not five fields");
            return std::nullopt;
        }
        LogEntry e;
        std::string flag(f[0]);
        std::transform(flag.begin(), flag.end(), flag.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (flag != "true" && flag != "false") {
            Fail(error, where + "its first field is not True or False");
            return std::nullopt;
        }
        e.turned = flag == "true";
        if (f[1] != "0" && f[1] != "1" && f[1] != "2") {
            Fail(error, where + "its type is not 0, 1 or 2");
            return std::nullopt;
        }
        // The enum's values are the digit characters themselves, so the character is cast as it
        // stands and LogText writes it back the same way.
        e.action = static_cast<Action>(f[1][0]);
        const auto source = PileId::FromCode(f[4]);
        if (!source) {
            Fail(error, where + "its source is no pile");
            return std::nullopt;
        }
        e.source = *source;
        int index = 0;
        const auto [end, ec] = std::from_chars(f[3].data(), f[3].data() + f[3].size(), index);
        // The whole field has to be a number: "5x" stops at the x and is refused.
        if (ec != std::errc() || end != f[3].data() + f[3].size()) {
            Fail(error, where + "its card's place is not a number");
            return std::nullopt;
        }
        if (index == -1) {
            if (f[2] != "null" || e.action != Action::Deal) {
                Fail(error, where + "a move or a removal names no card");
                return std::nullopt;
            }
        } else {
            const auto pile = PileId::FromCode(f[2]);
            const auto* cards = pile ? table.PileOf(*pile) : nullptr;
            if (!cards || index < 0 || index >= static_cast<int>(cards->size())) {
                Fail(error, where + "no card lies at " + std::string(f[2]) + " " + std::string(f[3]));
                return std::nullopt;
            }
            // The place is turned into the card's id at once, as places change when the log is
            // walked back and ids do not.
            e.card = (*cards)[index].id;
        }
        out.push_back(e);
    }
    return out;
}

std::optional<std::string> Table::LogProblem() const {
    // Takes the whole log back on a copy, newest entry first, and names the first one that fails,
    // counting the oldest as 1.
    Table copy = *this;
    copy.won = false;  // a won table is checked as the table before its last removal
    while (!copy.log.empty()) {
        const size_t n = copy.log.size();
        const std::string text = "entry " + std::to_string(n) + " of the log cannot be taken back";
        // A stock pile is one row: the pile a logged row came from is empty.
        const LogEntry& e = copy.log.back();
        // Has to be asked before UndoStep, which puts the row back into that very pile.
        if (e.action == Action::Deal && e.source.kind == PileKind::Stock && e.source.index < kStockPiles &&
            !copy.stock[e.source.index].empty())
            return text;
        if (!copy.UndoStep()) return text;
    }
    return std::nullopt;
}

// ------------------------------------------------------------------ the solver

solver::Position Table::ToPosition() const {
    solver::ColumnStrings c;
    solver::StockStrings s;
    for (int i = 0; i < kColumns; ++i) c[i] = PileString(columns[i]);
    for (int i = 0; i < kStockPiles; ++i) s[i] = PileString(stock[i]);
    // The solver gets the completed runs only as a number; their cards, the log and the points are
    // left out.
    return solver::Position::FromPiles(c, s, CompletedRuns());
}

std::optional<Changes> Table::Apply(const solver::Move& move) {
    auto out = move.IsDeal() ? DealRow() : PlayerMove(move.from, move.index, move.to);
    if (!out) return std::nullopt;
    // A dealt row can complete runs in several columns, so all are looked at. Each removal adds
    // its own log entry after the move's, and its changes follow in the same order; taking the
    // whole step back therefore needs one UndoStep for each entry.
    for (int c = 0; c < kColumns; ++c)
        if (CompletedRunAt(c))
            if (auto removed = RemoveRun(c)) out->insert(out->end(), removed->begin(), removed->end());
    return out;
}

}  // namespace table
