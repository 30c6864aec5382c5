// The table model on its own: its rules against the solver's over many random
// games, undo back to the deal, the stored log, and the automatic move's target.
#include <gtest/gtest.h>

#include <random>

#include "Dealt.h"
#include "solver/Dealer.h"
#include "table/Table.h"

namespace {

using table::Action;
using table::PileId;
using table::Table;

using tabletest::Dealt;
using tabletest::Gen;

// The given columns, and the rest of the four-suit pack face down in the stock.
Table Lay(const std::vector<std::string>& columns) {
    // Columns not given stay empty strings, so a test names just the columns it needs.
    table::PileStrings piles;
    for (size_t i = 0; i < columns.size(); ++i) piles.columns[i] = columns[i];
    // Starting from the rule's whole pack keeps the card count right: what the columns use is
    // taken out, and what remains becomes the stock.
    std::vector<table::Card> rest = table::Pack(*table::RuleSuits(2));
    for (const auto& col : columns)
        for (size_t k = 0; k < col.size(); k += 3) {
            // A code is three characters: rank, suit and face digit. Comparing the first two lets
            // "QS1" match the queen of spades whichever way the pack's card faces.
            auto it = std::find_if(rest.begin(), rest.end(), [&](const table::Card& c) {
                return c.Code().substr(0, 2) == col.substr(k, 2);
            });
            // One copy goes per code named, so a card's twin stays for the stock. A code with no
            // copy left is passed over here and shows up when FromPiles checks the piles.
            if (it != rest.end()) rest.erase(it);
        }
    // Cards are dealt round the five piles in turn: cards 0, 5 and 10 go to pile 0, card 7 to pile
    // 2.
    for (size_t k = 0; k < rest.size(); ++k) piles.stock[k % 5] += rest[k].Code();
    std::string error;
    auto t = Table::FromPiles(*table::RuleSuits(2), piles, &error);
    EXPECT_TRUE(t) << error;
    // EXPECT_TRUE doesn't end the function, so a refused layout still needs a value to return; the
    // empty table avoids reading an empty optional.
    return t.value_or(Table{});
}

std::string Col(const Table& t, int c) { return Table::PileString(t.columns[c]); }

// Which cards lie in each stock pile, bottom first.
std::vector<std::vector<int>> StockIds(const Table& t) {
    // The pack holds twins that give the same code, so a pile string can't tell when two of them
    // have changed places. The ids can.
    std::vector<std::vector<int>> ids;
    for (const auto& pile : t.stock) {
        ids.emplace_back();
        for (const auto& c : pile) ids.back().push_back(c.id);
    }
    return ids;
}

// ------------------------------------------------------------------ agreement with the solver

// Over random games of each rule, the table allows exactly the moves the
// solver allows, and after every move the two see the same piles; undoing
// every entry then gives back the deal exactly.
TEST(TableAgreement, TheTableAndTheSolverAllowTheSameMovesAndSeeTheSamePiles) {
    int removals = 0;
    for (int rule : {0, 1, 2}) {
        for (unsigned seed = 1; seed <= 25; ++seed) {
            SCOPED_TRACE("rule " + std::to_string(rule) + " seed " + std::to_string(seed));
            // The rule is far smaller than 7919, so no two games share a generator seed: rule 1
            // with seed 2 gives 15839.
            Gen gen(seed * 7919 + rule);
            Table t = Dealt(rule, gen);
            const table::PileStrings start = t.Piles();
            const auto startStock = StockIds(t);
            // The position is taken from the table once. From here each side applies the moves by
            // itself, so a difference in their rules can't be hidden by copying the state again.
            solver::Position p = t.ToPosition();
            for (int step = 0; step < 250 && !t.won; ++step) {
                std::vector<solver::Move> legal;
                // Every card is tried against every column, its own included, so wrong refusals
                // and wrong permissions both show.
                for (int c = 0; c < table::kColumns; ++c)
                    for (int i = 0; i < static_cast<int>(t.columns[c].size()); ++i)
                        for (int to = 0; to < table::kColumns; ++to) {
                            const auto m = solver::Move::Run(c, i, to);
                            const bool mine = t.CanPlayerMove(c, i, to);
                            ASSERT_EQ(mine, p.IsLegal(m)) << m.ToString() << "\n" << p.ToString();
                            if (mine) legal.push_back(m);
                        }
                ASSERT_EQ(t.CanDeal(), p.IsLegal(solver::Move::Deal()));
                // The deal joins the list as one entry, as likely to be picked as any single card
                // move.
                if (t.CanDeal()) legal.push_back(solver::Move::Deal());
                if (legal.empty()) break;
                // The list can't be empty after the break above. Passing its size relies on Range
                // leaving out the upper bound.
                const auto m = legal[gen.Range(0, static_cast<int>(legal.size()))];
                const auto changes = t.Apply(m);
                ASSERT_TRUE(changes) << m.ToString();
                EXPECT_FALSE(changes->empty());
                p.Apply(m);
                ASSERT_EQ(t.CompletedRuns(), p.CompletedRuns());
                // Apply also takes a finished run off the table, and each of its cards is a change
                // that ends in a Run pile. Thirteen such changes count as one run.
                removals +=
                    std::count_if(changes->begin(), changes->end(),
                                  [](const table::Change& c) { return c.to.kind == table::PileKind::Run; }) /
                    table::kRunLength;
                for (int c = 0; c < table::kColumns; ++c)
                    ASSERT_EQ(Col(t, c), p.Columns()[c]) << "column " << c;
                for (int s = 0; s < table::kStockPiles; ++s)
                    ASSERT_EQ(Table::PileString(t.stock[s]), p.Stock()[s]) << "stock pile " << s;
                // The stored log reads back as it was written.
                if (step % 17 == 0) {
                    std::string error;
                    const auto read = Table::ReadLog(t, t.LogText(), &error);
                    ASSERT_TRUE(read) << error;
                    EXPECT_EQ(*read, t.log);
                }
            }
            EXPECT_EQ(t.LogProblem(), std::nullopt);
            t.won = false;  // a won game is not taken back by the player, but its log can be
            // UndoStep does the work in the condition and returns false once the log has nothing
            // left, which ends the loop.
            while (t.UndoStep()) {
            }
            EXPECT_TRUE(t.log.empty());
            for (int c = 0; c < table::kColumns; ++c)
                EXPECT_EQ(Col(t, c), start.columns[c]) << "column " << c;
            EXPECT_EQ(StockIds(t), startStock);
            EXPECT_EQ(t.Piles().stock, start.stock) << "the stock lies face down again";
        }
    }
    EXPECT_GT(removals, 0) << "random play completed no run: the removal went unchecked";
}

// ------------------------------------------------------------------ the rules in small tables

TEST(TableRules, WhatCanBePickedAndWhereItGoes) {
    // Indices count from the bottom of a column, from 0. In column 0 the face-down nine is 0, the
    // king 1, the queen 2 and the jack 3; column 3 is empty.
    Table t = Lay({"9H0KS1QS1JS1", "QH1JS1", "AC1", "", "2D1", "TS1"});
    struct Case {
        const char* name;
        int column, index, to;
        bool allowed;
    };
    const Case cases[] = {
        {"a same-suit run onto any suit one rank higher", 0, 2, 1, false},  // Q on J: wrong rank
        {"a run from its king into an empty column", 0, 1, 3, true},
        {"a face-down card is never picked", 0, 0, 3, false},
        {"a mixed-suit pile is no run", 1, 0, 3, false},
        {"a single top card onto a card one rank higher", 1, 1, 3, true},
        {"nothing goes on an ace", 4, 0, 2, false},
        {"an ace goes on a two of another suit", 2, 0, 4, true},
        {"a card onto its own column", 5, 0, 5, false},
        {"a jack onto a queen of another suit", 0, 3, 1, false},  // QH is covered by JS
        {"a ten onto the jack", 5, 0, 0, true},
        {"no such column", 5, 0, 10, false},
    };
    // No case plays its move, so they share one table and their order doesn't matter.
    for (const Case& c : cases) EXPECT_EQ(t.CanPlayerMove(c.column, c.index, c.to), c.allowed) << c.name;
}

TEST(TableRules, AMoveTurnsTheCardBeneathCostsAPointAndUndoesExactly) {
    Table t = Lay({"9H05C1", "6D1", ""});
    t.points = 500;
    // The arguments are the source column, the index of the lowest card taken and the target
    // column: here the five at index 1 of column 0, onto the six.
    const auto changes = t.PlayerMove(0, 1, 1);
    ASSERT_TRUE(changes);
    EXPECT_EQ(Col(t, 0), "9H1");
    EXPECT_EQ(Col(t, 1), "6D15C1");
    ASSERT_EQ(changes->size(), 2u);  // the five goes, the nine turns where it lies
    // A card turned in place is reported as a change whose two ends are equal.
    EXPECT_EQ(changes->at(1).from, changes->at(1).to);
    EXPECT_EQ(t.points, 499);
    EXPECT_EQ(t.moves, 1);
    // The fields are whether a card was turned, the action (0 for a move), the card's place and
    // the pile it came from. C1|1 is the five, now above the six in column 1.
    EXPECT_EQ(t.LogText(), "True|0|C1|1|C0|=");
    ASSERT_TRUE(t.UndoStep());
    EXPECT_EQ(Col(t, 0), "9H05C1");
    EXPECT_EQ(Col(t, 1), "6D1");
    EXPECT_EQ(t.points, 498) << "an undone move costs a point too";
    EXPECT_EQ(t.moves, 1) << "undo never lowers the move count";
    EXPECT_FALSE(t.UndoStep()) << "nothing left to take back";
}

TEST(TableRules, ARowGoesOnEveryColumnEvenEmptyOnesAndComesBackInOrder) {
    Table t = Lay({"KS1", "", "2H1"});
    const auto before = t.Piles();
    const auto stockBefore = StockIds(t);
    // Read before the deal, because the card leaves the stock pile with it.
    const int top = t.stock[0].back().id;
    ASSERT_TRUE(t.DealRow());
    for (int c = 0; c < table::kColumns; ++c) EXPECT_TRUE(t.columns[c].back().faceUp) << c;
    EXPECT_EQ(t.columns[1].size(), 1u);
    EXPECT_EQ(t.columns[0].back().id, top) << "the stock pile's top card goes to the first column";
    // Action 1 is a deal. It names no single card, hence null and -1, and F0 is the stock pile it
    // took.
    EXPECT_EQ(t.LogText(), "False|1|null|-1|F0|=");
    ASSERT_TRUE(t.UndoStep());
    for (int c = 0; c < table::kColumns; ++c) EXPECT_EQ(Col(t, c), before.columns[c]);
    EXPECT_EQ(StockIds(t), stockBefore) << "the cards come back in their former order";
    EXPECT_EQ(t.Piles().stock, before.stock) << "and face down";
}

TEST(TableRules, ACompletedRunLeavesForAHundredPointsAndItsUndoTakesBackTheMoveToo) {
    std::string run;
    // King down to two, twelve cards: the ace waits in the other column to complete the run.
    for (char r : std::string("KQJT98765432")) run += std::string(1, r) + "S1";
    Table t = Lay({"7D0" + run, "AS1"});
    t.points = 500;
    ASSERT_FALSE(t.CompletedRunAt(0));
    ASSERT_TRUE(t.PlayerMove(1, 0, 0));
    // Unlike Apply, PlayerMove leaves the finished run lying in its column. The caller asks
    // CompletedRunAt and then calls RemoveRun as a second action with its own log entry.
    ASSERT_TRUE(t.CompletedRunAt(0));
    EXPECT_FALSE(t.RemoveRun(1)) << "no run there";
    ASSERT_TRUE(t.RemoveRun(0));
    EXPECT_EQ(Col(t, 0), "7D1");
    EXPECT_EQ(Table::PileString(t.runs[0]).substr(0, 3), "KS1");
    // 500 less one for the move, plus a hundred for the run.
    EXPECT_EQ(t.points, 599);
    // Taking the lowest face-up card is logged as turning the one beneath, even
    // from a column it leaves empty.
    EXPECT_EQ(t.LogText(), "True|0|D0|12|C1|=True|2|D0|12|C0|=");
    bool more = false;
    ASSERT_TRUE(t.UndoStep(&more));
    EXPECT_TRUE(more) << "the move that completed the run goes back after it";
    EXPECT_EQ(Col(t, 0), "7D0" + run + "AS1");
    // Taking back the removal returns the hundred, 599 to 499, without the extra point that
    // undoing a move costs.
    EXPECT_EQ(t.points, 499);
    ASSERT_TRUE(t.UndoStep(&more));
    EXPECT_FALSE(more);
    EXPECT_EQ(Col(t, 1), "AS1");
}

TEST(TableRules, TheEighthRunWinsAndAWonTableTakesNoAction) {
    table::PileStrings piles;
    std::string run;
    for (char r : std::string("KQJT98765432A")) run += std::string(1, r) + "S1";
    for (int i = 0; i < 8; ++i) piles.runs[i] = run;
    // Eight spade runs are exactly the one-suit pack, so the columns and the stock may stay empty.
    // The win is found from the piles alone, with no move played.
    const auto t = Table::FromPiles(*table::RuleSuits(0), piles);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->won);
    EXPECT_FALSE(t->CanDeal());
    EXPECT_FALSE(t->CanUndo());
}

// ------------------------------------------------------------------ damaged input

TEST(TableInput, PilesThatAreNotTheRulesPackAreRefusedWithTheirReason) {
    Gen gen(3);
    // A full deal already uses both copies of each card, so one more ace of spades finds none left
    // in the pack.
    const table::PileStrings good = Dealt(2, gen).Piles();
    struct Case {
        const char* name;
        std::function<void(table::PileStrings&)> damage;
        const char* says;
    };
    const Case cases[] = {
        {"a card too many", [](auto& p) { p.columns[0] += "AS1"; }, "left in the pack"},
        {"a card missing", [](auto& p) { p.columns[0].erase(0, 3); }, "not on the table"},
        {"no card code", [](auto& p) { p.columns[1].replace(0, 3, "XS1"); }, "not a card code"},
        {"a face digit that is no digit", [](auto& p) { p.columns[1][2] = '7'; }, "not a card code"},
        {"a broken code", [](auto& p) { p.stock[2].pop_back(); }, "not whole card codes"},
        {"a suit the rule has not", [](auto& p) { p.stock[2].replace(1, 1, "X"); }, "not a card code"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one damage from adding to the next.
        table::PileStrings piles = good;
        c.damage(piles);
        std::string error;
        EXPECT_FALSE(Table::FromPiles(*table::RuleSuits(2), piles, &error)) << c.name;
        // The reason is checked as well as the refusal, so a case turned down on other grounds
        // fails.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    // The same piles undamaged are accepted, which ties the refusals above to the damage.
    EXPECT_TRUE(Table::FromPiles(*table::RuleSuits(2), good));
    EXPECT_FALSE(table::RuleSuits(3));
}

TEST(TableInput, StoredLogsThatDoNotReadAreRefused) {
    Table t = Lay({"9H05C1", "6D1", ""});
    ASSERT_TRUE(t.PlayerMove(0, 1, 1));
    ASSERT_TRUE(Table::ReadLog(t, t.LogText()));
    // Reading checks the form and that the places exist; it doesn't play the entries. This log
    // therefore reads although no row was dealt on this table.
    ASSERT_TRUE(Table::ReadLog(t, "false|0|C1|1|C0|=TRUE|1|null|-1|F0|="));  // any letter case
    // In order: no truth word, an unknown action, an unknown pile letter, an index with no card, a
    // word for a number, a move without a card, a missing field, text before the end sign, and a
    // stock pile beyond F4.
    const char* bad[] = {
        "Maybe|0|C1|1|C0|=", "False|7|C1|1|C0|=",   "False|0|C1|1|X0|=",
        "False|0|C1|9|C0|=", "False|0|C1|one|C0|=", "False|0|null|-1|C0|=",
        "False|0|C1|1|=",    "False|0|C1|1|C0|x=",  "False|1|null|-1|F5|=",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(Table::ReadLog(t, text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // A log that reads but could not have been played is found by the check.
    Table wrong = t;
    wrong.log = *Table::ReadLog(t, "False|1|null|-1|F0|=");
    EXPECT_TRUE(wrong.LogProblem());
    EXPECT_EQ(t.LogProblem(), std::nullopt);
}

// ------------------------------------------------------------------ the automatic move's target

TEST(TableTarget, ATapPrefersItsSuitThenAnyThenEmptyAndRepeatedTapsCycleBack) {
    // The five of clubs, tapped again and again where each tap took it: onto
    // the six of clubs with the longer run, the other six of clubs, the six of
    // hearts, the empty column, and back where it started.
    Table t = Lay({"5C1", "6H1", "7C16C1", "", "6C1", "KD1", "KH1", "KH1", "KC1", "KC1"});
    // The id follows the card from column to column, where its index changes: 1 after the first
    // tap, 0 once it lies alone.
    const int five = t.columns[0][0].id;
    int column = 0;
    // The first tap empties column 0, so two columns are then free. Column 3 must still come
    // before column 0, which the cycle keeps for last.
    for (int expected : {2, 4, 1, 3, 0}) {
        const auto at = t.Find(five);
        ASSERT_TRUE(at);
        // TargetFor chooses and remembers the card but moves nothing. PlayerMove below must leave
        // that memory alone, or the next tap would start the order afresh.
        const auto target = t.TargetFor(at->first.index, at->second, true);
        ASSERT_EQ(target, expected) << "from column " << column;
        EXPECT_EQ(t.autoMoveLastCard, five);
        ASSERT_TRUE(t.PlayerMove(at->first.index, at->second, *target));
        column = *target;
    }
    t.Forget();
    EXPECT_EQ(t.autoMoveLastCard, -1);
    EXPECT_TRUE(t.autoMovePiles.empty());
    // The last tap brought the five home to column 0, so column 3 is again the one empty column.
    EXPECT_EQ(t.TargetFor(5, 0, true), 3) << "a king goes only into an empty column";
    // Column 6 holds a single king at index 0.
    EXPECT_EQ(t.TargetFor(6, 1, true), std::nullopt) << "no card there";
}

}  // namespace
