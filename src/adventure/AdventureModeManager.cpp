#include "adventure/AdventureModeManager.h"

#include "core/PlayerPrefs.h"

namespace Spider {

// Until the map takes the reports over, the point's deal is kept where the map keeps
// it and the result waits for the map.
void AdventureModeManager::SaveCurrentDeal(const Deal& adventureDeal) {
    core::PlayerPrefs::SetString("_adventureDeal", adventureDeal.ToJson());
    core::PlayerPrefs::SetString("_adventureDealID", adventureDeal.Id());
    if (playing) playing->dealID = adventureDeal.Id();
}

void AdventureModeManager::SetWinRewords() { pendingResult = AdventureResult::Won; }

void AdventureModeManager::MineFail() { pendingResult = AdventureResult::Lost; }

}  // namespace Spider
