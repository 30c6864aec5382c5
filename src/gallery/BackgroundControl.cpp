#include "gallery/BackgroundControl.h"

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Widgets.h"
#include "gallery/ContentDeliveryManager.h"
#include "game/GameManagerSPDR.h"
#include "services/RemoteConfigManager.h"
#include "settings/BaseKey.h"

namespace Spider {

BackgroundControl::~BackgroundControl() {
    // The game manager outlives every scene; its events must not call back into a gone view.
    if (gm && gm == core::GameManager::instance && gm->eventManager) {
        if (changeHandle_) gm->eventManager->backgroundChange.Remove(changeHandle_);
        if (orientationHandle_) gm->eventManager->orientationChanged.Remove(orientationHandle_);
    }
}

void BackgroundControl::Start() {
    SetGameManagerLink();
    if (!image) image = dynamic_cast<engine::ImageView*>(view());
    UpdateBackground();
    if (gm && gm->eventManager) {
        changeHandle_ = gm->eventManager->backgroundChange.Add([this] { UpdateBackground(); });
        // The picture follows the orientation too: portrait and landscape differ.
        orientationHandle_ = gm->eventManager->orientationChanged.Add([this] { UpdateBackground(); });
    }
}

void BackgroundControl::UpdateBackground() {
    core::Guard(gm ? gm->errorReporter : nullptr, "[UpdateBackground]", core::LogWarning, [&] {
        const int fallback =
            gm && Game(gm)->remoteConfig ? Game(gm)->remoteConfig->GetDefaultBackground() : 17;
        const int index = core::PlayerPrefs::GetInt(BaseKey::_Background, fallback);
        auto* rt = engine::Runtime::Instance();
        engine::Log::Info("scene " + (rt ? rt->scenes().CurrentName() : std::string()) + " Set background " +
                          std::to_string(index));
        if (image && gm && Game(gm)->contentManager)
            image->picture = Game(gm)->contentManager->GetBackgroundSprite(index);
    });
}

}  // namespace Spider
