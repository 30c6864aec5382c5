#pragma once
// Keys of the per-rule statistics. The stored value of statistic K for rule
// code R ("0" one suit, "1" two suits, "2" four suits) is the integer under
// K + R, for example "_StatisticsGamesWon1".
namespace Spider {

struct StatisticKey {
    static constexpr const char* _StatisticsGamesPlayed = "_StatisticsGamesPlayed";
    static constexpr const char* _StatisticsGamesWon = "_StatisticsGamesWon";
    static constexpr const char* _StatisticsBestTime = "_StatisticsBestTime";
    static constexpr const char* _StatisticsAverageTime = "_StatisticsAverageTime";
    static constexpr const char* _StatisticsLeastMoves = "_StatisticsLeastMoves";
    static constexpr const char* _StatisticsAverageMoves = "_StatisticsAverageMoves";
    static constexpr const char* _StatisticsBestPoints = "_StatisticsBestPoints";
    static constexpr const char* _StatisticsCurrentWinningStreak = "_StatisticsCurrentWinningStreak";
    static constexpr const char* _StatisticsLongestWinningStreak = "_StatisticsLongestWinningStreak";
    // Sums over the won games behind the averages; never listed or shown.
    static constexpr const char* _StatisticsTotalTime = "_StatisticsTotalTime";
    static constexpr const char* _StatisticsTotalMoves = "_StatisticsTotalMoves";
    // Games finished by the demonstration: played, not won. Shown on the
    // statistics screen, not part of the statistics text.
    static constexpr const char* _StatisticsGamesShown = "_StatisticsGamesShown";
    // Heading of a rule's block; its stored value is not used.
    static constexpr const char* _StatisticsRule = "_StatisticsRule";
    static constexpr const char* _StatisticMainHeader = "_StatisticMainHeader";
    // Localization keys of the rule headings.
    static constexpr const char* _StatisticsRule0 = "_StatisticsRule0";
    static constexpr const char* _StatisticsRule1 = "_StatisticsRule1";
    static constexpr const char* _StatisticsRule2 = "_StatisticsRule2";
};

}  // namespace Spider
