// The deal table at start-up and the repeatable run: the game reaches its first
// board frame without reading the deals file for a resumed game, reads one
// record for a new one, and a run given a seed deals the same games again.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Host.h"
#include "core/GameManager.h"
#include "deals/DataBaseManager.h"
#include "deals/Deals.h"
#include "engine/Random.h"
#include "support/GameFixture.h"

using testsupport::GameRun;
using testsupport::GameTest;

namespace {

const Spider::DealRows& TableRows(const GameRun& run) {
    return run.gm()->dataBaseManager->SuccessDeals()->Rows;
}

// What a game was dealt.
struct Dealt {
    std::string id;
    nlohmann::json columns, stock;
    bool isRandom = false;
    bool operator==(const Dealt&) const = default;
};

}  // namespace

TEST_F(GameTest, StartUpReadsOneRecordForANewGameAndNoneForAResumedOne) {
    store.SetInt("_Difficulty", 0);
    std::string dealId;
    {
        GameRun run;  // a new game, drawn from the table
        ASSERT_EQ(run.Cmd("start")["scene"], "Board");
        const auto state = run.Cmd("state");
        dealId = state["dealId"].get<std::string>();
        EXPECT_FALSE(TableRows(run).loadPending());
        EXPECT_EQ(TableRows(run).linesRead(), 1u);
        EXPECT_TRUE(TableRows(run).Contains(dealId));
    }
    {
        GameRun run;  // the saved game resumes: the deals file is not touched
        ASSERT_EQ(run.Cmd("start")["scene"], "Board");
        run.Cmd("frames 10");
        EXPECT_EQ(run.Cmd("state")["dealId"], dealId);
        EXPECT_TRUE(TableRows(run).loadPending());
        EXPECT_EQ(TableRows(run).linesRead(), 0u);
        // The table is still there when a new game asks for it.
        EXPECT_EQ(run.gm()->dataBaseManager->SuccessDeals()->getDealsCountByRule("0"), 2000);
    }
}

// Runs of the game over a fresh store with the command line's seed: the deals
// of `games` new games of the rule and difficulty, one after the other.
class SeededRunTest : public GameTest {
protected:
    std::vector<Dealt> Run(const char* seed, int rule, int dfclt, int games) {
        const char* argv[] = {"spider", "--headless", "--seed", seed};
        app::Options options;
        std::string error;
        EXPECT_TRUE(app::ParseArgs(4, const_cast<char**>(argv), options, error)) << error;
        core::MemoryPreferenceStore fresh;
        core::PlayerPrefs::Use(&fresh);
        // As the program does: the seed is given before the game starts.
        if (options.seed) engine::SharedRandom().Seed(*options.seed);
        std::vector<Dealt> dealt;
        {
            GameRun run;
            const std::string r = std::to_string(rule);
            run.Cmd("pref-set-int _Rule " + r);
            run.Cmd("pref-set-int _Difficulty " + std::to_string(dfclt));
            run.Cmd("start");
            for (int g = 0; g < games; ++g) {
                if (g > 0) {
                    run.Cmd("scene MainMenu");
                    run.Cmd("pref-del _currentDealID_" + r);
                    run.Cmd("scene Board");
                }
                const auto state = run.Cmd("state");
                EXPECT_EQ(state["scene"], "Board");
                const auto record =
                    nlohmann::json::parse(run.Cmd("pref-get _currentDeal_" + r)["value"].get<std::string>());
                dealt.push_back({state["dealId"].get<std::string>(), state["columns"], state["stock"],
                                 record["isRandom"].get<bool>()});
            }
        }
        core::PlayerPrefs::Use(&store);
        return dealt;
    }
};

TEST_F(SeededRunTest, TheSameSeedDealsTheSameGamesFromTheTableAndAtRandom) {
    constexpr int kGames = 6;
    for (int dfclt : {0, 1})
        for (int rule : {0, 1, 2}) {
            SCOPED_TRACE("difficulty " + std::to_string(dfclt) + ", rule " + std::to_string(rule));
            const std::vector<Dealt> a = Run("20261223", rule, dfclt, kGames);
            const std::vector<Dealt> b = Run("20261223", rule, dfclt, kGames);
            const std::vector<Dealt> other = Run("7", rule, dfclt, kGames);
            ASSERT_EQ(a.size(), static_cast<size_t>(kGames));
            EXPECT_EQ(a, b);
            EXPECT_NE(a, other);
            int fromTable = 0;
            for (const Dealt& d : a) fromTable += d.isRandom ? 0 : 1;
            if (dfclt == 0) EXPECT_EQ(fromTable, kGames);
            // Two games from the table in a row: picks of their own, not one pick again.
            std::vector<std::string> tableIds;
            for (const Dealt& d : a)
                if (!d.isRandom) tableIds.push_back(d.id);
            if (tableIds.size() >= 2) EXPECT_NE(tableIds[0], tableIds[1]);
        }
}
