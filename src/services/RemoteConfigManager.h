#pragma once
// The remotely tuned values of the game: rewards, default content, free
// content, the adventure switch and presets, the analytics switches, the cloud
// switch and a promotional message. A local copy in the preference store is
// read first at start-up; every answer of the configuration service is written
// back to it, and LoadEvent tells the managers that depend on the values.
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "core/GameComponent.h"
#include "engine/Event.h"

namespace Spider::net {
class HttpClient;
struct HttpResponse;
}  // namespace Spider::net

namespace Spider {

enum class ContentType { BACKGROUND = 0, BACK = 1, DECK = 2 };
enum class AdventureDifficult { Easy, Normal, Hard };

// An answer of the configuration service: where it came from and its values by service key.
struct RemoteConfigResponse {
    enum Origin { Default = 0, Cached = 1, Remote = 2 };
    int origin = Default;
    nlohmann::json values = nlohmann::json::object();
};

class RemoteConfigManager : public core::GameComponent {
public:
    bool _isXpEnabled = false;
    int _averageXPperGame = 98;
    int _gamesPerLevelAsset = 5;
    int _backgroundIndex = 17;
    int _deckIndex = 3;
    int _backIndex = 3;
    std::string _freeBackgrounds = "1,2,25";
    std::string _freeBacks = "1,2";
    std::string _freeDecks = "1,2";
    int _experiencePerGame = 100;
    int _experiencePerGame00 = 100;
    int _experiencePerGame01 = 115;
    int _experiencePerGame02 = 120;
    int _experiencePerGame10 = 102;
    int _experiencePerGame11 = 130;
    int _experiencePerGame12 = 0;
    int _coinsPerGame = 10;
    int _coinsPerGame00 = 10;
    int _coinsPerGame01 = 30;
    int _coinsPerGame02 = 50;
    int _coinsPerGame10 = 20;
    int _coinsPerGame11 = 100;
    int _coinsAdventureEnd = 0;
    bool _adv_isEnabled = false;
    std::string _adv_easy, _adv_normal, _adv_hard;
    bool _adv_isCoinsEnabled = false;
    bool _isCloudUserDataEnable = false;
    bool _isAnalyticsEnable = true;
    bool _isAnalyticsCustomEventEnable = true;
    bool _isAdjustEnable = true;
    bool _isDevToDevEnabled = true;
    std::string _promoMessageJson;
    bool _ads_isEnabled = false;
    std::string _and_isID, _ios_isID;
    int _andAdsFreq = 5, _iosAdsFreq = 5;
    int _ManualAdsFrequence = 50;
    int _adsGracePeriodInDays = 2;

    engine::Event<> LoadEvent;

    // Reads every kept value from the local copy (first-run values where it has
    // none). An integer whose stored value is not a whole number in the 32-bit
    // range keeps its value, with a warning in the log.
    void ReadLocalRemoteSettings();
    void SaveSettingsInFile();
    // Applies an answer of the service (its origin decides what is read). A
    // lacking integer reads 0; one that is not a whole number in the 32-bit
    // range keeps its value, with a warning in the log.
    void ApplyRemoteSettings(const RemoteConfigResponse& configResponse);
    // Starts the one fetch of the run through the game manager's transfers: no
    // fetch without an address ("_RemoteConfig_Url"), while one is under way, or
    // without the network (an address on this machine, localhost or 127.x.x.x
    // or [::1], needs none).
    void Initialize();
    // Asks for the configuration document at url (with the ETag of the kept
    // copy when that copy came from the same address); the answer is applied
    // between frames. A fresh document is kept with its ETag and its address and
    // applied as a remote answer, a 304 applies the kept copy as a cached one. A
    // failure, a 304 for an address whose document is not kept, or a document
    // that is not a JSON object changes nothing and is reported as a warning
    // under "[RemoteConfigFetch]".
    void Fetch(net::HttpClient& client, const std::string& url);
    // What Fetch does with the answer from url.
    void OnFetched(const net::HttpResponse& response, const std::string& url);
    // The kept document (and its ETag) came from url.
    static bool KeptDocumentIsFrom(const std::string& url);
    // The address names a host on this machine: localhost, 127.x.x.x or [::1].
    static bool IsLoopbackUrl(const std::string& url);

    long fetchTimeoutMs = 10000;
    bool fetchInFlight = false;

    bool GetAdvIsEnable() const { return _adv_isEnabled; }
    bool GetAnalyticsEnabled() const { return _isAnalyticsEnable; }
    bool GetCustomEventEnabled() const { return _isAnalyticsCustomEventEnable; }
    bool GetAdjustEnable() const { return _isAdjustEnable; }
    bool GetDevToDevEnable() const { return _isDevToDevEnabled; }
    bool IsCloudUserDataEnabled() const { return _isCloudUserDataEnable; }
    bool isXPEnabled() const { return _isXpEnabled; }
    int GetAverageXPPerGameValue() const { return _averageXPperGame; }
    int GetGameAmountAsstePerLevel() const { return _gamesPerLevelAsset; }
    int GetDefaultBackground() const { return _backgroundIndex; }
    int GetDefaultBack() const { return _backIndex; }
    int GetDefaultDeck() const { return _deckIndex; }
    int GetCoinsPerGame() const { return _coinsPerGame; }
    const std::string& GetPromoMessage() const { return _promoMessageJson; }
    bool GetAdvCoinsEnabled() const { return _adv_isCoinsEnabled; }
    bool GetAdsEnabled() const { return _ads_isEnabled; }
    const std::string& GetAndIsId() const { return _and_isID; }
    const std::string& GetIosIsId() const { return _ios_isID; }
    int GetAdsFrequency() const { return _andAdsFreq; }
    int GetAdsGracePeriod() const { return _adsGracePeriodInDays; }
    int GetManualAdsFrequency();

    int GetCoinsPerGame(const std::string& rule) const;
    int GetExperiencePerGame(const std::string& rule) const;
    bool IsFreeContent(int type, int index) const;
    const std::string& GetAdvDifficultSettings(AdventureDifficult dfclt) const;

    int fetchesStarted = 0;  // fetches started in this run
};

}  // namespace Spider
