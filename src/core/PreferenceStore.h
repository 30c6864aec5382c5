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
//    become durable together or not at all.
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
