#include "services/CloudManager.h"

#include "core/GameManager.h"
#include "services/CloudDataPanel.h"
#include "services/CloudPassword.h"
#include "services/RemoteConfigManager.h"

namespace Spider {

void CloudManager::Initialize() {
    SetGameManagerLink();
    if (gm && gm->remoteConfig)
        loadEvent_.Listen(gm->remoteConfig->LoadEvent, [this] { ApplyRemoteConfig(); });
    else
        loadEvent_.Stop();
    ApplyRemoteConfig();
    // A password an older version kept in the preference file goes to the secret store.
    CloudPassword::MoveToSecretStore();
}

void CloudManager::ApplyRemoteConfig() {
    isEnable = gm && gm->remoteConfig && gm->remoteConfig->IsCloudUserDataEnabled();
}

void CloudManager::Show() {
    if (Panel) Panel->Show();
}

}  // namespace Spider
