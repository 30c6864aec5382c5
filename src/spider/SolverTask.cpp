#include "spider/SolverTask.h"

#include <algorithm>
#include <chrono>

#ifdef __EMSCRIPTEN__
#include <emscripten/threading.h>
#endif

#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/Pile.h"
#include "spider/Turn.h"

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

namespace {

SolverTable SolverTableOf(const table::Table& t) {
    SolverTable out;
    const table::PileStrings piles = t.Piles();
    for (int c = 0; c < solver::kColumns; ++c) out.columns[c] = piles.columns[c];
    for (int s = 0; s < solver::kStockPiles; ++s) out.stock[s] = piles.stock[s];
    out.completedRuns = t.CompletedRuns();
    return out;
}

}  // namespace

table::Table ModelOf(const BoardSPDR& b) {
    table::Table t;
    auto cards = [](const Pile* p) {
        std::vector<table::Card> out;
        if (!p) return out;
        out.reserve(p->cards.size());
        for (const Card* c : p->cards) {
            table::Card m;
            m.id = static_cast<uint8_t>(c->id);
            m.rank = static_cast<uint8_t>(c->rank.empty() ? 0 : solver::RankFromLetter(c->rank[0]));
            m.suit =
                static_cast<uint8_t>(c->suit.empty() ? 0 : std::max(0, solver::SuitFromLetter(c->suit[0])));
            m.faceUp = c->isFlip;
            out.push_back(m);
        }
        return out;
    };
    for (int i = 0; i < table::kColumns && i < static_cast<int>(b.colomns.size()); ++i)
        t.columns[i] = cards(b.colomns[i]);
    for (int i = 0; i < table::kStockPiles && i < static_cast<int>(b.foundations.size()); ++i)
        t.stock[i] = cards(b.foundations[i]);
    for (int i = 0; i < table::kRunPiles && i < static_cast<int>(b.drops.size()); ++i)
        t.runs[i] = cards(b.drops[i]);
    for (const Turn& e : b.lastTurn) {
        const auto source = table::PileId::FromCode(b.getPileTextIndex(e.source).substr(0, 2));
        if (!source || (e.type != "0" && e.type != "1" && e.type != "2"))
            break;  // no entry after it can be undone
        t.log.push_back({e.isFlip, static_cast<table::Action>(e.type[0]), e.card ? e.card->id : -1, *source});
    }
    t.won = b.WIN;
    return t;
}

SolverTable TableOf(const BoardSPDR& board) { return SolverTableOf(ModelOf(board)); }

std::vector<UndoTable> TablesBackByUndo(const BoardSPDR& board, int maxPresses) {
    std::vector<UndoTable> out;
    table::Table model = ModelOf(board);
    // Entries the model could not read (only a damaged save has them) end the list.
    if (model.log.size() != board.lastTurn.size()) return out;
    int presses = 0;
    while (model.CanUndo() && presses < maxPresses) {
        // One press: a completed run is never left alone, the entry under it goes too.
        bool again = true;
        while (again) {
            if (!model.UndoStep(&again)) return out;
        }
        ++presses;
        out.push_back({presses, SolverTableOf(model)});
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
    m.turns = board.lastTurn.size();
    if (!board.lastTurn.empty()) {
        const Turn& t = board.lastTurn.back();
        m.lastCard = t.card;
        m.lastSource = t.source;
        m.lastType = t.type;
    }
    return m;
}

}  // namespace Spider
