// The table holds under what a real game meets: damaged saves, a game left at
// the worst moment, a press during an undo, time spent before leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Random.h"
#include "support/BoardFixture.h"

using testsupport::BoardTest;
using namespace Spider;
using nlohmann::json;

namespace {

std::string Columns(const BoardSPDR* b) {
    std::string s;
    for (auto* p : b->colomns) s += Deal::CardsToStringWithFlip(p->cards) + "/";
    return s;
}

size_t CardsOnTable(const BoardSPDR* b) {
    size_t n = 0;
    for (auto* p : b->colomns) n += p->cards.size();
    for (auto* p : b->foundations) n += p->cards.size();
    for (auto* p : b->drops) n += p->cards.size();
    return n;
}

bool Logged(const std::string& prefix) {
    for (const auto& line : engine::Log::Recent())
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

class HoldTest : public BoardTest {
protected:
    // Lays out the columns and puts the rest of the pack face down into the
    // stock piles, so the table holds the whole pack as a saved game must.
    void LayWhole(const std::vector<std::string>& columns) {
        Lay(columns);
        int f = 0;
        while (!board->stock->cards.empty()) {
            const Card* c = board->stock->cards.front();
            board->LoadPileWithFlipReplaceSuits(board->foundations[f++ % 5], c->index() + "0");
        }
        ASSERT_EQ(CardsOnTable(board), 104u);
    }
};

// Every kind of damage to a saved game gives it up with the "[LoadGame]"
// warning for a whole new game; none of them resumes a table that is not the
// pack of the rule or a log that undo could not carry out.
TEST_F(HoldTest, DamagedSavesAreGivenUpForANewGame) {
    using Damage = std::function<void(json & record, std::string & log)>;
    auto column = [](json& r, int i) -> std::string& {
        return r["CurrentColomns"][i].get_ref<std::string&>();
    };
    struct Case {
        const char* name;
        Damage damage;
    };
    const Case cases[] = {
        {"a record that is no JSON", [](json& r, std::string&) { r = "not a record"; }},
        {"a damaged field", [](json& r, std::string&) { r["StartColomns"] = 5; }},
        {"an empty record", [](json& r, std::string&) { r = json::object(); }},
        {"a record without an id", [](json& r, std::string&) { r.erase("id"); }},
        {"one unknown card code", [&](json& r, std::string&) { column(r, 0).replace(0, 2, "ZZ"); }},
        {"lower-case codes",
         [](json& r, std::string&) {
             for (auto& f : r["CurrentFoundations"]) {
                 std::string s = f.get<std::string>();
                 std::transform(s.begin(), s.end(), s.begin(), ::tolower);
                 f = s;
             }
         }},
        {"a part of a run in a completed-run pile",
         [&](json& r, std::string&) {
             r["CurrentDrops"][0] = column(r, 0).substr(0, 3);
             column(r, 0).erase(0, 3);
         }},
        {"a move log that does not read", [](json&, std::string& l) { l = "False|0|C3|banana|C7|="; }},
        {"an entry of no known kind", [](json&, std::string& l) { l = "False|7|C3|0|C7|="; }},
        {"a move from a stock pile", [](json&, std::string& l) { l = "False|0|C3|0|F2|="; }},
        {"a pile that does not exist", [](json&, std::string& l) { l = "False|0|C3|0|X7|="; }},
        {"a pile code of three characters", [](json&, std::string& l) { l = "False|0|C3|0|C17|="; }},
        {"a card position beyond the pile", [](json&, std::string& l) { l = "False|0|C3|9|C7|="; }},
        {"a card in no pile", [](json&, std::string& l) { l = "False|0|null|2|C7|="; }},
        {"a row the full stock never dealt", [](json&, std::string& l) { l = "False|1|null|-1|F0|="; }},
        {"a removal with no completed run", [](json&, std::string& l) { l = "True|2|C3|0|C7|="; }},
    };
    int seed = 2000;
    for (const Case& c : cases) {
        Start();
        const std::string before = Columns(board);
        std::string log = store.GetString("_currentTurns_2");
        json record = json::parse(store.GetString("_currentDeal_2"));
        c.damage(record, log);
        store.SetString("_currentDeal_2", record.is_string() ? record.get<std::string>() : record.dump());
        store.SetString("_currentTurns_2", log);
        engine::Log::ClearRecent();
        Cmd("seed " + std::to_string(++seed));
        Start();
        // A fresh, whole game: the pack of the rule on the table, a new deal saved.
        EXPECT_EQ(CardsOnTable(board), 104u) << c.name;
        EXPECT_TRUE(board->stock->cards.empty()) << c.name;
        EXPECT_NE(Columns(board), before) << c.name;
        EXPECT_TRUE(board->Model().log.empty()) << c.name;
        EXPECT_FALSE(store.GetString("_currentDealID_2").empty()) << c.name;
        EXPECT_TRUE(Logged("[LoadGame]")) << c.name;
    }
}

TEST_F(HoldTest, CountersBelowZeroGiveTheSaveUp) {
    for (const char* key : {"_moves20", "_points20"}) {
        Start();
        const std::string before = Columns(board);
        store.SetInt(key, -5);
        engine::Log::ClearRecent();
        Start();
        EXPECT_NE(Columns(board), before) << key;
        EXPECT_TRUE(Logged("[LoadGame]")) << key;
        EXPECT_GE(board->Views().indicators->moves->getIntValue(), 0);
    }
}

// A move that completes a run is saved before the run leaves; a game closed in
// that moment resumes with the run leaving then, for its points and its entry.
TEST_F(HoldTest, ARunCompletedJustBeforeTheGameWasLeftLeavesOnResume) {
    LayWhole({"4D0" + Run('S', "KQJT98765432"), "AS1", "5C1"});
    ASSERT_TRUE(board->PlayerMove(At(1, 0), board->colomns[0]));
    ASSERT_TRUE(board->InDrop());
    Start();  // the game is killed before the run leaves
    EXPECT_EQ(board->colomns[0]->cards.size(), 14u);
    Wait(startPause + kPause + 3 * kFrame);  // the removal began while the board started
    EXPECT_EQ(Drp(0), Run('S'));
    EXPECT_EQ(Col(0), "4D1");
    EXPECT_EQ(Points(), 499 + 100);
    ASSERT_EQ(board->Model().log.size(), 2u);
    EXPECT_EQ(board->Model().log.back().action, table::Action::Removal);
    EXPECT_TRUE(board->undoEnabled());
    // Undo takes back the removal and the move that completed it.
    board->OnUndoButton();
    Wait(kUndoOfRemoval);
    EXPECT_EQ(Col(0), "4D0" + Run('S', "KQJT98765432"));
    EXPECT_EQ(Col(1), "AS1");
    Start();  // and that is what is saved
    EXPECT_EQ(Col(1), "AS1");
    EXPECT_TRUE(board->Model().log.empty());
}

// Nothing is taken while an undo step runs, pauses included: a move made in the
// pause before the entry under a run removal would be taken back instead.
TEST_F(HoldTest, NoActionIsTakenDuringAnUndoStep) {
    LayWhole({Run('S', "KQJT98765432"), "AS1", "5C1", "6H1"});
    board->StopAutoHint();
    ASSERT_TRUE(board->PlayerMove(At(1, 0), board->colomns[0]));
    Wait(kRemovalDone);
    ASSERT_EQ(Drp(0), Run('S'));
    const std::string stock0 = Stk(0);
    board->OnUndoButton();
    Wait(kFrame);  // the run is back; the pause before the completing move runs
    ASSERT_EQ(Col(0), Run('S'));
    EXPECT_FALSE(board->CanPlayerMove(At(2, 0), board->colomns[3]));
    EXPECT_FALSE(board->PlayerMove(At(2, 0), board->colomns[3]));
    board->PlayerClick(At(2, 0));
    board->DealFoundation();
    board->OnHelpButton();
    board->OnUndoButton();
    EXPECT_EQ(Stk(0), stock0);
    EXPECT_TRUE(board->TintedCards().empty());
    Wait(kUndoOfRemoval);
    EXPECT_EQ(Col(0), Run('S', "KQJT98765432"));
    EXPECT_EQ(Col(1), "AS1");
    EXPECT_EQ(Col(2), "5C1");
    EXPECT_TRUE(board->Model().log.empty());
    EXPECT_FALSE(board->InUndo());
    // Once the step is over the table answers again.
    EXPECT_TRUE(board->PlayerMove(At(2, 0), board->colomns[3]));
}

// The time spent since the last action is saved when the player leaves the
// board, the application is paused or it quits.
TEST_F(HoldTest, TimeSpentBeforeLeavingIsKept) {
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"quit", [&] { Cmd("quit"); }},
        {"pause",
         [&] {
             engine::InputEvent e;
             e.kind = engine::InputEvent::Kind::Pause;
             run->runtime->Inject(e);
             Cmd("frames 1");
         }},
        {"leaving the board", [&] { Cmd("scene MainMenu"); }},
    };
    for (const Case& c : cases) {
        Start();
        const int start = board->Views().indicators->timer->secondsP;
        Wait(5.5);
        c.leave();
        Start();
        EXPECT_GE(board->Views().indicators->timer->secondsP, start + 5) << c.name;
    }
}

TEST_F(HoldTest, FailuresCarryTheirOperationsTag) {
    engine::Log::ClearRecent();
    Stack* holder = board->stock;
    board->stock = nullptr;  // no deck holder: the pack cannot be made
    board->CreateDeck();
    board->stock = holder;
    EXPECT_TRUE(Logged("[CreateDeck] ")) << "reported under its own tag";
    EXPECT_FALSE(Logged("[ClearVariables]"));
}

// The questions of the table answer and cannot fail: a failure inside one
// would reach the error dialog, whose answer gives up the saved game.
static_assert(noexcept(std::declval<BoardSPDR&>().isCardFit(nullptr, nullptr)));
static_assert(noexcept(std::declval<BoardSPDR&>().checkFullStackPile(nullptr)));
static_assert(noexcept(std::declval<BoardSPDR&>().TargetFor(nullptr, true)));
static_assert(noexcept(std::declval<BoardSPDR&>().MovableRunBottom(nullptr)));

TEST_F(HoldTest, QuestionsAskedOfNothingAnswerNoAndReportNoFailure) {
    LayWhole({"5C1", "6D1", ""});
    Card* five = At(0, -1);
    Pile* six = board->colomns[1];
    engine::Log::ClearRecent();
    struct Case {
        const char* name;
        std::function<bool()> answer;
    };
    const Case cases[] = {
        {"a card fits on no pile", [&] { return board->isCardFit(five, nullptr); }},
        {"no card fits on a pile", [&] { return board->isCardFit(nullptr, six); }},
        {"no pile ends in a run", [&] { return board->checkFullStackPile(nullptr); }},
        {"no target for no card", [&] { return board->TargetFor(nullptr, true) != nullptr; }},
        {"no move of no card", [&] { return board->CanPlayerMove(nullptr, six); }},
        {"no move onto no pile", [&] { return board->CanPlayerMove(five, nullptr); }},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.answer()) << c.name;
    EXPECT_TRUE(board->isCardFit(five, six));
    EXPECT_EQ(store.GetString("_Errors_LastError"), "") << "a question reported a failure";
    EXPECT_TRUE(State()["dialog"].is_null()) << State()["dialog"].dump();
    EXPECT_FALSE(Logged("[isCardFit]"));
}

TEST_F(HoldTest, AMoveThatFailsCostsNoPointAndCountsNoMove) {
    LayWhole({"5C1", "6D1", ""});
    board->Views().indicators->points->IncrValue(500);
    const int points = Points(), moves = Moves();
    Card* five = At(0, -1);
    Pile* six = board->colomns[1];
    ASSERT_TRUE(board->CanPlayerMove(five, six));
    // The card cannot take the column's place on the screen once the column
    // lies inside the card itself: the move fails after its checks.
    engine::View* place = six->view()->parent();
    six->view()->SetParent(five->view());
    EXPECT_FALSE(board->PlayerMove(five, six));
    six->view()->SetParent(place);
    EXPECT_TRUE(Logged("[MoveCard] "));
    EXPECT_EQ(Points(), points) << "a move that did not happen was charged";
    EXPECT_EQ(Moves(), moves);
    EXPECT_TRUE(board->Model().log.empty());
}
