#include "deals/Deal.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/AppSettings.h"
#include "core/JsonNumber.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "spider/Card.h"
#include "spider/Pile.h"

namespace Spider {

using ordered_json = nlohmann::ordered_json;

std::string Deal::ApplicationVersion() { return core::AppSettings::Current().version; }

void Deal::SetAppVersion(const std::string&) { appVersion = ApplicationVersion(); }

std::string Deal::CardsToStringWithFlip(const std::vector<Card*>& cards) {
    std::string s;
    s.reserve(cards.size() * 3);
    for (const Card* c : cards) {
        s += c->index();
        s += c->isFlip ? '1' : '0';
    }
    return s;
}

namespace {
std::vector<std::string> PileStrings(const std::vector<Pile*>& piles) {
    std::vector<std::string> out;
    out.reserve(piles.size());
    for (const Pile* p : piles) out.push_back(p ? Deal::CardsToStringWithFlip(p->cards) : std::string());
    return out;
}
}  // namespace

Deal::Deal(const Pile*, const std::vector<Pile*>& foundations, const std::vector<Pile*>& drops,
           const std::vector<Pile*>& colomns, const std::string& rules, bool random) {
    *this =
        FromPileStrings(PileStrings(foundations), PileStrings(drops), PileStrings(colomns), rules, random);
}

Deal Deal::FromPileStrings(const std::vector<std::string>& foundations, const std::vector<std::string>& drops,
                           const std::vector<std::string>& colomns, const std::string& rules, bool random) {
    Deal d;
    d.appName = kAppName;
    d.CurrentFoundations = foundations;
    d.CurrentColomns = colomns;
    d.CurrentDrops = drops;
    d.StartFoundations = foundations;
    d.StartColomns = colomns;
    // The id depends on the position only: version, rule and flags are still unset.
    d.id = IdOf(d.ToJson());
    d.appVersion = ApplicationVersion();
    d.Rules = rules;
    d.isRandom = random;
    d.werePlayed = false;
    return d;
}

void Deal::SetCurrentState(const Pile*, const std::vector<Pile*>& foundations,
                           const std::vector<Pile*>& drops, const std::vector<Pile*>& colomns) {
    try {
        CurrentFoundations = PileStrings(foundations);
        CurrentColomns = PileStrings(colomns);
        CurrentDrops = PileStrings(drops);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[SetCurrentState] error = ") + e.what());
    }
}

void Deal::SetStartState(const Pile*, const std::vector<Pile*>& foundations, const std::vector<Pile*>&,
                         const std::vector<Pile*>& colomns) {
    StartColomns = PileStrings(colomns);
    StartFoundations = PileStrings(foundations);
}

void Deal::setID() { id = IdOf(ToJson()); }

std::string Deal::ToJson() const {
    ordered_json j;
    j["id"] = id;
    j["werePlayed"] = werePlayed;
    j["successTryCount"] = successTryCount;
    j["tryCount"] = tryCount;
    j["appVersion"] = appVersion;
    j["appName"] = appName;
    j["isRandom"] = isRandom;
    j["Rules"] = Rules;
    j["StartFoundations"] = StartFoundations;
    j["StartColomns"] = StartColomns;
    j["CurrentFoundations"] = CurrentFoundations;
    j["CurrentColomns"] = CurrentColomns;
    j["CurrentDrops"] = CurrentDrops;
    return j.dump();
}

Deal Deal::FromJson(const std::string& text) {
    const ordered_json j = ordered_json::parse(text, nullptr, false);
    if (j.is_discarded()) throw std::invalid_argument("the deal record is not valid JSON");
    if (!j.is_object()) throw std::invalid_argument("the deal record is not a JSON object");
    Deal d;
    auto str = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return;
        if (!it->is_string())
            throw std::invalid_argument(std::string("deal record: ") + key + " is not a text");
        out = it->get<std::string>();
    };
    auto boolean = [&](const char* key, bool& out) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return;
        if (!it->is_boolean())
            throw std::invalid_argument(std::string("deal record: ") + key + " is not true or false");
        out = it->get<bool>();
    };
    auto integer = [&](const char* key, int32_t& out) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return;
        out = core::RequireJsonInteger<int32_t>(*it, std::string("deal record: ") + key);
    };
    auto list = [&](const char* key, std::vector<std::string>& out) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return;
        if (!it->is_array())
            throw std::invalid_argument(std::string("deal record: ") + key + " is not a list");
        out.clear();
        for (const auto& e : *it) {
            if (!e.is_string())
                throw std::invalid_argument(std::string("deal record: ") + key +
                                            " holds something other than text");
            out.push_back(e.get<std::string>());
        }
    };
    str("id", d.id);
    boolean("werePlayed", d.werePlayed);
    integer("successTryCount", d.successTryCount);
    integer("tryCount", d.tryCount);
    str("appVersion", d.appVersion);
    str("appName", d.appName);
    boolean("isRandom", d.isRandom);
    str("Rules", d.Rules);
    list("StartFoundations", d.StartFoundations);
    list("StartColomns", d.StartColomns);
    list("CurrentFoundations", d.CurrentFoundations);
    list("CurrentColomns", d.CurrentColomns);
    list("CurrentDrops", d.CurrentDrops);
    return d;
}

// ------------------------------------------------------------------ store

void Deal::SaveToPrefs(const std::string& s) const {
    core::PlayerPrefs::SetString("_currentDeal_" + s, ToJson());
    core::PlayerPrefs::SetString("_currentDealID_" + s, id);
    core::PlayerPrefs::SetString("saveGameVersion", ApplicationVersion());
}

void Deal::GetFromPrefs(const std::string& s) {
    const std::string text = core::PlayerPrefs::GetString("_currentDeal_" + s);
    if (text.empty()) throw std::runtime_error("no current deal is stored for " + s);
    const Deal t = FromJson(text);
    id = t.id;
    werePlayed = t.werePlayed;
    Rules = t.Rules;
    StartColomns = t.StartColomns;
    StartFoundations = t.StartFoundations;
    CurrentColomns = t.CurrentColomns;
    CurrentFoundations = t.CurrentFoundations;
    CurrentDrops = t.CurrentDrops;
    isRandom = t.isRandom;
    appVersion = ApplicationVersion();
    appName = kAppName;
}

void Deal::DeleteFromToPrefs(const std::string& s) {
    core::PlayerPrefs::SetString("_currentDeal_" + s, "");
    core::PlayerPrefs::SetString("_currentDealID_" + s, "");
}

void Deal::SaveDataToPrefs(const std::string& key, const std::string& data) {
    core::PlayerPrefs::SetString(key, data);
}
std::string Deal::GetDataFromPrefs(const std::string& key) { return core::PlayerPrefs::GetString(key); }
void Deal::DeleteDataFromPrefs(const std::string& key) { core::PlayerPrefs::SetString(key, ""); }

// ------------------------------------------------------------------ id

namespace {
// UTF-8 to UTF-16 code units; a broken sequence gives U+FFFD.
std::u16string ToUtf16(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = s[i];
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
        } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            len = 3;
        } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
            cp =
                ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            len = 4;
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}
}  // namespace

int32_t Deal::StringHash(const std::string& utf8) {
    const std::u16string units = ToUtf16(utf8);
    uint32_t h1 = 5381, h2 = 5381;
    for (size_t k = 0; k < units.size(); k += 2) {
        if (units[k] == 0) break;
        h1 = (h1 * 33u) ^ units[k];
        if (k + 1 >= units.size() || units[k + 1] == 0) break;
        h2 = (h2 * 33u) ^ units[k + 1];
    }
    return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

std::string Deal::IdOf(const std::string& json) { return std::to_string(StringHash(json)); }

}  // namespace Spider
