#pragma once
// The profile window in the board's profile panel: the player's level and
// experience with the bar of the way to the next level, and the board's
// secondary commands (continue, new game, restart the deal, the screens, the
// sound, the links, quit). The bar runs from the progress the level started
// at to 0, where the next level comes; both ends are kept in the store.
#include <functional>
#include <string>
#include <vector>

#include "core/CrossSceneParameters.h"
#include "core/GameComponent.h"
#include "engine/Event.h"
#include "engine/Widgets.h"

namespace Spider {

class BoardSPDR;
class BoardHelp;

class ProfileWindowControl : public core::GameComponent {
public:
    static constexpr const char* kMinProgressValue = "MinProgressValue";
    static constexpr const char* kCurProgressValue = "CurProgressValue";
    static constexpr float kDefaultProgress = -5;

    bool isInitialized = false;
    engine::View* window = nullptr;  // the window itself; it refreshes each time it is shown
    engine::ImageView* background = nullptr;
    engine::SliderView* progressBar = nullptr;
    std::vector<engine::ButtonView*> longButtons, midButtons, squareButtons;
    engine::ButtonView *settings = nullptr, *redeal = nullptr, *help = nullptr, *sound = nullptr,
                       *rate = nullptr, *facebook = nullptr, *bugReport = nullptr, *privacyLink = nullptr,
                       *statistics = nullptr, *achievements = nullptr, *leaderboard = nullptr,
                       *adventure = nullptr, *newGame = nullptr, *continueGame = nullptr, *quit = nullptr;
    engine::View* soundOnSprite = nullptr;  // shown on the sound button while the sound is on
    engine::View* soundOffSprite = nullptr;
    engine::TextView *playerLevelText = nullptr, *playerExpText = nullptr, *playerCoinsText = nullptr,
                     *Version = nullptr;
    engine::View* XPpanel = nullptr;
    engine::Event<> PanelHideEvent;  // the window asks its panel to close

    BoardSPDR* board = nullptr;
    BoardHelp* boardHelp = nullptr;
    // The screens that exist; a button to a screen that does not is hidden.
    std::function<bool(const std::string& scene)> sceneExists;
    // Fits the window to what it shows, after buttons or the level panel came or went.
    std::function<void()> layoutChanged;

    ~ProfileWindowControl() override;
    void Start() override { Initialize(); }
    void Update() override;

    void Initialize();
    // Each time the window is shown: the texts and the player's figures.
    void OnEnable();
    void Localize();
    void UpdatePlayerRewards();
    void CheckXPPanel();
    void SetLevelProgressBar();
    void OnLevelUpdate();
    void OnXPUpdate();
    void OnApplyRemoteConfig() { CheckXPPanel(); }
    void Hide() override { PanelHideEvent.Invoke(); }

    // ---- the buttons ----
    void OnContinueClick() { Hide(); }
    void OnNewGameClick();
    void OnRedealClick();
    void OnHelpClick();
    void OnSettingsClick();
    void OnStatisticsClick();
    void OnAchievementsClick();
    void OnAdventureClick();
    void OnBugReportClick();
    void OnLeaderboardClick();
    void OnSoundClick();
    void OnRateClick();
    void OnFacebookClick();
    void OnPrivacyClick();
    void OnQuitClick();

private:
    std::string Phrase(const std::string& key) const;
    void ShowSoundSprite();
    void FitRow();
    // Saves the game and goes to the scene, whose way back leads to the table.
    void LeaveFor(const std::string& scene, core::CrossSceneParameters parameters = {});
    bool SceneExists(const std::string& scene) const;
    struct Listener {
        engine::Event<>* event = nullptr;
        engine::Event<>::Handle handle = 0;
    };
    std::vector<Listener> listeners_;
    bool wasShown_ = false;
};

}  // namespace Spider
