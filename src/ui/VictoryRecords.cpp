#include "ui/VictoryRecords.h"

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "services/RemoteConfigManager.h"

namespace Spider {

namespace {
const VictoryRecords* used = nullptr;
}

int VictoryRecords::GetStatisticInt(const std::string& key, const std::string& rule) const {
    return core::PlayerPrefs::GetInt(key + rule, 0);
}

std::string VictoryRecords::GetExperiencePerGame(const std::string& rule) const {
    auto* gm = core::GameManager::instance;
    if (!gm || !gm->remoteConfig) return "0";
    return std::to_string(gm->remoteConfig->GetExperiencePerGame(rule));
}

bool VictoryRecords::IsXpEnabled() const {
    auto* gm = core::GameManager::instance;
    return gm && gm->remoteConfig && gm->remoteConfig->isXPEnabled();
}

const VictoryRecords& VictoryRecords::Current() {
    static const VictoryRecords standard;
    return used ? *used : standard;
}

void VictoryRecords::Use(const VictoryRecords* records) { used = records; }

}  // namespace Spider
