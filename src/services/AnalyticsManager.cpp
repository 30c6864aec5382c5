#include "services/AnalyticsManager.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <random>

#include "core/AppSettings.h"
#include "core/ErrorReporter.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "progress/Player.h"
#include "services/DefaultSettingsKeys.h"
#include "services/LoginManager.h"
#include "services/RemoteConfigManager.h"

namespace Spider {

using core::PlayerPrefs;
using K = AnalyticsKey;

namespace {

std::string Bool(bool b) { return b ? "True" : "False"; }

// The event groups on the analytics host.
constexpr const char* kGame = "Game";
constexpr const char* kScreen = "Screen";
constexpr const char* kSession = "Session";
constexpr const char* kSettings = "Settings";
constexpr const char* kAdventure = "Adventure";
constexpr const char* kPlayer = "Player";
constexpr const char* kAction = "Action";
constexpr const char* kAds = "Ads";
constexpr const char* kError = "Error";

// The game's short date: "2026-12-24", as the content catalogue reads it back.
std::string DateText(std::chrono::sys_days d) {
    const std::chrono::year_month_day ymd{d};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buf;
}

// "YYYY-MM-DD", with or without a time after it.
bool ParseDate(const std::string& text, std::chrono::sys_days& out) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
    int y = 0;
    unsigned m = 0, d = 0;
    auto number = [&](size_t at, size_t n, auto& v) {
        const char* first = text.data() + at;
        const auto [p, ec] = std::from_chars(first, first + n, v);
        return ec == std::errc() && p == first + n;
    };
    if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d)) return false;
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    if (!ymd.ok()) return false;
    out = std::chrono::sys_days{ymd};
    return true;
}

bool IsVisitorId(const std::string& id) {
    if (id.size() != 16) return false;
    for (const char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

std::string Hex16(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

AnalyticsManager::AnalyticsManager() = default;

AnalyticsManager::~AnalyticsManager() {
    if (listened_ && core::GameManager::instance == listened_) {
        listened_->sceneLoadReported.Remove(sceneHandle_);
        listened_->sessionEnded.Remove(quitHandle_);
        if (Game(listened_)->player) Game(listened_)->player->OnLevelUp.Remove(levelHandle_);
        if (Game(listened_)->remoteConfig) Game(listened_)->remoteConfig->LoadEvent.Remove(loadHandle_);
    }
}

AnalyticsManager* AnalyticsManager::Of(core::GameManager* gm) {
    if (!gm) gm = core::GameManager::instance;
    return gm ? Game(gm)->analyticsManager : nullptr;
}

template <typename F>
void AnalyticsManager::Guarded(const char* tag, F&& body) {
    try {
        body();
    } catch (...) {
        const std::string message = core::CurrentExceptionMessage();
        core::ErrorReporter* reporter = gm ? gm->errorReporter : nullptr;
        if (reporter)
            reporter->HandleException(tag, message, core::LogWarning);
        else
            engine::Log::Warning(std::string(tag) + " " + message);
    }
}

// ================================================================== start-up and switches

void AnalyticsManager::Initialize() {
    if (isInitialized) return;
    try {
        SetGameManagerLink();
        if (!queue_) {
            std::string warning;
            queue_ = OpenAnalyticsQueue(PlayerPrefs::Store(), kQueueCapacity, &warning);
            if (!warning.empty()) engine::Log::Warning("[Analytics Init] " + warning);
        }
        uploader.SetQueue(queue_.get());
        if (gm && Game(gm)->httpClient && !uploader.HasTransport()) {
            core::GameManager* g = gm;
            uploader.SetTransport(
                [g](const std::string& url, const std::string& body, AnalyticsUploader::Done done) {
                    if (!Game(g)->httpClient) throw std::runtime_error("no network client");
                    net::HttpRequest request;
                    request.method = "POST";
                    request.url = url;
                    request.headers = {{"Content-Type", "application/json"}};
                    request.body = body;
                    // A host with a certificate of its own is trusted as the other services trust it.
                    request.caFile = PlayerPrefs::GetString(ServiceKeys::CaFile, "");
                    Game(g)->httpClient->Send(std::move(request),
                                              [done = std::move(done)](const net::HttpResponse& r) {
                                                  done(static_cast<int>(r.status), r.error);
                                              });
                });
        }
        if (gm) {
            listened_ = gm;
            if (Game(gm)->remoteConfig) {
                loadHandle_ = Game(gm)->remoteConfig->LoadEvent.Add([this] { OnRemoteConfigApply(); });
                // The local copy of the configuration was read, and told, before this
                // manager listened: its switches hold until the service answers.
                OnRemoteConfigApply();
            }
            sceneHandle_ = gm->sceneLoadReported.Add([this](const std::string& scene) { LoadScene(scene); });
            quitHandle_ = gm->sessionEnded.Add([this] { SessionEnd(); });
            if (Game(gm)->player)
                levelHandle_ = Game(gm)->player->OnLevelUp.Add([this] {
                    if (gm && Game(gm)->player) LevelUP(Game(gm)->player->Level());
                });
        }
        isInitialized = true;
        // Every run of the game is a session of its own.
        StartSession();
    } catch (...) {
        isEnabled = false;
        const std::string message = core::CurrentExceptionMessage();
        if (gm && gm->errorReporter)
            gm->errorReporter->HandleException("[Analytics Init]", message, core::LogError);
        else
            engine::Log::Error("[Analytics Init] " + message);
    }
}

void AnalyticsManager::OnRemoteConfigApply() {
    try {
        const RemoteConfigManager* rc = gm ? Game(gm)->remoteConfig : nullptr;
        if (!rc) throw std::runtime_error("no remote configuration");
        isEnabled = rc->GetAnalyticsEnabled();
        isCustomEventEnabled = rc->GetCustomEventEnabled();
        isAdjustEnabled = rc->GetAdjustEnable();
        isDevToDevEnabled = rc->GetDevToDevEnable();
    } catch (...) {
        isEnabled = false;
        const std::string message = core::CurrentExceptionMessage();
        if (gm && gm->errorReporter)
            gm->errorReporter->HandleException("[AnalytiscRemoteConfig]", message, core::LogWarning);
    }
}

void AnalyticsManager::UseQueue(std::unique_ptr<AnalyticsQueue> queue) {
    queue_ = std::move(queue);
    uploader.SetQueue(queue_.get());
}

// ================================================================== sending

double AnalyticsManager::Now() const {
    auto* rt = engine::Runtime::Instance();
    return rt ? rt->time().unscaledTime : 0.0;
}

void AnalyticsManager::Update() {
    if (!queue_ || queue_->Size() == 0) return;
    // A no, given here or in the settings, lets the waiting events go.
    if (ConsentRefused()) {
        DropQueued();
        return;
    }
    if (!uploader.HasTransport() || uploader.InFlight()) return;
    if (Now() < uploader.NextAttempt()) return;
    try {
        uploader.Pump(Now(), Endpoint());
    } catch (const std::exception& e) {
        // The queue could not be read: try again after the usual wait.
        engine::Log::Warning(std::string("[AnalyticsUploader] ") + e.what());
    }
}

AnalyticsEndpoint AnalyticsManager::Endpoint() {
    AnalyticsEndpoint e;
    const core::AppSettings& s = core::AppSettings::Current();
    // Nothing leaves the device before the player has said yes.
    if (s.analyticsAddress.empty() || !HasConsented()) return e;
    e.address = s.analyticsAddress;
    e.siteId = s.analyticsSiteId;
    e.token = s.analyticsToken;
    e.visitorId = VisitorId();
    return e;
}

std::string AnalyticsManager::VisitorIdOf(const std::string& playerId) {
    if (IsVisitorId(playerId)) {
        std::string id = playerId;
        for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return id;
    }
    // FNV-1a: the same identifier gives the same visitor on every device and run.
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : playerId) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return Hex16(h);
}

std::string AnalyticsManager::VisitorId() {
    if (gm && Game(gm)->login && !Game(gm)->login->playerId.empty())
        return VisitorIdOf(Game(gm)->login->playerId);
    std::string id = PlayerPrefs::GetString(K::VisitorId);
    if (!IsVisitorId(id)) {
        std::random_device random;
        id = Hex16((static_cast<std::uint64_t>(random()) << 32) ^ random());
        PlayerPrefs::SetString(K::VisitorId, id);
    }
    return id;
}

// ================================================================== consent

bool AnalyticsManager::ConsentAsked() { return PlayerPrefs::HasKey(K::Consent); }

bool AnalyticsManager::HasConsented() { return PlayerPrefs::GetInt(K::Consent, 0) == 1; }

bool AnalyticsManager::ConsentRefused() { return ConsentAsked() && !HasConsented(); }

void AnalyticsManager::SetConsent(bool yes) {
    PlayerPrefs::SetInt(K::Consent, yes ? 1 : 0);
    if (!yes) DropQueued();
}

void AnalyticsManager::DropQueued() {
    if (!queue_) return;
    try {
        while (queue_->Size() > 0) {
            std::vector<long long> ids;
            for (const auto& item : queue_->Front(AnalyticsUploader::kBatchSize * 4)) ids.push_back(item.id);
            if (ids.empty()) break;
            queue_->Remove(ids);
        }
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[Analytics] the waiting events could not be let go: ") + e.what());
    }
}

// ================================================================== building events

int AnalyticsManager::GetDayAfterFirstRun() {
    try {
        const std::chrono::sys_days now{engine::GameClock().Today()};
        std::chrono::sys_days first;
        if (PlayerPrefs::HasKey(K::FirstRunDate) && ParseDate(PlayerPrefs::GetString(K::FirstRunDate), first))
            return static_cast<int>((now - first).count());
        // None yet, or a damaged one: today is the first day.
        PlayerPrefs::SetString(K::FirstRunDate, DateText(now));
        return 0;
    } catch (...) {
        const std::string message = core::CurrentExceptionMessage();
        if (gm && gm->errorReporter)
            gm->errorReporter->HandleException("[GetDayAfterFirstRun]", message, core::LogWarning);
        return -1;
    }
}

void AnalyticsManager::Common() {
    Add(K::dayAfterFirstRun, std::to_string(GetDayAfterFirstRun()));
    Add(K::sessionID, std::to_string(PlayerPrefs::GetInt(K::SessionID, 0)));
    Add(K::gameId, std::to_string(PlayerPrefs::GetInt(K::GameID, 0)));
}

void AnalyticsManager::Record(const std::string& category, const std::string& name,
                              const std::string& value) {
    if (!isEnabled) {
        engine::Log::Info("[Analytics] off: " + name);
        return;
    }
    // After a no nothing is kept; before any answer the events wait for one.
    if (!queue_ || ConsentRefused()) return;
    AnalyticsRecord record;
    record.category = category;
    record.action = name;
    if (!parameters.empty()) {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        for (const auto& [key, text] : parameters) j[key] = text;
        record.name = j.dump();
    }
    record.value = value;
    record.time = engine::GameClock().Now().time_since_epoch().count();
    queue_->Push(record.ToText());
}

void AnalyticsManager::CustomEventSingle(const std::string& name) {
    if (!isEnabled || !isCustomEventEnabled) return;
    Guarded("[AnalytiscRemoteConfig]", [&] {
        parameters.clear();
        Common();
        Record(kAction, name);
    });
}

void AnalyticsManager::SingleGameStart(const std::string& dealID) {
    if (!isEnabled) return;
    Guarded("[GameStart]", [&] {
        parameters.clear();
        PlayerPrefs::SetInt(K::GameID, PlayerPrefs::GetInt(K::GameID, 0) + 1);
        PlayerPrefs::SetInt(K::SessionGameCount, PlayerPrefs::GetInt(K::SessionGameCount, 0) + 1);
        Common();
        Record(kGame, "SingleGameStart", std::to_string(PlayerPrefs::GetInt(K::GameID, 0)));
    });
}

void AnalyticsManager::SingleGameEnd(const std::string& rule, const std::string& dffclt, bool isWin,
                                     const GameIndicators* indicators, bool isAdventure) {
    try {
        parameters.clear();
        Common();
        Add(K::rule, rule);
        Add(K::dffclt, dffclt);
        Add(K::result, Bool(isWin));
        // The game's time in whole seconds.
        const int seconds = indicators && indicators->timer ? indicators->timer->secondsP : 0;
        Add(K::oneGameTime, std::to_string(seconds));
        Record(kGame, "SingleGameEnd", std::to_string(seconds));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[AnalyticsManager.NewGameStart] error = ") + e.what());
    }
}

void AnalyticsManager::LaodSingleGame(const std::string& dealID) {
    Guarded("[StartSession]", [&] {
        parameters.clear();
        Common();
        Add(K::dealId, dealID);
        Record(kGame, "LoadSingleGame");
    });
}

void AnalyticsManager::SettingsChange(const std::string& key, const std::string& oldValue,
                                      const std::string& newValue) {
    if (!isEnabled) return;
    Guarded("[SettingsChangeEvent]", [&] {
        parameters.clear();
        Common();
        Add(K::settingKey, key);
        Add(K::settingsOldValue, oldValue);
        Add(K::settingsNewValue, newValue);
        Record(kSettings, "SettingsChange");
    });
}

void AnalyticsManager::LoadScene(const std::string& sceneName) {
    Guarded("[AdventurePointDone]", [&] {
        parameters.clear();
        Add(K::dayAfterFirstRun, std::to_string(GetDayAfterFirstRun()));
        Add(K::sessionID, std::to_string(PlayerPrefs::GetInt(K::SessionID, 0)));
        Record(kScreen, "LoadScene_" + sceneName);
    });
}

void AnalyticsManager::SessionEnd() {
    if (!isEnabled) return;
    Guarded("[SessionEnd]", [&] {
        parameters.clear();
        Common();
        Add(K::sessionGameCount, std::to_string(PlayerPrefs::GetInt(K::SessionGameCount, 0)));
        Record(kSession, "SessionEnd");
        parameters.clear();
        Common();
        Record(kSession, "ApplicationQuit");
    });
}

void AnalyticsManager::StartSession() {
    Guarded("[StartSession]", [&] {
        parameters.clear();
        PlayerPrefs::SetInt(K::SessionID, PlayerPrefs::GetInt(K::SessionID, 0) + 1);
        Add(K::dayAfterFirstRun, std::to_string(GetDayAfterFirstRun()));
        Add(K::sessionID, std::to_string(PlayerPrefs::GetInt(K::SessionID, 0)));
        Record(kSession, "NewSessionStart");
    });
}

void AnalyticsManager::AdventureStartNewMission() {
    if (!isEnabled) return;
    Guarded("[AdventureStartNewMission]", [&] {
        parameters.clear();
        PlayerPrefs::SetInt(K::AdventureMissionID, PlayerPrefs::GetInt(K::AdventureMissionID, 0) + 1);
        Add(K::dayAfterFirstRun, std::to_string(GetDayAfterFirstRun()));
        Add(K::sessionID, std::to_string(PlayerPrefs::GetInt(K::SessionID, 0)));
        Add(K::adventure_OpenId, std::to_string(PlayerPrefs::GetInt(K::AdventureOpenID, -1)));
        Add(K::adventure_MissionId, std::to_string(PlayerPrefs::GetInt(K::AdventureMissionID, -1)));
        Record(kAdventure, "adventure_StartNewMission");
    });
}

void AnalyticsManager::AdventureEndMission(bool isWin, const std::string& dfclt) {
    Guarded("[AdventureEndMission]", [&] {
        parameters.clear();
        Add(K::dayAfterFirstRun, std::to_string(GetDayAfterFirstRun()));
        Add(K::sessionID, std::to_string(PlayerPrefs::GetInt(K::SessionID, 0)));
        Add(K::adventure_OpenId, std::to_string(PlayerPrefs::GetInt(K::AdventureOpenID, -1)));
        Add(K::adventure_MissionId, std::to_string(PlayerPrefs::GetInt(K::AdventureMissionID, -1)));
        Add(K::adventure_Result, Bool(isWin));
        Add(K::adventure_LastPointLevel, std::to_string(PlayerPrefs::GetInt(K::AdventureLastPointLevel, 0)));
        Record(kAdventure, "adventure_EndMission");
    });
}

void AnalyticsManager::AdventureLoadGame() {
    if (!isEnabled) return;
    Guarded("[AdventureEndMission]", [&] {
        parameters.clear();
        Add(K::dayAfterFirstRun, std::to_string(GetDayAfterFirstRun()));
        Add(K::adventure_OpenId, std::to_string(PlayerPrefs::GetInt(K::AdventureOpenID, -1)));
        Add(K::adventure_MissionId, std::to_string(PlayerPrefs::GetInt(K::AdventureMissionID, -1)));
        Record(kAdventure, "adventure_LoadGame");
    });
}

void AnalyticsManager::AdventurePointDone(int row, const std::string& dealId, bool result) {
    Guarded("[AdventurePointDone]", [&] {
        parameters.clear();
        Add(K::dayAfterFirstRun, std::to_string(GetDayAfterFirstRun()));
        Add(K::adventure_OpenId, std::to_string(PlayerPrefs::GetInt(K::AdventureOpenID, -1)));
        Add(K::adventure_MissionId, std::to_string(PlayerPrefs::GetInt(K::AdventureMissionID, -1)));
        Add(K::adventure_BoardID, dealId);
        Add(K::adventure_PointRow, std::to_string(row));
        Add(K::adventure_MineResult, Bool(result));
        Record(kAdventure, "adventure_PointIsDone", std::to_string(row));
    });
}

void AnalyticsManager::LevelUP(int level) {
    try {
        parameters.clear();
        // The visitor id stands for the player: the identifier itself opens the cloud backup.
        Add(K::userId, VisitorId());
        Common();
        Add(K::level, std::to_string(level));
        Record(kPlayer, K::levelUp, std::to_string(level));
    } catch (...) {
        // A level-up that cannot be told is not worth a report.
    }
}

void AnalyticsManager::AddCurrency(int coins) {
    try {
        parameters.clear();
        Add(K::userId, VisitorId());
        Common();
        Add(K::addcoins, std::to_string(coins));
        Record(kPlayer, K::currencyAccrual, std::to_string(coins));
    } catch (...) {
        engine::Log::Warning("CurrencyAccrual: " + std::to_string(coins));
    }
}

void AnalyticsManager::ErrorEvent(const std::string& logString, const std::string& type) {
    Guarded("[ErrorEvent]", [&] {
        parameters.clear();
        Add(K::errorLogString, logString);
        Add(K::errorType, type);
        Record(kError, K::errors);
    });
}

void AnalyticsManager::InterstitialAdShow(const std::string& source) {
    Guarded("[InterstitialAdShow]", [&] {
        parameters.clear();
        Common();
        Add(K::add_source, source);
        Record(kAds, "InterstitialAdShow");
    });
}

}  // namespace Spider
