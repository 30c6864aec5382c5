#pragma once
// The hint that knows the way. Asked for (its button beside the hint, or
// Shift+H), it has the solver look for a winning line from the table on a
// worker thread, and shows the line's first move as the board's hint shows a
// move: the run and its target tinted for two seconds.
//
// When the solver proves that no line wins any more, a message says so and
// offers to undo back to the last table from which the game could still be
// won, the number of undo steps given; its answer takes them back. When the
// budget runs out first, the hint says that it found no line yet, never that
// the game is lost. A move made while it thinks cancels it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameComponent.h"
#include "engine/Routine.h"
#include "engine/Widgets.h"
#include "spider/SolverTask.h"
#include "ui/DialogResult.h"

namespace Spider {

class BoardSPDR;

class SolverHint : public core::GameComponent {
public:
    enum class Status { Idle, Thinking, Found, Lost, NotFound };

    static constexpr double kTintSeconds = 2.0;
    static constexpr double kNoticeSeconds = 3.0;

    BoardSPDR* board = nullptr;
    std::vector<engine::ButtonView*> buttons;  // the buttons that ask for it
    engine::View* noticeBox = nullptr;         // a short line over the table, in its box
    engine::TextView* notice = nullptr;
    // The search from the table, and the search from each table back by undo
    // once the table is proved lost; the walk back stops after backSeconds.
    SearchBudget budget{0, 1.0};
    SearchBudget backBudget{0, 0.4};
    double backSeconds = 3.0;  // 0: no limit
    // Searches of one table at once, each on a thread (solver/Portfolio.h): 0 = as many as
    // the machine has cores, at most four. Where the searches run in slices, one.
    int threads = 0;
    // What earlier searches learned, shared with the winnable mark; null: nothing is kept.
    std::shared_ptr<solver::SearchMemory> memory = TableSearchMemory();

    ~SolverHint() override;
    void Start() override;
    void Update() override;

    // Asks the solver; ignored while the table takes no action.
    void Request();
    // Takes back that many undo steps, one after the other as the button would.
    void UndoBack(int presses);

    Status status() const { return status_; }
    static const char* StatusName(Status s);
    // The move last shown, as the solver writes it ("c3#5>c7", "deal").
    const std::string& shownMove() const { return shownMove_; }
    int undoSteps() const { return undoSteps_; }
    // Positions the last answer's search generated (0: it was known already).
    uint64_t answerNodes() const { return answerNodes_; }
    // The whole winning line the shown move begins.
    const std::vector<solver::Move>& line() const { return line_; }
    bool Thinking() const { return search_.Running(); }
    std::string noticeText() const;
    // Shows the phrase of a key on the notice line for a few seconds.
    void SayNotice(const std::string& key);
    void SayText(const std::string& text, bool stays = false);
    void HideNoticeNow();

    // The search behind the hint, on a worker thread: a winning line from the
    // table, or, for a table proved lost, the undo presses back to the nearest
    // table that wins (the demonstration asks the same question).
    struct Answer {
        solver::SolveStatus status = solver::SolveStatus::NoWinFound;
        std::vector<solver::Move> line;
        int presses = 0;     // for a lost table: undo steps back to one that wins, 0 none found
        uint64_t nodes = 0;  // positions generated
    };
    // A coroutine (solver/Steps.h): on a thread it runs at once, without threads a
    // slice between two frames at a time. With threads > 1 (only where it runs on a
    // thread) each search is a portfolio of that many (solver::SolvePortfolio).
    static solver::Steps<Answer> Search(SolverTable table, std::vector<UndoTable> back, bool startWins,
                                        SearchBudget budget, SearchBudget backBudget, double backSeconds,
                                        const std::atomic<bool>& cancel,
                                        solver::SearchMemory* memory = nullptr, int threads = 1);
    // The searches at once that `threads` (as above) asks for, in the given mode of search.
    static int ThreadsFor(int threads, BackgroundSearch<Answer>::Mode mode);
    // Says that the table is lost, with its offer of the undo steps back, as
    // the hint's own lost answer does.
    void ShowLostTable(int presses);

private:
    void Show(const Answer& a);
    void ShowMove(const solver::Move& m);
    void ShowLost(int presses);
    engine::Routine TintSpot(engine::ImageView* spot);
    engine::Routine HideNotice(int serial);
    engine::Routine UndoSteps(int presses);

    BackgroundSearch<Answer> search_;
    TableMark mark_;
    Status status_ = Status::Idle;
    std::string shownMove_;
    std::vector<solver::Move> line_;
    int undoSteps_ = 0;
    uint64_t answerNodes_ = 0;
    int noticeSerial_ = 0;
    std::unique_ptr<IDialogResult> answer_;
    std::shared_ptr<SolverHint*> alive_ = std::make_shared<SolverHint*>(this);
};

}  // namespace Spider
