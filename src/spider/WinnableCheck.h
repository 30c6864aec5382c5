#pragma once
// Still winnable? An optional mark on the table (the setting "_WinnableMark",
// off unless the player turns it on) that after every action has the solver
// check, on a worker thread, whether the game can still be won: winnable,
// lost, or not known yet when the budget runs out first. A move never waits
// for it: the table is copied and the search runs beside the frames; the next
// action cancels a search still under way.
#include <string>

#include "core/GameComponent.h"
#include "engine/Widgets.h"
#include "spider/SolverTask.h"

namespace Spider {

class BoardSPDR;

class WinnableCheck : public core::GameComponent {
public:
    static constexpr const char* kSetting = "_WinnableMark";
    enum class Mark { Off, Checking, Winnable, Lost, Unknown };

    BoardSPDR* board = nullptr;
    engine::TextView* markText = nullptr;
    SearchBudget budget{0, 2.0};
    // What earlier searches learned, shared with the hint; null: nothing is kept.
    std::shared_ptr<solver::SearchMemory> memory = TableSearchMemory();

    ~WinnableCheck() override;
    void Start() override;
    void Update() override;
    // Reads the setting again (the settings screen closes, a test sets it).
    void ReadSetting();

    Mark mark() const { return mark_; }
    static const char* MarkName(Mark m);

private:
    void SetMark(Mark m);
    BackgroundSearch<solver::SolveStatus> search_;
    TableMark checked_;
    bool haveChecked_ = false;
    bool on_ = false;
    Mark mark_ = Mark::Off;
    int settingsHandle_ = 0;
};

}  // namespace Spider
