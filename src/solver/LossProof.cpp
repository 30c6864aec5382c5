#include "solver/LossProof.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <vector>

#include "solver/Solver.h"

namespace solver {

namespace {

struct Key128 {
    uint64_t a = 0, b = 0;
};

inline uint64_t Mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

// The position's Key, and a second hash of its columns computed another way (a chain
// over each column's cards, the columns summed when their order does not count).
Key128 KeyOf(const Position& p) {
    uint64_t b = Mix(0x2545f4914f6cdd1dULL + static_cast<uint64_t>(p.DealsLeft()) * 131 +
                     static_cast<uint64_t>(p.CompletedRuns()));
    const bool ordered = p.DealsLeft() > 0;
    uint64_t sum = 0;
    for (int c = 0; c < kColumns; ++c) {
        uint64_t h = 0x9e3779b97f4a7c15ULL ^ (static_cast<uint64_t>(p.FaceDown(c)) << 32);
        if (ordered) h ^= static_cast<uint64_t>(c + 1) << 48;
        for (int i = 0; i < p.ColumnSize(c); ++i) h = Mix(h + p.CardAt(c, i) + 1);
        h = Mix(h ^ static_cast<uint64_t>(p.ColumnSize(c)));
        sum += h;
    }
    return {p.Key(), Mix(b ^ sum)};
}

// Open-addressing set of 128-bit keys (the all-zero key is kept apart).
class KeySet128 {
public:
    explicit KeySet128(size_t capacity) {
        size_t n = 1024;
        while (n < capacity * 2) n *= 2;
        slots_.assign(n, Key128{});
        mask_ = n - 1;
    }
    bool Insert(Key128 k) {  // true when new
        if (k.a == 0 && k.b == 0) {
            const bool was = zero_;
            zero_ = true;
            size_ += !was;
            return !was;
        }
        for (size_t i = Mix(k.b) & mask_;; i = (i + 1) & mask_) {
            Key128& s = slots_[i];
            if (s.a == 0 && s.b == 0) {
                s = k;
                ++size_;
                return true;
            }
            if (s.a == k.a && s.b == k.b) return false;
        }
    }
    size_t Size() const { return size_; }

private:
    std::vector<Key128> slots_;
    size_t mask_ = 0, size_ = 0;
    bool zero_ = false;
};

// A position of the coarse game: cards with their suits merged into classes (a card is
// class * 13 + rank - 1), columns one after the other, the first down[c] cards of column
// c face down, and the stock rows dealt so far.
struct Coarse {
    std::array<uint8_t, kTotalCards> card{};
    std::array<uint8_t, kColumns + 1> start{};
    std::array<uint8_t, kColumns> down{};
    uint8_t dealt = 0;

    int Size(int c) const { return start[c + 1] - start[c]; }
    int Rank(int c, int i) const { return card[start[c] + i] % kRanks + 1; }
    int TopRank(int c) const { return Rank(c, Size(c) - 1); }
    // Lowest index of the face-up sequence of one class descending by rank on top of column c.
    int BlockStart(int c) const {
        const int b = start[c], e = start[c + 1];
        if (e - b <= down[c]) return e - b;
        int i = e - 1;
        while (i - b > down[c] && card[i - 1] == card[i] + 1 && card[i] % kRanks != kRanks - 1) --i;
        return i - b;
    }
    int FaceDown() const {
        int n = 0;
        for (int c = 0; c < kColumns; ++c) n += down[c];
        return n;
    }
    void Cut(int c, int index) {  // takes cards [index, size) off column c
        const int n = Size(c) - index;
        const int s1 = start[c + 1], total = start[kColumns];
        std::memmove(card.data() + s1 - n, card.data() + s1, total - s1);
        for (int k = c + 1; k <= kColumns; ++k) start[k] = static_cast<uint8_t>(start[k] - n);
    }
    void TurnUp(int c) {
        if (Size(c) > 0 && down[c] >= Size(c)) down[c] = static_cast<uint8_t>(Size(c) - 1);
    }
    void Move(int from, int index, int to) {  // cards [index, size) of `from` onto `to`
        std::array<uint8_t, kTotalCards> moved;
        const int n = Size(from) - index;
        std::memcpy(moved.data(), card.data() + start[from] + index, n);
        Cut(from, index);
        const int e = start[to + 1], total = start[kColumns];
        std::memmove(card.data() + e + n, card.data() + e, total - e);
        std::memcpy(card.data() + e, moved.data(), n);
        for (int k = to + 1; k <= kColumns; ++k) start[k] = static_cast<uint8_t>(start[k] + n);
        TurnUp(from);
    }
};

LossProofResult CoarseProof(const Position& start, const std::array<int, kSuits>& classOf,
                            const LossProofOptions& opt, std::chrono::steady_clock::time_point t0) {
    LossProofResult result;
    auto finish = [&](LossProofStatus st, size_t positions) {
        result.status = st;
        result.positions = positions;
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return result;
    };
    auto code = [&](Card c) { return static_cast<uint8_t>(classOf[SuitOf(c)] * kRanks + RankOf(c) - 1); };
    Coarse root;
    int at = 0;
    for (int c = 0; c < kColumns; ++c) {
        root.start[c] = static_cast<uint8_t>(at);
        for (int i = 0; i < start.ColumnSize(c); ++i) root.card[at++] = code(start.CardAt(c, i));
        root.down[c] = static_cast<uint8_t>(start.FaceDown(c));
    }
    root.start[kColumns] = static_cast<uint8_t>(at);
    // The stock rows still to deal, in the order they come: each pile's last card (its top) onto column 0.
    std::vector<std::vector<uint8_t>> rows;
    for (const std::string& pile : start.Stock()) {
        if (pile.empty()) continue;
        std::vector<uint8_t> row;
        for (size_t j = pile.size(); j >= 3; j -= 3) {
            const int rank = RankFromLetter(pile[j - 3]), suit = SuitFromLetter(pile[j - 2]);
            row.push_back(static_cast<uint8_t>(classOf[suit] * kRanks + rank - 1));
        }
        rows.push_back(std::move(row));
    }
    result.faceDownAtStart = root.FaceDown();
    const auto keyOf = [&](const Coarse& p) {
        const bool ordered = p.dealt < rows.size();
        uint64_t sumA = 0, sumB = 0;
        for (int c = 0; c < kColumns; ++c) {
            uint64_t a = 0x9e3779b97f4a7c15ULL ^ (static_cast<uint64_t>(p.down[c]) << 40);
            if (ordered || p.down[c] > 0) a ^= static_cast<uint64_t>(c + 1) << 48;
            uint64_t b = Mix(a ^ 0x5851f42d4c957f2dULL);
            for (int i = 0; i < p.Size(c); ++i) {
                const uint64_t x = p.card[p.start[c] + i];
                a = Mix(a + x + 1);
                b = Mix(b ^ (x * 0xd6e8feb86659fd93ULL + 17));
            }
            sumA += Mix(a ^ static_cast<uint64_t>(p.Size(c)));
            sumB += Mix(b + static_cast<uint64_t>(p.Size(c)));
        }
        return Key128{Mix(sumA ^ p.dealt), Mix(sumB + 0x1234567ULL * (p.dealt + 1))};
    };
    KeySet128 seen(opt.maxPositions + 16);
    std::vector<Coarse> stack;
    seen.Insert(keyOf(root));
    stack.push_back(root);
    int fewest = result.faceDownAtStart;
    uint64_t steps = 0;
    auto push = [&](const Coarse& q) {
        if (seen.Insert(keyOf(q))) stack.push_back(q);
    };
    while (!stack.empty()) {
        const Coarse p = stack.back();
        stack.pop_back();
        const int fd = p.FaceDown();
        if (fd == 0) return finish(LossProofStatus::CannotProve, seen.Size());
        fewest = std::min(fewest, fd);
        if ((++steps & 1023) == 0) {
            if (opt.cancel && opt.cancel->load(std::memory_order_relaxed))
                return finish(LossProofStatus::OutOfBounds, seen.Size());
            if (opt.maxSeconds > 0 &&
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > opt.maxSeconds)
                return finish(LossProofStatus::OutOfBounds, seen.Size());
        }
        if (seen.Size() > opt.maxPositions) return finish(LossProofStatus::OutOfBounds, seen.Size());
        for (int from = 0; from < kColumns; ++from) {
            const int size = p.Size(from);
            const int lo = p.BlockStart(from);
            for (int i = lo; i < size; ++i) {
                const int r = p.Rank(from, i);
                for (int to = 0; to < kColumns; ++to) {
                    if (to == from) continue;
                    if (p.Size(to) > 0 && p.TopRank(to) != r + 1) continue;
                    Coarse q = p;
                    q.Move(from, i, to);
                    push(q);
                }
            }
            // A king-to-ace sequence of one class may leave the table.
            if (size - lo >= kRanks && p.Rank(from, size - 1) == 1) {
                Coarse q = p;
                q.Cut(from, size - kRanks);
                q.TurnUp(from);
                push(q);
            }
        }
        if (p.dealt < rows.size()) {
            Coarse q = p;
            const std::vector<uint8_t>& row = rows[q.dealt++];
            std::array<uint8_t, kTotalCards> next;
            int n = 0;
            for (int c = 0; c < kColumns; ++c) {
                const int b = q.start[c], len = q.Size(c);
                std::memcpy(next.data() + n, q.card.data() + b, len);
                q.start[c] = static_cast<uint8_t>(n);
                n += len;
                if (c < static_cast<int>(row.size())) next[n++] = row[c];
            }
            q.start[kColumns] = static_cast<uint8_t>(n);
            q.card = next;
            push(q);
        }
    }
    result.mostTurned = result.faceDownAtStart - fewest;
    return finish(LossProofStatus::ProvedLost, seen.Size());
}

}  // namespace

const char* LossProofStatusName(LossProofStatus s) {
    switch (s) {
        case LossProofStatus::ProvedLost:
            return "proved lost";
        case LossProofStatus::CannotProve:
            return "cannot prove";
        case LossProofStatus::OutOfBounds:
            return "out of bounds";
    }
    return "?";
}

namespace {

LossProofResult EmptyColumnProof(const Position& start, const LossProofOptions& opt) {
    const auto t0 = std::chrono::steady_clock::now();
    LossProofResult result;
    result.faceDownAtStart = start.TotalFaceDown();
    auto finish = [&](LossProofStatus st, size_t positions) {
        result.status = st;
        result.positions = positions;
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return result;
    };
    if (start.IsWon() || start.EmptyColumns() > 0) return finish(LossProofStatus::CannotProve, 1);
    KeySet128 seen(opt.maxPositions + 16);
    std::vector<Position> stack;
    seen.Insert(KeyOf(start));
    stack.push_back(start);
    int fewestDown = result.faceDownAtStart;
    uint64_t steps = 0;
    std::vector<Position> frontier;
    while (!stack.empty()) {
        const Position p = std::move(stack.back());
        stack.pop_back();
        fewestDown = std::min(fewestDown, p.TotalFaceDown());
        if ((++steps & 1023) == 0) {
            if (opt.cancel && opt.cancel->load(std::memory_order_relaxed))
                return finish(LossProofStatus::OutOfBounds, seen.Size());
            if (opt.maxSeconds > 0 &&
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > opt.maxSeconds)
                return finish(LossProofStatus::OutOfBounds, seen.Size());
        }
        for (const Move& m : p.LegalMoves()) {
            Position q = p;
            q.Apply(m);
            if (q.IsWon()) return finish(LossProofStatus::CannotProve, seen.Size());
            if (!seen.Insert(KeyOf(q))) continue;
            if (seen.Size() > opt.maxPositions) return finish(LossProofStatus::OutOfBounds, seen.Size());
            // The first empty column of a line: its position goes to the exhaustive search below.
            if (q.EmptyColumns() > 0) {
                if (frontier.size() >= opt.maxFrontier)
                    return finish(LossProofStatus::OutOfBounds, seen.Size());
                frontier.push_back(std::move(q));
                continue;
            }
            stack.push_back(std::move(q));
        }
    }
    // Every position where a line first empties a column, searched whole.
    uint64_t searched = 0;
    for (const Position& q : frontier) {
        SolveOptions whole;
        whole.exhaustive = true;
        whole.maxSeconds = 0;
        whole.maxPositions = opt.frontierPositions;
        whole.maxNodes = opt.frontierNodes;
        whole.cancel = opt.cancel;
        const SolveResult r = Solve(q, whole);
        searched += r.nodes;
        if (r.status == SolveStatus::Won) return finish(LossProofStatus::CannotProve, seen.Size() + searched);
        if (r.status != SolveStatus::Unwinnable)
            return finish(LossProofStatus::OutOfBounds, seen.Size() + searched);
        if (opt.maxSeconds > 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > opt.maxSeconds)
            return finish(LossProofStatus::OutOfBounds, seen.Size() + searched);
    }
    result.mostTurned = result.faceDownAtStart - fewestDown;
    result.reason = frontier.empty()
                        ? "no column ever empties; at most " + std::to_string(result.mostTurned) +
                              " of the " + std::to_string(result.faceDownAtStart) + " face-down cards turn up"
                        : "every line that empties a column reaches a lost position first (" +
                              std::to_string(frontier.size()) + " such positions, searched whole)";
    return finish(LossProofStatus::ProvedLost, seen.Size() + searched);
}

}  // namespace

LossProofResult ProveLost(const Position& start, const LossProofOptions& options) {
    const auto t0 = std::chrono::steady_clock::now();
    // First the game itself up to its first empty column.
    LossProofResult r = EmptyColumnProof(start, options);
    if (r.status == LossProofStatus::ProvedLost) return r;
    const uint64_t before = r.positions;
    // Then the game with hearts and diamonds one suit and clubs and spades another.
    LossProofResult c = CoarseProof(start, {0, 0, 1, 1}, options, t0);
    c.positions += before;
    if (c.status == LossProofStatus::ProvedLost)
        c.reason = "with hearts and diamonds one suit and clubs and spades another, at most " +
                   std::to_string(c.mostTurned) + " of the " + std::to_string(c.faceDownAtStart) +
                   " face-down cards ever turn up";
    return c;
}

}  // namespace solver
