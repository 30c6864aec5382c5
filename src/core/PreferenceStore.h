#pragma once
// The one persistent key-value store behind every saved value of the game:
// settings, the saved game, the current deal, counters, statistics, progress.
//
// Semantics every caller relies on:
//  - keys are case-sensitive text; values are 32-bit ints, 32-bit floats or text;
//  - a value written is read back at once and survives the process (each write is
//    durable by itself, no flush is ever asked for: closing the store, or Flush when
//    the process may be ended without closing it, only waits for what is on its way);
//  - an absent key gives the default of the read (0, 0.0, empty text);
//  - booleans are ints: true is exactly 1;
//  - a batch groups writes that belong together (one save of the game): they
//    become durable together or not at all;
//  - besides the values, the store keeps logs: lists of texts under a name, each text
//    at a sequence number (the saved game's move log, one entry a row), so that a
//    save writes only the rows it adds or takes away, never the whole list. Their
//    writes go in batches with the values and are as durable.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace core {

// A storage failure (disk full, damaged file, closed database).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class PrefType { Int, Float, String };

struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

const char* PrefTypeName(PrefType type);

// One row of a log: its sequence number and its text.
struct LogRow {
    long long seq = 0;
    std::string text;
    friend bool operator==(const LogRow&, const LogRow&) = default;
};

// How a read answers for a key written with another type; every store answers the same:
//  - an int read of a float gives the float truncated toward zero, clamped to the int
//    range (NaN gives the default); an int read of a text gives the default;
//  - a float read of an int gives the int converted to the nearest float; a float read
//    of a text gives the default;
//  - a text read of an int or a float gives the default (numbers are never formatted).
int PrefEntryAsInt(const PrefEntry& entry, int defaultValue);
float PrefEntryAsFloat(const PrefEntry& entry, float defaultValue);
std::string PrefEntryAsString(const PrefEntry& entry, const std::string& defaultValue);

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual int GetInt(const std::string& key, int defaultValue = 0) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") = 0;

    // Throw StoreError when the value cannot be written.
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;

    // The stored entry of a key with its type, or nothing when absent.
    virtual std::optional<PrefEntry> Get(const std::string& key) = 0;
    // Every entry, ordered by key.
    virtual std::vector<PrefEntry> All() = 0;

    // ---- logs ----
    // The rows of a log, by sequence number (none for a log never written).
    virtual std::vector<LogRow> LogRows(const std::string& log) = 0;
    // The text at one sequence number, or nothing; and how many rows the log holds.
    // Both answer from memory in the game's store, whatever the log's length.
    virtual std::optional<std::string> LogRowAt(const std::string& log, long long seq) = 0;
    virtual size_t LogCount(const std::string& log) = 0;
    // Writes the text at a sequence number, replacing what was there.
    virtual void PutLogRow(const std::string& log, long long seq, const std::string& text) = 0;
    // Deletes the rows from a sequence number on (0: the whole log).
    virtual void CutLog(const std::string& log, long long fromSeq) = 0;
    // The names of the logs that hold rows, in byte order.
    virtual std::vector<std::string> LogNames() = 0;

    // Batches nest: only the outermost commit makes the writes durable, and a
    // rollback at any depth discards the whole outermost batch.
    virtual void BeginBatch() = 0;
    virtual void CommitBatch() = 0;
    virtual void RollbackBatch() = 0;

    // Returns once every commit made so far is in the store's file, as durable as the
    // store promises; a store that writes before each commit returns has nothing to
    // wait for. For the moment the game is paused: the system may end a paused game
    // without letting it close. Throws StoreError when the commits cannot be written.
    virtual void Flush() {}

    // Bool convention: stored as 1 or 0; true only for exactly 1.
    // SetBool answers false when the store failed, true otherwise.
    bool SetBool(const std::string& key, bool value);
    bool GetBool(const std::string& key);
    bool GetBool(const std::string& key, bool defaultValue);
};

// Scope of one batch: commits when Commit() is called, rolls back when the scope
// is left without it (an exception in the middle of a save included).
class PreferenceBatch {
public:
    explicit PreferenceBatch(PreferenceStore& store);
    ~PreferenceBatch();
    PreferenceBatch(const PreferenceBatch&) = delete;
    PreferenceBatch& operator=(const PreferenceBatch&) = delete;
    void Commit();

private:
    PreferenceStore& store_;
    bool done_ = false;
};

}  // namespace core
