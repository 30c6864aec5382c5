#include "spider/SolverTask.h"

#include <algorithm>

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

TableMark MarkOf(const BoardSPDR& board) {
    TableMark m;
    m.dealId = board.deal.id;
    m.turns = board.Model().log.size();
    if (!board.Model().log.empty()) m.last = board.Model().log.back();
    return m;
}

}  // namespace Spider
