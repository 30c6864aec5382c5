#pragma once
// The records of the deal table by id, walked in the order they were first
// added (a replaced record keeps its place).
//
// A record may wait unread: the deals file is only looked over when it is
// loaded (each line's id, rule and played flag), and a line is read as a
// record, with its start position checked, when it is first needed: when it is
// drawn, looked up by id, counted, or when the whole table is walked. A line
// that does not read is left out then, with its log line. So a game that draws
// one deal reads one record, and a game that resumes its saved game reads none.
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "deals/Deal.h"

namespace engine {
class Random;
}

namespace Spider {

struct DealLineKeys;

class DealRows {
    struct Entry;

public:
    // Reads a waiting record from its line (line numbers count from 1), which
    // the look over the line found to hold `keys`: the record, or none when it
    // does not read or is not what the look found (the reader writes the log line).
    using Reader =
        std::function<std::optional<Deal>(std::string_view line, size_t lineNo, const DealLineKeys& keys)>;

    // Adds the record under its id; false (and nothing changes) when the id is taken.
    bool Add(const Deal& deal);
    // Stores the record under its id, replacing a record with the same id.
    void Set(const Deal& deal);
    // The record with that id (read now if it waits), or null.
    const Deal* Find(const std::string& id) const;
    // An id of the table, read or waiting.
    bool Contains(const std::string& id) const;
    // The number of records; reads every waiting record.
    size_t size() const;
    // No record at all, read or waiting; reads none.
    bool empty() const;
    void clear();

    // The text whose lines are the waiting records, and how to read one; given
    // before any record is added waiting.
    void SetSource(std::shared_ptr<const std::string> text, Reader reader);
    // Adds a record that waits unread: the line [offset, offset + length) of the
    // source, known by its id and rule from a look over the line, not played.
    // False (and nothing changes) when the id is taken.
    void ReserveWaiting(size_t records);
    bool AddWaiting(const DealLineKeys& keys, size_t offset, size_t length, size_t lineNo);
    // Work that must come before the table is looked at (the deals file, read
    // on first use); it runs once, at the first call of any operation but clear.
    void SetPendingLoad(std::function<void()> load);

    // A record drawn uniformly among the records of the rule that were not
    // played, or null when there is none. Only the drawn record is read; one
    // that does not read is left out and the draw is made again among the rest.
    const Deal* DrawUnplayed(const std::string& rule, engine::Random& random) const;
    // The records of the rule that were not played; reads the waiting ones of the rule.
    int CountUnplayed(const std::string& rule) const;
    // How many records have been read from lines so far.
    size_t linesRead() const { return linesRead_; }
    // Whether the work given to SetPendingLoad is still to come.
    bool loadPending() const { return static_cast<bool>(pendingLoad_); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Deal;
        using difference_type = std::ptrdiff_t;
        using pointer = const Deal*;
        using reference = const Deal&;

        reference operator*() const;
        pointer operator->() const { return &**this; }
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& o) const { return it_ == o.it_; }
        bool operator!=(const const_iterator& o) const { return it_ != o.it_; }

    private:
        friend class DealRows;
        using Base = std::vector<Entry>::const_iterator;
        const_iterator(Base it, Base end) : it_(it), end_(end) { SkipUnread(); }
        void SkipUnread();
        Base it_, end_;
    };
    // The walk reads every waiting record first.
    const_iterator begin() const;
    const_iterator end() const;

private:
    struct Entry {
        enum class State { Waiting, Read, LeftOut };
        State state = State::Read;
        std::unique_ptr<Deal> deal;  // once read
        // While waiting: where the line is, and what the look over it found.
        std::string id, rule;
        size_t offset = 0, length = 0, lineNo = 0;
    };

    void Settle() const;
    // Reads a waiting entry; false when it did not read (it is then left out).
    bool Read(size_t at) const;
    void ReadAll() const;

    mutable std::vector<Entry> entries_;
    mutable std::unordered_map<std::string, size_t> index_;
    mutable size_t count_ = 0;  // entries read or waiting
    mutable size_t linesRead_ = 0;
    std::shared_ptr<const std::string> source_;
    Reader reader_;
    mutable std::function<void()> pendingLoad_;
};

}  // namespace Spider
