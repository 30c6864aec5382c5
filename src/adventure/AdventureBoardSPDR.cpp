#include "adventure/AdventureBoardSPDR.h"

#include <stdexcept>

#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"

namespace Kestrune {

using core::PlayerPrefs;
using Spider::AdventureModeManager;
using Spider::Deal;

// ================================================================== the point

AdventureBoardSPDR::PointRule AdventureBoardSPDR::ReadRuleCode(const std::string& code) {
    PointRule r;
    if (code.size() != 2 || (code[0] != '0' && code[0] != '1') || code[1] < '0' || code[1] > '2') return r;
    r.difficulty = code[0] - '0';
    r.rule = std::string(1, code[1]);
    r.valid = true;
    return r;
}

AdventureModeManager* AdventureBoardSPDR::Adventure() const {
    return gm ? Spider::Game(gm)->adventureModeManager : nullptr;
}

std::string AdventureBoardSPDR::PointDealId() const {
    // Without a point handed over, the deal the adventure keeps is the one to play.
    return mine ? mine->dealID : PlayerPrefs::GetString(kDealIdKey);
}

void AdventureBoardSPDR::ReadPoint() {
    AdventureModeManager* adventure = Adventure();
    mine = adventure ? adventure->playing : std::nullopt;
    if (mine) {
        pointRule_ = ReadRuleCode(mine->ruleCode);
        if (!pointRule_.valid)
            engine::Log::Warning("[PrepareBoard] the point's rule code \"" + mine->ruleCode +
                                 "\" is not one of the adventure's; its game is played as \"00\"");
        return;
    }
    // The kept deal's own rule variant: a table of another would leave cards out.
    pointRule_ = PointRule{};
    pointRule_.valid = true;
    try {
        const Deal kept = Deal::FromJson(PlayerPrefs::GetString(kDealKey));
        if (ReadRuleCode("0" + kept.Rules).valid) pointRule_.rule = kept.Rules;
    } catch (const std::exception&) {
        // No deal is kept, or it does not read: there is nothing to play.
    }
}

// ================================================================== lifecycle

void AdventureBoardSPDR::Initialize() {
    if (!initializedHere_) {
        if (!Guarded("[Adventure Board Init]", [&] { BoardSPDR::Initialize(); })) return;
        initializedHere_ = true;
        isAdventure = true;
    }
    if (gm) Spider::Game(gm)->board = this;
}

void AdventureBoardSPDR::PrepareBoard() {
    // The point's game is over once its result went to the adventure: the way
    // forward (the victory panel's, a fresh table after an error) is the map.
    AdventureModeManager* adventure = Adventure();
    if (resultReported_ || (adventure && adventure->pendingResult != Spider::AdventureResult::None)) {
        ReturnToMap();
        return;
    }
    Guarded("[PrepareBoard]", [&] {
        ReadPoint();
        if (!mine && PlayerPrefs::GetString(kDealIdKey).empty()) {
            // No point was handed over and no point deal is kept: nothing to play here.
            ReturnToMap();
            return;
        }
        BoardSPDR::PrepareBoard();
    });
}

bool AdventureBoardSPDR::HasSavedGame() const {
    // The table's own save of the very deal the point carries.
    const std::string id = PointDealId();
    return !id.empty() && PlayerPrefs::GetString(kDealIdKey) == id &&
           PlayerPrefs::GetString(std::string("_currentDealID_") + kSaveSlot) == id;
}

void AdventureBoardSPDR::ReadSavedDeal() { deal.GetFromPrefs(kSaveSlot); }

void AdventureBoardSPDR::StartNewGame() {
    // A point with a deal attached plays that deal from its start.
    const std::string id = PointDealId();
    if (!id.empty() && PlayerPrefs::GetString(kDealIdKey) == id) {
        const bool laid = Guarded(
            "[StartNewGame]",
            [&] {
                Deal attached = Deal::FromJson(PlayerPrefs::GetString(kDealKey));
                if (attached.id != id) throw std::invalid_argument("the point's deal record has another id");
                if (attached.Rules != rule)
                    throw std::invalid_argument("the point's deal is of rule " + attached.Rules + ", not " +
                                                rule);
                deal = attached;
                LoadStartGame(deal);
                CheckResumedTable();
            },
            core::LogWarning);
        if (laid) return;
        DeleteSaves();  // a record that cannot be played is given up for a new deal
    }
    BoardSPDR::StartNewGame();
    if (AdventureModeManager* adventure = Adventure(); adventure && !deal.id.empty()) {
        adventure->SaveCurrentDeal(deal);
        if (mine) mine->dealID = deal.id;
    }
}

void AdventureBoardSPDR::DeleteSaves() {
    PlayerPrefs::SetString(kDealKey, "");
    PlayerPrefs::SetString(kDealIdKey, "");
    // The table's own save goes with the point's deal; the regular saved game stays.
    BoardSPDR::DeleteSaves();
}

void AdventureBoardSPDR::PlayerClick(Spider::Card* card) {
    engine::Log::Info("Adventure player click");
    BoardSPDR::PlayerClick(card);
}

void AdventureBoardSPDR::EndGame(bool isWin, bool setInStatistics) {
    BoardSPDR::EndGame(isWin, setInStatistics);
    Guarded("[EndGame]", [&] { ReportResult(isWin); });
}

void AdventureBoardSPDR::NewGameConfirm() {
    EndGame(false, true);
    ReturnToMap();
}

void AdventureBoardSPDR::AbandonPoint() {
    DeleteSaves();
    ReportResult(false);
}

void AdventureBoardSPDR::ReportResult(bool isWin) {
    if (resultReported_) return;  // a point has one result
    resultReported_ = true;
    AdventureModeManager* adventure = Adventure();
    if (!adventure) return;
    if (isWin)
        adventure->SetWinRewords();
    else
        adventure->MineFail();
}

void AdventureBoardSPDR::Update() {
    core::PanelControl::Update();  // the back key
    auto* rt = engine::Runtime::Instance();
    if (rt && !rt->input().KeysPressed().empty()) HandleKeys(rt->input().KeysPressed());
    if (auto* i = Views().indicators; i && i->timer) i->timer->UpdateTime();
    // No automatic hint: a point's game is the player's own.
}

void AdventureBoardSPDR::EscapePressed() {
    if (OverlayOpen() || KeyColumn() >= 0) {
        BoardSPDR::EscapePressed();  // what lies over the table closes first
        return;
    }
    // Saved first: the change of scene must find the game as it stands.
    SaveGame();
    ReturnToMap();
}

std::string AdventureBoardSPDR::MapScene() {
    auto* rt = engine::Runtime::Instance();
    return rt && rt->scenes().Has("Adventure") ? "Adventure" : "MainMenu";
}

void AdventureBoardSPDR::ReturnToMap() {
    if (gm && gm->loader) gm->loader->LoadScene(MapScene());
}

}  // namespace Kestrune
