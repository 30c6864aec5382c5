#include "services/CloudManager.h"

#include "core/GameManager.h"
#include "services/CloudDataPanel.h"
#include "services/RemoteConfigManager.h"

namespace Spider {

void CloudManager::Initialize() {
    SetGameManagerLink();
    if (loadEvent_) loadEvent_->Remove(handle_);
    loadEvent_ = nullptr;
    if (gm && gm->remoteConfig) {
        loadEvent_ = &gm->remoteConfig->LoadEvent;
        handle_ = loadEvent_->Add([this] { ApplyRemoteConfig(); });
    }
    ApplyRemoteConfig();
}

void CloudManager::ApplyRemoteConfig() {
    isEnable = gm && gm->remoteConfig && gm->remoteConfig->IsCloudUserDataEnabled();
}

void CloudManager::Show() {
    if (Panel) Panel->Show();
}

}  // namespace Spider
