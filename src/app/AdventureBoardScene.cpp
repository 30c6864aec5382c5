#include "app/AdventureBoardScene.h"

#include "adventure/AdventureBoardMenu.h"
#include "adventure/AdventureBoardSPDR.h"
#include "app/Scenes.h"
#include "ui/DialogControl.h"

namespace app {

namespace {

// A point's victory brings no experience, so its panel shows no experience line.
class AdventureDialogControl : public Spider::DialogControl {
public:
    void ShowWinGame(const Spider::GameIndicators* indicators, const std::string& rule) override {
        DialogControl::ShowWinGame(indicators, rule);
        if (vict_coins) vict_coins->SetActive(false);
    }
};

}  // namespace

void BuildAdventureBoard(engine::Scene& scene) {
    BoardParts parts;
    parts.board = [](engine::View* panel) { return panel->AddComponent<Kestrune::AdventureBoardSPDR>(); };
    parts.menu = [](engine::View* panel) { return panel->AddComponent<Kestrune::AdventureBoardMenu>(); };
    parts.dialog = [](engine::View* panel) { return panel->AddComponent<AdventureDialogControl>(); };
    BuildBoardScene(scene, parts);
}

}  // namespace app
