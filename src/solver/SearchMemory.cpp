/*
 * Remembers winning lines and lost positions by hash, and turns a stored line into moves that fit
 * the position asked about. A won hash only points to a line and a step in it: WinFrom rebuilds
 * that position, renumbers columns if needed and replays the rest before answering, while a lost
 * hash is answered by lookup alone. Entries in won_ index lines_, so the two are emptied together.
 * The followed line is kept apart from them, outside the max_ limit, and is looked up first.
 */
#include "solver/SearchMemory.h"

#include "solver/Solver.h"

namespace solver {

namespace {

bool SameColumn(const Position& a, int ca, const Position& b, int cb) {
    const int n = a.ColumnSize(ca);
    if (n != b.ColumnSize(cb) || a.FaceDown(ca) != b.FaceDown(cb)) return false;
    for (int i = 0; i < n; ++i)
        if (a.CardAt(ca, i) != b.CardAt(cb, i)) return false;
    return true;
}

}  // namespace

std::optional<std::vector<Move>> SearchMemory::RestFor(const Position& p, const Position& start,
                                                       const std::vector<Move>& moves, size_t steps) {
    Position q = start;
    for (size_t i = 0; i < steps; ++i) q.Apply(moves[i]);
    std::vector<Move> rest(moves.begin() + static_cast<std::ptrdiff_t>(steps), moves.end());
    if (!(q == p)) {
        // A column permutation of p: column `to[c]` of p holds what column c of q holds.
        int to[kColumns];
        // Keeps identical columns from sharing a target: if q has columns 0 and 1 empty and p has
        // 0 and 4 empty, to[0] = 0 and to[1] = 4.
        bool used[kColumns] = {};
        for (int c = 0; c < kColumns; ++c) {
            to[c] = -1;
            for (int d = 0; d < kColumns && to[c] < 0; ++d)
                if (!used[d] && SameColumn(q, c, p, d)) {
                    to[c] = d;
                    used[d] = true;
                }
            if (to[c] < 0) return std::nullopt;  // another position with the same hash
        }
        // The index stays, as matched columns hold the same cards at the same depth. With to[2] =
        // 5 and to[7] = 0, a run from 2 to 7 becomes one from 5 to 0.
        for (Move& m : rest)
            if (!m.IsDeal()) m = Move::Run(to[m.from], m.index, to[m.to]);
    }
    if (!ReplayWins(p, rest)) return std::nullopt;
    return rest;
}

std::optional<std::vector<Move>> SearchMemory::WinFrom(const Position& p) const {
    Position start;
    std::vector<Move> moves;
    size_t steps = 0;
    {
        // Copies the line out so that the replay in RestFor runs without holding up other threads.
        std::lock_guard<std::mutex> lock(mutex_);
        const uint64_t h = p.Hash();
        if (const auto f = followedAt_.find(h); f != followedAt_.end()) {
            start = followed_.start;
            moves = followed_.moves;
            steps = f->second;
        } else {
            const auto it = won_.find(h);
            if (it == won_.end()) return std::nullopt;
            const Line& line = lines_[it->second.line];
            start = line.start;
            moves = line.moves;
            steps = it->second.steps;
        }
    }
    if (auto rest = RestFor(p, start, moves, steps)) return rest;
    // Not the followed line's position after all (another with its hash): any other line known.
    std::lock_guard<std::mutex> lock(mutex_);
    // Looked up afresh, because the lock was released and MakeRoom may have emptied lines_
    // meanwhile.
    const auto it = won_.find(p.Hash());
    if (it == won_.end()) return std::nullopt;
    const Line& line = lines_[it->second.line];
    return RestFor(p, line.start, line.moves, it->second.steps);
}

bool SearchMemory::KnownLost(uint64_t hash) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lost_.count(hash) > 0;
}

// Drops everything in the three containers or nothing. `more` counts hashes already held too: with
// max_ 10, 6 won and 3 lost, adding 2 clears them all.
void SearchMemory::MakeRoom(size_t more) {
    if (won_.size() + lost_.size() + more <= max_) return;
    won_.clear();
    lost_.clear();
    lines_.clear();
}

void SearchMemory::LearnWin(const Position& start, const std::vector<Move>& line) {
    if (line.size() + 1 > max_) return;
    std::vector<uint64_t> hashes;
    hashes.reserve(line.size() + 1);
    Position p = start;
    for (const Move& m : line) {
        hashes.push_back(p.Hash());
        if (!p.IsLegal(m)) return;  // not a line from this position: learn nothing
        p.Apply(m);
    }
    if (!p.IsWon()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    MakeRoom(hashes.size());
    // Taken after MakeRoom, which may have reset lines_ to empty.
    const auto id = static_cast<uint32_t>(lines_.size());
    lines_.push_back({start, line});
    for (size_t i = 0; i < hashes.size(); ++i) {
        // A shorter way already known from a position stays.
        auto [it, fresh] = won_.try_emplace(hashes[i], At{id, static_cast<uint32_t>(i)});
        // Compares moves left to the win: a known line of 30 at step 10 leaves 20, so a new line
        // of 25 at step 8, leaving 17, replaces it.
        if (!fresh && lines_[it->second.line].moves.size() - it->second.steps > line.size() - i)
            it->second = At{id, static_cast<uint32_t>(i)};
    }
}

void SearchMemory::Follow(const Position& start, const std::vector<Move>& line) {
    if (!ReplayWins(start, line)) return;  // not a line from this position: nothing changes
    // Called before the lock below, since LearnWin takes the same non-recursive mutex.
    LearnWin(start, line);
    std::unordered_map<uint64_t, uint32_t> at;
    Position p = start;
    for (size_t i = 0; i < line.size(); ++i) {
        at[p.Hash()] = static_cast<uint32_t>(i);  // a position met twice: the shorter way on
        p.Apply(line[i]);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Both members change under one lock, as the steps in followedAt_ count moves of followed_.
    followed_ = {start, line};
    followedAt_ = std::move(at);
}

void SearchMemory::LearnLost(const std::vector<uint64_t>& hashes) {
    if (hashes.size() > max_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    MakeRoom(hashes.size());
    lost_.insert(hashes.begin(), hashes.end());
}

void SearchMemory::Snapshot(std::vector<uint64_t>* won, std::vector<uint64_t>* lost) const {
    std::lock_guard<std::mutex> lock(mutex_);
    won->clear();
    lost->clear();
    won->reserve(won_.size());
    lost->reserve(lost_.size());
    for (const auto& [h, at] : won_) won->push_back(h);
    // These may outlive their won_ entries after MakeRoom; a hash in both maps is listed twice.
    for (const auto& [h, at] : followedAt_) won->push_back(h);
    lost->assign(lost_.begin(), lost_.end());
}

// Counts won_ only, so a followed line's positions may be missing here.
size_t SearchMemory::WonPositions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return won_.size();
}

size_t SearchMemory::LostPositions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lost_.size();
}

// Unlike MakeRoom, forgets the followed line as well.
void SearchMemory::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    followed_ = {};
    followedAt_.clear();
    won_.clear();
    lost_.clear();
    lines_.clear();
}

}  // namespace solver
