#include "spider/Demo.h"

#include "core/GameManager.h"
#include "spider/BoardMenu.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/CardControl.h"
#include "spider/Motion.h"
#include "spider/Pile.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"

namespace Spider {

namespace {

// A phrase with "{0}" and "{1}" replaced by numbers.
std::string WithNumbers(const std::string& key, int a, int b) {
    std::string s = Phrase(key);
    for (const auto& [mark, n] : {std::pair{"{0}", a}, std::pair{"{1}", b}})
        if (const size_t at = s.find(mark); at != std::string::npos) s.replace(at, 3, std::to_string(n));
    return s;
}

}  // namespace

const char* Demo::StateName(State s) {
    switch (s) {
        case State::Playing:
            return "playing";
        case State::Paused:
            return "paused";
        case State::Lost:
            return "lost";
        default:
            return "off";
    }
}

// The board may go before this component when the scene ends: what it keeps
// of us (the key, the overlay, the end of game) holds a link that dies with us.
Demo::~Demo() { *alive_ = nullptr; }

void Demo::Start() {
    SetGameManagerLink();
    // The beat between two moves follows the animation speed.
    stepPause = Motion::StepSeconds(Motion::Speed());
    std::weak_ptr<Demo*> self = alive_;
    auto with = [self](auto f) {
        return [self, f] {
            if (auto p = self.lock(); p && *p) f(**p);
        };
    };
    if (board) {
        if (board->Views().boardMenu) {
            board->Views().boardMenu->Initialize();
            if (engine::ButtonView* entry = board->Views().boardMenu->showhow) {
                entry->SetActive(true);  // offered where the table has a demonstration
                entry->onClick.Add(with([](Demo& d) {
                    if (d.board->Views().boardMenu) d.board->Views().boardMenu->Hide();
                    d.Begin();
                }));
            }
        }
        board->AddKey(kKey, with([](Demo& d) { d.Begin(); }));
        // While it plays the table's keys wait, and the back key stops it.
        board->AddOverlay(
            [self] {
                auto p = self.lock();
                return p && *p && (*p)->Active();
            },
            with([](Demo& d) { d.Stop(); }));
        board->gameEnded.Add([self](bool) {
            if (auto p = self.lock(); p && *p) (*p)->ShowShown();
        });
    }
    if (pauseButton) pauseButton->onClick.Add([this] { TogglePause(); });
    if (stopButton) stopButton->onClick.Add([this] { Stop(); });
    Refresh();
}

void Demo::Begin() {
    if (!board || Active() || board->Busy() || board->Dragging()) return;
    mark_ = MarkOf(*board);
    const SolverTable table = TableOf(*board);
    std::vector<UndoTable> back = TablesBackByUndo(*board);
    // A deal of the shipped table is proven from its start (as for the hint).
    const bool startWins = !board->deal.isRandom;
    const SearchBudget first = budget, each = backBudget;
    const double walk = backSeconds;
    // What the hint and the winnable mark learned serves it too (the hint's memory, shared).
    std::shared_ptr<solver::SearchMemory> memory = hint ? hint->memory : TableSearchMemory();
    const int k = SolverHint::ThreadsFor(hint ? hint->threads : 0, search_.mode());
    search_.Start([table, back = std::move(back), startWins, first, each, walk, memory,
                   k](const std::atomic<bool>& cancel) {
        return SolverHint::Search(table, back, startWins, first, each, walk, cancel, memory.get(), k);
    });
    state_ = State::Playing;
    paused_ = false;
    line_.clear();
    played_ = 0;
    board->ResetAutoHintCounter();
    if (hint) hint->SayNotice("SolverHint_Thinking");
    Refresh();
}

void Demo::TogglePause() {
    if (!Active()) return;
    paused_ = !paused_;
    state_ = paused_ ? State::Paused : State::Playing;
    Refresh();
}

void Demo::Stop() {
    if (search_.Running()) {
        search_.Cancel();
        if (hint) hint->HideNoticeNow();
    }
    StopAllCoroutines();
    moving_ = false;
    if (Active()) state_ = State::Off;
    paused_ = false;
    Refresh();
}

void Demo::Update() {
    search_.Tidy();
    if (!board) return;
    const bool sameTable = MarkOf(*board) == mark_;
    if (search_.Running()) {
        if (!sameTable) Stop();  // the player went on by hand: there is nothing to show
    } else if (auto a = search_.Take()) {
        if (hint) hint->HideNoticeNow();
        if (!Active() || !sameTable || board->Busy()) {
            state_ = State::Off;
        } else if (a->status == solver::SolveStatus::Won && !a->line.empty()) {
            line_ = std::move(a->line);
            StartCoroutine(Play());
        } else if (a->status == solver::SolveStatus::Unwinnable) {
            state_ = State::Lost;
            if (hint) hint->ShowLostTable(a->presses);
        } else {
            state_ = State::Off;
            if (hint) hint->SayNotice("SolverHint_NotFound");
        }
        Refresh();
    }
    // An action of the player's own while the line is played (or paused)
    // ends it; the lost answer, too, stands for its table alone.
    if (!sameTable && !moving_ && !search_.Running()) {
        if (Active())
            Stop();
        else if (state_ == State::Lost)
            state_ = State::Off;
    }
}

bool Demo::Settled() const { return board->CardsAtRest(); }

bool Demo::Apply(const solver::Move& m) { return board->PlayMove(m); }

engine::Routine Demo::Play() {
    TableMark expected = mark_;
    auto ready = [this] { return !paused_ && Settled(); };
    for (const solver::Move& m : line_) {
        co_await engine::WaitUntil(ready);
        if (played_ > 0) {
            co_await engine::Seconds(stepPause);
            co_await engine::WaitUntil(ready);
        }
        // A move, a deal or an undo of the player's own: the line is theirs now.
        if (board->WIN() || !(MarkOf(*board) == expected)) break;
        board->ResetAutoHintCounter();
        const bool before = board->demonstrated;
        board->demonstrated = true;  // saved with the move
        moving_ = true;
        if (!Apply(m)) {
            board->demonstrated = before;
            moving_ = false;
            break;
        }
        ++played_;
        Refresh();
        co_await engine::NextFrame();
        co_await engine::WaitUntil([this] { return Settled(); });
        expected = MarkOf(*board);
        mark_ = expected;
        moving_ = false;
    }
    moving_ = false;
    state_ = State::Off;
    paused_ = false;
    Refresh();
}

void Demo::Refresh() {
    const bool shown = Active();
    if (bar && bar->activeSelf() != shown) {
        bar->SetActive(shown);
        if (shown) bar->SetAsLastSibling();
    }
    if (!shown) return;
    if (pauseButton) {
        if (engine::TextView* t = pauseButton->Caption())
            t->text = Phrase(paused_ ? "Demo_Resume" : "Demo_Pause");
        pauseButton->interactable = !search_.Running();
    }
    if (stopButton)
        if (engine::TextView* t = stopButton->Caption()) t->text = Phrase("Demo_Stop");
    if (progress) {
        const int n = static_cast<int>(line_.size());
        progress->text = search_.Running() ? Phrase("SolverHint_Thinking")
                         : paused_         ? WithNumbers("Demo_Paused", played_, n)
                                           : WithNumbers("Demo_Progress", played_, n);
    }
}

void Demo::ShowShown() {
    // Only a game that ends on a table won with the demonstration's help.
    if (!board || !board->WIN() || !board->demonstrated) return;
    StopAllCoroutines();
    moving_ = false;
    state_ = State::Off;
    paused_ = false;
    Refresh();
    if (!board->Views().dialog) return;
    if (!shownAnswer_) {
        struct NewGame : IDialogResult {
            BoardSPDR* board;
            explicit NewGame(BoardSPDR* b) : board(b) {}
            void ReturnDialogResult(bool isOk) override {
                if (isOk) board->PrepareBoard();  // the game is over: a new one is dealt
            }
        };
        shownAnswer_ = std::make_unique<NewGame>(board);
    }
    board->Views().dialog->ShowHeader(Phrase("Demo_ShownText"), Phrase("Demo_ShownHeader"), true, false,
                                      shownAnswer_.get());
}

}  // namespace Spider
