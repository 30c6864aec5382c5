// The solver's model of the rules: parsing, move generation, moves and deals.
#include <gtest/gtest.h>

#include <set>

#include "engine/Random.h"
#include "solver/Dealer.h"
#include "solver/Position.h"
#include "solver/SolverTestUtil.h"

namespace solver {
namespace {

using testing::HasMove;
using testing::Make;
using testing::Pile;

const char* kSpadeRun = "KS1 QS1 JS1 TS1 9S1 8S1 7S1 6S1 5S1 4S1 3S1 2S1";  // king to two

// ---------------------------------------------------------------- parsing

TEST(SolverPosition, ParsesAndWritesBackPiles) {
    ColumnStrings cols;
    cols[0] = "9H05D1";
    cols[3] = "KS1QS1";
    StockStrings stock;
    stock[0] = "AS0AH0AD0AC02S02H02D02C03S03H0";
    stock[2] = "4S0";
    const Position p = Position::FromPiles(cols, stock, 2);
    EXPECT_EQ(p.Columns(), cols);
    EXPECT_EQ(p.Stock(), stock);
    EXPECT_EQ(p.CompletedRuns(), 2);
    EXPECT_EQ(p.DealsLeft(), 2);
    EXPECT_EQ(p.StockCardsLeft(), 11);
    EXPECT_EQ(p.ColumnSize(0), 2);
    EXPECT_EQ(p.FaceDown(0), 1);
    EXPECT_EQ(p.CardAt(0, 0), MakeCard(9, SuitFromLetter('H')));
    EXPECT_EQ(p.Top(3), MakeCard(12, SuitFromLetter('S')));
    EXPECT_TRUE(p.ColumnEmpty(1));
}

TEST(SolverPosition, RejectsMalformedStrings) {
    auto error = [](const char* column, const char* stock = "", int runs = 0) {
        ColumnStrings cols;
        cols[4] = column;
        StockStrings stk;
        stk[1] = stock;
        std::string message;
        EXPECT_FALSE(Position::TryFromPiles(cols, stk, runs, &message).has_value()) << column;
        return message;
    };
    EXPECT_NE(error("KS1Q").find("column 4"), std::string::npos);
    EXPECT_NE(error("KS1XS1").find("rank letter"), std::string::npos);
    EXPECT_NE(error("KS1XS1").find("card 1"), std::string::npos);
    EXPECT_NE(error("KX1").find("suit letter"), std::string::npos);
    EXPECT_NE(error("KS2").find("face digit"), std::string::npos);
    EXPECT_NE(error("ks1").find("rank letter"), std::string::npos);
    EXPECT_NE(error("KS1QS0").find("face-down card lies above a face-up"), std::string::npos);
    EXPECT_NE(error("", "AS0AS0AS0AS0AS0AS0AS0AS0AS0AS0AS0").find("stock pile 1"), std::string::npos);
    EXPECT_NE(error("", "AS0AS0AS0AS0AS0AS0AS0AS0AS0").find("appears 9 times"), std::string::npos);
    EXPECT_NE(error("", "", 9).find("completed runs"), std::string::npos);
    EXPECT_THROW(Make({"KS1 Q"}), ParseError);
}

// ---------------------------------------------------------------- picking up

TEST(SolverPosition, PicksUpOnlySameSuitDescendingRuns) {
    // Column 0: 7S 6S 5S lie on an 8H: the 8H is not part of the movable run.
    const Position p = Make({"9S0 8H1 7S1 6S1 5S1", "8D1", "7H1", "6C1", "9C1"});
    EXPECT_EQ(p.RunStart(0), 2);
    EXPECT_TRUE(HasMove(p, Move::Run(0, 2, 1)));   // 7S 6S 5S onto 8D
    EXPECT_TRUE(HasMove(p, Move::Run(0, 3, 2)));   // 6S 5S onto 7H
    EXPECT_TRUE(HasMove(p, Move::Run(0, 4, 3)));   // 5S onto 6C
    EXPECT_FALSE(HasMove(p, Move::Run(0, 1, 4)));  // 8H 7S...: 7S is not of the 8H's suit
    EXPECT_FALSE(p.IsLegal(Move::Run(0, 1, 4)));
    EXPECT_FALSE(p.IsLegal(Move::Run(0, 0, 4)));  // face down
    EXPECT_FALSE(p.IsLegal(Move::Run(0, 2, 3)));  // 7S does not fit on 6C
}

TEST(SolverPosition, OffSuitBuildIsNotOneRun) {
    const Position p = Make({"8S1 7H1", "9D1"});
    EXPECT_EQ(p.RunStart(0), 1);
    EXPECT_FALSE(p.IsLegal(Move::Run(0, 0, 1)));
}

TEST(SolverPosition, PlacesOnAnySuitOneRankHigher) {
    const Position p = Make({"7S1", "8S1", "8H1", "8D1", "8C1", "9S1", "6S1"});
    for (int to = 1; to <= 4; ++to) EXPECT_TRUE(HasMove(p, Move::Run(0, 0, to))) << to;
    EXPECT_FALSE(HasMove(p, Move::Run(0, 0, 5)));
    EXPECT_FALSE(HasMove(p, Move::Run(0, 0, 6)));
}

TEST(SolverPosition, AnyRunGoesIntoAnEmptyColumn) {
    const Position p = Make({"5D0 9S1 8S1 7S1", "QH1"});
    for (int to = 2; to < kColumns; ++to)
        for (int i = 1; i <= 3; ++i) EXPECT_TRUE(HasMove(p, Move::Run(0, i, to))) << i << " " << to;
}

TEST(SolverPosition, KingFitsOnNothingAndNothingGoesOnAnAce) {
    // Ten full columns without a single fit: no move at all.
    const Position p = Make({"KS1", "KH1", "AD1", "AC1", "JC1", "9S1", "7H1", "5D1", "3C1", "3S1"});
    EXPECT_TRUE(p.LegalMoves().empty());
    const Position q = Make({"KS1", "AH1", "2D1"});
    EXPECT_TRUE(HasMove(q, Move::Run(0, 0, 3)));   // king into an empty column
    EXPECT_TRUE(HasMove(q, Move::Run(1, 0, 2)));   // ace on a two
    EXPECT_FALSE(HasMove(q, Move::Run(2, 0, 1)));  // nothing on an ace
}

// ---------------------------------------------------------------- applying

TEST(SolverPosition, MovingOffAFaceDownCardTurnsItUp) {
    Position p = Make({"4C0 9H0 5D1", "6S1"});
    EXPECT_EQ(p.FaceDown(0), 2);
    p.ApplyChecked(Move::Run(0, 2, 1));
    EXPECT_EQ(p.Columns()[0], Pile("4C0 9H1"));
    EXPECT_EQ(p.Columns()[1], Pile("6S1 5D1"));
    EXPECT_EQ(p.TotalFaceDown(), 1);
    EXPECT_THROW(p.ApplyChecked(Move::Run(0, 0, 3)), std::invalid_argument);
}

TEST(SolverPosition, CompletedRunWithFaceUpKingLeavesTheTable) {
    Position p = Make({(std::string("7D0 ") + kSpadeRun).c_str(), "AS1", "3H1"});
    EXPECT_EQ(p.CompletedRuns(), 0);
    EXPECT_EQ(p.ApplyChecked(Move::Run(1, 0, 0)), 1);
    EXPECT_EQ(p.CompletedRuns(), 1);
    EXPECT_EQ(p.Columns()[0], Pile("7D1"));  // the card left on top turns up
    EXPECT_TRUE(p.ColumnEmpty(1));
}

TEST(SolverPosition, FaceDownKingBlocksTheRemoval) {
    Position p = Make({"KS0 QS1 JS1 TS1 9S1 8S1 7S1 6S1 5S1 4S1 3S1 2S1", "AS1"});
    p.ApplyChecked(Move::Run(1, 0, 0));
    EXPECT_EQ(p.CompletedRuns(), 0);
    EXPECT_EQ(p.ColumnSize(0), 13);
    // An off-suit card in the run blocks it too.
    Position q = Make({"KS1 QS1 JS1 TS1 9S1 8S1 7H1 6S1 5S1 4S1 3S1 2S1", "AS1"});
    q.ApplyChecked(Move::Run(1, 0, 0));
    EXPECT_EQ(q.CompletedRuns(), 0);
}

TEST(SolverPosition, RunOnTopWhenParsedIsRemoved) {
    const Position p = Make({(std::string("9D0 ") + kSpadeRun + " AS1").c_str()}, {}, 3);
    EXPECT_EQ(p.CompletedRuns(), 4);
    EXPECT_EQ(p.Columns()[0], Pile("9D1"));
}

TEST(SolverPosition, DealPutsTheTopCardOfTheFirstPileOnEachColumn) {
    // Pile 0 is empty: the deal takes pile 1, its last (top) card to column 0.
    Position p = Make({"KS1", "", "QH0 JH1"}, {"", "AS0 2S0 3S0 4S0 5S0 6S0 7S0 8S0 9S0 TS0", "KH0"});
    EXPECT_TRUE(HasMove(p, Move::Deal()));
    EXPECT_EQ(p.LegalMoves().back(), Move::Deal());
    p.ApplyChecked(Move::Deal());
    const auto cols = p.Columns();
    EXPECT_EQ(cols[0], Pile("KS1 TS1"));
    EXPECT_EQ(cols[1], Pile("9S1"));  // dealing onto an empty column is allowed
    EXPECT_EQ(cols[2], Pile("QH0 JH1 8S1"));
    EXPECT_EQ(cols[9], Pile("AS1"));
    EXPECT_EQ(p.Stock()[1], "");
    EXPECT_EQ(p.Stock()[2], "KH0");
    EXPECT_EQ(p.DealsLeft(), 1);
    p.ApplyChecked(Move::Deal());
    EXPECT_EQ(p.Columns()[0], Pile("KS1 TS1 KH1"));
    EXPECT_EQ(p.DealsLeft(), 0);
    EXPECT_FALSE(p.IsLegal(Move::Deal()));
    EXPECT_FALSE(HasMove(p, Move::Deal()));
}

TEST(SolverPosition, DealCanCompleteARun) {
    Position p = Make({"", "", "", (std::string("8C0 ") + kSpadeRun).c_str()},
                      {"2H0 3H0 4H0 5H0 6H0 7H0 AS0 8H0 9H0 TH0"});
    p.ApplyChecked(Move::Deal());
    EXPECT_EQ(p.CompletedRuns(), 1);
    EXPECT_EQ(p.Columns()[3], Pile("8C1"));
    EXPECT_EQ(p.Columns()[0], Pile("TH1"));
    EXPECT_EQ(p.Columns()[9], Pile("2H1"));
}

TEST(SolverPosition, HashSeesColumnOrderOnlyWhileDealsRemain) {
    const Position a = Make({"KS1", "QH1"});
    const Position b = Make({"QH1", "KS1"});
    EXPECT_EQ(a.Hash(), b.Hash());  // no deal left: columns are interchangeable
    EXPECT_FALSE(a == b);
    const Position c = Make({"KS1", "QH1"}, {"AS0"});
    const Position d = Make({"QH1", "KS1"}, {"AS0"});
    EXPECT_NE(c.Hash(), d.Hash());
    EXPECT_EQ(c.Hash(), Make({"KS1", "QH1"}, {"AS0"}).Hash());
    EXPECT_NE(c.Hash(), Make({"KS1", "QH1"}, {"AH0"}).Hash());
    EXPECT_NE(Make({"KS0 QH1"}).Hash(), Make({"KS1 QH1"}).Hash());
}

TEST(SolverPosition, KeyTreatsEquivalentPositionsAlike) {
    // The key is what the search remembers positions by within one game: the deals done
    // fix the stock still to come, so the key leaves it out.
    struct Case {
        const char* what;
        Position a, b;
        bool sameKey;
    };
    Position dealtOnce = Make({"KS1", "QH1"}, {"AS0 2S0", "5D0 6D0"});
    dealtOnce.Apply(Move::Deal());
    const Case cases[] = {
        {"columns swapped, no deal left", Make({"KS1", "QH1 JH1"}), Make({"QH1 JH1", "", "KS1"}), true},
        {"columns swapped with a deal left", Make({"KS1", "QH1"}, {"AS0"}), Make({"QH1", "KS1"}, {"AS0"}),
         false},
        {"same table, other stock", Make({"KS1", "QH1"}, {"AS0"}), Make({"KS1", "QH1"}, {"AH0"}), true},
        {"a deal done or the same table parsed", dealtOnce, Make({"KS1 2S1", "QH1 AS1"}, {"5D0 6D0"}), true},
        {"other deals left", Make({"KS1", "QH1"}, {"AS0"}), Make({"KS1", "QH1"}, {"AS0", "AS0"}), false},
        {"a card face down or up", Make({"KS0 QH1"}), Make({"KS1 QH1"}), false},
        {"other completed runs", Make({"KS1"}, {}, 1), Make({"KS1"}, {}, 2), false},
        {"cards in another order", Make({"KS1 QH1", "JD1"}), Make({"KS1 JD1", "QH1"}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Key() == c.b.Key(), c.sameKey) << c.what;
        // Equivalent positions of one game hash alike too; the hash tells games apart.
        if (c.a.DealsLeft() == c.b.DealsLeft() && c.a.Stock() == c.b.Stock())
            EXPECT_EQ(c.a.Hash() == c.b.Hash(), c.sameKey) << c.what;
    }
    EXPECT_NE(cases[2].a.Hash(), cases[2].b.Hash());

    // Two orders of the same two moves reach one key.
    const Position start = Make({"5S0 9H1", "8C1", "TD1", "4D0 7S1", "8H1"});
    Position x = start, y = start;
    x.ApplyChecked(Move::Run(1, 0, 0));  // 8C on 9H
    x.ApplyChecked(Move::Run(3, 1, 4));  // 7S on 8H, turning up the 4D
    y.ApplyChecked(Move::Run(3, 1, 4));
    y.ApplyChecked(Move::Run(1, 0, 0));
    EXPECT_TRUE(x == y);
    EXPECT_EQ(x.Key(), y.Key());
    EXPECT_NE(x.Key(), start.Key());
}

TEST(SolverPosition, KeyFollowsMovesDealsAndRemovedRuns) {
    // The key is kept up to date move by move; a position parsed afresh from the same
    // piles must get the same key, whatever moves, turn-ups, deals and removals led to it.
    for (const int rule : {0, 2}) {
        engine::Random rng(11 + rule);
        Position p = DealRandom(rule, rng).ToPosition();
        engine::Random pick(rule);
        int checked = 0;
        for (int step = 0; step < 400 && !p.IsWon(); ++step) {
            const auto moves = p.LegalMoves();
            if (moves.empty()) break;
            p.Apply(moves[static_cast<size_t>(pick.Range(0, static_cast<int>(moves.size())))]);
            const Position fresh = Position::FromPiles(p.Columns(), p.Stock(), p.CompletedRuns());
            ASSERT_TRUE(fresh == p) << p.ToString();
            ASSERT_EQ(fresh.Key(), p.Key()) << "rule " << rule << " step " << step << "\n" << p.ToString();
            ASSERT_EQ(fresh.Hash(), p.Hash()) << "rule " << rule << " step " << step;
            ++checked;
        }
        EXPECT_GT(checked, 50) << "rule " << rule;
        EXPECT_LT(p.DealsLeft(), 5) << "the walk dealt";
    }
}

// Columns 0.. as given (an empty string: an empty column), the rest each a king that
// takes nothing the cases move.
Position Table(std::initializer_list<const char*> columns) {
    ColumnStrings cols;
    int i = 0;
    for (const char* c : columns) cols[i++] = Pile(c);
    const char* kings[] = {"KC1", "KD1", "KS1", "KH1"};
    for (int k = 0; i < kColumns; ++i, ++k) cols[i] = kings[k % 4];
    return Position::FromPiles(cols, {}, 0);
}

TEST(SolverPosition, CarriesASequenceOfSeveralRunsThroughTheEmptyColumns) {
    struct Case {
        const char* what;
        Position start;
        int from, index, to;
        bool carried;
        const char* after;  // column `to` afterwards
        size_t moves;
    };
    const Case cases[] = {
        {"two runs, one empty column", Table({"8H1", "5C0 7H1 6S1 5S1", ""}), 1, 1, 0, true,
         "8H1 7H1 6S1 5S1", 3},
        {"two runs, no empty column", Table({"8H1", "5C0 7H1 6S1 5S1", "KD1"}), 1, 1, 0, false, "8H1", 0},
        {"three runs, one empty column", Table({"9H1", "8D1 7H1 6S1", ""}), 1, 0, 0, false, "9H1", 0},
        {"three runs, two empty columns", Table({"9H1", "8D1 7H1 6S1", "", ""}), 1, 0, 0, true,
         "9H1 8D1 7H1 6S1", 5},
        {"four runs, two empty columns", Table({"TH1", "9C1 8D1 7H1 6S1", "", ""}), 1, 0, 0, true,
         "TH1 9C1 8D1 7H1 6S1", 9},
        {"into an empty column", Table({"", "5C0 7H1 6S1", ""}), 1, 1, 0, true, "7H1 6S1", 3},
        {"from inside a run", Table({"8H1", "7H1 6S1 5S1", ""}), 1, 2, 0, false, "8H1", 0},
        {"a card that does not fit below", Table({"8H1", "9C1 7H1 6S1", ""}), 1, 0, 0, false, "8H1", 0},
        {"onto a card it does not fit", Table({"9H1", "7H1 6S1", ""}), 1, 0, 0, false, "9H1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Position p = c.start;
        std::vector<Move> steps;
        EXPECT_EQ(p.Carry(c.from, c.index, c.to, &steps), c.carried);
        EXPECT_EQ(p.Columns()[c.to], Pile(c.after));
        EXPECT_EQ(steps.size(), c.moves);
        if (!c.carried) {
            EXPECT_EQ(p, c.start);  // untouched
            continue;
        }
        // The plain moves replay to the same table, and the storage columns are empty again.
        Position q = c.start;
        for (const Move& m : steps) {
            ASSERT_TRUE(q.IsLegal(m)) << m.ToString();
            q.Apply(m);
        }
        EXPECT_EQ(q, p);
        EXPECT_EQ(p.EmptyColumns(),
                  c.start.EmptyColumns() - (c.start.ColumnEmpty(c.to) ? 1 : 0) + (c.index == 0 ? 1 : 0));
    }
    // The card under the sequence turns up.
    Position p = Table({"8H1", "5C0 7H1 6S1 5S1", ""});
    ASSERT_TRUE(p.Carry(1, 1, 0));
    EXPECT_EQ(p.Columns()[1], "5C1");
}

TEST(SolverPosition, LegalMovesMatchIsLegal) {
    const Position p = Make({"9S0 8H1 7S1 6S1 5S1", "8D1", "", "6C1 5H1", "KD1"}, {"AS0"});
    std::set<std::tuple<int, int, int>> listed;
    for (const Move& m : p.LegalMoves()) {
        EXPECT_TRUE(p.IsLegal(m)) << m.ToString();
        listed.insert({m.from, m.index, m.to});
    }
    for (int from = 0; from < kColumns; ++from)
        for (int i = 0; i < 6; ++i)
            for (int to = 0; to < kColumns; ++to)
                if (p.IsLegal(Move::Run(from, i, to))) {
                    EXPECT_TRUE(listed.count({from, i, to})) << from << " " << i << " " << to;
                }
}

}  // namespace
}  // namespace solver
