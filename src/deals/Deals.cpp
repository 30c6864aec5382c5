#include "deals/Deals.h"

#include <algorithm>
#include <stdexcept>

#include "core/ErrorReporter.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace Spider {

// ------------------------------------------------------------------ table

Deals::Deals(DataBaseManager* db) : DataBaseTable(db, "deals", "SuccessDeals.txt", "/DataBase") {}

void Deals::UpdateDeal(const Deal& deal) {
    try {
        Rows.Set(deal);
    } catch (...) {
        engine::Log::Error("[UpdateDeal] error = " + core::CurrentExceptionMessage());
    }
}

std::optional<Deal> Deals::getDealById(const std::string& id) const {
    try {
        if (const Deal* d = Rows.Find(id)) return *d;
        throw std::out_of_range("no deal with id \"" + id + "\" in the table");
    } catch (...) {
        engine::Log::Error("[getDealById] error = " + core::CurrentExceptionMessage());
        return std::nullopt;
    }
}

std::optional<Deal> Deals::getRandomDeal(const std::string& rule) const {
    try {
        engine::Random random = engine::PickRandom();
        if (const Deal* d = Rows.DrawUnplayed(rule, random)) return *d;
        return std::nullopt;
    } catch (...) {
        engine::Log::Error("[getRandomDeal] error = " + core::CurrentExceptionMessage());
        return std::nullopt;
    }
}

int Deals::getDealsCountByRule(const std::string& rule) const { return Rows.CountUnplayed(rule); }

int Deals::getMinDealsCountForRules() const {
    if (Rows.empty()) return 0;
    int least = 10000000;
    for (const std::string& rule : rulesList) least = std::min(least, getDealsCountByRule(rule));
    return least;
}

}  // namespace Spider
