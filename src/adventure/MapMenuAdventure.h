#pragma once
// The map's menu: a button that opens a short list of new mission, help and
// exit, and the help panel it leads to.
#include <functional>
#include <string>

#include "core/GameComponent.h"
#include "engine/Widgets.h"

namespace Spider {

class Adventures2Control;

class MapMenuAdventure : public core::GameComponent {
public:
    engine::ButtonView* button = nullptr;  // opens and closes the menu
    engine::View* menuPanel = nullptr;
    engine::ButtonView* back = nullptr;  // the backdrop of the open menu; a press closes it
    engine::View* entriesRoot = nullptr;
    std::function<engine::ButtonView*(engine::View* parent, const std::string& name)> entryTemplate;
    engine::ButtonView* newgame = nullptr;
    engine::ButtonView* help = nullptr;
    engine::ButtonView* exit_ = nullptr;
    std::string MenuItemImage;
    Adventures2Control* adventure = nullptr;

    ~MapMenuAdventure() override;
    void Initialize();
    void Localize();
    void OnButtonClick();
    void ShowMenu(bool show);
    bool IsOpen() const;

    void OnNewAdventureGame();
    void OnHelpAdventure();
    void OnExitAdventure();

private:
    engine::Routine HideAfter(double seconds);
    bool initialized_ = false;
    int languageHandle_ = 0, colorHandle_ = 0;
};

class AdventureHelp : public core::GameComponent {
public:
    engine::ButtonView* btnBack = nullptr;
    engine::TextView* txtMainRule = nullptr;
    engine::TextView* txtMenu = nullptr;

    void Initialize();
    void Show() override;
    void ClosePanel();
    bool IsShown() const;
};

}  // namespace Spider
