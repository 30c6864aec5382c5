#pragma once
// A search that can stop between two positions and go on later from where it
// stopped: a coroutine (`Steps<T>`) whose pauses hand control back to whoever
// runs it. A page with no threads runs the solver this way, a slice between two
// frames; with a thread of its own the search runs all its steps at once.
//
//   solver::Steps<int> Count();                // a coroutine: co_await other Steps, co_return a value
//   solver::Steps<int> s = Count();
//   while (!s.Resume(2000)) { ...a frame... }  // each Resume: a slice of at most 2000 positions
//   int n = s.Take();
//
// A coroutine awaited from another shares the outer one's slice: a pause deep
// inside (co_await PauseIf{...}) stops the whole chain, and the next Resume goes
// on in the innermost one. Without a limit (Resume(0), RunToEnd) nothing ever
// pauses. Destroying a Steps that has not ended ends the chain where it
// stands (its locals are destroyed, nothing more runs).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

namespace solver {

// The work one Resume may do: positions of the search (Search counts one a position
// generated, as SolveResult::nodes does). nodes == 0: no limit, never paused.
struct Slice {
    uint64_t nodes = 0;
    uint64_t used = 0;  // positions counted in this slice so far
    bool Spent() const { return nodes > 0 && used >= nodes; }
};

namespace steps_detail {

// What every coroutine of a chain shares with the one that runs it; it lives in
// the outermost coroutine's frame, which never moves.
struct Chain {
    std::coroutine_handle<> next;  // where the next Resume goes on
    Slice slice;                   // the slice under way
};

struct PromiseBase {
    Chain* chain = nullptr;  // the outermost coroutine's own, once it runs
    Chain own;
    std::coroutine_handle<> continuation;  // the coroutine that awaits this one, if any
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Final {
        bool await_ready() noexcept { return false; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            PromiseBase& p = h.promise();
            if (p.continuation) {
                p.chain->next = p.continuation;
                return p.continuation;
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void unhandled_exception() { error = std::current_exception(); }
};

}  // namespace steps_detail

template <typename T>
class [[nodiscard]] Steps {
public:
    struct promise_type : steps_detail::PromiseBase {
        std::optional<T> value;
        Steps get_return_object() { return Steps(std::coroutine_handle<promise_type>::from_promise(*this)); }
        template <typename U>
        void return_value(U&& v) {
            value.emplace(std::forward<U>(v));
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Steps() = default;
    Steps(Steps&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Steps& operator=(Steps&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;
    ~Steps() { Reset(); }

    // Runs until the work ends (true) or a slice of `sliceNodes` positions is spent
    // (false: call again to go on). 0: no limit.
    bool Resume(uint64_t sliceNodes = 0) {
        if (!handle_ || handle_.done()) return true;
        promise_type& p = handle_.promise();
        if (!p.chain) {
            p.chain = &p.own;
            p.own.next = handle_;
        }
        p.own.slice = Slice{sliceNodes, 0};
        p.own.next.resume();
        return handle_.done();
    }
    // Positions counted in the last slice.
    uint64_t SliceUsed() const { return handle_ ? handle_.promise().own.slice.used : 0; }
    void RunToEnd() {
        while (!Resume()) {
        }
    }
    bool Done() const { return !handle_ || handle_.done(); }
    // The answer of work that has ended (rethrows what it threw).
    T Take() {
        RunToEnd();
        promise_type& p = handle_.promise();
        if (p.error) std::rethrow_exception(p.error);
        return std::move(*p.value);
    }

    // co_await of other Steps: it runs inside this chain, sharing its slices.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) noexcept {
        promise_type& p = handle_.promise();
        p.continuation = awaiting;
        p.chain = awaiting.promise().chain;
        p.chain->next = handle_;
        return handle_;
    }
    T await_resume() {
        promise_type& p = handle_.promise();
        if (p.error) std::rethrow_exception(p.error);
        return std::move(*p.value);
    }

private:
    explicit Steps(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Inside a Steps coroutine: `co_await SliceOf{}` gives the chain's slice (the same
// record for every Resume; its `nodes` is 0 while there is no limit), and `co_await PauseIf{cond}` stops the
// chain when cond holds; the next Resume goes on right after it.
struct SliceOf {
    Slice* slice = nullptr;
    bool await_ready() const noexcept { return false; }
    template <typename P>
    bool await_suspend(std::coroutine_handle<P> h) noexcept {
        slice = h.promise().chain ? &h.promise().chain->slice : nullptr;
        return false;  // goes straight on
    }
    Slice* await_resume() const noexcept { return slice; }
};

struct PauseIf {
    bool pause;
    bool await_ready() const noexcept { return !pause; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
        h.promise().chain->next = h;
    }
    void await_resume() const noexcept {}
};

}  // namespace solver
