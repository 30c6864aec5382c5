#include "spider/SolverTask.h"

#include <algorithm>

#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/Pile.h"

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

// The table as plain lists of cards with their faces, in which undo can be
// played out without touching the board: columns 0-9, stock piles 10-14,
// completed-run piles 15-22.
struct Model {
    struct Entry {
        const Card* card;
        bool faceUp;
    };
    static constexpr int kStock = 10, kDrops = 15;
    std::vector<std::vector<Entry>> piles;
    std::vector<const Pile*> boardPiles;

    explicit Model(const BoardSPDR& b) {
        auto add = [&](const Pile* p) {
            boardPiles.push_back(p);
            std::vector<Entry> cards;
            cards.reserve(p->cards.size());
            for (const Card* c : p->cards) cards.push_back({c, c->isFlip});
            piles.push_back(std::move(cards));
        };
        for (const Pile* p : b.colomns) add(p);
        for (const Pile* p : b.foundations) add(p);
        for (const Pile* p : b.drops) add(p);
    }

    int IndexOfPile(const Pile* p) const {
        for (size_t i = 0; i < boardPiles.size(); ++i)
            if (boardPiles[i] == p) return static_cast<int>(i);
        return -1;
    }

    SolverTable Table() const {
        SolverTable t;
        auto text = [](const std::vector<Entry>& cards) {
            std::string s;
            s.reserve(cards.size() * 3);
            for (const Entry& e : cards) s += e.card->index() + (e.faceUp ? "1" : "0");
            return s;
        };
        for (int c = 0; c < solver::kColumns && c < kStock; ++c)
            if (c < static_cast<int>(piles.size())) t.columns[c] = text(piles[c]);
        for (int s = 0; s < solver::kStockPiles; ++s)
            if (kStock + s < static_cast<int>(piles.size())) t.stock[s] = text(piles[kStock + s]);
        for (size_t d = kDrops; d < piles.size(); ++d) t.completedRuns += piles[d].empty() ? 0 : 1;
        return t;
    }

    // Takes back one entry of the log as the undo button does; false when the
    // entry does not fit this table.
    bool Undo(const Turn& e) {
        const int source = IndexOfPile(e.source);
        if (source < 0) return false;
        auto& src = piles[source];
        if (e.isFlip && !src.empty()) src.back().faceUp = false;
        if (e.type == "0") {
            if (source >= kStock) return false;
            for (auto& pile : piles) {
                auto it =
                    std::find_if(pile.begin(), pile.end(), [&](const Entry& x) { return x.card == e.card; });
                if (it == pile.end()) continue;
                if (&pile == &src) return false;
                src.insert(src.end(), it, pile.end());
                pile.erase(it, pile.end());
                return true;
            }
            return false;
        }
        if (e.type == "1") {
            if (source < kStock || source >= kDrops) return false;
            for (int c = kStock - 1; c >= 0; --c) {
                if (piles[c].empty()) continue;
                Entry top = piles[c].back();
                piles[c].pop_back();
                top.faceUp = false;
                src.push_back(top);
            }
            return true;
        }
        if (e.type == "2") {
            if (source >= kStock) return false;
            int last = -1;  // the last completed run that was laid down
            for (int d = kDrops; d < static_cast<int>(piles.size()); ++d)
                if (!piles[d].empty()) last = d;
            if (last < 0) return false;
            src.insert(src.end(), piles[last].begin(), piles[last].end());
            piles[last].clear();
            return true;
        }
        return false;
    }
};

}  // namespace

SolverTable TableOf(const BoardSPDR& board) { return Model(board).Table(); }

std::vector<UndoTable> TablesBackByUndo(const BoardSPDR& board, int maxPresses) {
    std::vector<UndoTable> out;
    Model model(board);
    const std::vector<Turn>& log = board.lastTurn;
    size_t left = log.size();
    int presses = 0;
    while (left > 0 && presses < maxPresses) {
        // One press: a completed run is never left alone, the entry under it goes too.
        bool again = true;
        while (again && left > 0) {
            const Turn& e = log[left - 1];
            if (!model.Undo(e)) return out;
            --left;
            again = e.type == "2";
        }
        ++presses;
        out.push_back({presses, model.Table()});
    }
    return out;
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
