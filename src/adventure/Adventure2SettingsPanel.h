#pragma once
// The tester's tuning panel of a test build: fifteen whole numbers, each kept
// under a key of its own, and a Save button. Map making reads the record in
// use, never these values.
#include <array>
#include <string>

#include "core/GameComponent.h"
#include "engine/Widgets.h"

namespace Spider {

class Adventure2SettingsPanel : public core::GameComponent {
public:
    struct Field {
        const char* name;  // the input field's name
        const char* key;   // where its value is kept
        int panelDefault;
    };
    static const std::array<Field, 15> kFields;

    std::array<engine::InputFieldView*, 15> inputs{};
    engine::ButtonView* btnSave = nullptr;
    std::array<int, 15> values{};

    void Initialize();
    void Show() override;
    void Enable() { Show(); }
    void Disable();
    // Parses every field; a field that is not a whole number abandons the
    // save and nothing is stored (answers false).
    bool SaveValuesToPrefs();
    void getValuesFromPrefs();
    void SetValuesToText();
    bool GetValuesFromText();

    int Get(const char* name) const;
    int GetRowCount() const { return Get("rowCount"); }
    int GetCollCount() const { return Get("colCount"); }
    int GetPointChance() const { return Get("pointGenerationChance"); }
    int GetSupplyInit() const { return Get("initSyply"); }
    int GetTntInit() const { return Get("initTNT"); }
    int GetSupplyChance() const { return Get("supplyRewardChance"); }
    int GetTnTRewardChance() const { return Get("tntRewardChance"); }
    int GetChance00() const { return Get("chance_00"); }
    int GetChance01() const { return Get("chance_01"); }
    int GetChance02() const { return Get("chance_02"); }
    int GetChance10() const { return Get("chance_10"); }
    int GetChance11() const { return Get("chance_11"); }
    int GetFirstActiveRow() const { return Get("firstActiveRow"); }
    int GetMinPointsInRow() const { return Get("minPointsInRow"); }
    int GetAdsPointsCount() const { return Get("adsPointsCount"); }
};

}  // namespace Spider
