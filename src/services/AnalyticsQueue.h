#pragma once
// The analytics events waiting to be sent: a bounded first-in first-out queue.
// In the game it lies in the preference store's file (a table of its own), so
// the events of a run without network go out in a later one; over the memory
// store of the tests it lies in memory. A full queue drops its oldest events
// and counts them: the game never grows its file without end for analytics.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace core {
class PreferenceStore;
}

namespace Spider {

class AnalyticsQueue {
public:
    struct Item {
        long long id = 0;  // grows with every push, never reused
        std::string text;
    };

    virtual ~AnalyticsQueue() = default;
    // Throws core::StoreError when the event cannot be kept.
    virtual void Push(const std::string& text) = 0;
    // The oldest events, at most count of them, oldest first.
    virtual std::vector<Item> Front(size_t count) = 0;
    // Removes the events of these ids; ids no longer queued are ignored.
    virtual void Remove(const std::vector<long long>& ids) = 0;
    virtual size_t Size() const = 0;
    virtual size_t Capacity() const = 0;
    // Events dropped from the full queue (the file's count: it survives restarts).
    virtual long long Dropped() const = 0;
};

class MemoryAnalyticsQueue : public AnalyticsQueue {
public:
    explicit MemoryAnalyticsQueue(size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}
    void Push(const std::string& text) override;
    std::vector<Item> Front(size_t count) override;
    void Remove(const std::vector<long long>& ids) override;
    size_t Size() const override { return items_.size(); }
    size_t Capacity() const override { return capacity_; }
    long long Dropped() const override { return dropped_; }

private:
    std::deque<Item> items_;
    size_t capacity_;
    long long nextId_ = 1;
    long long dropped_ = 0;
};

// The queue that goes with a store: in the store's own file for the SQLite store,
// in memory for any other. When the file's queue cannot be opened, a queue in
// memory serves the run and *warning (when given) tells why; it is cleared otherwise.
std::unique_ptr<AnalyticsQueue> OpenAnalyticsQueue(core::PreferenceStore& store, size_t capacity,
                                                   std::string* warning = nullptr);

}  // namespace Spider
