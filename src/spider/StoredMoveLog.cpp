#include "spider/StoredMoveLog.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/PlayerPrefs.h"
#include "deals/Deal.h"
#include "solver/Card.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/Pile.h"
#include "table/MoveLog.h"

namespace Spider {

namespace {

std::string LogKey(const std::string& slot) { return "_currentTurns_" + slot; }

}  // namespace

void SaveMoveLog(core::PreferenceStore& store, const std::string& slot, const table::Table& table) {
    const std::string key = LogKey(slot);
    // Rows left beside a log of the text form belong to no saved game: the log
    // is written whole, over them.
    const bool inRows = store.GetString(key) == kLogInRows;
    const size_t stored = inRows ? store.LogCount(key) : 0;
    const table::LogWrite plan = table::PlanLogWrite(
        table, stored, [&](size_t seq) { return store.LogRowAt(key, static_cast<long long>(seq)); });
    if (plan.cut || !inRows) store.CutLog(key, static_cast<long long>(plan.keep));
    for (size_t i = 0; i < plan.rows.size(); ++i)
        store.PutLogRow(key, static_cast<long long>(plan.keep + i), plan.rows[i]);
    store.SetString(key, kLogInRows);
}

std::vector<table::LogEntry> LoadMoveLog(core::PreferenceStore& store, const std::string& slot,
                                         const table::Table& table) {
    const std::string key = LogKey(slot);
    const std::string text = store.GetString(key);
    std::string error;
    if (text == kLogInRows) {
        std::vector<table::LogRowText> rows;
        for (core::LogRow& row : store.LogRows(key)) rows.emplace_back(row.seq, std::move(row.text));
        auto log = table::ReadLogRows(table, rows, &error);
        if (!log) throw std::invalid_argument("the saved move log does not read: " + error);
        return std::move(*log);
    }
    auto log = table::Table::ReadLog(table, text, &error);
    if (!log) throw std::invalid_argument("the saved move log does not read: " + error);
    table::Table check = table;
    check.log = *log;
    if (const auto problem = check.LogProblem())
        throw std::invalid_argument("the saved move log does not fit the table: " + *problem);
    // Checked as its rows will be, entry by entry on the table as it was then.
    std::vector<table::LogRowText> rows;
    for (std::string& row : table::AllRowTexts(check)) rows.emplace_back(rows.size(), std::move(row));
    if (!table::ReadLogRows(table, rows, &error))
        throw std::invalid_argument("the saved move log does not fit the table: " + error);
    return std::move(*log);
}

// ------------------------------------------------------------------ the board of card views

namespace {

// The board's piles as a table, and the way between its piles and cards and
// the table's.
struct BoardTable {
    table::Table table;
    const BoardSPDR& board;

    explicit BoardTable(const BoardSPDR& b) : board(b) {
        // The cards as they lie, numbered as they come: a card's number only has
        // to tell it from the others for the time of the call. Cards still in the
        // deck holder are on no pile of the table.
        int next = 0;
        const auto take = [&](std::vector<table::Card>& to, const Pile* from) {
            for (const Card* c : from->cards) {
                table::Card t;
                t.id = static_cast<uint8_t>(next++);
                t.rank = static_cast<uint8_t>(
                    std::max(0, solver::RankFromLetter(c->rank.empty() ? '?' : c->rank[0])));
                t.suit = static_cast<uint8_t>(
                    std::max(0, solver::SuitFromLetter(c->suit.empty() ? '?' : c->suit[0])));
                t.faceUp = c->isFlip;
                to.push_back(t);
            }
        };
        for (int i = 0; i < table::kColumns; ++i) take(table.columns[i], b.colomns[i]);
        for (int i = 0; i < table::kStockPiles; ++i) take(table.stock[i], b.foundations[i]);
        for (int i = 0; i < table::kRunPiles; ++i) take(table.runs[i], b.drops[i]);
        if (next > 255) throw std::logic_error("the board holds more cards than a pack");
    }

    std::optional<table::PileId> IdOf(const Pile* pile) const {
        for (int i = 0; i < table::kColumns; ++i)
            if (board.colomns[i] == pile) return table::PileId::Column(i);
        for (int i = 0; i < table::kStockPiles; ++i)
            if (board.foundations[i] == pile) return table::PileId::Stock(i);
        for (int i = 0; i < table::kRunPiles; ++i)
            if (board.drops[i] == pile) return table::PileId::Run(i);
        return std::nullopt;
    }
    Pile* PileOf(table::PileId id) const {
        switch (id.kind) {
            case table::PileKind::Column:
                return board.colomns[id.index];
            case table::PileKind::Stock:
                return board.foundations[id.index];
            case table::PileKind::Run:
                return board.drops[id.index];
        }
        return nullptr;
    }
    table::LogEntry Entry(const Turn& t) const {
        table::LogEntry e;
        e.turned = t.isFlip;
        e.action = static_cast<table::Action>(t.type.empty() ? '?' : t.type[0]);
        const auto source = IdOf(t.source);
        if (!source || (t.type != "0" && t.type != "1" && t.type != "2"))
            throw std::logic_error("the move log holds an entry the table does not know");
        e.source = *source;
        if (t.card) {
            const auto pile = IdOf(t.card->pile());
            const int index = t.card->pile() ? t.card->pile()->IndexOf(t.card) : -1;
            // A card in the deck holder is on no pile of the table: named by no place.
            if (!pile || index < 0) return e;
            e.card = (*table.PileOf(*pile))[index].id;
        }
        return e;
    }
    Turn TurnOf(const table::LogEntry& e) const {
        Card* card = nullptr;
        if (e.card >= 0)
            if (const auto at = table.Find(e.card)) card = PileOf(at->first)->cards[at->second];
        return Turn(e.turned, card, PileOf(e.source), std::string(1, static_cast<char>(e.action)));
    }
};

}  // namespace

void SaveMoveLog(const BoardSPDR& board, const std::string& slot) {
    core::PreferenceStore& store = core::PlayerPrefs::Store();
    BoardTable bt(board);
    const std::string key = LogKey(slot);
    const size_t n = board.lastTurn.size();
    // Only the newest entries are taken over; the stored rows below them stand
    // for the rest, unless none of those entries matches its row.
    const bool inRows = store.GetString(key) == kLogInRows;
    const size_t stored = inRows ? store.LogCount(key) : 0;
    for (const size_t tail : {std::min<size_t>(n, 4), n}) {
        const size_t first = n - tail;
        bt.table.log.clear();
        for (size_t i = first; i < n; ++i) bt.table.log.push_back(bt.Entry(board.lastTurn[i]));
        const table::LogWrite plan = table::PlanLogWrite(
            bt.table, stored > first ? stored - first : 0,
            [&](size_t seq) { return store.LogRowAt(key, static_cast<long long>(seq + first)); });
        if (plan.keep == 0 && first > 0) continue;  // the change lies deeper
        const size_t keep = first + plan.keep;
        if (stored > keep || !inRows) store.CutLog(key, static_cast<long long>(keep));
        for (size_t i = 0; i < plan.rows.size(); ++i)
            store.PutLogRow(key, static_cast<long long>(keep + i), plan.rows[i]);
        store.SetString(key, kLogInRows);
        return;
    }
}

void LoadMoveLog(BoardSPDR& board, const std::string& slot) {
    const BoardTable bt(board);
    for (const table::LogEntry& e : LoadMoveLog(core::PlayerPrefs::Store(), slot, bt.table))
        board.lastTurn.push_back(bt.TurnOf(e));
}

}  // namespace Spider
