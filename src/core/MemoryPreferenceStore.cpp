#include "core/MemoryPreferenceStore.h"

#include <utility>

namespace core {

int MemoryPreferenceStore::GetInt(const std::string& key, int defaultValue) {
    const auto entry = Get(key);
    return entry ? PrefEntryAsInt(*entry, defaultValue) : defaultValue;
}

float MemoryPreferenceStore::GetFloat(const std::string& key, float defaultValue) {
    const auto entry = Get(key);
    return entry ? PrefEntryAsFloat(*entry, defaultValue) : defaultValue;
}

std::string MemoryPreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    const auto entry = Get(key);
    return entry ? PrefEntryAsString(*entry, defaultValue) : defaultValue;
}

void MemoryPreferenceStore::Put(PrefEntry entry) {
    std::lock_guard lock(mutex_);
    std::string key = entry.key;
    entries_.insert_or_assign(std::move(key), std::move(entry));
}

void MemoryPreferenceStore::SetInt(const std::string& key, int value) {
    PrefEntry entry;
    entry.key = key;
    entry.type = PrefType::Int;
    entry.intValue = value;
    Put(std::move(entry));
}

void MemoryPreferenceStore::SetFloat(const std::string& key, float value) {
    PrefEntry entry;
    entry.key = key;
    entry.type = PrefType::Float;
    entry.floatValue = value;
    Put(std::move(entry));
}

void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) {
    PrefEntry entry;
    entry.key = key;
    entry.type = PrefType::String;
    entry.stringValue = value;
    Put(std::move(entry));
}

bool MemoryPreferenceStore::HasKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    return entries_.count(key) != 0;
}

void MemoryPreferenceStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    entries_.erase(key);
}

std::optional<PrefEntry> MemoryPreferenceStore::Get(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

std::vector<PrefEntry> MemoryPreferenceStore::All() {
    std::lock_guard lock(mutex_);
    std::vector<PrefEntry> all;
    all.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) all.push_back(entry);
    return all;
}

std::vector<LogRow> MemoryPreferenceStore::LogRows(const std::string& log) {
    std::lock_guard lock(mutex_);
    std::vector<LogRow> rows;
    const auto it = logs_.find(log);
    if (it == logs_.end()) return rows;
    rows.reserve(it->second.size());
    for (const auto& [seq, text] : it->second) rows.push_back({seq, text});
    return rows;
}

std::optional<std::string> MemoryPreferenceStore::LogRowAt(const std::string& log, long long seq) {
    std::lock_guard lock(mutex_);
    const auto it = logs_.find(log);
    if (it == logs_.end()) return std::nullopt;
    const auto row = it->second.find(seq);
    if (row == it->second.end()) return std::nullopt;
    return row->second;
}

size_t MemoryPreferenceStore::LogCount(const std::string& log) {
    std::lock_guard lock(mutex_);
    const auto it = logs_.find(log);
    return it == logs_.end() ? 0 : it->second.size();
}

void MemoryPreferenceStore::RememberRow(const std::string& log, long long seq) {
    if (depth_ == 0) return;
    std::optional<std::string> was;
    if (const auto it = logs_.find(log); it != logs_.end())
        if (const auto row = it->second.find(seq); row != it->second.end()) was = row->second;
    logUndo_.push_back({log, seq, std::move(was)});
}

void MemoryPreferenceStore::TakeBackLogs() {
    for (auto it = logUndo_.rbegin(); it != logUndo_.rend(); ++it) {
        if (it->was) {
            logs_[it->log].insert_or_assign(it->seq, *it->was);
        } else if (const auto rows = logs_.find(it->log); rows != logs_.end()) {
            rows->second.erase(it->seq);
            if (rows->second.empty()) logs_.erase(rows);
        }
    }
    logUndo_.clear();
}

void MemoryPreferenceStore::PutLogRow(const std::string& log, long long seq, const std::string& text) {
    std::lock_guard lock(mutex_);
    RememberRow(log, seq);
    logs_[log].insert_or_assign(seq, text);
}

void MemoryPreferenceStore::CutLog(const std::string& log, long long fromSeq) {
    std::lock_guard lock(mutex_);
    const auto it = logs_.find(log);
    if (it == logs_.end()) return;
    const auto from = it->second.lower_bound(fromSeq);
    if (depth_ > 0)
        for (auto row = from; row != it->second.end(); ++row)
            logUndo_.push_back({log, row->first, row->second});
    it->second.erase(from, it->second.end());
    if (it->second.empty()) logs_.erase(it);
}

std::vector<std::string> MemoryPreferenceStore::LogNames() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& [name, rows] : logs_) names.push_back(name);
    return names;
}

void MemoryPreferenceStore::BeginBatch() {
    std::lock_guard lock(mutex_);
    if (depth_ == 0) {
        snapshot_ = entries_;
        logUndo_.clear();
        rolledBack_ = false;
    }
    ++depth_;
}

void MemoryPreferenceStore::CommitBatch() {
    std::lock_guard lock(mutex_);
    if (depth_ == 0) throw StoreError("preference batch commit without an open batch");
    if (--depth_ > 0) return;
    if (rolledBack_) {
        entries_ = std::move(snapshot_);
        TakeBackLogs();
    }
    snapshot_.clear();
    logUndo_.clear();
    rolledBack_ = false;
}

void MemoryPreferenceStore::RollbackBatch() {
    std::lock_guard lock(mutex_);
    if (depth_ == 0) return;
    entries_ = snapshot_;
    TakeBackLogs();
    rolledBack_ = true;
    if (--depth_ == 0) {
        snapshot_.clear();
        rolledBack_ = false;
    }
}

}  // namespace core
