#include "services/RemoteConfigManager.h"

#include <fmt/format.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>

#include "core/ErrorReporter.h"
#include "core/GameManager.h"
#include "core/JsonNumber.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "net/HttpClient.h"
#include "services/DefaultSettingsKeys.h"

namespace Spider {

using K = DefaultSettingsKeys;
using RC = RemoteConfigManager;

namespace {

// Every value with its service key and, when it is kept, its local-copy key and
// first-run value. The first-run values of values that are not kept are the
// member initializers.
struct BoolItem {
    bool RC::*field;
    const char* serviceKey;
    const char* localKey;
    bool firstRun;
};
struct IntItem {
    int RC::*field;
    const char* serviceKey;
    const char* localKey;
    int firstRun;
};
struct TextItem {
    std::string RC::*field;
    const char* serviceKey;
    const char* localKey;
    const char* firstRun;
    bool isJson;
};

const BoolItem kBools[] = {
    {&RC::_isXpEnabled, "_isXPEnabled", K::isXPEnabled, false},
    {&RC::_adv_isEnabled, "_adv_isEnabled", K::adv_isEnabled, false},
    {&RC::_adv_isCoinsEnabled, "_adv_isCoinsEnabled", K::adv_isCoinsEnabled, false},
    {&RC::_isCloudUserDataEnable, "_isCloudUserDataEnable", K::UserCloudDataIsEnabled, false},
    {&RC::_isAnalyticsEnable, "_isAnalyticsEnabled", K::AnalyticsIsEnabled, true},
    {&RC::_isAnalyticsCustomEventEnable, "_isAnalyticsCustomEventEnabled", K::AnaluticsCustomEventIsEnabled,
     true},
    {&RC::_isAdjustEnable, "_isAdjustEnable", K::AdjustIsEnabled, true},
    {&RC::_isDevToDevEnabled, "_isDevToDevEnabled", K::DevToDevIsEnabled, true},
    {&RC::_ads_isEnabled, "_isAdsEnabled", K::AdIsEnabled, false},
};

const IntItem kInts[] = {
    {&RC::_averageXPperGame, "_averageXPperGame", K::averageXPperGame, 98},
    {&RC::_gamesPerLevelAsset, "_gamesPerLevelAsset", K::gamesPerLevelAsset, 5},
    {&RC::_backgroundIndex, "_backgroundIndex", K::DefaultBackgroundIndex, 17},
    {&RC::_deckIndex, "_deckIndex", K::DefaultDeckIndex, 3},
    {&RC::_backIndex, "_backIndex", K::DefaultBackIndex, 3},
    {&RC::_experiencePerGame, "_experiencePerGame", K::DefaultXPPerGame, 100},
    {&RC::_experiencePerGame00, "_experiencePerGame00", K::DefaultXPPerGame00, 100},
    {&RC::_experiencePerGame01, "_experiencePerGame01", K::DefaultXPPerGame01, 115},
    {&RC::_experiencePerGame02, "_experiencePerGame02", K::DefaultXPPerGame02, 120},
    {&RC::_experiencePerGame10, "_experiencePerGame10", K::DefaultXPPerGame10, 102},
    {&RC::_experiencePerGame11, "_experiencePerGame11", K::DefaultXPPerGame11, 130},
    {&RC::_experiencePerGame12, "_experiencePerGame12", nullptr, 0},
    {&RC::_coinsPerGame, "_coinsPerGame", K::DefaultCoinsPerGame, 10},
    {&RC::_coinsPerGame00, "_coinsPerGame00", K::DefaultCoinsPerGame00, 10},
    {&RC::_coinsPerGame01, "_coinsPerGame01", K::DefaultCoinsPerGame01, 30},
    {&RC::_coinsPerGame02, "_coinsPerGame02", K::DefaultCoinsPerGame02, 50},
    {&RC::_coinsPerGame10, "_coinsPerGame10", K::DefaultCoinsPerGame10, 20},
    {&RC::_coinsPerGame11, "_coinsPerGame11", nullptr, 100},
    {&RC::_coinsAdventureEnd, "_coinsAdventureEnd", nullptr, 0},
    {&RC::_andAdsFreq, "_andAdsFreq", K::andAdsFreq, 5},
    {&RC::_iosAdsFreq, "_iosAdsFreq", K::iosAdsFreq, 5},
    {&RC::_ManualAdsFrequence, "_manAdsFreq", K::ManualAdFrequence, 50},
    {&RC::_adsGracePeriodInDays, "_adsGracePeriodInDays", K::adsGracePeriodInDays, 2},
};

const TextItem kTexts[] = {
    {&RC::_freeBackgrounds, "_freeBackgrounds", K::freeBackgrounds, "1,2,25", false},
    {&RC::_freeBacks, "_freeBacks", K::freeBacks, "1,2", false},
    {&RC::_freeDecks, "_freeDecks", K::freeDecks, "1,2", false},
    {&RC::_promoMessageJson, "PromoMessage", K::promoMessageJson, "", true},
    {&RC::_and_isID, "_and_isID", K::and_isID, "", false},
    {&RC::_ios_isID, "_ios_isID", K::ios_isID, "", false},
    {&RC::_adv_easy, "_adv_easy", nullptr, "", true},
    {&RC::_adv_normal, "_adv_normal", nullptr, "", true},
    {&RC::_adv_hard, "_adv_hard", nullptr, "", true},
};

// A stored float fits an integer field only when it is a whole number within
// the 32-bit range; anything else is refused and the field keeps its value.
// (Numbers of an answer go through the game's checked JSON reader.)
std::optional<int> WholeNumberInRange(double v) {
    if (!std::isfinite(v) || v != std::trunc(v)) return std::nullopt;
    if (v < static_cast<double>(INT_MIN) || v > static_cast<double>(INT_MAX)) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<int> IntOfLocalCopy(const core::PrefEntry& e) {
    switch (e.type) {
        case core::PrefType::Int:
            return e.intValue;
        case core::PrefType::Float:
            return WholeNumberInRange(e.floatValue);
        default:
            return std::nullopt;
    }
}

std::string Shown(const core::PrefEntry& e) {
    switch (e.type) {
        case core::PrefType::Int:
            return std::to_string(e.intValue);
        case core::PrefType::Float:
            return fmt::format("{:g}", e.floatValue);
        default:
            return "\"" + e.stringValue + "\"";
    }
}

void Refused(const char* tag, const char* key, const std::string& value, int kept) {
    engine::Log::Warning(std::string(tag) + " warning: " + key + " = " + value +
                         " is not a whole number within the range of its value; it stays " +
                         std::to_string(kept));
}

std::string Trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

}  // namespace

void RemoteConfigManager::ReadLocalRemoteSettings() {
    for (const auto& b : kBools)
        if (b.localKey) this->*b.field = core::PlayerPrefs::GetBool(b.localKey, b.firstRun);
    for (const auto& i : kInts) {
        if (!i.localKey) continue;
        const auto entry = core::PlayerPrefs::Store().Get(i.localKey);
        if (!entry) {
            this->*i.field = i.firstRun;
        } else if (const auto v = IntOfLocalCopy(*entry)) {
            this->*i.field = *v;
        } else {
            Refused("[ReadLocalRemoteSettings]", i.localKey, Shown(*entry), this->*i.field);
        }
    }
    for (const auto& t : kTexts)
        if (t.localKey) this->*t.field = core::PlayerPrefs::GetString(t.localKey, t.firstRun);
    LoadEvent.Invoke();
    engine::Log::Info("Reade remote settings from file");
}

void RemoteConfigManager::SaveSettingsInFile() {
    for (const auto& b : kBools)
        if (b.localKey) core::PlayerPrefs::SetBool(b.localKey, this->*b.field);
    for (const auto& i : kInts)
        if (i.localKey) core::PlayerPrefs::SetInt(i.localKey, this->*i.field);
    for (const auto& t : kTexts)
        if (t.localKey) core::PlayerPrefs::SetString(t.localKey, this->*t.field);
    engine::Log::Info("Remote Config save to file");
    LoadEvent.Invoke();
}

void RemoteConfigManager::ApplyRemoteSettings(const RemoteConfigResponse& response) {
    if (response.origin == RemoteConfigResponse::Remote || response.origin == RemoteConfigResponse::Cached) {
        const nlohmann::json& v = response.values;
        auto find = [&](const char* key) -> const nlohmann::json* {
            if (!v.is_object()) return nullptr;
            auto it = v.find(key);
            return it == v.end() ? nullptr : &*it;
        };
        // A key the answer lacks reads as false, 0 or an empty text ("{}" for JSON).
        for (const auto& b : kBools) {
            const auto* x = find(b.serviceKey);
            this->*b.field = x && x->is_boolean() && x->get<bool>();
        }
        for (const auto& i : kInts) {
            const auto* x = find(i.serviceKey);
            if (!x) {
                this->*i.field = 0;
            } else if (const auto v = core::JsonInteger<int>(*x, core::WholeFractions::Accepted)) {
                this->*i.field = *v;
            } else {
                Refused("[ApplyRemoteSettings]", i.serviceKey, x->dump(), this->*i.field);
            }
        }
        for (const auto& t : kTexts) {
            const auto* x = find(t.serviceKey);
            if (!x)
                this->*t.field = t.isJson ? "{}" : "";
            else if (x->is_string())
                this->*t.field = x->get<std::string>();
            else
                this->*t.field = t.isJson ? x->dump() : "";
        }
    } else if (response.origin == RemoteConfigResponse::Default) {
        ReadLocalRemoteSettings();
    }
    engine::Log::Info("Remote Config get data from server");
    SaveSettingsInFile();
}

bool RemoteConfigManager::IsLoopbackUrl(const std::string& url) {
    // scheme://[user@]host[:port][/...]: the host alone, in lower case.
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    std::string authority = url.substr(scheme + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (host == "localhost" || host == "localhost." || host == "::1") return true;
    // 127.0.0.0/8, written as four decimal numbers of up to three digits.
    std::stringstream parts(host);
    std::string part;
    int count = 0, first = -1;
    while (std::getline(parts, part, '.')) {
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int n = std::stoi(part);
        if (n > 255) return false;
        if (count++ == 0) first = n;
    }
    return count == 4 && host.back() != '.' && first == 127;
}

void RemoteConfigManager::Initialize() {
    SetGameManagerLink();
    core::Guard(gm ? gm->errorReporter : nullptr, "RemoteConfigInit", core::LogWarning, [&] {
        const std::string url = Trimmed(core::PlayerPrefs::GetString(ServiceKeys::RemoteConfigUrl, ""));
        if (url.empty() || fetchInFlight) return;
        // A host on this machine answers without any outside interface being up.
        auto* rt = engine::Runtime::Instance();
        if (!IsLoopbackUrl(url) && (!rt || !rt->platform().IsNetworkReachable())) return;
        if (!gm || !Game(gm)->httpClient) return;
        Fetch(*Game(gm)->httpClient, url);
    });
}

void RemoteConfigManager::Fetch(net::HttpClient& client, const std::string& url) {
    net::HttpRequest request;
    request.url = url;
    request.timeoutMs = fetchTimeoutMs;
    request.caFile = core::PlayerPrefs::GetString(ServiceKeys::CaFile, "");
    request.headers.emplace_back("Accept", "application/json");
    // An ETag names a version of one address's document: another address (the
    // setting changed since) gets no ETag, lest its 304 bring back the document
    // of the old one.
    const std::string etag = core::PlayerPrefs::GetString(ServiceKeys::RemoteConfigETag, "");
    if (!etag.empty() && KeptDocumentIsFrom(url)) request.headers.emplace_back("If-None-Match", etag);
    ++fetchesStarted;
    fetchInFlight = true;
    client.Send(std::move(request), [this, url](const net::HttpResponse& r) { OnFetched(r, url); });
}

bool RemoteConfigManager::KeptDocumentIsFrom(const std::string& url) {
    return core::PlayerPrefs::HasKey(ServiceKeys::RemoteConfigDocument) &&
           core::PlayerPrefs::GetString(ServiceKeys::RemoteConfigDocumentUrl, "") == url;
}

void RemoteConfigManager::OnFetched(const net::HttpResponse& response, const std::string& url) {
    fetchInFlight = false;
    auto warn = [&](const std::string& what) {
        const std::string text = "the configuration was not taken: " + what;
        if (gm)
            gm->Report("[RemoteConfigFetch]", text, core::LogWarning);
        else
            engine::Log::Warning("[RemoteConfigFetch] " + text);
    };
    if (!response.error.empty()) return warn("no answer (" + response.error + ")");
    std::string document;
    int origin = RemoteConfigResponse::Remote;
    if (response.status == 304) {
        if (!KeptDocumentIsFrom(url))
            return warn("the server answered 304, but no document of its own is kept");
        document = core::PlayerPrefs::GetString(ServiceKeys::RemoteConfigDocument, "");
        origin = RemoteConfigResponse::Cached;
    } else if (response.status == 200) {
        document = response.body;
    } else {
        return warn("the server answered " + std::to_string(response.status));
    }
    nlohmann::json values = nlohmann::json::parse(document, nullptr, false);
    if (values.is_discarded())
        return warn("the document is not JSON (" + std::to_string(document.size()) + " bytes)");
    if (!values.is_object()) return warn("the document is not a JSON object");
    if (origin == RemoteConfigResponse::Remote) {
        core::PreferenceBatch batch(core::PlayerPrefs::Store());
        core::PlayerPrefs::SetString(ServiceKeys::RemoteConfigDocument, document);
        core::PlayerPrefs::SetString(ServiceKeys::RemoteConfigDocumentUrl, url);
        const std::string etag = response.Header("etag");
        if (etag.empty())
            core::PlayerPrefs::DeleteKey(ServiceKeys::RemoteConfigETag);
        else
            core::PlayerPrefs::SetString(ServiceKeys::RemoteConfigETag, etag);
        batch.Commit();
    }
    RemoteConfigResponse answer;
    answer.origin = origin;
    answer.values = std::move(values);
    ApplyRemoteSettings(answer);
}

int RemoteConfigManager::GetManualAdsFrequency() {
    if (_ManualAdsFrequence == 0) _ManualAdsFrequence = 10;
    return _ManualAdsFrequence;
}

int RemoteConfigManager::GetCoinsPerGame(const std::string& rule) const {
    if (rule == "00") return _coinsPerGame00;
    if (rule == "01") return _coinsPerGame01;
    if (rule == "02") return _coinsPerGame02;
    if (rule == "10") return _coinsPerGame10;
    if (rule == "11") return _coinsPerGame11;
    if (rule == "end") return _coinsAdventureEnd;
    return _coinsPerGame;
}

int RemoteConfigManager::GetExperiencePerGame(const std::string& rule) const {
    if (rule == "0") return _experiencePerGame00;
    if (rule == "1") return _experiencePerGame01;
    if (rule == "2") return _experiencePerGame02;
    if (rule == "10") return _experiencePerGame10;
    if (rule == "11") return _experiencePerGame11;
    if (rule == "12") return _experiencePerGame12;
    return _experiencePerGame;
}

bool RemoteConfigManager::IsFreeContent(int type, int index) const {
    const std::string* list = nullptr;
    switch (type) {
        case static_cast<int>(ContentType::BACKGROUND):
            list = &_freeBackgrounds;
            break;
        case static_cast<int>(ContentType::BACK):
            list = &_freeBacks;
            break;
        case static_cast<int>(ContentType::DECK):
            list = &_freeDecks;
            break;
        default:
            return false;
    }
    // Pieces are whole numbers with blanks allowed around them; an empty piece
    // or one that is no number matches nothing.
    std::stringstream ss(*list);
    std::string piece;
    while (std::getline(ss, piece, ',')) {
        size_t a = piece.find_first_not_of(" \t");
        size_t b = piece.find_last_not_of(" \t");
        if (a == std::string::npos) continue;
        const std::string p = piece.substr(a, b - a + 1);
        try {
            size_t used = 0;
            const int n = std::stoi(p, &used);
            if (used == p.size() && n == index) return true;
        } catch (...) {
        }
    }
    return false;
}

const std::string& RemoteConfigManager::GetAdvDifficultSettings(AdventureDifficult dfclt) const {
    switch (dfclt) {
        case AdventureDifficult::Easy:
            return _adv_easy;
        case AdventureDifficult::Normal:
            return _adv_normal;
        default:
            return _adv_hard;
    }
}

}  // namespace Spider
