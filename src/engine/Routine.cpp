#include "engine/Routine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Failure.h"
#include "engine/Log.h"
#include "engine/View.h"

namespace engine {

namespace {
thread_local Scheduler* g_current = nullptr;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (auto parent = h.promise().continuation) return parent;
    return std::noop_coroutine();
}

Scheduler* Scheduler::Current() { return g_current; }

Scheduler::Entry* Scheduler::CurrentEntry() { return runningStack_.empty() ? nullptr : runningStack_.back(); }

static Scheduler& RequireCurrent() {
    Scheduler* s = Scheduler::Current();
    if (!s) throw std::logic_error("a routine wait was used outside a running routine");
    return *s;
}

void Seconds::await_suspend(std::coroutine_handle<> h) {
    Scheduler& s = RequireCurrent();
    auto* e = s.CurrentEntry();
    e->leaf = h;
    e->wait = Scheduler::WaitKind::GameTime;
    e->until = s.gameTime_ + seconds;
}

void RealSeconds::await_suspend(std::coroutine_handle<> h) {
    Scheduler& s = RequireCurrent();
    auto* e = s.CurrentEntry();
    e->leaf = h;
    e->wait = Scheduler::WaitKind::RealTime;
    e->until = s.realTime_ + seconds;
}

void NextFrame::await_suspend(std::coroutine_handle<> h) {
    Scheduler& s = RequireCurrent();
    auto* e = s.CurrentEntry();
    e->leaf = h;
    e->wait = Scheduler::WaitKind::Frame;
    e->frame = s.frame_;
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) {
    Scheduler& s = RequireCurrent();
    auto* e = s.CurrentEntry();
    e->leaf = h;
    e->wait = Scheduler::WaitKind::Predicate;
    e->pred = std::move(pred);
}

Scheduler::~Scheduler() {
    // Destroying the frames may run destructors of locals; nothing is resumed.
    entries_.clear();
}

int Scheduler::Start(const void* owner, Routine routine, std::string tag) {
    if (!routine.Valid() || routine.Done()) return 0;
    auto entry = std::make_unique<Entry>();
    entry->id = ++lastId_;
    entry->owner = owner;
    entry->tag = tag.empty() ? std::string("[routine]") : std::move(tag);
    entry->leaf = routine.handle();
    entry->root = std::move(routine);
    Entry* e = entry.get();
    entries_.push_back(std::move(entry));
    const int id = e->id;
    Resume(*e);
    Sweep();
    return id;
}

int Scheduler::Start(const Behaviour* owner, Routine routine) {
    std::string tag = owner ? "[" + TypeName(typeid(*owner)) + ".routine]" : std::string();
    return Start(static_cast<const void*>(owner), std::move(routine), std::move(tag));
}

void Scheduler::Resume(Entry& e) {
    Scheduler* previous = g_current;
    g_current = this;
    runningStack_.push_back(&e);
    e.running = true;
    e.wait = WaitKind::None;
    ++depth_;
    e.leaf.resume();
    --depth_;
    e.running = false;
    runningStack_.pop_back();
    g_current = previous;

    if (e.root.Done()) {
        auto error = e.root.handle().promise().error;
        e.stopped = true;
        if (error) ReportFailure(e.owner, e.tag, error);
    } else if (e.wait == WaitKind::None) {
        // Suspended on something that is not one of our waits: treat it as one frame.
        e.wait = WaitKind::Frame;
        e.frame = frame_;
    }
}

void Scheduler::SetErrorHandler(ErrorHandler h) {
    if (!h) {
        onError_ = nullptr;
        return;
    }
    onError_ = [h = std::move(h)](const void* owner, const std::string&, std::exception_ptr error) {
        h(owner, error);
    };
}

void Scheduler::ReportFailure(const void* owner, const std::string& tag, std::exception_ptr error) {
    if (onError_) {
        // The handler itself must not take the loop down either.
        try {
            onError_(owner, tag, error);
            return;
        } catch (const std::exception& ex) {
            Log::Error(tag + " could not be reported: " + ex.what());
        } catch (...) {
            Log::Error(tag + " could not be reported");
        }
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& ex) {
        Log::Error(tag + " failed: " + ex.what());
    } catch (...) {
        Log::Error(tag + " failed");
    }
}

void Scheduler::Stop(int id) {
    for (auto& e : entries_)
        if (e->id == id) e->stopped = true;
    Sweep();
}

void Scheduler::StopAllRoutines(const void* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->stopped = true;
    Sweep();
}

void Scheduler::StopAll() {
    for (auto& e : entries_) e->stopped = true;
    Sweep();
}

void Scheduler::Sweep() {
    if (depth_ > 0) return;  // a routine is running: its frame must not be destroyed under it
    // Move the dead entries out first: destroying a frame may run code that
    // starts or stops routines.
    std::vector<std::unique_ptr<Entry>> dead;
    for (auto& e : entries_)
        if (e->stopped && !e->running) dead.push_back(std::move(e));
    entries_.erase(std::remove(entries_.begin(), entries_.end(), nullptr), entries_.end());
    dead.clear();
}

void Scheduler::Tick(double scaledDelta, double unscaledDelta) {
    gameTime_ += scaledDelta;
    realTime_ += unscaledDelta;
    ++frame_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        if (!e || e->stopped) continue;
        bool ready = false;
        switch (e->wait) {
            case WaitKind::GameTime:
                ready = gameTime_ + 1e-9 >= e->until;
                break;
            case WaitKind::RealTime:
                ready = realTime_ + 1e-9 >= e->until;
                break;
            case WaitKind::Frame:
                ready = frame_ > e->frame;
                break;
            case WaitKind::Predicate:
                ready = !e->pred || e->pred();
                break;
            case WaitKind::None:
                ready = true;
                break;
        }
        if (ready && !e->stopped) Resume(*e);
    }
    Sweep();
}

int Scheduler::Count() const {
    int n = 0;
    for (auto& e : entries_)
        if (!e->stopped) ++n;
    return n;
}

int Scheduler::CountFor(const void* owner) const {
    int n = 0;
    for (auto& e : entries_)
        if (!e->stopped && e->owner == owner) ++n;
    return n;
}

bool Scheduler::IsRunning(int id) const {
    for (auto& e : entries_)
        if (e->id == id && !e->stopped) return true;
    return false;
}

}  // namespace engine
