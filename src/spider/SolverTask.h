#pragma once
// What the board's solver features share: the table as the solver reads it,
// the tables that undo leads back to, and a search that runs on a worker
// thread while the frames go on.
//
// The table is read on the main thread (it is cheap: 104 cards); only the
// copy goes to the worker, which never touches a card, a pile or a view. Where
// there are no threads the search runs in slices between frames instead. A
// newer request, a move or the end of the board cancels a search; its answer,
// should it still come, is thrown away.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "solver/Position.h"
#include "solver/SearchMemory.h"
#include "solver/Solver.h"
#include "table/Table.h"

namespace Spider {

class BoardSPDR;

// The table in pile strings: columns and stock piles from the bottom card up,
// and the runs already completed.
struct SolverTable {
    solver::ColumnStrings columns;
    solver::StockStrings stock;
    int completedRuns = 0;

    std::optional<solver::Position> ToPosition(std::string* error = nullptr) const;
    bool AllFaceUp() const;  // no face-down card in a column and nothing left to deal
    friend bool operator==(const SolverTable&, const SolverTable&) = default;
};

SolverTable TableOf(const BoardSPDR& board);
SolverTable TableOf(const table::Table& table);

// A table the undo button leads back to: after `presses` presses (a press that
// takes back a completed run takes back the action before it too).
struct UndoTable {
    int presses = 0;
    SolverTable table;
};

// Every table undo leads back to from the board's move log, the nearest first,
// at most `maxPresses` of them. A log that does not match the table (it can
// only come from a damaged save) ends the list where it stops matching.
std::vector<UndoTable> TablesBackByUndo(const BoardSPDR& board, int maxPresses = 1000);

// What tells one table from the next without reading it: the move log's length
// and last entry, and the deal. Any action of the player changes it.
struct TableMark {
    std::string dealId;
    size_t turns = 0;
    std::optional<table::LogEntry> last;
    friend bool operator==(const TableMark&, const TableMark&) = default;
};
TableMark MarkOf(const BoardSPDR& board);

// A search of the sliced kind (BackgroundSearch in Mode::Slices): one turn runs
// at most `nodes` positions of it; true once it has ended.
class SlicedWork {
public:
    virtual ~SlicedWork() = default;
    virtual bool Turn(uint64_t nodes) = 0;
};

// Where there are no threads (a page that is not cross-origin isolated), the
// searches run in slices between frames: the frame loop calls RunSearchSlices
// once a frame, which gives the searches under way turns of `sliceNodes`
// positions, one after the other, until `seconds` are spent. True while a search
// is left (the loop then keeps the frames coming).
bool RunSearchSlices(double seconds, uint64_t sliceNodes = 512);
// Whether this program can start threads (the web build's module without them cannot).
bool SearchThreadsAvailable();
bool SearchSlicesPending();
// Adds a search to the turns (RunSearchSlices drops it once it ends or goes).
void AddSlicedWork(std::weak_ptr<SlicedWork> work);

// One search at a time, on a thread of its own (Mode::Thread) or in slices
// between frames (Mode::Slices, the web build without threads: RunSearchSlices).
// The job is a coroutine (solver/Steps.h) that awaits the solver's searches
// (solver::SolveInSteps): on a thread it runs all at once. By default a search
// takes a thread where the program can start one. Start cancels the
// search under way; Take hands over the answer once, on the main thread.
template <typename Result>
class BackgroundSearch {
public:
    using Job = std::function<solver::Steps<Result>(const std::atomic<bool>& cancel)>;
    enum class Mode { Thread, Slices };
    static Mode DefaultMode() { return SearchThreadsAvailable() ? Mode::Thread : Mode::Slices; }

    explicit BackgroundSearch(Mode mode = DefaultMode()) : mode_(mode) {}
    BackgroundSearch(const BackgroundSearch&) = delete;
    BackgroundSearch& operator=(const BackgroundSearch&) = delete;
    ~BackgroundSearch() {
        Cancel();
        for (auto& r : retired_)
            if (r.thread.joinable()) r.thread.join();
    }

    void Start(Job job) {
        Cancel();
        auto state = std::make_shared<State>();
        current_ = state;
        if (mode_ == Mode::Slices) {
            state->job = std::move(job);
            state->steps = state->job(state->cancel);
            AddSlicedWork(state);
            return;
        }
        thread_ = std::thread([state, job = std::move(job)] {
            solver::Steps<Result> steps = job(state->cancel);
            Result r = steps.Take();
            std::lock_guard<std::mutex> lock(state->mutex);
            state->result = std::move(r);
            state->done = true;
        });
        threadState_ = state;
    }
    // The search under way stops; its answer is never taken.
    void Cancel() {
        if (current_) current_->cancel = true;
        current_.reset();  // a sliced search ends here: its turns stop with it
        if (thread_.joinable()) retired_.push_back({threadState_, std::move(thread_)});
        threadState_.reset();
        Reap();
    }
    // Joins the threads of cancelled searches that have ended.
    void Tidy() { Reap(); }
    bool Running() const {
        if (!current_) return false;
        std::lock_guard<std::mutex> lock(current_->mutex);
        return !current_->done;
    }
    // The answer of the search once it is there (then the search is over).
    std::optional<Result> Take() {
        if (!current_) return std::nullopt;
        std::optional<Result> r;
        {
            std::lock_guard<std::mutex> lock(current_->mutex);
            if (!current_->done) return std::nullopt;
            r = std::move(current_->result);
        }
        current_.reset();
        threadState_.reset();
        if (thread_.joinable()) thread_.join();  // it has answered: the join is immediate
        return r;
    }
    Mode mode() const { return mode_; }

private:
    struct State : SlicedWork {
        std::atomic<bool> cancel{false};
        mutable std::mutex mutex;
        std::optional<Result> result;
        bool done = false;
        // Mode::Slices: the job and its coroutine, which runs a turn at a time.
        Job job;
        solver::Steps<Result> steps;

        bool Turn(uint64_t nodes) override {
            if (done) return true;
            if (!steps.Resume(nodes)) return false;
            std::optional<Result> r;
            try {
                r = steps.Take();
            } catch (const std::exception&) {
                // Nothing to show: the search ends without an answer, as a cancelled one.
            }
            steps = {};
            std::lock_guard<std::mutex> lock(mutex);
            result = std::move(r);
            done = true;
            return true;
        }
    };
    struct Retired {
        std::shared_ptr<State> state;
        std::thread thread;
    };
    // A cancelled search ends soon after; its thread is joined once it is over,
    // never waited for.
    void Reap() {
        for (auto it = retired_.begin(); it != retired_.end();) {
            bool over = true;
            if (it->state) {
                std::lock_guard<std::mutex> lock(it->state->mutex);
                over = it->state->done;
            }
            if (over) {
                if (it->thread.joinable()) it->thread.join();
                it = retired_.erase(it);
            } else {
                ++it;
            }
        }
    }
    Mode mode_;
    std::shared_ptr<State> current_;      // the search whose answer is wanted
    std::shared_ptr<State> threadState_;  // the search thread_ runs
    std::thread thread_;
    std::vector<Retired> retired_;
};

// The solver's budget for one search.
struct SearchBudget {
    uint64_t maxNodes = 0;    // 0: no limit
    double maxSeconds = 1.0;  // 0: no limit
    solver::SolveOptions Options(const std::atomic<bool>* cancel,
                                 solver::SearchMemory* memory = nullptr) const {
        solver::SolveOptions o;
        o.maxNodes = maxNodes;
        o.maxSeconds = maxSeconds;
        o.cancel = cancel;
        o.memory = memory;
        return o;
    }
};

// What the table's searches (the hint, the walk back by undo, the winnable mark)
// have learned: positions proved won, with their line, and positions proved lost.
// One for the whole game program, so that a question after a move, or from the
// other feature, starts from what the last search found; positions are told apart
// with what is left of the stock, so other deals never mix in.
std::shared_ptr<solver::SearchMemory> TableSearchMemory();

}  // namespace Spider
