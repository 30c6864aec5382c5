#pragma once
// The adventure screen's controller: shows the map, starts a mission or
// restores the saved one, takes the results of a point's game (a deal
// attached, the game won, the game lost or abandoned), ends the mission when
// the finish is reached or no playable point is left, and deletes the save
// when a mission ends.
#include <memory>
#include <optional>
#include <string>

#include "adventure/AdventureSettingsControl.h"
#include "adventure/DialogAdventure.h"
#include "adventure/GridMapControl.h"
#include "adventure/MapMenuAdventure.h"
#include "core/PanelControl.h"

namespace Spider {

class Deal;
class Adventure2SettingsPanel;

class Adventures2Control : public core::PanelControl {
public:
    GridMapControl* minigGridMap = nullptr;
    DialogAdventure* dialog = nullptr;
    MapMenuAdventure* mapMenu = nullptr;
    AdventureHelp* help = nullptr;
    Adventure2SettingsPanel* tuning = nullptr;  // the tuning panel, in a test build only
    AdventureSettingsControl settings;
    bool isLoaded = false;
    bool isEnabled = false;
    AdventureDifficult dfclt = AdventureDifficult::Normal;
    bool isMissionEnd = false;
    bool builtPortrait = false;  // the orientation the screen's views were made for

    ~Adventures2Control() override;

    void Initialize() override;
    void Enable() override { Initialize(); }
    void Show() override;
    void Hide() override;
    void Disable() override { Hide(); }
    void Update() override;
    // The back key: saves the map first, then leaves the screen.
    void EscapePressed() override;
    void OnOrientationChange();

    void LoadGame();
    void StartNewGame(AdventureDifficult dffclt);
    void StartEasyGame() { StartNewGame(AdventureDifficult::Easy); }
    void StartNormalGame() { StartNewGame(AdventureDifficult::Normal); }
    void StartHardGame() { StartNewGame(AdventureDifficult::Hard); }
    void StartNewMession();
    void Quite();

    // The results of the current point's game.
    void SaveCurrentDeal(const Deal& adventureDeal);
    void SetWinRewords();
    void MineFail();
    void EndGame(bool isWin);
    void DeleteSave();

    // Plays a point: hands its game to the adventure board and opens the board.
    void PlayPoint(PointControl* point);
    // A point was touched: the dialog of its state.
    void OnPointTouched(PointControl& point);

    void OnRemoteConfigApply();
    bool AdventureIsEnabled() const;
    void ChechAppVersion();

    // True once Initialize ran (EndGame clears it, so the next Show starts over).
    bool IsControlInitialized() const { return initialized_; }

private:
    engine::Routine NewMissionRoutine();
    engine::Routine QuitRoutine();
    void SaveMap();
    // The results the board left while the map was closed; true when one was applied.
    bool ApplyPendingResults();
    bool initialized_ = false;
    int orientationHandle_ = 0, remoteHandle_ = 0;
};

}  // namespace Spider
