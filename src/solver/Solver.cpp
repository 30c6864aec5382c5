#include "solver/Solver.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <queue>

#include "solver/LossProof.h"
#include "solver/SearchTuning.h"
#include "solver/Steps.h"

namespace solver {

const char* StatusName(SolveStatus s) {
    switch (s) {
        case SolveStatus::Won:
            return "won";
        case SolveStatus::NoWinFound:
            return "no win found";
        case SolveStatus::Unwinnable:
            return "unwinnable";
    }
    return "?";
}

bool ReplayWins(const Position& start, const std::vector<Move>& line, Position* end) {
    Position p = start;
    for (const Move& m : line) {
        if (p.IsWon() || !p.IsLegal(m)) return false;
        p.Apply(m);
    }
    if (end) *end = p;
    return p.IsWon();
}

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Open-addressing set of 64-bit keys (0 is stored as 1). Clearing a large table that
// holds few keys only wipes the slots used.
class KeySet {
public:
    void Reset(size_t expected) {
        size_t cap = 1024;
        while (cap < expected * 2) cap <<= 1;
        if (cap > table_.size() || cap * 16 < table_.size()) {
            table_.assign(cap, 0);
            table_.shrink_to_fit();
        } else if (count_ * 8 < table_.size()) {
            for (uint32_t i : used_) table_[i] = 0;
        } else {
            std::fill(table_.begin(), table_.end(), 0);
        }
        used_.clear();
        mask_ = table_.size() - 1;
        count_ = 0;
    }
    // True when the key was not there before.
    bool Insert(uint64_t key) {
        if (key == 0) key = 1;
        size_t i = Slot(key);
        while (table_[i] != 0) {
            if (table_[i] == key) return false;
            i = (i + 1) & mask_;
        }
        table_[i] = key;
        if (count_ * 8 < table_.size()) used_.push_back(static_cast<uint32_t>(i));
        if (++count_ * 4 > table_.size() * 3) Grow();
        return true;
    }
    bool Contains(uint64_t key) const {
        if (key == 0) key = 1;
        size_t i = Slot(key);
        while (table_[i] != 0) {
            if (table_[i] == key) return true;
            i = (i + 1) & mask_;
        }
        return false;
    }
    size_t Size() const { return count_; }
    size_t Bytes() const { return table_.size() * sizeof(uint64_t) + used_.capacity() * sizeof(uint32_t); }
    // The keys held (0 reads as 1).
    std::vector<uint64_t> Keys() const {
        std::vector<uint64_t> out;
        out.reserve(count_);
        for (uint64_t k : table_)
            if (k != 0) out.push_back(k);
        return out;
    }

private:
    size_t Slot(uint64_t key) const { return (key ^ (key >> 29)) & mask_; }
    void Grow() {
        std::vector<uint64_t> old;
        old.swap(table_);
        table_.assign(old.size() * 2, 0);
        mask_ = table_.size() - 1;
        used_.clear();  // the table is too full now for a partial wipe to pay
        for (uint64_t k : old) {
            if (k == 0) continue;
            size_t i = Slot(k);
            while (table_[i] != 0) i = (i + 1) & mask_;
            table_[i] = k;
        }
    }
    std::vector<uint64_t> table_;
    std::vector<uint32_t> used_;  // slots filled while the table was sparse
    size_t mask_ = 0;
    size_t count_ = 0;
};

// A move of the search. A compound move carries a face-up descending sequence of
// several same-suit runs (any suits) from `index` of `from` onto `to` in one step,
// parking its upper runs in the empty columns on the way; it stands for the plain
// moves that do it (Position::Carry).
struct PackedMove {
    int8_t from, index, to;
    bool compound = false;
    Move Get() const { return Move{from, index, to}; }
    static PackedMove Of(const Move& m) { return {m.from, m.index, m.to, false}; }
};

// Applies a move of the search; false (q unchanged) when a compound move cannot be made.
bool ApplyMove(Position& q, const PackedMove& m, std::vector<Move>* steps = nullptr) {
    if (m.compound) return q.Carry(m.from, m.index, m.to, steps);
    q.Apply(m.Get());
    if (steps) steps->push_back(m.Get());
    return true;
}

// A position waiting in the best-first queue of one stage: rebuilt from its parent on pop.
struct Entry {
    int32_t score;
    int32_t parent;
    PackedMove move;
    friend bool operator<(const Entry& a, const Entry& b) {
        if (a.score != b.score) return a.score < b.score;
        return a.parent < b.parent;  // later (deeper) first among equals
    }
};

// The restarts cycle through these. Hard deals differ in what they need: some fall to
// weights that count turned-up cards and empty columns for less, some to a wide
// spread of tie-breaking, some only to an attempt that starts with larger stage
// searches and runs longer.
struct Restart {
    int faceDownPct, emptyPct;  // weights, in percent of the given ones
    int jitter;                 // tie-breaking spread (at least)
    int startRound;             // the attempt starts with the shares of this round
    int share;                  // its node share, in SearchTuning::attemptNodes
};
constexpr Restart kRestarts[] = {
    {60, 60, 8, 0, 1},
    {36, 36, 8, 0, 1},
    {100, 100, 60, 0, 1},
    {60, 60, 8, 1, 4},
};
constexpr int kRestartKinds = static_cast<int>(std::size(kRestarts));

// The tuning of restart `attempt`, each with a tie-breaking of its own.
SearchTuning Variant(const SearchTuning& base, int attempt) {
    const Restart& r = kRestarts[attempt % kRestartKinds];
    SearchTuning t = base;
    t.faceDown = base.faceDown * r.faceDownPct / 100;
    t.empty = base.empty * r.emptyPct / 100;
    t.jitter = std::max(base.jitter, r.jitter);
    t.startRound = std::max(base.startRound, r.startRound);
    t.seed = base.seed + static_cast<uint64_t>(attempt) * 0x9E3779B97F4A7C15ull;
    return t;
}

struct PoolNode {
    Position pos;
    int32_t parent;
    PackedMove move;
};

// A stage: a position right after a deal (or the start), with the way from its parent stage.
struct StageNode {
    Position pos;
    int32_t parent;
    std::vector<Move> moves;  // from the parent stage's position to this one (ends with the deal)
    int64_t priority;
};

class Search {
public:
    Search(const Position& start, const SolveOptions& opt, const SearchTuning& tune)
        : root_(start), opt_(opt), t0_(Clock::now()), cpu0_(ThreadCpuSeconds()), tune_(tune) {}

    // Its steps pause when the slice they run in is spent (Steps.h); the clock of
    // the budget stands still meanwhile.
    Steps<SolveResult> Run();

private:
    // One staged search with the current tuning, rounds growing until a win, a proof,
    // the end of the budget or the attempt's node count `attemptStop_`.
    Steps<SolveStatus> RunAttempt();
    enum class StageOutcome { Win, Exhausted, Truncated, OutOfBudget };

    int Evaluate(const Position& p, uint64_t key) const;
    int ColumnScore(const Position& p, int c) const;  // a column's share of Evaluate
    int Jitter(uint64_t key) const;                   // the tie-breaking share of Evaluate
    // A position's key and evaluation, column by column (without the jitter), so that a
    // child's come from its parent's and the columns its move changed.
    struct Terms {
        uint64_t key;
        int score;
        uint64_t colKey[kColumns];
        int colScore[kColumns];
        void Of(const Search& s, const Position& p);
        void Child(const Search& s, const Position& parent, const Position& child, const PackedMove& m,
                   uint64_t* childKey, int* childScore) const;
    };
    Terms terms_, probeTerms_;
    void GenMoves(const Position& p, std::vector<PackedMove>& out) const;
    bool Charge();  // counts one node; false when the budget is spent
    double Elapsed() const {
        return opt_.cpuSeconds ? ThreadCpuSeconds() - cpu0_ - pausedCpu_
                               : std::chrono::duration<double>(Clock::now() - t0_).count() - pausedWall_;
    }
    // After each Charge: stops the search here when its slice is spent.
    struct Pause {
        Search& s;
        bool await_ready() const noexcept { return !s.pauseDue_; }
        template <typename P>
        void await_suspend(std::coroutine_handle<P> h) noexcept {
            s.pauseDue_ = false;
            s.pausedAt_ = Clock::now();
            s.pausedAtCpu_ = ThreadCpuSeconds();
            h.promise().chain->next = h;
        }
        void await_resume() const noexcept {
            if (s.pausedAt_ == Clock::time_point{}) return;
            s.pausedWall_ += std::chrono::duration<double>(Clock::now() - s.pausedAt_).count();
            s.pausedCpu_ += ThreadCpuSeconds() - s.pausedAtCpu_;
            s.pausedAt_ = {};
        }
    };
    Pause Breath() { return Pause{*this}; }
    Steps<StageOutcome> RunStage(int stageId, size_t expansions, int keep);
    // The best evaluation a short best-first search from p reaches (a win: the most).
    Steps<int64_t> Probe(const Position& p, size_t expansions, bool* spent);
    std::vector<Position> probePool_;
    std::vector<std::pair<int, int32_t>> probeHeap_;
    KeySet probeSeen_;
    std::vector<PackedMove> probeMoves_;
    // Plain depth-first search of the whole space, no pruning, up to `nodeCap` more
    // nodes: Won, Unwinnable, or NoWinFound (budget or cap spent; *capped tells which).
    Steps<SolveStatus> Exhaust(uint64_t nodeCap, bool* capped);
    std::vector<Move> LineTo(int stageId) const;
    std::vector<Move> PoolPath(int node) const;

    Position root_;
    SolveOptions opt_;
    Clock::time_point t0_;
    double cpu0_;
    SearchTuning tune_;
    // Slices (Steps.h): the chain's slice, a pause asked for, the time spent paused.
    Slice* slice_ = nullptr;
    bool pauseDue_ = false;
    Clock::time_point pausedAt_{};
    double pausedAtCpu_ = 0, pausedWall_ = 0, pausedCpu_ = 0;

    uint64_t nodes_ = 0;
    int round_ = 0;  // rounds of the staged search done
    bool outOfBudget_ = false;
    uint64_t attemptStop_ = UINT64_MAX;  // the current attempt ends at this node count
    bool triedExhaust_ = false;
    bool outOfMemory_ = false;  // the last exhaustive search ran out of positions to remember
    std::vector<Move> win_;

    std::vector<StageNode> stages_;
    std::priority_queue<std::pair<int64_t, int32_t>> stageQueue_;
    KeySet seenStarts_;

    // Scratch of one stage search.
    std::vector<PoolNode> pool_;
    std::vector<Entry> heap_;
    KeySet visited_;
    KeySet postSeen_;
    std::vector<PackedMove> moves_;
    bool compound_ = true;

    // What earlier searches learned (SolveOptions::memory), by Position::Hash.
    uint64_t Id(const Position& p, uint64_t key) const { return key ^ stockTerm_[p.DealsLeft()]; }
    // A position reached from `p`'s line: known to win (*line gets the rest), or lost.
    bool KnownWin(const Position& p, uint64_t key, std::vector<Move>* line) const;
    bool KnownLost(const Position& p, uint64_t key) const {
        return recalled_ && lostIds_.Contains(Id(p, key));
    }
    uint64_t stockTerm_[kStockPiles + 1] = {};  // Hash ^ Key by the deals left
    bool recalled_ = false;                     // the memory held anything at the start
    KeySet wonIds_, lostIds_;
    std::vector<uint64_t> provedLost_;  // ids of a space searched whole without a win  // compound moves too
                                        // (not in the exhaustive search)
};

bool Search::Charge() {
    ++nodes_;
    if (slice_ && slice_->nodes > 0 && ++slice_->used >= slice_->nodes) pauseDue_ = true;
    if ((nodes_ & 1023) == 0) {
        if (opt_.maxSeconds > 0 && Elapsed() >= opt_.maxSeconds) outOfBudget_ = true;
        if (opt_.cancel && opt_.cancel->load(std::memory_order_relaxed)) outOfBudget_ = true;
    }
    if (opt_.maxNodes > 0 && nodes_ >= opt_.maxNodes) outOfBudget_ = true;
    return !outOfBudget_ && nodes_ < attemptStop_;
}

int Search::ColumnScore(const Position& p, int c) const {
    const SearchTuning& w = tune_;
    const int n = p.ColumnSize(c);
    if (n == 0) return w.empty;
    const int f = p.FaceDown(c);
    int score = -w.faceDown * f;
    if (f == n) return score;
    // The lowest face-up card must move again unless it is a king at the bottom.
    if (f > 0 || RankOf(p.CardAt(c, 0)) != kRanks) score -= w.baseBreak;
    // A king on face-down cards leaves them only for an empty column.
    if (f > 0 && RankOf(p.CardAt(c, f)) == kRanks) score -= w.buriedKing;
    if (f == 0) score += w.clearColumn;
    for (int i = f + 1; i < n; ++i) {
        const Card a = p.CardAt(c, i - 1), b = p.CardAt(c, i);
        if (Follows(b, a)) continue;
        score -= Fits(b, a) ? w.softBreak : w.hardBreak;
    }
    return score;
}

int Search::Jitter(uint64_t key) const {
    if (tune_.jitter <= 1) return 0;
    uint64_t z = key ^ tune_.seed;
    z = (z ^ (z >> 33)) * 0xFF51AFD7ED558CCDull;
    return static_cast<int>((z ^ (z >> 33)) % static_cast<uint64_t>(tune_.jitter));
}

int Search::Evaluate(const Position& p, uint64_t key) const {
    int score = p.CompletedRuns() * tune_.run;
    for (int c = 0; c < kColumns; ++c) score += ColumnScore(p, c);
    return score + Jitter(key);
}

void Search::Terms::Of(const Search& s, const Position& p) {
    key = p.KeyBase();
    score = p.CompletedRuns() * s.tune_.run;
    for (int c = 0; c < kColumns; ++c) {
        colKey[c] = p.ColumnKey(c);
        colScore[c] = s.ColumnScore(p, c);
        key += colKey[c];
        score += colScore[c];
    }
}

void Search::Terms::Child(const Search& s, const Position& parent, const Position& child, const PackedMove& m,
                          uint64_t* childKey, int* childScore) const {
    if (m.compound || m.from < 0 || child.DealsLeft() != parent.DealsLeft()) {
        *childKey = child.Key();
        *childScore = s.Evaluate(child, *childKey);
        return;
    }
    // A plain move changes its two columns (a turned-up card, a run leaving the table) and the runs done.
    const int a = m.from, b = m.to;
    uint64_t k = key - parent.KeyBase() - colKey[a] - colKey[b];
    k += child.KeyBase() + child.ColumnKey(a) + child.ColumnKey(b);
    int sc = score - parent.CompletedRuns() * s.tune_.run - colScore[a] - colScore[b];
    sc += child.CompletedRuns() * s.tune_.run + s.ColumnScore(child, a) + s.ColumnScore(child, b);
    *childKey = k;
    *childScore = sc + s.Jitter(k);
}

void Search::GenMoves(const Position& p, std::vector<PackedMove>& out) const {
    out.clear();
    int firstEmpty = -1, nEmpty = 0;
    int topRank[kColumns];
    for (int c = 0; c < kColumns; ++c) {
        if (p.ColumnEmpty(c)) {
            topRank[c] = 0;
            ++nEmpty;
            if (firstEmpty < 0) firstEmpty = c;
        } else {
            topRank[c] = RankOf(p.Top(c));
        }
    }
    const bool shuffle = p.DealsLeft() > 0 && tune_.wholeColumnShuffle;
    const bool prune = tune_.prune;
    for (int from = 0; from < kColumns; ++from) {
        const int n = p.ColumnSize(from);
        const int f = p.FaceDown(from);
        for (int i = p.RunStart(from); i < n; ++i) {
            const Card card = p.CardAt(from, i);
            const int r = RankOf(card);
            // What the moved card lies on now.
            const bool onFit = i > f && Fits(card, p.CardAt(from, i - 1));
            const bool onSuit = onFit && SuitOf(card) == SuitOf(p.CardAt(from, i - 1));
            for (int to = 0; to < kColumns; ++to) {
                if (to == from) continue;
                if (topRank[to] == 0) {
                    // Into an empty column. All empty columns are alike up to a later move of
                    // the whole column, so a part of a column goes to the first one only; a whole
                    // column moves only when the deals still to come make columns differ.
                    if (i == 0 ? !shuffle : to != firstEmpty) continue;
                    if (prune && onSuit) continue;  // splitting a same-suit run into a hole
                    out.push_back(PackedMove::Of(Move::Run(from, i, to)));
                } else if (topRank[to] == r + 1) {
                    if (prune && onFit) {
                        const bool toSuit = SuitOf(p.Top(to)) == SuitOf(card);
                        // From a fitting card to another: only to join a suit it did not have.
                        if (onSuit || !toSuit) continue;
                    }
                    out.push_back(PackedMove::Of(Move::Run(from, i, to)));
                }
            }
        }
        if (!compound_ || nEmpty == 0) continue;
        // Compound moves: a descending sequence of several runs (of other suits) below the
        // top run, carried whole onto a fitting card with the empty columns as storage, and
        // the whole sequence into an empty column when another one is there for storage.
        int i = p.RunStart(from);
        for (int runs = 2;; ++runs) {
            if (i - 1 < f || !Fits(p.CardAt(from, i), p.CardAt(from, i - 1))) break;
            int j = i - 1;
            while (j > f && Follows(p.CardAt(from, j), p.CardAt(from, j - 1))) --j;
            i = j;
            if (runs > (1 << nEmpty)) break;
            const Card card = p.CardAt(from, i);
            const int r = RankOf(card);
            const bool onFit = i > f && Fits(card, p.CardAt(from, i - 1));
            const bool onSuit = onFit && SuitOf(card) == SuitOf(p.CardAt(from, i - 1));
            for (int to = 0; to < kColumns; ++to) {
                if (to == from || topRank[to] != r + 1) continue;
                if (prune && onFit && (onSuit || SuitOf(p.Top(to)) != SuitOf(card))) continue;
                out.push_back(
                    {static_cast<int8_t>(from), static_cast<int8_t>(i), static_cast<int8_t>(to), true});
            }
            const bool whole = !onFit;  // the sequence goes no lower
            if (whole && i > 0 && nEmpty >= 2 && runs <= (1 << (nEmpty - 1)))
                out.push_back({static_cast<int8_t>(from), static_cast<int8_t>(i),
                               static_cast<int8_t>(firstEmpty), true});
        }
    }
}

std::vector<Move> Search::PoolPath(int node) const {
    std::vector<int> chain;
    for (int i = node; pool_[i].parent >= 0; i = pool_[i].parent) chain.push_back(i);
    std::vector<Move> path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Position q = pool_[pool_[*it].parent].pos;
        ApplyMove(q, pool_[*it].move, &path);
    }
    return path;
}

std::vector<Move> Search::LineTo(int stageId) const {
    std::vector<int> chain;
    for (int s = stageId; s >= 0; s = stages_[s].parent) chain.push_back(s);
    std::vector<Move> line;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        line.insert(line.end(), stages_[*it].moves.begin(), stages_[*it].moves.end());
    return line;
}

bool Search::KnownWin(const Position& p, uint64_t key, std::vector<Move>* line) const {
    if (!recalled_ || !wonIds_.Contains(Id(p, key))) return false;
    auto rest = opt_.memory->WinFrom(p);
    if (!rest) return false;
    *line = std::move(*rest);
    return true;
}

Steps<int64_t> Search::Probe(const Position& p, size_t expansions, bool* spent) {
    probePool_.clear();
    probeHeap_.clear();
    probeSeen_.Reset(expansions * 16);
    probePool_.push_back(p);
    probeSeen_.Insert(p.Key());
    int64_t best = Evaluate(p, p.Key());
    size_t current = 0;
    for (size_t e = 0; e < expansions; ++e) {
        GenMoves(probePool_[current], probeMoves_);
        probeTerms_.Of(*this, probePool_[current]);
        for (const PackedMove& m : probeMoves_) {
            Position child = probePool_[current];
            if (!ApplyMove(child, m)) continue;
            if (!Charge()) {
                *spent = true;
                co_return best;
            }
            co_await Breath();
            if (child.IsWon()) co_return INT32_MAX;
            uint64_t key;
            int score;
            probeTerms_.Child(*this, probePool_[current], child, m, &key, &score);
            if (!probeSeen_.Insert(key)) continue;
            best = std::max<int64_t>(best, score);
            probePool_.push_back(child);
            probeHeap_.push_back({score, static_cast<int32_t>(probePool_.size() - 1)});
            std::push_heap(probeHeap_.begin(), probeHeap_.end());
        }
        if (probeHeap_.empty()) break;
        std::pop_heap(probeHeap_.begin(), probeHeap_.end());
        current = static_cast<size_t>(probeHeap_.back().second);
        probeHeap_.pop_back();
    }
    co_return best;
}

Steps<Search::StageOutcome> Search::RunStage(int stageId, size_t expansions, int keepStages) {
    // More candidates are gathered for the probe to choose among.
    const int keep = keepStages * (tune_.probe > 0 ? std::max(1, tune_.probeWide) : 1);
    const Position start = stages_[stageId].pos;
    const bool final = start.DealsLeft() == 0;
    pool_.clear();
    // One node per expansion at most: no copying as it fills (and pages never filled cost nothing).
    pool_.reserve(expansions + 1);
    heap_.clear();
    visited_.Reset(std::min<size_t>(expansions, size_t{1} << 16));  // grows as the search needs
    postSeen_.Reset(256);
    pool_.push_back({start, -1, PackedMove{}});
    visited_.Insert(start.Key());

    struct Cand {
        int64_t score;
        int32_t node;
        uint64_t hash;
        uint64_t shape;  // which cards lie face down, column by column
    };
    std::vector<Cand> cands;  // best first, at most `keep`

    auto win = [&](int parentNode, const PackedMove& last) {
        win_ = LineTo(stageId);
        auto tail = PoolPath(parentNode);
        win_.insert(win_.end(), tail.begin(), tail.end());
        Position q = pool_[parentNode].pos;
        ApplyMove(q, last, &win_);
        return StageOutcome::Win;
    };

    std::vector<Move> rest;  // a known winning line from a position reached
    size_t expanded = 0, lastGain = 0;
    // After the last deal: no better position for so long means no way through from here,
    // and other stages are worth the work more (but for the start itself, the only stage).
    const size_t patience = final ? (tune_.finalPatience > 0 && stageId > 0
                                         ? std::max<size_t>(tune_.finalPatience, expansions / 8)
                                         : expansions)
                            : round_ >= tune_.patienceRounds
                                ? expansions
                                : std::max<size_t>(tune_.minPatience, expansions / tune_.patienceDiv);
    int bestFinal = INT32_MIN;
    int current = 0;
    while (true) {
        const Position& pos = pool_[current].pos;
        // A candidate to deal from.
        if (!final) {
            Position dealt = pos;
            dealt.Apply(Move::Deal());
            if (!Charge()) co_return StageOutcome::OutOfBudget;
            co_await Breath();
            if (dealt.IsWon()) co_return win(current, PackedMove::Of(Move::Deal()));
            const uint64_t h = dealt.Key();
            if (KnownWin(dealt, h, &rest)) {
                win(current, PackedMove::Of(Move::Deal()));
                win_.insert(win_.end(), rest.begin(), rest.end());
                co_return StageOutcome::Win;
            }
            if (!KnownLost(dealt, h) && !seenStarts_.Contains(h) && postSeen_.Insert(h)) {
                const int64_t s = Evaluate(dealt, h);
                uint64_t shape = 0;
                if (tune_.diverse)
                    for (int c = 0; c < kColumns; ++c) shape = shape * 131 + dealt.FaceDown(c) + 1;
                auto same = tune_.diverse ? std::find_if(cands.begin(), cands.end(),
                                                         [&](const Cand& x) { return x.shape == shape; })
                                          : cands.end();
                if (same != cands.end()) {
                    // As far as what is still hidden goes, the same place to deal from: the better one stays.
                    if (s > same->score) {
                        cands.erase(same);
                        Cand c{s, current, h, shape};
                        auto at =
                            std::upper_bound(cands.begin(), cands.end(), c,
                                             [](const Cand& x, const Cand& y) { return x.score > y.score; });
                        if (at == cands.begin()) lastGain = expanded;
                        cands.insert(at, c);
                    }
                } else if (static_cast<int>(cands.size()) < keep || s > cands.back().score) {
                    Cand c{s, current, h, shape};
                    auto at =
                        std::upper_bound(cands.begin(), cands.end(), c,
                                         [](const Cand& x, const Cand& y) { return x.score > y.score; });
                    if (at == cands.begin()) lastGain = expanded;
                    cands.insert(at, c);
                    if (static_cast<int>(cands.size()) > keep) cands.pop_back();
                }
            }
        }
        // Expand.
        ++expanded;
        GenMoves(pos, moves_);
        terms_.Of(*this, pos);
        for (const PackedMove& m : moves_) {
            Position child = pool_[current].pos;
            if (!ApplyMove(child, m)) continue;
            if (!Charge()) co_return StageOutcome::OutOfBudget;
            co_await Breath();
            if (child.IsWon()) co_return win(current, m);
            uint64_t key;
            int score;
            terms_.Child(*this, pos, child, m, &key, &score);
            if (!visited_.Insert(key)) continue;
            if (recalled_) {
                if (KnownWin(child, key, &rest)) {
                    win(current, m);
                    win_.insert(win_.end(), rest.begin(), rest.end());
                    co_return StageOutcome::Win;
                }
                if (KnownLost(child, key)) continue;
            }
            if (final && score > bestFinal) {
                bestFinal = score;
                lastGain = expanded;
            }
            heap_.push_back({score, current, m});
            std::push_heap(heap_.begin(), heap_.end());
        }
        if (heap_.empty() || expanded >= expansions || expanded - lastGain > patience) break;
        std::pop_heap(heap_.begin(), heap_.end());
        const Entry e = heap_.back();
        heap_.pop_back();
        Position next = pool_[e.parent].pos;
        ApplyMove(next, e.move);
        pool_.push_back({next, e.parent, e.move});
        current = static_cast<int>(pool_.size()) - 1;
    }
    // Not a patience stop (but after the last deal, where a stop leaves the space unsearched).
    const bool truncated = !heap_.empty() && (expanded >= expansions || final);
    const int kept = keepStages;
    if (tune_.probe > 0 && static_cast<int>(cands.size()) > kept) {
        // Which of them plays on best after the row: a short search from each tells.
        for (Cand& c : cands) {
            Position dealt = pool_[c.node].pos;
            dealt.Apply(Move::Deal());
            bool spent = false;
            c.score = co_await Probe(dealt, tune_.probe, &spent);
            if (spent) co_return StageOutcome::OutOfBudget;
        }
        std::stable_sort(cands.begin(), cands.end(),
                         [](const Cand& x, const Cand& y) { return x.score > y.score; });
    }
    if (static_cast<int>(cands.size()) > kept) cands.resize(kept);
    if (stages_.size() + cands.size() > static_cast<size_t>(tune_.maxStages)) {
        // Memory: keep no more stages.
        cands.resize(stages_.size() < static_cast<size_t>(tune_.maxStages) ? tune_.maxStages - stages_.size()
                                                                           : 0);
    }
    for (const Cand& c : cands) {
        seenStarts_.Insert(c.hash);
        StageNode sn;
        sn.pos = pool_[c.node].pos;
        sn.pos.Apply(Move::Deal());
        sn.parent = stageId;
        sn.moves = PoolPath(c.node);
        sn.moves.push_back(Move::Deal());
        sn.priority = c.score + int64_t{tune_.stageBonus} * sn.pos.DealsDone();
        stages_.push_back(std::move(sn));
        stageQueue_.push({stages_.back().priority, static_cast<int32_t>(stages_.size() - 1)});
    }
    co_return truncated ? StageOutcome::Truncated : StageOutcome::Exhausted;
}

Steps<SolveStatus> Search::Exhaust(uint64_t nodeCap, bool* capped) {
    *capped = false;
    const uint64_t stopAt = nodeCap > UINT64_MAX - nodes_ ? UINT64_MAX : nodes_ + nodeCap;
    const SearchTuning saved = tune_;
    tune_.prune = false;  // every move, but for moves between equivalent empty columns
    tune_.jitter = 0;
    compound_ = false;  // plain moves only: each position's moves are all tried anyway
    struct Frame {
        Position pos;
        uint32_t begin, next, end;  // its moves arena[begin, end), those from `next` still to try
    };
    struct Scored {
        int score;
        Move move;
    };
    KeySet seen;
    seen.Reset(1 << 12);
    const size_t maxKeys = opt_.maxPositions > 0 ? opt_.maxPositions : tune_.maxExhaustKeys;
    std::vector<Frame> stack;
    std::vector<Move> arena;  // the untried moves of every frame, one frame after the other
    std::vector<Scored> scored;
    // Pushes a frame for `p`, its moves best first: the order finds wins sooner, and
    // as every move is tried in the end it changes nothing else.
    auto push = [&](const Position& p) {
        GenMoves(p, moves_);
        if (p.DealsLeft() > 0) moves_.push_back(PackedMove::Of(Move::Deal()));
        scored.clear();
        for (const PackedMove& pm : moves_) {
            const Move m = pm.Get();
            Position child = p;
            child.Apply(m);
            scored.push_back({child.IsWon() ? INT32_MAX : Evaluate(child, 0), m});
        }
        std::stable_sort(scored.begin(), scored.end(),
                         [](const Scored& a, const Scored& b) { return a.score > b.score; });
        const auto begin = static_cast<uint32_t>(arena.size());
        for (const Scored& sc : scored) arena.push_back(sc.move);
        stack.push_back({p, begin, begin, static_cast<uint32_t>(arena.size())});
    };
    auto stop = [&](SolveStatus st, bool cap) {
        *capped = cap;
        tune_ = saved;
        compound_ = true;
        return st;
    };
    seen.Insert(Id(root_, root_.Key()));
    push(root_);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.end) {
            arena.resize(top.begin);
            stack.pop_back();
            continue;
        }
        const Move m = arena[top.next++];
        Position child = top.pos;
        child.Apply(m);
        if (!Charge()) co_return stop(SolveStatus::NoWinFound, false);
        co_await Breath();
        if (nodes_ >= stopAt) co_return stop(SolveStatus::NoWinFound, true);
        const uint64_t key = child.Key();
        std::vector<Move> rest;
        if (child.IsWon() || KnownWin(child, key, &rest)) {
            win_.clear();
            for (const Frame& f : stack) win_.push_back(arena[f.next - 1]);
            win_.insert(win_.end(), rest.begin(), rest.end());
            co_return stop(SolveStatus::Won, false);
        }
        if (KnownLost(child, key) || !seen.Insert(Id(child, key))) continue;
        // Memory: the positions remembered, and the frames on the way to this one.
        if (seen.Size() > maxKeys || stack.size() > maxKeys / 4 + 1000) {
            outOfMemory_ = true;
            co_return stop(SolveStatus::NoWinFound, true);
        }
        push(child);
    }
    // Every position reached is lost: none of them leads to a win.
    if (opt_.memory) provedLost_ = seen.Keys();
    co_return stop(SolveStatus::Unwinnable, false);
}

Steps<SolveStatus> Search::RunAttempt() {
    size_t expansions = tune_.stageExpansions;
    int keep = tune_.keep;
    for (round_ = 0; round_ < tune_.startRound; ++round_) {
        expansions = std::min(expansions * 4, tune_.maxExpansions);
        keep = std::min(keep * 2, tune_.maxStages);
    }
    while (true) {
        stages_.clear();
        stageQueue_ = {};
        seenStarts_.Reset(1024);
        bool truncated = false;
        stages_.push_back({root_, -1, {}, 0});
        seenStarts_.Insert(root_.Key());
        stageQueue_.push({0, 0});
        while (!stageQueue_.empty()) {
            const int id = stageQueue_.top().second;
            stageQueue_.pop();
            const bool final = stages_[id].pos.DealsLeft() == 0;
            const size_t budget = final ? expansions * tune_.finalFactor : expansions;
            switch (co_await RunStage(id, std::min(budget, tune_.maxExpansions), keep)) {
                case StageOutcome::Win:
                    co_return SolveStatus::Won;
                case StageOutcome::OutOfBudget:
                    co_return SolveStatus::NoWinFound;
                case StageOutcome::Truncated:
                    truncated = true;
                    break;
                case StageOutcome::Exhausted:
                    break;
            }
        }
        // A round none of whose stage searches ran out of its share means a small space:
        // search all of it (that also proves a position dead), up to a share of the work.
        // So does running out of larger rounds to try, with all that is left.
        const bool lastRound = expansions >= tune_.maxExpansions && keep >= tune_.maxStages;
        if ((!truncated && !triedExhaust_ && opt_.searchSmallSpaces) || lastRound) {
            triedExhaust_ = true;
            bool capped = false;
            const uint64_t stop = attemptStop_;
            attemptStop_ = UINT64_MAX;  // the exhaustive search has a cap of its own
            const SolveStatus st =
                co_await Exhaust(lastRound ? UINT64_MAX : std::max<uint64_t>(4 * nodes_, 2000000), &capped);
            attemptStop_ = stop;
            if (!capped || lastRound) co_return st;
        }
        expansions = std::min(expansions * 4, tune_.maxExpansions);
        keep = std::min(keep * 2, tune_.maxStages);
        ++round_;
    }
}

Steps<SolveResult> Search::Run() {
    slice_ = co_await SliceOf{};
    SolveResult result;
    auto finish = [&](SolveStatus st) {
        result.status = st;
        result.nodes = nodes_;
        result.seconds = std::chrono::duration<double>(Clock::now() - t0_).count() - pausedWall_;
        if (st == SolveStatus::Won) result.line = win_;
        result.outOfMemory = st == SolveStatus::NoWinFound && opt_.exhaustive && outOfMemory_;
        if (opt_.memory && st == SolveStatus::Won) opt_.memory->LearnWin(root_, win_);
        if (opt_.memory && st == SolveStatus::Unwinnable) {
            provedLost_.push_back(root_.Hash());
            opt_.memory->LearnLost(provedLost_);
        }
        return result;
    };
    if (root_.IsWon()) co_return finish(SolveStatus::Won);
    {
        Position q = root_;
        for (int left = q.DealsLeft();; --left) {
            stockTerm_[left] = q.Hash() ^ q.Key();
            if (left == 0) break;
            q.Apply(Move::Deal());
        }
    }
    if (opt_.memory) {
        // Answered already?
        if (auto line = opt_.memory->WinFrom(root_)) {
            win_ = std::move(*line);
            co_return finish(SolveStatus::Won);
        }
        if (opt_.memory->KnownLost(root_.Hash())) co_return finish(SolveStatus::Unwinnable);
        std::vector<uint64_t> won, lost;
        opt_.memory->Snapshot(&won, &lost);
        recalled_ = !won.empty() || !lost.empty();
        wonIds_.Reset(won.size());
        for (uint64_t h : won) wonIds_.Insert(h);
        lostIds_.Reset(lost.size());
        for (uint64_t h : lost) lostIds_.Insert(h);
    }
    if (opt_.exhaustive) {
        bool capped = false;
        co_return finish(co_await Exhaust(UINT64_MAX, &capped));
    }

    // Restarts: how long a staged search takes varies wildly with its weights and the
    // order it tries equal positions in, so it runs as a series of attempts (kRestarts). Each attempt gets a
    // node share that doubles with each cycle through the kinds; with no share set, one attempt has the whole
    // budget.
    const SearchTuning base = tune_;
    const int stride = std::max(1, opt_.attemptStride);
    for (int attempt = std::max(0, opt_.firstAttempt);; attempt += stride) {
        const int cycle = attempt / kRestartKinds;
        tune_ = base.attemptNodes == 0 ? base : Variant(base, attempt);
        const uint64_t share = base.attemptNodes == 0
                                   ? UINT64_MAX
                                   : (base.attemptNodes * kRestarts[attempt % kRestartKinds].share)
                                         << std::min(cycle, 30);
        attemptStop_ = share > UINT64_MAX - nodes_ ? UINT64_MAX : nodes_ + share;
        const SolveStatus st = co_await RunAttempt();
        if (st != SolveStatus::NoWinFound || outOfBudget_ || base.attemptNodes == 0) co_return finish(st);
    }
}

}  // namespace

Steps<SolveResult> SolveTunedInSteps(Position start, SolveOptions options, SearchTuning tuning) {
    auto search = std::make_unique<Search>(start, options, tuning);
    co_return co_await search->Run();
}

SolveResult SolveTuned(const Position& start, const SolveOptions& options, const SearchTuning& tuning) {
    return SolveTunedInSteps(start, options, tuning).Take();
}

SolveResult Solve(const Position& start, const SolveOptions& options) {
    SolveResult r = SolveTuned(start, options, SearchTuning{});
    const bool cancelled = options.cancel && options.cancel->load();
    if (r.status == SolveStatus::NoWinFound && options.lossProofPositions > 0 && !cancelled) {
        LossProofOptions proof;
        proof.maxPositions = options.lossProofPositions;
        proof.cancel = options.cancel;
        const LossProofResult p = ProveLost(start, proof);
        if (p.status == LossProofStatus::ProvedLost) r.status = SolveStatus::Unwinnable;
    }
    return r;
}

Steps<SolveResult> SolveInSteps(Position start, SolveOptions options) {
    return SolveTunedInSteps(std::move(start), std::move(options), SearchTuning{});
}

}  // namespace solver
