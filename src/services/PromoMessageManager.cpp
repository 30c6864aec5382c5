#include "services/PromoMessageManager.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/ErrorReporter.h"
#include "core/GameManager.h"
#include "core/JsonNumber.h"
#include "core/PlayerPrefs.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Strings.h"
#include "game/GameManagerSPDR.h"
#include "services/AdsManager.h"
#include "services/RemoteConfigManager.h"
#include "spider/BoardSPDR.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"

namespace Spider {

namespace {

using namespace std::chrono;

using engine::Trim;

// Reads exactly `count` digits (count 0: one or two) at pos; -1 when they are not there.
int Digits(const std::string& s, size_t& pos, int count) {
    const int least = count ? count : 1, most = count ? count : 2;
    int n = 0, used = 0;
    while (used < most && pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        n = n * 10 + (s[pos++] - '0');
        ++used;
    }
    return used >= least ? n : -1;
}

// One date pattern: the parts in order (y, m, d) with their digit counts and the separator.
std::optional<local_days> Parse(const std::string& s, const char* order, const int* counts, char sep) {
    size_t pos = 0;
    int y = -1, m = -1, d = -1;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (pos >= s.size() || s[pos] != sep) return std::nullopt;
            ++pos;
        }
        const int v = Digits(s, pos, counts[i]);
        if (v < 0) return std::nullopt;
        (order[i] == 'y' ? y : order[i] == 'm' ? m : d) = v;
    }
    if (pos != s.size()) return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return std::nullopt;
    return local_days{ymd};
}

bool ReadBool(const std::string& text) {
    std::string t = Trim(text);
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (t == "true") return true;
    if (t == "false") return false;
    throw std::invalid_argument("isEnabled is not a boolean: \"" + text + "\"");
}

}  // namespace

void PromoMessageManager::Initialize() {
    SetGameManagerLink();
    OnApplyRemoteConfig();
}

void PromoMessageManager::Listen() {
    SetGameManagerLink();
    if (gm && Game(gm)->remoteConfig)
        loadEvent_.Listen(Game(gm)->remoteConfig->LoadEvent, [this] { Initialize(); });
    else
        loadEvent_.Stop();
}

PromoMessageManager::LocalTime PromoMessageManager::Now() const {
    if (now) return now();
    return engine::GameClock().LocalNow();
}

MyMessage PromoMessageManager::GetMessage() const {
    const std::string text =
        gm && Game(gm)->remoteConfig ? Game(gm)->remoteConfig->GetPromoMessage() : std::string();
    if (Trim(text).empty()) throw std::invalid_argument("there is no promotional message");
    const nlohmann::json j = nlohmann::json::parse(text);  // throws on a text that is no JSON
    if (!j.is_object()) throw std::invalid_argument("the promotional message is not a record");
    MyMessage m;
    auto text_of = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return;
        if (it->is_boolean())
            out = it->get<bool>() ? "true" : "false";
        else
            out = it->get<std::string>();  // throws on another kind
    };
    text_of("isEnabled", m.isEnabled);
    text_of("date", m.date);
    if (auto it = j.find("messageNumber"); it != j.end() && !it->is_null())
        m.messageNumber = core::RequireJsonInteger<int>(*it, "messageNumber", core::WholeFractions::Accepted);
    std::pair<const char*, std::string*> languages[] = {{"ru", &m.ru}, {"en", &m.en}, {"fr", &m.fr},
                                                        {"de", &m.de}, {"sp", &m.sp}, {"it", &m.it},
                                                        {"uk", &m.uk}};
    for (auto& [key, field] : languages) text_of(key, *field);
    return m;
}

std::string PromoMessageManager::GetMessageInCurrentLocale(const MyMessage& m) const {
    const std::string code =
        gm && Game(gm)->localizationManager ? Game(gm)->localizationManager->GetLocale() : fallbackLocale;
    const std::string* pick = &m.en;
    if (code == "ru") pick = &m.ru;
    if (code == "de") pick = &m.de;
    if (code == "fr") pick = &m.fr;
    if (code == "sp") pick = &m.sp;
    if (code == "it") pick = &m.it;
    if (code == "uk") pick = &m.uk;
    return pick->empty() ? m.en : *pick;
}

PromoMessageManager::LocalTime PromoMessageManager::GetDateTime(const std::string& text) const {
    static constexpr int kMonthFirst[] = {0, 2, 4}, kYearFirst[] = {4, 2, 2}, kDayFirst[] = {2, 2, 4};
    try {
        if (auto d = Parse(text, "mdy", kMonthFirst, '/')) return *d;
        if (auto d = Parse(text, "ymd", kYearFirst, '-')) return *d;
        if (auto d = Parse(text, "dmy", kDayFirst, '.')) return *d;
    } catch (...) {
        if (gm) gm->Report("[OnApplyRemoteConfig]", core::CurrentExceptionMessage(), core::LogError);
    }
    return Now();
}

bool PromoMessageManager::HasMessage() const {
    const std::string text =
        gm && Game(gm)->remoteConfig ? Game(gm)->remoteConfig->GetPromoMessage() : std::string();
    if (Trim(text).empty()) return false;
    // A configuration without the section gives "{}"; one with "PromoMessage": null gives "null".
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    return j.is_discarded() || !(j.is_null() || (j.is_object() && j.empty()));
}

bool PromoMessageManager::OnApplyRemoteConfig() {
    bool taken = false;
    core::Guard(gm ? gm->errorReporter : nullptr, "[OnApplyRemoteConfig]", core::LogWarning, [&] {
        if (!HasMessage()) return;  // no message configured: nothing to check, nothing wrong
        const MyMessage message = GetMessage();
        const LocalTime messageDate = GetDateTime(message.date);
        const LocalTime lastDate =
            GetDateTime(core::PlayerPrefs::GetString(PromoKey::lastMessageDate, "1/01/0001"));
        const bool enabled = ReadBool(message.isEnabled);
        const int lastNumber = core::PlayerPrefs::GetInt(PromoKey::lastMessageNumer, 0);

        const bool newer =
            messageDate > lastDate || (messageDate == lastDate && lastNumber < message.messageNumber);
        const LocalTime today = floor<days>(Now());
        const bool started = messageDate <= today;
        const bool adsAllow = !(gm && gm->startedFirstRun) || !(Game(gm)->ads && Game(gm)->ads->isEnabled);
        if (!(newer && started && adsAllow && enabled)) return;

        lastTakenText = GetMessageInCurrentLocale(message);
        core::PlayerPrefs::SetString(PromoKey::lastMessageDate, message.date);
        core::PlayerPrefs::SetInt(PromoKey::lastMessageNumer, message.messageNumber);
        ++messagesTaken;
        taken = true;
        // Taken is as good as seen: the message waits for the table rather than being lost.
        waitingText_ = lastTakenText;
        ShowWaiting();
    });
    return taken;
}

void PromoMessageManager::Update() {
    if (!waitingText_.empty()) ShowWaiting();
}

void PromoMessageManager::ShowWaiting() {
    if (!(gm && Game(gm)->board && Game(gm)->board->Views().dialog) ||
        Game(gm)->board->Views().dialog->IsOpen())
        return;
    Game(gm)->board->Views().dialog->ShowPrmoteMessage(waitingText_);
    waitingText_.clear();
}

}  // namespace Spider
