#include "adventure/MapMenuAdventure.h"

#include "adventure/Adventures2Control.h"
#include "adventure/Adventures2Key.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "engine/Routine.h"
#include "sound/ClickSound.h"
#include "text/LocalizationManager.h"

namespace Spider {

MapMenuAdventure::~MapMenuAdventure() {
    if (gm && gm->eventManager) {
        if (languageHandle_) gm->eventManager->languageChanged.Remove(languageHandle_);
        if (colorHandle_) gm->eventManager->colorSchemeChanged.Remove(colorHandle_);
    }
}

void MapMenuAdventure::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    SetGameManagerLink();
    if (button) button->onClick.Add([this] { OnButtonClick(); });
    if (back) back->onClick.Add([this] { ShowMenu(false); });
    if (entryTemplate && entriesRoot) {
        newgame = entryTemplate(entriesRoot, "_StartNew");
        help = entryTemplate(entriesRoot, "BoardMenu_Help");
        exit_ = entryTemplate(entriesRoot, "BoardMenu_Quit");
        newgame->onClick.Add([this] { OnNewAdventureGame(); });
        help->onClick.Add([this] { OnHelpAdventure(); });
        exit_->onClick.Add([this] { OnExitAdventure(); });
        for (auto* b : {newgame, help, exit_}) ClickSound::AddTo(b);
    }
    Localize();
    auto applyPicture = [this] {
        for (auto* b : {newgame, help, exit_})
            if (b && !MenuItemImage.empty()) b->picture = MenuItemImage;
    };
    applyPicture();
    if (gm && gm->eventManager) {
        languageHandle_ = gm->eventManager->languageChanged.Add([this] { Localize(); });
        colorHandle_ = gm->eventManager->colorSchemeChanged.Add(applyPicture);
    }
    ShowMenu(false);
}

void MapMenuAdventure::Localize() {
    auto caption = [](engine::ButtonView* b, const std::string& text) {
        if (b && b->Caption()) b->Caption()->text = text;
    };
    caption(newgame, Phrase("_StartNew"));
    caption(help, Phrase("BoardMenu_Help"));
    caption(exit_, Phrase("BoardMenu_Quit"));
}

void MapMenuAdventure::OnButtonClick() { ShowMenu(!IsOpen()); }

void MapMenuAdventure::ShowMenu(bool show) {
    if (menuPanel) menuPanel->SetActive(show);
    if (back) back->SetActive(show);
}

bool MapMenuAdventure::IsOpen() const { return menuPanel && menuPanel->activeSelf(); }

engine::Routine MapMenuAdventure::HideAfter(double seconds) {
    co_await engine::Seconds(seconds);
    ShowMenu(false);
}

void MapMenuAdventure::OnNewAdventureGame() {
    if (adventure) adventure->StartNewMession();
    StartCoroutine(HideAfter(0.2));
}

void MapMenuAdventure::OnHelpAdventure() {
    ShowMenu(false);
    if (adventure && adventure->help) adventure->help->Show();
}

void MapMenuAdventure::OnExitAdventure() {
    if (adventure) adventure->Quite();
    ShowMenu(false);
}

// ------------------------------------------------------------------ the help panel

void AdventureHelp::Initialize() {
    SetGameManagerLink();
    if (btnBack) {
        btnBack->onClick.RemoveAll();
        btnBack->onClick.Add([this] { ClosePanel(); });
    }
}

void AdventureHelp::Show() {
    if (!view()) return;
    view()->SetAsLastSibling();
    if (txtMainRule) txtMainRule->text = Phrase(Adventures2Key::_Adventure_HelpPanel_mainRule);
    if (txtMenu) txtMenu->text = Phrase(Adventures2Key::_Adventure_HelpPanel_menu);
    view()->SetActive(true);
}

void AdventureHelp::ClosePanel() {
    if (view()) view()->SetActive(false);
}

bool AdventureHelp::IsShown() const { return view() && view()->activeSelf(); }

}  // namespace Spider
