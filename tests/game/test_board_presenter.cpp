// The board shows its table: after whatever the player does, every card view
// lies where the table has that card, face as the table says, the counters
// show the table's points and moves, and the buttons follow what the table
// can do.
#include <gtest/gtest.h>

#include "engine/Random.h"
#include "support/BoardFixture.h"
#include "table/MoveLog.h"

using testsupport::BoardTest;
using namespace Spider;

namespace {

// The card views of a pile against the table's cards of it, bottom first.
void ExpectPileShown(const BoardSPDR* b, const Pile* view, const std::vector<table::Card>& cards,
                     const std::string& name) {
    ASSERT_EQ(view->cards.size(), cards.size()) << name;
    for (size_t i = 0; i < cards.size(); ++i) {
        const Card* c = view->cards[i];
        EXPECT_EQ(c->id, cards[i].id) << name << ":" << i;
        EXPECT_EQ(c->isFlip, cards[i].faceUp) << name << ":" << i;
        EXPECT_EQ(c->pile(), view) << name << ":" << i;
        EXPECT_EQ(b->CardOf(cards[i].id), c) << name << ":" << i;
    }
}

}  // namespace

class PresenterTest : public BoardTest {
protected:
    // The views show the table, and the buttons and counters follow it.
    void ExpectViewsShowTable(const std::string& when) {
        SCOPED_TRACE(when);
        const table::Table& t = board->Model();
        for (int i = 0; i < table::kColumns; ++i)
            ExpectPileShown(board, board->colomns[i], t.columns[i], "C" + std::to_string(i));
        for (int i = 0; i < table::kStockPiles; ++i)
            ExpectPileShown(board, board->foundations[i], t.stock[i], "F" + std::to_string(i));
        for (int i = 0; i < table::kRunPiles; ++i)
            ExpectPileShown(board, board->drops[i], t.runs[i], "D" + std::to_string(i));
        EXPECT_TRUE(board->stock->cards.empty()) << "a card of the pack is off the table";
        EXPECT_EQ(Points(), t.points);
        EXPECT_EQ(Moves(), t.moves);
        EXPECT_EQ(board->WIN(), t.won);
        // At rest, undo is there exactly while the table can take back, and the deal while it can deal.
        EXPECT_EQ(board->undoEnabled(), t.CanUndo());
        EXPECT_EQ(board->dealEnabled(), t.CanDeal());
        std::vector<std::string> rows;
        for (const auto& r : store.LogRows("_currentTurns_2")) rows.push_back(r.text);
        EXPECT_EQ(rows, table::AllRowTexts(t)) << "the log is saved as it is";
        const auto s = State();
        EXPECT_EQ(s["undoEnabled"], t.CanUndo());
        EXPECT_EQ(s["log"], t.LogText());
    }
};

// Seeded games played through the player's own paths (drags, taps, deals and
// undo, one after another once the table is at rest).
TEST_F(PresenterTest, TheViewsShowTheTableThroughGamesWithUndo) {
    for (int seed = 1; seed <= 6; ++seed) {
        Cmd("seed " + std::to_string(seed));
        board->StartNewGame();
        ExpectViewsShowTable("seed " + std::to_string(seed) + " start");
        engine::Random pick(static_cast<uint64_t>(seed) * 104729);
        for (int step = 0; step < 60 && !board->WIN(); ++step) {
            const table::Table& t = board->Model();
            // A drag of a legal move, a tap on a card that can be picked, a deal or an undo.
            std::vector<std::string> actions;
            for (int from = 0; from < table::kColumns; ++from)
                for (int i = 0; i < static_cast<int>(t.columns[from].size()); ++i) {
                    if (!t.CanPick(from, i)) continue;
                    actions.push_back("tap C" + std::to_string(from) + " " + std::to_string(i));
                    for (int to = 0; to < table::kColumns; ++to)
                        if (t.CanPlayerMove(from, i, to))
                            actions.push_back("drag C" + std::to_string(from) + " " + std::to_string(i) +
                                              " C" + std::to_string(to));
                }
            if (t.CanDeal()) actions.push_back("deal");
            if (t.CanUndo()) actions.insert(actions.end(), 3, "undo");  // undo often
            ASSERT_FALSE(actions.empty());
            const std::string action = actions[pick.Range(0, static_cast<int>(actions.size()))];
            const auto r = Cmd(action);
            ASSERT_TRUE(r["ok"]) << action << " " << r.dump();
            Wait(kUndoOfRemoval + kRemovalDone);  // every removal and undo step is over
            ExpectViewsShowTable("seed " + std::to_string(seed) + " step " + std::to_string(step) + " " +
                                 action);
            if (HasFatalFailure()) return;
        }
    }
}

// The undo and deal buttons, on the footer and both side bars, follow the
// table, and stay off while a run is leaving or a move is being taken back.
TEST_F(PresenterTest, TheButtonsFollowTheTable) {
    auto undoButtons = [&] {
        const BoardViews& v = board->Views();
        int on = 0;
        for (const engine::ButtonView* b : {v.btnUndo, v.btnSideBarLeftUndo, v.btnSideBarRightUndo})
            on += b && b->interactable;
        return on;
    };
    // Two stock piles of a row each.
    Lay({"4D0" + Run('S', "KQJT98765432"), "AS1", "5C1"},
        {"2H03H04H05H06H07H08H09H0TH0JH0", "2D03D04D05D06D07D08D09D0TD0JD0"});
    EXPECT_EQ(undoButtons(), 0) << "nothing to take back";
    EXPECT_TRUE(board->dealEnabled());

    Cmd("drag C2 0 C0");  // refused: the 5 of clubs fits on no king
    EXPECT_EQ(undoButtons(), 0);
    Cmd("drag C1 0 C0");  // the ace completes the run
    EXPECT_EQ(undoButtons(), 0) << "a run is leaving";
    Wait(kRunLeaves);
    EXPECT_EQ(undoButtons(), 0) << "back only a pause after the removal";
    Wait(kPause + kFrame);
    EXPECT_EQ(undoButtons(), 3);

    // Both stock piles dealt: no deal is left; taking the last row back gives one again.
    Cmd("deal");
    Cmd("deal");
    EXPECT_FALSE(board->Model().CanDeal());
    EXPECT_FALSE(board->dealEnabled());
    Cmd("undo");
    EXPECT_EQ(undoButtons(), 0) << "an undo step is under way";
    Wait(kUndoStep);
    EXPECT_TRUE(board->dealEnabled());
    EXPECT_EQ(undoButtons(), 3);

    // A won game takes nothing back and deals nothing.
    board->DebugWin();
    EXPECT_EQ(undoButtons(), 0);
    EXPECT_FALSE(board->dealEnabled());
}
