#include "deals/DealRows.h"

#include "deals/DealLineScan.h"
#include "engine/Random.h"

namespace Spider {

// ------------------------------------------------------------------ iteration

const Deal& DealRows::const_iterator::operator*() const { return *it_->deal; }

DealRows::const_iterator& DealRows::const_iterator::operator++() {
    ++it_;
    SkipUnread();
    return *this;
}

void DealRows::const_iterator::SkipUnread() {
    while (it_ != end_ && it_->state != Entry::State::Read) ++it_;
}

DealRows::const_iterator DealRows::begin() const {
    ReadAll();
    return const_iterator(entries_.cbegin(), entries_.cend());
}

DealRows::const_iterator DealRows::end() const { return const_iterator(entries_.cend(), entries_.cend()); }

// ------------------------------------------------------------------ records

void DealRows::Settle() const {
    if (!pendingLoad_) return;
    const auto load = std::move(pendingLoad_);
    pendingLoad_ = nullptr;
    load();
}

bool DealRows::Add(const Deal& deal) {
    Settle();
    if (index_.count(deal.id)) return false;
    index_.emplace(deal.id, entries_.size());
    Entry e;
    e.deal = std::make_unique<Deal>(deal);
    entries_.push_back(std::move(e));
    ++count_;
    return true;
}

void DealRows::Set(const Deal& deal) {
    Settle();
    if (auto it = index_.find(deal.id); it != index_.end()) {
        Entry& e = entries_[it->second];
        e.state = Entry::State::Read;
        e.deal = std::make_unique<Deal>(deal);
        return;
    }
    Add(deal);
}

bool DealRows::AddWaiting(const DealLineKeys& keys, size_t offset, size_t length, size_t lineNo) {
    Settle();
    if (index_.count(keys.id)) return false;
    index_.emplace(keys.id, entries_.size());
    Entry e;
    e.state = Entry::State::Waiting;
    e.id = keys.id;
    e.rule = keys.rules;
    e.offset = offset;
    e.length = length;
    e.lineNo = lineNo;
    entries_.push_back(std::move(e));
    ++count_;
    return true;
}

bool DealRows::Read(size_t at) const {
    Entry& e = entries_[at];
    if (e.state != Entry::State::Waiting) return e.state == Entry::State::Read;
    std::optional<Deal> d;
    if (source_ && reader_ && e.offset + e.length <= source_->size()) {
        ++linesRead_;
        const DealLineKeys keys{e.id, e.rule, false};
        d = reader_(std::string_view(*source_).substr(e.offset, e.length), e.lineNo, keys);
    }
    if (!d) {
        e.state = Entry::State::LeftOut;
        index_.erase(e.id);
        --count_;
        return false;
    }
    e.deal = std::make_unique<Deal>(std::move(*d));
    e.state = Entry::State::Read;
    e.id.clear();
    e.rule.clear();
    return true;
}

void DealRows::ReadAll() const {
    Settle();
    for (size_t i = 0; i < entries_.size(); ++i) Read(i);
}

const Deal* DealRows::Find(const std::string& id) const {
    Settle();
    auto it = index_.find(id);
    if (it == index_.end()) return nullptr;
    const size_t at = it->second;
    return Read(at) ? entries_[at].deal.get() : nullptr;
}

bool DealRows::Contains(const std::string& id) const {
    Settle();
    return index_.count(id) != 0;
}

size_t DealRows::size() const {
    ReadAll();
    return count_;
}

bool DealRows::empty() const {
    Settle();
    return count_ == 0;
}

void DealRows::clear() {
    pendingLoad_ = nullptr;
    entries_.clear();
    index_.clear();
    count_ = 0;
    source_.reset();
    reader_ = nullptr;
}

void DealRows::SetSource(std::shared_ptr<const std::string> text, Reader reader) {
    Settle();
    source_ = std::move(text);
    reader_ = std::move(reader);
}

void DealRows::ReserveWaiting(size_t records) {
    entries_.reserve(entries_.size() + records);
    index_.reserve(index_.size() + records);
}

void DealRows::SetPendingLoad(std::function<void()> load) { pendingLoad_ = std::move(load); }

// ------------------------------------------------------------------ drawing

const Deal* DealRows::DrawUnplayed(const std::string& rule, engine::Random& random) const {
    Settle();
    std::vector<size_t> drawable;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.state == Entry::State::LeftOut) continue;
        // A waiting record is not played: played lines are never kept waiting.
        const bool unplayed =
            e.state == Entry::State::Waiting ? e.rule == rule : e.deal->Rules == rule && !e.deal->werePlayed;
        if (unplayed) drawable.push_back(i);
    }
    while (!drawable.empty()) {
        const size_t k = static_cast<size_t>(random.Range(0, static_cast<int>(drawable.size())));
        if (Read(drawable[k])) return entries_[drawable[k]].deal.get();
        drawable.erase(drawable.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return nullptr;
}

int DealRows::CountUnplayed(const std::string& rule) const {
    Settle();
    int n = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.state == Entry::State::Waiting && e.rule == rule) Read(i);
        if (e.state == Entry::State::Read && e.deal->Rules == rule && !e.deal->werePlayed) ++n;
    }
    return n;
}

}  // namespace Spider
