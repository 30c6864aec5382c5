#pragma once
// A preference store held in memory only, with the same answers and batch rules as
// the file store: the unit tests' store, and a store for runs that must leave no file.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/PreferenceStore.h"

namespace core {

class MemoryPreferenceStore : public PreferenceStore {
public:
    MemoryPreferenceStore() = default;
    MemoryPreferenceStore(const MemoryPreferenceStore&) = delete;
    MemoryPreferenceStore& operator=(const MemoryPreferenceStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;

    std::optional<PrefEntry> Get(const std::string& key) override;
    std::vector<PrefEntry> All() override;

    std::vector<LogRow> LogRows(const std::string& log) override;
    std::optional<std::string> LogRowAt(const std::string& log, long long seq) override;
    size_t LogCount(const std::string& log) override;
    void PutLogRow(const std::string& log, long long seq, const std::string& text) override;
    void CutLog(const std::string& log, long long fromSeq) override;
    std::vector<std::string> LogNames() override;

    // The outermost BeginBatch takes a snapshot of the values (and starts noting the
    // log rows it changes); a rollback at any depth restores it,
    // and the writes made after it, up to the end of the outermost batch, are
    // discarded too. CommitBatch without an open batch throws StoreError.
    void BeginBatch() override;
    void CommitBatch() override;
    void RollbackBatch() override;

private:
    void Put(PrefEntry entry);

    std::mutex mutex_;
    std::map<std::string, PrefEntry> entries_;
    std::map<std::string, PrefEntry> snapshot_;
    std::map<std::string, std::map<long long, std::string>> logs_;
    // What the outermost batch changed in the logs, to take back on a rollback:
    // each row as it was before (nothing for a row that was not there). A save
    // changes a few rows of a long log, so this costs what the save changes.
    struct LogUndo {
        std::string log;
        long long seq;
        std::optional<std::string> was;
    };
    std::vector<LogUndo> logUndo_;
    void RememberRow(const std::string& log, long long seq);
    void TakeBackLogs();
    int depth_ = 0;
    bool rolledBack_ = false;
};

}  // namespace core
