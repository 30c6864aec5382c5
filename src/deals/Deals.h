#pragma once
// The table of known winnable deals, by id. New games draw from it at random,
// per rule variant; a drawn deal stays in the table. It lives in memory only.
#include <optional>
#include <string>
#include <vector>

#include "deals/DataBaseTable.h"
#include "deals/Deal.h"
#include "deals/DealRows.h"

namespace Spider {

class Deals : public DataBaseTable {
public:
    DealRows Rows;
    std::vector<std::string> rulesList{"0", "1", "2"};

    explicit Deals(DataBaseManager* db);

    void UpdateDeal(const Deal& deal);
    // The record with that id, or none.
    std::optional<Deal> getDealById(const std::string& id) const;
    // A random record of the rule that was not played, or none; drawn with a
    // generator of its own for each call (engine::PickRandom: from the clock,
    // or from the run's seed when it has one).
    std::optional<Deal> getRandomDeal(const std::string& rule) const;
    // Records of the rule that were not played (reads the waiting ones of the rule).
    int getDealsCountByRule(const std::string& rule) const;
    // 0 for an empty table, else the smallest getDealsCountByRule over rulesList.
    int getMinDealsCountForRules() const;
};

}  // namespace Spider
