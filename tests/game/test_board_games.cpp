#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/Random.h"
#include "support/BoardFixture.h"

using testsupport::BoardTest;
using namespace Spider;

namespace {

// Everything a player sees of the table, in the actual suits.
struct Table {
    std::vector<std::string> columns, stock, drops;
    std::string log;
    bool operator==(const Table&) const = default;
};

Table Snapshot(const BoardSPDR* b) {
    Table t;
    for (auto* p : b->colomns) t.columns.push_back(Deal::CardsToStringWithFlip(p->cards));
    for (auto* p : b->foundations) t.stock.push_back(Deal::CardsToStringWithFlip(p->cards));
    for (auto* p : b->drops) t.drops.push_back(Deal::CardsToStringWithFlip(p->cards));
    t.log = b->Model().LogText();
    return t;
}

std::string Describe(const Table& t) {
    std::string s;
    for (auto& c : t.columns) s += c + " / ";
    return s + " log " + t.log;
}

// Every card of the pack lies in exactly one pile, and its view names that pile.
void ExpectEveryCardOnce(const BoardSPDR* b) {
    std::set<const Card*> seen;
    int total = 0;
    auto count = [&](const Pile* p) {
        for (const Card* c : p->cards) {
            ++total;
            EXPECT_TRUE(seen.insert(c).second) << c->index() << " lies twice";
            EXPECT_EQ(c->pile(), p) << c->index();
        }
    };
    for (auto* p : b->colomns) count(p);
    for (auto* p : b->foundations) count(p);
    for (auto* p : b->drops) count(p);
    count(b->stock);
    EXPECT_EQ(total, 104);
    EXPECT_EQ(seen.size(), 104u);
}

}  // namespace

TEST_F(BoardTest, RandomDealShape) {
    const auto s = State();
    ASSERT_EQ(s["columns"].size(), 10u);
    for (int c = 0; c < 10; ++c) {
        const std::string col = s["columns"][c];
        ASSERT_EQ(col.size() / 3, c >= 6 ? 6u : 5u) << c;
        for (size_t i = 0; i + 3 < col.size(); i += 3) EXPECT_EQ(col[i + 2], '0') << c;
        EXPECT_EQ(col.back(), '1') << "only the top card of column " << c << " lies face up";
    }
    for (int f = 0; f < 5; ++f) {
        const std::string pile = s["stock"][f];
        ASSERT_EQ(pile.size(), 30u);
        for (size_t i = 2; i < pile.size(); i += 3) EXPECT_EQ(pile[i], '0');
    }
    EXPECT_TRUE(board->deal.isRandom);
    EXPECT_EQ(store.GetInt("isStartWINS2", -1), 0);
    ExpectEveryCardOnce(board);
}

TEST_F(BoardTest, TheSameSeedDealsTheSameGame) {
    Cmd("seed 7");
    board->StartNewGame();
    const Table first = Snapshot(board);
    Cmd("seed 7");
    board->StartNewGame();
    EXPECT_EQ(Snapshot(board), first);
    Cmd("seed 8");
    board->StartNewGame();
    EXPECT_NE(Snapshot(board), first);
}

TEST_F(BoardTest, SaveAndResumeInANewRun) {
    // Play a few moves and a deal, then leave.
    board->DealFoundation();
    Cmd("wait 0.5");
    int moves = 0;
    for (int c = 0; c < 10 && moves < 3; ++c) {
        Card* top = board->colomns[c]->TopCard();
        if (Pile* t = board->TargetFor(top, true)) {
            ASSERT_TRUE(board->PlayerMove(top, t));
            ++moves;
        }
        Cmd("wait 0.5");
    }
    Cmd("wait 3.2");
    const Table before = Snapshot(board);
    const auto stateBefore = State();
    const int savedSeconds = store.GetInt("_time20");
    ASSERT_FALSE(before.log.empty());
    const std::string dealId = board->deal.id;

    Start();  // the application closes and starts again
    EXPECT_EQ(Snapshot(board), before) << Describe(Snapshot(board)) << "\n" << Describe(before);
    const auto stateAfter = State();
    EXPECT_EQ(stateAfter["points"], stateBefore["points"]);
    EXPECT_EQ(stateAfter["moves"], stateBefore["moves"]);
    // The time resumes from the last save, not from the moment the game was left.
    EXPECT_EQ(stateAfter["seconds"], savedSeconds);
    EXPECT_LT(savedSeconds, stateBefore["seconds"].get<int>());
    EXPECT_EQ(board->deal.id, dealId);
    EXPECT_TRUE(board->undoEnabled());
    ExpectEveryCardOnce(board);
    // Undo works on the resumed log.
    const size_t entries = board->Model().log.size();
    board->OnUndoButton();
    Wait(0.3);
    EXPECT_EQ(board->Model().log.size(), entries - 1);
}

TEST_F(BoardTest, ASaveOfAnotherVersionIsNotResumed) {
    const Table before = Snapshot(board);
    store.SetString("saveGameVersion", "5.09");
    Cmd("seed 99");
    Start();
    EXPECT_NE(Snapshot(board), before);
    EXPECT_EQ(store.GetString("saveGameVersion"), "5.10");
}

TEST_F(BoardTest, RuleVariantsKeepTheirOwnGames) {
    const Table fourSuits = Snapshot(board);
    store.SetInt("_Rule", 1);
    Start();
    EXPECT_EQ(board->rule, "1");
    const Table twoSuits = Snapshot(board);
    EXPECT_NE(twoSuits, fourSuits);
    board->DealFoundation();
    const Table twoSuitsPlayed = Snapshot(board);
    store.SetInt("_Rule", 2);
    Start();
    EXPECT_EQ(Snapshot(board), fourSuits);
    store.SetInt("_Rule", 1);
    Start();
    EXPECT_EQ(Snapshot(board), twoSuitsPlayed);
}

TEST_F(BoardTest, AWonGameSaveIsNeverResumed) {
    board->DebugWin();  // every run completed
    board->SaveGame();
    EXPECT_EQ(store.GetString("_currentDealID_2"), "");
    EXPECT_EQ(store.GetInt("isSave2", -1), 0);
    EXPECT_EQ(store.GetInt("isStartWINS2", -1), 1);
}

TEST_F(BoardTest, AnUnreadableSavedGameGivesWayToANewDeal) {
    struct Case {
        const char* name;
        const char* record;  // nullptr: keep the record, break the log
        const char* log;
    };
    const Case cases[] = {
        {"damaged record", "{\"id\":\"1\",\"StartColomns\":5}", nullptr},
        {"record that is no JSON", "not a record", nullptr},
        {"damaged move log", nullptr, "False|0|C3|banana|C7|="},
    };
    int seed = 1000;
    for (const Case& c : cases) {
        Start();
        const Table before = Snapshot(board);
        if (c.record) store.SetString("_currentDeal_2", c.record);
        if (c.log) store.SetString("_currentTurns_2", c.log);
        engine::Log::ClearRecent();
        Cmd("seed " + std::to_string(++seed));
        Start();
        // A fresh, whole game: every card on the table once, a new deal saved.
        ExpectEveryCardOnce(board);
        EXPECT_NE(Snapshot(board), before) << c.name;
        EXPECT_TRUE(board->Model().log.empty()) << c.name;
        EXPECT_FALSE(store.GetString("_currentDealID_2").empty()) << c.name;
        bool warned = false;
        for (const auto& line : engine::Log::Recent()) warned |= line.rfind("[LoadGame]", 0) == 0;
        EXPECT_TRUE(warned) << c.name;
        EXPECT_EQ(store.GetString("_Errors_LastError").empty(), false) << c.name;
    }
}

TEST_F(BoardTest, AFailedRunRemovalDoesNotBlockTheTable) {
    // Every completed-run pile is full: the removal step fails.
    std::vector<std::string> drops;
    for (const char* card : {"AH1", "AD1", "AC1", "2H1", "2D1", "2C1", "3H1", "3D1"}) drops.push_back(card);
    Lay({Run('S', "KQJT98765432"), "AS1", "5C1"}, {"6D0"}, drops);
    Cmd("drag C1 0 C0");
    ASSERT_TRUE(board->InDrop());
    Wait(kRemovalDone);
    EXPECT_FALSE(board->InDrop());
    EXPECT_TRUE(board->undoEnabled());
    bool logged = false;
    // Reported through the error handler with its own tag, like every operation.
    for (const auto& line : engine::Log::Recent()) logged |= line.rfind("[MoveToDrops] ", 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_EQ(store.GetString("_Errors_LastError"), "every completed-run pile is full");
    // The table still answers: a deal goes through.
    board->DealFoundation();
    EXPECT_EQ(Stk(0), "");
}

// Two suits with other than the default suits: saved and restarted games keep
// every card, because the game writes its own records in the stored-deal
// convention (spades for the main suit, hearts for the second).
class TwoSuitBoardTest : public BoardTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void Settings() override {
        BoardTest::Settings();
        store.SetInt("_Rule", 1);
        store.SetInt("_MainSuit", GetParam().first);
        store.SetInt("_SecondSuit", GetParam().second);
    }
};

TEST_P(TwoSuitBoardTest, ResumeAndRestartKeepEveryCard) {
    const Table start = Snapshot(board);
    std::map<std::string, int> suits;
    for (const Card* c : board->pack) ++suits[c->suit];
    ASSERT_EQ(suits.size(), 2u);
    board->DealFoundation();
    Wait(0.5);
    const Table played = Snapshot(board);

    Start();  // resume
    EXPECT_EQ(Snapshot(board), played) << Describe(Snapshot(board));
    ExpectEveryCardOnce(board);

    board->RestartConfirm();  // the same deal from its start
    Table restarted = Snapshot(board);
    EXPECT_EQ(restarted.columns, start.columns);
    EXPECT_EQ(restarted.stock, start.stock);
    ExpectEveryCardOnce(board);

    // The stored record is in the stored-deal convention.
    const std::string record = store.GetString("_currentDeal_1");
    const char mainLetter = "HDCS"[GetParam().first];
    if (mainLetter != 'S' && mainLetter != 'H') {
        EXPECT_EQ(record.find(std::string(1, mainLetter) + "1"), std::string::npos) << record;
    }
}

INSTANTIATE_TEST_SUITE_P(OtherSuits, TwoSuitBoardTest,
                         ::testing::Values(std::make_pair(0, 3),    // main hearts, second spades
                                           std::make_pair(1, 3),    // main diamonds, second spades
                                           std::make_pair(2, 1)));  // clubs and diamonds

TEST_F(BoardTest, HintTintsEveryRunThatCanGoOntoACardAndElseTheStock) {
    // 7S 6S over 8H on C0, 8S on C2: the run is hinted; the king on C1 could
    // only go into the empty column, which is never hinted.
    Lay({"8H17S16S1", "KD1", "8S1", ""}, {"9C0"});
    Cmd("hint");
    auto tinted = State()["tinted"];
    EXPECT_EQ(tinted, nlohmann::json::array({"C0:1", "C0:2"}));
    Wait(kHint + 0.1);
    EXPECT_TRUE(State()["tinted"].empty());  // two seconds later the cards are white again

    // Nothing can go onto a card: the stock pile's top card is hinted.
    Lay({"5D1", "", "9H1"}, {"9C0", "8C0"});
    Cmd("hint");
    EXPECT_EQ(State()["tinted"], nlohmann::json::array({"F0:0", "F1:0"}));
}

TEST_F(BoardTest, AutomaticHintAfterTenIdleSeconds) {
    store.SetInt("_AutoHint", 1);
    Lay({"8H17S16S1", "5D1", "8S1"}, {"9C0"});
    board->ResetAutoHintCounter();
    constexpr double kIdle = 10.0;  // idle seconds before the automatic hint
    Wait(kIdle - 0.5);
    EXPECT_TRUE(State()["tinted"].empty());
    Wait(0.6);
    EXPECT_FALSE(State()["tinted"].empty());
    EXPECT_TRUE(board->AutoHintStopped());
    // A manual hint restarts the count: another automatic hint ten seconds later.
    Wait(kHint + 0.1);
    board->OnHelpButton();
    Wait(kHint + 0.1);
    EXPECT_TRUE(State()["tinted"].empty());
    Wait(kIdle - kHint);
    EXPECT_FALSE(State()["tinted"].empty());

    store.SetInt("_AutoHint", 0);
    Wait(kHint + 0.1);
    board->ResetAutoHintCounter();
    Wait(kIdle + 2);
    EXPECT_TRUE(State()["tinted"].empty());
}

// Many seeded games of random legal actions: the table keeps its 104 cards,
// and undo after any action gives back exactly the table and log before it,
// with the counters following their own rules.
TEST_F(BoardTest, RandomGamesUndoEveryActionExactly) {
    store.SetInt("_Rule", 2);
    for (int seed = 1; seed <= 12; ++seed) {
        Cmd("seed " + std::to_string(seed));
        board->StartNewGame();
        engine::Random pick(static_cast<uint64_t>(seed) * 7919);
        for (int step = 0; step < 40; ++step) {
            // The legal actions: every move of an available run, and a deal.
            std::vector<std::pair<Card*, Pile*>> moves;
            for (PileSPDR* from : board->colomns)
                for (Card* c : from->cards)
                    for (PileSPDR* to : board->colomns)
                        if (board->CanPlayerMove(c, to)) moves.emplace_back(c, to);
            const bool canDeal = board->getNotEmtyFoundation() != nullptr;
            const int options = static_cast<int>(moves.size()) + (canDeal ? 1 : 0);
            if (options == 0) break;
            const int choice = pick.Range(0, options);

            const Table before = Snapshot(board);
            const int points = Points(), movesCount = Moves();
            auto act = [&] {
                if (choice < static_cast<int>(moves.size())) {
                    ASSERT_TRUE(board->PlayerMove(moves[choice].first, moves[choice].second));
                } else {
                    board->DealFoundation();
                }
                Wait(kRemovalDone);  // any run removal finishes
            };
            act();
            ExpectEveryCardOnce(board);
            const bool moved = choice < static_cast<int>(moves.size());
            EXPECT_EQ(Moves(), movesCount + (moved ? 1 : 0));

            board->OnUndoButton();
            Wait(kUndoOfRemoval);
            const Table after = Snapshot(board);
            ASSERT_EQ(after, before) << "seed " << seed << " step " << step << "\n"
                                     << Describe(before) << "\n"
                                     << Describe(after);
            // A move costs a point and its undo another; a deal costs only its undo.
            EXPECT_EQ(Points(), std::max(0, points - (moved ? 2 : 1)));
            EXPECT_EQ(Moves(), movesCount + (moved ? 1 : 0));
            act();  // play it again and go on
            if (board->WIN()) break;
        }
    }
}
