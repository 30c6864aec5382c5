#pragma once
// The start position of a deal of the table, as the game deals it: five stock
// piles of ten face-down cards and ten columns of 5, 5, 5, 5, 5, 5, 6, 6, 6, 6
// cards (the last four cards of a deal go to columns 9 down to 6), face down
// but for the top card of each column; together exactly the pack of the rule in
// the suits the table is written in: rule "0" eight sets of spades, rule "1"
// four sets of spades and four of hearts, rule "2" two sets of each suit.
#include <array>

namespace Spider {

class Deal;

class StartPosition {
public:
    static constexpr int kStockPiles = 5;
    static constexpr int kStockPileCards = 10;
    static constexpr std::array<int, 10> kColumnCards{5, 5, 5, 5, 5, 5, 6, 6, 6, 6};

    // Throws std::invalid_argument naming the first fault of the record's
    // start position.
    static void Check(const Deal& deal);
};

}  // namespace Spider
