#include "spider/SolverHint.h"

#include <chrono>

#include "core/GameManager.h"
#include "solver/Portfolio.h"
#include "spider/BoardActions.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/CardControl.h"
#include "spider/Pile.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"

namespace Spider {

namespace {

constexpr const char* kShiftH = "Shift+H";

// A phrase with its "{0}" replaced by a number.
std::string WithNumber(const std::string& key, int n) {
    std::string s = Phrase(key);
    if (const size_t at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, std::to_string(n));
    return s;
}

}  // namespace

// The board may go before this component when the scene ends: the key holds a
// link that dies with this component instead of a bare pointer.
SolverHint::~SolverHint() { *alive_ = nullptr; }

void SolverHint::Start() {
    SetGameManagerLink();
    for (auto* b : buttons)
        if (b) b->onClick.Add([this] { Request(); });
    if (board) {
        std::weak_ptr<SolverHint*> self = alive_;
        board->AddKey(kShiftH, [self] {
            if (auto p = self.lock(); p && *p) (*p)->Request();
        });
    }
    HideNoticeNow();
}

const char* SolverHint::StatusName(Status s) {
    switch (s) {
        case Status::Thinking:
            return "thinking";
        case Status::Found:
            return "found";
        case Status::Lost:
            return "lost";
        case Status::NotFound:
            return "notFound";
        default:
            return "idle";
    }
}

std::string SolverHint::noticeText() const {
    engine::View* box = noticeBox ? noticeBox : notice;
    return notice && box && box->activeSelf() ? notice->text : std::string();
}

void SolverHint::HideNoticeNow() {
    ++noticeSerial_;
    if (engine::View* box = noticeBox ? noticeBox : notice) box->SetActive(false);
}

void SolverHint::Request() {
    if (!board || board->Busy() || board->Dragging()) return;
    if (search_.Running() && MarkOf(*board) == mark_) return;  // already at work on this table
    mark_ = MarkOf(*board);
    const SolverTable table = TableOf(*board);
    std::vector<UndoTable> back = TablesBackByUndo(*board);
    // A deal of the shipped table is proven from its start: undoing every move
    // gets back to a table that wins when no nearer one is found.
    const bool startWins = !board->deal.isRandom;
    board->ResetAutoHintCounter();
    status_ = Status::Thinking;
    shownMove_.clear();
    line_.clear();
    undoSteps_ = 0;
    SayNotice("SolverHint_Thinking");
    const SearchBudget first = budget, each = backBudget;
    const double walk = backSeconds;
    const int k = ThreadsFor(threads, search_.mode());
    search_.Start([table, back = std::move(back), startWins, first, each, walk, memory = memory,
                   k](const std::atomic<bool>& cancel) {
        return Search(table, back, startWins, first, each, walk, cancel, memory.get(), k);
    });
}

int SolverHint::ThreadsFor(int threads, BackgroundSearch<Answer>::Mode mode) {
    if (mode != BackgroundSearch<Answer>::Mode::Thread) return 1;
    return threads > 0 ? threads : solver::PortfolioThreads();
}

solver::Steps<SolverHint::Answer> SolverHint::Search(SolverTable table, std::vector<UndoTable> back,
                                                     bool startWins, SearchBudget budget,
                                                     SearchBudget backBudget, double backSeconds,
                                                     const std::atomic<bool>& cancel,
                                                     solver::SearchMemory* memory, int threads) {
    Answer a;
    const auto pos = table.ToPosition();
    if (!pos) co_return a;  // a table the solver cannot read: nothing is known
    // On a thread of its own several searches at once run it; in slices, the search alone.
    auto solve = [threads, &cancel, memory](const solver::Position& p,
                                            const SearchBudget& b) -> solver::Steps<solver::SolveResult> {
        if (threads > 1) co_return solver::SolvePortfolio(p, b.Options(&cancel, memory), threads);
        co_return co_await solver::SolveInSteps(p, b.Options(&cancel, memory));
    };
    const solver::SolveResult r = co_await solve(*pos, budget);
    a.status = r.status;
    a.nodes = r.nodes;
    if (r.status == solver::SolveStatus::Won) {
        a.line = r.line;
        // The line shown is the one to go on with: a press after its move answers with its next move.
        if (memory) memory->Follow(*pos, r.line);
        co_return a;
    }
    if (r.status != solver::SolveStatus::Unwinnable) co_return a;
    // Lost: the nearest table back by undo from which a line wins.
    const auto t0 = std::chrono::steady_clock::now();
    for (const UndoTable& u : back) {
        if (cancel) co_return a;
        if (backSeconds > 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > backSeconds)
            break;
        const auto p = u.table.ToPosition();
        if (!p) break;
        if ((co_await solve(*p, backBudget)).status == solver::SolveStatus::Won) {
            a.presses = u.presses;
            co_return a;
        }
    }
    if (startWins && !back.empty()) a.presses = back.back().presses;
    co_return a;
}

void SolverHint::Update() {
    search_.Tidy();
    if (!board) return;
    if (search_.Running()) {
        // A move, a deal, an undo or a new game: the question no longer stands.
        if (!(MarkOf(*board) == mark_)) {
            search_.Cancel();
            status_ = Status::Idle;
            HideNoticeNow();
        }
        return;
    }
    if (auto a = search_.Take()) {
        if (MarkOf(*board) == mark_ && !board->Busy())
            Show(*a);
        else
            status_ = Status::Idle;
    }
}

void SolverHint::Show(const Answer& a) {
    HideNoticeNow();
    answerNodes_ = a.nodes;
    switch (a.status) {
        case solver::SolveStatus::Won:
            status_ = Status::Found;
            line_ = a.line;
            if (!line_.empty()) ShowMove(line_.front());
            break;
        case solver::SolveStatus::Unwinnable:
            ShowLostTable(a.presses);
            break;
        default:
            status_ = Status::NotFound;
            SayNotice("SolverHint_NotFound");
            break;
    }
}

void SolverHint::ShowLostTable(int presses) {
    HideNoticeNow();
    status_ = Status::Lost;
    shownMove_.clear();
    line_.clear();
    undoSteps_ = presses;
    ShowLost(presses);
}

void SolverHint::ShowMove(const solver::Move& m) {
    shownMove_ = m.ToString();
    if (board->Views().boardActions) board->Views().boardActions->endFlickAllCards();
    board->makeHintSound();
    auto flick = [](Card* c) {
        if (c && c->cardControl) c->cardControl->FlickCard();
    };
    if (m.IsDeal()) {
        if (Pile* p = board->getNotEmtyFoundation()) flick(p->TopCard());
        return;
    }
    if (m.from < 0 || m.from >= static_cast<int>(board->colomns.size()) || m.to < 0 ||
        m.to >= static_cast<int>(board->colomns.size()))
        return;
    Pile* from = board->colomns[m.from];
    for (size_t i = static_cast<size_t>(m.index); i < from->cards.size(); ++i) flick(from->cards[i]);
    Pile* to = board->colomns[m.to];
    if (!to->cards.empty())
        flick(to->TopCard());
    else if (static_cast<size_t>(m.to) < board->Views().placeHolders.size() &&
             board->Views().placeHolders[m.to])
        StartCoroutine(TintSpot(board->Views().placeHolders[m.to]));
}

engine::Routine SolverHint::TintSpot(engine::ImageView* spot) {
    const engine::Color before = spot->color;
    spot->color = engine::Color{CardControl::kTint.r, CardControl::kTint.g, CardControl::kTint.b, 1};
    co_await engine::Seconds(kTintSeconds);
    spot->color = before;
}

void SolverHint::ShowLost(int presses) {
    if (!board->Views().dialog) {
        SayNotice("SolverHint_LostHeader");
        return;
    }
    if (!answer_) {
        struct Yes : IDialogResult {
            SolverHint* hint;
            explicit Yes(SolverHint* h) : hint(h) {}
            void ReturnDialogResult(bool isOk) override {
                if (isOk && hint->undoSteps_ > 0) hint->UndoBack(hint->undoSteps_);
            }
        };
        answer_ = std::make_unique<Yes>(this);
    }
    const std::string text =
        presses > 0 ? WithNumber("SolverHint_LostUndo", presses) : Phrase("SolverHint_LostNoWayBack");
    board->Views().dialog->ShowHeader(text, Phrase("SolverHint_LostHeader"), presses > 0, false,
                                      answer_.get());
}

void SolverHint::UndoBack(int presses) {
    if (presses > 0) StartCoroutine(UndoSteps(presses));
}

engine::Routine SolverHint::UndoSteps(int presses) {
    BoardSPDR* b = board;
    auto ready = [b] { return !b->Busy() && (b->undoEnabled() || b->Model().log.empty()); };
    for (int i = 0; i < presses; ++i) {
        co_await engine::WaitUntil(ready);
        if (b->Model().log.empty()) co_return;
        b->OnUndoButton();
        co_await engine::NextFrame();
    }
}

void SolverHint::SayNotice(const std::string& key) { SayText(Phrase(key), key == "SolverHint_Thinking"); }

void SolverHint::SayText(const std::string& text, bool stays) {
    engine::View* box = noticeBox ? noticeBox : notice;
    if (!notice || !box) return;
    notice->text = text;
    box->SetActive(true);
    box->SetAsLastSibling();
    const int serial = ++noticeSerial_;
    if (!stays) StartCoroutine(HideNotice(serial));
}

engine::Routine SolverHint::HideNotice(int serial) {
    co_await engine::Seconds(kNoticeSeconds);
    if (serial == noticeSerial_)
        if (engine::View* box = noticeBox ? noticeBox : notice) box->SetActive(false);
}

}  // namespace Spider
