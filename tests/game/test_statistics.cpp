/*
 * Checks the per-rule statistics of a patience game and the history of finished games behind its
 * charts, from the stored keys up to a game won on the board. One group of tests drives the
 * statistics manager directly over an in-memory store: wins go in through it, and the results are
 * read back both from the raw keys and through its own queries. A second group plays or gives up
 * games on a real board and looks at the same keys. The chart tests need no store, since they pass
 * lists of games or numbers straight to the history functions.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/View.h"
#include "game/GameManagerSPDR.h"
#include "progress/InGameRewardsManager.h"
#include "progress/Player.h"
#include "progress/StatisticKey.h"
#include "progress/StatisticsHistory.h"
#include "progress/StatisticsManager.h"
#include "support/BoardFixture.h"

using namespace Spider;
using K = Spider::StatisticKey;

namespace {

// The statistics manager alone over a store in memory, timer and points shown.
class Statistics : public ::testing::Test {
protected:
    // Declared before the view, so it is destroyed after it: the manager hanging on the view never
    // outlives the store it writes to.
    core::MemoryPreferenceStore store;
    engine::View root{"Statistics"};
    StatisticsManager* stats = nullptr;

    // The store is put in use before the manager exists, so whatever the manager reads or writes
    // goes there. Initialize is left to each test, because some of them need to see keys that were
    // never created.
    void SetUp() override {
        core::PlayerPrefs::Use(&store);
        store.SetInt("_IsTimerEnablied", 1);
        store.SetInt("_IsPointsEnablied", 1);
        stats = root.AddComponent<StatisticsManager>();
    }
    // The preferences hold a bare pointer to a member of this fixture, so it is withdrawn before
    // the store is destroyed.
    void TearDown() override { core::PlayerPrefs::Use(nullptr); }

    // The stored key is the statistic's name with the rule appended, such as _StatisticsGamesWon2
    // for rule 2. An absent key reads as -1, which tells it apart from a stored zero.
    int Stat(const char* key, const std::string& rule) { return store.GetInt(key + rule, -1); }
    // A fresh device: nothing stored but the counter settings.
    void FreshStore() {
        // This removes the two counter settings as well, which is why they are written again
        // below.
        for (const core::PrefEntry& e : store.All()) store.DeleteKey(e.key);
        store.SetInt("_IsTimerEnablied", 1);
        store.SetInt("_IsPointsEnablied", 1);
    }
    // A won game as the board ends it: one more game played, then the record.
    void Win(const std::string& rule, int moves, int seconds, int points) {
        // The two calls count different things: the first raises the games played, the second the
        // games won, the streaks, the bests and the averages. Leaving out the first would record a
        // win of a game never played.
        stats->AddGamePlayed(rule);
        stats->SaveStatistics(rule, moves, seconds, points);
    }
    // Every stored statistic of a rule, totals included.
    std::map<std::string, int> Snapshot() {
        // The test on position 0 means "starts with". History keys share this prefix and come in
        // too, but only by their integer value, so a snapshot shows that a history exists, not
        // what its text says.
        std::map<std::string, int> values;
        for (const core::PrefEntry& e : store.All())
            if (e.key.rfind("_Statistic", 0) == 0) values[e.key] = e.intValue;
        return values;
    }
};

}  // namespace

// The least moves and the best time start at 0, so 150 moves and 600 seconds are no improvement by
// plain comparison. The first win has to replace the zeros all the same.
TEST_F(Statistics, TheFirstWinOfARuleSetsEveryValue) {
    stats->Initialize();
    Win("1", 150, 600, 420);
    EXPECT_EQ(Stat(K::_StatisticsGamesPlayed, "1"), 1);
    EXPECT_EQ(Stat(K::_StatisticsGamesWon, "1"), 1);
    EXPECT_EQ(Stat(K::_StatisticsLeastMoves, "1"), 150);
    EXPECT_EQ(Stat(K::_StatisticsBestTime, "1"), 600);
    EXPECT_EQ(Stat(K::_StatisticsAverageMoves, "1"), 150);
    EXPECT_EQ(Stat(K::_StatisticsAverageTime, "1"), 600);
    EXPECT_EQ(Stat(K::_StatisticsBestPoints, "1"), 420);
    EXPECT_EQ(Stat(K::_StatisticsCurrentWinningStreak, "1"), 1);
    EXPECT_EQ(Stat(K::_StatisticsLongestWinningStreak, "1"), 1);
    // The other rules keep their zeros.
    EXPECT_EQ(Stat(K::_StatisticsGamesWon, "0"), 0);
    EXPECT_EQ(Stat(K::_StatisticsLeastMoves, "2"), 0);

    const BestResult best = stats->GetBestResult("1");
    EXPECT_EQ(best.gamesWon, 1);
    EXPECT_EQ(best.bestPoints, 420);
    EXPECT_EQ(best.bestTime, 600);
    EXPECT_EQ(best.leastMoves, 150);
}

// Each case plays a second game after the same first win. The averages are whole numbers: 150 and
// 149 moves make 299, and half of that is stored as 149; 600 and 601 seconds make 1201, stored as
// 600.
TEST_F(Statistics, BestValuesChangeOnlyForAStrictlyBetterGame) {
    struct Case {
        int moves, seconds, points;
        int leastMoves, bestTime, bestPoints, averageMoves, averageTime;
    };
    // After a first win of 150 moves, 600 s and 420 points.
    const Case cases[] = {
        {150, 600, 420, 150, 600, 420, 150, 600},  // a tie replaces nothing
        {149, 599, 421, 149, 599, 421, 149, 599},  // one better in each
        {151, 601, 419, 150, 600, 420, 150, 600},  // one worse in each
        {2, 1, 5000, 2, 1, 5000, 76, 300},         // averages truncate: 152 / 2, 601 / 2
    };
    for (const Case& c : cases) {
        // Totals and bests build up from game to game, so each case needs an empty store and then
        // a new Initialize to bring the zeros back.
        FreshStore();
        stats->Initialize();
        Win("2", 150, 600, 420);
        Win("2", c.moves, c.seconds, c.points);
        SCOPED_TRACE(testing::Message() << "second game " << c.moves << " moves " << c.seconds << " s "
                                        << c.points << " points");
        EXPECT_EQ(Stat(K::_StatisticsLeastMoves, "2"), c.leastMoves);
        EXPECT_EQ(Stat(K::_StatisticsBestTime, "2"), c.bestTime);
        EXPECT_EQ(Stat(K::_StatisticsBestPoints, "2"), c.bestPoints);
        EXPECT_EQ(Stat(K::_StatisticsAverageMoves, "2"), c.averageMoves);
        EXPECT_EQ(Stat(K::_StatisticsAverageTime, "2"), c.averageTime);
        EXPECT_EQ(Stat(K::_StatisticsGamesWon, "2"), 2);
        // The exact sum is kept beside the truncated average, so the rounding of one average does
        // not creep into the next.
        EXPECT_EQ(Stat(K::_StatisticsTotalMoves, "2"), 150 + c.moves);
    }
}

TEST_F(Statistics, TimeStatisticsAreKeptButNotListedWhileTheTimerIsOff) {
    store.SetInt("_IsTimerEnablied", 0);
    // Narrowed before Initialize, so that the expected text has just one heading and the seven
    // lines of rule 0.
    stats->ruleList = {"0"};
    stats->Initialize();
    Win("0", 120, 300, 600);
    // An entry reads key, kind, value, rule, each closed by a bar, and entries are parted by a
    // slash. So _StatisticsLeastMoves|Chars|120|0| is the value 120 for rule 0.
    EXPECT_EQ(stats->GetStatisticsString(),
              "_StatisticsRule|Header|0|0|/_StatisticsGamesPlayed|Chars|1|0|/_StatisticsGamesWon|Chars|1|0|/"
              "_StatisticsLeastMoves|Chars|120|0|/_StatisticsAverageMoves|Chars|120|0|/"
              "_StatisticsBestPoints|Chars|600|0|/_StatisticsCurrentWinningStreak|Chars|1|0|/"
              "_StatisticsLongestWinningStreak|Chars|1|0|");
    // The setting decides only what is listed. The times are recorded regardless, so switching the
    // timer on later shows true values and not a gap.
    EXPECT_EQ(Stat(K::_StatisticsBestTime, "0"), 300);
    EXPECT_EQ(Stat(K::_StatisticsAverageTime, "0"), 300);
    // With the timer shown again the time lines come back, points gone instead.
    store.SetInt("_IsTimerEnablied", 1);
    store.SetInt("_IsPointsEnablied", 0);
    std::vector<std::string> keys;
    // No second Initialize comes before this call: the list follows the settings as they are at
    // the moment of asking.
    for (const StatisticOption& o : stats->Get()) keys.push_back(o.key);
    EXPECT_EQ(keys, (std::vector<std::string>{K::_StatisticsRule, K::_StatisticsGamesPlayed,
                                              K::_StatisticsGamesWon, K::_StatisticsBestTime,
                                              K::_StatisticsAverageTime, K::_StatisticsLeastMoves,
                                              K::_StatisticsAverageMoves, K::_StatisticsCurrentWinningStreak,
                                              K::_StatisticsLongestWinningStreak}));
}

TEST_F(Statistics, StartUpCreatesEveryListedKeyWithoutTouchingStoredValues) {
    // Stored before Initialize, as on a device that already has statistics. Start-up may only fill
    // in missing keys; writing zeros everywhere would wipe this 7.
    store.SetInt("_StatisticsGamesWon2", 7);
    stats->Initialize();
    EXPECT_EQ(Stat(K::_StatisticsGamesWon, "2"), 7);
    for (const char* rule : {"0", "1", "2"})
        for (const char* key : {K::_StatisticsGamesPlayed, K::_StatisticsBestTime, K::_StatisticsBestPoints,
                                K::_StatisticsLongestWinningStreak})
            EXPECT_TRUE(store.HasKey(std::string(key) + rule)) << key << rule;
    // Headings and totals are not values of the list.
    EXPECT_FALSE(store.HasKey("_StatisticsRule0"));
    // A total has no key until a game is recorded, so its absence has to count as zero.
    EXPECT_FALSE(store.HasKey("_StatisticsTotalTime0"));
}

TEST_F(Statistics, TheStatisticsTextReadBackLeavesEveryStatisticAsItWas) {
    stats->Initialize();
    Win("0", 80, 200, 900);
    Win("0", 95, 260, 870);
    Win("2", 300, 1800, 250);
    stats->AddGamePlayed("1");
    const std::string text = stats->GetStatisticsString();
    // The slash stands only between entries. One at the end would leave an empty piece, which the
    // reader refuses.
    EXPECT_EQ(text.back(), '|');
    EXPECT_EQ(text.rfind("_StatisticsRule|Header|0|0|/", 0), 0u) << text;
    EXPECT_NE(text.find("/_StatisticsRule|Header|0|2|/"), std::string::npos) << text;
    // Of the two wins with 80 and 95 moves, the text carries the better one.
    EXPECT_NE(text.find("/_StatisticsLeastMoves|Chars|80|0|/"), std::string::npos) << text;

    const auto before = Snapshot();
    stats->SetStatisticsFromString(text);
    auto after = Snapshot();
    // Reading the headings back writes their zeros; nothing else changes.
    for (const char* rule : {"0", "1", "2"}) {
        // at() throws when the key is absent, so this also proves that the heading was written. It
        // is then erased to let the two snapshots be compared whole.
        EXPECT_EQ(after.at(std::string(K::_StatisticsRule) + rule), 0);
        after.erase(std::string(K::_StatisticsRule) + rule);
    }
    EXPECT_EQ(after, before);

    // On another device the text brings back the listed values (not the totals).
    FreshStore();
    // Initialize is not called on the emptied store: the text alone is enough to create every
    // listed value.
    stats->SetStatisticsFromString(text);
    EXPECT_EQ(stats->GetStatisticsString(), text);
    EXPECT_FALSE(store.HasKey("_StatisticsTotalMoves0"));
}

// Entries are stored one by one as they are read, not checked as a whole first. A bad entry
// therefore throws with the ones before it already written.
TEST_F(Statistics, ADamagedStatisticsTextStopsAtItsFirstBadEntry) {
    struct Case {
        const char* text;
        // -1 means that no entry was written before the throw.
        int gamesWon0;  // the entry before the bad one is written
    };
    const Case cases[] = {
        {"", -1},
        {"_StatisticsGamesWon|Chars|4|0|/", 4},  // the empty piece after the last "/"
        {"_StatisticsGamesWon|Chars|4|0|/_StatisticsGamesPlayed|Chars|9", 4},
        {"_StatisticsGamesWon|Chars|4|0|/_StatisticsGamesPlayed|Chars|nine|0|", 4},
        {"_StatisticsGamesWon|Chars|4|0|/_StatisticsGamesPlayed|Chars|9x|0|", 4},
        {"_StatisticsGamesWon|Chars|4|0|/_StatisticsGamesPlayed|Chars|99999999999|0|", 4},
        {"_StatisticsGamesWon|Chars||0|", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without Initialize the untouched keys stay absent, so the -1 expected below shows that
        // nothing at all was written for them.
        FreshStore();
        EXPECT_THROW(stats->SetStatisticsFromString(c.text), std::invalid_argument);
        EXPECT_EQ(Stat(K::_StatisticsGamesWon, "0"), c.gamesWon0);
        // The bad entry leaves no partial value: "9x" is not taken as 9, and 99999999999, too
        // large for an int, is not cut down to fit.
        EXPECT_EQ(Stat(K::_StatisticsGamesPlayed, "0"), -1);
    }
    // A negative value is an integer like any other.
    stats->SetStatisticsFromString("_StatisticsBestPoints|Chars|-3|1|");
    EXPECT_EQ(Stat(K::_StatisticsBestPoints, "1"), -3);

    stats->ruleList.clear();
    // With no rules there is nothing to write, and that is an error rather than an empty text,
    // which could not be read back anyway.
    EXPECT_THROW(stats->GetStatisticsString(), std::logic_error);
}

TEST_F(Statistics, AResetRuleStartsItsAveragesAfreshAndLeavesTheOthers) {
    stats->Initialize();
    Win("1", 100, 1000, 300);
    Win("1", 200, 2000, 400);
    Win("2", 50, 500, 700);
    stats->ResetStatistics("1");
    // The options cover all rules and include the headings, so they are filtered by rule; a
    // heading's value is 0 too.
    for (const StatisticOption& o : stats->options) {
        if (o.nOption == "1") {
            EXPECT_EQ(o.GetValue(), 0) << o.key;
        }
    }
    // The totals are not among the listed options and need their own check. Had they survived, the
    // next win of 150 moves would give an average of 100 + 200 + 150 = 450 over a single game.
    EXPECT_EQ(Stat(K::_StatisticsTotalTime, "1"), 0);
    EXPECT_EQ(Stat(K::_StatisticsTotalMoves, "1"), 0);
    EXPECT_EQ(Stat(K::_StatisticsGamesWon, "2"), 1);

    Win("1", 150, 600, 420);
    EXPECT_EQ(Stat(K::_StatisticsAverageMoves, "1"), 150);
    EXPECT_EQ(Stat(K::_StatisticsAverageTime, "1"), 600);
    // The earlier best of 100 moves would still stand here if the reset had kept it.
    EXPECT_EQ(Stat(K::_StatisticsLeastMoves, "1"), 150);
    EXPECT_EQ(Stat(K::_StatisticsBestPoints, "1"), 420);

    stats->ResetStatisticsAll();
    for (const char* rule : {"0", "1", "2"}) {
        EXPECT_EQ(Stat(K::_StatisticsGamesWon, rule), 0);
        EXPECT_EQ(Stat(K::_StatisticsTotalMoves, rule), 0);
        EXPECT_EQ(Stat(K::_StatisticsLongestWinningStreak, rule), 0);
    }
}

// ------------------------------------------------------ through the board

namespace {

class BoardStatistics : public testsupport::BoardTest {
protected:
    // The base settings go in first, so the ones added here have the last word.
    void Settings() override {
        BoardTest::Settings();
        store.SetInt("_IsTimerEnablied", 1);
        store.SetInt("_IsPointsEnablied", 1);
        store.SetInt("_isXPEnabled", 1);  // the local copy of the remote switch
    }
    // Games on this fixture's board are recorded under rule 2, so the rule is fixed here.
    int Stat(const char* key) { return store.GetInt(std::string(key) + "2", -1); }
};

}  // namespace

TEST_F(BoardStatistics, AWonGameRecordsItsFinalCountersAndEarnsExperience) {
    std::vector<std::string> drops;
    for (char s : {'S', 'S', 'H', 'H', 'D', 'D', 'C'}) drops.push_back(Run(s));
    // Seven runs are already put away and the last run of clubs lacks only its ace, which lies
    // alone in the other column. A single drag wins the game, hence one move in the record.
    Lay({Run('C', "KQJT98765432"), "AC1"}, {}, drops);
    board->Views().indicators->timer->timeInSecondsP = 600.0f;
    Cmd("drag C1 0 C0");
    // The win is recorded only once the completed run has left the table, so the checks have to
    // wait for that.
    Wait(kRunLeaves);
    ASSERT_TRUE(board->WIN());
    EXPECT_EQ(Stat(K::_StatisticsGamesPlayed), 1);
    EXPECT_EQ(Stat(K::_StatisticsGamesWon), 1);
    EXPECT_EQ(Stat(K::_StatisticsLeastMoves), 1);
    EXPECT_EQ(Stat(K::_StatisticsBestTime), 600);
    EXPECT_EQ(Stat(K::_StatisticsBestPoints), 499 + 100);
    EXPECT_EQ(Stat(K::_StatisticsCurrentWinningStreak), 1);
    // Four suits earn 120 by default, stored enciphered.
    EXPECT_EQ(run->gm()->player->XP(), 120);
    EXPECT_EQ(run->gm()->inGameRewardsManager->LastExperienceGiven(), 120);
    EXPECT_NE(store.GetString("_XP"), "");
    EXPECT_NE(store.GetString("_XP"), "120");
}

TEST_F(BoardStatistics, ALossAfterThreeWinsEndsTheStreakButKeepsTheLongest) {
    StatisticsManager* stats = run->gm()->statisticsManager;
    // These wins go straight to the manager and past the board, so they raise the statistics but
    // earn no experience. The XP of 0 below depends on that.
    for (int i = 0; i < 3; ++i) {
        stats->AddGamePlayed("2");
        stats->SaveStatistics("2", 200, 900, 400);
    }
    board->NewGameConfirm();  // the game under way is given up for a new one
    // Three games from the loop and the one given up, which counts as played and breaks the
    // streak.
    EXPECT_EQ(Stat(K::_StatisticsGamesPlayed), 4);
    EXPECT_EQ(Stat(K::_StatisticsGamesWon), 3);
    EXPECT_EQ(Stat(K::_StatisticsCurrentWinningStreak), 0);
    EXPECT_EQ(Stat(K::_StatisticsLongestWinningStreak), 3);
    EXPECT_EQ(run->gm()->player->XP(), 0);  // no experience for a lost game

    // The streak grows from 0 to 1 and stays below the longest of 3, which is therefore left
    // alone.
    stats->SaveStatistics("2", 200, 900, 400);
    EXPECT_EQ(Stat(K::_StatisticsCurrentWinningStreak), 1);
    EXPECT_EQ(Stat(K::_StatisticsLongestWinningStreak), 3);
}

// ------------------------------------------------------ the history behind the charts

namespace {

namespace H = Spider::StatisticsHistory;
using Spider::GameRecord;
using Spider::GameResult;

// Seconds come before moves here, as in the record itself, while Win above takes moves first. Both
// are ints, so the compiler will not notice a swap.
GameRecord Game(GameResult r, int seconds, int moves = 100, int points = 600) {
    return GameRecord{r, seconds, moves, points};
}

}  // namespace

TEST_F(Statistics, TheHistoryReadsBackAsWrittenAndKeepsTheLastThousandGames) {
    const std::vector<GameRecord> games = {
        Game(GameResult::Won, 312, 140, 620), Game(GameResult::Lost, 85, 20, 480),
        Game(GameResult::Shown, 640, 190, 310), Game(GameResult::Won, 0, 0, 0)};
    // The leading 1 is the format version. Each game follows a semicolon as result letter,
    // seconds, moves and points.
    EXPECT_EQ(H::ToText(games), "1;W,312,140,620;L,85,20,480;S,640,190,310;W,0,0,0");
    EXPECT_EQ(H::FromText(H::ToText(games)), games);
    // A version with no games is a valid, empty history, unlike "1;", which announces a game and
    // gives none.
    EXPECT_EQ(H::FromText("1"), std::vector<GameRecord>{});

    // Through the store, one game at a time, past the bound: the oldest go first.
    for (int i = 0; i < 1005; ++i)
        stats->RecordGame("1", Game(i % 3 == 0 ? GameResult::Lost : GameResult::Won, i));
    // The games took 0 to 1004 seconds in turn. With room for 1000, the first five are dropped, so
    // the oldest one kept took 5 seconds.
    const auto kept = stats->History("1");
    ASSERT_EQ(kept.size(), H::kMaxGames);
    EXPECT_EQ(kept.front().seconds, 5);
    EXPECT_EQ(kept.back().seconds, 1004);
    EXPECT_EQ(kept.back().result, GameResult::Won);
    EXPECT_TRUE(stats->History("0").empty()) << "each rule has its own";
    // A reset of the rule gives up its history and its games shown, and no other.
    stats->RecordGame("2", Game(GameResult::Shown, 70));
    stats->SaveShownGame("1");
    stats->Initialize();
    stats->ResetStatistics("1");
    EXPECT_TRUE(stats->History("1").empty());
    // The reset writes a zero and does not remove the key, which would read as -1.
    EXPECT_EQ(Stat(K::_StatisticsGamesShown, "1"), 0);
    EXPECT_EQ(stats->History("2").size(), 1u);
    stats->ResetStatisticsAll();
    EXPECT_TRUE(stats->History("2").empty());
}

TEST_F(Statistics, ADamagedHistoryIsGivenUpWithAWarningAndNothingElseIsLost) {
    const char* damaged[] = {
        "",                     // no version
        "2;W,1,2,3",            // a version this game does not know
        "1;",                   // an empty game
        "1;X,1,2,3",            // no such result
        "1;W,1,2",              // a count missing
        "1;W,1,2,3,4",          // one too many
        "1;W,1,2,3;L,a,2,3",    // not a number
        "1;W,-5,2,3",           // below zero
        "1;W,99999999999,2,3",  // beyond an integer
        "1;WW,1,2,3",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        FreshStore();
        stats->Initialize();
        Win("0", 120, 300, 600);
        stats->RecordGame("1", Game(GameResult::Won, 400));
        // Written past the manager, straight under the history key of rule 0. Rule 1 has a sound
        // history beside it to show that damage does not spread.
        store.SetString(std::string(H::kKey) + "0", text);
        const auto before = Snapshot();
        engine::Log::ClearRecent();

        // FromText only sees the text and reports failure by an empty optional. It is History,
        // which knows the rule, that drops the damaged entry from the store.
        EXPECT_FALSE(H::FromText(text).has_value());
        EXPECT_TRUE(stats->History("0").empty());
        bool warned = false;
        for (const std::string& line : engine::Log::Recent())
            warned = warned || line.find("[StatisticsHistory]") != std::string::npos;
        EXPECT_TRUE(warned) << "a damaged history is told";
        // The statistics and the other rule's history are as they were; the
        // damaged text is gone, so it is told once.
        auto after = Snapshot();
        EXPECT_EQ(after.count(std::string(H::kKey) + "0"), 0u);
        // The removed history is the one difference allowed, so it is put back into the copy and
        // everything else can be compared at once.
        after[std::string(H::kKey) + "0"] = before.at(std::string(H::kKey) + "0");
        EXPECT_EQ(after, before);
        // Checked apart from the snapshots, since they would not notice a change in the history's
        // text.
        EXPECT_EQ(stats->History("1").size(), 1u);
        engine::Log::ClearRecent();
        // The second read finds no key, and a missing history is simply empty, with nothing to
        // warn about.
        EXPECT_TRUE(stats->History("0").empty());
        EXPECT_TRUE(engine::Log::Recent().empty());
        // The next game starts a fresh history.
        stats->RecordGame("0", Game(GameResult::Lost, 30));
        EXPECT_EQ(stats->History("0"), std::vector<GameRecord>{Game(GameResult::Lost, 30)});
    }
    // More games than the bound is no history this game wrote.
    std::string tooLong = "1";
    // The loop runs up to and including the bound, which makes one game too many. The text is
    // refused as a whole, not trimmed to the newest games.
    for (size_t i = 0; i <= H::kMaxGames; ++i) tooLong += ";W,1,1,1";
    EXPECT_FALSE(H::FromText(tooLong).has_value());
}

TEST(StatisticsChartValues, AKnownHistoryGivesItsResultsRateAndTimes) {
    const std::vector<GameRecord> history = {Game(GameResult::Won, 300), Game(GameResult::Lost, 50),
                                             Game(GameResult::Won, 420), Game(GameResult::Shown, 500),
                                             Game(GameResult::Won, 900), Game(GameResult::Lost, 20)};
    // The rate has one point per game, the wins so far over the games so far: 1 of 1, 1 of 2, 2 of
    // 3, 2 of 4, 3 of 5, 3 of 6.
    const H::ChartValues v = H::Chart(history);
    EXPECT_EQ(v.recent, history);
    EXPECT_EQ(v.recentWon, 3);
    EXPECT_EQ(v.recentLost, 2);
    EXPECT_EQ(v.recentShown, 1);
    EXPECT_EQ(v.longestRecentSeconds, 900);
    // A shown game is played, not won.
    const std::vector<double> rate = {100, 50, 200.0 / 3, 50, 60, 50};
    ASSERT_EQ(v.winRate.size(), rate.size());
    for (size_t i = 0; i < rate.size(); ++i) EXPECT_DOUBLE_EQ(v.winRate[i], rate[i]) << i;
    EXPECT_EQ(v.games, 6);
    EXPECT_EQ(v.won, 3);
    EXPECT_EQ(v.fastestWin, 300);
    EXPECT_EQ(v.medianWin, 420);
    EXPECT_EQ(v.slowestWin, 900);
    // 5:00 to 15:00 in at most eight round bins: two minutes each, from 4:00.
    EXPECT_EQ(v.times.binSeconds, 120);
    EXPECT_EQ(v.times.firstSeconds, 240);
    // Only wins are counted: 300 falls in 240 to 359, 420 in 360 to 479 and 900 in 840 to 959. The
    // shown game of 500 seconds would have filled the third bin.
    EXPECT_EQ(v.times.counts, (std::vector<int>{1, 1, 0, 0, 0, 1}));

    // Only the last fifty games are in the results chart; the rate and the times take them all.
    std::vector<GameRecord> many;
    // Game i takes 60 + i seconds and the first 30 are won. The last fifty start at i = 30, so
    // they are all lost and begin at 90 seconds.
    for (int i = 0; i < 80; ++i) many.push_back(Game(i < 30 ? GameResult::Won : GameResult::Lost, 60 + i));
    const H::ChartValues m = H::Chart(many);
    ASSERT_EQ(m.recent.size(), 50u);
    EXPECT_EQ(m.recent.front().seconds, 90);
    EXPECT_EQ(m.recentWon, 0);
    EXPECT_EQ(m.recentLost, 50);
    EXPECT_EQ(m.won, 30);
    EXPECT_DOUBLE_EQ(m.winRate.back(), 100.0 * 30 / 80);
    // With 30 wins the median lies between the 15th and 16th, 74 and 75 seconds. Integer division
    // makes it 74.
    EXPECT_EQ(m.medianWin, (74 + 75) / 2);
    // The bins together must hold each win exactly once, with none lost at the edges.
    int counted = 0;
    for (int c : m.times.counts) counted += c;
    EXPECT_EQ(counted, 30);

    // No games must not lead to a division by zero; a bin width of 0 stands for no bins.
    const H::ChartValues none = H::Chart({});
    EXPECT_TRUE(none.recent.empty());
    EXPECT_TRUE(none.winRate.empty());
    EXPECT_EQ(none.times.binSeconds, 0);
    EXPECT_TRUE(none.times.counts.empty());
}

TEST(StatisticsChartValues, BinsAreRoundAndFewAndTheLineIsThinnedToItsEnds) {
    struct Case {
        int fastest, slowest, bins, width;
    };
    // Bins start at multiples of their width, not at the fastest time. For 299 to 301 in one bin,
    // widths of 30 and 60 both have an edge at 300, while 120 puts both times in bin 2.
    const Case cases[] = {{0, 0, 8, 30},      {100, 200, 8, 30},  {0, 3000, 8, 600},
                          {299, 301, 1, 120}, {0, 7200, 8, 1200}, {60, 100000, 8, 14400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fastest) + ".." + std::to_string(c.slowest));
        const int w = H::BinWidth(c.fastest, c.slowest, c.bins);
        EXPECT_EQ(w, c.width);
        // Dividing by the width gives a time's bin number, so the bins needed are last minus first
        // plus one: for 100 to 200 at width 30, 6 - 3 + 1 = 4.
        EXPECT_LE(c.slowest / w - c.fastest / w + 1, c.bins);
    }
    std::vector<double> values(1000);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
    // Each point pairs a value's index with the value. The first and last indices are kept and the
    // rest must rise strictly, so no game is drawn twice.
    const auto points = H::Thin(values, 120);
    ASSERT_EQ(points.size(), 120u);
    EXPECT_EQ(points.front().first, 0);
    EXPECT_EQ(points.back().first, 999);
    for (size_t i = 1; i < points.size(); ++i) EXPECT_LT(points[i - 1].first, points[i].first);
    // Fewer values than the limit are neither thinned nor padded.
    EXPECT_EQ(H::Thin({4, 5}, 120).size(), 2u);
    EXPECT_TRUE(H::Thin({}, 120).empty());
}

TEST_F(BoardStatistics, EveryFinishedGameGoesIntoTheHistoryWithItsCounters) {
    std::vector<std::string> drops;
    for (char s : {'S', 'S', 'H', 'H', 'D', 'D', 'C'}) drops.push_back(Run(s));
    Lay({Run('C', "KQJT98765432"), "AC1"}, {}, drops);
    board->Views().indicators->timer->timeInSecondsP = 600.0f;
    Cmd("drag C1 0 C0");
    Wait(kRunLeaves);
    ASSERT_TRUE(board->WIN());
    auto history = run->gm()->statisticsManager->History("2");
    ASSERT_EQ(history.size(), 1u);
    // The fields are result, seconds, moves and points, the same figures that the statistics take
    // from this win.
    EXPECT_EQ(history[0], (GameRecord{GameResult::Won, 600, 1, 599}));

    // The won game is already recorded, so a new one has to be under way before there is anything
    // to give up.
    board->PrepareBoard();  // the next game, given up after a move
    board->NewGameConfirm();
    // The variable is a copy of the history, so it has to be fetched again to see the new game.
    history = run->gm()->statisticsManager->History("2");
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1].result, GameResult::Lost);
    // A game ended without counting (a setting that discards it) leaves no trace.
    board->EndGame(false, false);
    EXPECT_EQ(run->gm()->statisticsManager->History("2").size(), 2u);
}
