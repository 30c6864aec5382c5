#pragma once
// "Show me how": the board menu's entry (and the key W) has the solver find a
// winning line from the table and plays it, one move after the other at the
// cards' own speed, through the player's own move, deal and move log, so that
// every move it makes is undone as the player's are. While it plays, a bar
// over the table shows how far it has come, with Pause (Resume) and Stop;
// the back key stops it too. Stopped, it leaves the table where it got to. An
// action of the player's own ends it: the line no longer applies.
//
// A table the solver proves lost is said so, with the offer of the undo steps
// back to the last table that can still be won, as the Best move button does.
//
// A game the demonstration has moved a card in is the player's no more: won,
// it counts as a game shown, not as a win (the board's `demonstrated`, kept
// with the saved game).
#include <memory>
#include <string>
#include <vector>

#include "core/GameComponent.h"
#include "engine/Routine.h"
#include "engine/Widgets.h"
#include "spider/SolverHint.h"
#include "spider/SolverTask.h"
#include "ui/DialogResult.h"

namespace Spider {

class BoardSPDR;

class Demo : public core::GameComponent {
public:
    enum class State { Off, Playing, Paused, Lost };
    static const char* StateName(State s);
    static constexpr const char* kKey = "W";

    BoardSPDR* board = nullptr;
    SolverHint* hint = nullptr;  // its notice line and its lost answer
    // The bar shown while it plays, with its buttons and the line that says how far it is.
    engine::View* bar = nullptr;
    engine::ButtonView* pauseButton = nullptr;
    engine::ButtonView* stopButton = nullptr;
    engine::TextView* progress = nullptr;
    // The search from the table, and from each table back by undo once it is proved lost.
    SearchBudget budget{0, 3.0};
    SearchBudget backBudget{0, 0.4};
    double backSeconds = 3.0;
    // A beat between two moves, so that the eye can follow the line (set
    // from the animation speed when the demonstration starts, Motion.h).
    double stepPause = 0.25;

    ~Demo() override;
    void Start() override;
    void Update() override;

    // The menu entry and the key: find the line and play it.
    void Begin();
    void TogglePause();
    // Ends the demonstration; the table stays as it got to.
    void Stop();

    State state() const { return state_; }
    // Looking for its line (the state is then Playing).
    bool Searching() const { return search_.Running(); }
    bool Active() const { return state_ == State::Playing || state_ == State::Paused; }
    int movesPlayed() const { return played_; }
    int lineLength() const { return static_cast<int>(line_.size()); }

private:
    engine::Routine Play();
    bool Settled() const;
    // One move of the line through the player's own paths; false when the table refused it.
    bool Apply(const solver::Move& m);
    void Refresh();
    void ShowShown();

    BackgroundSearch<SolverHint::Answer> search_;
    TableMark mark_;
    State state_ = State::Off;
    bool paused_ = false;
    bool moving_ = false;  // a move of the line is under way: the table is ours to change
    std::vector<solver::Move> line_;
    int played_ = 0;
    std::unique_ptr<IDialogResult> shownAnswer_;
    std::shared_ptr<Demo*> alive_ = std::make_shared<Demo*>(this);
};

}  // namespace Spider
