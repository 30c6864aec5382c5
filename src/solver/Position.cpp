#include "solver/Position.h"

#include <algorithm>
#include <cstring>

namespace solver {

// ---------------------------------------------------------------- cards

int RankFromLetter(char letter) {
    for (int r = 0; r < kRanks; ++r)
        if (kRankLetters[r] == letter) return r + 1;
    return 0;
}

int SuitFromLetter(char letter) {
    for (int s = 0; s < kSuits; ++s)
        if (kSuitLetters[s] == letter) return s;
    return -1;
}

std::string CardName(Card c) {
    std::string s;
    s += kRankLetters[RankOf(c) - 1];
    s += kSuitLetters[SuitOf(c)];
    return s;
}

std::string CardCode(Card c, bool faceUp) { return CardName(c) + (faceUp ? '1' : '0'); }

std::string Move::ToString() const {
    if (IsDeal()) return "deal";
    std::string s = "c";
    s += std::to_string(from);
    s += '#';
    s += std::to_string(index);
    s += ">c";
    s += std::to_string(to);
    return s;
}

// ---------------------------------------------------------------- hashing

namespace {

constexpr uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 33)) * 0xFF51AFD7ED558CCDull;
    z = (z ^ (z >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return z ^ (z >> 33);
}

struct HashKeys {
    uint64_t card[kTotalCards][kCardKinds];  // by height in the column
    uint64_t faceDown[kTotalCards + 1];
    uint64_t column[kColumns];
    uint64_t deals[kStockPiles + 1];
    uint64_t runs[kRuns + 2];
};

constexpr HashKeys MakeKeys() {
    HashKeys k{};
    uint64_t s = 0x5EED5B1DE2024ull;
    for (auto& row : k.card)
        for (auto& v : row) v = SplitMix(s);
    for (auto& v : k.faceDown) v = SplitMix(s);
    for (auto& v : k.column) v = SplitMix(s);
    for (auto& v : k.deals) v = SplitMix(s);
    for (auto& v : k.runs) v = SplitMix(s);
    return k;
}

constexpr HashKeys kKeys = MakeKeys();

std::string PileName(bool stock, int p) { return (stock ? "stock pile " : "column ") + std::to_string(p); }

struct ParsedCard {
    Card card;
    bool faceUp;
};

std::vector<ParsedCard> ParsePile(const std::string& text, bool stock, int pile) {
    if (text.size() % 3 != 0)
        throw ParseError(PileName(stock, pile) + ": \"" + text + "\" has " + std::to_string(text.size()) +
                         " characters, not a whole number of 3-character card codes");
    std::vector<ParsedCard> out;
    for (size_t i = 0; i < text.size(); i += 3) {
        const std::string code = text.substr(i, 3);
        const std::string where =
            PileName(stock, pile) + ", card " + std::to_string(i / 3) + " \"" + code + "\": ";
        const int rank = RankFromLetter(code[0]);
        if (rank == 0)
            throw ParseError(where + "'" + code[0] + "' is not a rank letter (A K Q J T 9 8 7 6 5 4 3 2)");
        const int suit = SuitFromLetter(code[1]);
        if (suit < 0) throw ParseError(where + "'" + code[1] + "' is not a suit letter (H D C S)");
        if (code[2] != '0' && code[2] != '1')
            throw ParseError(where + "face digit '" + code[2] + "' is not 0 (down) or 1 (up)");
        out.push_back({MakeCard(rank, suit), code[2] == '1'});
    }
    return out;
}

}  // namespace

uint64_t Position::KeyBase() const {
    return kKeys.deals[DealsLeft()] ^ kKeys.runs[std::min<int>(completed_, kRuns + 1)];
}

uint64_t Position::ColumnKey(int c) const {
    uint64_t ch = kKeys.faceDown[faceDown_[c]];
    const Card* col = cards_.data() + start_[c];
    const int n = start_[c + 1] - start_[c];
    for (int i = 0; i < n; ++i) ch ^= kKeys.card[i][col[i]];
    if (DealsLeft() > 0) ch ^= kKeys.column[c];  // deals land on given columns: order counts
    return Mix(ch);
}

uint64_t Position::Key() const {
    uint64_t h = KeyBase();
    for (int c = 0; c < kColumns; ++c) h += ColumnKey(c);
    return h;
}

uint64_t Position::Hash() const {
    uint64_t h = Key();
    if (DealsLeft() > 0) {
        // The stock itself is fixed for a game but differs between games; include
        // what is left so that hashes of different games do not meet.
        uint64_t sh = 0;
        for (int k = dealsDone_; k < nDeals_; ++k)
            for (int j = 0; j < dealLen_[k]; ++j)
                sh = Mix(sh ^ (stock_[k * kStockPileCards + j] + 1u + 64u * j));
        h ^= sh * 0x9E3779B97F4A7C15ull;
    }
    return h;
}

bool operator==(const Position& a, const Position& b) {
    if (a.start_ != b.start_ || a.faceDown_ != b.faceDown_ || a.completed_ != b.completed_ ||
        a.DealsLeft() != b.DealsLeft())
        return false;
    if (!std::equal(a.cards_.begin(), a.cards_.begin() + a.TableCards(), b.cards_.begin())) return false;
    for (int k = 0; k < a.DealsLeft(); ++k) {
        const int ka = a.dealsDone_ + k, kb = b.dealsDone_ + k;
        if (a.dealLen_[ka] != b.dealLen_[kb]) return false;
        for (int j = 0; j < a.dealLen_[ka]; ++j)
            if (a.stock_[ka * kStockPileCards + j] != b.stock_[kb * kStockPileCards + j]) return false;
    }
    return true;
}

// ---------------------------------------------------------------- building

Position::Position() = default;

Position Position::FromPiles(const ColumnStrings& columns, const StockStrings& stock, int completedRuns) {
    Position p;
    if (completedRuns < 0 || completedRuns > kRuns)
        throw ParseError("completed runs " + std::to_string(completedRuns) + " is not in 0..8");
    p.completed_ = static_cast<uint8_t>(completedRuns);
    int counts[kCardKinds] = {};
    int total = completedRuns * kRanks;
    int at = 0;
    for (int c = 0; c < kColumns; ++c) {
        const auto pile = ParsePile(columns[c], false, c);
        total += static_cast<int>(pile.size());
        if (total > kTotalCards) throw ParseError("too many cards: more than 104 with " + PileName(false, c));
        p.start_[c] = static_cast<uint8_t>(at);
        int down = 0;
        for (size_t i = 0; i < pile.size(); ++i) {
            if (!pile[i].faceUp) {
                if (down != static_cast<int>(i))
                    throw ParseError(PileName(false, c) + ", card " + std::to_string(i) + " \"" +
                                     CardCode(pile[i].card, false) +
                                     "\": a face-down card lies above a face-up card");
                ++down;
            }
            p.cards_[at++] = pile[i].card;
            ++counts[pile[i].card];
        }
        p.faceDown_[c] = static_cast<uint8_t>(down);
    }
    p.start_[kColumns] = static_cast<uint8_t>(at);
    for (int s = 0; s < kStockPiles; ++s) {
        const auto pile = ParsePile(stock[s], true, s);
        if (pile.size() > static_cast<size_t>(kStockPileCards))
            throw ParseError(PileName(true, s) + ": " + std::to_string(pile.size()) + " cards, at most 10");
        total += static_cast<int>(pile.size());
        if (total > kTotalCards) throw ParseError("too many cards: more than 104 with " + PileName(true, s));
        if (pile.empty()) continue;
        const int k = p.nDeals_++;
        p.dealPile_[k] = static_cast<uint8_t>(s);
        p.dealLen_[k] = static_cast<uint8_t>(pile.size());
        // The pile's top card (last in the string) goes to column 0.
        for (size_t j = 0; j < pile.size(); ++j) {
            p.stock_[k * kStockPileCards + j] = pile[pile.size() - 1 - j].card;
            ++counts[pile[pile.size() - 1 - j].card];
        }
    }
    for (int k = 0; k < kCardKinds; ++k)
        if (counts[k] > kRuns)
            throw ParseError("card " + CardName(static_cast<Card>(k)) + " appears " +
                             std::to_string(counts[k]) + " times, more than the 8 copies two packs can hold");
    p.RemoveRuns();
    return p;
}

std::optional<Position> Position::TryFromPiles(const ColumnStrings& columns, const StockStrings& stock,
                                               int completedRuns, std::string* error) {
    try {
        return FromPiles(columns, stock, completedRuns);
    } catch (const ParseError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

ColumnStrings Position::Columns() const {
    ColumnStrings out;
    for (int c = 0; c < kColumns; ++c)
        for (int i = 0; i < ColumnSize(c); ++i) out[c] += CardCode(CardAt(c, i), FaceUpAt(c, i));
    return out;
}

StockStrings Position::Stock() const {
    StockStrings out;
    for (int k = dealsDone_; k < nDeals_; ++k) {
        std::string& s = out[dealPile_[k]];
        for (int j = dealLen_[k] - 1; j >= 0; --j) s += CardCode(stock_[k * kStockPileCards + j], false);
    }
    return out;
}

std::string Position::ToString() const {
    std::string s;
    for (int c = 0; c < kColumns; ++c) {
        s += std::to_string(c);
        s += ':';
        for (int i = 0; i < ColumnSize(c); ++i) {
            s += ' ';
            if (FaceUpAt(c, i)) {
                s += CardName(CardAt(c, i));
            } else {
                s += '(';
                s += CardName(CardAt(c, i));
                s += ')';
            }
        }
        s += '\n';
    }
    s += "deals left " + std::to_string(DealsLeft()) + ", runs " + std::to_string(completed_) + "\n";
    return s;
}

// ---------------------------------------------------------------- queries

int Position::StockCardsLeft() const {
    int n = 0;
    for (int k = dealsDone_; k < nDeals_; ++k) n += dealLen_[k];
    return n;
}

int Position::EmptyColumns() const {
    int n = 0;
    for (int c = 0; c < kColumns; ++c) n += ColumnEmpty(c);
    return n;
}

int Position::TotalFaceDown() const {
    int n = 0;
    for (int c = 0; c < kColumns; ++c) n += faceDown_[c];
    return n;
}

int Position::RunStart(int c) const {
    const int n = ColumnSize(c);
    if (n == 0 || faceDown_[c] >= n) return n;
    const Card* col = cards_.data() + start_[c];
    int i = n - 1;
    while (i > faceDown_[c] && Follows(col[i], col[i - 1])) --i;
    return i;
}

// ---------------------------------------------------------------- moves

std::vector<Move> Position::LegalMoves() const {
    std::vector<Move> out;
    for (int from = 0; from < kColumns; ++from) {
        const int n = ColumnSize(from);
        for (int i = RunStart(from); i < n; ++i) {
            const Card c = CardAt(from, i);
            for (int to = 0; to < kColumns; ++to) {
                if (to == from) continue;
                if (ColumnEmpty(to) || Fits(c, Top(to))) out.push_back(Move::Run(from, i, to));
            }
        }
    }
    if (DealsLeft() > 0) out.push_back(Move::Deal());
    return out;
}

bool Position::IsLegal(const Move& m) const {
    if (m.IsDeal()) return m.from == -1 && DealsLeft() > 0;
    if (m.from < 0 || m.from >= kColumns || m.to < 0 || m.to >= kColumns || m.from == m.to) return false;
    if (m.index < RunStart(m.from) || m.index >= ColumnSize(m.from)) return false;
    return ColumnEmpty(m.to) || Fits(CardAt(m.from, m.index), Top(m.to));
}

int Position::Apply(const Move& m) {
    if (m.IsDeal()) {
        DealCards();
        return RemoveRuns();
    }
    MoveRun(m.from, m.index, m.to);
    TurnUp(m.from);
    // No other column changed, and none had a run on top (each was removed as it formed).
    int removed = 0;
    while (RemoveRunAt(m.to)) ++removed;
    while (RemoveRunAt(m.from)) ++removed;
    return removed;
}

int Position::ApplyChecked(const Move& m) {
    if (!IsLegal(m)) throw std::invalid_argument("illegal move " + m.ToString() + " in\n" + ToString());
    return Apply(m);
}

void Position::MoveRun(int from, int index, int to) {
    const int s0 = start_[from] + index, s1 = start_[from + 1];
    const int k = s1 - s0;
    Card* base = cards_.data();
    if (from < to) {
        std::rotate(base + s0, base + s1, base + start_[to + 1]);
        for (int c = from + 1; c <= to; ++c) start_[c] = static_cast<uint8_t>(start_[c] - k);
    } else {
        std::rotate(base + start_[to + 1], base + s0, base + s1);
        for (int c = to + 1; c <= from; ++c) start_[c] = static_cast<uint8_t>(start_[c] + k);
    }
}

void Position::DealCards() {
    const int k = dealsDone_++;
    const int len = dealLen_[k];
    std::array<Card, kTotalCards> next;
    int at = 0;
    for (int c = 0; c < kColumns; ++c) {
        const int b = start_[c], n = start_[c + 1] - b;
        std::memcpy(next.data() + at, cards_.data() + b, n);
        start_[c] = static_cast<uint8_t>(at);
        at += n;
        if (c < len) next[at++] = stock_[k * kStockPileCards + c];
    }
    start_[kColumns] = static_cast<uint8_t>(at);
    std::memcpy(cards_.data(), next.data(), at);
}

void Position::TurnUp(int c) {
    const int n = ColumnSize(c);
    if (n > 0 && faceDown_[c] >= n) faceDown_[c] = static_cast<uint8_t>(n - 1);
}

bool Position::RemoveRunAt(int c) {
    const int n = ColumnSize(c);
    if (n - faceDown_[c] < kRanks) return false;
    const Card* top = cards_.data() + start_[c + 1] - kRanks;  // the king, if a run
    if (RankOf(top[0]) != kRanks) return false;
    for (int j = 1; j < kRanks; ++j)
        if (!Follows(top[j], top[j - 1])) return false;
    const int from = start_[c + 1], total = start_[kColumns];
    std::memmove(cards_.data() + from - kRanks, cards_.data() + from, total - from);
    for (int d = c + 1; d <= kColumns; ++d) start_[d] = static_cast<uint8_t>(start_[d] - kRanks);
    ++completed_;
    TurnUp(c);
    return true;
}

int Position::RemoveRuns() {
    int removed = 0;
    for (int c = 0; c < kColumns; ++c)
        while (RemoveRunAt(c)) ++removed;
    return removed;
}

// ---------------------------------------------------------------- carrying a sequence

namespace {

// Lowest index of the top `runs` same-suit runs of column c when they lie on each
// other in descending order (any suits), face up; -1 when they do not.
int RunsStart(const Position& q, int c, int runs) {
    int i = q.ColumnSize(c);
    const int f = q.FaceDown(c);
    for (int r = 0; r < runs; ++r) {
        if (r > 0 && (i - 1 < f || !Fits(q.CardAt(c, i), q.CardAt(c, i - 1)))) return -1;
        int j = i - 1;
        if (j < f) return -1;
        while (j > f && Follows(q.CardAt(c, j), q.CardAt(c, j - 1))) --j;
        i = j;
    }
    return i;
}

// Moves the top `runs` runs of column `src` of q onto `dst` with the columns in
// free[0, nFree) as storage (each holds at most 2^(nFree-1) runs on the way): plain
// moves, each checked, appended to *steps. False when one is not legal.
bool CarryRuns(Position& q, int src, int dst, int runs, const int* free, int nFree,
               std::vector<Move>* steps) {
    if (runs == 1) {
        const int index = RunsStart(q, src, 1);
        const Move m = Move::Run(src, index, dst);
        if (index < 0 || !q.IsLegal(m)) return false;
        q.Apply(m);
        if (steps) steps->push_back(m);
        return true;
    }
    if (nFree == 0) return false;
    if (runs <= nFree + 1) {
        // Each upper run in an empty column of its own, the lowest across, then the others back.
        for (int r = 0; r < runs - 1; ++r)
            if (!CarryRuns(q, src, free[r], 1, nullptr, 0, steps)) return false;
        if (!CarryRuns(q, src, dst, 1, nullptr, 0, steps)) return false;
        for (int r = runs - 2; r >= 0; --r)
            if (!CarryRuns(q, free[r], dst, 1, nullptr, 0, steps)) return false;
        return true;
    }
    const int park = free[nFree - 1];
    const int half = std::min(runs - 1, 1 << (nFree - 1));
    return CarryRuns(q, src, park, half, free, nFree - 1, steps) &&
           CarryRuns(q, src, dst, runs - half, free, nFree - 1, steps) &&
           CarryRuns(q, park, dst, half, free, nFree - 1, steps);
}

}  // namespace

bool Position::Carry(int from, int index, int to, std::vector<Move>* steps) {
    if (from < 0 || from >= kColumns || to < 0 || to >= kColumns || from == to) return false;
    int runs = 0;
    for (int i = ColumnSize(from); i > index;) {
        i = RunsStart(*this, from, ++runs);
        if (i < 0 || i < index) return false;  // not a sequence, or `index` is inside a run
    }
    if (runs == 0) return false;
    int free[kColumns];
    int nFree = 0;
    for (int c = 0; c < kColumns; ++c)
        if (c != to && ColumnEmpty(c)) free[nFree++] = c;
    Position q = *this;
    const size_t before = steps ? steps->size() : 0;
    if (!CarryRuns(q, from, to, runs, free, nFree, steps)) {
        if (steps) steps->resize(before);
        return false;
    }
    *this = q;
    return true;
}

}  // namespace solver
