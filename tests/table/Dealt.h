#pragma once
// A seeded deal laid out as a table, for the table's tests.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "solver/Dealer.h"
#include "table/Table.h"

namespace tabletest {

// A seeded generator with the game's Range(lo, hiExclusive).
struct Gen {
    std::mt19937 rng;
    explicit Gen(unsigned seed) : rng(seed) {}
    int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(rng); }
};

// The game's deal of the rule from the generator, as a table.
inline table::Table Dealt(int rule, Gen& gen) {
    const auto dealt = solver::DealRandom(rule, gen);
    table::PileStrings piles;
    for (int i = 0; i < table::kColumns; ++i) piles.columns[i] = dealt.columns[i];
    for (int i = 0; i < table::kStockPiles; ++i) piles.stock[i] = dealt.stock[i];
    std::string error;
    auto t = table::Table::FromPiles(*table::RuleSuits(rule), piles, &error);
    EXPECT_TRUE(t) << error;
    return t.value_or(table::Table{});
}

}  // namespace tabletest
