#pragma once
// What earlier searches learned: positions known to win, each with the rest of a
// winning line from it, and positions proved lost. A search given a memory
// (SolveOptions::memory) answers at once from a position it holds, stops as soon
// as it reaches a position known to win, leaves out the positions known to be lost,
// and adds what it finds: every position along a winning line it finds, and every
// position of a space it searched whole without a win.
//
// Positions are told apart by Position::Hash, which counts the stock still to deal,
// so one memory may serve several games. Once the stock is empty a position and its
// column permutations share a Hash: a line learned from one is renumbered for the other. It holds at most
// `maxPositions` positions; when a new answer does not fit, what was learned before goes and the new answer
// stays (the newest is the one the next question is most likely about). Safe to
// use from several threads at once.
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "solver/Position.h"

namespace solver {

class SearchMemory {
public:
    explicit SearchMemory(size_t maxPositions = 1'000'000) : max_(maxPositions) {}

    // A winning line from p, when one is known (by p's Hash; checked by replaying it).
    std::optional<std::vector<Move>> WinFrom(const Position& p) const;
    bool KnownLost(uint64_t hash) const;
    // Every position along `line` (which must win from `start`) wins.
    void LearnWin(const Position& start, const std::vector<Move>& line);
    // The line the player was shown from `start` (which must win from it): a position
    // along it answers with the rest of this line ahead of any other line known, so that
    // a player who plays the move shown is shown the line's next move, not the first
    // move of another line (which may well lead straight back). The last line followed
    // stays until another one is followed or the memory is cleared; it is learned too.
    void Follow(const Position& start, const std::vector<Move>& line);
    // These positions (by Hash) are lost.
    void LearnLost(const std::vector<uint64_t>& hashes);
    // The hashes known to win and known to be lost, for a search to look up without a lock.
    void Snapshot(std::vector<uint64_t>* won, std::vector<uint64_t>* lost) const;
    size_t WonPositions() const;
    size_t LostPositions() const;
    void Clear();

private:
    struct At {
        uint32_t line;   // index in lines_
        uint32_t steps;  // moves of the line already made on the way to this position
    };
    void MakeRoom(size_t more);  // under the lock
    // The rest of `moves` from step `steps` of the line from `start`, renumbered for p
    // (a column permutation of the position it reaches), when it wins from p.
    static std::optional<std::vector<Move>> RestFor(const Position& p, const Position& start,
                                                    const std::vector<Move>& moves, size_t steps);
    size_t max_;
    mutable std::mutex mutex_;
    struct Line {
        Position start;
        std::vector<Move> moves;
    };
    std::vector<Line> lines_;
    std::unordered_map<uint64_t, At> won_;
    std::unordered_set<uint64_t> lost_;
    Line followed_;
    std::unordered_map<uint64_t, uint32_t> followedAt_;  // Hash -> moves of followed_ made to reach it
};

}  // namespace solver
