#include "spider/BoardMenu.h"

#include <algorithm>

#include "core/CrossSceneParameters.h"
#include "core/EventManager.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "services/AnalyticsManager.h"
#include "sound/ClickSound.h"
#include "spider/BoardSPDR.h"
#include "text/LocalizationManager.h"

namespace Spider {

namespace {

void StopTimer(BoardSPDR* board) {
    if (board && board->Views().indicators && board->Views().indicators->timer)
        board->Views().indicators->timer->Stop();
}

void PlayTimer(BoardSPDR* board) {
    if (board && board->Views().indicators && board->Views().indicators->timer)
        board->Views().indicators->timer->Play();
}

}  // namespace

// ================================================================== board menu

void BoardMenu::Start() {
    Initialize();
    UpdateButtons();
}

void BoardMenu::Initialize() {
    if (isInitialized) return;
    isInitialized = true;
    SetGameManagerLink();
    if (button) button->onClick.Add([this] { OnButtonClick(); });
    if (back) back->onClick.Add([this] { Hide(); });
    Hide();
}

std::string BoardMenu::Phrase(const std::string& key) const { return Spider::Phrase(key); }

void BoardMenu::SetCaption(engine::ButtonView* b, const std::string& text) {
    if (auto* t = b ? b->Caption() : nullptr) t->text = text;
}

bool BoardMenu::IsOpen() const { return menuPanel && menuPanel->activeSelf(); }

void BoardMenu::OnButtonClick() {
    if (!menuPanel) return;
    const bool open = !IsOpen();
    menuPanel->SetActive(open);
    if (back) back->SetActive(open);
    // Open, the menu is drawn in front of the table; closed, it is out of the way.
    if (open) {
        if (back) back->SetAsLastSibling();
        menuPanel->SetAsLastSibling();
    }
}

void BoardMenu::Hide() {
    if (menuPanel) menuPanel->SetActive(false);
    if (back) back->SetActive(false);
}

void BoardMenu::OnRedealClick() {
    if (board) board->RestartConfirm();
    Hide();
}

void BoardMenu::OnExitClick() { OnMainMenuClick(); }

void BoardMenu::OnMainMenuClick() {
    Hide();
    if (board) board->SaveGame();
    if (gm && gm->loader) gm->loader->LoadScene("MainMenu");
}

// ------------------------------------------------------------- Spider's menu

BoardMenuSPDR::~BoardMenuSPDR() {
    if (gm && gm->eventManager) {
        gm->eventManager->languageChanged.Remove(languageHandle_);
        gm->eventManager->colorSchemeChanged.Remove(colorHandle_);
    }
}

void BoardMenuSPDR::Initialize() {
    if (isInitialized) return;
    BoardMenu::Initialize();
    if (menuPanel && buttonTemplate) {
        // In the menu's order: start new game, deal by number, restart this
        // deal, show me how, settings, statistics, show help, quit.
        startnewgame = buttonTemplate(menuPanel, "btnStartNew");
        dealbynumber = buttonTemplate(menuPanel, "btnDealByNumber");
        redeal = buttonTemplate(menuPanel, "btnRestartThis");
        showhow = buttonTemplate(menuPanel, "btnShowHow");
        if (showhow) showhow->SetActive(false);
        settings = buttonTemplate(menuPanel, "btnSettings");
        statistics = buttonTemplate(menuPanel, "btnStatistics");
        showhelp = buttonTemplate(menuPanel, "btnShowHelp");
        exit = buttonTemplate(menuPanel, "btnQuit");
    }
    // Every entry clicks but the first two, which deal cards with their own sounds.
    for (auto* b : {dealbynumber, showhow, settings, statistics, showhelp, exit}) ClickSound::AddTo(b);
    if (startnewgame) startnewgame->onClick.Add([this] { OnStartNewGame(); });
    if (redeal) redeal->onClick.Add([this] { OnRedealClick(); });
    if (settings) settings->onClick.Add([this] { OnShowSettingsClick(); });
    if (statistics) statistics->onClick.Add([this] { OnStatisticsClick(); });
    if (showhelp) showhelp->onClick.Add([this] { OnShowHelpClick(); });
    if (exit) exit->onClick.Add([this] { OnExitClick(); });
    // A screen that is not part of the game yet is not offered.
    auto offer = [&](engine::ButtonView* b, const std::string& scene) {
        if (b) b->SetActive(!sceneExists || sceneExists(scene));
    };
    offer(settings, "Settings");
    offer(statistics, "Statistics");
    Localize();
    if (gm && gm->eventManager) {
        languageHandle_ = gm->eventManager->languageChanged.Add([this] { Localize(); });
        colorHandle_ = gm->eventManager->colorSchemeChanged.Add([this] { menuItemColorChange(); });
    }
}

void BoardMenuSPDR::Localize() {
    SetCaption(startnewgame, Phrase("_StartNew"));
    SetCaption(dealbynumber, Phrase("DealById_MenuEntry"));
    SetCaption(redeal, Phrase("_RestartThis"));
    SetCaption(showhow, Phrase("Demo_MenuEntry"));
    SetCaption(settings, Phrase("_Settings"));
    SetCaption(statistics, Phrase("_StatisticMainHeader"));
    SetCaption(showhelp, Phrase("BoardMenu_ShowHelp"));
    SetCaption(exit, Phrase("_Quit"));
}

void BoardMenuSPDR::menuItemColorChange() {}

void BoardMenuSPDR::OnStartNewGame() {
    Hide();
    if (board) board->NewGameConfirm();
}

void BoardMenuSPDR::OnRedealClick() {
    Hide();
    if (board) board->LoadStartGame(board->deal);
}

void BoardMenuSPDR::LeaveFor(const std::string& scene) {
    Hide();
    if (board) board->SaveGame();
    core::CrossSceneParameters parameters;
    parameters.PreviousScene = boardScene;
    if (gm && gm->loader) gm->loader->LoadScene(scene, parameters);
}

void BoardMenuSPDR::OnShowSettingsClick() { LeaveFor("Settings"); }
void BoardMenuSPDR::OnStatisticsClick() { LeaveFor("Statistics"); }

void BoardMenuSPDR::OnShowHelpClick() {
    Hide();
    if (board && board->Views().help) board->Views().help->Show();
}

// ================================================================== board help

void BoardHelp::Start() {
    SetGameManagerLink();
    if (panel) panel->onClick.Add([this] { ClosePanel(); });
    if (view()) view()->SetActive(false);
    // The very first run explains the table once (whichever of the board and
    // its help gets there first).
    if (gm && gm->isFirstRun) {
        gm->isFirstRun = false;
        Show();
        if (auto* a = AnalyticsManager::Of(gm)) a->LoadScene("BoardHelp");
    }
}

bool BoardHelp::IsShown() const { return view() && view()->activeSelf(); }

void BoardHelp::Show() {
    auto phrase = [&](engine::TextView* t, const std::string& key) {
        if (t) t->text = Spider::Phrase(key);
    };
    phrase(postponedCards, "BoardHelpPanel_PostponedCards");
    phrase(telekinesis, "MainMenu_GreetingText");
    phrase(menu, "BoardHelpPanel_Menu");
    phrase(cancelTurn, "BoardHelpPanel_CancelTurn");
    phrase(getPromText, "BoardHelpPanel_getPromt");
    phrase(dealPostponedCards, "BoardHelpPanel_DealPostponedCards");
    phrase(keys, "BoardHelpPanel_Keys");
    // The keys of the keyboard focus follow on a line of their own.
    if (keys) keys->text += "\n" + Spider::Phrase("BoardHelpPanel_KeysFocus");
    const bool portrait = gm && gm->isPortrait;
    if (postedCardsBoarder)
        postedCardsBoarder->rect.rotation = !portrait ? -90.0f : (gm && gm->isLeftHand) ? 180.0f : 0.0f;
    if (dealPostponedCards) dealPostponedCards->SetActive(portrait);
    if (dealPostponedCardsBorder) {
        dealPostponedCardsBorder->SetActive(portrait && dealButton && dealButton->ActiveInHierarchy());
        // The frame lies round the deal button wherever the hand put it.
        if (dealPostponedCardsBorder->activeSelf()) {
            const engine::Rect r = dealButton->WorldRect();
            const engine::Vec2 scale = dealPostponedCardsBorder->parent()
                                           ? dealPostponedCardsBorder->parent()->WorldScale()
                                           : engine::Vec2{1, 1};
            constexpr float kMargin = 2;  // the button may stand at the very edge of the window
            dealPostponedCardsBorder->rect.sizeDelta = {
                r.Width() / (scale.x > 0 ? scale.x : 1) + 2 * kMargin,
                r.Height() / (scale.y > 0 ? scale.y : 1) + 2 * kMargin};
            dealPostponedCardsBorder->SetWorldPosition(r.Center());
        }
    }
    if (view()) {
        view()->SetActive(true);
        view()->SetAsLastSibling();
    }
    StopTimer(board);
}

void BoardHelp::ClosePanel() {
    PlayTimer(board);
    if (view()) view()->SetActive(false);
}

// ================================================================== profile

void BoardProfileMenu::Start() { Initialize(); }

void BoardProfileMenu::Initialize() {
    if (isInitialized) return;
    isInitialized = true;
    SetGameManagerLink();
    if (button) button->onClick.Add([this] { OnButtonClick(); });
    if (backBtn) backBtn->onClick.Add([this] { OnButtonClick(); });
    if (back) back->onClick.Add([this] { OnButtonClick(); });
    if (helpBtn)
        helpBtn->onClick.Add([this] {
            HidePanel();
            if (helpPanel) helpPanel->Show();
        });
    if (menuPanel) menuPanel->SetActive(false);
    if (back) back->SetActive(false);
}

bool BoardProfileMenu::IsOpen() const { return menuPanel && menuPanel->activeSelf(); }

void BoardProfileMenu::OnButtonClick() {
    if (IsOpen()) {
        HidePanel();
        if (board) board->StartAutoHint();
    } else {
        if (board) board->StopAutoHint();
        ShowPanel();
    }
}

void BoardProfileMenu::Refresh() {
    if (!figures) return;
    const Figures f = figures();
    if (level) level->text = Spider::Phrase("_Level") + " " + std::to_string(f.level);
    if (experience) experience->text = std::to_string(f.experience) + " / " + std::to_string(f.nextLevelAt);
    if (progress) progress->rect.anchorMax.x = std::clamp(f.share, 0.0f, 1.0f);
}

void BoardProfileMenu::ShowPanel() {
    engine::Log::Info("Show Profile");
    Refresh();
    if (back) {
        back->SetActive(true);
        back->SetAsLastSibling();
    }
    if (menuPanel) {
        menuPanel->SetActive(true);
        menuPanel->SetAsLastSibling();
    }
    StopTimer(board);
}

void BoardProfileMenu::HidePanel() {
    engine::Log::Info("Hide Profile");
    if (back) back->SetActive(false);
    if (menuPanel) menuPanel->SetActive(false);
    PlayTimer(board);
}

}  // namespace Spider
