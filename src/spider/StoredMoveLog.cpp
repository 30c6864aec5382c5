#include "spider/StoredMoveLog.h"

#include <algorithm>
#include <stdexcept>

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

}  // namespace Spider
