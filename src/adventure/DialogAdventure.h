#pragma once
// The adventure's dialog: a header, a text and a row of buttons over the map,
// opened for a point, a point's result or the end of a mission.
#include <functional>
#include <string>
#include <vector>

#include "core/GameComponent.h"
#include "engine/Widgets.h"

namespace Spider {

class Adventures2Control;
class PointControl;

enum class BtnType { OK, YES, NO, CANCEL, LEVEL1, LEVEL2, LEVEL3, PLAY, CONTINUE };
const char* BtnTypeName(BtnType type);

class DialogAdventure : public core::GameComponent {
public:
    engine::TextView* header = nullptr;
    engine::TextView* description = nullptr;
    engine::View* btnsRoot = nullptr;
    // Makes one button under the row: its name and caption.
    std::function<engine::ButtonView*(engine::View* parent, const std::string& name,
                                      const std::string& caption)>
        buttonTemplate;
    engine::ButtonView* btnOutSidePanel = nullptr;
    PointControl* _point = nullptr;
    Adventures2Control* adventure = nullptr;

    // What the dialog shows now (also without views): its texts and buttons.
    std::string headerText, descriptionText;
    std::vector<BtnType> buttons;

    void Initialize();
    bool IsOpen() const { return open_; }
    void Close();

    void ClearAllBtns();
    engine::ButtonView* CreateButton(BtnType type, std::function<void()> action);

    void ShowMineInfo(PointControl* point);
    void ShowContinuePoint(PointControl* point);
    void ShowMessage(const std::string& head, const std::string& message, bool isCancelShow, bool isEnd);
    void ShowDisabledMessage(PointControl* pointControl);
    void ShowMineDoneMessage(PointControl* point);
    void ShowBlockageMessage();
    void ShowMineFail();
    void WinGameMessage();
    void LooseGameMessage();

    // Presses a button of the dialog as the player would (answers false when
    // the dialog has no such button).
    bool Press(BtnType type);

    void OnOkClick() { Close(); }
    void OnNoClick() { Close(); }
    void OnExitClick() { Close(); }
    void OnPlayClick();
    void OnNewGameClick();
    void OnAdventureQuiteClick();
    void OnMineExitClick();
    void OnLooseGameClick();

private:
    void Open(const std::string& head, const std::string& text);
    engine::Routine CloseAfter(double seconds);
    std::vector<std::pair<BtnType, std::function<void()>>> actions_;
    bool open_ = false;
    bool initialized_ = false;
};

}  // namespace Spider
