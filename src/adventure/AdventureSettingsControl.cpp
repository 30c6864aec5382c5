#include "adventure/AdventureSettingsControl.h"

#include <nlohmann/json.hpp>

#include "adventure/Adventures2Key.h"
#include "core/ErrorReporter.h"
#include "core/GameManager.h"
#include "core/JsonNumber.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"

namespace Spider {

namespace {

// The fifteen fields in their order, by the names of the JSON form.
constexpr std::array<std::pair<const char*, int32_t SettingItem::*>, 15> kFields = {{
    {"rowCount", &SettingItem::rowCount},
    {"colCount", &SettingItem::colCount},
    {"pointGenerationChance", &SettingItem::pointGenerationChance},
    {"chance00", &SettingItem::chance00},
    {"chance01", &SettingItem::chance01},
    {"chance02", &SettingItem::chance02},
    {"chance10", &SettingItem::chance10},
    {"chance11", &SettingItem::chance11},
    {"supplyRewardChance", &SettingItem::supplyRewardChance},
    {"tntRewardChance", &SettingItem::tntRewardChance},
    {"initSuply", &SettingItem::initSuply},
    {"initTnt", &SettingItem::initTnt},
    {"firstActiveRow", &SettingItem::firstActiveRow},
    {"adsPointsCount", &SettingItem::adsPointsCount},
    {"minPointsInRow", &SettingItem::minPointsInRow},
}};

}  // namespace

const char* DifficultyName(AdventureDifficult dfclt) {
    switch (dfclt) {
        case AdventureDifficult::Easy:
            return "Easy";
        case AdventureDifficult::Normal:
            return "Normal";
        case AdventureDifficult::Hard:
            return "Hard";
    }
    return "Normal";
}

SettingItem SettingItem::FromJson(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::runtime_error("a preset is not a JSON object");
    SettingItem s;
    for (const auto& [name, field] : kFields) {
        const auto it = j.find(name);
        if (it == j.end()) {
            s.*field = 0;
            continue;
        }
        s.*field = core::RequireJsonInteger<int32_t>(*it, std::string("the preset's ") + name);
    }
    return s;
}

std::string SettingItem::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [name, field] : kFields) j[name] = this->*field;
    return j.dump();
}

std::string SettingItem::Unusable() const {
    // The side of the grid is bounded by the stored map's one digit per row and column.
    constexpr int64_t kMaxSide = 10;
    const int64_t cells = int64_t{rowCount} * colCount;
    const struct {
        const char* name;
        int32_t value;
        int64_t least, most;
    } ranges[] = {
        {"rowCount", rowCount, 2, kMaxSide},
        {"colCount", colCount, 1, kMaxSide},
        {"pointGenerationChance", pointGenerationChance, 0, 100},
        {"chance00", chance00, 0, 100},
        {"chance01", chance01, 0, 100},
        {"chance02", chance02, 0, 100},
        {"chance10", chance10, 0, 100},
        {"chance11", chance11, 0, 100},
        {"supplyRewardChance", supplyRewardChance, 0, 100},
        {"tntRewardChance", tntRewardChance, 0, 100},
        {"initSuply", initSuply, 0, INT32_MAX},
        {"initTnt", initTnt, 0, INT32_MAX},
        {"firstActiveRow", firstActiveRow, 0, rowCount},
        {"adsPointsCount", adsPointsCount, 0, cells},
        {"minPointsInRow", minPointsInRow, 1, colCount},
    };
    for (const auto& r : ranges)
        if (r.value < r.least || r.value > r.most)
            return std::string(r.name) + " " + std::to_string(r.value) + " is outside " +
                   std::to_string(r.least) + ".." + std::to_string(r.most);
    return {};
}

void AdventureSettingsControl::Initialize() {
    easySettings = GetSettingsFromPrefs(DifficultyName(AdventureDifficult::Easy));
    normalSettings = GetSettingsFromPrefs(DifficultyName(AdventureDifficult::Normal));
    hardSettings = GetSettingsFromPrefs(DifficultyName(AdventureDifficult::Hard));
    _currentSettings = GetDefaultSettings();
}

std::optional<SettingItem> AdventureSettingsControl::GetSettingsFromPrefs(const std::string& difficultyName) {
    const std::string key = std::string(Adventures2Key::Prefs::settingsPrefix) + "_" + difficultyName;
    const std::string text = core::PlayerPrefs::GetString(key, "");
    if (text.empty()) return std::nullopt;
    try {
        return SettingItem::FromJson(text);
    } catch (const std::exception& e) {
        // A damaged preset gives way to the default record; the game goes on.
        const std::string message = key + ": " + e.what();
        engine::Log::Info("[GetSettingsFromPrefs] " + message);
        if (auto* gm = core::GameManager::instance)
            gm->Report("[GetSettingsFromPrefs]", message, core::LogWarning);
        return GetDefaultSettings();
    }
}

void AdventureSettingsControl::Set(int dfclt) {
    const std::optional<SettingItem>* preset = nullptr;
    switch (dfclt) {
        case 0:
            preset = &easySettings;
            break;
        case 1:
            preset = &normalSettings;
            break;
        case 2:
            preset = &hardSettings;
            break;
        default:
            break;
    }
    if (preset && preset->has_value() && (*preset)->rowCount != 0)
        _currentSettings = **preset;
    else
        _currentSettings = GetDefaultSettings();
}

}  // namespace Spider
