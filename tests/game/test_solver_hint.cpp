// The solver in the player's hands: the hint that knows the way, the tables
// undo leads back to, the still-winnable mark and the Finish button.
#include <gtest/gtest.h>

#include <cstdio>

#include "progress/StatisticsManager.h"
#include "solver/Portfolio.h"
#include "solver/Solver.h"
#include "spider/AutoFinish.h"
#include "spider/Demo.h"
#include "spider/SolverHint.h"
#include "spider/SolverTask.h"
#include "spider/WinnableCheck.h"
#include "support/BoardFixture.h"
#include "text/LocalizationManager.h"

namespace {

using Spider::SolverHint;
using Spider::SolverTable;
using testsupport::BoardTest;

class SolverBoardTest : public BoardTest {
protected:
    // The searches' memory lasts as long as the program: each test starts with none.
    void SetUp() override {
        BoardTest::SetUp();
        Spider::TableSearchMemory()->Clear();
    }
    template <typename C>
    C* Get() const {
        return board->view()->GetComponent<C>();
    }
    SolverHint* Hint() const { return Get<SolverHint>(); }

    // Budgets in positions, never in time, so that a run gives the same answer on any machine.
    void NodeBudgets(uint64_t first, uint64_t back) {
        Hint()->budget = {first, 0};
        Hint()->backBudget = {back, 0};
        Hint()->backSeconds = 0;
        Get<Spider::WinnableCheck>()->budget = {first, 0};
        Get<Spider::AutoFinish>()->budget = {first, 0};
    }
    void SolverWait() { ASSERT_TRUE(Cmd("solver-wait 60")["ok"]); }
    // Lays a position of another rule than the fixture's four suits.
    void LayRule(int rule, const std::vector<std::string>& columns, const std::vector<std::string>& stock,
                 const std::vector<std::string>& drops) {
        store.SetInt("_Rule", rule);
        Lay(columns, stock, drops);
        ASSERT_EQ(board->rule, std::to_string(rule));
    }
    static solver::Position PositionOf(const SolverTable& t) {
        auto p = t.ToPosition();
        EXPECT_TRUE(p.has_value());
        return p ? *p : solver::Position();
    }
    static std::string Runs(const std::string& suits) {
        std::string s;
        for (char c : suits) s += Run(c);
        return s;
    }
    static std::vector<std::string> Drops(const std::string& suits) {
        std::vector<std::string> d;
        for (char c : suits) d.push_back(Run(c));
        return d;
    }
};

// The last run of the game spread over four columns, with a face-down card
// under each of two of them: a few moves from a win, in the suit `s`.
std::vector<std::string> LastRun(char s) {
    auto c = [s](const char* rank, bool up) { return std::string(rank) + s + (up ? "1" : "0"); };
    return {c("4", false) + c("K", true) + c("Q", true) + c("J", true) + c("T", true) + c("9", true) +
                c("8", true),
            c("7", true) + c("6", true) + c("5", true), c("3", false) + c("2", true), c("A", true)};
}

TEST_F(SolverBoardTest, TheHintShowsTheFirstMoveOfALineThatWinsInEveryVariant) {
    struct Case {
        int rule;
        char suit;          // of the last run, on the table
        const char* drops;  // the seven runs already completed
    };
    const Case cases[] = {{0, 'S', "SSSSSSS"}, {1, 'H', "SSSSHHH"}, {2, 'C', "SSHHDDC"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        LayRule(c.rule, LastRun(c.suit), {}, Drops(c.drops));
        NodeBudgets(200000, 1000);
        const SolverTable table = Spider::TableOf(*board);
        ASSERT_TRUE(Cmd("solver-hint")["ok"]);
        SolverWait();
        ASSERT_EQ(Hint()->status(), SolverHint::Status::Found);
        const auto& line = Hint()->line();
        ASSERT_FALSE(line.empty());
        EXPECT_TRUE(solver::ReplayWins(PositionOf(table), line));
        // Tinted: the run from the move's card up, and the card it goes on.
        const solver::Move m = line.front();
        EXPECT_EQ(Hint()->shownMove(), m.ToString());
        std::vector<std::string> expected;
        const int size = static_cast<int>(board->colomns[m.from]->cards.size());
        for (int i = m.index; i < size; ++i)
            expected.push_back("C" + std::to_string(m.from) + ":" + std::to_string(i));
        const int toSize = static_cast<int>(board->colomns[m.to]->cards.size());
        if (toSize > 0) expected.push_back("C" + std::to_string(m.to) + ":" + std::to_string(toSize - 1));
        std::sort(expected.begin(), expected.end());
        auto tinted = State()["tinted"].get<std::vector<std::string>>();
        std::sort(tinted.begin(), tinted.end());
        EXPECT_EQ(tinted, expected);
        Wait(SolverHint::kTintSeconds + 0.1);
        EXPECT_TRUE(State()["tinted"].empty());  // two seconds, as the board's hint
    }
}

TEST_F(SolverBoardTest, APressAfterAMoveAnswersFromWhatTheSearchesBeforeLearned) {
    LayRule(2, LastRun('C'), {}, Drops("SSHHDDC"));
    NodeBudgets(200000, 1000);
    ASSERT_TRUE(Cmd("solver-hint")["ok"]);
    SolverWait();
    ASSERT_EQ(Hint()->status(), SolverHint::Status::Found);
    EXPECT_GT(Hint()->answerNodes(), 0u);
    // The player makes the move shown and asks again: the answer is known already.
    const solver::Move m = Hint()->line().front();
    ASSERT_FALSE(m.IsDeal());
    ASSERT_TRUE(board->PlayerMove(At(m.from, m.index), board->colomns[m.to]));
    Cmd("frames 2");
    ASSERT_TRUE(Cmd("solver-hint")["ok"]);
    SolverWait();
    ASSERT_EQ(Hint()->status(), SolverHint::Status::Found);
    EXPECT_EQ(Hint()->answerNodes(), 0u);
    EXPECT_TRUE(solver::ReplayWins(PositionOf(Spider::TableOf(*board)), Hint()->line()));

    // What the winnable mark's search found after the undo serves the hint as well.
    Spider::TableSearchMemory()->Clear();
    store.SetInt(Spider::WinnableCheck::kSetting, 1);
    Get<Spider::WinnableCheck>()->ReadSetting();
    ASSERT_TRUE(Cmd("undo")["ok"]);
    Wait(kUndoStep);
    SolverWait();
    ASSERT_EQ(State()["winnable"], "winnable");
    ASSERT_TRUE(Cmd("solver-hint")["ok"]);
    SolverWait();
    ASSERT_EQ(Hint()->status(), SolverHint::Status::Found);
    EXPECT_EQ(Hint()->answerNodes(), 0u);
    EXPECT_TRUE(solver::ReplayWins(PositionOf(Spider::TableOf(*board)), Hint()->line()));
}

// Moves as the solver writes them, "c3#5>c7" one after the other.
std::vector<solver::Move> MovesOf(const std::vector<std::string>& texts) {
    std::vector<solver::Move> out;
    for (const std::string& t : texts) {
        int from = 0, index = 0, to = 0;
        EXPECT_EQ(std::sscanf(t.c_str(), "c%d#%d>c%d", &from, &index, &to), 3) << t;
        out.push_back(solver::Move::Run(from, index, to));
    }
    return out;
}

TEST_F(SolverBoardTest, APressAfterTheMoveShownGoesOnWithTheLineShownNotBackToWhereItCameFrom) {
    LayRule(2, LastRun('C'), {}, Drops("SSHHDDC"));
    NodeBudgets(200000, 1000);
    const solver::Position start = PositionOf(Spider::TableOf(*board));
    // A winning line that first puts the 8 in an empty column (as an earlier search found it).
    const auto shown = MovesOf({"c0#6>c4", "c1#2>c5", "c1#0>c4", "c5#0>c4", "c0#1>c1", "c4#0>c1", "c2#1>c4",
                                "c0#0>c1", "c2#0>c1", "c4#0>c1", "c3#0>c1"});
    ASSERT_TRUE(solver::ReplayWins(start, shown));
    Hint()->memory->LearnWin(start, shown);
    ASSERT_TRUE(Cmd("solver-hint")["ok"]);
    SolverWait();
    ASSERT_EQ(Hint()->status(), SolverHint::Status::Found);
    ASSERT_EQ(Hint()->line(), shown);

    // Meanwhile another search (the winnable mark's) learns a shorter way from the table
    // after that move: the 8 back onto the 9, then a line from the start.
    solver::Position after = start;
    after.Apply(shown.front());
    const auto back =
        MovesOf({"c4#0>c0", "c3#0>c2", "c1#0>c0", "c0#1>c1", "c0#0>c1", "c2#1>c0", "c0#0>c2", "c2#0>c1"});
    ASSERT_TRUE(solver::ReplayWins(after, back));
    ASSERT_LT(back.size(), shown.size() - 1);
    Hint()->memory->LearnWin(after, back);

    // The player makes the move shown and asks again: the next move of the line shown,
    // not the 8 going back where it came from (and on the press after, out again).
    ASSERT_TRUE(board->PlayerMove(At(0, 6), board->colomns[4]));
    Cmd("frames 2");
    ASSERT_TRUE(Cmd("solver-hint")["ok"]);
    SolverWait();
    ASSERT_EQ(Hint()->status(), SolverHint::Status::Found);
    EXPECT_EQ(Hint()->answerNodes(), 0u);
    EXPECT_EQ(Hint()->shownMove(), "c1#2>c5");
    EXPECT_EQ(Hint()->line(), std::vector<solver::Move>(shown.begin() + 1, shown.end()));
}

// One suit, five runs completed. Column 0 holds K to 2 and column 1 its ace;
// columns 2 to 9 a face-down card under a face-up one each. The stock pile
// deals K K J J 9 9 7 7 5 6 onto columns 0 to 9, which buries the ace and the
// 2: after the row only the 6 and the 5 can move, and nothing comes of it.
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

TEST_F(SolverBoardTest, ALostTableOffersTheUndoStepsBackToOneThatWinsAndTakesThemBack) {
    const LostFixture f;
    LayRule(0, f.columns, f.stock, Drops("SSSSS"));
    NodeBudgets(2000000, 2000000);
    const SolverTable start = Spider::TableOf(*board);
    const solver::SolveOptions exhaustive{.maxNodes = 5000000, .maxSeconds = 0};
    ASSERT_EQ(solver::Solve(PositionOf(start), exhaustive).status, solver::SolveStatus::Won);
    // The row, then the 6 onto a 7: lost after either.
    ASSERT_TRUE(Cmd("deal")["ok"]);
    ASSERT_EQ(solver::Solve(PositionOf(Spider::TableOf(*board)), exhaustive).status,
              solver::SolveStatus::Unwinnable);
    ASSERT_TRUE(Cmd("drag C9 -1 C6")["ok"]);
    ASSERT_EQ(board->Model().log.size(), 2u);

    ASSERT_TRUE(Cmd("key Shift+H")["ok"]);
    SolverWait();
    EXPECT_EQ(Hint()->status(), SolverHint::Status::Lost);
    EXPECT_EQ(Hint()->undoSteps(), 2);
    const auto dialog = State()["dialog"];
    ASSERT_FALSE(dialog.is_null());
    EXPECT_EQ(dialog["header"], Spider::Phrase("SolverHint_LostHeader"));
    EXPECT_NE(dialog["text"].get<std::string>().find("2"), std::string::npos) << dialog.dump();
    EXPECT_TRUE(State()["tinted"].empty());  // a lost table shows no move

    ASSERT_TRUE(Cmd("button btnOK")["ok"]);
    Wait(3 * kUndoStep + 1);
    EXPECT_TRUE(board->Model().log.empty());
    EXPECT_EQ(Spider::TableOf(*board), start);
}

TEST_F(SolverBoardTest, AnAnswerCancelledOrOutOfBudgetNeverSaysTheGameIsLost) {
    // A whole deal of four suits: far more than a few hundred positions.
    board->StartNewGame();
    NodeBudgets(300, 300);
    ASSERT_TRUE(Cmd("solver-hint")["ok"]);
    SolverWait();
    EXPECT_EQ(Hint()->status(), SolverHint::Status::NotFound);
    EXPECT_EQ(State()["notice"], Spider::Phrase("SolverHint_NotFound"));
    EXPECT_TRUE(State()["dialog"].is_null());
    EXPECT_TRUE(State()["tinted"].empty());

    // A move made while the solver thinks cancels it: nothing is shown for the old table.
    NodeBudgets(0, 0);
    Hint()->budget = {50'000'000, 0};
    ASSERT_TRUE(Cmd("solver-hint")["ok"]);
    ASSERT_TRUE(Hint()->Thinking());
    ASSERT_TRUE(Cmd("deal")["ok"]);
    Cmd("frames 2");
    EXPECT_FALSE(Hint()->Thinking());
    EXPECT_EQ(Hint()->status(), SolverHint::Status::Idle);
    EXPECT_EQ(State()["notice"], "");
}

TEST_F(SolverBoardTest, TheTablesBackByUndoAreTheOnesUndoGivesPressByPress) {
    // A move that turns a card, a move that completes a run (its removal turns
    // the card under it), and a dealt row.
    Lay({"9H0" + Run('C', "KQJT98765432"), "AC1", "4H05S1", "6S1"}, {"2D03D04D05D06D07D08D09D0TD0JD0"});
    ASSERT_TRUE(board->PlayerMove(At(2, -1), board->colomns[3]));
    ASSERT_TRUE(board->PlayerMove(At(1, 0), board->colomns[0]));
    Wait(kRemovalDone);
    ASSERT_TRUE(Cmd("deal")["ok"]);
    const auto back = Spider::TablesBackByUndo(*board);
    ASSERT_EQ(back.size(), 3u);  // the removal goes back with the move that completed it
    for (const Spider::UndoTable& expected : back) {
        SCOPED_TRACE(expected.presses);
        ASSERT_TRUE(Cmd("undo")["ok"]);
        Wait(kUndoOfRemoval + kUndoStep);
        EXPECT_EQ(Spider::TableOf(*board), expected.table);
    }
    EXPECT_TRUE(board->Model().log.empty());
}

TEST_F(SolverBoardTest, TheWinnableMarkFollowsEveryActionOnlyWhenSwitchedOn) {
    const LostFixture f;
    LayRule(0, f.columns, f.stock, Drops("SSSSS"));
    auto* check = Get<Spider::WinnableCheck>();
    NodeBudgets(2000000, 0);
    SolverWait();
    EXPECT_EQ(State()["winnable"], "off");  // off unless the player turns it on
    EXPECT_FALSE(check->markText->activeSelf());

    store.SetInt(Spider::WinnableCheck::kSetting, 1);
    check->ReadSetting();
    Cmd("frames 1");
    SolverWait();
    EXPECT_EQ(State()["winnable"], "winnable");
    EXPECT_TRUE(check->markText->ActiveInHierarchy());
    ASSERT_TRUE(Cmd("deal")["ok"]);
    SolverWait();
    EXPECT_EQ(State()["winnable"], "lost");
    EXPECT_EQ(check->markText->text, Spider::Phrase("Winnable_No"));
    ASSERT_TRUE(Cmd("undo")["ok"]);
    Wait(kUndoStep);
    SolverWait();
    EXPECT_EQ(State()["winnable"], "winnable");

    check->budget = {20, 0};  // out of budget: not known, never lost
    board->StartNewGame();
    Cmd("frames 1");
    SolverWait();
    EXPECT_EQ(State()["winnable"], "unknown");
}

TEST_F(SolverBoardTest, FinishPlaysTheLineOutToANormalWin) {
    // Every card face up and the stock empty, but for one face-down card: no Finish yet.
    Lay({"5C0" + Run('C', "KQJT9876"), "AC1", "2C1", "4C13C1"}, {}, Drops("SSHHDDC"));
    Cmd("frames 1");
    EXPECT_FALSE(State()["finishShown"]);

    Lay({Run('C', "KQJT9876543"), "AC1", "2C1"}, {}, Drops("SSHHDDC"));
    board->SaveGame();
    NodeBudgets(100000, 0);
    Cmd("frames 1");
    ASSERT_TRUE(State()["finishShown"]);
    EXPECT_FALSE(board->Views().btnFoundDeal->activeSelf());  // it stands in the deal button's place
    store.SetInt(Spider::AutoFinish::kSetting, 0);            // the player's choice: no Finish
    Get<Spider::AutoFinish>()->ReadSetting();
    Cmd("frames 1");
    EXPECT_FALSE(State()["finishShown"]);
    EXPECT_TRUE(board->Views().btnFoundDeal->activeSelf());
    store.SetInt(Spider::AutoFinish::kSetting, 1);
    Get<Spider::AutoFinish>()->ReadSetting();
    Cmd("frames 1");
    auto* stats = run->gm()->statisticsManager;
    const int played = stats->GetStatisticInt("_StatisticsGamesPlayed", "2", 0);
    const int won = stats->GetStatisticInt("_StatisticsGamesWon", "2", 0);

    ASSERT_TRUE(Cmd("finish")["ok"]);
    SolverWait();
    Wait(3);
    EXPECT_TRUE(board->WIN());
    EXPECT_EQ(Moves(), 2);
    EXPECT_EQ(Get<Spider::AutoFinish>()->movesPlayed(), 2);
    EXPECT_EQ(board->getDropsCardsCount(), 104);
    EXPECT_TRUE(board->Views().dialog->victoryShown());
    EXPECT_EQ(stats->GetStatisticInt("_StatisticsGamesPlayed", "2", 0), played + 1);
    EXPECT_EQ(stats->GetStatisticInt("_StatisticsGamesWon", "2", 0), won + 1);
    EXPECT_EQ(stats->GetStatisticInt("_StatisticsLeastMoves", "2", 0), 2);
    EXPECT_FALSE(State()["finishShown"]);
}

TEST_F(SolverBoardTest, ShowMeHowAndFinishPlayALineTheHintFoundWithoutSearchingAgain) {
    const std::vector<std::string> columns{Run('C', "KQJT9876543"), "AC1", "2C1"};
    for (const bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "Finish" : "Show me how");
        Lay(columns, {}, Drops("SSHHDDC"));
        NodeBudgets(100000, 0);
        Hint()->Request();  // Shift+H: the Finish button may cover the hint's own button
        SolverWait();
        ASSERT_EQ(Hint()->status(), SolverHint::Status::Found);
        // A budget of one position: a search of their own finds nothing.
        Get<Spider::AutoFinish>()->budget = {1, 0};
        Get<Spider::Demo>()->budget = {1, 0};
        Get<Spider::Demo>()->backBudget = {1, 0};
        Get<Spider::Demo>()->stepPause = 0;
        Cmd("frames 1");
        if (finish)
            ASSERT_TRUE(Cmd("finish")["ok"]);
        else
            Get<Spider::Demo>()
                ->Begin();  // the menu's entry (the victory panel of the case before covers it)
        SolverWait();
        for (int i = 0; i < 60 && !board->WIN(); ++i) Wait(0.1);
        EXPECT_TRUE(board->WIN());
        EXPECT_EQ(board->getDropsCardsCount(), 104);
    }
}

}  // namespace

namespace {

// Several searches at once only where the search has a thread of its own: in slices
// between frames a portfolio would hold up the frame until it answered.
TEST(SolverHintThreads, SeveralSearchesAtOnceOnlyOnAThread) {
    using Mode = Spider::BackgroundSearch<SolverHint::Answer>::Mode;
    struct Case {
        int asked;
        Mode mode;
        int searches;
    };
    const Case cases[] = {
        {0, Mode::Slices, 1}, {4, Mode::Slices, 1}, {0, Mode::Thread, solver::PortfolioThreads()},
        {1, Mode::Thread, 1}, {3, Mode::Thread, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SolverHint::ThreadsFor(c.asked, c.mode), c.searches)
            << c.asked << (c.mode == Mode::Slices ? " in slices" : " on a thread");
    EXPECT_GE(solver::PortfolioThreads(), 1);
    EXPECT_LE(solver::PortfolioThreads(), solver::kMaxPortfolioThreads);
}

}  // namespace
