#include "adventure/AdventureBoardMenu.h"

#include "adventure/AdventureBoardSPDR.h"
#include "engine/Log.h"
#include "sound/ClickSound.h"

namespace Kestrune {

namespace {

// The entry does what it is given now, with its click still sounding.
void Replace(engine::ButtonView* entry, std::function<void()> action) {
    if (!entry) return;
    entry->onClick.RemoveAll();
    if (auto* sound = entry->GetComponent<Spider::ClickSound>())
        entry->onClick.Add([sound] { sound->Play(); });
    entry->onClick.Add(std::move(action));
}

}  // namespace

AdventureBoardSPDR* AdventureBoardMenu::Board() const { return dynamic_cast<AdventureBoardSPDR*>(board); }

void AdventureBoardMenu::Initialize() {
    if (isInitialized) return;
    BoardMenuSPDR::Initialize();
    // The screens opened from here come back to this table.
    boardScene = "AdventureBoard";
    Replace(exit, [this] { OnAdventureQuitClick(); });
    Replace(settings, [this] { OnShowSettingsClick(); });
    ShowMainBtns();
}

void AdventureBoardMenu::Localize() {
    BoardMenuSPDR::Localize();
    SetCaption(settings, Phrase("AdventureBoard_SaveGame"));
    SetCaption(exit, Phrase("AdventureBoard_GiveUp"));
}

void AdventureBoardMenu::HideAllBtns() {
    for (auto* b : {redeal, startnewgame, dealbynumber, statistics, showhelp, settings, exit})
        if (b) b->SetActive(false);
}

void AdventureBoardMenu::ShowMainBtns() {
    HideAllBtns();
    Localize();
    for (auto* b : {redeal, showhelp, settings, exit})
        if (b) b->SetActive(true);
    // The statistics are offered once the game has their screen.
    if (statistics) statistics->SetActive(!sceneExists || sceneExists("Statistics"));
    FitPanel();
}

void AdventureBoardMenu::FitPanel() {
    engine::View* list = exit ? exit->parent() : nullptr;
    auto* layout = dynamic_cast<engine::LayoutGroup*>(list);
    if (!menuPanel || !layout) return;
    float height = 2 * layout->padding;
    int shown = 0;
    for (const auto& child : layout->children())
        if (child->activeSelf()) {
            height += child->rect.sizeDelta.y + (shown > 0 ? layout->spacing : 0);
            ++shown;
        }
    menuPanel->rect.sizeDelta.y = height;
}

void AdventureBoardMenu::OnRedealClick() {
    // A point whose result is in has no game left to restart.
    if (AdventureBoardSPDR* b = Board(); b && b->ResultReported()) {
        Hide();
        b->ReturnToMap();
        return;
    }
    BoardMenuSPDR::OnRedealClick();
}

void AdventureBoardMenu::OnAdventureQuitClick() {
    if (leaving_) return;
    leaving_ = true;
    StartCoroutine(QuitRoutine());
}

engine::Routine AdventureBoardMenu::QuitRoutine() {
    AdventureBoardSPDR* b = Board();
    if (b) b->AbandonPoint();
    co_await engine::Seconds(kCloseDelay);
    Hide();
    if (b) b->ReturnToMap();
}

void AdventureBoardMenu::OnShowSettingsClick() { StartCoroutine(SaveRoutine()); }

engine::Routine AdventureBoardMenu::SaveRoutine() {
    AdventureBoardSPDR* b = Board();
    if (b) {
        b->SaveGame();
        if (b->mine) engine::Log::Info("Adventure point game " + b->mine->mineId + " saved");
    }
    co_await engine::Seconds(kCloseDelay);
    Hide();
}

}  // namespace Kestrune
