/*
 * Runs the map screen of the adventure: it makes or restores a mission, sends the chosen point to
 * the board's scene and applies what the board reported once the map is open again. Show is the
 * way in and picks LoadGame or StartNewGame by the saved flag; LoadGame then attaches a waiting
 * deal and applies a waiting result. SetWinRewords and MineFail work on the grid's current point
 * and end the mission through EndGame when it is decided. The store is the link between two
 * openings of the map, so the map is saved before a scene change.
 */
#include "adventure/Adventures2Control.h"

#include "adventure/Adventure2SettingsPanel.h"
#include "adventure/AdventureModeManager.h"
#include "adventure/Adventures2Key.h"
#include "core/AppSettings.h"
#include "core/CrossSceneParameters.h"
#include "core/ErrorReporter.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "deals/Deal.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "services/AnalyticsManager.h"
#include "services/RemoteConfigManager.h"
#include "text/LocalizationManager.h"

namespace Spider {

namespace {

using Keys = Adventures2Key::Prefs;

core::ErrorReporter* Reporter(core::GameManager* gm) { return gm ? gm->errorReporter : nullptr; }

// Null for a missing manager as well as for one without analytics, so callers need a single test.
AnalyticsManager* Analytics(core::GameManager* gm) { return gm ? Game(gm)->analyticsManager : nullptr; }

}  // namespace

// The event callbacks hold a bare pointer to this object, so they have to be removed before it
// goes. The manager's link is cleared only while it still points here, since another map control
// may have put itself there in the meantime.
Adventures2Control::~Adventures2Control() {
    if (gm && gm->eventManager && orientationHandle_)
        gm->eventManager->orientationChanged.Remove(orientationHandle_);
    if (gm && Game(gm)->remoteConfig && remoteHandle_)
        Game(gm)->remoteConfig->LoadEvent.Remove(remoteHandle_);
    if (gm && Game(gm)->adventureModeManager && Game(gm)->adventureModeManager->adventures2 == this)
        Game(gm)->adventureModeManager->adventures2 = nullptr;
}

// Runs in full once, and again after EndGame has cleared initialized_. The handles survive such a
// second run, and the tests on them keep the events from being subscribed twice.
void Adventures2Control::Initialize() {
    if (initialized_) return;
    PanelControl::Initialize();
    if (!gm) SetGameManagerLink();
    settings.Initialize();
    if (minigGridMap) {
        minigGridMap->settings = &settings;
        minigGridMap->onPointTouched = [this](PointControl& p) { OnPointTouched(p); };
        minigGridMap->Initialize();
    }
    if (mapMenu) {
        mapMenu->adventure = this;
        mapMenu->Initialize();
    }
    if (help) help->Initialize();
    if (dialog) {
        dialog->adventure = this;
        dialog->Initialize();
    }
    initialized_ = true;
    // Makes the next Show build the map; until it is set again, the manager's Map() gives none and
    // the board's reports wait.
    isLoaded = false;
    if (gm) {
        if (Game(gm)->adventureModeManager) Game(gm)->adventureModeManager->adventures2 = this;
        builtPortrait = gm->isPortrait;
        if (gm->eventManager && !orientationHandle_)
            orientationHandle_ = gm->eventManager->orientationChanged.Add([this] { OnOrientationChange(); });
        // Fresh presets from the remote configuration are kept for the next mission.
        if (Game(gm)->remoteConfig && !remoteHandle_)
            remoteHandle_ = Game(gm)->remoteConfig->LoadEvent.Add([this] { OnRemoteConfigApply(); });
    }
    // Has to come before Show reads the saved flag, so that a map kept by another app version is
    // dropped and not loaded.
    ChechAppVersion();
}

void Adventures2Control::Show() {
    core::Guard(Reporter(gm), "[ShowAdventure]", core::LogError, [&] {
        PanelControl::Show();
        if (gm) gm->SetFrameRate(true);
        if (minigGridMap) minigGridMap->Show();
        // A map that is already built is only shown again; reading the store here would undo
        // changes not saved yet.
        if (isLoaded) return;
        if (minigGridMap) minigGridMap->Clear();
        if (core::PlayerPrefs::GetBool(Keys::savedAdventure, false))
            LoadGame();
        else
            StartNewGame(AdventureDifficult::Normal);
        // Set only after the map has been built. If building throws, it stays false and the next
        // Show tries again.
        isLoaded = true;
        // A result the board reported while the map was closed comes after a
        // new map only to be let go: it belonged to a mission that is gone.
        if (gm && Game(gm)->adventureModeManager) {
            // After a restored map both are already empty, because LoadGame took them in
            // ApplyPendingResults. They can still hold something when a new mission was started
            // instead.
            Game(gm)->adventureModeManager->TakePendingResult();
            Game(gm)->adventureModeManager->pendingDeal.reset();
        }
    });
}

// isLoaded is left alone, so the next Show brings the same map back without reading the store.
void Adventures2Control::Hide() {
    if (minigGridMap) minigGridMap->Hide();
    if (view()) view()->SetActive(false);
}

void Adventures2Control::Update() {
    // A window turned to the other shape gets the screen built for it.
    if (gm && initialized_ && gm->isPortrait != builtPortrait) {
        // Updated first, so that the following frames do not save and reload again for the same
        // turn.
        builtPortrait = gm->isPortrait;
        SaveMap();
        OnOrientationChange();
        if (auto* rt = engine::Runtime::Instance(); rt && !rt->scenes().IsLoading())
            rt->scenes().LoadScene("Adventure");
        // The back key is not looked at in this frame, as the screen is about to be replaced.
        return;
    }
    auto* rt = engine::Runtime::Instance();
    if (!rt || !rt->input().BackPressed()) return;
    // The back key lets go of what lies over the map first.
    if (tuning && tuning->view() && tuning->view()->ActiveInHierarchy()) {
        tuning->view()->SetActive(false);
    } else if (help && help->IsShown()) {
        help->ClosePanel();
    } else if (mapMenu && mapMenu->IsOpen()) {
        mapMenu->ShowMenu(false);
    } else if (dialog && dialog->IsOpen()) {
        dialog->Close();
    } else {
        // Reached only when none of the four is open, so one press closes one thing: with help
        // shown over an open menu, the first press closes the help and the next one the menu.
        EscapePressed();
    }
}

void Adventures2Control::EscapePressed() {
    // Always in this order: the map is saved before the scene goes.
    SaveMap();
    PanelControl::EscapePressed();
}

void Adventures2Control::SaveMap() {
    // Only a map that is there: a map given up or not made yet has no points.
    if (!minigGridMap || minigGridMap->_points.empty() || isMissionEnd) return;
    // isMissionEnd matters in the test above: the grid still has its points after EndGame, and
    // saving them would bring back the mission whose save was just deleted.
    core::Guard(Reporter(gm), "[SaveAdventure]", core::LogWarning, [&] { minigGridMap->SaveToPrefs(); });
}

// The next Show then builds the map from the store, so unsaved changes would be lost; Update saves
// the map before calling this. Before Initialize there is nothing to build again.
void Adventures2Control::OnOrientationChange() {
    if (initialized_) isLoaded = false;
}

// ------------------------------------------------------------------ missions

void Adventures2Control::LoadGame() {
    const bool restored = core::Guard(Reporter(gm), "[LoadGameAdventure]", core::LogWarning, [&] {
        minigGridMap->LoadFromPrefs();
        minigGridMap->Show();
    });
    if (!restored) {
        // A damaged map is given up: the player gets a new one.
        StartNewGame(AdventureDifficult::Normal);
        // Waiting reports are not applied to the new mission; Show drops them.
        return;
    }
    if (auto* a = Analytics(gm)) a->AdventureLoadGame();
    // An applied result has already brought its own message or ended the mission, so the offer to
    // continue the point is left out.
    if (ApplyPendingResults()) return;
    // The manager's playing record lives in memory only and is empty in a new run. It is filled
    // again from the restored current point, so that the board knows which game to continue.
    if (PointControl* cur = minigGridMap->GetCurPoint()) {
        if (gm && Game(gm)->adventureModeManager)
            Game(gm)->adventureModeManager->playing = AdventurePointGame{
                std::to_string(cur->mineControl.id), cur->mineControl.rule, cur->mineControl.dealID};
        if (!cur->isBlockage && !cur->isDone && dialog) dialog->ShowContinuePoint(cur);
    }
}

// Attaches the deal before it applies the result, because SetWinRewords and MineFail report the
// point's dealID to analytics and save the point with it. Returns true only when a result was
// applied.
bool Adventures2Control::ApplyPendingResults() {
    if (!gm || !Game(gm)->adventureModeManager) return false;
    AdventureModeManager* manager = Game(gm)->adventureModeManager;
    if (manager->pendingDeal) {
        // Copied first, since reset destroys the deal inside the optional.
        const Deal deal = *manager->pendingDeal;
        manager->pendingDeal.reset();
        if (minigGridMap->GetCurPoint()) SaveCurrentDeal(deal);
    } else if (PointControl* cur = minigGridMap->GetCurPoint();
               cur && cur->mineControl.dealID.empty() &&
               !core::PlayerPrefs::GetString(Keys::adventureDealID).empty()) {
        // The game was closed while the point was played: its deal is in the
        // store only, and the point takes it, so that its game goes on.
        core::Guard(Reporter(gm), "[LoadGameAdventure]", core::LogWarning, [&] {
            SaveCurrentDeal(Deal::FromJson(core::PlayerPrefs::GetString(Keys::adventureDeal)));
        });
    }
    // Taking the result also removes it from the store, so it counts once. Without a current point
    // it is let go.
    const AdventureResult result = manager->TakePendingResult();
    if (result == AdventureResult::None || !minigGridMap->GetCurPoint()) return false;
    if (result == AdventureResult::Won)
        SetWinRewords();
    else
        MineFail();
    return true;
}

void Adventures2Control::StartNewGame(AdventureDifficult dffclt) {
    // The old mission's save and deal go before the grid makes the new map.
    DeleteSave();
    isMissionEnd = false;  // a new mission is saved on the way out again
    if (minigGridMap) minigGridMap->StartNewGame(static_cast<int>(dffclt));
    // Kept for EndGame, which names the difficulty when it reports the end of the mission.
    dfclt = dffclt;
    // A store without this key counts as a first run, so the help opens by itself with the first
    // mission only.
    if (core::PlayerPrefs::GetBool(Keys::isFirstRun, true)) {
        if (help) help->Show();
        core::PlayerPrefs::SetBool(Keys::isFirstRun, false);
    }
    if (auto* a = Analytics(gm)) a->AdventureStartNewMission();
}

void Adventures2Control::StartNewMession() { StartCoroutine(NewMissionRoutine()); }

engine::Routine Adventures2Control::NewMissionRoutine() {
    co_await engine::Seconds(0.2);
    // Does nothing when the running mission has not ended, because initialized_ is then still set.
    Initialize();  // again after a mission's end: the presets are read afresh
    if (minigGridMap) {
        minigGridMap->Show();
        minigGridMap->Initialize();
    }
    StartNewGame(AdventureDifficult::Normal);
    // Initialize may have cleared it and Show is not on this path. Left false, the next Show would
    // build the map a second time and the board's reports would wait.
    isLoaded = true;
}

void Adventures2Control::Quite() { StartCoroutine(QuitRoutine()); }

engine::Routine Adventures2Control::QuitRoutine() {
    // Saved before the wait, so the map is already in the store if the screen goes away during it.
    SaveMap();
    co_await engine::Seconds(0.2);
    // The way out of the adventure leads to the main menu.
    if (gm && gm->loader) gm->loader->LoadScene("MainMenu");
}

// The deal has to go with the map: ApplyPendingResults takes a stored deal id as the sign of an
// interrupted game and would attach the old deal to a point of the new mission. The presets stay.
void Adventures2Control::DeleteSave() {
    core::PlayerPrefs::SetBool(Keys::savedAdventure, false);
    GridMapControl::DeleteSave();
    core::PlayerPrefs::SetString(Keys::adventureDeal, "");
    core::PlayerPrefs::SetString(Keys::adventureDealID, "");
}

void Adventures2Control::EndGame(bool isWin) {
    DeleteSave();
    if (dialog) {
        if (isWin)
            dialog->WinGameMessage();
        else
            dialog->LooseGameMessage();
    }
    // Lets the next Initialize run in full, which NewMissionRoutine relies on to read the presets
    // again.
    initialized_ = false;
    // Blocks SaveMap until StartNewGame clears it, so that leaving the screen does not save the
    // ended mission.
    isMissionEnd = true;
    if (auto* a = Analytics(gm)) a->AdventureEndMission(isWin, DifficultyName(dfclt));
}

// ------------------------------------------------------------------ a point's game

void Adventures2Control::PlayPoint(PointControl* point) {
    if (!point || !minigGridMap) return;
    // Must come before the save: after the board's game, the deal and the result are applied to
    // the current point of the restored map.
    minigGridMap->SetCurPoint(point);
    if (gm && Game(gm)->adventureModeManager)
        Game(gm)->adventureModeManager->playing = AdventurePointGame{
            std::to_string(point->mineControl.id), point->mineControl.rule, point->mineControl.dealID};
    // The point and the map are saved before the board's scene takes the screen.
    SaveMap();
    auto* rt = engine::Runtime::Instance();
    if (rt && !rt->scenes().Has("AdventureBoard")) {
        // A game without the adventure board stays on the map rather than fade into nothing.
        if (gm) gm->Report("[PlayPoint]", "the adventure board is not part of this game", core::LogWarning);
        return;
    }
    if (gm && gm->loader) gm->loader->LoadScene("AdventureBoard");
}

// Keeps the deal in three places that must agree: the point's record, the two deal keys in the
// store and the manager's playing record. Without a current point nothing is written. A deal whose
// JSON holds a separator leaves s_Deal empty, but the point still gets its dealID.
void Adventures2Control::SaveCurrentDeal(const Deal& adventureDeal) {
    PointControl* cur = minigGridMap ? minigGridMap->GetCurPoint() : nullptr;
    if (!cur) return;
    cur->mineControl.dealID = adventureDeal.Id();
    const std::string json = adventureDeal.ToJson();
    // The point record cannot carry its own separators; such a deal stays in
    // "_adventureDeal" alone.
    cur->mineControl.s_Deal = json.find_first_of("/|") == std::string::npos ? json : std::string();
    core::PlayerPrefs::SetString(Keys::adventureDeal, json);
    core::PlayerPrefs::SetString(Keys::adventureDealID, cur->mineControl.dealID);
    // With the old id here, the board could take the point for one that has no deal yet.
    if (gm && Game(gm)->adventureModeManager && Game(gm)->adventureModeManager->playing)
        Game(gm)->adventureModeManager->playing->dealID = cur->mineControl.dealID;
    minigGridMap->SaveToPrefs();
}

void Adventures2Control::SetWinRewords() {
    PointControl* cur = minigGridMap ? minigGridMap->GetCurPoint() : nullptr;
    if (!cur) return;
    minigGridMap->Show();
    cur->SetIsDone();
    // Saved before the test below, because EndGame deletes the save; in the other order a finished
    // mission would stay in the store.
    minigGridMap->SaveToPrefs();
    // Row 1 is the last step of the mission: a win there ends it, while a win in row 2 only shows
    // the message for a finished point.
    if (cur->GetRow() == 1)
        EndGame(true);
    else if (dialog)
        dialog->ShowMineDoneMessage(cur);
    // The point is still read after EndGame, so EndGame must not clear the grid's points.
    if (auto* a = Analytics(gm)) a->AdventurePointDone(cur->GetRow(), cur->mineControl.dealID, true);
    core::PlayerPrefs::SetInt(AnalyticsKey::AdventureLastPointLevel, cur->GetRow());
}

void Adventures2Control::MineFail() {
    PointControl* cur = minigGridMap ? minigGridMap->GetCurPoint() : nullptr;
    if (!cur) return;
    cur->SetFail();
    // Asked after SetFail, so that the answer takes the lost point into account; false means no
    // way on is left and the mission is lost.
    const bool goesOn = minigGridMap->CheckForAvailebleMines();
    if (goesOn) {
        if (dialog) dialog->ShowMineFail();
    } else {
        EndGame(false);
    }
    // This re-creates the save a lost mission's end deleted; the lost mission's
    // dialog deletes it again or replaces it with a new mission.
    minigGridMap->SaveToPrefs();
    minigGridMap->Show();
    if (auto* a = Analytics(gm)) a->AdventurePointDone(cur->GetRow(), cur->mineControl.dealID, false);
}

// The order of the tests decides when several flags are set. Base and finish points show their
// description whatever their state, and a point both disabled and done gets the disabled message.
void Adventures2Control::OnPointTouched(PointControl& point) {
    if (!dialog) return;
    if (point._isBase)
        dialog->ShowMessage(Phrase(Adventures2Key::_Adventure_MineInfo_Header),
                            Phrase(Adventures2Key::_Adventure_BaseDescription), false, false);
    else if (point._isFin)
        dialog->ShowMessage(Phrase(Adventures2Key::_Adventure_MineInfo_Header),
                            Phrase(Adventures2Key::_Adventure_FinDescription), false, false);
    else if (point.isDisabled)
        dialog->ShowDisabledMessage(&point);
    else if (point.isDone)
        dialog->ShowMineDoneMessage(&point);
    else if (point.isBlockage)
        dialog->ShowBlockageMessage();
    else
        dialog->ShowMineInfo(&point);
}

// ------------------------------------------------------------------ remote presets and versions

void Adventures2Control::OnRemoteConfigApply() {
    if (!gm || !Game(gm)->remoteConfig) return;
    // Only the store changes here. The records in settings stay as they are until Initialize reads
    // them again, so a running mission keeps its numbers.
    for (AdventureDifficult d :
         {AdventureDifficult::Easy, AdventureDifficult::Normal, AdventureDifficult::Hard})
        core::PlayerPrefs::SetString(std::string(Keys::settingsPrefix) + "_" + DifficultyName(d),
                                     Game(gm)->remoteConfig->GetAdvDifficultSettings(d));
    isEnabled = Game(gm)->remoteConfig->GetAdvIsEnable();
    core::PlayerPrefs::SetBool(Keys::advIsEnabled, isEnabled);
}

// The stored flag wins, so the last answer of the remote configuration also holds in a run where
// it has not loaded yet; the member counts only while nothing is stored.
bool Adventures2Control::AdventureIsEnabled() const {
    return core::PlayerPrefs::HasKey(Keys::advIsEnabled) ? core::PlayerPrefs::GetBool(Keys::advIsEnabled)
                                                         : isEnabled;
}

void Adventures2Control::ChechAppVersion() {
    const std::string& version = core::AppSettings::Current().version;
    // Any difference counts, a step back to an older version too. A store without the key is taken
    // as "5.01": an app of that version keeps its save and writes nothing, another one deletes the
    // save and stores its own version.
    if (core::PlayerPrefs::GetString(Keys::currAppVersion, "5.01") == version) return;
    DeleteSave();
    core::PlayerPrefs::SetString(Keys::currAppVersion, version);
}

}  // namespace Spider
