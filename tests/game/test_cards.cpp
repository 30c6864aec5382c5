#include <gtest/gtest.h>

#include <map>

#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "deals/Deal.h"
#include "spider/BoardActions.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/Const.h"
#include "spider/Pile.h"
#include "table/Table.h"

using namespace Spider;

namespace {

// A board without a screen: the deck holder and one column to read onto.
class CardsTest : public ::testing::Test {
protected:
    core::MemoryPreferenceStore store;
    engine::View root{"table"};
    BoardSPDR* board = nullptr;
    PileSPDR* column = nullptr;

    void SetUp() override {
        core::PlayerPrefs::Use(&store);
        board = root.AddComponent<BoardSPDR>();
        board->stock = root.AddChild<engine::View>("Stock")->AddComponent<Stack>();
        column = root.AddChild<engine::View>("C0")->AddComponent<PileSPDR>();
        board->colomns.push_back(column);
    }
    void TearDown() override { core::PlayerPrefs::Use(nullptr); }

    void Pack(int rule, int mainSuit = 3, int secondSuit = 0) {
        store.SetInt("_Rule", rule);
        store.SetInt("_MainSuit", mainSuit);
        store.SetInt("_SecondSuit", secondSuit);
        board->CreateDeck();
    }
    std::string ColumnText() const { return Deal::CardsToStringWithFlip(column->cards); }
};

}  // namespace

TEST(FitsOnto, RankSuccessionKingDownToAce) {
    struct Case {
        const char* t;
        const char* d;
        bool fits;
    };
    const Case cases[] = {
        {"K", "Q", true},  {"2", "A", true},  {"A", "K", false}, {"A", "2", false},
        {"Q", "Q", false}, {"K", "J", false}, {"3", "2", true},  {"T", "9", true},
        {"Q", "K", false}, {"J", "T", true},  {"A", "A", false}, {"X", "Q", false},
    };
    // The table's relation on two cards of those ranks; a letter that is no rank fits nothing.
    auto fits = [](const char* t, const char* d) {
        const int tr = solver::RankFromLetter(t[0]), dr = solver::RankFromLetter(d[0]);
        if (tr <= 0 || dr <= 0) return false;
        table::Card lower, upper;
        lower.rank = static_cast<uint8_t>(tr);
        upper.rank = static_cast<uint8_t>(dr);
        return table::Fits(upper, lower);
    };
    for (const Case& c : cases) EXPECT_EQ(fits(c.t, c.d), c.fits) << c.d << " on " << c.t;
}

TEST_F(CardsTest, PackOfEachRuleVariant) {
    struct Case {
        int rule, mainSuit, secondSuit;
        std::map<std::string, int> perSuit;
        std::vector<std::string> suits;
    };
    const Case cases[] = {
        {0, 3, 0, {{"S", 104}}, {"S", "S", "S", "S"}},
        {0, 0, 3, {{"H", 104}}, {"H", "H", "H", "H"}},
        {1, 3, 0, {{"S", 52}, {"H", 52}}, {"S", "S", "H", "H"}},
        {1, 2, 1, {{"C", 52}, {"D", 52}}, {"C", "C", "D", "D"}},
        {2, 0, 1, {{"S", 26}, {"C", 26}, {"D", 26}, {"H", 26}}, {"S", "C", "D", "H"}},
    };
    for (const Case& c : cases) {
        Pack(c.rule, c.mainSuit, c.secondSuit);
        EXPECT_EQ(Const::SUITS, c.suits) << "rule " << c.rule;
        ASSERT_EQ(board->pack.size(), 104u);
        EXPECT_EQ(board->stock->cards.size(), 104u) << "every card is made into the deck holder";
        std::map<std::string, int> perSuit;
        std::map<std::string, int> perCard;
        for (Card* card : board->pack) {
            ++perSuit[card->suit];
            ++perCard[card->index()];
            EXPECT_FALSE(card->isFlip);
            EXPECT_EQ(card->pile(), board->stock);
        }
        EXPECT_EQ(perSuit, c.perSuit) << "rule " << c.rule;
        // Every rank of a suit comes equally often: 104 / (13 * suits).
        for (auto& [code, n] : perCard) EXPECT_EQ(n, 104 / 13 / static_cast<int>(c.perSuit.size())) << code;
    }
    // The first card made is the ace of the first suit, then king, queen...
    EXPECT_EQ(board->pack[0]->index(), "AS");
    EXPECT_EQ(board->pack[1]->index(), "KS");
    EXPECT_EQ(board->pack[13]->index(), "AC");
    EXPECT_EQ(board->pack[0]->view()->name, "Card SA");
}

TEST_F(CardsTest, ANewPackReplacesTheOldOne) {
    Pack(2);
    board->LoadPileWithFlipReplaceSuits(column, "KS1QH0");
    Pack(2);
    EXPECT_EQ(board->pack.size(), 104u);
    EXPECT_TRUE(column->cards.empty());
    EXPECT_EQ(board->stock->cards.size(), 104u);
}

TEST_F(CardsTest, PileStringsWithSuitSubstitution) {
    struct Case {
        const char* name;
        int rule, mainSuit, secondSuit;
        const char* source;
        const char* loaded;
    };
    const Case cases[] = {
        {"two suits onto clubs and diamonds", 1, 2, 1, "KS15H0KC1", "KC15D0KC1"},
        {"one suit onto hearts", 0, 0, 3, "AS1", "AH1"},
        {"four suits as written", 2, 3, 0, "AS1KH0QD1", "AS1KH0QD1"},
        {"default two suits unchanged", 1, 3, 0, "KS1QH1", "KS1QH1"},
        {"trailing characters ignored", 2, 3, 0, "KS1QS", "KS1"},
        {"any digit but 0 is face up", 2, 3, 0, "KS7QS0", "KS1QS0"},
        {"empty string", 2, 3, 0, "", ""},
        {"unknown codes skipped", 2, 3, 0, "ZZ1KS1", "KS1"},
        {"a name not in a one-suit pack", 0, 3, 0, "KH1", ""},
    };
    for (const Case& c : cases) {
        Pack(c.rule, c.mainSuit, c.secondSuit);
        board->LoadPileWithFlipReplaceSuits(column, c.source);
        EXPECT_EQ(ColumnText(), c.loaded) << c.name;
        EXPECT_EQ(board->stock->cards.size() + column->cards.size(), 104u) << c.name;
    }
}

TEST_F(CardsTest, TheTwinNearerTheBottomOfTheDeckHolderIsTakenFirst) {
    Pack(2);
    Card* first = nullptr;
    for (Card* c : board->stock->cards)
        if (c->index() == "7D") {
            first = c;
            break;
        }
    ASSERT_NE(first, nullptr);
    board->LoadPileWithFlipReplaceSuits(column, "7D17D0");
    ASSERT_EQ(column->cards.size(), 2u);
    EXPECT_EQ(column->cards[0], first);
    EXPECT_NE(column->cards[1], first);
    EXPECT_EQ(column->cards[0]->index(), column->cards[1]->index());
    EXPECT_EQ(first->pile(), column);
}

TEST_F(CardsTest, MovesKeepEveryCardInExactlyOnePile) {
    Pack(2);
    auto* other = root.AddChild<engine::View>("C1")->AddComponent<PileSPDR>();
    board->LoadPileWithFlipReplaceSuits(column, "KS1QS1JS1");
    Card* queen = column->cards[1];
    other->Move(queen);
    EXPECT_EQ(column->cards.size(), 2u);
    EXPECT_FALSE(column->Contains(queen));
    EXPECT_EQ(other->TopCard(), queen);
    EXPECT_EQ(queen->pile(), other);
    // Drawn beneath the others, but still last in the list.
    other->MoveUnderneath(column->cards[0]);
    EXPECT_EQ(other->cards.size(), 2u);
    EXPECT_EQ(other->TopCard()->index(), "KS");
}
