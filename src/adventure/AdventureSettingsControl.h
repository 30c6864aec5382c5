#pragma once
// The adventure's tuning record and its three difficulty presets. Every number
// that shapes a map comes from the record in use; the presets come from the
// remote configuration as JSON text kept in the preference store, and a
// built-in default stands in whenever a preset is missing or unusable.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "services/RemoteConfigManager.h"

namespace Spider {

// "Easy", "Normal" or "Hard".
const char* DifficultyName(AdventureDifficult dfclt);

struct SettingItem {
    int32_t rowCount = 7;
    int32_t colCount = 5;
    int32_t pointGenerationChance = 60;
    int32_t chance00 = 50;
    int32_t chance01 = 20;
    int32_t chance02 = 10;
    int32_t chance10 = 10;
    int32_t chance11 = 10;
    int32_t supplyRewardChance = 90;
    int32_t tntRewardChance = 10;
    int32_t initSuply = 3;
    int32_t initTnt = 2;
    int32_t firstActiveRow = 2;
    int32_t adsPointsCount = 0;
    int32_t minPointsInRow = 3;

    // The JSON form: one member per field; absent members read as 0, others
    // are ignored. Throws when the text is not a JSON object of integers.
    static SettingItem FromJson(const std::string& text);
    std::string ToJson() const;
    // What keeps a map from being made with this record: the first field
    // outside its range, with the range, or an empty text when every field is
    // within it. The grid is 2..10 rows by 1..10 columns (the stored map
    // addresses a cell by one digit each); chances and weights are percents,
    // 0..100; firstActiveRow is 0..rowCount; adsPointsCount 0..rowCount x
    // colCount; minPointsInRow 1..colCount (every middle row needs a point, and
    // a row has no more columns); initSuply and initTnt are 0 or more.
    std::string Unusable() const;
    bool operator==(const SettingItem&) const = default;
};

class AdventureSettingsControl {
public:
    std::optional<SettingItem> easySettings, normalSettings, hardSettings;
    SettingItem _currentSettings;

    // Reads the three presets and makes a fresh default record current.
    void Initialize();
    // The preset stored for a difficulty name: none for an empty text, the
    // default record (with a warning) for a text that does not read.
    std::optional<SettingItem> GetSettingsFromPrefs(const std::string& difficultyName);
    static SettingItem GetDefaultSettings() { return SettingItem{}; }
    // Makes the preset of difficulty 0, 1 or 2 current; the default record for
    // any other value, an absent preset or one whose rowCount is 0.
    void Set(int dfclt);
    const SettingItem& GetSettings() const { return _currentSettings; }

    int GetRowCount() const { return _currentSettings.rowCount; }
    int GetCollCount() const { return _currentSettings.colCount; }
    int GetPointChance() const { return _currentSettings.pointGenerationChance; }
    int GetMinPointsInRow() const { return _currentSettings.minPointsInRow; }
    int GetFirstActiveRow() const { return _currentSettings.firstActiveRow; }
    int GetAdsPointsCount() const { return _currentSettings.adsPointsCount; }
    int GetChance00() const { return _currentSettings.chance00; }
    int GetChance01() const { return _currentSettings.chance01; }
    int GetChance02() const { return _currentSettings.chance02; }
    int GetChance10() const { return _currentSettings.chance10; }
    int GetChance11() const { return _currentSettings.chance11; }
    int GetSupplyChance() const { return _currentSettings.supplyRewardChance; }
    int GetTnTRewardChance() const { return _currentSettings.tntRewardChance; }
    int GetSupplyInit() const { return _currentSettings.initSuply; }
    int GetTntInit() const { return _currentSettings.initTnt; }
};

}  // namespace Spider
