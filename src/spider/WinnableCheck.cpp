#include "spider/WinnableCheck.h"

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "spider/BoardSPDR.h"
#include "text/LocalizationManager.h"

namespace Spider {

namespace {

solver::Steps<solver::SolveStatus> StatusOf(SolverTable table, SearchBudget b,
                                            const std::atomic<bool>& cancel, solver::SearchMemory* memory) {
    const auto pos = table.ToPosition();
    if (!pos) co_return solver::SolveStatus::NoWinFound;
    co_return (co_await solver::SolveInSteps(*pos, b.Options(&cancel, memory))).status;
}

}  // namespace

WinnableCheck::~WinnableCheck() {
    if (settingsHandle_ && gm && gm->eventManager) gm->eventManager->settingsClosed.Remove(settingsHandle_);
}

void WinnableCheck::Start() {
    SetGameManagerLink();
    if (gm && gm->eventManager)
        settingsHandle_ = gm->eventManager->settingsClosed.Add([this] { ReadSetting(); });
    ReadSetting();
}

void WinnableCheck::ReadSetting() {
    on_ = core::PlayerPrefs::GetInt(kSetting, 0) == 1;
    if (!on_) {
        search_.Cancel();
        haveChecked_ = false;
        SetMark(Mark::Off);
    }
}

const char* WinnableCheck::MarkName(Mark m) {
    switch (m) {
        case Mark::Checking:
            return "checking";
        case Mark::Winnable:
            return "winnable";
        case Mark::Lost:
            return "lost";
        case Mark::Unknown:
            return "unknown";
        default:
            return "off";
    }
}

void WinnableCheck::SetMark(Mark m) {
    mark_ = m;
    if (!markText) return;
    // The mark is a word and a colour: green can be won, red lost, grey not known.
    struct Look {
        const char* key;
        engine::Color color;
    };
    Look look{"", engine::Color::White()};
    switch (m) {
        case Mark::Checking:
        case Mark::Unknown:
            look = {m == Mark::Checking ? "Winnable_Checking" : "Winnable_Unknown", {0.85f, 0.85f, 0.8f, 1}};
            break;
        case Mark::Winnable:
            look = {"Winnable_Yes", {0.55f, 0.95f, 0.5f, 1}};
            break;
        case Mark::Lost:
            look = {"Winnable_No", {1, 0.45f, 0.4f, 1}};
            break;
        default:
            break;
    }
    markText->SetActive(m != Mark::Off);
    if (m == Mark::Off) return;
    markText->text = Phrase(look.key);
    markText->color = look.color;
}

void WinnableCheck::Update() {
    search_.Tidy();
    if (!on_ || !board) return;
    if (board->WIN()) {
        search_.Cancel();
        SetMark(Mark::Winnable);
        return;
    }
    const TableMark now = MarkOf(*board);
    if (!haveChecked_ || !(now == checked_)) {
        // A run still leaving or an undo under way: the table settles first.
        if (board->InDrop() || board->InUndo()) return;
        search_.Cancel();
        checked_ = now;
        haveChecked_ = true;
        const SolverTable table = TableOf(*board);
        const SearchBudget b = budget;
        search_.Start([table, b, memory = memory](const std::atomic<bool>& cancel) {
            return StatusOf(table, b, cancel, memory.get());
        });
        SetMark(Mark::Checking);
        return;
    }
    if (auto status = search_.Take()) {
        SetMark(*status == solver::SolveStatus::Won          ? Mark::Winnable
                : *status == solver::SolveStatus::Unwinnable ? Mark::Lost
                                                             : Mark::Unknown);
    }
}

}  // namespace Spider
