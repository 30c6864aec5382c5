#include "deals/StartPosition.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "deals/Deal.h"
#include "spider/ParametersSPDR.h"

namespace Spider {

namespace {

constexpr const char* kSuits = "HDCS";

int SuitIndex(char s) {
    for (int i = 0; i < 4; ++i)
        if (kSuits[i] == s) return i;
    return -1;
}

int RankIndex(char r) {
    for (size_t i = 0; i < ParametersSPDR::RANKS.size(); ++i)
        if (ParametersSPDR::RANKS[i][0] == r) return static_cast<int>(i);
    return -1;
}

[[noreturn]] void Fault(const Deal& d, const std::string& what) {
    throw std::invalid_argument("deal " + d.id + ": " + what);
}

// How many sets of each suit (in "HDCS" order) the pack of the deal's rule holds.
std::array<int, 4> SetsOfRule(const Deal& d) {
    if (d.Rules == "0") return {0, 0, 0, 8};
    if (d.Rules == "1") return {4, 0, 0, 4};
    if (d.Rules == "2") return {2, 2, 2, 2};
    Fault(d, "\"" + d.Rules + "\" is not a rule of the game");
}

struct Counts {
    int cards[13][4] = {};
};

// Counts the cards of one pile string, checking each code and the face digits.
void CountPile(const Deal& d, const std::string& pile, const std::string& where, int expected, bool topFaceUp,
               Counts& counts) {
    if (pile.size() % 3 != 0) Fault(d, where + " ends in a broken card code");
    const int n = static_cast<int>(pile.size() / 3);
    if (n != expected)
        Fault(d, where + " holds " + std::to_string(n) + " cards instead of " + std::to_string(expected));
    for (int i = 0; i < n; ++i) {
        const std::string code = pile.substr(static_cast<size_t>(i) * 3, 3);
        const int r = RankIndex(code[0]), s = SuitIndex(code[1]);
        if (r < 0 || s < 0 || (code[2] != '0' && code[2] != '1'))
            Fault(d, "\"" + code + "\" in " + where + " is not a card code");
        const bool faceUp = code[2] == '1';
        if (faceUp != (topFaceUp && i == n - 1))
            Fault(d, "card " + std::to_string(i + 1) + " of " + where + " lies face " +
                         (faceUp ? "up" : "down"));
        ++counts.cards[r][s];
    }
}

}  // namespace

void StartPosition::Check(const Deal& d) {
    const std::array<int, 4> sets = SetsOfRule(d);
    if (d.StartFoundations.size() != kStockPiles)
        Fault(d, std::to_string(d.StartFoundations.size()) + " stock piles instead of " +
                     std::to_string(kStockPiles));
    if (d.StartColomns.size() != kColumnCards.size())
        Fault(d, std::to_string(d.StartColomns.size()) + " columns instead of " +
                     std::to_string(kColumnCards.size()));
    Counts counts;
    for (size_t i = 0; i < d.StartFoundations.size(); ++i)
        CountPile(d, d.StartFoundations[i], "stock pile " + std::to_string(i), kStockPileCards, false,
                  counts);
    for (size_t i = 0; i < d.StartColomns.size(); ++i)
        CountPile(d, d.StartColomns[i], "column " + std::to_string(i), kColumnCards[i], true, counts);
    for (int s = 0; s < 4; ++s)
        for (int r = 0; r < 13; ++r)
            if (counts.cards[r][s] != sets[s])
                Fault(d, "the position holds " + std::to_string(counts.cards[r][s]) + " of " +
                             ParametersSPDR::RANKS[r] + kSuits[s] + " where the pack of rule " + d.Rules +
                             " has " + std::to_string(sets[s]));
}

}  // namespace Spider
