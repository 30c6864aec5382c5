/*
 * Runs several searches of one position on worker threads and merges what they report into one
 * result. Each worker calls SolveTuned on its own share of the restart attempts and then reports
 * under one mutex. The first win or proof is kept and raises the shared stop flag, which every
 * search holds as its cancel flag. The calling thread does not search: it waits, passes on the
 * caller's cancel and joins the workers before it reads the result.
 */
#include "solver/Portfolio.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "solver/SearchTuning.h"

namespace solver {

int PortfolioThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : std::min(static_cast<int>(cores), kMaxPortfolioThreads);
}

SolveResult SolvePortfolio(const Position& start, const SolveOptions& options, int threads) {
    return SolvePortfolioTuned(start, options, SearchTuning{}, threads);
}

SolveResult SolvePortfolioTuned(const Position& start, const SolveOptions& options,
                                const SearchTuning& tuning, int threads) {
    if (threads <= 1 || options.exhaustive) return SolveTuned(start, options, tuning);
    const auto t0 = std::chrono::steady_clock::now();
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
    int running = threads;
    uint64_t nodes = 0;
    std::optional<SolveResult> answer;  // the first win or proof
    SolveResult none;                   // what a search that found nothing says
    if (options.cancel && options.cancel->load()) stop = true;
    const int stride = std::max(1, options.attemptStride);
    auto search = [&](int i) {
        SolveOptions o = options;
        o.cancel = &stop;
        // With firstAttempt 3, stride 2 and 4 threads, search i starts at 3 + 2i and steps by 8,
        // so together they take 3, 5, 7, 9, 11, ... with no attempt run twice.
        o.firstAttempt = std::max(0, options.firstAttempt) + i * stride;
        o.attemptStride = stride * threads;
        o.searchSmallSpaces = options.searchSmallSpaces && i == 0;  // one search proves for all
        SolveResult r;
        try {
            r = SolveTuned(start, o, tuning);
        } catch (const std::exception&) {
            // Out of memory, say: this one found nothing, the others go on.
        }
        std::lock_guard<std::mutex> lock(mutex);
        nodes += r.nodes;
        // Tested and set under the mutex, so a second answer arriving later cannot replace the
        // first.
        if (!answer && r.status != SolveStatus::NoWinFound) {
            answer = std::move(r);
            stop = true;
        } else if (!answer) {
            none.outOfMemory = none.outOfMemory || r.outOfMemory;
        }
        --running;
        ended.notify_all();
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads));
    for (int i = 0; i < threads; ++i) pool.emplace_back(search, i);
    {
        // The caller's cancel reaches the searches through `stop`.
        std::unique_lock<std::mutex> lock(mutex);
        while (running > 0) {
            if (options.cancel && options.cancel->load()) stop = true;
            // The caller's flag cannot signal this condition variable, hence the 2 ms timeout;
            // waiting also releases the mutex so that workers can report.
            ended.wait_for(lock, std::chrono::milliseconds(2));
        }
    }
    // The workers hold references to the locals above, so they must end before this function
    // returns.
    for (std::thread& t : pool) t.join();
    SolveResult out = answer ? std::move(*answer) : none;
    out.nodes = nodes;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return out;
}

}  // namespace solver
