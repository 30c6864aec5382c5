#pragma once
// The controls around the table: the board menu that drops down from its
// button, the help panel that explains the table, and the profile button with
// its panel. Every way they leave the board saves the game first.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/GameComponent.h"
#include "engine/Widgets.h"

namespace Spider {

class BoardSPDR;

class BoardMenu : public core::GameComponent {
public:
    engine::View* menuPanel = nullptr;   // the drop-down panel
    engine::ButtonView* back = nullptr;  // the overlay behind the open menu; a press closes it
    std::function<engine::ButtonView*(engine::View* parent, const std::string& name)> buttonTemplate;
    engine::ButtonView* redeal = nullptr;
    engine::ButtonView* statistics = nullptr;
    engine::ButtonView* achievements = nullptr;
    engine::ButtonView* rules = nullptr;
    engine::ButtonView* help = nullptr;
    engine::ButtonView* exit = nullptr;
    engine::ButtonView* button = nullptr;  // opens the menu
    bool isInitialized = false;
    BoardSPDR* board = nullptr;

    void Start() override;
    virtual void Initialize();
    virtual void Localize() {}
    virtual void UpdateButtons() {}
    virtual void OnButtonClick();
    virtual void OnRedealClick();
    void Hide() override;
    bool IsOpen() const;

    // Quit: save the game and go to the main menu.
    void OnExitClick();
    void OnMainMenuClick();
    void OnQuitClick() { OnMainMenuClick(); }

protected:
    // The text of a menu button.
    static void SetCaption(engine::ButtonView* b, const std::string& text);
    std::string Phrase(const std::string& key) const;
    int languageHandle_ = 0, colorHandle_ = 0;
};

class BoardMenuSPDR : public BoardMenu {
public:
    engine::ButtonView* startnewgame = nullptr;
    // Under it: a new game by a deal's number (the question that asks for it is the table's).
    engine::ButtonView* dealbynumber = nullptr;
    engine::ButtonView* showhelp = nullptr;
    engine::ButtonView* settings = nullptr;
    // Under the restart: the demonstration of a winning line, offered (shown
    // and connected) by the table's demonstration where it has one.
    engine::ButtonView* showhow = nullptr;

    ~BoardMenuSPDR() override;
    void Initialize() override;
    void Localize() override;
    void UpdateButtons() override { menuItemColorChange(); }
    void OnRedealClick() override;
    void menuItemColorChange();

    void OnStartNewGame();
    void OnShowSettingsClick();
    void OnStatisticsClick();
    void OnShowHelpClick();

    // The scenes the menu can open; an entry whose scene does not exist is hidden.
    std::function<bool(const std::string& scene)> sceneExists;
    // The scene of the menu's table, to which the screens it opens come back.
    std::string boardScene = "Board";

private:
    void LeaveFor(const std::string& scene);
};

class BoardHelp : public core::GameComponent {
public:
    engine::ButtonView* panel = nullptr;  // the full-panel button that closes it
    engine::TextView* postponedCards = nullptr;
    engine::TextView* telekinesis = nullptr;
    engine::TextView* menu = nullptr;
    engine::TextView* cancelTurn = nullptr;
    engine::TextView* dealPostponedCards = nullptr;
    engine::TextView* getPromText = nullptr;
    engine::TextView* keys = nullptr;  // the desktop keys
    engine::ImageView* dealPostponedCardsImg = nullptr;
    engine::ImageView* cancelImage = nullptr;
    engine::ImageView* getPromtImage = nullptr;
    engine::View* postedCardsBoarder = nullptr;
    engine::View* dealPostponedCardsBorder = nullptr;  // the frame round the deal button
    engine::View* dealButton = nullptr;                // what that frame marks
    BoardSPDR* board = nullptr;

    void Start() override;
    void Show() override;
    void ClosePanel();
    bool IsShown() const;
};

class BoardProfileMenu : public core::GameComponent {
public:
    engine::View* menuPanel = nullptr;   // the profile panel
    engine::ButtonView* back = nullptr;  // its overlay
    engine::ButtonView* backBtn = nullptr;
    engine::View* profile = nullptr;  // the profile window
    engine::TextView* level = nullptr;
    engine::TextView* experience = nullptr;
    engine::ImageView* progress = nullptr;  // the fill of the experience bar
    engine::ButtonView* helpBtn = nullptr;
    engine::ButtonView* button = nullptr;
    bool isInitialized = false;
    BoardSPDR* board = nullptr;

    void Start() override;
    virtual void Initialize();
    virtual void OnButtonClick();
    void ShowPanel();
    void HidePanel();
    bool IsOpen() const;
    // What the panel shows of the player.
    struct Figures {
        int level = 1;
        int experience = 0;       // gathered towards the next level
        int64_t nextLevelAt = 0;  // the experience at which the next level comes
        float share = 0;          // of the way through the current level, 0 to 1
    };
    std::function<Figures()> figures;
    // Fills level and experience from the figures.
    void Refresh();
    BoardHelp* helpPanel = nullptr;
};

}  // namespace Spider
