#pragma once
// The table on which the game of an adventure point is played: the regular
// Spider board, playing the point's rule code and the point's own deal. Its
// game is kept apart from the regular saved game, it shows no automatic hint,
// a won game brings no experience, and the result of the game goes to the map.
#include <optional>
#include <string>

#include "adventure/AdventureModeManager.h"
#include "deals/Deal.h"
#include "spider/BoardSPDR.h"

namespace Kestrune {

class AdventureBoardSPDR : public Spider::BoardSPDR {
public:
    // The suffix of the keys of the point game in progress (move log, counters,
    // the record with its current position): never a rule variant's.
    static constexpr const char* kSaveSlot = "Adventure";
    // Where the point's deal is kept while the point is played.
    static constexpr const char* kDealKey = "_adventureDeal";
    static constexpr const char* kDealIdKey = "_adventureDealID";

    // The game of the point being played, taken from the adventure when the
    // table is prepared.
    std::optional<Spider::AdventurePointGame> mine;
    bool isAdventure = false;
    std::optional<Spider::Deal> adventureDeal;

    // What a point's rule code "XY" asks for: X the difficulty of a new deal
    // (0 a proven deal of the shipped table, 1 as the regular board's
    // difficulty 1), Y the rule variant.
    struct PointRule {
        std::string rule = "0";
        int difficulty = 0;
        bool valid = false;  // the code was one of that form
    };
    static PointRule ReadRuleCode(const std::string& code);

    void Initialize() override;
    void PrepareBoard() override;
    void StartNewGame() override;
    void DeleteSaves() override;
    void PlayerClick(Spider::Card* card) override;
    void EndGame(bool isWin, bool setInStatistics) override;
    void Update() override;
    void EscapePressed() override;
    // There is no new game on this table: a point has the one game.
    void AskNewGame() override {}
    // Giving the game up loses the point.
    void NewGameConfirm() override;
    // The player leaves the point's game: its deal goes and the point is lost.
    void AbandonPoint();

    // Back to the map (or to the main menu in a game without one).
    void ReturnToMap();
    static std::string MapScene();
    // The point's result has been sent to the adventure.
    bool ResultReported() const { return resultReported_; }

protected:
    std::string RuleVariant() const override { return pointRule_.rule; }
    int DifficultyLevel() const override { return pointRule_.difficulty; }
    std::string SaveSlot() const override { return kSaveSlot; }
    bool HasSavedGame() const override;
    void ReadSavedDeal() override;
    void AwardExperience() override {}

private:
    Spider::AdventureModeManager* Adventure() const;
    // The deal the point has attached, empty for none.
    std::string PointDealId() const;
    // Takes the point being played and its rule code from the adventure.
    void ReadPoint();
    void ReportResult(bool isWin);

    PointRule pointRule_;
    bool initializedHere_ = false;
    bool resultReported_ = false;
};

}  // namespace Kestrune
