#include "spider/AutoFinish.h"

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/CardControl.h"
#include "spider/Motion.h"
#include "spider/Pile.h"
#include "spider/SolverHint.h"

namespace Spider {

namespace {

// The winning line from the table, or none.
solver::Steps<std::vector<solver::Move>> LineFrom(SolverTable table, SearchBudget b,
                                                  std::shared_ptr<solver::SearchMemory> memory,
                                                  const std::atomic<bool>& cancel) {
    const auto pos = table.ToPosition();
    if (!pos) co_return std::vector<solver::Move>{};
    solver::SolveResult r = co_await solver::SolveInSteps(*pos, b.Options(&cancel, memory.get()));
    co_return r.status == solver::SolveStatus::Won ? r.line : std::vector<solver::Move>{};
}

}  // namespace

AutoFinish::~AutoFinish() {
    if (settingsHandle_ && gm && gm->eventManager) gm->eventManager->settingsClosed.Remove(settingsHandle_);
}

void AutoFinish::Start() {
    SetGameManagerLink();
    if (button) button->onClick.Add([this] { Finish(); });
    if (gm && gm->eventManager)
        settingsHandle_ = gm->eventManager->settingsClosed.Add([this] { ReadSetting(); });
    ReadSetting();
    if (button) button->SetActive(false);
}

void AutoFinish::ReadSetting() { on_ = core::PlayerPrefs::GetInt(kSetting, 1) == 1; }

bool AutoFinish::Offered() const {
    if (!on_ || !board || board->WIN() || board->Busy()) return false;
    // Nothing left to deal and every card of the columns face up.
    const table::Table& t = board->Model();
    if (t.CanDeal()) return false;
    int onTable = 0;
    for (const auto& column : t.columns)
        for (const table::Card& card : column) {
            if (!card.faceUp) return false;
            ++onTable;
        }
    return onTable > 0;
}

bool AutoFinish::Settled() const { return board->CardsAtRest(); }

void AutoFinish::Finish() {
    if (Busy() || !Offered()) return;
    mark_ = MarkOf(*board);
    const SolverTable table = TableOf(*board);
    const SearchBudget b = budget;
    // What the hint and the winnable mark learned serves it too (the hint's memory, shared).
    std::shared_ptr<solver::SearchMemory> memory = hint ? hint->memory : TableSearchMemory();
    search_.Start(
        [table, b, memory](const std::atomic<bool>& cancel) { return LineFrom(table, b, memory, cancel); });
    if (hint) hint->SayNotice("SolverHint_Thinking");
}

void AutoFinish::Update() {
    search_.Tidy();
    if (!board) return;
    if (search_.Running() && !(MarkOf(*board) == mark_)) search_.Cancel();  // the player went on by hand
    if (auto line = search_.Take()) {
        if (hint) hint->HideNoticeNow();
        if (!(MarkOf(*board) == mark_)) {
            // The table changed while the line was looked for: it no longer applies.
        } else if (line->empty()) {
            if (hint) hint->SayNotice("SolverHint_NotFound");
        } else {
            StartCoroutine(Play(std::move(*line)));
        }
    }
    if (button) {
        const bool shown = !playing_ && Offered();
        if (button->activeSelf() != shown) button->SetActive(shown);
        if (replaces && replaces->activeSelf() == shown) replaces->SetActive(!shown);
        button->interactable = !search_.Running();
    }
}

engine::Routine AutoFinish::Play(std::vector<solver::Move> line) {
    playing_ = true;
    played_ = 0;
    TableMark expected = mark_;
    auto settled = [this] { return Settled(); };
    for (const solver::Move& m : line) {
        co_await engine::WaitUntil(settled);
        if (board->WIN()) break;
        // A move or an undo of the player's own: the line is theirs to finish.
        if (!(MarkOf(*board) == expected)) break;
        if (m.IsDeal() || !board->PlayMove(m)) break;
        ++played_;
        co_await engine::NextFrame();
        co_await engine::WaitUntil(settled);
        // A beat between two moves: the animation speed sets the finish's pace too.
        co_await engine::Seconds(Motion::StepSeconds(Motion::Speed()));
        expected = MarkOf(*board);
    }
    playing_ = false;
}

}  // namespace Spider
