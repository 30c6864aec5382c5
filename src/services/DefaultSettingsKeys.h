#pragma once
// Keys of the local copy of the remote configuration.
namespace Spider {

struct DefaultSettingsKeys {
    static constexpr const char* isXPEnabled = "_isXPEnabled";
    static constexpr const char* averageXPperGame = "_averageXPperGame";
    static constexpr const char* gamesPerLevelAsset = "_gamesPerLevelAsset";
    static constexpr const char* DefaultBackgroundIndex = "_DefaultBackgroundIndex";
    static constexpr const char* DefaultDeckIndex = "_DefaultDeckIndex";
    static constexpr const char* DefaultBackIndex = "_DefaultBackIndex";
    static constexpr const char* freeBackgrounds = "_freeBackgrounds";
    static constexpr const char* freeBacks = "_freeBacks";
    static constexpr const char* freeDecks = "_freeDecks";
    static constexpr const char* DefaultXPPerGame = "_DefaultXPPerGame";
    static constexpr const char* DefaultXPPerGame00 = "_DefaultXPPerGame00";
    static constexpr const char* DefaultXPPerGame01 = "_DefaultXPPerGame01";
    static constexpr const char* DefaultXPPerGame02 = "_DefaultXPPerGame02";
    static constexpr const char* DefaultXPPerGame10 = "_DefaultXPPerGame10";
    static constexpr const char* DefaultXPPerGame11 = "_DefaultXPPerGame11";
    static constexpr const char* DefaultCoinsPerGame = "_DefaultCoinsPerGame";
    static constexpr const char* DefaultCoinsPerGame00 = "_DefaultCoinsPerGame00";
    static constexpr const char* DefaultCoinsPerGame01 = "_DefaultCoinsPerGame01";
    static constexpr const char* DefaultCoinsPerGame02 = "_DefaultCoinsPerGame02";
    static constexpr const char* DefaultCoinsPerGame10 = "_DefaultCoinsPerGame10";
    static constexpr const char* adv_isEnabled = "_adv_isEnabled";
    static constexpr const char* adv_isCoinsEnabled = "_adv_isCoinsEnabled";
    static constexpr const char* UserCloudDataIsEnabled = "_UserCloudDataIsEnabled";
    static constexpr const char* AnalyticsIsEnabled = "_AnalyticsIsEnabled";
    static constexpr const char* AnaluticsCustomEventIsEnabled = "_AnaluticsCustomEventIsEnabled";
    static constexpr const char* AdjustIsEnabled = "_AdjustIsEnabled";
    static constexpr const char* DevToDevIsEnabled = "_DevToDevIsEnabled";
    static constexpr const char* promoMessageJson = "_promoMessageJson";
    static constexpr const char* AdIsEnabled = "_AdIsEnabled";
    static constexpr const char* and_isID = "_and_isID";
    static constexpr const char* ios_isID = "_ios_isID";
    static constexpr const char* andAdsFreq = "_andAdsFreq";
    static constexpr const char* iosAdsFreq = "_iosAdsFreq";
    static constexpr const char* ManualAdFrequence = "_ManualAdFrequence";
    static constexpr const char* adsGracePeriodInDays = "_adsGracePeriodInDays";
};

// Where the online services are and what they keep on the device. Every
// service is off while its address is empty.
struct ServiceKeys {
    // The address of the configuration document (http or https); empty: no fetch.
    static constexpr const char* RemoteConfigUrl = "_RemoteConfig_Url";
    // The last good configuration document as received, its ETag and the address it
    // came from: the ETag is only ever sent back to that address.
    static constexpr const char* RemoteConfigDocument = "_RemoteConfig_Document";
    static constexpr const char* RemoteConfigETag = "_RemoteConfig_ETag";
    static constexpr const char* RemoteConfigDocumentUrl = "_RemoteConfig_DocumentUrl";
    // The anonymous player identifier made once on this device.
    static constexpr const char* AnonymousId = "_Login_AnonymousId";
    // The WebDAV folder of the cloud backup and its credentials; empty address: no backup.
    static constexpr const char* CloudUrl = "_CloudData_Url";
    static constexpr const char* CloudUser = "_CloudData_User";
    static constexpr const char* CloudPassword = "_CloudData_Password";
    // An extra bundle of certificates to trust (a server with a certificate of its own).
    static constexpr const char* CaFile = "_Net_CaFile";
};

}  // namespace Spider
