#pragma once
// The adventure mode's link between the map and the adventure board. The map and the
// board live in scenes of their own ("Adventure" and "AdventureBoard"), so what one
// hands to the other is kept here, on the game manager, across the change of scene.
#include <optional>
#include <string>

#include "core/GameComponent.h"
#include "deals/Deal.h"

namespace Spider {

class Adventures2Control;

// The point game the map hands to the adventure board when a point is played.
struct AdventurePointGame {
    std::string mineId;    // the point game's identifier
    std::string ruleCode;  // "XY": X the difficulty of the new deal, Y the rule variant
    std::string dealID;    // the deal already attached to the point, empty for none
};

// What the adventure board reports back; the map applies it when it opens again.
enum class AdventureResult { None, Won, Lost };

class AdventureModeManager : public core::GameComponent {
public:
    core::GameComponent* adventures2 = nullptr;

    // Set by the map's play action (and by a restored mission's continue), read by the
    // adventure board when it prepares its table.
    std::optional<AdventurePointGame> playing;
    // The result of the point's game, waiting for the map.
    AdventureResult pendingResult = AdventureResult::None;
    // The deal the board attached while the map was closed, waiting for the map.
    std::optional<Deal> pendingDeal;

    virtual void Initialize() { SetGameManagerLink(); }

    // The board's three reports. Each reaches the map at once when the map is there,
    // and otherwise waits for it; the map's own SaveCurrentDeal, SetWinRewords and
    // MineFail do the work.
    virtual void SaveCurrentDeal(const Deal& adventureDeal);
    virtual void SetWinRewords();
    virtual void MineFail();

    // The map on screen with its mission built, or none.
    Adventures2Control* Map() const;
    // The waiting result, taken: the one reported in this run, or one a run that
    // ended before the map opened again left in the store.
    AdventureResult TakePendingResult();
};

}  // namespace Spider
