#pragma once
// The menu of the adventure board: the regular board menu without a new game
// (a point has the one game), whose quit gives the point up and whose second
// entry saves the game and stays on the table.
#include "engine/Routine.h"
#include "spider/BoardMenu.h"

namespace Kestrune {

class AdventureBoardSPDR;

class AdventureBoardMenu : public Spider::BoardMenuSPDR {
public:
    static constexpr double kCloseDelay = 0.2;  // the menu stays this long after a press

    void Initialize() override;
    void Localize() override;
    void OnRedealClick() override;

    // Quit: the point's deal goes, the point is lost, and the player is back on the map.
    void OnAdventureQuitClick();
    // Save: the game is saved and the table stays.
    void OnShowSettingsClick();
    void HideAllBtns();
    // Every entry but the new game.
    void ShowMainBtns();

private:
    AdventureBoardSPDR* Board() const;
    engine::Routine QuitRoutine();
    engine::Routine SaveRoutine();
    // The panel is as tall as the entries it shows.
    void FitPanel();
    bool leaving_ = false;
};

}  // namespace Kestrune
