#pragma once
// Auto-finish: once every card lies face up and the stock is empty, a "Finish"
// button (the setting "_FinishButton", on unless the player turns it off) has
// the solver find a line from the table and plays it out: one move after the
// other, each once the cards of the last one have come to rest, through the
// same player move a hand makes. The game then ends as any won game does. An
// action of the player stops it.
#include <vector>

#include "core/GameComponent.h"
#include "engine/Routine.h"
#include "engine/Widgets.h"
#include "spider/SolverTask.h"

namespace Spider {

class BoardSPDR;
class SolverHint;

class AutoFinish : public core::GameComponent {
public:
    static constexpr const char* kSetting = "_FinishButton";

    BoardSPDR* board = nullptr;
    engine::ButtonView* button = nullptr;
    engine::View* replaces = nullptr;  // the deal button, whose place it takes while shown
    SolverHint* hint = nullptr;        // its notice line tells when no line was found
    SearchBudget budget{0, 2.0};

    ~AutoFinish() override;
    void Start() override;
    void Update() override;
    void ReadSetting();

    // The table is one the button is offered on.
    bool Offered() const;
    // The button's press: find the line, then play it.
    void Finish();
    bool Busy() const { return search_.Running() || playing_; }
    int movesPlayed() const { return played_; }

private:
    engine::Routine Play(std::vector<solver::Move> line);
    bool Settled() const;
    BackgroundSearch<std::vector<solver::Move>> search_;
    TableMark mark_;
    bool on_ = true;
    bool playing_ = false;
    int played_ = 0;
    int settingsHandle_ = 0;
};

}  // namespace Spider
