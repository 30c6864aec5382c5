#pragma once
// Timed routines as C++20 coroutines.
//
//   engine::Routine Fade(View* v) {
//       co_await engine::Seconds(0.25);
//       co_await engine::NextFrame();
//       co_await engine::WaitUntil([&] { return done; });
//       co_await OtherRoutine();      // runs a child routine to its end
//   }
//   scheduler.Start(owner, Fade(v));
//
// A routine is started on an owner and stopped, together with every other routine
// of that owner, by StopAllRoutines(owner). Owners stop their routines when they
// are destroyed, so a routine never outlives its owner. A routine runs at once
// up to its first wait when it is started.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;
class Scheduler;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;  // the parent routine awaiting this one
        std::exception_ptr error;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(h_); }
    bool Done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    // Awaiting a routine runs it as a child: the parent resumes when it ends,
    // and a failure inside the child is rethrown in the parent.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Waits in game time (scaled by the time scale).
struct Seconds {
    explicit Seconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Waits in real time, unaffected by the time scale.
struct RealSeconds {
    explicit RealSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Resumes on the first frame on which the predicate holds (checked once a frame,
// and at once when the wait starts).
// Name a predicate that captures anything with a destructor (a text, a shared
// pointer) before the co_await: g++ 12 moves a lambda temporary written inside
// a co_await expression bit by bit, which breaks such captures.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Runs the routines of the whole game. One scheduler belongs to the runtime;
// tests may make their own.
class Scheduler {
public:
    using ErrorHandler = std::function<void(const void* owner, std::exception_ptr)>;
    // The same, told the bracketed tag of what failed ("[BoardSPDR.routine]").
    using TaggedErrorHandler =
        std::function<void(const void* owner, const std::string& tag, std::exception_ptr)>;

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts a routine on an owner; it runs at once up to its first wait.
    // Answers an id that Stop() takes. The tag names the owner when the
    // routine fails ("[BoardSPDR.routine]"; "[routine]" when none is given).
    int Start(const void* owner, Routine routine, std::string tag = {});
    // A component's routine is tagged after the component's class ("[BoardSPDR.routine]").
    int Start(const Behaviour* owner, Routine routine);
    void Stop(int id);
    void StopAllRoutines(const void* owner);
    void StopAll();

    // Advances the clocks and resumes every routine whose wait is over.
    void Tick(double scaledDelta, double unscaledDelta);

    int Count() const;
    int CountFor(const void* owner) const;
    bool IsRunning(int id) const;
    double GameTime() const { return gameTime_; }
    double RealTime() const { return realTime_; }

    // A failure that escapes a routine ends that routine and is handed here
    // (the default handler only writes it to the log). The frame loop hands
    // the failures of frame updates and input handlers to the same handler.
    void SetErrorHandler(ErrorHandler h);
    void SetErrorHandler(TaggedErrorHandler h) { onError_ = std::move(h); }
    void ReportFailure(const void* owner, const std::string& tag, std::exception_ptr error);

    // The scheduler whose routine is being resumed right now (used by the waits).
    static Scheduler* Current();

private:
    friend struct Seconds;
    friend struct RealSeconds;
    friend struct NextFrame;
    friend struct WaitUntil;
    enum class WaitKind { None, GameTime, RealTime, Frame, Predicate };
    struct Entry {
        int id = 0;
        const void* owner = nullptr;
        std::string tag;
        Routine root;
        std::coroutine_handle<> leaf;  // the coroutine to resume
        WaitKind wait = WaitKind::None;
        double until = 0;
        long long frame = 0;
        std::function<bool()> pred;
        bool stopped = false;
        bool running = false;
    };
    void Resume(Entry& e);
    void Sweep();
    Entry* CurrentEntry();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<Entry*> runningStack_;
    double gameTime_ = 0, realTime_ = 0;
    long long frame_ = 0;
    int lastId_ = 0;
    int depth_ = 0;
    TaggedErrorHandler onError_;
};

}  // namespace engine
