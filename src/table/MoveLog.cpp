#include "table/MoveLog.h"

#include <algorithm>

namespace table {

namespace {

// The piles of a table with no log, not won: the copy a log is walked back over.
Table PilesOnly(const Table& t) {
    Table copy;
    copy.columns = t.columns;
    copy.stock = t.stock;
    copy.runs = t.runs;
    return copy;
}

// Takes back one entry on a copy that holds no log of its own.
bool TakeBack(Table& copy, const LogEntry& entry) {
    copy.log.assign(1, entry);
    const bool done = copy.UndoStep().has_value();
    copy.log.clear();
    return done;
}

void Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The entry can be the action that left the table as it is: what UndoStep
// leaves to the log's author is checked here.
std::optional<std::string> NotItsAction(const Table& after, const LogEntry& e) {
    const std::vector<Card>* source = after.PileOf(e.source);
    if (!source) return "its source is no pile of the table";
    const auto at = e.card >= 0 ? after.Find(e.card) : std::nullopt;
    switch (e.action) {
        case Action::Move:
            // The moved run lies on a column and is one face-up run up to its top;
            // the card it left was face up already, or was turned up by it.
            if (!at || at->first.kind != PileKind::Column || !after.IsRunFrom(at->first.index, at->second) ||
                !after.columns[at->first.index][at->second].faceUp)
                return "its card is not the bottom of a run on a column";
            if (source->empty() ? !e.turned : !source->back().faceUp)
                return "the column its run came from does not show the card it left";
            break;
        case Action::Deal:
            // Rows are dealt from the first stock pile that holds cards.
            if (e.source.kind != PileKind::Stock || !source->empty())
                return "its stock pile is not the one dealt last";
            for (int p = 0; p < e.source.index; ++p)
                if (!after.stock[p].empty()) return "its stock pile is not the one dealt last";
            break;
        case Action::Removal: {
            int filled = after.FreeRunPile();
            filled = filled < 0 ? kRunPiles - 1 : filled - 1;
            if (!at || filled < 0 || at->first != PileId::Run(filled) || at->second != kRunLength - 1)
                return "its card is not the ace of the run removed last";
            if (e.turned && !source->empty() && !source->back().faceUp)
                return "the column it turned a card on shows no card turned up";
            break;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string EntryRowText(const Table& after, const LogEntry& e) {
    std::string s = e.turned ? "True|" : "False|";
    s += static_cast<char>(e.action);
    s += '|';
    if (const auto at = e.card >= 0 ? after.Find(e.card) : std::nullopt)
        s += at->first.Code() + "|" + std::to_string(at->second) + "|";
    else
        s += "null|-1|";
    s += e.source.Code() + "|";
    return s;
}

LogWrite PlanLogWrite(const Table& table, size_t storedCount,
                      const std::function<std::optional<std::string>(size_t)>& storedAt) {
    LogWrite plan;
    std::vector<std::string> added;  // newest first
    std::optional<Table> copy;       // made only when an entry has to be taken back
    const Table* now = &table;
    bool walking = true;
    for (size_t i = table.log.size(); i-- > 0;) {
        const LogEntry& e = table.log[i];
        std::string text = EntryRowText(*now, e);
        if (i < storedCount && storedAt(i) == text) {
            plan.keep = i + 1;
            break;
        }
        added.push_back(std::move(text));
        if (i == 0 || !walking) continue;
        if (!copy) {
            copy = PilesOnly(table);
            now = &*copy;
        }
        // A log that cannot be taken back here (a table laid out by hand) is
        // written on as the table now lies: it reads back over it no more anyway.
        walking = TakeBack(*copy, e);
    }
    plan.cut = storedCount > plan.keep;
    plan.rows.assign(added.rbegin(), added.rend());
    return plan;
}

std::vector<std::string> AllRowTexts(const Table& table) {
    return PlanLogWrite(table, 0, [](size_t) { return std::nullopt; }).rows;
}

std::optional<std::vector<LogEntry>> ReadLogRows(const Table& table, const std::vector<LogRowText>& rows,
                                                 std::string* error) {
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].first <= rows[i - 1].first) {
            Fail(error, "the move log's entries are not in order at entry " + std::to_string(rows[i].first));
            return std::nullopt;
        }
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].first != static_cast<long long>(i)) {
            Fail(error, "the move log has no entry " + std::to_string(i));
            return std::nullopt;
        }
    std::vector<LogEntry> read(rows.size());
    Table copy = PilesOnly(table);
    for (size_t i = rows.size(); i-- > 0;) {
        const std::string& text = rows[i].second;
        const std::string where = "entry " + std::to_string(i) + " \"" + text + "\" of the move log: ";
        std::string why;
        const auto one = Table::ReadLog(copy, text + "=", &why);
        if (!one || one->size() != 1 || text.find('=') != std::string::npos) {
            Fail(error, where + (one ? std::string("it is not one entry") : why));
            return std::nullopt;
        }
        const LogEntry& e = one->front();
        if (const auto wrong = NotItsAction(copy, e)) {
            Fail(error, where + *wrong);
            return std::nullopt;
        }
        if (!TakeBack(copy, e)) {
            Fail(error, where + "it cannot be taken back");
            return std::nullopt;
        }
        read[i] = e;
    }
    return read;
}

}  // namespace table
