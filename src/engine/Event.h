#pragma once
// Event<Args...>: a list of listeners called in the order they were added.
// Listeners may add or remove listeners while the event runs; those changes take
// effect from the next invocation.
#include <algorithm>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Handle = int;

    Handle Add(Listener listener) {
        const Handle h = ++lastHandle_;
        listeners_.push_back({h, std::move(listener)});
        return h;
    }
    // Removes the listener added under this handle; unknown handles are ignored.
    void Remove(Handle handle) {
        listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                        [&](const Entry& e) { return e.handle == handle; }),
                         listeners_.end());
    }
    void RemoveAll() { listeners_.clear(); }
    size_t Count() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        // A copy, so that a listener that changes the list does not disturb this call.
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) e.fn(args...);
    }

    // As Invoke, but a listener that fails does not keep the later ones from
    // running: its failure is handed to onFailure (an exception_ptr) instead.
    template <typename OnFailure>
    void InvokeEach(OnFailure&& onFailure, Args... args) const {
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) {
            try {
                e.fn(args...);
            } catch (...) {
                onFailure(std::current_exception());
            }
        }
    }

private:
    struct Entry {
        Handle handle;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    Handle lastHandle_ = 0;
};

// One listener kept on an event: listening again first takes the old one off.
template <typename... Args>
class Listening {
public:
    void Listen(Event<Args...>& event, typename Event<Args...>::Listener listener) {
        Stop();
        event_ = &event;
        handle_ = event.Add(std::move(listener));
    }
    void Stop() {
        if (event_) event_->Remove(handle_);
        event_ = nullptr;
    }

private:
    Event<Args...>* event_ = nullptr;
    typename Event<Args...>::Handle handle_ = 0;
};

}  // namespace engine
