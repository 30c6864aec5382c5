#include "services/AdsManager.h"

#include "core/GameManager.h"
#include "services/RemoteConfigManager.h"

namespace Spider {

void AdsManager::Initialize() {
    SetGameManagerLink();
    if (gm && gm->remoteConfig)
        loadEvent_.Listen(gm->remoteConfig->LoadEvent, [this] { ApplyRemoteConfig(); });
    else
        loadEvent_.Stop();
    ApplyRemoteConfig();
}

void AdsManager::ApplyRemoteConfig() {
    if (!gm || !gm->remoteConfig) return;
    RemoteConfigManager& rc = *gm->remoteConfig;
    isEnabled = rc.GetAdsEnabled();
    frequency = rc.GetAdsFrequency();
    manualFrequency = rc.GetManualAdsFrequency();
    gracePeriodInDays = rc.GetAdsGracePeriod();
}

}  // namespace Spider
