#include "adventure/Adventure2SettingsPanel.h"

#include <cstring>

#include "core/PlayerPrefs.h"

namespace Spider {

const std::array<Adventure2SettingsPanel::Field, 15> Adventure2SettingsPanel::kFields = {{
    {"rowCount", "_rowCount", 7},
    {"colCount", "_colCount", 5},
    {"firstActiveRow", "_firstActiveRow", 2},
    {"adsPointsCount", "_adsPointsCount", 3},
    {"minPointsInRow", "_minPointsInRow", 2},
    {"chance_00", "_chance_00", 65},
    {"chance_01", "_chance_01", 10},
    {"chance_02", "_chance_02", 0},
    {"chance_10", "_chance_10", 20},
    {"chance_11", "_chance_11", 5},
    {"initSyply", "_initSyply", 7},
    {"initTNT", "_initTNT", 1},
    {"pointGenerationChance", "_pointGenerationChance", 50},
    {"supplyRewardChance", "_supplyRewardChance", 50},
    {"tntRewardChance", "_tntRewardChance", 20},
}};

void Adventure2SettingsPanel::Initialize() {
    SetGameManagerLink();
    if (btnSave) {
        btnSave->onClick.RemoveAll();
        btnSave->onClick.Add([this] { SaveValuesToPrefs(); });
    }
    getValuesFromPrefs();
    SetValuesToText();
}

void Adventure2SettingsPanel::Show() {
    Initialize();
    getValuesFromPrefs();
    if (view()) view()->SetActive(true);
}

void Adventure2SettingsPanel::Disable() {
    SaveValuesToPrefs();
    if (view()) view()->SetActive(false);
}

void Adventure2SettingsPanel::getValuesFromPrefs() {
    for (size_t i = 0; i < kFields.size(); ++i)
        values[i] = core::PlayerPrefs::GetInt(kFields[i].key, kFields[i].panelDefault);
}

void Adventure2SettingsPanel::SetValuesToText() {
    for (size_t i = 0; i < kFields.size(); ++i)
        if (inputs[i]) inputs[i]->SetText(std::to_string(values[i]));
}

bool Adventure2SettingsPanel::GetValuesFromText() {
    std::array<int, 15> read = values;
    for (size_t i = 0; i < kFields.size(); ++i) {
        if (!inputs[i]) continue;
        const std::string& text = inputs[i]->text();
        size_t used = 0;
        try {
            read[i] = std::stoi(text, &used);
        } catch (const std::exception&) {
            return false;
        }
        if (used != text.size()) return false;
    }
    values = read;
    return true;
}

bool Adventure2SettingsPanel::SaveValuesToPrefs() {
    if (!GetValuesFromText()) return false;
    for (size_t i = 0; i < kFields.size(); ++i) core::PlayerPrefs::SetInt(kFields[i].key, values[i]);
    return true;
}

int Adventure2SettingsPanel::Get(const char* name) const {
    for (size_t i = 0; i < kFields.size(); ++i)
        if (std::strcmp(kFields[i].name, name) == 0) return values[i];
    return 0;
}

}  // namespace Spider
