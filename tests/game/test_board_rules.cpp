#include <gtest/gtest.h>

#include "spider/StoredMoveLog.h"
#include "support/BoardFixture.h"

using testsupport::BoardTest;
using namespace Spider;

TEST_F(BoardTest, WhatCanBePickedUp) {
    // C0: face-down 5S under 9H 8H 7H (a run); C1: 9S 8H (suits differ); C2: 9C 7C (not in order).
    Lay({"5S09H18H17H1", "9S18H1", "9C17C1"}, {"KD0"});
    struct Case {
        int column, index;
        bool available;
    };
    const Case cases[] = {
        {0, 0, false},                 // face down
        {0, 1, true},                  // 9 8 7 of hearts
        {0, 2, true},  {0, 3, true},   // a single top card is a run
        {1, 0, false},                 // another suit above
        {1, 1, true},  {2, 0, false},  // a card that does not fit above
    };
    for (const Case& c : cases)
        EXPECT_EQ(board->IsCardAvailable(At(c.column, c.index)), c.available) << c.column << ":" << c.index;
    EXPECT_FALSE(board->IsCardAvailable(board->foundations[0]->TopCard()));  // stock piles are not picked up
    // Nothing is picked up while a run is being removed.
    Lay({"5S09H18H17H1", Run('S', "KQJT98765432"), "AS1"});
    Cmd("drag C2 0 C1");
    ASSERT_TRUE(board->InDrop());
    EXPECT_FALSE(board->IsCardAvailable(At(0, 3)));
}

TEST_F(BoardTest, DragPlacesOnAnySuitAndIntoAnEmptyColumnButNotOnAWrongRank) {
    Lay({"KS1", "QH1", "", "JD1", "5C1"});
    // Q of hearts onto the king of spades.
    auto r = Cmd("drag C1 -1 C0");
    ASSERT_TRUE(r["ok"]) << r.dump();
    EXPECT_EQ(Col(0), "KS1QH1");
    EXPECT_EQ(Col(1), "");
    EXPECT_EQ(Moves(), 1);
    EXPECT_EQ(Points(), 499);
    // The 5 of clubs into the empty column.
    Cmd("drag C4 0 C2");
    EXPECT_EQ(Col(2), "5C1");
    // The jack of diamonds onto the 5: refused, it goes back.
    Cmd("drag C3 0 C2");
    EXPECT_EQ(Col(2), "5C1");
    EXPECT_EQ(Col(3), "JD1");
    EXPECT_EQ(Moves(), 2);
    // A run that was alone in its column logs the turn-over flag too (there was nothing to turn).
    EXPECT_EQ(State()["log"], "True|0|C0|1|C1|=True|0|C2|0|C4|=");
}

TEST_F(BoardTest, MovingTheLowestFaceUpCardTurnsTheCardBeneathAndLogsIt) {
    Lay({"4D03C0KS19H18H1", "TH1", "AD07C1", "9C1"});
    ASSERT_TRUE(board->PlayerMove(At(0, 3), board->colomns[1]));  // 9H 8H onto TH, leaving KS face up
    EXPECT_EQ(Col(0), "4D03C0KS1");
    EXPECT_EQ(board->Model().log.back().turned, false);
    ASSERT_TRUE(
        board->PlayerMove(At(0, 2), board->colomns[4]));  // KS is the lowest face-up card: 3C turns up
    EXPECT_EQ(Col(0), "4D03C1");
    EXPECT_TRUE(board->Model().log.back().turned);
    EXPECT_EQ(board->Model().log.back().action, table::Action::Move);
    EXPECT_EQ(Moves(), 2);
    EXPECT_EQ(Points(), 498);
    // Saved with the move, one row an entry.
    EXPECT_EQ(store.LogCount("_currentTurns_2"), board->Model().log.size());
    EXPECT_EQ(store.GetString("_currentTurns_2"), Spider::kLogInRows);
}

TEST_F(BoardTest, CompleteRunDetection) {
    struct Case {
        std::string column;
        bool complete;
    };
    const std::string run = Run('S');
    const Case cases[] = {
        {"5D0" + run, true},  // a face-down card, then K to A face up
        {run, true},
        {"KS0" + run.substr(3), false},  // the king face down
        {"KD1" + run.substr(3), false},  // a king of another suit
        {run.substr(3), false},          // no king
        {"KD1" + run, true},             // only the top thirteen count
    };
    for (const Case& c : cases) {
        Lay({c.column});
        EXPECT_EQ(board->checkFullStackPile(board->colomns[0]), c.complete) << c.column;
    }
}

TEST_F(BoardTest, CompletedRunLeavesAfterThePauseForAHundredPoints) {
    // C0: 4D face down, then K..2 of spades; the ace of spades on C1.
    const std::string kingToTwo = Run('S', "KQJT98765432");
    Lay({"4D0" + kingToTwo, "AS1"});
    Cmd("drag C1 0 C0");
    EXPECT_TRUE(board->InDrop());
    EXPECT_FALSE(board->undoEnabled());
    Wait(kPause - 0.1);  // still within the pause
    EXPECT_EQ(Col(0).size(), 14u * 3);
    Wait(0.1 + 3 * kFrame);
    EXPECT_FALSE(board->InDrop());
    EXPECT_EQ(Col(0), "4D1");  // the card beneath turned up
    EXPECT_EQ(Drp(0), Run('S'));
    EXPECT_EQ(Points(), 499 + 100);
    EXPECT_EQ(board->Model().log.back().action, table::Action::Removal);
    EXPECT_TRUE(board->Model().log.back().turned);
    EXPECT_FALSE(board->undoEnabled());  // back only a pause after the removal
    Wait(kPause + kFrame);
    EXPECT_TRUE(board->undoEnabled());
    // Card positions are those of the moment of writing: the ace now lies in D0.
    EXPECT_EQ(State()["log"], "True|0|D0|12|C1|=True|2|D0|12|C0|=");
}

TEST_F(BoardTest, TheEighthRunWinsWithItsPointsAddedFirst) {
    std::vector<std::string> drops;
    const char suits[] = {'S', 'S', 'H', 'H', 'D', 'D', 'C'};
    for (char s : suits) drops.push_back(Run(s));
    Lay({Run('C', "KQJT98765432"), "AC1"}, {}, drops);
    int pointsAtWin = -1;
    struct Dialog : DialogControl {
        int* seen = nullptr;
        void ShowWinGame(const GameIndicators* i, const std::string&) override {
            *seen = i->points->getIntValue();
        }
    };
    auto* probe = board->view()->AddComponent<Dialog>();
    probe->seen = &pointsAtWin;
    Spider::BoardViews views = board->Views();
    views.dialog = probe;
    board->SetViews(views);
    Cmd("drag C1 0 C0");
    Wait(kRunLeaves);
    EXPECT_TRUE(board->WIN());
    EXPECT_EQ(board->getDropsCardsCount(), 104);
    EXPECT_EQ(pointsAtWin, 499 + 100);
    EXPECT_EQ(store.GetString("_currentDealID_2"), "");  // a won game is not resumed
    // A won game is over: undo stays off and pressing it changes nothing.
    Wait(kRemovalDone);
    EXPECT_FALSE(board->undoEnabled());
    board->OnUndoButton();
    Wait(kUndoOfRemoval);
    EXPECT_TRUE(board->WIN());
    EXPECT_EQ(board->getDropsCardsCount(), 104);
}

TEST_F(BoardTest, AutomaticMoveChoosesTheBestColumnAndCyclesBackToTheStart) {
    // The 9 of hearts lies on a face-up 10 of spades, a valid place to come back to.
    // C1 has another suit, C2 and C3 the same suit, C3 with the longer run (J, 10).
    Lay({"TS19H1", "TC1", "TH1", "JH1TH1", "4C1", "5C1", "6C1", "4D1", "5D1", "6D1"});
    Card* nine = At(0, 1);
    board->PlayerClick(nine);
    EXPECT_EQ(nine->pile(), board->colomns[3]);  // same suit, longest movable run (2 cards)
    board->PlayerClick(nine);
    EXPECT_EQ(nine->pile(), board->colomns[2]);  // the next unused same-suit column
    board->PlayerClick(nine);
    EXPECT_EQ(nine->pile(), board->colomns[1]);  // then another suit
    board->PlayerClick(nine);
    EXPECT_EQ(nine->pile(), board->colomns[0]);  // and back to where it started
    EXPECT_EQ(Moves(), 4);
    EXPECT_EQ(Points(), 496);
}

TEST_F(BoardTest, TapWithoutAutomaticMoveOnlyShakes) {
    store.SetInt("_AutoMove", 0);
    Lay({"9H1", "TS1"});
    Cmd("tap C0 0");
    EXPECT_EQ(Col(0), "9H1");
    EXPECT_TRUE(At(0, 0)->cardControl->isShaked());
    EXPECT_EQ(Moves(), 0);
}

TEST_F(BoardTest, ATapOnAStockPileDealsARowEvenOntoEmptyColumns) {
    Lay({"KS1", "", "", "", "", "", "", "", "", "2C1"}, {"AH0AH02H03H04H05H06H07H08H09H0"});
    Cmd("tap F0 -1");
    EXPECT_EQ(Col(0), "KS19H1");
    EXPECT_EQ(Col(1), "8H1");  // an empty column gets its card like the others
    EXPECT_EQ(Col(9), "2C1AH1");
    EXPECT_EQ(Stk(0), "");
    EXPECT_FALSE(board->dealEnabled());  // nothing left to deal
    EXPECT_EQ(Moves(), 0);
    EXPECT_EQ(Points(), 500);
    EXPECT_EQ(State()["log"], "False|1|null|-1|F0|=");
    // With every stock pile empty a deal changes nothing.
    board->DealFoundation();
    EXPECT_EQ(board->Model().log.size(), 1u);
}

TEST_F(BoardTest, ADealWhileARunIsBeingRemovedDoesNothing) {
    Lay({Run('S', "KQJT98765432"), "AS1"}, {"2D03D04D05D06D07D08D09D0TD0JD0"});
    Cmd("drag C1 0 C0");
    ASSERT_TRUE(board->InDrop());
    board->DealFoundation();
    EXPECT_EQ(Stk(0).size(), 30u);
    EXPECT_TRUE(board->dealEnabled());
}

TEST_F(BoardTest, ARowThatCompletesARunStartsItsRemovalAtOnce) {
    // The top card of the stock pile goes to column 0.
    const std::string pile = "2D03D04D05D06D07D08D09D0TD0AS0";
    Lay({Run('S', "KQJT98765432")}, {pile});
    board->DealFoundation();
    EXPECT_TRUE(board->InDrop());
    EXPECT_FALSE(board->undoEnabled());
    Wait(kRunLeaves);
    EXPECT_EQ(Drp(0), Run('S'));
}

TEST_F(BoardTest, UndoOfEachKindOfEntry) {
    // A move that turned a card: turned down again, the run back, one point taken.
    Lay({"4D0KS1", "", "QC1"});
    ASSERT_TRUE(board->PlayerMove(At(0, 1), board->colomns[1]));  // KS into the empty column, 4D turns up
    ASSERT_EQ(Col(0), "4D1");
    board->OnUndoButton();
    Wait(kUndoStep);
    EXPECT_EQ(Col(0), "4D0KS1");
    EXPECT_EQ(Col(1), "");
    EXPECT_EQ(Points(), 498);  // one for the move, one for taking it back
    EXPECT_EQ(Moves(), 1);     // undo never lowers the move count
    EXPECT_TRUE(board->Model().log.empty());
    EXPECT_FALSE(board->undoEnabled());

    // A dealt row: exactly its ten cards back, in their order, the deal button on again.
    const std::string row = "AH02H03H04H05H06H07H08H09H0TH0";
    Lay({"KS1", "KS1", "", "", "", "", "", "", "", ""}, {row});
    board->DealFoundation();
    ASSERT_FALSE(board->dealEnabled());
    board->OnUndoButton();
    Wait(kUndoStep);
    EXPECT_EQ(Col(0), "KS1");
    EXPECT_EQ(Col(2), "");
    EXPECT_EQ(Stk(0), row);
    EXPECT_TRUE(board->dealEnabled());
    EXPECT_EQ(Points(), 499);

    // A run removal: the run comes back king first, 100 points go, and the move
    // that completed it is taken back too.
    Lay({"4D0" + Run('S', "KQJT98765432"), "AS1"});
    Cmd("drag C1 0 C0");
    Wait(kRemovalDone);
    ASSERT_EQ(Drp(0), Run('S'));
    ASSERT_EQ(Points(), 599);
    board->OnUndoButton();
    Wait(kFrame);
    EXPECT_EQ(Col(0), "4D0" + Run('S'));  // the run is back, the 4 turned down again
    Wait(kUndoOfRemoval);
    EXPECT_EQ(Col(0), "4D0" + Run('S', "KQJT98765432"));
    EXPECT_EQ(Col(1), "AS1");
    EXPECT_EQ(Points(), 599 - 100 - 1);
    EXPECT_TRUE(board->Model().log.empty());
}

TEST_F(BoardTest, UndoWithAnEmptyLogOnlySaves) {
    Lay({"KS1"});
    store.SetString("_currentTurns_2", "stale");
    store.PutLogRow("_currentTurns_2", 0, "stale");
    board->OnUndoButton();
    Wait(kUndoStep);
    EXPECT_FALSE(board->undoEnabled());
    EXPECT_EQ(store.GetString("_currentTurns_2"), Spider::kLogInRows);
    EXPECT_EQ(store.LogCount("_currentTurns_2"), 0u);
}

TEST_F(BoardTest, StoredLogReadsBothWays) {
    Lay({"", "", "", "KH0QH0JH0TH09H0", "", "", "", "8H1", "", ""}, {"", "", "2C0"});
    // The 8 moved from column 7 is now the sixth card of column 3; a row came from stock pile 2.
    table::Table t = board->Model();
    t.columns[3].push_back(t.columns[7].back());
    t.columns[7].pop_back();
    const int eight = t.columns[3][5].id;
    t.log = {{false, table::Action::Move, eight, table::PileId::Column(7)},
             {false, table::Action::Deal, -1, table::PileId::Stock(2)}};
    EXPECT_EQ(t.LogText(), "False|0|C3|5|C7|=False|1|null|-1|F2|=");

    const auto read = table::Table::ReadLog(t, "False|0|C3|5|C7|=tRUE|1|null|-1|F0|=");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].card, eight);
    EXPECT_EQ((*read)[0].source, table::PileId::Column(7));
    EXPECT_EQ((*read)[1].action, table::Action::Deal);
    EXPECT_EQ((*read)[1].card, -1);
    EXPECT_EQ((*read)[1].source, table::PileId::Stock(0));
    EXPECT_TRUE((*read)[1].turned);

    const char* damaged[] = {"False|0|C3|x|C7|=", "maybe|0|C3|5|C7|=", "False|0|C3|=", "False|0|C3|40|C7|="};
    for (const char* text : damaged) EXPECT_FALSE(table::Table::ReadLog(t, text)) << text;
    const auto none = table::Table::ReadLog(t, "");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST_F(BoardTest, ColumnSpacing) {
    struct Case {
        bool portrait;
        double r;
        int up, down;
        float step;
    };
    const Case cases[] = {
        {true, 2.17, 6, 5, 30.0f},      // (885 - 50) / 6 - 0.5 = 138.67, capped at 30
        {true, 2.17, 29, 1, 29.6724f},  // (885 - 10) / 29 - 0.5
        {false, 0.46, 20, 0, 19.0f},    // 380 / 20
        {false, 0.5, 0, 0, 30.0f},      // an empty pile keeps the largest gap
        {false, 0.6, 25, 0, 20.0f},     // 500 / 25
        {false, 0.56, 23, 0, 20.0f},    // 460 / 23
        {true, 1.7, 59, 0, 15.0f},      // 885 / 59
        {true, 1.78, 77, 0, 10.0f},     // 770 / 77
        {true, 1.5, 0, 5, 30.0f},       // no face-up card yet
    };
    for (const Case& c : cases)
        EXPECT_NEAR(BoardActions::StepFor(BoardActions::AvailableLength(c.portrait, c.r), c.up, c.down),
                    c.step, 1e-3)
            << c.portrait << " " << c.r << " " << c.up << "/" << c.down;
    EXPECT_DOUBLE_EQ(BoardActions::ScreenRatio(1280, 720), 0.56);
    EXPECT_DOUBLE_EQ(BoardActions::ScreenRatio(1000, 2170), 2.17);
}
