#include "services/AdsManager.h"

#include "core/GameManager.h"
#include "game/GameManagerSPDR.h"
#include "services/RemoteConfigManager.h"

namespace Spider {

void AdsManager::Initialize() {
    SetGameManagerLink();
    if (gm && Game(gm)->remoteConfig)
        loadEvent_.Listen(Game(gm)->remoteConfig->LoadEvent, [this] { ApplyRemoteConfig(); });
    else
        loadEvent_.Stop();
    ApplyRemoteConfig();
}

void AdsManager::ApplyRemoteConfig() {
    if (!gm || !Game(gm)->remoteConfig) return;
    RemoteConfigManager& rc = *Game(gm)->remoteConfig;
    isEnabled = rc.GetAdsEnabled();
    frequency = rc.GetAdsFrequency();
    manualFrequency = rc.GetManualAdsFrequency();
    gracePeriodInDays = rc.GetAdsGracePeriod();
}

}  // namespace Spider
