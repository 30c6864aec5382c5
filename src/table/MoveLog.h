#pragma once
// The move log as it is kept in the store: one row per entry, entry n (0 the
// oldest) at sequence number n, so that a save writes only the entries it adds
// and deletes only the ones taken back, whatever the length of the game.
//
// A row's text is an entry of the log's text form without its "=":
// "True|0|C3|5|C7|" (turned, type, the card's pile and place, the source pile).
// The card is named by where it lies right after its action. The log is taken
// back newest first, so whenever an entry is taken back the table is exactly as
// it was right after that entry: the place written with the entry holds for as
// long as the entry is in the log, and its row never has to be written again.
//
// Reading rows back therefore binds them from the newest down, walking back over
// a copy of the table (Table::UndoStep), each entry checked against the table
// before it is taken back on the copy.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "table/Table.h"

namespace table {

// One stored row: its sequence number and its text.
using LogRowText = std::pair<long long, std::string>;

// The row text of an entry on the table right after its action.
std::string EntryRowText(const Table& after, const LogEntry& entry);

// What a save writes so that the stored rows become the table's log: the first
// `keep` rows stay, the rows from `keep` on are deleted when `cut`, and `rows`
// are written at keep, keep + 1, ...
struct LogWrite {
    size_t keep = 0;
    bool cut = false;
    std::vector<std::string> rows;
};

// Compares the table's log with the rows stored (`storedCount` of them, the text
// of row n by `storedAt(n)`) from the newest entry down, and stops at the first
// entry whose row is stored as it would be written now: below it the log is as
// stored, because the log changes only at its newest end and every action is
// saved. A save after one action costs the same whatever the log's length.
// Below an entry that cannot be taken back on the table (a log that does not
// belong to it, and will not read back over it) entries are written as the
// table lies.
LogWrite PlanLogWrite(const Table& table, size_t storedCount,
                      const std::function<std::optional<std::string>(size_t)>& storedAt);

// Every entry's row text, oldest first: a whole log written anew (a log read in
// the text form, moved to rows).
std::vector<std::string> AllRowTexts(const Table& table);

// Reads stored rows (in sequence order) back over the table they were saved with:
// the entries, oldest first; none and *error when the numbers are not 0, 1, 2...,
// a row does not read, names no card or a card that cannot be the one of its
// action, or cannot be taken back on the table as it was right after it.
std::optional<std::vector<LogEntry>> ReadLogRows(const Table& table, const std::vector<LogRowText>& rows,
                                                 std::string* error = nullptr);

}  // namespace table
