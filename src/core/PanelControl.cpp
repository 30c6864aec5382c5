#include "core/PanelControl.h"

#include <utility>

#include "core/CrossSceneParameters.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "engine/Runtime.h"

namespace core {

void PanelControl::Initialize() {
    if (dialogControl) dialogControl->InitializeDialog();
    if (!isInitialized) {
        SetGameManagerLink();
        isInitialized = true;
        if (gm) gm->SetFrameRate(isFrameRateSensitive);
    }
    if (separatorLine) separatorLine->SetActive(gm && gm->isPortrait);
}

void PanelControl::Enable() {
    Initialize();
    if (view()) view()->SetActive(true);
    if (gm) gm->SetFrameRate(isFrameRateSensitive);
}

void PanelControl::Enable(const std::string& previousPanel) {
    Enable();
    GameManager* g = gm ? gm : GameManager::instance;
    if (g && g->loader) g->loader->SceneParameters().PreviousScene = previousPanel;
}

void PanelControl::Disable() {
    if (view()) view()->SetActive(false);
}

void PanelControl::Show() {
    Enable();
    if (view()) view()->SetActive(true);
}

void PanelControl::Update() {
    auto* rt = engine::Runtime::Instance();
    if (!rt || !rt->input().BackPressed()) return;
    if (dialogControl && dialogControl->IsOpen())
        dialogControl->OnBackKey();
    else
        EscapePressed();
}

void PanelControl::EscapePressed() { ReturnToPreviousScene(); }

void PanelControl::ReturnToPreviousScene() {
    GameManager* g = gm ? gm : GameManager::instance;
    if (!g || !g->loader) return;
    CrossSceneParameters& mine = g->loader->SceneParameters();
    const std::string target = mine.PreviousScene.value_or("Board");
    mine.PreviousScene.reset();  // the way back is taken once
    // The way back hands on the level of the main menu to come back to, for the
    // way back to the menu alone: it is not kept for a later visit.
    CrossSceneParameters back;
    if (target == "MainMenu") back.MainMenuState = mine.MainMenuState;
    g->loader->LoadScene(target, std::move(back));
}

}  // namespace core
