#include "spider/SolverTask.h"

#include <algorithm>
#include <chrono>

#ifdef __EMSCRIPTEN__
#include <emscripten/threading.h>
#endif

#include "spider/BoardSPDR.h"

namespace Spider {

std::optional<solver::Position> SolverTable::ToPosition(std::string* error) const {
    return solver::Position::TryFromPiles(columns, stock, completedRuns, error);
}

bool SolverTable::AllFaceUp() const {
    for (const std::string& s : stock)
        if (!s.empty()) return false;
    for (const std::string& c : columns)
        for (size_t i = 2; i < c.size(); i += 3)
            if (c[i] == '0') return false;
    return true;
}

SolverTable TableOf(const table::Table& t) {
    SolverTable out;
    const table::PileStrings piles = t.Piles();
    for (int c = 0; c < solver::kColumns; ++c) out.columns[c] = piles.columns[c];
    for (int s = 0; s < solver::kStockPiles; ++s) out.stock[s] = piles.stock[s];
    out.completedRuns = t.CompletedRuns();
    return out;
}

SolverTable TableOf(const BoardSPDR& board) { return TableOf(board.Model()); }

std::vector<UndoTable> TablesBackByUndo(const BoardSPDR& board, int maxPresses) {
    std::vector<UndoTable> out;
    table::Table model = board.Model();
    int presses = 0;
    while (model.CanUndo() && presses < maxPresses) {
        // One press: a completed run is never left alone, the entry under it goes too.
        bool again = true;
        while (again) {
            if (!model.UndoStep(&again)) return out;
        }
        ++presses;
        out.push_back({presses, TableOf(model)});
    }
    return out;
}

std::shared_ptr<solver::SearchMemory> TableSearchMemory() {
    // Half a million positions: some tens of megabytes at most.
    static const auto memory = std::make_shared<solver::SearchMemory>(500'000);
    return memory;
}

namespace {

std::vector<std::weak_ptr<SlicedWork>>& SlicedWorks() {
    static std::vector<std::weak_ptr<SlicedWork>> works;
    return works;
}

}  // namespace

bool SearchThreadsAvailable() {
#ifdef __EMSCRIPTEN__
    // The same code is linked with threads and without: the module tells.
    return emscripten_has_threading_support();
#else
    return true;
#endif
}

void AddSlicedWork(std::weak_ptr<SlicedWork> work) { SlicedWorks().push_back(std::move(work)); }

bool SearchSlicesPending() {
    auto& works = SlicedWorks();
    works.erase(std::remove_if(works.begin(), works.end(), [](const auto& w) { return w.expired(); }),
                works.end());
    return !works.empty();
}

bool RunSearchSlices(double seconds, uint64_t sliceNodes) {
    using Clock = std::chrono::steady_clock;
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto& works = SlicedWorks();
    // Turns one after the other, so that the hint and the winnable mark both go on.
    while (SearchSlicesPending()) {
        for (size_t i = 0; i < works.size(); ++i) {
            // A turn may start a search or drop one: the list is looked up again each time.
            std::shared_ptr<SlicedWork> work = works[i].lock();
            if (!work) continue;
            if (work->Turn(sliceNodes)) works[i].reset();
        }
        if (Clock::now() >= end) break;
    }
    return SearchSlicesPending();
}

TableMark MarkOf(const BoardSPDR& board) {
    TableMark m;
    m.dealId = board.deal.id;
    m.turns = board.Model().log.size();
    if (!board.Model().log.empty()) m.last = board.Model().log.back();
    return m;
}

}  // namespace Spider
