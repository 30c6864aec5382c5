#pragma once
// The settings screen: the settings list as rows in three sections (common,
// table, game) with a button per section that jumps to it and marks the
// section in view, a reset of all settings and the way back.
//
// Leaving the screen reports every setting whose stored value changed since the
// screen opened; the first changed setting that the saved games depend on ends
// the current game as not won and not counted, so the board deals for the new
// setting.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/PanelControl.h"
#include "engine/Routine.h"
#include "engine/Widgets.h"
#include "settings/Option.h"
#include "ui/DialogResult.h"

namespace Spider {

class DialogControl;
class RuleControl;
class SettingsOptionPanel;

class SettingsPanel : public core::PanelControl, public IDialogResult {
public:
    static constexpr float RULE_HEIGHT = 80;
    // Units the content moves each frame of a section jump.
    static constexpr float kJumpStep = 100;
    // How near a heading the view must be to mark its section.
    static constexpr float kMarkDistance = 30;

    // What the screen makes each row from.
    struct RowViews {
        engine::View* row = nullptr;           // placed and sized by the panel
        engine::ButtonView* button = nullptr;  // the touch target (none for a heading)
        engine::TextView* text = nullptr;
        engine::View* divider = nullptr;
        engine::TextView* value = nullptr;     // picture rows: the ">" at the end
        engine::ImageView* preview = nullptr;  // picture rows: the current pick
    };
    std::function<RowViews(engine::View* parent, const Option& option)> rowTemplate;

    engine::ButtonView* btnExit = nullptr;
    engine::ButtonView* btnGameSettings = nullptr;
    engine::ButtonView* btnCommonSettings = nullptr;
    engine::ButtonView* btnBoardSettings = nullptr;
    engine::ButtonView* btnResetSettings = nullptr;
    engine::ScrollView* scrollRect = nullptr;
    engine::View* contentTransform = nullptr;
    // The area the scrolling view fills, whatever the shape of the screen.
    engine::View* scrollArea = nullptr;
    SettingsOptionPanel* optionPanel = nullptr;
    DialogControl* dialog = nullptr;

    std::map<std::string, float> SettingsHeadersPositions;
    bool inScroll = false;
    bool wasResetSettings = false;
    float contentHeight = 0;
    std::vector<Option> settings;
    std::map<std::string, std::string> settingsOldValues;
    std::vector<RuleControl*> rows;

    ~SettingsPanel() override;

    void Start() override;
    void Initialize() override;
    void Enable() override;
    void Disable() override;
    void OnPanelOpen() override;
    void OnPanelClose() override;
    void EscapePressed() override;
    void Update() override;

    void ShowPanel();
    void SetObject(engine::View* row);
    void SetControllButtons();
    void onCommonSettingsPressed();
    void onBoardSettingsPressed();
    void onGameSettingsPressed();
    void onResetSettingsPressed();
    void ReturnDialogResult(bool isOk) override;
    // p: the normalized scroll position, 0 at the bottom and 1 at the top.
    void ScrollRectChanged(float p);
    void SetMarkerColor();
    void ResetMarkersColor();

    // The section buttons in the order of the screen's shape: common, board,
    // game in portrait; game, board, common in landscape.
    std::vector<engine::ButtonView*> SectionButtons() const;
    // The section button now marked, or null.
    engine::ButtonView* MarkedButton() const;
    // The row of a setting, or null.
    RuleControl* Row(const std::string& key) const;
    // The content's vertical position and the normalized one (0 bottom, 1 top).
    float ContentY() const;
    float NormalizedY() const;

    // Leaves the screen for a scene, reporting the changed settings first.
    void Leave(const std::string& scene);
    // Builds the screen anew (after a change of hand, language, orientation or
    // a reset), the changes so far reported.
    void Reload() { Leave("Settings"); }

private:
    void JumpTo(const std::string& headingKey, engine::ButtonView* pressed);
    engine::Routine Jump(float target);
    engine::Routine ResetAll();
    // Announces the closing once: the changes are reported and acted on.
    void Close();
    // The rows' backing follows the background: dark under light texts, light under dark ones.
    void ApplyScheme();
    void Mark(engine::ButtonView* button);
    engine::ButtonView* ButtonOf(const std::string& headingKey) const;
    // Ends the game of the rule that was being played when the screen opened.
    void EndCurrentGame();
    void FitScrollView();
    void ScrollBy(float dy);

    engine::Event<>::Handle openHandle_ = 0, closeHandle_ = 0, schemeHandle_ = 0;
    std::map<engine::ButtonView*, engine::Event<>::Handle> sectionHandles_;
    core::EventManager* events_ = nullptr;
    int jump_ = 0;  // the section jump under way; a new one ends it
    bool closed_ = false;
    bool builtPortrait_ = false;
    std::string openedRule_;  // the rule of the current game when the screen opened
    bool hadGame_ = false;    // that rule had a game under way
};

}  // namespace Spider
