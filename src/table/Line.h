#pragma once
// A line of play from a deal's start: the solver's moves, their stored text
// ("d" for a dealt row, "F.I>T" for the run from card I of column F onto
// column T, separated by spaces) and their replay over the table's rules.
#include <optional>
#include <string>
#include <vector>

#include "solver/Position.h"
#include "table/Table.h"

namespace table {

std::string MoveText(const solver::Move& move);
std::string LineToText(const std::vector<solver::Move>& line);
// None, with *error naming the step, when a step does not read.
std::optional<std::vector<solver::Move>> LineFromText(const std::string& text, std::string* error = nullptr);

struct ReplayResult {
    bool won = false;
    int steps = 0;        // steps played before the end or the failure
    std::string failure;  // why the line does not win, empty when it does
};

// Plays the line from the table as a player would (each run a completed move
// leaves goes at once); a step the rules refuse ends the replay.
ReplayResult Replay(Table table, const std::vector<solver::Move>& line);

}  // namespace table
