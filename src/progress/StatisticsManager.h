#pragma once
// Per-rule statistics of finished games: games played and won, best and
// average time, least and average moves, best points, current and longest
// winning streak. Plain integers in the preference store under key + rule code
// (StatisticKey), updated when a game ends, listed on the statistics screen,
// reset from it or with all settings, and carried to the cloud as one text.
//
// Statistics text: one entry per line of the list, in list order, each
// key|Type|value|rule| ("Header" or "Chars"), entries joined by "/":
//   _StatisticsRule|Header|0|0|/_StatisticsGamesPlayed|Chars|12|0|/...
#include <string>
#include <vector>

#include "core/GameComponent.h"
#include "progress/StatisticOption.h"
#include "progress/StatisticsHistory.h"

namespace Spider {

class GameIndicators;

// The best result of a rule, as the victory panel shows it.
struct BestResult {
    int gamesWon = 0;
    int bestPoints = 0;
    int bestTime = 0;    // seconds; 0 while no game is won
    int leastMoves = 0;  // 0 while no game is won
};

class StatisticsManager : public core::GameComponent {
public:
    std::vector<StatisticOption> options;
    // The rule codes covered, in display order.
    std::vector<std::string> ruleList = {"0", "1", "2"};

    // Links the game manager, builds the list (creating every listed key with
    // 0) and advances the loading bar.
    virtual void Initialize();
    // Rebuilds the list for ruleList and the counter settings in force.
    const std::vector<StatisticOption>& Get(bool isForReset = false);

    // One more game played for the rule (a game won, or given up while it counts).
    virtual void AddGamePlayed(const std::string& rule);
    void NewDealStatistic(const std::string& rule) { AddGamePlayed(rule); }
    // Records a won game with the final counters (moves, whole seconds, points).
    virtual void SaveStatistics(const std::string& rule, const GameIndicators* indicators);
    void SaveStatistics(const std::string& rule, int moves, int seconds, int points);
    // Records a game the demonstration finished: one more game shown, and the
    // winning streak ends, as with any game the player did not win.
    void SaveShownGame(const std::string& rule);
    // Adds a finished game to the rule's history (the charts' source).
    void RecordGame(const std::string& rule, GameResult result, const GameIndicators* indicators);
    void RecordGame(const std::string& rule, const GameRecord& game);
    // The rule's history, oldest first. A damaged stored history is given up
    // with a warning; the statistics themselves are not touched.
    std::vector<GameRecord> History(const std::string& rule);

    void IncrStatistic(const std::string& key, const std::string& rule, int asset);
    int GetStatisticInt(const std::string& key, const std::string& rule, int defaultValue) const;
    void SetStatistic(const std::string& key, const std::string& rule, int value);
    BestResult GetBestResult(const std::string& rule) const;

    // Writes defaultValue under key, or under key + "0" ... key + (nOption - 1), where absent.
    static void CheckValue(const std::string& key, int defaultValue);
    static void CheckStaticticValues(const std::string& key, int defaultValue, int nOption);

    // Zeroes the line and its stored value.
    void ResetOption(StatisticOption& option);
    // Zeroes one rule's listed statistics, both its totals, its games shown
    // and its history.
    void ResetStatistics(const std::string& rule);
    // Zeroes every line of the current list, and the totals, games shown and
    // history of every rule of ruleList.
    void ResetStatisticsAll();

    // The statistics text of the list, values read from the store. Throws
    // std::logic_error with no rule codes (an empty list has no text).
    std::string GetStatisticsString();
    // Writes every statistic the text names. Throws std::invalid_argument at the
    // first entry with fewer than four parts or a value that is not an integer;
    // the entries before it are already written.
    void SetStatisticsFromString(const std::string& userDataStatisticsString);

private:
    void AdvanceLoadingBar();
    void ReportDamage(const std::string& damage);
};

}  // namespace Spider
