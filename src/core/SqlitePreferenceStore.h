#pragma once
// The game's preference store on disk: one SQLite file in WAL mode.
//
// The file holds two tables:
//   prefs(key TEXT PRIMARY KEY, type INTEGER, int_value INTEGER, float_value REAL,
//         text_value TEXT)
//   move_log(log TEXT, seq INTEGER, entry TEXT, PRIMARY KEY (log, seq))
// type is 0 for int, 1 for float, 2 for text. A float keeps its 32-bit pattern in
// int_value, which is what is read back (SQLite's REAL keeps neither NaN nor the
// sign of zero), and its value in float_value for anyone looking at the file.
// move_log holds the logs (PreferenceStore::PutLogRow...): one row per entry, so a
// save adds or deletes the rows of its own entries and never rewrites the others.
// A commit carries its values and its log rows in the same transaction.
//
// What a save promises. A commit (a write outside a batch, or the outermost
// CommitBatch) reaches the file as one SQLite transaction or not at all, and commits
// reach the file in the order they were made: a game killed at any moment, or a file
// left by a power cut, holds exactly the values of one commit and of every commit
// before it, never a part of one.
//
// How values reach the file (Options::mode):
//  - Background, the game's: every value is kept in memory, so a read never touches
//    the file and sees the latest write at once. A commit puts only the values that
//    changed on a queue and returns; the store's writer thread writes what is queued
//    as one transaction. Commits queued together go in one transaction, so the file
//    goes from one commit to a later one with nothing in between. Flush() waits until
//    the queue is in the file; closing the store flushes. A killed process loses only
//    the commits still queued (a save is in the file a fraction of a millisecond after
//    it was made, a few milliseconds when it waits for the writer's sync).
//  - Cached: the same memory, the changed values written on the calling thread
//    before the commit returns.
//  - Uncached: every read asks the file and every value of a commit is written,
//    changed or not, on the calling thread: the store as it was first made, kept to
//    measure the others against.
//
// Options::syncEveryCommit false (synchronous=NORMAL), the game's: a commit is in
// the file once it is written to the log, so a killed process loses nothing
// committed. The log reaches the disk when it is synced: in Background mode the
// writer thread syncs it Options::syncInterval (a second) after the oldest commit
// not yet synced was made, and when the store closes, so while moves come in the
// log is synced about once a second and a power cut takes back at most the commits
// of the last second (whole ones, never a part of one). The main thread never
// waits for a sync. In the other modes the log is synced at SQLite's checkpoints
// only. true (synchronous=FULL) syncs every commit as it is written.
//
// Reads of a key written with another type answer as PrefEntryAsInt/AsFloat/AsString
// say (an int read of a float truncates, a text read of a number gives the default).
//
// Failures: a commit that cannot be written throws StoreError and changes nothing.
// In Background mode a commit returns before it is written; when the writer fails
// (disk full, an I/O error, the file locked by another program), what it was writing
// stays queued in order, and the next write outside a batch, outermost BeginBatch or
// CommitBatch, or Flush throws StoreError with the writer's message (that call changes
// nothing); the queue is written again with the next commit or Flush. A sync that
// fails refuses no save: the commits stay in the file, the sync is tried again an
// interval later, and the next Flush throws StoreError telling it. A failure left
// when the store closes is written to the log.
//
// Batches nest: only the outermost commit commits. RollbackBatch at any depth discards
// the whole outermost batch; the writes made after that, until the outermost batch
// ends, are discarded as well, and the commits of the levels still open do nothing.
//
// One process owns the file: the store reads it whole when it opens (except Uncached)
// and does not see what another program writes afterwards.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace core {

// The store's file exists but is not a preference database of ours that SQLite can
// read (not a database at all, a damaged one, or one whose prefs table is not of
// our shape).
class StoreDamagedError : public StoreError {
public:
    using StoreError::StoreError;
};

// The time the writer thread keeps its syncs by: the steady clock, or a test's own
// that it moves on by hand.
class WriterClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~WriterClock() = default;
    virtual TimePoint Now() = 0;
    // The writer's sleep, called with lock held on the store's mutex: returns once the
    // clock has reached until (TimePoint::max(): never) or wake is notified, or
    // earlier (the writer looks again and sleeps anew).
    virtual void SleepUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                            TimePoint until) = 0;
};

// The steady clock, the writer's unless Options::clock names another.
WriterClock& SteadyWriterClock();

class SqlitePreferenceStore : public PreferenceStore {
public:
    enum class Mode { Background, Cached, Uncached };

    struct Options {
        Mode mode = Mode::Background;
        bool syncEveryCommit = false;
        // How long a write waits for another program holding the file before it fails.
        int busyTimeoutMs = 5000;
        // Background mode, syncEveryCommit false: the longest a commit waits in the
        // file before the writer syncs the log. Zero: synced only at SQLite's
        // checkpoints and when the store closes.
        std::chrono::milliseconds syncInterval{1000};
        // The writer's clock (it must outlive the store); nullptr: the steady clock.
        WriterClock* clock = nullptr;
        // Called on the writing thread after each transaction that reached the file
        // (the web build copies the file to the browser's storage then).
        std::function<void()> afterWrite;
    };

    // What has reached the file since the store opened.
    struct WriteCounts {
        long long transactions = 0;  // committed SQLite transactions
        long long values = 0;        // rows written or deleted by them
        long long failures = 0;      // transactions that failed and were rolled back
        long long syncs = 0;         // syncs of the log by the writer thread
        long long syncFailures = 0;  // syncs that failed (tried again an interval later)
        // Commits that changed something, counted from the store's opening: made, in
        // the file (safe from a killed process), known synced to the disk (safe from a
        // power cut; in Cached and Uncached modes with syncEveryCommit false nothing
        // is known synced, the log being synced at SQLite's checkpoints).
        std::uint64_t commitsMade = 0;
        std::uint64_t commitsInFile = 0;
        std::uint64_t commitsSynced = 0;
    };

    // Opens the file, creating it and its folders when missing. Throws
    // StoreDamagedError when the file is damaged, StoreError when it cannot be opened
    // for another reason; the message names the file.
    explicit SqlitePreferenceStore(const std::string& filePath);
    SqlitePreferenceStore(const std::string& filePath, const Options& options);
    // Flushes the queue (a failure is logged) and closes the file; a batch still open
    // is discarded.
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    // Opens the store at path; when the file is damaged, moves it aside (to
    // path + ".damaged", or ".damaged.2", ".damaged.3"... when that is taken, with its
    // -wal and -shm files beside it), never deleting it, and starts a fresh store,
    // setting *warning (when given) to a message telling so; *warning is cleared
    // otherwise. Throws StoreError when even the fresh store cannot be opened, or
    // when the failure is not damage (a folder in the way, no permission...).
    static std::unique_ptr<SqlitePreferenceStore> OpenOrRecover(const std::string& path,
                                                                std::string* warning);
    static std::unique_ptr<SqlitePreferenceStore> OpenOrRecover(const std::string& path, std::string* warning,
                                                                const Options& options);

    const std::string& FilePath() const { return path_; }
    // Where OpenOrRecover kept the damaged file it moved aside ("" when none was).
    const std::string& KeptAs() const { return keptAs_; }
    const Options& GetOptions() const { return options_; }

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

    // CommitBatch without an open batch throws StoreError. A failed outermost commit
    // discards the batch, closes it and throws StoreError.
    void BeginBatch() override;
    void CommitBatch() override;
    void RollbackBatch() override;

    // Returns once every commit made so far is in the file (at once outside Background
    // mode); it does not wait for a sync. Throws StoreError when the writer cannot
    // write them (they stay queued), or when a sync of the log failed since the last
    // call that told so.
    void Flush() override;

    WriteCounts Counts();

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
    using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
    // Key to its new entry, or to nothing for a deleted key.
    using Changes = std::map<std::string, std::optional<PrefEntry>>;
    // What a commit does to one log: first the rows from cutFrom on are deleted
    // (none when it is kNoCut), then the rows are written.
    static constexpr long long kNoCut = std::numeric_limits<long long>::max();
    struct LogEdit {
        long long cutFrom = kNoCut;
        std::map<long long, std::string> rows;
    };
    using LogEdits = std::map<std::string, LogEdit>;
    using LogCache = std::map<std::string, std::map<long long, std::string>>;
    static void CutEdit(LogEdit& edit, long long fromSeq);
    static void MergeLogEdits(LogEdits& into, LogEdits later);  // later wins
    static void ApplyLogEdits(LogCache& cache, const LogEdits& edits);

    void Open();
    StmtPtr Prepare(const char* sql);
    void Exec(const char* sql, const char* what);
    [[noreturn]] void Fail(const std::string& what, int code) const;
    // Throws StoreDamagedError when the file has a "prefs" the store cannot work
    // with: a view or an index of that name, a table without one of our columns,
    // without a unique key, or with a further column that needs a value.
    void CheckPrefsShape();
    void LoadAll();

    // The file side: only one thread at a time (the writer in Background mode, the
    // caller under mutex_ otherwise).
    std::optional<PrefEntry> ReadRow(const std::string& key);
    std::vector<PrefEntry> ReadAllRows();
    LogCache ReadLogRows(const std::string* log);  // one log, or every log for nullptr
    // The rows written or deleted.
    long long WriteTransaction(const Changes& changes, const LogEdits& logEdits);
    // On the caller's thread, under mutex_.
    void WriteCounted(const Changes& changes, const LogEdits& logEdits);
    void SyncLog();  // the write-ahead log to the disk
    void StepWrite(sqlite3_stmt* stmt, const std::string& what);

    // The memory side, under mutex_.
    std::optional<PrefEntry> Lookup(const std::string& key);
    void Write(const std::string& key, std::optional<PrefEntry> entry);
    void WriteLog(const std::string& log, const std::function<void(LogEdit&)>& edit);
    // A log's rows as the caller sees them (committed, and the open batch's edits).
    std::map<long long, std::string> LogView(const std::string& log);
    void Commit(Changes changes, LogEdits logEdits = {});
    void ThrowWriterFailure();

    void WriterLoop();
    // One transaction of everything queued; one sync of the log. Each answers false
    // when it failed, and is entered and left with lock held.
    bool WriteRound(std::unique_lock<std::mutex>& lock);
    bool SyncRound(std::unique_lock<std::mutex>& lock);

    std::string path_;
    std::string keptAs_;
    Options options_;
    WriterClock* clock_;
    // Every commit is synced as SQLite writes it: synchronous=FULL, or a file
    // without a write-ahead log (a file system that refuses one).
    bool commitsSynced_ = false;
    DbPtr db_;  // declared before the statements: they are finalized first
    StmtPtr get_;
    StmtPtr put_;
    StmtPtr delete_;
    StmtPtr all_;
    StmtPtr putRow_;
    StmtPtr cutLog_;
    StmtPtr logRows_;
    StmtPtr allLogRows_;
    StmtPtr begin_;
    StmtPtr commit_;
    StmtPtr rollback_;

    std::mutex mutex_;
    std::map<std::string, PrefEntry> values_;  // every value (not in Uncached mode)
    Changes pending_;                          // the open batch's writes
    LogCache logs_;                            // every log's rows (not in Uncached mode)
    LogEdits pendingLog_;                      // the open batch's log writes
    int depth_ = 0;
    bool rolledBack_ = false;  // the outermost batch is lost; its end discards what is left
    WriteCounts counts_;

    // Background mode: the queue and its writer.
    std::condition_variable wake_;     // the writer: something to write, or stop
    std::condition_variable written_;  // Flush: the writer has finished a round
    Changes queued_;                   // every queued commit merged, later values winning
    LogEdits queuedLog_;               // the same for the logs
    std::uint64_t queuedUpTo_ = 0;     // number of commits queued so far
    std::uint64_t writtenUpTo_ = 0;    // number of them in the file
    std::uint64_t syncedUpTo_ = 0;     // number of them synced to the disk
    // When the oldest commit still queued, and the oldest one in the file not yet
    // synced, were made: the next sync is due syncInterval after the latter.
    std::optional<WriterClock::TimePoint> queuedSince_;
    std::optional<WriterClock::TimePoint> unsyncedSince_;
    bool kick_ = false;         // something new to write, or a failure reported
    bool writerWaits_ = false;  // the writer sleeps until woken
    bool stop_ = false;
    std::string writerError_;  // the last failure, not yet thrown to the game
    std::string syncError_;    // the last failed sync, not yet told by Flush
    std::thread writer_;
};

// ================================================================== the event queue

// A bounded first-in first-out queue of texts kept beside the preferences, in a table
// of its own in the same file (the analytics events waiting to be sent):
//   event_queue(id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL)
//   event_queue_dropped(id INTEGER PRIMARY KEY CHECK (id = 1), count INTEGER NOT NULL)
// It has a connection of its own to the file, used on the calling thread only, so the
// store's writer never waits on it nor it on the store for longer than one commit.
// Every Push and Remove is one transaction, durable by itself like a commit of the
// store. A Push onto a full queue drops the oldest texts and counts them.
// Failures throw StoreError (StoreDamagedError when the queue's tables are not ours).
class SqliteEventQueue {
public:
    struct Item {
        long long id = 0;  // grows with every Push, never reused
        std::string text;
    };

    // Opens the queue in the file of an open store (filePath of the store).
    SqliteEventQueue(const std::string& filePath, size_t capacity, int busyTimeoutMs = 5000);
    ~SqliteEventQueue();
    SqliteEventQueue(const SqliteEventQueue&) = delete;
    SqliteEventQueue& operator=(const SqliteEventQueue&) = delete;

    void Push(const std::string& text);
    // The oldest texts, at most count of them, oldest first.
    std::vector<Item> Front(size_t count);
    // Removes the texts of these ids (ids no longer queued are ignored).
    void Remove(const std::vector<long long>& ids);
    size_t Size() const { return size_; }
    size_t Capacity() const { return capacity_; }
    // Texts dropped from a full queue since the file was made.
    long long Dropped() const { return dropped_; }

private:
    struct Db;
    std::unique_ptr<Db> db_;
    std::string path_;
    size_t capacity_;
    size_t size_ = 0;
    long long dropped_ = 0;
};

}  // namespace core
