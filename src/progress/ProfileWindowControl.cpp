/*
 * Runs the profile window: it wires the buttons once, shows the player's level and experience, and
 * keeps the progress bar's two ends in the preference store. Initialize can be reached from Start
 * or from the first showing that Update notices, and a flag lets it work only once. Afterwards the
 * window is driven by events: the player's events move the bar, the remote configuration shows or
 * hides the level panel, and a language change rewrites the texts. The button handlers act on the
 * board, leave for another scene or ask the panel to close.
 */
#include "progress/ProfileWindowControl.h"

#include <algorithm>

#include "core/AppReviewManager.h"
#include "core/CrossSceneParameters.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "gallery/ContentDeliveryManager.h"
#include "game/GameManagerSPDR.h"
#include "progress/Player.h"
#include "services/AnalyticsManager.h"
#include "services/RemoteConfigManager.h"
#include "sound/SoundManager.h"
#include "spider/BoardMenu.h"
#include "spider/BoardSPDR.h"
#include "text/LocalizationManager.h"
#include "text/TextForms.h"
#include "ui/DialogControl.h"

namespace Spider {

namespace {

// Accepts a null button and a button without a caption, so the label table in Localize needs no
// checks of its own.
void SetCaption(engine::ButtonView* b, const std::string& text) {
    if (auto* t = b ? b->Caption() : nullptr) t->text = text;
}

}  // namespace

// The registered handlers capture this window, so they must be removed before it goes. The events
// are reached through stored pointers, which means their owners must still exist at this point.
ProfileWindowControl::~ProfileWindowControl() {
    for (const Listener& l : listeners_) l.event->Remove(l.handle);
}

std::string ProfileWindowControl::Phrase(const std::string& key) const { return Spider::Phrase(key); }

// Without a sceneExists function no screen counts as present, and Initialize then hides all five
// screen buttons.
bool ProfileWindowControl::SceneExists(const std::string& scene) const {
    return sceneExists && sceneExists(scene);
}

// ---- set-up ----

void ProfileWindowControl::FitRow() {
    // The row of square buttons keeps its shown buttons in its middle.
    if (squareButtons.empty() || !squareButtons.front()) return;
    // The row is found as the parent of the first square button; another kind of parent, or a row
    // that is not horizontal, is left as it is.
    auto* row = dynamic_cast<engine::LayoutGroup*>(squareButtons.front()->parent());
    if (!row || row->direction != engine::LayoutGroup::Direction::Horizontal) return;
    // The padding counts once for each side. Three shown buttons 80 wide at scale 1, with padding
    // 10 and spacing 5, give 20 + 240 + 10 = 270.
    float width = 2 * row->padding;
    int shown = 0;
    for (const auto& c : row->children())
        if (c->activeSelf()) {
            // The size is multiplied by the scale, so a scaled button takes the width it has on
            // screen.
            width += c->rect.sizeDelta.x * c->rect.scale.x;
            ++shown;
        }
    // Gaps lie only between buttons; without the check a row with none shown would have one
    // spacing taken off its width.
    if (shown > 1) width += row->spacing * static_cast<float>(shown - 1);
    row->rect.sizeDelta.x = width;
}

void ProfileWindowControl::Initialize() {
    // A second pass would add each click handler and listener again, and one click would then act
    // twice.
    if (isInitialized) return;
    isInitialized = true;
    SetGameManagerLink();
    ShowSoundSprite();

    const std::pair<engine::ButtonView*, void (ProfileWindowControl::*)()> actions[] = {
        {continueGame, &ProfileWindowControl::OnContinueClick},
        {newGame, &ProfileWindowControl::OnNewGameClick},
        {redeal, &ProfileWindowControl::OnRedealClick},
        {help, &ProfileWindowControl::OnHelpClick},
        {settings, &ProfileWindowControl::OnSettingsClick},
        {statistics, &ProfileWindowControl::OnStatisticsClick},
        {achievements, &ProfileWindowControl::OnAchievementsClick},
        {adventure, &ProfileWindowControl::OnAdventureClick},
        {bugReport, &ProfileWindowControl::OnBugReportClick},
        {leaderboard, &ProfileWindowControl::OnLeaderboardClick},
        {sound, &ProfileWindowControl::OnSoundClick},
        {rate, &ProfileWindowControl::OnRateClick},
        {facebook, &ProfileWindowControl::OnFacebookClick},
        {privacyLink, &ProfileWindowControl::OnPrivacyClick},
        {quit, &ProfileWindowControl::OnQuitClick},
    };
    // The action is copied into the lambda by name, because the loop's binding ends with the
    // iteration while the handler stays on the button.
    for (const auto& [button, action] : actions)
        if (button) button->onClick.Add([this, action = action] { (this->*action)(); });
    // A button whose screen is not part of the game is not offered.
    const std::pair<engine::ButtonView*, const char*> screens[] = {{settings, "Settings"},
                                                                   {statistics, "Statistics"},
                                                                   {achievements, "Achievements"},
                                                                   {adventure, "Adventure"},
                                                                   {bugReport, "BugReport"}};
    // This sets the state both ways, so a button hidden in the layout is shown when its screen
    // exists.
    for (const auto& [button, scene] : screens)
        if (button) button->SetActive(SceneExists(scene));
    // Nor is a link that is not set; the leaderboard has none yet.
    const core::AppReviewManager* links = gm ? gm->appReviewManager : nullptr;
    const std::pair<engine::ButtonView*, bool> targets[] = {
        {rate, links && !links->reviewLink.empty()},
        {facebook, links && !links->socialLink.empty()},
        {privacyLink, links && !links->privacyLink.empty()},
        {leaderboard, false}};
    // The leaderboard entry is fixed at false, so that button is hidden whatever links are set.
    for (const auto& [button, set] : targets)
        if (button) button->SetActive(set);
    // Has to follow both loops above, since the row's width depends on which buttons remain
    // active.
    FitRow();

    // Registers a handler and keeps its event and handle together, which is what the destructor
    // needs to remove it.
    auto listen = [this](engine::Event<>& e, void (ProfileWindowControl::*handler)()) {
        listeners_.push_back({&e, e.Add([this, handler] { (this->*handler)(); })});
    };
    if (gm && Game(gm)->player) {
        listen(Game(gm)->player->OnLevelUp, &ProfileWindowControl::OnLevelUpdate);
        listen(Game(gm)->player->OnXPUpdate, &ProfileWindowControl::OnXPUpdate);
    }
    // The experience panel's switch comes from the remote configuration, so the panel is checked
    // again when that reports a load.
    if (gm && Game(gm)->remoteConfig)
        listen(Game(gm)->remoteConfig->LoadEvent, &ProfileWindowControl::OnApplyRemoteConfig);
    if (gm && gm->eventManager) listen(gm->eventManager->languageChanged, &ProfileWindowControl::Localize);

    if (gm && Game(gm)->contentManager) {
        const ContentDeliveryManager* content = Game(gm)->contentManager;
        // An empty picture name leaves the whole group with its present picture and colour; null
        // entries in a group are skipped.
        auto dress = [](const std::vector<engine::ButtonView*>& group, const std::string& picture) {
            if (picture.empty()) return;
            for (engine::ButtonView* b : group)
                if (b) {
                    b->picture = picture;
                    b->color = engine::Color::White();
                }
        };
        dress(longButtons, content->GetLongBtnSprite());
        dress(midButtons, content->GetMidBtnSprite());
        dress(squareButtons, content->GetSquareBtnSprite());
        if (background && !content->GetDialogWindowSprite().empty()) {
            background->picture = content->GetDialogWindowSprite();
            background->color = engine::Color::White();
        }
        if (progressBar && !content->GetXPBorderSprite().empty()) {
            progressBar->picture = content->GetXPBorderSprite();
            progressBar->color = engine::Color::White();
        }
    }
    // Comes last because it also calls layoutChanged, which should measure the window with the
    // buttons already hidden or shown and the row fitted.
    CheckXPPanel();
}

void ProfileWindowControl::Update() {
    // Each time the window comes on screen it shows the figures of the moment.
    const bool shown = window && window->ActiveInHierarchy();
    // Acts only on the change from hidden to shown, so the texts are rebuilt once per showing and
    // not in every frame. A window visible from the start counts as a change, as wasShown_ begins
    // false.
    if (shown && !wasShown_) OnEnable();
    wasShown_ = shown;
}

// Initialize goes first so that a window shown before Start has run is already wired. The bar is
// not redrawn on later showings; the player's events and the remote configuration's load do that.
void ProfileWindowControl::OnEnable() {
    Initialize();
    Localize();
    UpdatePlayerRewards();
}

// Also runs on a language change, so it rewrites the level and experience labels as well as the
// captions. Buttons outside the table keep the captions they have.
void ProfileWindowControl::Localize() {
    UpdatePlayerRewards();
    const std::pair<engine::ButtonView*, const char*> labels[] = {
        {redeal, "Dialog_Redeal"},
        {achievements, "BoardMenu_Achievments"},
        {statistics, "BoardMenu_Statistics"},
        {leaderboard, "_LeaderBoard"},
        {continueGame, "Dialog_Continue"},
        {quit, "BoardMenu_Quit"},
        {newGame, "_StartNew"},
    };
    for (const auto& [button, key] : labels) SetCaption(button, Phrase(key));
    if (Version) {
        auto* rt = engine::Runtime::Instance();
        const std::string version = rt ? rt->platform().versionText : "";
        // A version text of 1.4 and a build of 27 show as the phrase followed by 1.4.27. Without a
        // runtime or a manager the respective part is empty, but the dot stays.
        Version->text = Phrase("MainMenu_Version") + " " + version + "." + (gm ? gm->build : "") +
                        (gm && gm->isTest ? " TEST VERSION" : "");
    }
}

// Without a player it shows level 1 and experience 0, the same values Player answers when nothing
// is stored.
void ProfileWindowControl::UpdatePlayerRewards() {
    const Player* player = gm ? Game(gm)->player : nullptr;
    if (playerLevelText)
        playerLevelText->text =
            TextForms::Labelled(Phrase("_Level"), std::to_string(player ? player->Level() : 1));
    if (playerExpText)
        playerExpText->text = TextForms::Labelled(Phrase("_Exp"), std::to_string(player ? player->XP() : 0));
}

// ---- the level progress ----

void ProfileWindowControl::CheckXPPanel() {
    // A missing manager or remote configuration counts as disabled, so the panel stays hidden
    // until a configuration enables it.
    const bool enabled = gm && Game(gm)->remoteConfig && Game(gm)->remoteConfig->isXPEnabled();
    if (XPpanel) XPpanel->SetActive(enabled);
    if (enabled) SetLevelProgressBar();
    // Called in both cases, because hiding the panel changes the window's content as much as
    // showing it.
    if (layoutChanged) layoutChanged();
}

void ProfileWindowControl::SetLevelProgressBar() {
    if (progressBar) {
        // The default of -5 matches a new player under the default settings: 0 games played minus
        // the 5 that level 1 takes.
        const float min = core::PlayerPrefs::GetFloat(kMinProgressValue, kDefaultProgress);
        const float value = core::PlayerPrefs::GetFloat(kCurProgressValue, kDefaultProgress);
        // The bar ends at 0, where the level rises; a start at or past it
        // (values from an older level) leaves an empty bar rather than none.
        progressBar->maxValue = 0;
        // Keeps the lower end below the upper one, which the clamp on the next line relies on. A
        // stored start of 0 with a value of -3 gives a bar from -1 to 0 whose value is raised to
        // -1, so it is empty.
        progressBar->minValue = std::min(min, -1.0f);
        progressBar->SetValue(std::clamp(value, progressBar->minValue, 0.0f), false);
    }
    UpdatePlayerRewards();
}

// Both ends take the same progress, so the bar starts the new level empty. With the default
// settings, reaching level 2 after 5 games stores 5 - 15 = -10 for both.
void ProfileWindowControl::OnLevelUpdate() {
    if (!gm || !Game(gm)->player) return;
    const float progress = Game(gm)->player->GetXPProgressValue();
    core::PlayerPrefs::SetFloat(kMinProgressValue, progress);
    core::PlayerPrefs::SetFloat(kCurProgressValue, progress);
    SetLevelProgressBar();
}

// Only the current value moves; the start stays where the last level-up put it. From a start of
// -10, six more average games give -4, and the bar is 60 percent full.
void ProfileWindowControl::OnXPUpdate() {
    if (!gm || !Game(gm)->player) return;
    core::PlayerPrefs::SetFloat(kCurProgressValue, Game(gm)->player->GetXPProgressValue());
    SetLevelProgressBar();
}

// ---- the buttons ----

void ProfileWindowControl::OnNewGameClick() {
    engine::Log::Info("New game");
    if (auto* a = AnalyticsManager::Of(gm)) a->CustomEventSingle(AnalyticsKey::action_Profile_OnStartNewGame);
    if (board) board->StartNewGame();
    Hide();
}

void ProfileWindowControl::OnRedealClick() {
    if (auto* a = AnalyticsManager::Of(gm)) a->CustomEventSingle(AnalyticsKey::action_BoardMenu_OnRedeal);
    if (board) board->RestartConfirm();
    Hide();
}

// Here the panel is asked to close before the help opens, whereas new game and redeal act on the
// board first.
void ProfileWindowControl::OnHelpClick() {
    if (auto* a = AnalyticsManager::Of(gm)) a->CustomEventSingle(AnalyticsKey::action_BoardMenu_OnHelp);
    Hide();
    if (boardHelp) boardHelp->Show();
}

void ProfileWindowControl::LeaveFor(const std::string& scene, core::CrossSceneParameters parameters) {
    // Every way off the board keeps the game, so it resumes on the way back.
    if (board) board->SaveGame();
    // Set here for each caller, replacing any previous scene already in the parameters.
    parameters.PreviousScene = "Board";
    // Without a loader the game is still saved and the player stays on the board.
    if (gm && gm->loader) gm->loader->LoadScene(scene, std::move(parameters));
}

void ProfileWindowControl::OnSettingsClick() {
    if (auto* a = AnalyticsManager::Of(gm)) a->CustomEventSingle(AnalyticsKey::action_BoardMenu_OnSettings);
    LeaveFor("Settings");
}
void ProfileWindowControl::OnStatisticsClick() {
    if (auto* a = AnalyticsManager::Of(gm)) a->CustomEventSingle(AnalyticsKey::action_BoardMenu_OnStatistics);
    LeaveFor("Statistics");
}
void ProfileWindowControl::OnAchievementsClick() { LeaveFor("Achievements"); }

// Goes to the loader directly instead of through LeaveFor, so it has to save the game itself, and
// it passes no previous scene.
void ProfileWindowControl::OnAdventureClick() {
    if (board) board->SaveGame();
    if (gm && gm->loader) gm->loader->LoadScene("Adventure");
}

void ProfileWindowControl::OnBugReportClick() {
    core::CrossSceneParameters parameters;
    parameters.SubMenuState = "Board";
    LeaveFor("BugReport", std::move(parameters));  // its way back leads to the table
}

// Shows the board dialog's announcement instead of loading a scene, and leaves the window open.
void ProfileWindowControl::OnLeaderboardClick() {
    if (board && board->Views().dialog) board->Views().dialog->AnounceShow();
}

// Exactly one of the two pictures is active, taken from the stored setting; sound counts as on
// when nothing is stored.
void ProfileWindowControl::ShowSoundSprite() {
    const bool on = core::PlayerPrefs::GetBool("_Sound", true);
    if (soundOnSprite) soundOnSprite->SetActive(on);
    if (soundOffSprite) soundOffSprite->SetActive(!on);
}

void ProfileWindowControl::OnSoundClick() {
    const bool on = !core::PlayerPrefs::GetBool("_Sound", true);
    // The new setting must be stored before ShowSoundSprite, which reads it back from the store;
    // otherwise the button would show the old state.
    core::PlayerPrefs::SetBool("_Sound", on);
    engine::Log::Info(std::string("Sound is ") + (on ? "on" : "off"));
    ShowSoundSprite();
    if (gm && Game(gm)->soundManager) Game(gm)->soundManager->RefreshSettings();
}

void ProfileWindowControl::OnRateClick() {
    if (gm && gm->appReviewManager) gm->appReviewManager->OnAppReviewClick();
}

void ProfileWindowControl::OnFacebookClick() {
    if (gm && gm->appReviewManager) gm->appReviewManager->OnFaceBookClick();
}

void ProfileWindowControl::OnPrivacyClick() {
    if (gm && gm->appReviewManager) gm->appReviewManager->PrivacyClick();
}

// The game is saved before the platform is asked to quit, so that it can be resumed at the next
// start. With no runtime the save still happens and nothing closes.
void ProfileWindowControl::OnQuitClick() {
    if (auto* a = AnalyticsManager::Of(gm)) a->CustomEventSingle(AnalyticsKey::action_Profile_OnQuite);
    if (board) board->SaveGame();
    if (auto* rt = engine::Runtime::Instance()) rt->platform().Quit();
}

}  // namespace Spider
