#include "app/LoadingScreen.h"

#include "app/Scenes.h"
#include "core/GameLoader.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "text/LocalizationManager.h"

namespace app {

void LoadingScreen::Start() {
    auto* rt = engine::Runtime::Instance();
    if (!rt) return;
    if (!core::GameManager::instance) {
        engine::View* host = rt->persistentRoot()->AddChild<engine::View>("GameManager");
        auto* manager = host->AddComponent<Spider::GameManagerSPDR>();
        manager->links.cardTemplate = MakeCardView;
        manager->Awake();
    }
    SetGameManagerLink();
    // The texts are read while the game manager starts, just above.
    if (title && gm && Spider::Game(gm)->localizationManager)
        title->text = Spider::Phrase("MainMenu_NameOfGame");
    // A portrait screen shows the logo three times as large (the loader's
    // Initialize): there its box and its name are a third as large, so that the
    // game's name stays on the narrow screen.
    if (logo && gm && gm->isPortrait) {
        logo->rect.sizeDelta = {220, 110};
        if (title) title->fontSize = 30;
    }
    if (gm && gm->loader) {
        gm->loader->logoPanel = logo;
        gm->loader->Initialize();
    }
}

void LoadingScreen::Update() {
    if (!gm || !gm->loader) return;
    if (bar) bar->SetValue(gm->loader->slider.value, false);
    // The check started no board: this screen opens the main menu.
    if (gm->startupFinished && !gm->firstSceneStarted && !mainMenuAsked_) {
        mainMenuAsked_ = true;
        gm->loader->StartLoadMainMenu();
    }
}

}  // namespace app
