#include "adventure/AdventureModeManager.h"

#include "adventure/Adventures2Control.h"
#include "adventure/Adventures2Key.h"
#include "core/PlayerPrefs.h"

namespace Spider {

namespace {

using Keys = Adventures2Key::Prefs;

// The waiting result is kept in the store too, so that a game closed on the
// board's result still shows it on the map next time.
void KeepResult(AdventureResult result) {
    core::PlayerPrefs::SetInt(Keys::pendingResult, static_cast<int>(result));
}

}  // namespace

Adventures2Control* AdventureModeManager::Map() const {
    auto* map = dynamic_cast<Adventures2Control*>(adventures2);
    return map && map->isLoaded && map->IsControlInitialized() ? map : nullptr;
}

void AdventureModeManager::SaveCurrentDeal(const Deal& adventureDeal) {
    if (playing) playing->dealID = adventureDeal.Id();
    if (Adventures2Control* map = Map()) {
        map->SaveCurrentDeal(adventureDeal);
        return;
    }
    // Until the map opens again, the point's deal is kept where the map keeps it.
    core::PlayerPrefs::SetString(Keys::adventureDeal, adventureDeal.ToJson());
    core::PlayerPrefs::SetString(Keys::adventureDealID, adventureDeal.Id());
    pendingDeal = adventureDeal;
}

void AdventureModeManager::SetWinRewords() {
    if (Adventures2Control* map = Map()) {
        map->SetWinRewords();
        return;
    }
    pendingResult = AdventureResult::Won;
    KeepResult(pendingResult);
}

void AdventureModeManager::MineFail() {
    if (Adventures2Control* map = Map()) {
        map->MineFail();
        return;
    }
    pendingResult = AdventureResult::Lost;
    KeepResult(pendingResult);
}

AdventureResult AdventureModeManager::TakePendingResult() {
    AdventureResult result = pendingResult;
    if (result == AdventureResult::None) {
        const int stored = core::PlayerPrefs::GetInt(Keys::pendingResult, 0);
        if (stored == static_cast<int>(AdventureResult::Won) ||
            stored == static_cast<int>(AdventureResult::Lost))
            result = static_cast<AdventureResult>(stored);
    }
    pendingResult = AdventureResult::None;
    if (core::PlayerPrefs::HasKey(Keys::pendingResult)) core::PlayerPrefs::DeleteKey(Keys::pendingResult);
    return result;
}

}  // namespace Spider
