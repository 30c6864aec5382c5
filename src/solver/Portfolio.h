#pragma once
// Several searches of one position at once, each on a thread of its own: the
// solver's schedule of restarts (Solver.h) is shared out among them, search i of K
// running attempts i, i + K, i + 2K, ... of it, so that the later restarts, the ones
// that win the hard tables, start at once instead of after the earlier ones. The
// first search that answers (a win, or the proof that none exists) ends the others.
// They all use the memory given (SearchMemory is safe from several threads).
//
//   solver::SolveResult r = solver::SolvePortfolio(pos, {.maxSeconds = 1}, solver::PortfolioThreads());
#include "solver/Solver.h"

namespace solver {

constexpr int kMaxPortfolioThreads = 4;

// The searches to run at once on this machine: its cores, at most kMaxPortfolioThreads
// (1 when the number of cores is not known).
int PortfolioThreads();

// The budget of `options` is each search's own (with cpuSeconds, each thread's CPU
// time); `options.cancel` stops them all; SolveResult::nodes counts the positions of
// all of them. With threads <= 1, or an exhaustive search, this is Solve(start, options).
SolveResult SolvePortfolio(const Position& start, const SolveOptions& options, int threads);

struct SearchTuning;
// The same with given weights and shares (SearchTuning.h; SolvePortfolio uses the defaults).
SolveResult SolvePortfolioTuned(const Position& start, const SolveOptions& options,
                                const SearchTuning& tuning, int threads);

}  // namespace solver
