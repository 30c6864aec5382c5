// "Show me how": the demonstration of a winning line from the table, played
// move by move through the player's own moves, with Pause and Stop, its
// lost answer, and the game it finishes counted as shown, not won.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/AppSettings.h"
#include "progress/StatisticKey.h"
#include "progress/StatisticsHistory.h"
#include "progress/StatisticsManager.h"
#include "solver/Solver.h"
#include "spider/BoardMenu.h"
#include "spider/DealById.h"
#include "spider/Demo.h"
#include "spider/SolverHint.h"
#include "spider/SolverTask.h"
#include "support/BoardFixture.h"
#include "table/Line.h"
#include "text/LocalizationManager.h"

namespace {

using Spider::Demo;
using K = Spider::StatisticKey;
using testsupport::BoardTest;

// The winning line of a shipped deal of the table, from the lines file.
struct ShippedLine {
    std::string id;
    std::vector<solver::Move> line;
};

// The first shipped deal of the rule whose line the file holds.
ShippedLine FirstShippedLine(core::GameManager* gm, const std::string& rule) {
    std::ifstream in(core::AssetPath("deals/backUpDeals.lines.txt"));
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        ShippedLine s;
        if (!(words >> s.id)) continue;
        const auto deal = Spider::DealById::Find(gm, s.id);
        if (!deal || deal->Rules != rule) continue;
        std::string rest;
        std::getline(words, rest);
        auto line = table::LineFromText(rest.substr(rest.find_first_not_of(" \t")));
        if (!line) continue;
        s.line = *line;
        return s;
    }
    return {};
}

class DemoTest : public BoardTest {
protected:
    void Settings() override {
        BoardTest::Settings();
        store.SetInt("_Rule", 0);  // one suit: the solver finds its lines in a moment
        store.SetInt("_IsTimerEnablied", 1);
    }

    Demo* GetDemo() const { return board->view()->GetComponent<Demo>(); }
    // Budgets in positions, never in time: the same answer on any machine.
    void Budgets(uint64_t first, uint64_t back) {
        GetDemo()->budget = {first, 0};
        GetDemo()->backBudget = {back, 0};
        GetDemo()->backSeconds = 0;
    }
    std::string DemoState() { return State()["demo"]; }
    int Stat(const char* key) { return store.GetInt(std::string(key) + "0", 0); }

    // Frames until the table takes an action again (a completed run has left).
    void Settle() {
        for (int i = 0; i < 600 && (board->InDrop() || board->InUndo()); ++i) Cmd("frames 1");
        ASSERT_FALSE(board->InDrop() || board->InUndo());
    }
    // The deal from its start, then the first `moves` moves of its line by hand.
    void PlayShipped(const ShippedLine& s, size_t moves) {
        const auto deal = Spider::DealById::Find(run->gm(), s.id);
        ASSERT_TRUE(deal.has_value());
        Spider::DealById::StartOnBoard(*board, *deal);
        ASSERT_EQ(board->deal.id, s.id);
        for (size_t i = 0; i < moves; ++i) {
            const solver::Move& m = s.line[i];
            if (m.IsDeal()) {
                const size_t before = board->Model().log.size();
                board->DealFoundation();
                ASSERT_GT(board->Model().log.size(), before) << "step " << i;
            } else {
                ASSERT_TRUE(board->PlayerMove(board->colomns[m.from]->cards[m.index], board->colomns[m.to]))
                    << "step " << i << " " << m.ToString();
            }
            Settle();
        }
    }
    // Frames until the demonstration is over (or `seconds` of game time are gone).
    void WaitWhilePlaying(double seconds) {
        for (double t = 0; t < seconds && GetDemo()->Active(); t += 0.5) Wait(0.5);
    }
    static solver::SolveStatus Solve(const Spider::SolverTable& t) {
        const auto pos = t.ToPosition();
        EXPECT_TRUE(pos.has_value());
        return pos ? solver::Solve(*pos, {.maxNodes = 2'000'000, .maxSeconds = 0}).status
                   : solver::SolveStatus::NoWinFound;
    }
};

TEST_F(DemoTest, FromHalfwayAlongAShippedLineTheDemonstrationWinsAndCountsAsShown) {
    const ShippedLine s = FirstShippedLine(run->gm(), "0");
    ASSERT_FALSE(s.line.empty()) << "no shipped line of one suit";
    PlayShipped(s, s.line.size() / 2);
    Budgets(2'000'000, 1000);
    GetDemo()->stepPause = 0;
    EXPECT_EQ(DemoState(), "off");
    const int played = Stat(K::_StatisticsGamesPlayed), won = Stat(K::_StatisticsGamesWon);
    store.SetInt(std::string(K::_StatisticsCurrentWinningStreak) + "0", 4);
    const size_t logBefore = board->Model().log.size();
    const size_t historyBefore = Spider::StatisticsHistory::Read("0").size();

    // The menu's entry, as a hand presses it.
    ASSERT_TRUE(Cmd("demo")["ok"]);
    EXPECT_FALSE(board->Views().boardMenu->IsOpen());
    EXPECT_EQ(DemoState(), "playing");
    ASSERT_TRUE(Cmd("solver-wait 60")["ok"]);
    Cmd("frames 2");
    EXPECT_TRUE(GetDemo()->bar->ActiveInHierarchy()) << "Pause and Stop show while it plays";
    WaitWhilePlaying(600);

    EXPECT_TRUE(board->WIN());
    EXPECT_EQ(board->getDropsCardsCount(), 104);
    EXPECT_EQ(DemoState(), "off");
    EXPECT_FALSE(GetDemo()->bar->ActiveInHierarchy());
    EXPECT_EQ(GetDemo()->movesPlayed(), GetDemo()->lineLength());
    // Every move went into the move log as the player's own do.
    EXPECT_GE(board->Model().log.size(), logBefore + static_cast<size_t>(GetDemo()->movesPlayed()));
    // Shown, not won: played, no win, the streak over, and no victory panel.
    EXPECT_EQ(Stat(K::_StatisticsGamesPlayed), played + 1);
    EXPECT_EQ(Stat(K::_StatisticsGamesWon), won);
    EXPECT_EQ(Stat(K::_StatisticsGamesShown), 1);
    EXPECT_EQ(Stat(K::_StatisticsCurrentWinningStreak), 0);
    EXPECT_FALSE(board->Views().dialog->victoryShown());
    const auto dialog = State()["dialog"];
    ASSERT_FALSE(dialog.is_null());
    EXPECT_EQ(dialog["header"], Spider::Phrase("Demo_ShownHeader"));
    const auto history = Spider::StatisticsHistory::Read("0");
    ASSERT_EQ(history.size(), historyBefore + 1);
    EXPECT_EQ(history.back().result, Spider::GameResult::Shown);
    EXPECT_EQ(history.back().moves, Moves());

    // Its answer deals a new game, which is the player's own again.
    ASSERT_TRUE(Cmd("button btnOK")["ok"]);
    Wait(0.5);
    EXPECT_FALSE(board->WIN());
    EXPECT_FALSE(board->demonstrated);
}

TEST_F(DemoTest, PauseHoldsStopLeavesAWinnableTableAndEveryMoveUndoes) {
    const ShippedLine s = FirstShippedLine(run->gm(), "0");
    ASSERT_FALSE(s.line.empty());
    PlayShipped(s, s.line.size() / 2);
    Budgets(2'000'000, 1000);
    const Spider::SolverTable halfway = Spider::TableOf(*board);
    const size_t logBefore = board->Model().log.size();
    const int movesBefore = Moves();

    ASSERT_TRUE(Cmd("key W")["ok"]);
    ASSERT_TRUE(Cmd("solver-wait 60")["ok"]);
    for (int i = 0; i < 600 && GetDemo()->movesPlayed() < 6; ++i) Cmd("frames 1");
    ASSERT_GE(GetDemo()->movesPlayed(), 6);
    ASSERT_TRUE(Cmd("button btnDemoPause")["ok"]);
    EXPECT_EQ(DemoState(), "paused");
    Wait(1);  // the table has settled
    const int pausedAt = GetDemo()->movesPlayed();
    const Spider::SolverTable paused = Spider::TableOf(*board);
    Wait(3);
    EXPECT_EQ(GetDemo()->movesPlayed(), pausedAt) << "paused, it makes no move";
    EXPECT_EQ(Spider::TableOf(*board), paused);
    ASSERT_TRUE(Cmd("button btnDemoPause")["ok"]);  // Resume
    EXPECT_EQ(DemoState(), "playing");
    for (int i = 0; i < 600 && GetDemo()->movesPlayed() < pausedAt + 3; ++i) Cmd("frames 1");
    ASSERT_TRUE(Cmd("button btnDemoStop")["ok"]);
    EXPECT_EQ(DemoState(), "off");
    const int played = GetDemo()->movesPlayed();
    Wait(3);
    EXPECT_EQ(GetDemo()->movesPlayed(), played) << "stopped, it moves no more";
    EXPECT_FALSE(GetDemo()->bar->ActiveInHierarchy());

    // The table stays where it got to, still winnable, its moves in the log.
    Settle();
    EXPECT_FALSE(Spider::TableOf(*board) == halfway);
    EXPECT_EQ(Solve(Spider::TableOf(*board)), solver::SolveStatus::Won);
    EXPECT_GE(board->Model().log.size(), logBefore + static_cast<size_t>(played));
    EXPECT_GT(Moves(), movesBefore);
    EXPECT_TRUE(board->demonstrated);

    // Kept with the saved game: the next run still knows the game was shown.
    const Spider::SolverTable stopped = Spider::TableOf(*board);
    board->SaveGame();
    Start();
    EXPECT_TRUE(board->demonstrated);
    EXPECT_EQ(Spider::TableOf(*board), stopped);

    // Undo takes back every move of the demonstration, as the player's own.
    for (int i = 0; i < 400 && board->Model().log.size() > logBefore; ++i) {
        ASSERT_TRUE(board->undoEnabled()) << "undo is offered after a demonstrated move";
        ASSERT_TRUE(Cmd("undo")["ok"]);
        Wait(kUndoOfRemoval + kUndoStep);
    }
    EXPECT_EQ(board->Model().log.size(), logBefore);
    EXPECT_EQ(Spider::TableOf(*board), halfway);
}

TEST_F(DemoTest, AnActionOfThePlayerEndsTheDemonstration) {
    const ShippedLine s = FirstShippedLine(run->gm(), "0");
    ASSERT_FALSE(s.line.empty());
    PlayShipped(s, s.line.size() / 2);
    Budgets(2'000'000, 1000);
    ASSERT_TRUE(Cmd("demo")["ok"]);
    ASSERT_TRUE(Cmd("solver-wait 60")["ok"]);
    for (int i = 0; i < 600 && GetDemo()->movesPlayed() < 2; ++i) Cmd("frames 1");
    ASSERT_TRUE(Cmd("button btnDemoPause")["ok"]);
    Wait(1);
    const int played = GetDemo()->movesPlayed();
    ASSERT_TRUE(Cmd("undo")["ok"]);  // the undo button takes no key, a hand presses it
    Wait(kUndoOfRemoval + kUndoStep);
    EXPECT_EQ(DemoState(), "off");
    EXPECT_FALSE(Cmd("button btnDemoPause")["ok"]) << "the bar has gone";
    Wait(2);
    EXPECT_EQ(GetDemo()->movesPlayed(), played);

    // The back key stops a demonstration under way, and leaves the table where it is.
    ASSERT_TRUE(Cmd("key W")["ok"]);
    ASSERT_TRUE(Cmd("solver-wait 60")["ok"]);
    for (int i = 0; i < 600 && GetDemo()->movesPlayed() < 1; ++i) Cmd("frames 1");
    ASSERT_TRUE(Cmd("key Escape")["ok"]);
    EXPECT_EQ(DemoState(), "off");
    EXPECT_EQ(State()["scene"], "Board");
}

// One suit, five runs completed; dealing the last row buries the ace and the 2
// the game needs, and then the 6 goes onto a 7: lost after either (the table
// of the Best move's own lost test).
struct LostFixture {
    std::vector<std::string> columns{"KS1QS1JS1TS19S18S17S16S15S14S13S12S1",
                                     "AS1",
                                     "QS08S1",
                                     "QS08S1",
                                     "TS04S1",
                                     "TS04S1",
                                     "3S02S1",
                                     "AS02S1",
                                     "6S0AS1",
                                     "5S03S1"};
    std::vector<std::string> stock{"6S05S07S07S09S09S0JS0JS0KS0KS0"};
};

TEST_F(DemoTest, ALostTableIsSaidSoWithTheUndoStepsBackToOneThatWins) {
    const LostFixture f;
    std::vector<std::string> drops;
    for (int i = 0; i < 5; ++i) drops.push_back(Run('S'));
    Lay(f.columns, f.stock, drops);
    Budgets(2'000'000, 2'000'000);
    const Spider::SolverTable start = Spider::TableOf(*board);
    ASSERT_TRUE(Cmd("deal")["ok"]);
    ASSERT_TRUE(Cmd("drag C9 -1 C6")["ok"]);
    const Spider::SolverTable lost = Spider::TableOf(*board);

    ASSERT_TRUE(Cmd("key W")["ok"]);
    ASSERT_TRUE(Cmd("solver-wait 60")["ok"]);
    auto st = State();
    EXPECT_EQ(st["demo"], "lost");
    EXPECT_EQ(st["undoSteps"], 2);
    ASSERT_FALSE(st["dialog"].is_null());
    EXPECT_EQ(st["dialog"]["header"], Spider::Phrase("SolverHint_LostHeader"));
    EXPECT_NE(st["dialog"]["text"].get<std::string>().find('2'), std::string::npos);
    EXPECT_EQ(Spider::TableOf(*board), lost) << "a lost table is not played on";
    EXPECT_FALSE(board->demonstrated);

    ASSERT_TRUE(Cmd("button btnOK")["ok"]);
    Wait(3 * kUndoStep + 1);
    EXPECT_EQ(Spider::TableOf(*board), start);
    EXPECT_EQ(DemoState(), "off") << "the lost answer stood for its table alone";
}

TEST_F(DemoTest, TheMenuOffersTheDemonstrationOnTheTableOnly) {
    ASSERT_TRUE(Cmd("menu")["ok"]);
    ASSERT_NE(board->Views().boardMenu->showhow, nullptr);
    EXPECT_TRUE(board->Views().boardMenu->showhow->ActiveInHierarchy());
    EXPECT_EQ(board->Views().boardMenu->showhow->Caption()->text, Spider::Phrase("Demo_MenuEntry"));
    // Every entry of the menu fits in its panel.
    const engine::Rect panel = board->Views().boardMenu->menuPanel->WorldRect();
    for (const auto& child : board->Views().boardMenu->showhow->parent()->children()) {
        if (!child->activeSelf()) continue;
        const engine::Rect r = child->WorldRect();
        EXPECT_GE(r.min.y, panel.min.y) << child->name;
        EXPECT_LE(r.max.y, panel.max.y) << child->name;
    }
}

}  // namespace
