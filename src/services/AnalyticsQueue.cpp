#include "services/AnalyticsQueue.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "core/SqlitePreferenceStore.h"

namespace Spider {

// ================================================================== in memory

void MemoryAnalyticsQueue::Push(const std::string& text) {
    items_.push_back({nextId_++, text});
    while (items_.size() > capacity_) {
        items_.pop_front();
        if (dropped_ < std::numeric_limits<long long>::max()) ++dropped_;
    }
}

std::vector<AnalyticsQueue::Item> MemoryAnalyticsQueue::Front(size_t count) {
    const size_t n = std::min(count, items_.size());
    return {items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(n)};
}

void MemoryAnalyticsQueue::Remove(const std::vector<long long>& ids) {
    std::erase_if(items_,
                  [&](const Item& item) { return std::find(ids.begin(), ids.end(), item.id) != ids.end(); });
}

// ================================================================== in the store's file

namespace {

class FileAnalyticsQueue : public AnalyticsQueue {
public:
    FileAnalyticsQueue(const std::string& path, size_t capacity) : queue_(path, capacity) {}
    void Push(const std::string& text) override { queue_.Push(text); }
    std::vector<Item> Front(size_t count) override {
        std::vector<Item> items;
        for (auto& item : queue_.Front(count)) items.push_back({item.id, std::move(item.text)});
        return items;
    }
    void Remove(const std::vector<long long>& ids) override { queue_.Remove(ids); }
    size_t Size() const override { return queue_.Size(); }
    size_t Capacity() const override { return queue_.Capacity(); }
    long long Dropped() const override { return queue_.Dropped(); }

private:
    core::SqliteEventQueue queue_;
};

}  // namespace

std::unique_ptr<AnalyticsQueue> OpenAnalyticsQueue(core::PreferenceStore& store, size_t capacity,
                                                   std::string* warning) {
    if (warning) warning->clear();
    if (auto* file = dynamic_cast<core::SqlitePreferenceStore*>(&store)) {
        try {
            return std::make_unique<FileAnalyticsQueue>(file->FilePath(), capacity);
        } catch (const std::exception& e) {
            if (warning) *warning = std::string("the events wait in memory for this run: ") + e.what();
        }
    }
    return std::make_unique<MemoryAnalyticsQueue>(capacity);
}

}  // namespace Spider
