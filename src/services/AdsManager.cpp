#include "services/AdsManager.h"

#include "core/GameManager.h"
#include "services/RemoteConfigManager.h"

namespace Spider {

void AdsManager::Initialize() {
    SetGameManagerLink();
    if (loadEvent_) loadEvent_->Remove(handle_);
    loadEvent_ = nullptr;
    if (gm && gm->remoteConfig) {
        loadEvent_ = &gm->remoteConfig->LoadEvent;
        handle_ = loadEvent_->Add([this] { ApplyRemoteConfig(); });
    }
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
