#pragma once
// Where the saved game's move log lives in the store, and in which form.
//
// The log of slot R is the store's log "_currentTurns_" + R: one row per entry
// (table/MoveLog.h), so a save writes the rows of its own entries only. The text
// value of that same key says which form the saved game has: kLogInRows for the
// rows; any other text is the log itself in the text form every earlier save of
// the game wrote ("False|0|C3|5|C7|=..."), read as it always was and moved to
// rows by the next save, in that save's batch. The empty text is the empty log,
// whatever rows an earlier game left (a new game empties the text first).
#include <string>
#include <vector>

#include "core/PreferenceStore.h"
#include "table/Table.h"

namespace Spider {

// The text of "_currentTurns_" + R while the log is kept in rows.
inline constexpr const char* kLogInRows = "rows";

// Writes the table's log for the slot: the rows its last actions added, the cut
// of the ones taken back, and the form marker. Call it inside the save's batch.
void SaveMoveLog(core::PreferenceStore& store, const std::string& slot, const table::Table& table);

// The saved log of the slot, read over the table laid out from the same save.
// Throws std::invalid_argument, saying what is wrong, when it does not read or
// does not fit the table.
std::vector<table::LogEntry> LoadMoveLog(core::PreferenceStore& store, const std::string& slot,
                                         const table::Table& table);

}  // namespace Spider
