#include "ui/MainMenuSPDR.h"

#include "core/AppReviewManager.h"
#include "core/AppSettings.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "services/RemoteConfigManager.h"
#include "spider/DealById.h"

namespace Spider {

void MainMenuSPDR::Start() {
    const core::AppSettings& s = core::AppSettings::Current();
    if (privacyURL.empty()) privacyURL = s.privacyLink;
    if (ourGamesURL_Google.empty()) ourGamesURL_Google = s.otherAppsLink;
    if (ourGamesURL_iOS.empty()) ourGamesURL_iOS = s.otherAppsLink;
    MainMenu::Start();
    // A deal asked for on the command line is played at once.
    if (DealById::HasRequest()) OpenScene("Board");
}

void MainMenuSPDR::EnableRootButtons() {
    ShowLevel(Level::Root,
              {btnPlay, btnDailyDeal, btnAdventures, btnSettings, btnStatisticsMenu, btnHelp, btnQuit});
}

bool MainMenuSPDR::IsCloudBackupOffered() const {
    const GameManagerSPDR* g = Game(gm);
    return g && g->remoteConfig && g->remoteConfig->IsCloudUserDataEnabled() && SceneExists("CloudUserData");
}

void MainMenuSPDR::OnStatisticsMenuClick() {
    if (IsCloudBackupOffered())
        ShowLevel(Level::Statistics, {btnStatistics, btnCloudUserData, btnBack});
    else
        OpenScene("Statistics");
}

void MainMenuSPDR::ReturnToLevel(const std::string& state) {
    // The statistics level is there only while the backup is offered.
    if (state == kStatisticsState && IsCloudBackupOffered())
        ShowLevel(Level::Statistics, {btnStatistics, btnCloudUserData, btnBack});
    else
        MainMenu::ReturnToLevel(state);
}

bool MainMenuSPDR::IsOffered(const engine::ButtonView* b) const {
    if (!b) return false;
    if (b == btnOtherGames) return !ourGamesURL_Google.empty();
    if (b == btnPrivacyPolicy) return !privacyURL.empty();
    if (b == btnAppReview) {
        const core::GameManager* g = gm ? gm : core::GameManager::instance;
        return g && g->appReviewManager && !g->appReviewManager->reviewLink.empty();
    }
    return true;
}

void MainMenuSPDR::OnHelpClick() {
    ShowLevel(Level::Help, {btnHowToPlay, btnOtherGames, btnAppReview, btnErrorReport, btnBack});
}

void MainMenuSPDR::OnBackClick() { EnableBaseButtons(); }

void MainMenuSPDR::OnAppReviewClick() {
    const core::GameManager* g = gm ? gm : core::GameManager::instance;
    if (g && g->appReviewManager) g->appReviewManager->OnAppReviewClick();
}

void MainMenuSPDR::OnOtherGamesClick() {
    ourGamesURL = ourGamesURL_Google;
    Open(ourGamesURL);
}

void MainMenuSPDR::OnPrivacyPolicyClick() { Open(privacyURL); }

void MainMenuSPDR::Open(const std::string& url) {
    if (url.empty()) {
        engine::Log::Warning("MainMenuSPDR: the link is not set");
        return;
    }
    if (auto* rt = engine::Runtime::Instance()) rt->platform().OpenURL(url);
}

}  // namespace Spider
