#include "services/CloudManager.h"

#include "core/GameManager.h"
#include "game/GameManagerSPDR.h"
#include "services/CloudPassword.h"
#include "services/RemoteConfigManager.h"
#include "ui/CloudDataPanel.h"

namespace Spider {

void CloudManager::Initialize() {
    SetGameManagerLink();
    if (gm && Game(gm)->remoteConfig)
        loadEvent_.Listen(Game(gm)->remoteConfig->LoadEvent, [this] { ApplyRemoteConfig(); });
    else
        loadEvent_.Stop();
    ApplyRemoteConfig();
    // A password an older version kept in the preference file goes to the secret store.
    CloudPassword::MoveToSecretStore();
}

void CloudManager::ApplyRemoteConfig() {
    isEnable = gm && Game(gm)->remoteConfig && Game(gm)->remoteConfig->IsCloudUserDataEnabled();
}

void CloudManager::Show() {
    if (Panel) Panel->Show();
}

}  // namespace Spider
