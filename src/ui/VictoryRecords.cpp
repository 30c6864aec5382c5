#include "ui/VictoryRecords.h"

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "game/GameManagerSPDR.h"
#include "progress/InGameRewardsManager.h"
#include "progress/StatisticsManager.h"
#include "services/RemoteConfigManager.h"

namespace Spider {

namespace {
const VictoryRecords* used = nullptr;
}

int VictoryRecords::GetStatisticInt(const std::string& key, const std::string& rule) const {
    auto* gm = core::GameManager::instance;
    if (gm && Game(gm)->statisticsManager) return Game(gm)->statisticsManager->GetStatisticInt(key, rule, 0);
    return core::PlayerPrefs::GetInt(key + rule, 0);
}

std::string VictoryRecords::GetExperiencePerGame(const std::string& rule) const {
    auto* gm = core::GameManager::instance;
    if (gm && Game(gm)->inGameRewardsManager)
        return Game(gm)->inGameRewardsManager->GetExperiencePerGame(rule);
    if (gm && Game(gm)->remoteConfig)
        return std::to_string(Game(gm)->remoteConfig->GetExperiencePerGame(rule));
    return "0";
}

bool VictoryRecords::IsXpEnabled() const {
    auto* gm = core::GameManager::instance;
    return gm && Game(gm)->remoteConfig && Game(gm)->remoteConfig->isXPEnabled();
}

const VictoryRecords& VictoryRecords::Current() {
    static const VictoryRecords standard;
    return used ? *used : standard;
}

void VictoryRecords::Use(const VictoryRecords* records) { used = records; }

}  // namespace Spider
