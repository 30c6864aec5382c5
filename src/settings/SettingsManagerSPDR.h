#pragma once
// The Spider game's settings: the list the settings screen shows, in display
// order with its three sections, the first-run value of each setting and the
// values a reset of all settings writes. The analytics consent is a setting the
// player's own answer sets: it has no first-run value, so the question is asked,
// and a reset leaves the answer as it is.
#include <string>
#include <vector>

#include "settings/SettingsManager.h"
#include "spider/Motion.h"

namespace Spider {

class SettingsManagerSPDR : public SettingsManager {
public:
    static constexpr const char* kAutoHint = "_AutoHint";
    // The still-winnable mark on the table (off unless chosen) and the Finish
    // button once every card lies face up (on).
    static constexpr const char* kWinnableMark = "_WinnableMark";
    static constexpr const char* kFinishButton = "_FinishButton";
    // Calmer motion: cuts and fades for glides, a tint for a shake, no show at the end (spider/Motion.h).
    static constexpr const char* kReduceMotion = Motion::kReduceMotion;

    void CheckDefaultSettings() override;
    void SetToDefaultSettings() override;
    std::vector<Option> Get() override;

private:
    // A line of the list with its number of choices (Options only) and its first-run value.
    struct Setting {
        Option option;
        int choices = 0;
        int firstRun = 0;
        bool answered = false;  // stays absent until the player answers: no first-run value
    };
    std::vector<Setting> Settings() const;
};

}  // namespace Spider
