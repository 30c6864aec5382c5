#pragma once
// The list page of a setting: its heading and one switch per choice, of which
// exactly one is on (or a text field for a number or a text). Leaving the page
// stores the choice and builds the settings screen anew, turning the screen or
// changing the language first when that is what was chosen.
#include <functional>
#include <string>
#include <vector>

#include "core/PanelControl.h"
#include "engine/Routine.h"
#include "engine/Widgets.h"
#include "settings/Option.h"

namespace Spider {

class SettingsPanel;

class SettingsOptionPanel : public core::PanelControl {
public:
    static constexpr float kRowStep = 100;

    struct ChoiceViews {
        engine::View* row = nullptr;  // placed by the page
        engine::ButtonView* button = nullptr;
        engine::ToggleView* toggle = nullptr;
        engine::TextView* text = nullptr;
        engine::View* divider = nullptr;
    };
    // A choice row named after its phrase key, and the text field row.
    std::function<ChoiceViews(engine::View* parent, const std::string& name)> choiceTemplate;
    std::function<engine::InputFieldView*(engine::View* parent)> inputTemplate;

    SettingsPanel* settingsPanel = nullptr;
    engine::ButtonView* btnExit = nullptr;
    engine::TextView* title = nullptr;  // the heading of the option
    engine::View* contentTransform = nullptr;
    Option option;
    std::vector<engine::ToggleView*> toggles;
    engine::InputFieldView* inputField = nullptr;
    float contentHeight = 0;
    bool leaving = false;

    void ShowList(const Option& o);
    // Stores the choice and goes back to the settings screen.
    void Disable() override;
    void EscapePressed() override { Disable(); }
    void Update() override;

private:
    engine::Routine Leave(bool orientationChanged);
    // A language picked on the language page is taken at once, so the page
    // itself (its title) speaks it before the player leaves.
    void PickLanguage(int choice);
    void Connect();
    bool connected_ = false;
};

}  // namespace Spider
