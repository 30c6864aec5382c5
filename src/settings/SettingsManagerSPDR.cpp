#include "settings/SettingsManagerSPDR.h"

#include "core/PlayerPrefs.h"
#include "services/AnalyticsManager.h"
#include "settings/BaseKey.h"
#include "settings/KeySPDR.h"

namespace Spider {

std::vector<SettingsManagerSPDR::Setting> SettingsManagerSPDR::Settings() const {
    using K = KeySPDR;
    using T = OptionType;
    constexpr bool save = true, ext = true, on = true, off = false;
    return {
        {{K::_SettingsCommon, T::Header}},
        {{K::_Language, T::Options, !save, ext}, 6, SystemLanguageNumber()},
        {{K::_Sound, T::Boolean}, 0, on},
        {{K::_Orientation, T::Options, !save, ext}, 3, 1},
        {{K::_LeftHand, T::Boolean}, 0, off},
        {{K::_PowerSavings, T::Boolean}, 0, off},
        {{AnalyticsKey::Consent, T::Boolean}, 0, off, true},
        {{K::_SettingsBoard, T::Header}},
        {{K::_Background, T::Gallery}, 0, defaultBackgroundIndex},
        {{K::_Back, T::Gallery}, 0, defaultDeckIndex},
        {{K::_Deck, T::Gallery}, 0, defaultDeckIndex},
        {{K::_CardSpots, T::Options}, 3, 2},
        {{K::_AutoMove, T::Boolean}, 0, on},
        {{kAutoHint, T::Boolean}, 0, on},
        {{kWinnableMark, T::Boolean}, 0, off},
        {{kFinishButton, T::Boolean}, 0, on},
        {{K::_Projection, T::Boolean}, 0, on},
        {{K::_AnimationSpeed, T::Options}, 3, 1},
        {{K::_Animatioin, T::Options, !save, ext}, 5, 1},
        {{kReduceMotion, T::Boolean}, 0, off},
        {{K::_ShowIndicators, T::Boolean}, 0, on},
        {{K::_IsTimerEnablied, T::Boolean, save}, 0, on},
        {{K::_IsPointsEnablied, T::Boolean, save}, 0, on},
        {{K::_IsMovesEnabled, T::Boolean, save}, 0, on},
        {{K::_IsExpEnabled, T::Boolean}, 0, on},
        {{K::_SettingsGame, T::Header}},
        {{K::_Rule, T::Options, save, ext}, 3, 0},
        {{K::_Difficulty, T::Options, save, ext}, 3, 0},
        {{K::_MainSuit, T::Options, save}, 4, 3},
        {{K::_SecondSuit, T::Options, save}, 4, 0},
    };
}

std::vector<Option> SettingsManagerSPDR::Get() {
    options.clear();
    for (const Setting& s : Settings()) options.push_back(s.option);
    return options;
}

void SettingsManagerSPDR::CheckDefaultSettings() {
    core::PreferenceBatch batch(core::PlayerPrefs::Store());
    for (const Setting& s : Settings()) {
        if (s.answered) continue;
        switch (s.option.type) {
            case OptionType::Boolean:
                CheckValue(s.option.key, s.firstRun != 0);
                break;
            case OptionType::Options:
                CheckValue(s.option.key, s.firstRun, s.choices);
                break;
            case OptionType::Gallery:
                // The number of pictures of each kind is the content catalogue's to write.
                CheckValue(s.option.key, s.firstRun);
                break;
            default:
                break;
        }
    }
    // Card-hand sorting of the shared pile classes; not shown in the list.
    CheckValue(KeySPDR::_SuitSorting, true);
    CheckValue(KeySPDR::_RankSorting, 0, 3);
    CheckValue(KeySPDR::_TrumpSorting, 2, 3);
    batch.Commit();
}

void SettingsManagerSPDR::SetToDefaultSettings() {
    using K = KeySPDR;
    SetValue(K::_Language, SystemLanguageNumber());
    SetValue(K::_Orientation, 1);
    SetValue(K::_Sound, true);
    SetValue(K::_PowerSavings, false);
    SetValue(K::_AnimationSpeed, 1);
    SetBackgroundToDefault();
    SetBackToDefault();
    SetDeckToDefault();
    // A reset returns the game to one suit as well as to the first difficulty.
    SetValue(K::_Rule, 0);
    SetValue(K::_Difficulty, 0);
    SetValue(K::_LeftHand, false);
    SetValue(K::_Projection, true);
    SetValue(K::_IsTimerEnablied, true);
    SetValue(K::_IsPointsEnablied, false);
    SetValue(K::_IsMovesEnabled, true);
    CheckValue(K::_IsExpEnabled, true);
    SetValue(K::_Animatioin, 1);
    SetValue(kReduceMotion, false);
    SetValue(K::_AutoMove, true);
    SetValue(kAutoHint, true);
    SetValue(kWinnableMark, false);
    SetValue(kFinishButton, true);
    SetValue(K::_CardSpots, 2);
    SetValue(K::_SuitSorting, true);
    SetValue(K::_RankSorting, 0);
    SetValue(K::_TrumpSorting, 2);
    SetValue(K::_ShowIndicators, true);
    SetValue(K::_MainSuit, 3);
    SetValue(K::_SecondSuit, 0);
}

}  // namespace Spider
