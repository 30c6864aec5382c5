/*
 * Builds the game's managers and brings them up in two stages. CreateManagers fills most of the
 * pointers first, so the Initialize calls in InitManagers run with those managers already in
 * place; localization, fonts and parameters are made only midway through InitManagers. StartSignIn
 * ties the sign-in to the player's profile and needs both of those managers created. The start-up
 * functions override hooks of core::GameManager, and Of leads from that base back to this class.
 */
#include "game/GameManagerSPDR.h"

#include "adventure/AdventureModeManager.h"
#include "core/AppReviewManager.h"
#include "core/GameLoader.h"
#include "core/PlayerPrefs.h"
#include "deals/DataBaseManager.h"
#include "deals/TestManager.h"
#include "engine/Runtime.h"
#include "gallery/ContentDeliveryManager.h"
#include "progress/InGameRewardsManager.h"
#include "progress/Player.h"
#include "progress/StatisticsManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/CloudManager.h"
#include "services/ErrorsHandlerManager.h"
#include "services/LoginManager.h"
#include "services/PromoMessageManager.h"
#include "services/RemoteConfigManager.h"
#include "settings/ColorManager.h"
#include "settings/SettingsManagerSPDR.h"
#include "sound/SoundManager.h"
#include "spider/ParametersSPDR.h"
#include "text/FontsManager.h"
#include "text/LocalizationManager.h"

namespace Spider {

// A null instance and a manager of another type both come out of the cast as null, so a caller has
// to be ready for null.
GameManagerSPDR* GameManagerSPDR::Of(core::GameManager* gm) {
    if (!gm) gm = core::GameManager::instance;
    return dynamic_cast<GameManagerSPDR*>(gm);
}

void GameManagerSPDR::CreateManagers() {
    httpClient = std::make_unique<net::HttpClient>();
    errors = CreateManager<ErrorsHandlerManager>();
    // The same object under a member inherited from core::GameManager, which does not know this
    // class's errors pointer.
    errorReporter = errors;
    login = CreateManager<LoginManager>();
    player = CreateManager<Player>();
    soundManager = CreateManager<SoundManager>();
    settingsManager = CreateManager<SettingsManagerSPDR>();
    statisticsManager = CreateManager<StatisticsManager>();
    analyticsManager = CreateManager<AnalyticsManager>();
    ads = CreateManager<AdsManager>();
    dataBaseManager = CreateManager<DataBaseManager>();
    adventureModeManager = CreateManager<AdventureModeManager>();
    inGameRewardsManager = CreateManager<InGameRewardsManager>();
    testManager = CreateManager<TestManager>();
    remoteConfig = CreateManager<RemoteConfigManager>();
    promo = CreateManager<PromoMessageManager>();
    cloudManager = CreateManager<CloudManager>();
    colorManager = CreateManager<ColorManager>();
    contentManager = CreateManager<ContentDeliveryManager>();
    appReviewManager = CreateManager<core::AppReviewManager>();
    // Initialized on creation; InitManagers has no step for it.
    appReviewManager->Initialize();
}

void GameManagerSPDR::StartSignIn() {
    // The player's profile takes the identifier the sign-in gives.
    login->signedIn.Add([this] { player->Initialize(); });
    // The listener goes in first, so even an answer given at once would reach the player's
    // profile.
    login->SignInAnonymously("Game manager");
}

// InitManagers makes fourteen of these calls, 70 units in all.
void GameManagerSPDR::Advance() { loader->SetSliderPosition(5); }

void GameManagerSPDR::InitManagers() {
    remoteConfig->ReadLocalRemoteSettings();
    Advance();
    inGameRewardsManager->Initialize();
    Advance();
    contentManager->Initialize();
    Advance();
    localizationManager = CreateManager<LocalizationManager>();
    localizationManager->Load();
    Advance();
    // Takes mainFont from contentManager, whose Initialize has run above; keep that order.
    fonts = CreateManager<FontsManager>(contentManager->mainFont);
    Advance();
    errors->Initialize();
    Advance();
    colorManager->Initialize();
    Advance();
    settingsManager->Initialize();
    Advance();
    statisticsManager->Initialize();
    Advance();
    // Without a running engine the volume is left alone; otherwise the saved switch gives full
    // volume or silence.
    if (auto* rt = engine::Runtime::Instance())
        rt->audio().SetMasterVolume(core::PlayerPrefs::GetBool("_Sound") ? 1.0f : 0.0f);
    Advance();
    analyticsManager->Initialize();
    Advance();
    parameters = CreateManager<ParametersSPDR>();
    parameters->Initialize();
    Advance();
    ads->Initialize();
    cloudManager->Initialize();
    promo->Listen();
    Advance();
    dataBaseManager->Initialize();
    // The deals file is read when a new game first needs the table, not here:
    // a resumed game never reads it, and nothing waits for it before the first frame.
    dataBaseManager->LoadDataFromBackUpFileOnFirstUse();
    Advance();
    SetMainHand();
    CheckFirstRun();
}

void GameManagerSPDR::ReloadLocalization() {
    // Null until InitManagers makes it; a call before that does nothing, and the Load there still
    // follows.
    if (localizationManager) localizationManager->Load();
}

}  // namespace Spider
