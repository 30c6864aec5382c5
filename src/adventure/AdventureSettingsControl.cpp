#include "adventure/AdventureSettingsControl.h"

#include <nlohmann/json.hpp>

#include "adventure/Adventures2Key.h"
#include "core/ErrorReporter.h"
#include "core/GameManager.h"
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
        if (!it->is_number_integer())
            throw std::runtime_error(std::string("the preset's ") + name + " is not a whole number");
        const int64_t v = it->get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX)
            throw std::runtime_error(std::string("the preset's ") + name + " is out of range");
        s.*field = static_cast<int32_t>(v);
    }
    return s;
}

std::string SettingItem::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [name, field] : kFields) j[name] = this->*field;
    return j.dump();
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
