#include "gallery/ContentDeliveryManager.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <tuple>

#include "core/AppSettings.h"
#include "core/ErrorReporter.h"
#include "core/GameManager.h"
#include "core/JsonNumber.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "game/GameManagerSPDR.h"
#include "services/RemoteConfigManager.h"
#include "settings/BaseKey.h"

namespace Spider {

using core::PlayerPrefs;

namespace {

constexpr const char* kGrandfatherVersion = "_GrandfatherVersion";
constexpr const char* kIsUserGrandfathered = "_IsUserGrandfathered";
constexpr const char* kCurrAppVersion = "_currAppVersion";
constexpr const char* kFirstRunDate = "FirstRunDate";

// The version an empty version text stands for: far above any real one.
constexpr float kUnknownVersion = 666.0f;

template <typename T>
const T* At(const std::vector<T>& items, int i) {
    return i >= 0 && static_cast<size_t>(i) < items.size() ? &items[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ start-up

void ContentDeliveryManager::Initialize() {
    SetGameManagerLink();
    if (decks.empty() && backs.empty() && backgrounds.empty())
        LoadCatalogue(cataloguePath.empty() ? core::GeneratedPath("art/catalogue.json") : cataloguePath);

    core::Guard(
        gm ? gm->errorReporter : nullptr, "[ContentDeliveryManager.Initialize]", core::LogWarning, [&] {
            PlayerPrefs::SetInt(std::string(BaseKey::_Background) + "N", GetBackgroundsCount());
            PlayerPrefs::SetInt(std::string(BaseKey::_Back) + "N", GetBacksCount());
            PlayerPrefs::SetInt(std::string(BaseKey::_Deck) + "N", GetDecksCount());
            // Texts over the table take their colours from the background chosen
            // in an earlier run, from the first frame on.
            if (gm) {
                const int fallback =
                    Game(gm)->remoteConfig ? Game(gm)->remoteConfig->GetDefaultBackground() : 17;
                gm->isDark = GetBackgroundIsDark(PlayerPrefs::GetInt(BaseKey::_Background, fallback));
            }

            // Nothing in the game writes the grandfather version: where it exists it
            // was set from outside, and the stored decision stands.
            if (PlayerPrefs::HasKey(kGrandfatherVersion)) {
                isUserGrandfathered = PlayerPrefs::GetBool(kIsUserGrandfathered, false);
                return;
            }

            const std::string text =
                PlayerPrefs::GetString(kGrandfatherVersion, PlayerPrefs::GetString(kCurrAppVersion, ""));
            float version = kUnknownVersion;
            if (const auto parsed = ParseVersion(text))
                version = *parsed;
            else
                Warn("[ContentDeliveryManager.Initialize]",
                     "the version text \"" + text + "\" is not a number");

            // No first run recorded reads as the end of time: never grandfathered by date.
            Date firstRun{std::numeric_limits<int>::max(), 12, 31};
            if (PlayerPrefs::HasKey(kFirstRunDate)) {
                const std::string dateText = PlayerPrefs::GetString(kFirstRunDate, "");
                if (const auto parsed = ParseDate(dateText))
                    firstRun = *parsed;
                else
                    Warn("[ContentDeliveryManager.Initialize]",
                         "the first-run date \"" + dateText + "\" is not a date");
            }
            const bool earlyDate = std::tie(firstRun.year, firstRun.month, firstRun.day) <=
                                   std::tie(grandfatherYear, grandfatherMonth, grandfatherDay);

            isUserGrandfathered = false;
            if (version <= grandfatherVersion || earlyDate) {
                isUserGrandfathered = true;
                PlayerPrefs::SetBool(kIsUserGrandfathered, true);
            }
        });
}

namespace {

// An item's level requirement: a whole number within the 32-bit range, or the catalogue is damaged.
int Level(const nlohmann::json& item) {
    const auto name = item.find("name");
    const std::string what = name != item.end() && name->is_string() ? name->get<std::string>() : "an item";
    return core::RequireJsonInteger<int>(item.at("unlockedAtLevel"), "unlockedAtLevel of " + what);
}

}  // namespace

bool ContentDeliveryManager::LoadCatalogue(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        Warn("[LoadCatalogue]", "cannot read the content catalogue " + path);
        return false;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(file);
        std::vector<Deck> newDecks;
        for (const auto& d : j.at("decks")) {
            Deck deck;
            deck.name = d.at("name").get<std::string>();
            deck.isRussian = d.at("isRussian").get<bool>();
            deck.isNeedBorder = d.at("isNeedBorder").get<bool>();
            deck.isOldStyle = d.at("isOldStyle").get<bool>();
            deck.unlockedAtLevel = Level(d);
            for (const auto& [name, sprite] : d.at("sprites").items())
                deck.sprites.push_back({name, sprite.get<std::string>()});
            newDecks.push_back(std::move(deck));
        }
        std::vector<UnlockableSprite> newBacks;
        for (const auto& b : j.at("backs"))
            newBacks.push_back(
                {b.at("name").get<std::string>(), b.at("sprite").get<std::string>(), Level(b)});
        auto layouts = [](const nlohmann::json& list) {
            std::vector<LayoutSprite> out;
            for (const auto& l : list) {
                LayoutSprite s;
                s.name = l.at("name").get<std::string>();
                s.VerticalSprite = l.at("VerticalSprite").get<std::string>();
                s.HorizontalSprite = l.at("HorizontalSprite").get<std::string>();
                s.isDark = l.at("isDark").get<bool>();
                s.unlockedAtLevel = Level(l);
                out.push_back(std::move(s));
            }
            return out;
        };
        std::vector<LayoutSprite> newBackgrounds = layouts(j.at("backgrounds"));
        std::vector<LayoutSprite> newMaps = layouts(j.at("maps"));
        std::vector<btnSprite> newButtons;
        for (const auto& b : j.at("btnSprites"))
            newButtons.push_back({b.at("name").get<std::string>(), b.at("sprite").get<std::string>()});
        const auto& shared = j.at("shared");
        std::string* const fields[] = {&_dialogHeaderSprite, &_IndicatorSprite,  &xpBorder,
                                       &_placeHolderBorder,  &btnMidBorder,      &btnSquareBorder,
                                       &btnLongBorder,       &dialogFrameSprite, &dialogBtnSprite};
        const char* const keys[] = {"_dialogHeaderSprite", "_IndicatorSprite",  "xpBorder",
                                    "_placeHolderBorder",  "btnMidBorder",      "btnSquareBorder",
                                    "btnLongBorder",       "dialogFrameSprite", "dialogBtnSprite"};
        std::string newShared[std::size(keys)];
        for (size_t i = 0; i < std::size(keys); ++i) newShared[i] = shared.at(keys[i]).get<std::string>();
        const std::string font = j.value("mainFont", mainFont);

        // Only a whole catalogue replaces the one in use.
        decks = std::move(newDecks);
        backs = std::move(newBacks);
        backgrounds = std::move(newBackgrounds);
        maps = std::move(newMaps);
        btnSprites = std::move(newButtons);
        for (size_t i = 0; i < std::size(keys); ++i) *fields[i] = newShared[i];
        mainFont = font;
        return true;
    } catch (const std::exception& e) {
        Warn("[LoadCatalogue]", "the content catalogue " + path + " is damaged: " + e.what());
        return false;
    }
}

void ContentDeliveryManager::Warn(const std::string& tag, const std::string& message) const {
    if (gm)
        gm->Report(tag, message, core::LogWarning);
    else
        engine::Log::Warning(tag + " " + message);
}

std::optional<float> ContentDeliveryManager::ParseVersion(const std::string& text) {
    if (text.empty()) return kUnknownVersion;
    float v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

std::optional<ContentDeliveryManager::Date> ContentDeliveryManager::ParseDate(const std::string& text) {
    // YYYY-MM-DD, then nothing or a time after 'T' or a blank.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    if (text.size() > 10 && text[10] != 'T' && text[10] != ' ') return std::nullopt;
    auto number = [&](size_t at, size_t length, int& out) {
        const char* first = text.data() + at;
        const auto [ptr, ec] = std::from_chars(first, first + length, out);
        return ec == std::errc() && ptr == first + length;
    };
    Date d{};
    if (!number(0, 4, d.year) || !number(5, 2, d.month) || !number(8, 2, d.day)) return std::nullopt;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > kDays[d.month - 1]) return std::nullopt;
    return d;
}

// ------------------------------------------------------------------ levels

int ContentDeliveryManager::GetContentRequiredLevel(ContentType type, int index) const {
    return GetContentRequiredLevel(static_cast<int>(type), index);
}

int ContentDeliveryManager::GetContentRequiredLevel(int type, int index) const {
    const RemoteConfigManager* remote = gm ? Game(gm)->remoteConfig : nullptr;
    if (isUserGrandfathered) return -1;
    if (remote && (remote->IsFreeContent(type, index) || !remote->isXPEnabled())) return -1;
    const IUnlockableItem* item = nullptr;
    switch (type) {
        case static_cast<int>(ContentType::BACKGROUND):
            item = At(backgrounds, index);
            break;
        case static_cast<int>(ContentType::BACK):
            item = At(backs, index);
            break;
        case static_cast<int>(ContentType::DECK):
            item = At(decks, index);
            break;
        default:
            return 0;
    }
    return item ? item->GetRequiredLevel() : 0;
}

// ------------------------------------------------------------------ pictures

std::optional<std::string> ContentDeliveryManager::GetDeckSprite(int i) const {
    const Deck* d = At(decks, i);
    return d ? d->GetSprite("HQ") : std::nullopt;
}

std::string ContentDeliveryManager::GetBackSprite(int i) const {
    const UnlockableSprite* b = At(backs, i);
    return b ? b->sprite : std::string();
}

std::string ContentDeliveryManager::GetBackgroundSprite(int i) const {
    const LayoutSprite* b = At(backgrounds, i);
    return b ? b->GetSprite() : std::string();
}

std::string ContentDeliveryManager::GetBackgroundVSprite(int i) const {
    const LayoutSprite* b = At(backgrounds, i);
    return b ? b->GetVSprite() : std::string();
}

bool ContentDeliveryManager::GetBackgroundIsDark(int i) const {
    const LayoutSprite* b = At(backgrounds, i);
    return b && b->GetDark();
}

void ContentDeliveryManager::SetBackground(int codeImage) {
    PlayerPrefs::SetInt(BaseKey::_Background, codeImage);
    if (gm && gm->eventManager) gm->eventManager->BackgroundChangeAnnounce();
}

void ContentDeliveryManager::SetDefaultBackground() {
    SetBackground(gm && Game(gm)->remoteConfig ? Game(gm)->remoteConfig->GetDefaultBackground() : 17);
}

std::optional<std::string> ContentDeliveryManager::GetBtnSpriteByName(const std::string& spriteName) const {
    for (const btnSprite& b : btnSprites)
        if (b.GetName() == spriteName) return b.GetSprite();
    return std::nullopt;
}

// ------------------------------------------------------------------ card views

int ContentDeliveryManager::GetChosenBackIndex() const {
    int index = PlayerPrefs::GetInt(BaseKey::_Back, 0);
    if (index < 0 || index >= GetBacksCount()) {
        index = 0;
        PlayerPrefs::SetInt(BaseKey::_Back, 0);
    }
    return index;
}

int ContentDeliveryManager::GetChosenDeckIndex() const {
    const int fallback = gm && Game(gm)->remoteConfig ? Game(gm)->remoteConfig->GetDefaultDeck() : 3;
    const int index = PlayerPrefs::GetInt(BaseKey::_Deck, fallback);
    return index >= 0 && index < GetDecksCount() ? index : 0;
}

std::string ContentDeliveryManager::GetCardFaceSprite(const std::string& code) const {
    const Deck* d = At(decks, GetChosenDeckIndex());
    return d ? d->GetSprite(code).value_or("") : std::string();
}

std::string ContentDeliveryManager::GetCardBackSprite() const { return GetBackSprite(GetChosenBackIndex()); }

bool ContentDeliveryManager::IsChosenDeckNeedBorder() const {
    const Deck* d = At(decks, GetChosenDeckIndex());
    return d && d->isNeedBorder;
}

std::string ContentDeliveryManager::PicturePath(const std::string& sprite) {
    return core::GeneratedPath("art/" + sprite + ".png");
}

}  // namespace Spider
