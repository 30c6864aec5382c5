#include "services/CloudDataService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Strings.h"
#include "game/GameManagerSPDR.h"
#include "net/HttpClient.h"
#include "progress/StatisticKey.h"
#include "progress/StatisticsManager.h"
#include "services/AnalyticsManager.h"
#include "services/CloudManager.h"
#include "services/CloudPassword.h"
#include "services/DefaultSettingsKeys.h"
#include "services/LoginManager.h"
#include "ui/CloudDataPanel.h"

namespace Spider {

namespace {

using engine::Trim;

constexpr const char* kKnownFields[] = {"userID", "userName", "StatisticsString", "AchievementsString",
                                        "lastUpdate"};

// The backups on their way, on any screen.
int savesInFlight = 0;

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Every character but the unreserved ones as %XX, so a text stays one segment of a path.
std::string PathSegment(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string UserDataObject::ToJsonText() const {
    nlohmann::ordered_json j;
    j["userID"] = userID;
    j["userName"] = userName;
    j["StatisticsString"] = StatisticsString;
    j["AchievementsString"] = AchievementsString;
    j["lastUpdate"] = lastUpdate;
    if (otherFields.is_object())
        for (const auto& [key, value] : otherFields.items())
            if (!j.contains(key)) j[key] = value;
    return j.dump();
}

UserDataObject UserDataObject::FromJson(const nlohmann::ordered_json& j) {
    if (!j.is_object()) throw std::invalid_argument("the cloud record is not an object");
    UserDataObject u;
    auto read = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return;
        if (!it->is_string()) throw std::invalid_argument(std::string("the field ") + key + " is not a text");
        out = it->get<std::string>();
    };
    read("userID", u.userID);
    read("userName", u.userName);
    read("StatisticsString", u.StatisticsString);
    read("AchievementsString", u.AchievementsString);
    read("lastUpdate", u.lastUpdate);
    for (const auto& [key, value] : j.items())
        if (std::find(std::begin(kKnownFields), std::end(kKnownFields), key) == std::end(kKnownFields))
            u.otherFields[key] = value;
    return u;
}

nlohmann::json NumberOrText(const std::string& text) {
    const std::string t = Trim(text);
    if (!t.empty()) {
        try {
            size_t used = 0;
            const long long n = std::stoll(t, &used);
            if (used == t.size()) return n;
        } catch (...) {
        }
        try {
            size_t used = 0;
            const double d = std::stod(t, &used);
            if (used == t.size() && std::isfinite(d)) return d;
        } catch (...) {
        }
    }
    return text;
}

std::string RecordDate(int year, int month, int day) {
    char buf[40];  // room for any int, so nothing is cut
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day, month, year);
    return buf;
}

std::string TodayRecordDate() {
    const std::chrono::year_month_day today = engine::GameClock().Today();
    return RecordDate(static_cast<int>(today.year()), static_cast<int>(static_cast<unsigned>(today.month())),
                      static_cast<int>(static_cast<unsigned>(today.day())));
}

std::optional<std::vector<StatisticsEntry>> ReadStatisticsText(const std::string& statistics,
                                                               const std::vector<std::string>& rules,
                                                               std::string* why) {
    using K = StatisticKey;
    // The statistics of the list; the totals behind the averages are the device's own.
    static const char* const listed[] = {K::_StatisticsGamesPlayed,
                                         K::_StatisticsGamesWon,
                                         K::_StatisticsBestTime,
                                         K::_StatisticsAverageTime,
                                         K::_StatisticsLeastMoves,
                                         K::_StatisticsAverageMoves,
                                         K::_StatisticsBestPoints,
                                         K::_StatisticsCurrentWinningStreak,
                                         K::_StatisticsLongestWinningStreak};
    auto refuse = [why](const std::string& reason) -> std::optional<std::vector<StatisticsEntry>> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (statistics.empty()) return refuse("the statistics are empty");
    std::vector<StatisticsEntry> entries;
    std::vector<std::string> seen;
    for (const std::string& piece : Split(statistics, '/')) {
        // key|Type|value|rule| : four parts and the empty one after the last bar.
        std::vector<std::string> parts = Split(piece, '|');
        if (parts.size() == 5 && parts[4].empty()) parts.pop_back();
        if (parts.size() != 4) return refuse("the entry \"" + piece + "\" is not key|Type|value|rule|");
        const std::string& key = parts[0];
        const std::string& type = parts[1];
        const std::string& rule = parts[3];
        if (std::find(rules.begin(), rules.end(), rule) == rules.end())
            return refuse("the entry \"" + piece + "\" is not of a known rule");
        const bool heading = key == K::_StatisticsRule;
        const bool statistic = std::find_if(std::begin(listed), std::end(listed),
                                            [&](const char* k) { return key == k; }) != std::end(listed);
        if (!(heading && type == "Header") && !(statistic && type == "Chars"))
            return refuse("the entry \"" + piece + "\" is not a statistic");
        int value = 0;
        const std::string& v = parts[2];
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
        if (v.empty() || ec != std::errc() || end != v.data() + v.size())
            return refuse("the value of \"" + piece + "\" is not an integer");
        if (value < 0) return refuse("the value of \"" + piece + "\" is below 0");
        if (std::find(seen.begin(), seen.end(), key + "|" + rule) != seen.end())
            return refuse("the entry \"" + piece + "\" comes twice");
        seen.push_back(key + "|" + rule);
        entries.push_back({key, rule, value});
    }
    return entries;
}

net::HttpClient* CloudDataService::Client() const {
    if (client) return client;
    return gm ? Game(gm)->httpClient.get() : nullptr;
}

std::string CloudDataService::FolderUrlOf(const std::string& playerId) {
    std::string base = Trim(core::PlayerPrefs::GetString(ServiceKeys::CloudUrl, ""));
    // Only an identifier names a folder: no text of a record can lead elsewhere.
    if (base.empty() || !LoginManager::IsAnonymousId(playerId)) return {};
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + PathSegment(playerId) + "/";
}

std::string CloudDataService::ResourceUrlOf(const std::string& playerId, const std::string& key) {
    const std::string folder = FolderUrlOf(playerId);
    return folder.empty() ? std::string() : folder + PathSegment(key) + ".json";
}

std::string CloudDataService::FolderUrl() const { return FolderUrlOf(playerId_); }

std::string CloudDataService::ResourceUrl(const std::string& key) const {
    return ResourceUrlOf(playerId_, key);
}

void CloudDataService::Fail(Failure why, long status) {
    lastFailure = why;
    lastStatus = status;
    cloudErrorEvent.Invoke();
}

CloudDataService::Failure CloudDataService::FailureOf(const net::HttpResponse& r, long* status) {
    *status = r.status;
    if (!r.error.empty()) {
        engine::Log::Warning("[CloudDataService] the cloud did not answer: " + r.error);
        *status = 0;
        return Failure::Unreachable;
    }
    if (r.status == 401 || r.status == 403) return Failure::WrongCredentials;
    if (r.status < 200 || r.status >= 300) return Failure::Refused;
    return Failure::None;
}

bool CloudDataService::Failed(const net::HttpResponse& r) {
    long status = 0;
    const Failure why = FailureOf(r, &status);
    if (why == Failure::None) return false;
    Fail(why, status);
    return true;
}

CloudDataService::Failure CloudDataService::MakeRequest(const std::string& method, const std::string& url,
                                                        std::string body, net::HttpRequest* out) const {
    if (url.empty() || !Client()) return Failure::NoAddress;
    if (url.size() < 8 || !std::equal(url.begin(), url.begin() + 8, "https://", [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        }))
        return Failure::NotSecure;
    net::HttpRequest& r = *out;
    r.method = method;
    r.url = url;
    r.body = std::move(body);
    r.user = core::PlayerPrefs::GetString(ServiceKeys::CloudUser, "");
    r.password = CloudPassword::Get();
    r.caFile = core::PlayerPrefs::GetString(ServiceKeys::CaFile, "");
    r.timeoutMs = timeoutMs;
    if (method == "PUT") r.headers.emplace_back("Content-Type", "application/json");
    return Failure::None;
}

CloudDataService::Failure CloudDataService::Send(const std::string& method, const std::string& url,
                                                 std::string body,
                                                 std::function<void(const net::HttpResponse&)> done) {
    net::HttpRequest r;
    if (const Failure why = MakeRequest(method, url, std::move(body), &r); why != Failure::None) return why;
    // The screen may close before the answer comes: then nobody hears it.
    std::weak_ptr<int> alive = alive_;
    Client()->Send(std::move(r), [alive, done = std::move(done)](const net::HttpResponse& answer) {
        if (!alive.expired()) done(answer);
    });
    return Failure::None;
}

bool CloudDataService::SendOrFail(const std::string& method, const std::string& url, std::string body,
                                  std::function<void(const net::HttpResponse&)> done) {
    const Failure why = Send(method, url, std::move(body), std::move(done));
    if (why == Failure::None) return true;
    Fail(why);
    return false;
}

UserDataObject CloudDataService::FreshRecord() const {
    UserDataObject u;
    u.userID = playerId_;
    return u;
}

void CloudDataService::Initialize(const std::function<void(bool ok)>& done) {
    SetGameManagerLink();
    LoginManager* login = gm ? Game(gm)->login : nullptr;
    if (login && !login->isSignedIn) login->SignInAnonymously("Cloud data");
    const bool ok = login && login->isSignedIn && LoginManager::IsAnonymousId(login->playerId);
    if (ok) {
        playerId_ = login->playerId;
        userData = FreshRecord();
    }
    if (done) done(ok);
}

bool CloudDataService::AdoptIdentifier(const std::string& id) {
    if (!LoginManager::IsAnonymousId(id)) return false;
    SetGameManagerLink();
    if (gm && Game(gm)->login && !Game(gm)->login->UseIdentifier(id)) return false;
    playerId_ = id;
    if (userData) userData->userID = id;
    return true;
}

void CloudDataService::Unreadable(const std::string& why, const nlohmann::ordered_json& found) {
    engine::Log::Warning("[CloudDataService] the stored record does not read: " + why);
    dataIsLoaded = false;
    // A backup from here replaces it; what a newer version added stays.
    userData = FreshRecord();
    if (found.is_object())
        for (const auto& [key, value] : found.items())
            if (std::find(std::begin(kKnownFields), std::end(kKnownFields), key) == std::end(kKnownFields))
                userData->otherFields[key] = value;
    cloudUnreadableEvent.Invoke();
}

void CloudDataService::RetrieveSpecificData(
    const std::string& key, const std::function<void(std::optional<nlohmann::ordered_json>)>& done) {
    const bool sent = SendOrFail("GET", ResourceUrl(key), "", [this, key, done](const net::HttpResponse& r) {
        if (r.error.empty() && r.status == 404) {
            dataIsLoaded = false;
            cloudNoDataEvent.Invoke();
            if (done) done(std::nullopt);
            return;
        }
        if (Failed(r)) {
            if (done) done(std::nullopt);
            return;
        }
        nlohmann::ordered_json record = nlohmann::ordered_json::parse(r.body, nullptr, false);
        if (record.is_discarded()) {
            Unreadable("the stored " + key + (Trim(r.body).empty() ? " is empty" : " is not JSON"),
                       nlohmann::ordered_json());
            if (done) done(std::nullopt);
            return;
        }
        dataIsLoaded = true;
        if (done) done(std::move(record));
    });
    if (!sent && done) done(std::nullopt);
}

void CloudDataService::LoadDataFromServer(const std::function<void()>& done) {
    RetrieveSpecificData("userData", [this, done](std::optional<nlohmann::ordered_json> found) {
        if (found) {
            // The whole record is checked before anything of it is taken.
            try {
                UserDataObject record = UserDataObject::FromJson(*found);
                std::string why;
                if (!ReadStatisticsText(record.StatisticsString, KnownRules(), &why))
                    throw std::invalid_argument(why);
                if (record.userID != playerId_)
                    engine::Log::Warning(
                        "[CloudDataService] the stored record names another player; "
                        "the backups stay in this player's folder");
                // The folder is this player's, whatever the record says.
                record.userID = playerId_;
                userData = std::move(record);
            } catch (const std::exception& e) {
                Unreadable(e.what(), *found);
            }
        }
        if (dataIsLoaded) cloudReadEvent.Invoke();
        if (done) done();
    });
}

std::vector<std::string> CloudDataService::KnownRules() const {
    core::GameManager* g = gm ? gm : core::GameManager::instance;
    if (g && Game(g)->statisticsManager && !Game(g)->statisticsManager->ruleList.empty())
        return Game(g)->statisticsManager->ruleList;
    return {"0", "1", "2"};
}

bool CloudDataService::RestoreStatistics(const UserDataObject& record, std::string* why) {
    const auto entries = ReadStatisticsText(record.StatisticsString, KnownRules(), why);
    if (!entries) return false;
    core::GameManager* g = gm ? gm : core::GameManager::instance;
    try {
        // One commit: the statistics are all replaced or none is.
        core::PreferenceBatch batch(core::PlayerPrefs::Store());
        for (const StatisticsEntry& e : *entries) {
            if (g && Game(g)->statisticsManager)
                Game(g)->statisticsManager->SetStatistic(e.key, e.rule, e.value);
            else
                core::PlayerPrefs::SetInt(e.key + e.rule, e.value);
        }
        batch.Commit();
    } catch (const core::StoreError& e) {
        if (why) *why = e.what();
        return false;
    }
    return true;
}

void CloudDataService::RetrieveRecordOf(
    const std::string& playerId, const std::function<void(Lookup, std::optional<UserDataObject>)>& done) {
    auto answer = [done](Lookup what, std::optional<UserDataObject> record = std::nullopt) {
        if (done) done(what, std::move(record));
    };
    const Failure why =
        Send("GET", ResourceUrlOf(playerId, "userData"), "", [this, answer](const net::HttpResponse& r) {
            if (r.error.empty() && r.status == 404) return answer(Lookup::NotFound);
            long status = 0;
            if (const Failure f = FailureOf(r, &status); f != Failure::None) {
                lastFailure = f;
                lastStatus = status;
                return answer(Lookup::Failed);
            }
            const nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.body, nullptr, false);
            try {
                if (j.is_discarded()) throw std::invalid_argument("the stored record is not JSON");
                UserDataObject record = UserDataObject::FromJson(j);
                std::string reason;
                if (!ReadStatisticsText(record.StatisticsString, KnownRules(), &reason))
                    throw std::invalid_argument(reason);
                answer(Lookup::Found, std::move(record));
            } catch (const std::exception& e) {
                engine::Log::Warning(std::string("[CloudDataService] another player's record: ") + e.what());
                answer(Lookup::BadRecord);
            }
        });
    if (why != Failure::None) {
        lastFailure = why;
        lastStatus = 0;
        answer(Lookup::Failed);
    }
}

void CloudDataService::Put(const std::string& key, const std::string& body, const std::string& shown) {
    SendOrFail("PUT", ResourceUrl(key), body, [this, key, shown](const net::HttpResponse& r) {
        if (!Failed(r)) engine::Log::Info("Successfully saved " + key + ":" + shown);
    });
}

void CloudDataService::ForceSaveObjectData(const std::string& key, const UserDataObject& record) {
    const std::string text = record.ToJsonText();
    Put(key, text, text);
}

void CloudDataService::ForceSaveSingleData(const std::string& key, const std::string& text) {
    Put(key, NumberOrText(text).dump(), text);
}

// One backup the player started, from the folder to its two keys. It belongs
// to none of the screens: its answers are heard when the screen that started it
// has closed, and told to the screen open then, if any.
struct CloudDataService::SaveJob : std::enable_shared_from_this<SaveJob> {
    core::GameManager* gm = nullptr;
    net::HttpClient* client = nullptr;
    std::weak_ptr<int> starterAlive;
    CloudDataService* starter = nullptr;  // valid while starterAlive is
    net::HttpRequest request;             // the folder's MKCOL, with the credentials
    std::string folder;
    UserDataObject record;
    int waiting = 0;
    Failure failure = Failure::None;
    long status = 0;

    SaveJob() { ++savesInFlight; }
    ~SaveJob() { --savesInFlight; }

    void Start() {
        auto self = shared_from_this();
        client->Send(request, [self](const net::HttpResponse& r) { self->FolderAnswered(r); });
    }

    void FolderAnswered(const net::HttpResponse& r) {
        // 201: made; 405: there already.
        if (!(r.error.empty() && r.status == 405)) {
            failure = FailureOf(r, &status);
            if (failure != Failure::None) return Finish();
        }
        waiting = 2;
        const std::string text = record.ToJsonText();
        PutKey("userData", text, text);
        PutKey("userName", NumberOrText(record.userName).dump(), record.userName);
    }

    void PutKey(const std::string& key, const std::string& body, const std::string& shown) {
        net::HttpRequest put = request;
        put.method = "PUT";
        put.url = folder + key + ".json";
        put.body = body;
        put.headers.emplace_back("Content-Type", "application/json");
        auto self = shared_from_this();
        client->Send(std::move(put), [self, key, shown](const net::HttpResponse& r) {
            long st = 0;
            const Failure f = FailureOf(r, &st);
            if (f == Failure::None) {
                engine::Log::Info("Successfully saved " + key + ":" + shown);
            } else if (self->failure == Failure::None) {
                self->failure = f;
                self->status = st;
            }
            if (--self->waiting == 0) self->Finish();
        });
    }

    // The screen to tell: the one that started the backup, else the one open now.
    CloudDataService* Listener() const {
        if (!starterAlive.expired()) return starter;
        if (gm && Game(gm)->cloudManager && Game(gm)->cloudManager->Panel)
            return Game(gm)->cloudManager->Panel->storageService;
        return nullptr;
    }

    // The mark of a backup not confirmed yet (a store that fails is logged: the backup itself is told).
    static void Mark(bool pending) {
        try {
            if (pending)
                core::PlayerPrefs::SetInt(kSavePendingKey, 1);
            else
                core::PlayerPrefs::DeleteKey(kSavePendingKey);
        } catch (const core::StoreError& e) {
            engine::Log::Warning(std::string("[CloudDataService] ") + e.what());
        }
    }

    void Finish() {
        CloudDataService* to = Listener();
        const bool last = savesInFlight == 1;
        if (failure == Failure::None) {
            if (last) Mark(false);
            if (AnalyticsManager* analytics = AnalyticsManager::Of(gm))
                analytics->CustomEventSingle(AnalyticsKey::action_UserDataCloudSave);
            if (to) {
                to->lastSavedDate = record.lastUpdate;
                to->cloudSaveEvent.Invoke();
            }
            return;
        }
        engine::Log::Warning("[CloudDataService] the backup was not stored");
        if (!to) return Mark(true);  // told when the screen opens next
        if (last) Mark(false);
        to->Fail(failure, status);
    }
};

void CloudDataService::SaveDataToServer() {
    if (!userData) return;
    auto job = std::make_shared<SaveJob>();
    job->record = *userData;
    job->record.userID = playerId_;
    job->folder = FolderUrl();
    if (const Failure why = MakeRequest("MKCOL", job->folder, "", &job->request); why != Failure::None)
        return Fail(why);
    job->gm = gm;
    job->client = Client();
    job->starter = this;
    job->starterAlive = alive_;
    // Until it is confirmed, the backup counts as not made, even if the game closes meanwhile.
    SaveJob::Mark(true);
    job->Start();
}

bool CloudDataService::SaveInFlight() { return savesInFlight > 0; }

bool CloudDataService::TakeUnconfirmedSave() {
    if (SaveInFlight() || !core::PlayerPrefs::HasKey(kSavePendingKey)) return false;
    const bool pending = core::PlayerPrefs::GetInt(kSavePendingKey, 0) == 1;
    core::PlayerPrefs::DeleteKey(kSavePendingKey);
    return pending;
}

}  // namespace Spider
