#pragma once
// What the victory panel reads of the player's progress: the best results of a
// rule, and the experience a won game of that rule brings. The default asks the
// statistics manager, the rewards manager and the remote configuration's
// experience switch; tests and other screens may put other records in place.
#include <string>

namespace Spider {

class VictoryRecords {
public:
    virtual ~VictoryRecords() = default;
    // The statistic of the rule, or 0 when there is none yet.
    virtual int GetStatisticInt(const std::string& key, const std::string& rule) const;
    // The experience of one won game of the rule, as its decimal text.
    virtual std::string GetExperiencePerGame(const std::string& rule) const;
    // Experience is counted at all.
    virtual bool IsXpEnabled() const;

    // The records in use (the default unless one was set; null restores it).
    static const VictoryRecords& Current();
    static void Use(const VictoryRecords* records);
};

// The statistic keys the victory panel shows.
struct VictoryStatisticKey {
    static constexpr const char* BestPoints = "_StatisticsBestPoints";
    static constexpr const char* BestTime = "_StatisticsBestTime";
    static constexpr const char* LeastMoves = "_StatisticsLeastMoves";
};

}  // namespace Spider
