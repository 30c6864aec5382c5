// Fuzzes the reading of the remote configuration: the input is the answer of
// the configuration service (one JSON document). Applying it must never fail,
// the local copy it writes must read back to the same values, and the same
// document taken as a damaged local copy (its members stored under their names
// as integers, numbers or texts) must read without failing either.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <utility>

#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/View.h"
#include "services/RemoteConfigManager.h"

namespace {

using RC = Spider::RemoteConfigManager;

// The values kept in the local copy.
auto Kept(const RC& r) {
    return std::tuple(r._isXpEnabled, r._adv_isEnabled, r._adv_isCoinsEnabled, r._isCloudUserDataEnable,
                      r._isAnalyticsEnable, r._isAnalyticsCustomEventEnable, r._isAdjustEnable,
                      r._isDevToDevEnabled, r._ads_isEnabled, r._averageXPperGame, r._gamesPerLevelAsset,
                      r._backgroundIndex, r._deckIndex, r._backIndex, r._experiencePerGame,
                      r._experiencePerGame00, r._experiencePerGame01, r._experiencePerGame02,
                      r._experiencePerGame10, r._experiencePerGame11, r._coinsPerGame, r._coinsPerGame00,
                      r._coinsPerGame01, r._coinsPerGame02, r._coinsPerGame10, r._andAdsFreq, r._iosAdsFreq,
                      r._ManualAdsFrequence, r._adsGracePeriodInDays, r._freeBackgrounds, r._freeBacks,
                      r._freeDecks, r._promoMessageJson, r._and_isID, r._ios_isID);
}

// Names the values that differ, by their place in Kept.
template <class T, size_t... I>
void ReportDifference(const T& a, const T& b, std::index_sequence<I...>) {
    ((std::get<I>(a) != std::get<I>(b)
          ? (void)std::fprintf(stderr, "value %zu of the local copy differs\n", I)
          : (void)0),
     ...);
}

// Every question the game asks of the values.
void Ask(RC& r) {
    for (const char* rule : {"0", "1", "2", "", "x"}) {
        (void)r.GetCoinsPerGame(rule);
        (void)r.GetExperiencePerGame(rule);
    }
    for (int type = -1; type <= 3; ++type)
        for (int index : {-1, 0, 1, 2, 3, 17, 25, 2147483647}) (void)r.IsFreeContent(type, index);
    for (auto d : {Spider::AdventureDifficult::Easy, Spider::AdventureDifficult::Normal,
                   Spider::AdventureDifficult::Hard})
        (void)r.GetAdvDifficultSettings(d);
    (void)r.GetManualAdsFrequency();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    const nlohmann::json doc = nlohmann::json::parse(
        reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (doc.is_discarded()) return 0;

    core::MemoryPreferenceStore store;
    core::PlayerPrefs::Use(&store);
    {
        engine::View host{"host"};
        for (int origin : {Spider::RemoteConfigResponse::Remote, Spider::RemoteConfigResponse::Cached}) {
            auto* applied = host.AddComponent<RC>();
            Spider::RemoteConfigResponse answer;
            answer.origin = origin;
            answer.values = doc;
            applied->ApplyRemoteSettings(answer);
            auto* reread = host.AddComponent<RC>();
            reread->ReadLocalRemoteSettings();
            if (Kept(*reread) != Kept(*applied)) {  // the local copy lost or changed a value
                ReportDifference(Kept(*applied), Kept(*reread), std::make_index_sequence<35>{});
                std::abort();
            }
            // Asked after the comparison: asking may settle a value (an ads frequency of 0).
            Ask(*applied);
        }
    }
    // The document as a damaged local copy.
    if (doc.is_object()) {
        for (const auto& [key, value] : doc.items()) {
            if (value.is_number_integer())
                store.SetInt(key, static_cast<int>(value.get<int64_t>()));
            else if (value.is_number())
                store.SetFloat(key, value.get<float>());
            else if (value.is_string())
                store.SetString(key, value.get<std::string>());
            else if (value.is_boolean())
                store.SetInt(key, value.get<bool>() ? 1 : 0);
            else
                store.SetString(key, value.dump());
        }
        engine::View host{"host"};
        auto* local = host.AddComponent<RC>();
        local->ReadLocalRemoteSettings();
        Ask(*local);
    }
    core::PlayerPrefs::Use(nullptr);
    return 0;
}
