#pragma once
// The game manager of the Spider game: holds the link to every manager of the
// game, makes them and starts them in their order while the loading bar advances
// by 5 after each. The shell's core::GameManager knows none of them: a component
// reaches them through Game(gm), and the live table through Game(gm)->board.
#include <memory>

#include "core/GameManager.h"
#include "net/HttpClient.h"

namespace Spider {

class LoginManager;
class Player;
class LocalizationManager;
class SoundManager;
class SettingsManagerSPDR;
class StatisticsManager;
class AnalyticsManager;
class AdsManager;
class DataBaseManager;
class AdventureModeManager;
class InGameRewardsManager;
class TestManager;
class RemoteConfigManager;
class ErrorsHandlerManager;
class PromoMessageManager;
class CloudManager;
class ColorManager;
class ContentDeliveryManager;
class FontsManager;
class BoardSPDR;

class GameManagerSPDR : public core::GameManager {
public:
    LoginManager* login = nullptr;
    Player* player = nullptr;
    LocalizationManager* localizationManager = nullptr;  // created during start-up
    SoundManager* soundManager = nullptr;
    SettingsManagerSPDR* settingsManager = nullptr;
    StatisticsManager* statisticsManager = nullptr;
    AnalyticsManager* analyticsManager = nullptr;
    AdsManager* ads = nullptr;
    DataBaseManager* dataBaseManager = nullptr;
    AdventureModeManager* adventureModeManager = nullptr;
    InGameRewardsManager* inGameRewardsManager = nullptr;
    TestManager* testManager = nullptr;
    RemoteConfigManager* remoteConfig = nullptr;
    ErrorsHandlerManager* errors = nullptr;
    PromoMessageManager* promo = nullptr;
    CloudManager* cloudManager = nullptr;
    ColorManager* colorManager = nullptr;
    ContentDeliveryManager* contentManager = nullptr;
    FontsManager* fonts = nullptr;  // created during start-up
    // The live table: a board sets itself here when it starts (the adventure
    // board too) and clears it when it goes. The managers that outlive a scene
    // (error handler, promotional messages, automation) find the table here;
    // the views of a scene are handed their board when the scene is built.
    BoardSPDR* board = nullptr;
    // Every transfer of the online services; answers are handed out between frames.
    std::unique_ptr<net::HttpClient> httpClient;

    void Update() override {
        if (httpClient) httpClient->Deliver();
    }
    void InitManagers() override;

    // The Spider game manager behind a component's link, or behind the one
    // instance when the link is not set yet; null when there is none.
    static GameManagerSPDR* Of(core::GameManager* gm);

protected:
    void CreateManagers() override;
    void StartSignIn() override;
    void ReloadLocalization() override;

private:
    void Advance();
};

// The game's managers behind a component's game manager link.
inline GameManagerSPDR* Game(core::GameManager* gm) { return GameManagerSPDR::Of(gm); }

}  // namespace Spider
