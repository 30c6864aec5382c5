/*
 * Holds the solver and the deal tools to the behaviour of the game itself. Random games compare
 * the solver's moves with the board's, and equal seeds compare the two ways of dealing. Shipped
 * records are rebuilt from their starting piles to see that their ids still follow from them. The
 * file maker is run three times over a small table in a temporary folder, and what it has used
 * must carry over from one maker object to the next. The last test checks that the debug ending
 * obeys the test flag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "deals/DealsFileMaker.h"
#include "deals/TestManager.h"
#include "engine/Clock.h"
#include "engine/Random.h"
#include "solver/Dealer.h"
#include "solver/Solver.h"
#include "support/BoardFixture.h"

using testsupport::BoardTest;
using namespace Spider;
namespace fs = std::filesystem;

namespace {

// Reads the board into the solver's form through the same card strings that deals are stored in,
// which also carry which cards face up. Completed runs are passed as a count: 26 dropped cards are
// 2 runs.
solver::Position PositionOf(const BoardSPDR* b) {
    solver::ColumnStrings cols;
    solver::StockStrings stock;
    for (int i = 0; i < 10; ++i) cols[i] = Deal::CardsToStringWithFlip(b->colomns[i]->cards);
    for (int i = 0; i < 5; ++i) stock[i] = Deal::CardsToStringWithFlip(b->foundations[i]->cards);
    return solver::Position::FromPiles(cols, stock, b->getDropsCardsCount() / 13);
}

using MoveKey = std::tuple<int, int, int>;

// Asks the board about each card against all ten columns, its own included, so a move the solver
// lacks shows up as well as one it has too many. The keys are column, index and target, as in the
// solver's moves, and the set keeps them in a fixed order.
std::set<MoveKey> BoardMoves(BoardSPDR* b) {
    std::set<MoveKey> out;
    for (int from = 0; from < 10; ++from) {
        auto& cards = b->colomns[from]->cards;
        for (int i = 0; i < static_cast<int>(cards.size()); ++i)
            for (int to = 0; to < 10; ++to)
                if (b->CanPlayerMove(cards[i], b->colomns[to])) out.insert({from, i, to});
    }
    return out;
}

}  // namespace

// The solver's moves are exactly the ones the table's rules allow, over the
// positions of random games in every rule variant.
TEST_F(BoardTest, SolverMovesAgreeWithTheTable) {
    // Three rules with four seeds and up to 60 steps give at most 720 compared positions.
    for (int rule = 0; rule <= 2; ++rule) {
        store.SetInt("_Rule", rule);
        for (int seed = 1; seed <= 4; ++seed) {
            Cmd("seed " + std::to_string(seed));
            board->StartNewGame();
            // The picks come from a generator of their own, seeded from the game's seed and rule,
            // so a failing step can be reached again.
            engine::Random pick(seed * 31 + rule);
            for (int step = 0; step < 60; ++step) {
                const solver::Position pos = PositionOf(board);
                std::set<MoveKey> solverMoves;
                bool solverDeals = false;
                for (const solver::Move& m : pos.LegalMoves()) {
                    if (m.IsDeal())
                        solverDeals = true;
                    else
                        solverMoves.insert({m.from, m.index, m.to});
                }
                const std::set<MoveKey> tableMoves = BoardMoves(board);
                ASSERT_EQ(solverMoves, tableMoves) << "rule " << rule << " seed " << seed << " step " << step;
                // A deal is no card move, so it is compared apart: the solver must offer it
                // exactly when the board still has a stock pile with cards.
                ASSERT_EQ(solverDeals, board->getNotEmtyFoundation() != nullptr);
                // Go on with a random one of them.
                const int options = static_cast<int>(tableMoves.size()) + (solverDeals ? 1 : 0);
                if (options == 0) break;
                // The deal is numbered after the card moves. With 5 moves and a deal there are 6
                // options: 0 to 4 pick a move and 5 deals.
                const int choice = pick.Range(0, options);
                if (choice < static_cast<int>(tableMoves.size())) {
                    auto [from, i, to] = *std::next(tableMoves.begin(), choice);
                    ASSERT_TRUE(board->PlayerMove(board->colomns[from]->cards[i], board->colomns[to]));
                } else {
                    board->DealFoundation();
                }
                // Gives the move game time to finish before the next position is read from the
                // piles.
                Wait(0.7);
            }
        }
    }
}

// Both sides start from seed 4242, so they agree only if they build the deck alike and draw random
// numbers in the same order. One draw more on either side would change the piles.
TEST_F(BoardTest, TheDealerDealsAsTheGameDoes) {
    for (int rule = 0; rule <= 2; ++rule) {
        store.SetInt("_Rule", rule);
        // Set on the board as well as in the store, because this test calls the dealing steps
        // itself and does not go through `StartNewGame`.
        board->rule = std::to_string(rule);
        Cmd("seed 4242");
        board->CreateDeck();
        board->StartNewDeal();
        engine::Random gen(4242);
        const solver::DealtPiles d = solver::DealRandom(rule, gen);
        for (int c = 0; c < 10; ++c) EXPECT_EQ(Col(c), d.columns[c]) << "rule " << rule << " column " << c;
        for (int f = 0; f < 5; ++f) EXPECT_EQ(Stk(f), d.stock[f]) << "rule " << rule << " stock " << f;
        // The record the deals tool writes has the id the game gives the same deal.
        const Deal record =
            Deal::FromPileStrings({d.stock.begin(), d.stock.end()}, std::vector<std::string>(8),
                                  {d.columns.begin(), d.columns.end()}, std::to_string(rule), false);
        EXPECT_EQ(record.id, board->deal.id) << "rule " << rule;
    }
}

TEST(ShippedDeals, EveryRecordLoadsAndKeepsTheIdOfItsPosition) {
    engine::View host("db");
    auto* db = host.AddComponent<DataBaseManager>();
    db->Initialize();
    db->LoadDataFromBackUpFile();
    const Deals* table = db->SuccessDeals();
    for (const char* rule : {"0", "1", "2"}) EXPECT_GE(table->getDealsCountByRule(rule), 2000) << rule;
    for (const Deal& d : table->Rows) {
        // Rebuilds the deal from its starting piles alone, with the eight piles of completed runs
        // empty. An id that no longer followed from the position would differ here.
        const Deal again = Deal::FromPileStrings(d.StartFoundations, std::vector<std::string>(8),
                                                 d.StartColomns, d.Rules, false);
        ASSERT_EQ(again.id, d.id);
        // A shipped record is a game not yet begun, so its current columns must equal its starting
        // ones.
        ASSERT_EQ(d.StartColomns, d.CurrentColomns);
    }
}

// The deal-file maker: N = 3 over five deals per rule writes 9 records, then
// the 6 left, then a file holding only its information line.
TEST(DealsFileMaker, SuccessiveRunsNeverRepeatADeal) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const fs::path base = fs::path(std::getenv("SPIDER_TEST_TMP") ? std::getenv("SPIDER_TEST_TMP")
                                                                  : fs::temp_directory_path().string()) /
                          ("maker-" + std::to_string(::getpid()));
    const fs::path data = base / "data";
    fs::create_directories(data / "DataBase");
    for (int rule = 0; rule <= 2; ++rule) {
        std::ofstream out(data / "DataBase" / ("SuccessDeals_Rule_" + std::to_string(rule) + ".txt"));
        // Fixed seeds, one for each rule, make the same 15 deals on each run of the test.
        engine::Random gen(500 + rule);
        for (int i = 0; i < 5; ++i) {
            const solver::DealtPiles d = solver::DealRandom(rule, gen);
            out << Deal::FromPileStrings({d.stock.begin(), d.stock.end()}, std::vector<std::string>(8),
                                         {d.columns.begin(), d.columns.end()}, std::to_string(rule), false)
                       .ToJson()
                << '\n';
        }
    }
    // The information line tells when the file was made, by the game clock.
    struct ClockAt {
        // 23:05:09 is chosen past noon, so the expected line also proves the twelve-hour form,
        // 11:05:09 PM.
        ClockAt() {
            engine::GameClock().Set(std::chrono::local_days{std::chrono::year{2026} / 12 / 22} +
                                    std::chrono::hours{23} + std::chrono::minutes{5} +
                                    std::chrono::seconds{9});
        }
        // Gives the clock back to the device even when an assertion leaves the test early; later
        // tests would otherwise run at the set time.
        ~ClockAt() { engine::GameClock().FollowDevice(); }
    } clockAt;
    // Counts the deals in the output and insists on exactly one information line, so a missing
    // file cannot pass for the empty third result. The folder name is joined on without a
    // separator, which makes it `dataFileMaker`, beside `data`.
    auto records = [&] {
        std::ifstream in(data.string() + "FileMaker/backUpDeals.txt");
        int info = 0, deals = 0;
        std::string line;
        while (std::getline(in, line)) {
            if (line.find("INFO") == std::string::npos) {
                ++deals;
                continue;
            }
            ++info;
            EXPECT_EQ(line, "INFO: 12/22/2026 11:05:09 PM");
        }
        EXPECT_EQ(info, 1);
        return deals;
    };
    std::set<std::string> written;
    const int expected[] = {9, 6, 0};
    for (int run = 0; run < 3; ++run) {
        // A new maker for each run, so the ids already used have to come from what the earlier
        // runs left behind.
        DealsFileMaker maker;
        maker.db.dataFolder = data.string();
        maker.SetUp();
        maker.OnLoadFromFile();
        EXPECT_NE(maker.outputLog.find("Loaded  15 deals"), std::string::npos) << maker.outputLog;
        maker.OnGenerate(3);
        EXPECT_EQ(records(), expected[run]) << "run " << run;
        if (run < 2) {
            // The used list grows over the runs: 9 after the first, then 9 + 6 = 15.
            EXPECT_EQ(maker.usedIds.size(), run == 0 ? 9u : 15u);
            for (const auto& id : maker.usedIds) written.insert(id);
        } else {
            EXPECT_TRUE(maker.usedIds.empty());  // every deal used: the list starts afresh
        }
    }
    // A set drops duplicates, so 15 ids mean that all the deals of the small table were used.
    EXPECT_EQ(written.size(), 15u);
    fs::remove_all(base);
    fs::remove_all(data.string() + "FileMaker");
}

TEST_F(BoardTest, DebugEndGameWinsOnlyInATestBuild) {
    board->gm->isTest = false;
    run->gm()->testManager->DebugEndGame();
    EXPECT_EQ(board->getDropsCardsCount(), 0);
    run->gm()->isTest = true;
    run->gm()->testManager->DebugEndGame();
    // All 104 cards are down, which is eight runs of 13.
    EXPECT_EQ(board->getDropsCardsCount(), 104);
    Wait(1.0);
    EXPECT_TRUE(board->WIN());
}
