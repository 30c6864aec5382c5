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
#include "services/DefaultSettingsKeys.h"
#include "services/LoginManager.h"
#include "services/net/HttpClient.h"

namespace Spider {

namespace {

using engine::Trim;

}  // namespace

std::string UserDataObject::ToJsonText() const {
    nlohmann::ordered_json j;
    j["userID"] = userID;
    j["userName"] = userName;
    j["StatisticsString"] = StatisticsString;
    j["AchievementsString"] = AchievementsString;
    j["lastUpdate"] = lastUpdate;
    return j.dump();
}

UserDataObject UserDataObject::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("the cloud record is not an object");
    UserDataObject u;
    auto read = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it != j.end() && !it->is_null()) out = it->get<std::string>();
    };
    read("userID", u.userID);
    read("userName", u.userName);
    read("StatisticsString", u.StatisticsString);
    read("AchievementsString", u.AchievementsString);
    read("lastUpdate", u.lastUpdate);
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

bool StatisticsTextReads(const std::string& statistics) {
    auto split = [](const std::string& text, char sep) {
        std::vector<std::string> parts;
        for (size_t start = 0;;) {
            const size_t at = text.find(sep, start);
            parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
            if (at == std::string::npos) return parts;
            start = at + 1;
        }
    };
    for (const std::string& piece : split(statistics, '/')) {
        const std::vector<std::string> parts = split(piece, '|');
        if (parts.size() < 4) return false;
        const std::string& v = parts[2];
        int value = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
        if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return false;
    }
    return true;
}

net::HttpClient* CloudDataService::Client() const {
    if (client) return client;
    return gm ? gm->httpClient.get() : nullptr;
}

std::string CloudDataService::FolderUrlOf(const std::string& playerId) {
    std::string base = Trim(core::PlayerPrefs::GetString(ServiceKeys::CloudUrl, ""));
    if (base.empty() || playerId.empty()) return {};
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + playerId + "/";
}

std::string CloudDataService::ResourceUrlOf(const std::string& playerId, const std::string& key) {
    const std::string folder = FolderUrlOf(playerId);
    return folder.empty() ? std::string() : folder + key + ".json";
}

std::string CloudDataService::FolderUrl() const {
    return userData ? FolderUrlOf(userData->userID) : std::string();
}

std::string CloudDataService::ResourceUrl(const std::string& key) const {
    return userData ? ResourceUrlOf(userData->userID, key) : std::string();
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

CloudDataService::Failure CloudDataService::Send(const std::string& method, const std::string& url,
                                                 std::string body,
                                                 std::function<void(const net::HttpResponse&)> done) {
    net::HttpClient* c = Client();
    if (url.empty() || !c) return Failure::NoAddress;
    if (url.size() < 8 || !std::equal(url.begin(), url.begin() + 8, "https://", [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        }))
        return Failure::NotSecure;
    net::HttpRequest r;
    r.method = method;
    r.url = url;
    r.body = std::move(body);
    r.user = core::PlayerPrefs::GetString(ServiceKeys::CloudUser, "");
    r.password = core::PlayerPrefs::GetString(ServiceKeys::CloudPassword, "");
    r.caFile = core::PlayerPrefs::GetString(ServiceKeys::CaFile, "");
    r.timeoutMs = timeoutMs;
    if (method == "PUT") r.headers.emplace_back("Content-Type", "application/json");
    // The screen may close before the answer comes: then nobody hears it.
    std::weak_ptr<int> alive = alive_;
    c->Send(std::move(r), [alive, done = std::move(done)](const net::HttpResponse& answer) {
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

void CloudDataService::Initialize(const std::function<void(bool ok)>& done) {
    SetGameManagerLink();
    LoginManager* login = gm ? gm->login : nullptr;
    if (login && !login->isSignedIn) login->SignInAnonymously("Cloud data");
    const bool ok = login && login->isSignedIn && !login->playerId.empty();
    if (ok) {
        userData = UserDataObject{};
        userData->userID = login->playerId;
    }
    if (done) done(ok);
}

void CloudDataService::RetrieveSpecificData(const std::string& key,
                                            const std::function<void(std::optional<nlohmann::json>)>& done) {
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
        nlohmann::json record = nlohmann::json::parse(r.body, nullptr, false);
        if (record.is_discarded()) {
            engine::Log::Warning("[CloudDataService] the stored " + key + " is not JSON");
            Fail(Failure::BadRecord, r.status);
            if (done) done(std::nullopt);
            return;
        }
        dataIsLoaded = true;
        if (done) done(std::move(record));
    });
    if (!sent && done) done(std::nullopt);
}

void CloudDataService::LoadDataFromServer(const std::function<void()>& done) {
    RetrieveSpecificData("userData", [this, done](std::optional<nlohmann::json> record) {
        if (record) {
            try {
                userData = UserDataObject::FromJson(*record);
            } catch (const std::exception& e) {
                engine::Log::Warning(std::string("[CloudDataService] the stored record does not read: ") +
                                     e.what());
                dataIsLoaded = false;
                Fail(Failure::BadRecord);
            }
        }
        if (dataIsLoaded) cloudReadEvent.Invoke();
        if (done) done();
    });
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
            const nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
            try {
                if (j.is_discarded()) throw std::invalid_argument("the stored record is not JSON");
                UserDataObject record = UserDataObject::FromJson(j);
                if (!StatisticsTextReads(record.StatisticsString))
                    throw std::invalid_argument("its statistics do not read");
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

void CloudDataService::SaveDataToServer() {
    if (!userData) return;
    const UserDataObject record = *userData;
    // The folder first (201 made, 405 already there), then both keys side by side.
    const bool sent = SendOrFail("MKCOL", FolderUrl(), "", [this, record](const net::HttpResponse& r) {
        if (r.error.empty() && r.status == 405) {
        } else if (Failed(r)) {
            return;
        }
        ForceSaveObjectData("userData", record);
        ForceSaveSingleData("userName", record.userName);
    });
    if (sent) cloudSaveEvent.Invoke();
}

}  // namespace Spider
