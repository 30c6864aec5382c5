#pragma once
// The main menu: a column of buttons that leads to every screen of the game.
// It shows one level at a time: the root level, or a sub-level reached from it
// that has a back button. The game's own menu (MainMenuSPDR) decides which
// buttons make up each level and what the help, statistics and link buttons do.
//
// A button that opens a screen the game does not have is never shown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/PanelControl.h"
#include "engine/Widgets.h"

namespace Spider {

class LocalizationManager;
class GreetingControl;
class DialogControl;

class MainMenu : public core::PanelControl {
public:
    // The stored flag of the advertising's consent question. The game shows no
    // advertising, so there is nothing to ask and it is settled at once; it
    // answers nothing for the analytics, which ask their own question.
    static constexpr const char* kConsentKey = "_HasConsented";
    // The cross-scene states that open a level on arrival: the level a screen
    // was opened from, on the way back from it.
    static constexpr const char* kHelpState = "Help";
    static constexpr const char* kStatisticsState = "Statistics";

    enum class Level { Root, Help, Statistics };

    // The template of a menu button: makes a button of that name in a layout.
    std::function<engine::ButtonView*(engine::View* layout, const std::string& name)> buttonTemplate;
    engine::View* playLayout = nullptr;  // holds the play button
    engine::View* menuLayout = nullptr;  // holds all other buttons

    engine::ButtonView* btnPlay = nullptr;
    engine::ButtonView* btnDailyDeal = nullptr;  // the deal of the day
    engine::ButtonView* btnSettings = nullptr;
    engine::ButtonView* btnStatisticsMenu = nullptr;
    engine::ButtonView* btnStatistics = nullptr;
    engine::ButtonView* btnAchievments = nullptr;
    engine::ButtonView* btnAdventures = nullptr;
    engine::ButtonView* btnHelp = nullptr;
    engine::ButtonView* btnCloudUserData = nullptr;
    engine::ButtonView* btnHowToPlay = nullptr;
    engine::ButtonView* btnErrorReport = nullptr;
    engine::ButtonView* btnOtherGames = nullptr;
    engine::ButtonView* btnAppReview = nullptr;
    engine::ButtonView* btnBack = nullptr;
    engine::ButtonView* btnQuit = nullptr;
    engine::ButtonView* btnPrivacyPolicy = nullptr;  // placed in the scene, shown on every level

    engine::TextView* version = nullptr;
    GreetingControl* greeting = nullptr;  // over the menu; the back key closes it first
    // The menu's dialog (made with the menu when the scene gives none): it asks
    // the analytics' question.
    DialogControl* dialog = nullptr;
    LocalizationManager* lm = nullptr;
    // Texts of the scene beside the buttons that follow the language (the title).
    std::vector<std::pair<engine::TextView*, std::string>> sceneTexts;
    // Called after every change of level, so the scene can lay the column out again.
    std::function<void()> onLevelChanged;

    MainMenu();
    ~MainMenu() override;

    // Builds the buttons, shows the root level (or the help level when the
    // help screen sent the player here), then asks the first-run consent.
    void Start() override;
    // The back key, then the analytics' question once the greeting is gone.
    void Update() override;
    void Enable() override;
    virtual void LocalizeText();
    // Hides every button but the privacy button (when it is offered).
    void DisableAllButtons();
    virtual void EnableRootButtons();
    // The back key: the back button's action when it is shown, else quit.
    void EscapePressed() override;
    engine::ButtonView* InstantiateButton(const std::string& name, engine::View* layout);

    // ---- the actions the game's menu decides
    virtual void OnStatisticsMenuClick() {}
    virtual void OnHelpClick() {}
    virtual void OnBackClick();
    virtual void OnAppReviewClick() {}
    virtual void OnOtherGamesClick() {}
    virtual void OnPrivacyPolicyClick() {}
    void OnQuitClick();

    // Opens a screen; the screens that have a way back return here, to the
    // level the menu is on now.
    void OpenScene(const std::string& scene);
    // Settles the advertising's consent once per installation, and puts the
    // analytics' question to the player until it is answered (yes or no, or the
    // back key for no), once the greeting over the menu is gone.
    void FirstRunConsent();
    // The analytics' question is waiting to be asked on this arrival.
    bool AnalyticsQuestionDue() const { return analyticsQuestionDue_; }

    Level level() const { return level_; }
    // The buttons a player sees now, top to bottom (the privacy button last).
    std::vector<engine::ButtonView*> ShownButtons() const;
    // Whether a screen of that name is part of the game.
    static bool SceneExists(const std::string& scene);

protected:
    // Shows the buttons of a level, leaving out those whose screen is missing
    // and those the game does not offer.
    void ShowLevel(Level level, const std::vector<engine::ButtonView*>& buttons);
    // Whether the game offers what a button leads to (a link that is set).
    virtual bool IsOffered(const engine::ButtonView*) const { return true; }
    // Arriving back from a screen opened on a level: shows that level again.
    virtual void ReturnToLevel(const std::string& state);

private:
    struct ButtonRow;
    static const std::vector<ButtonRow>& Rows();
    void Build();
    void AskAnalyticsConsent();
    std::string Phrase(const std::string& key) const;
    Level level_ = Level::Root;
    bool built_ = false;
    int languageHandle_ = 0;
    bool analyticsQuestionDue_ = false;
    struct ConsentAnswer;
    std::unique_ptr<ConsentAnswer> consentAnswer_;
};

}  // namespace Spider
