// Fuzzes the reading and the restore of the cloud record: the input is the
// body of the "userData" resource, as the cloud folder hands it back. The
// record is read as the backup screen reads it (JSON, then the fields, then
// the statistics text) and its statistics are restored as the player's
// confirmation restores them. A record that reads writes itself back to the
// same fields; the restore takes exactly the statistics texts the check lets
// through and sets each statistic of the text; it touches only the statistics
// of the three rules, and one it refuses changes nothing and says why.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "core/GameManager.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "progress/StatisticKey.h"
#include "progress/StatisticsManager.h"
#include "services/CloudDataService.h"

namespace {

using K = Spider::StatisticKey;

const std::set<std::string>& StatisticsKeys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> out;
        for (const char* key : {K::_StatisticsGamesPlayed, K::_StatisticsGamesWon, K::_StatisticsBestTime,
                                K::_StatisticsAverageTime, K::_StatisticsLeastMoves,
                                K::_StatisticsAverageMoves, K::_StatisticsBestPoints,
                                K::_StatisticsCurrentWinningStreak, K::_StatisticsLongestWinningStreak,
                                K::_StatisticsTotalTime, K::_StatisticsTotalMoves, K::_StatisticsRule})
            for (const char* rule : {"0", "1", "2"}) out.insert(std::string(key) + rule);
        return out;
    }();
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog();
    const nlohmann::ordered_json body = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
    if (body.is_discarded()) return 0;  // "the stored record is not JSON"
    Spider::UserDataObject record;
    try {
        record = Spider::UserDataObject::FromJson(body);
    } catch (const std::exception&) {
        return 0;  // "the stored record does not read"
    }
    const Spider::UserDataObject again =
        Spider::UserDataObject::FromJson(nlohmann::ordered_json::parse(record.ToJsonText()));
    if (again.userID != record.userID || again.userName != record.userName ||
        again.StatisticsString != record.StatisticsString ||
        again.AchievementsString != record.AchievementsString || again.lastUpdate != record.lastUpdate ||
        again.otherFields != record.otherFields)
        std::abort();
    (void)Spider::NumberOrText(record.lastUpdate);

    core::MemoryPreferenceStore store;
    core::PlayerPrefs::Use(&store);
    {
        // A device that has played: every statistic kept, and other saved values beside them.
        store.SetInt("_IsTimerEnablied", 1);
        store.SetInt("_IsPointsEnablied", 1);
        store.SetInt("_Rule", 2);
        store.SetString("_currentDealID_2", "728290539");
        core::GameManager manager;
        fuzzsupport::QuietReporter reporter;
        manager.errorReporter = &reporter;
        engine::View host{"statistics"};
        auto* statistics = host.AddComponent<Spider::StatisticsManager>();
        statistics->Initialize();
        manager.statisticsManager = statistics;
        auto* cloud = host.AddComponent<Spider::CloudDataService>();
        cloud->gm = &manager;
        store.SetInt("_StatisticsGamesPlayed2", 12);
        store.SetInt("_StatisticsGamesWon2", 5);
        const auto before = store.All();

        // The check the lookup makes before it offers the record, then the restore the player confirms.
        const auto entries = Spider::ReadStatisticsText(record.StatisticsString, cloud->KnownRules());
        std::string why;
        const bool restored = cloud->RestoreStatistics(record, &why);
        if (restored != entries.has_value()) std::abort();  // offered but refused, or the other way
        if (!restored && why.empty()) std::abort();         // refused without a reason
        const auto after = store.All();
        if (!restored && !fuzzsupport::SameEntries(before, after)) std::abort();  // half a restore
        // Only statistics change: no other saved value, no new key.
        for (const core::PrefEntry& e : after) {
            const auto it = std::find_if(before.begin(), before.end(),
                                         [&](const core::PrefEntry& b) { return b.key == e.key; });
            const bool same = it != before.end() && fuzzsupport::SameEntry(*it, e);
            if (!same && !StatisticsKeys().count(e.key)) std::abort();
        }
        if (restored) {
            // Each statistic of the record is what the device now holds.
            for (const Spider::StatisticsEntry& e : *entries)
                if (e.key != K::_StatisticsRule && store.GetInt(e.key + e.rule, -1) != e.value) std::abort();
            (void)statistics->GetStatisticsString();
        }
    }
    core::PlayerPrefs::Use(nullptr);
    return 0;
}
