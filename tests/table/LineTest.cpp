// A winning line: its stored text and its replay over the table's rules, the
// check behind every deal the game ships.
#include <gtest/gtest.h>

#include <random>

#include "Dealt.h"
#include "solver/Dealer.h"
#include "solver/Solver.h"
#include "table/Line.h"

namespace {

using tabletest::Gen;

TEST(LineReplay, AFoundLineWinsThroughTheTablesRulesAndAWrongOneFails) {
    Gen gen(77);
    const solver::DealtPiles d = solver::DealRandom(0, gen);
    const solver::SolveResult r = solver::Solve(d.ToPosition(), {.maxSeconds = 20});
    ASSERT_EQ(r.status, solver::SolveStatus::Won);
    table::PileStrings piles;
    for (int i = 0; i < table::kColumns; ++i) piles.columns[i] = d.columns[i];
    for (int i = 0; i < table::kStockPiles; ++i) piles.stock[i] = d.stock[i];
    const auto start = table::Table::FromPiles(*table::RuleSuits(0), piles);
    ASSERT_TRUE(start);

    // Through the stored text of the line, as the companion file keeps it.
    const auto stored = table::LineFromText(table::LineToText(r.line));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, r.line);
    const table::ReplayResult won = table::Replay(*start, *stored);
    EXPECT_TRUE(won.won) << won.failure;
    EXPECT_EQ(won.steps, static_cast<int>(r.line.size()));

    // The same line cut short does not win; a step the rules refuse is named.
    auto shortLine = *stored;
    shortLine.resize(shortLine.size() / 2);
    const table::ReplayResult cut = table::Replay(*start, shortLine);
    EXPECT_FALSE(cut.won);
    EXPECT_NE(cut.failure.find("without a win"), std::string::npos) << cut.failure;
    auto wrong = *stored;
    wrong.insert(wrong.begin(), solver::Move::Run(0, 0, 1));  // a face-down card
    const table::ReplayResult refused = table::Replay(*start, wrong);
    EXPECT_FALSE(refused.won);
    EXPECT_NE(refused.failure.find("step 1 (0.0>1): the rules refuse"), std::string::npos) << refused.failure;
    auto beyond = *stored;
    beyond.insert(beyond.begin(), solver::Move::Run(0, 40, 1));
    EXPECT_NE(table::Replay(*start, beyond).failure.find("no such card"), std::string::npos);
}

TEST(LineReplay, StepsThatDoNotReadNameTheirPlace) {
    for (const char* text : {"3.4>5 d 12>3", "3.4>10", "x", "3.4>5>6", "-1.0>2"}) {
        std::string error;
        EXPECT_FALSE(table::LineFromText(text, &error)) << text;
        EXPECT_NE(error.find("step "), std::string::npos) << error;
    }
    const auto empty = table::LineFromText("");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

}  // namespace
