/*
 * Turns a line of solver moves into text and back, and plays it out on a table. LineToText and
 * LineFromText agree on one form, so what one writes the other reads. Replay works on its own copy
 * of the table and plays each step through Table::Apply, after checks of its own that let it name
 * the step that failed.
 */
#include "table/Line.h"

#include <sstream>

namespace table {

std::string MoveText(const solver::Move& m) {
    if (m.IsDeal()) return "d";
    return std::to_string(m.from) + "." + std::to_string(m.index) + ">" + std::to_string(m.to);
}

std::string LineToText(const std::vector<solver::Move>& line) {
    std::string out;
    for (const solver::Move& m : line) {
        if (!out.empty()) out += ' ';
        out += MoveText(m);
    }
    return out;
}

std::optional<std::vector<solver::Move>> LineFromText(const std::string& text, std::string* error) {
    std::vector<solver::Move> line;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == "d") {
            line.push_back(solver::Move::Deal());
            continue;
        }
        int from = -1, index = -1, to = -1;
        char dot = 0, arrow = 0;
        std::istringstream t(token);
        // The token must end right after the last number: "3.5>7" reads as 3, 5, 7 and reaches the
        // end, while "3.5>7x" stops at the x and is refused.
        if (!(t >> from >> dot >> index >> arrow >> to) || dot != '.' || arrow != '>' || !t.eof() ||
            from < 0 || from >= kColumns || to < 0 || to >= kColumns || index < 0 || index >= kCards) {
            if (error)
                *error = "step " + std::to_string(line.size() + 1) + " is not a step of a line: " + token;
            return std::nullopt;
        }
        line.push_back(solver::Move::Run(from, index, to));
    }
    return line;
}

ReplayResult Replay(Table t, const std::vector<solver::Move>& line) {
    ReplayResult result;
    for (const solver::Move& m : line) {
        // Steps after the winning one are neither checked nor counted.
        if (t.won) break;
        const std::string step = "step " + std::to_string(result.steps + 1);
        if (m.IsDeal()) {
            if (!t.CanDeal()) {
                result.failure = step + ": no stock pile left to deal";
                return result;
            }
        } else if (m.index >= static_cast<int>(t.columns[m.from].size())) {
            // This test comes before the rules are asked because the refusal text below reads the
            // card at m.index, which has to exist by then.
            result.failure = step + " (" + MoveText(m) + "): no such card";
            return result;
        } else if (!t.CanPlayerMove(m.from, m.index, m.to)) {
            result.failure = step + " (" + MoveText(m) + "): the rules refuse " +
                             t.columns[m.from][m.index].Code().substr(0, 2) + " onto column " +
                             std::to_string(m.to);
            return result;
        }
        t.Apply(m);
        ++result.steps;
    }
    result.won = t.won;
    if (!result.won)
        result.failure = "the line ends without a win (" + std::to_string(t.CompletedRuns() * kRunLength) +
                         " cards in completed runs)";
    return result;
}

}  // namespace table
