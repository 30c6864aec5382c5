#include "core/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/Log.h"

namespace core {

namespace {

constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK (type IN (0, 1, 2)),"
    " int_value INTEGER,"
    " float_value REAL,"
    " text_value TEXT"
    ") WITHOUT ROWID";

// The store's statements. ON CONFLICT (key) needs key to be the table's unique key.
constexpr const char* kGetSql = "SELECT type, int_value, float_value, text_value FROM prefs WHERE key = ?1";
constexpr const char* kPutSql =
    "INSERT INTO prefs (key, type, int_value, float_value, text_value) VALUES (?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, int_value = excluded.int_value,"
    " float_value = excluded.float_value, text_value = excluded.text_value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kAllSql =
    "SELECT key, type, int_value, float_value, text_value FROM prefs ORDER BY key";

// The logs: one row per entry, keyed by the log's name and the entry's number.
constexpr const char* kCreateLogTable =
    "CREATE TABLE IF NOT EXISTS move_log ("
    " log TEXT NOT NULL,"
    " seq INTEGER NOT NULL,"
    " entry TEXT NOT NULL,"
    " PRIMARY KEY (log, seq)"
    ") WITHOUT ROWID";
constexpr const char* kPutRowSql =
    "INSERT INTO move_log (log, seq, entry) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (log, seq) DO UPDATE SET entry = excluded.entry";
constexpr const char* kCutLogSql = "DELETE FROM move_log WHERE log = ?1 AND seq >= ?2";
constexpr const char* kLogRowsSql = "SELECT log, seq, entry FROM move_log WHERE log = ?1 ORDER BY seq";
constexpr const char* kAllLogRowsSql = "SELECT log, seq, entry FROM move_log ORDER BY log, seq";

// Resets a cached statement and drops its bindings when a call is done with it, so
// that no statement stays active (holding a read lock) between calls.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    // SQLITE_STATIC: StatementUse clears the binding before the text goes away.
    return sqlite3_bind_text64(stmt, index, text.data(), static_cast<sqlite3_uint64>(text.size()),
                               SQLITE_STATIC, SQLITE_UTF8);
}

// One row's (type, int_value, float_value, text_value) starting at column first.
std::optional<PrefEntry> DecodeRow(sqlite3_stmt* stmt, int first, std::string key) {
    PrefEntry entry;
    entry.key = std::move(key);
    const int type = sqlite3_column_int(stmt, first);
    const sqlite3_int64 number = sqlite3_column_int64(stmt, first + 1);
    switch (type) {
        case kTypeInt:
            entry.type = PrefType::Int;
            if (number < std::numeric_limits<int>::min()) {
                entry.intValue = std::numeric_limits<int>::min();
            } else if (number > std::numeric_limits<int>::max()) {
                entry.intValue = std::numeric_limits<int>::max();
            } else {
                entry.intValue = static_cast<int>(number);
            }
            break;
        case kTypeFloat: {
            entry.type = PrefType::Float;
            const auto bits = static_cast<std::uint32_t>(static_cast<std::uint64_t>(number) & 0xffffffffu);
            std::memcpy(&entry.floatValue, &bits, sizeof bits);
            break;
        }
        case kTypeString: {
            entry.type = PrefType::String;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, first + 3));
            const int size = sqlite3_column_bytes(stmt, first + 3);
            if (text != nullptr) entry.stringValue.assign(text, static_cast<size_t>(size));
            break;
        }
        default:
            return std::nullopt;  // not a row this game wrote; read as absent
    }
    return entry;
}

// The same stored value: floats by their bits, so that NaN equals itself and -0 is not 0.
bool SameValue(const std::optional<PrefEntry>& a, const std::optional<PrefEntry>& b) {
    if (!a || !b) return !a && !b;
    if (a->type != b->type) return false;
    switch (a->type) {
        case PrefType::Int:
            return a->intValue == b->intValue;
        case PrefType::Float:
            return std::bit_cast<std::uint32_t>(a->floatValue) == std::bit_cast<std::uint32_t>(b->floatValue);
        case PrefType::String:
            return a->stringValue == b->stringValue;
    }
    return false;
}

PrefEntry MakeEntry(const std::string& key, PrefType type) {
    PrefEntry entry;
    entry.key = key;
    entry.type = type;
    return entry;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The file keeps the player's credentials, so only its owner may read it: made
// 0600 before SQLite opens it (its -wal and -shm files take the mode of the
// database), and a file or journal an older version left readable by others
// is closed to them.
void KeepPrivate(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string file = path + suffix;
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0077) == 0) continue;
        if (::chmod(file.c_str(), st.st_mode & 0700) != 0)
            engine::Log::Warning("preference file " + Quoted(file) + ": cannot close it to other users");
    }
}

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStmt {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, CloseDb>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

class SteadyClock final : public WriterClock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    void SleepUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                    TimePoint until) override {
        if (until == TimePoint::max()) {
            wake.wait(lock);
        } else {
            wake.wait_until(lock, until);
        }
    }
};

}  // namespace

WriterClock& SteadyWriterClock() {
    static SteadyClock clock;
    return clock;
}

void SqlitePreferenceStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SqlitePreferenceStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

// ================================================================== opening and closing

SqlitePreferenceStore::SqlitePreferenceStore(const std::string& filePath)
    : SqlitePreferenceStore(filePath, Options{}) {}

SqlitePreferenceStore::SqlitePreferenceStore(const std::string& filePath, const Options& options)
    : path_(filePath),
      options_(options),
      clock_(options.clock != nullptr ? options.clock : &SteadyWriterClock()) {
    Open();
    if (options_.mode != Mode::Uncached) LoadAll();
    // Last: nothing after it may throw, or the thread would be left running.
    if (options_.mode == Mode::Background) writer_ = std::thread([this] { WriterLoop(); });
}

void SqlitePreferenceStore::Open() {
    namespace fs = std::filesystem;
    if (path_.empty()) throw StoreError("preference file: no path given");
    const fs::path file(path_);
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            throw StoreError("preference file " + Quoted(path_) +
                             ": cannot create its folder: " + ec.message());
        }
    }
    if (fs::is_directory(file, ec)) {
        throw StoreError("preference file " + Quoted(path_) + ": is a folder, not a file");
    }

    KeepPrivate(path_);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);  // even a failed open may hand back a handle to close
    if (rc != SQLITE_OK) {
        if (!db_) throw StoreError("preference file " + Quoted(path_) + ": cannot open: out of memory");
        Fail("cannot open", rc);
    }
    sqlite3_extended_result_codes(db_.get(), 1);
    sqlite3_busy_timeout(db_.get(), options_.busyTimeoutMs);

    // Nothing in the file is changed before it is known to be ours: a failed open
    // leaves a damaged or foreign file exactly as it was found.
    {
        // The first read of the header tells a file that is not a database
        // (SQLITE_NOTADB). The file is small (a few hundred keys and the event
        // queue), so a full check costs little and finds a damaged file at start
        // rather than in a save: the quick check would pass rows out of key
        // order, which an update would then not find and write twice.
        // A file that cannot even be checked (a schema format of a newer SQLite,
        // a damaged header) is damaged too; a busy or unreadable one is not.
        const auto checkFailed = [this](const char* what, int code) {
            const int primary = code & 0xff;
            if (primary == SQLITE_ERROR || primary == SQLITE_FORMAT || primary == SQLITE_SCHEMA) {
                throw StoreDamagedError("preference file " + Quoted(path_) + " is damaged: " + what + ": " +
                                        sqlite3_errmsg(db_.get()) + " (SQLite code " + std::to_string(code) +
                                        ")");
            }
            Fail(what, code);
        };
        sqlite3_stmt* rawCheck = nullptr;
        const int prepared =
            sqlite3_prepare_v2(db_.get(), "PRAGMA integrity_check(1)", -1, &rawCheck, nullptr);
        StmtPtr check(rawCheck);
        if (prepared != SQLITE_OK) checkFailed("cannot check the file", prepared);
        std::string verdict;
        int step = sqlite3_step(check.get());
        if (step == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
            verdict = text != nullptr ? text : "";
            step = SQLITE_DONE;
        }
        if (step != SQLITE_DONE) checkFailed("cannot check the file", step);
        if (verdict != "ok") {
            throw StoreDamagedError("preference file " + Quoted(path_) + " is damaged: " + verdict);
        }
        // SQLite opens a file of a newer write format read-only: our saves could
        // never reach it. A file the player made read-only is not damaged, only
        // unwritable, and is told as such by the first write.
        if (sqlite3_db_readonly(db_.get(), "main") == 1 && ::access(path_.c_str(), W_OK) == 0) {
            throw StoreDamagedError("preference file " + Quoted(path_) +
                                    " is in a format this game cannot write");
        }
    }
    CheckPrefsShape();

    // WAL may be refused on some file systems; the store stays atomic in the
    // rollback-journal mode SQLite keeps then, which syncs every commit.
    std::string journal;
    {
        StmtPtr mode = Prepare("PRAGMA journal_mode=WAL");
        const int rc = sqlite3_step(mode.get());
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
            journal = text != nullptr ? text : "";
        } else if (rc != SQLITE_DONE) {
            Fail("cannot set the journal mode", rc);
        }
    }
    commitsSynced_ = options_.syncEveryCommit || journal != "wal";
    // In WAL mode NORMAL keeps every commit atomic and syncs the log only at
    // checkpoints: a killed process loses nothing committed, a power cut at most the
    // last commits.
    Exec(options_.syncEveryCommit ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
         "cannot set the synchronous mode");
    Exec(kCreateTable, "cannot create the preference table");
    Exec(kCreateLogTable, "cannot create the move log table");

    get_ = Prepare(kGetSql);
    put_ = Prepare(kPutSql);
    delete_ = Prepare(kDeleteSql);
    all_ = Prepare(kAllSql);
    putRow_ = Prepare(kPutRowSql);
    cutLog_ = Prepare(kCutLogSql);
    logRows_ = Prepare(kLogRowsSql);
    allLogRows_ = Prepare(kAllLogRowsSql);
    begin_ = Prepare("BEGIN IMMEDIATE");
    commit_ = Prepare("COMMIT");
    rollback_ = Prepare("ROLLBACK");
}

void SqlitePreferenceStore::CheckPrefsShape() {
    const auto notOurs = [this](const std::string& what) {
        throw StoreDamagedError("preference file " + Quoted(path_) + " " + what);
    };
    // SQLite finds "prefs" whatever the case of its letters, and a view or an index of
    // that name is in the way of our table just as well (a trigger's name is not).
    bool table = false;
    {
        StmtPtr objects = Prepare(
            "SELECT type FROM sqlite_schema WHERE name = 'prefs' COLLATE NOCASE AND type != 'trigger'");
        for (int rc; (rc = sqlite3_step(objects.get())) != SQLITE_DONE;) {
            if (rc != SQLITE_ROW) Fail("cannot read the file's tables", rc);
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(objects.get(), 0));
            const std::string kind = type != nullptr ? type : "";
            if (kind != "table")
                notOurs("holds a " + kind + " named prefs where its preference table belongs");
            table = true;
        }
    }
    // The logs' table: made next when missing, else it must fit our statements.
    {
        StmtPtr objects = Prepare(
            "SELECT type FROM sqlite_schema WHERE name = 'move_log' COLLATE NOCASE AND type != 'trigger'");
        bool logTable = false;
        for (int rc; (rc = sqlite3_step(objects.get())) != SQLITE_DONE;) {
            if (rc != SQLITE_ROW) Fail("cannot read the file's tables", rc);
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(objects.get(), 0));
            const std::string kind = type != nullptr ? type : "";
            if (kind != "table")
                notOurs("holds a " + kind + " named move_log where its move log table belongs");
            logTable = true;
        }
        if (logTable) {
            for (const char* sql : {kPutRowSql, kCutLogSql, kLogRowsSql, kAllLogRowsSql}) {
                sqlite3_stmt* raw = nullptr;
                const int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
                StmtPtr probe(raw);
                if ((rc & 0xff) == SQLITE_ERROR)
                    notOurs(std::string("holds a move_log table of another shape: ") +
                            sqlite3_errmsg(db_.get()));
                if (rc != SQLITE_OK) Fail("cannot read the move log table", rc);
            }
        }
    }
    if (!table) return;  // a new file: the table is made next
    // Every statement of the store must work on the table as it is: SQLITE_ERROR here
    // is a missing column, or a key that is not unique (nothing for ON CONFLICT to
    // find). Any other failure (a busy file...) says nothing about the file's content.
    for (const char* sql : {kGetSql, kPutSql, kDeleteSql, kAllSql}) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
        StmtPtr probe(raw);
        if ((rc & 0xff) == SQLITE_ERROR)
            notOurs(std::string("holds a prefs table of another shape: ") + sqlite3_errmsg(db_.get()));
        if (rc != SQLITE_OK) Fail("cannot read the preference table", rc);
    }
    // A further column that must be given a value would refuse every row of ours.
    StmtPtr extra = Prepare(
        "SELECT name FROM pragma_table_info('prefs') WHERE \"notnull\" AND dflt_value IS NULL"
        " AND lower(name) NOT IN ('key', 'type', 'int_value', 'float_value', 'text_value')");
    const int rc = sqlite3_step(extra.get());
    if (rc == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(extra.get(), 0));
        notOurs(std::string("holds a prefs table of another shape: its column ") +
                (name != nullptr ? name : "") + " needs a value the game does not give");
    }
    if (rc != SQLITE_DONE) Fail("cannot read the preference table's columns", rc);
}

void SqlitePreferenceStore::LoadAll() {
    for (PrefEntry& entry : ReadAllRows()) {
        std::string key = entry.key;
        values_.emplace(std::move(key), std::move(entry));
    }
    logs_ = ReadLogRows(nullptr);
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    // A batch still open when the store goes away was never committed: pending_ is
    // simply not written.
    if (writer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        writer_.join();
    }
    if (!writerError_.empty()) {
        engine::Log::Error(queued_.empty() && queuedLog_.empty()
                               ? "[PreferenceStore] a save failed and was written when the store closed: " +
                                     writerError_
                               : "[PreferenceStore] the last saves were not written: " + writerError_);
    }
    if (!syncError_.empty()) engine::Log::Error("[PreferenceStore] " + syncError_);
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::OpenOrRecover(const std::string& path,
                                                                            std::string* warning) {
    return OpenOrRecover(path, warning, Options{});
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::OpenOrRecover(const std::string& path,
                                                                            std::string* warning,
                                                                            const Options& options) {
    namespace fs = std::filesystem;
    if (warning != nullptr) warning->clear();
    std::string damage;
    try {
        return std::make_unique<SqlitePreferenceStore>(path, options);
    } catch (const StoreDamagedError& e) {
        damage = e.what();
    }

    const auto taken = [](const std::string& p) {
        std::error_code ec;
        return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
    };
    std::string aside = path + ".damaged";
    for (int n = 2; taken(aside) || taken(aside + "-wal") || taken(aside + "-shm"); ++n) {
        aside = path + ".damaged." + std::to_string(n);
    }
    // The journal files go along: a stale -wal left beside the path would be replayed
    // into the fresh store.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (!taken(from)) continue;
        std::error_code ec;
        fs::rename(from, aside + suffix, ec);
        if (ec) {
            throw StoreError(damage + "; moving it aside to " + Quoted(aside + suffix) +
                             " failed: " + ec.message());
        }
    }

    auto store = std::make_unique<SqlitePreferenceStore>(path, options);
    store->keptAs_ = aside;
    if (warning != nullptr) {
        *warning = "The preference file " + Quoted(path) + " could not be read (" + damage +
                   "). It was kept as " + Quoted(aside) + " and a fresh preference file was started.";
    }
    return store;
}

// ================================================================== the file side

void SqlitePreferenceStore::Fail(const std::string& what, int code) const {
    std::string message = "preference file " + Quoted(path_) + ": " + what + ": ";
    message += db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code);
    message += " (SQLite code " + std::to_string(code) + ")";
    if (IsDamage(code)) throw StoreDamagedError(message);
    throw StoreError(message);
}

SqlitePreferenceStore::StmtPtr SqlitePreferenceStore::Prepare(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) Fail(std::string("cannot prepare \"") + sql + "\"", rc);
    return stmt;
}

void SqlitePreferenceStore::Exec(const char* sql, const char* what) {
    const int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(what, rc);
}

std::optional<PrefEntry> SqlitePreferenceStore::ReadRow(const std::string& key) {
    sqlite3_stmt* stmt = get_.get();
    StatementUse use(stmt);
    int rc = BindText(stmt, 1, key);
    if (rc != SQLITE_OK) Fail("cannot read " + Quoted(key), rc);
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) Fail("cannot read " + Quoted(key), rc);
    return DecodeRow(stmt, 0, key);
}

std::vector<PrefEntry> SqlitePreferenceStore::ReadAllRows() {
    sqlite3_stmt* stmt = all_.get();
    StatementUse use(stmt);
    std::vector<PrefEntry> all;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const int size = sqlite3_column_bytes(stmt, 0);
        auto entry = DecodeRow(stmt, 1, key != nullptr ? std::string(key, static_cast<size_t>(size)) : "");
        if (entry) all.push_back(std::move(*entry));
    }
    if (rc != SQLITE_DONE) Fail("cannot list the preferences", rc);
    return all;
}

SqlitePreferenceStore::LogCache SqlitePreferenceStore::ReadLogRows(const std::string* log) {
    sqlite3_stmt* stmt = log != nullptr ? logRows_.get() : allLogRows_.get();
    StatementUse use(stmt);
    LogCache rows;
    int rc = SQLITE_OK;
    if (log != nullptr) rc = BindText(stmt, 1, *log);
    if (rc != SQLITE_OK) Fail("cannot read the move log", rc);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        std::string entry;
        if (text != nullptr) entry.assign(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
        rows[name != nullptr ? std::string(name, static_cast<size_t>(sqlite3_column_bytes(stmt, 0))) : ""]
            .emplace(sqlite3_column_int64(stmt, 1), std::move(entry));
    }
    if (rc != SQLITE_DONE) Fail("cannot read the move log", rc);
    return rows;
}

// The write-ahead log (or the database file when it keeps none open) synced to the
// disk, as SQLite syncs it at a checkpoint: every commit written to it before is
// then safe from a power cut. On the writer thread, between two transactions.
void SqlitePreferenceStore::SyncLog() {
    const auto usable = [](sqlite3_file* file) { return file != nullptr && file->pMethods != nullptr; };
    sqlite3_file* file = nullptr;
    int rc = sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &file);
    if (rc != SQLITE_OK || !usable(file)) {
        file = nullptr;
        rc = sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_FILE_POINTER, &file);
        if (rc == SQLITE_OK && !usable(file)) rc = SQLITE_MISUSE;
    }
    if (rc == SQLITE_OK) rc = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    if (rc != SQLITE_OK) {
        throw StoreError("preference file " + Quoted(path_) + ": cannot sync the saves to the disk: " +
                         sqlite3_errstr(rc) + " (SQLite code " + std::to_string(rc) + ")");
    }
}

void SqlitePreferenceStore::StepWrite(sqlite3_stmt* stmt, const std::string& what) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(what, rc);
}

// One transaction: every change or none of them.
long long SqlitePreferenceStore::WriteTransaction(const Changes& changes, const LogEdits& logEdits) {
    long long rows = static_cast<long long>(changes.size());
    {
        StatementUse use(begin_.get());
        const int rc = sqlite3_step(begin_.get());
        if (rc != SQLITE_DONE) Fail("cannot begin writing", rc);
    }
    try {
        for (const auto& [key, entry] : changes) {
            if (!entry) {
                StatementUse use(delete_.get());
                const int rc = BindText(delete_.get(), 1, key);
                if (rc != SQLITE_OK) Fail("cannot delete " + Quoted(key), rc);
                StepWrite(delete_.get(), "cannot delete " + Quoted(key));
                continue;
            }
            sqlite3_stmt* stmt = put_.get();
            StatementUse use(stmt);
            long long number = 0;
            double shown = 0;
            const double* floatValue = nullptr;
            const std::string* textValue = nullptr;
            int type = kTypeInt;
            switch (entry->type) {
                case PrefType::Int:
                    number = entry->intValue;
                    break;
                case PrefType::Float:
                    type = kTypeFloat;
                    number = static_cast<long long>(std::bit_cast<std::uint32_t>(entry->floatValue));
                    shown = static_cast<double>(entry->floatValue);
                    // NaN would become NULL in float_value anyway; say so plainly.
                    if (!std::isnan(entry->floatValue)) floatValue = &shown;
                    break;
                case PrefType::String:
                    type = kTypeString;
                    textValue = &entry->stringValue;
                    break;
            }
            // A text too long for SQLite fails its binding (SQLITE_TOOBIG): never store NULL instead.
            int rc = BindText(stmt, 1, key);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, type);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int64(stmt, 3, number);
            if (rc == SQLITE_OK && floatValue != nullptr) rc = sqlite3_bind_double(stmt, 4, *floatValue);
            if (rc == SQLITE_OK && textValue != nullptr) rc = BindText(stmt, 5, *textValue);
            if (rc != SQLITE_OK) Fail("cannot write " + Quoted(key), rc);
            StepWrite(stmt, "cannot write " + Quoted(key));
        }
        for (const auto& [log, edit] : logEdits) {
            const std::string what = "the move log " + Quoted(log);
            if (edit.cutFrom != kNoCut) {
                StatementUse use(cutLog_.get());
                int rc = BindText(cutLog_.get(), 1, log);
                if (rc == SQLITE_OK) rc = sqlite3_bind_int64(cutLog_.get(), 2, edit.cutFrom);
                if (rc != SQLITE_OK) Fail("cannot cut " + what, rc);
                StepWrite(cutLog_.get(), "cannot cut " + what);
                rows += sqlite3_changes64(db_.get());
            }
            for (const auto& [seq, text] : edit.rows) {
                StatementUse use(putRow_.get());
                int rc = BindText(putRow_.get(), 1, log);
                if (rc == SQLITE_OK) rc = sqlite3_bind_int64(putRow_.get(), 2, seq);
                if (rc == SQLITE_OK) rc = BindText(putRow_.get(), 3, text);
                if (rc != SQLITE_OK) Fail("cannot write " + what, rc);
                StepWrite(putRow_.get(), "cannot write " + what);
                ++rows;
            }
        }
        StatementUse use(commit_.get());
        const int rc = sqlite3_step(commit_.get());
        if (rc != SQLITE_DONE) Fail("cannot commit", rc);
    } catch (...) {
        // Some failures end the transaction in SQLite already; roll back what is left.
        if (sqlite3_get_autocommit(db_.get()) == 0) {
            StatementUse use(rollback_.get());
            sqlite3_step(rollback_.get());
        }
        throw;
    }
    return rows;
}

// ================================================================== the memory side

std::optional<PrefEntry> SqlitePreferenceStore::Lookup(const std::string& key) {
    if (depth_ > 0) {
        const auto it = pending_.find(key);
        if (it != pending_.end()) return it->second;
    }
    if (options_.mode == Mode::Uncached) return ReadRow(key);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void SqlitePreferenceStore::Write(const std::string& key, std::optional<PrefEntry> entry) {
    if (depth_ > 0) {
        pending_.insert_or_assign(key, std::move(entry));
        return;
    }
    Changes one;
    one.emplace(key, std::move(entry));
    Commit(std::move(one));
}

void SqlitePreferenceStore::ThrowWriterFailure() {
    if (writerError_.empty()) return;
    std::string message = std::move(writerError_);
    writerError_.clear();
    // The queue is tried again with the next commit or Flush.
    throw StoreError(message);
}

void SqlitePreferenceStore::WriteCounted(const Changes& changes, const LogEdits& logEdits) {
    long long rows = 0;
    try {
        rows = WriteTransaction(changes, logEdits);
    } catch (...) {
        ++counts_.failures;
        throw;
    }
    ++counts_.transactions;
    counts_.values += rows;
    writtenUpTo_ = ++queuedUpTo_;
    if (commitsSynced_) syncedUpTo_ = writtenUpTo_;
    if (options_.afterWrite) options_.afterWrite();
}

// A commit of the game: a write outside a batch, or the outermost batch.
void SqlitePreferenceStore::Commit(Changes changes, LogEdits logEdits) {
    if (options_.mode == Mode::Uncached) {
        if (changes.empty() && logEdits.empty()) return;
        WriteCounted(changes, logEdits);
        return;
    }
    if (options_.mode == Mode::Background) ThrowWriterFailure();
    // Only what changed goes to the file.
    for (auto it = changes.begin(); it != changes.end();) {
        const auto stored = values_.find(it->first);
        const bool same = stored == values_.end() ? !it->second : SameValue(stored->second, it->second);
        it = same ? changes.erase(it) : std::next(it);
    }
    for (auto it = logEdits.begin(); it != logEdits.end();) {
        LogEdit& edit = it->second;
        const auto stored = logs_.find(it->first);
        const std::map<long long, std::string> none;
        const auto& rows = stored == logs_.end() ? none : stored->second;
        // A cut that deletes nothing is no change; a row as it is stored is none
        // either, unless the cut deletes it first.
        if (edit.cutFrom != kNoCut && rows.lower_bound(edit.cutFrom) == rows.end()) edit.cutFrom = kNoCut;
        for (auto row = edit.rows.begin(); row != edit.rows.end();) {
            const auto was = rows.find(row->first);
            const bool same = row->first < edit.cutFrom && was != rows.end() && was->second == row->second;
            row = same ? edit.rows.erase(row) : std::next(row);
        }
        it = edit.cutFrom == kNoCut && edit.rows.empty() ? logEdits.erase(it) : std::next(it);
    }
    if (changes.empty() && logEdits.empty()) return;
    if (options_.mode == Mode::Cached) WriteCounted(changes, logEdits);
    for (auto& [key, entry] : changes) {
        if (entry) {
            values_.insert_or_assign(key, *entry);
        } else {
            values_.erase(key);
        }
    }
    ApplyLogEdits(logs_, logEdits);
    if (options_.mode == Mode::Background) {
        for (auto& [key, entry] : changes) queued_.insert_or_assign(key, std::move(entry));
        MergeLogEdits(queuedLog_, std::move(logEdits));
        ++queuedUpTo_;
        if (!commitsSynced_ && !queuedSince_) queuedSince_ = clock_->Now();
        kick_ = true;
        // A writer at work looks at the queue again before it waits.
        if (writerWaits_) wake_.notify_one();
    }
}

// ================================================================== the writer thread

void SqlitePreferenceStore::WriterLoop() {
    std::unique_lock lock(mutex_);
    const std::chrono::milliseconds interval = options_.syncInterval;
    bool gaveUp = false;  // the last try when closing failed: what is left stays unwritten
    for (;;) {
        // After a failure the queue waits for the next commit, Flush or the end,
        // rather than hammering a full disk.
        if ((!queued_.empty() || !queuedLog_.empty()) && (kick_ || stop_) && !gaveUp) {
            const bool lastTry = stop_;
            if (!WriteRound(lock) && lastTry) gaveUp = true;
            continue;
        }
        // Only this thread writes the file, so what it has written is all there is
        // to sync.
        const bool unsynced = writtenUpTo_ > syncedUpTo_;
        std::optional<WriterClock::TimePoint> due;
        if (unsynced && interval.count() > 0 && unsyncedSince_) due = *unsyncedSince_ + interval;
        if (unsynced && (stop_ || (due && clock_->Now() >= *due))) {
            const bool lastTry = stop_;
            if (!SyncRound(lock) && lastTry) return;  // the destructor logs it
            continue;
        }
        if (stop_) return;
        writerWaits_ = true;
        clock_->SleepUntil(wake_, lock, due ? *due : WriterClock::TimePoint::max());
        writerWaits_ = false;
    }
}

bool SqlitePreferenceStore::WriteRound(std::unique_lock<std::mutex>& lock) {
    Changes batch = std::move(queued_);
    queued_.clear();
    LogEdits batchLog = std::move(queuedLog_);
    queuedLog_.clear();
    const std::uint64_t upTo = queuedUpTo_;
    const std::optional<WriterClock::TimePoint> since = queuedSince_;
    queuedSince_.reset();
    kick_ = false;
    lock.unlock();
    long long rows = 0;
    std::string error;
    try {
        rows = WriteTransaction(batch, batchLog);
    } catch (const std::exception& e) {
        error = e.what();
    }
    lock.lock();
    if (error.empty()) {
        writtenUpTo_ = upTo;
        if (commitsSynced_) {
            syncedUpTo_ = upTo;
        } else if (!unsyncedSince_) {
            unsyncedSince_ = since;
        }
        ++counts_.transactions;
        counts_.values += rows;
        if (options_.afterWrite) {
            lock.unlock();  // it may take its time: the game goes on committing meanwhile
            options_.afterWrite();
            lock.lock();
        }
    } else {
        ++counts_.failures;
        // Back in front of what was queued meanwhile, which is later and wins.
        for (auto& [key, entry] : queued_) batch.insert_or_assign(key, std::move(entry));
        queued_ = std::move(batch);
        MergeLogEdits(batchLog, std::move(queuedLog_));
        queuedLog_ = std::move(batchLog);
        queuedSince_ = since;
        writerError_ = "preference file " + Quoted(path_) + ": the saves made since the last one written (" +
                       std::to_string(queuedUpTo_ - writtenUpTo_) +
                       " commits) are kept in memory and will be written again: " + error;
    }
    written_.notify_all();
    return error.empty();
}

bool SqlitePreferenceStore::SyncRound(std::unique_lock<std::mutex>& lock) {
    const std::uint64_t upTo = writtenUpTo_;
    lock.unlock();
    std::string error;
    try {
        SyncLog();
    } catch (const std::exception& e) {
        error = e.what();
    }
    lock.lock();
    if (error.empty()) {
        syncedUpTo_ = upTo;
        unsyncedSince_.reset();
        ++counts_.syncs;
        return true;
    }
    ++counts_.syncFailures;
    // Tried again an interval later (the saves stay in the file meanwhile).
    unsyncedSince_ = clock_->Now();
    syncError_ = error + "; the saves since the last sync (" + std::to_string(upTo - syncedUpTo_) +
                 " commits) are in the file but a power cut could take them back";
    return false;
}

void SqlitePreferenceStore::Flush() {
    std::unique_lock lock(mutex_);
    if (options_.mode != Mode::Background) return;
    ThrowWriterFailure();
    const std::uint64_t target = queuedUpTo_;
    if (writtenUpTo_ < target) {
        kick_ = true;
        wake_.notify_one();
        written_.wait(lock, [&] { return writtenUpTo_ >= target || !writerError_.empty(); });
        ThrowWriterFailure();
    }
    if (!syncError_.empty()) {
        std::string message = std::move(syncError_);
        syncError_.clear();
        throw StoreError(message);
    }
}

SqlitePreferenceStore::WriteCounts SqlitePreferenceStore::Counts() {
    std::lock_guard lock(mutex_);
    WriteCounts counts = counts_;
    counts.commitsMade = queuedUpTo_;
    counts.commitsInFile = writtenUpTo_;
    counts.commitsSynced = syncedUpTo_;
    return counts;
}

// ================================================================== the interface

void SqlitePreferenceStore::SetInt(const std::string& key, int value) {
    PrefEntry entry = MakeEntry(key, PrefType::Int);
    entry.intValue = value;
    std::lock_guard lock(mutex_);
    Write(key, std::move(entry));
}

void SqlitePreferenceStore::SetFloat(const std::string& key, float value) {
    PrefEntry entry = MakeEntry(key, PrefType::Float);
    entry.floatValue = value;
    std::lock_guard lock(mutex_);
    Write(key, std::move(entry));
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
    PrefEntry entry = MakeEntry(key, PrefType::String);
    entry.stringValue = value;
    std::lock_guard lock(mutex_);
    Write(key, std::move(entry));
}

void SqlitePreferenceStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    Write(key, std::nullopt);
}

std::optional<PrefEntry> SqlitePreferenceStore::Get(const std::string& key) {
    std::lock_guard lock(mutex_);
    return Lookup(key);
}

bool SqlitePreferenceStore::HasKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (options_.mode != Mode::Uncached && depth_ == 0) return values_.count(key) != 0;
    return Lookup(key).has_value();
}

int SqlitePreferenceStore::GetInt(const std::string& key, int defaultValue) {
    const auto entry = Get(key);
    return entry ? PrefEntryAsInt(*entry, defaultValue) : defaultValue;
}

float SqlitePreferenceStore::GetFloat(const std::string& key, float defaultValue) {
    const auto entry = Get(key);
    return entry ? PrefEntryAsFloat(*entry, defaultValue) : defaultValue;
}

std::string SqlitePreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    const auto entry = Get(key);
    return entry ? PrefEntryAsString(*entry, defaultValue) : defaultValue;
}

std::vector<PrefEntry> SqlitePreferenceStore::All() {
    std::lock_guard lock(mutex_);
    std::map<std::string, PrefEntry> merged;
    if (options_.mode == Mode::Uncached) {
        for (PrefEntry& entry : ReadAllRows()) {
            std::string key = entry.key;
            merged.emplace(std::move(key), std::move(entry));
        }
    } else if (depth_ == 0) {
        std::vector<PrefEntry> all;
        all.reserve(values_.size());
        for (const auto& [key, entry] : values_) all.push_back(entry);
        return all;
    } else {
        merged = values_;
    }
    if (depth_ > 0) {
        for (const auto& [key, entry] : pending_) {
            if (entry) {
                merged.insert_or_assign(key, *entry);
            } else {
                merged.erase(key);
            }
        }
    }
    std::vector<PrefEntry> all;
    all.reserve(merged.size());
    for (auto& [key, entry] : merged) all.push_back(std::move(entry));
    return all;
}

void SqlitePreferenceStore::BeginBatch() {
    std::lock_guard lock(mutex_);
    if (depth_ == 0) {
        if (options_.mode == Mode::Background) ThrowWriterFailure();
        pending_.clear();
        pendingLog_.clear();
        rolledBack_ = false;
    }
    ++depth_;
}

void SqlitePreferenceStore::CommitBatch() {
    std::lock_guard lock(mutex_);
    if (depth_ == 0) throw StoreError("preference file " + Quoted(path_) + ": commit without an open batch");
    if (--depth_ > 0) return;
    Changes changes = std::move(pending_);
    pending_.clear();
    LogEdits logEdits = std::move(pendingLog_);
    pendingLog_.clear();
    if (rolledBack_) {
        // Rolled back at an inner level: what was written since goes with it.
        rolledBack_ = false;
        return;
    }
    Commit(std::move(changes), std::move(logEdits));
}

void SqlitePreferenceStore::RollbackBatch() {
    std::lock_guard lock(mutex_);
    if (depth_ == 0) return;
    --depth_;
    pending_.clear();
    pendingLog_.clear();
    rolledBack_ = depth_ > 0;
}

// ================================================================== the logs

void SqlitePreferenceStore::CutEdit(LogEdit& edit, long long fromSeq) {
    edit.cutFrom = std::min(edit.cutFrom, fromSeq);
    edit.rows.erase(edit.rows.lower_bound(fromSeq), edit.rows.end());
}

void SqlitePreferenceStore::MergeLogEdits(LogEdits& into, LogEdits later) {
    for (auto& [log, edit] : later) {
        LogEdit& earlier = into[log];
        if (edit.cutFrom != kNoCut) CutEdit(earlier, edit.cutFrom);
        for (auto& [seq, text] : edit.rows) earlier.rows.insert_or_assign(seq, std::move(text));
    }
}

void SqlitePreferenceStore::ApplyLogEdits(LogCache& cache, const LogEdits& edits) {
    for (const auto& [log, edit] : edits) {
        auto& rows = cache[log];
        if (edit.cutFrom != kNoCut) rows.erase(rows.lower_bound(edit.cutFrom), rows.end());
        for (const auto& [seq, text] : edit.rows) rows.insert_or_assign(seq, text);
        if (rows.empty()) cache.erase(log);
    }
}

void SqlitePreferenceStore::WriteLog(const std::string& log, const std::function<void(LogEdit&)>& edit) {
    if (depth_ > 0) {
        edit(pendingLog_[log]);
        return;
    }
    LogEdits one;
    edit(one[log]);
    Commit({}, std::move(one));
}

std::map<long long, std::string> SqlitePreferenceStore::LogView(const std::string& log) {
    std::map<long long, std::string> rows;
    if (options_.mode == Mode::Uncached) {
        LogCache read = ReadLogRows(&log);
        if (!read.empty()) rows = std::move(read.begin()->second);
    } else if (const auto it = logs_.find(log); it != logs_.end()) {
        rows = it->second;
    }
    if (depth_ > 0)
        if (const auto it = pendingLog_.find(log); it != pendingLog_.end()) {
            LogCache view;
            if (!rows.empty()) view.emplace(log, std::move(rows));
            ApplyLogEdits(view, LogEdits{{log, it->second}});
            rows = view.empty() ? std::map<long long, std::string>{} : std::move(view.begin()->second);
        }
    return rows;
}

std::vector<LogRow> SqlitePreferenceStore::LogRows(const std::string& log) {
    std::lock_guard lock(mutex_);
    std::vector<LogRow> out;
    for (auto& [seq, text] : LogView(log)) out.push_back({seq, std::move(text)});
    return out;
}

std::optional<std::string> SqlitePreferenceStore::LogRowAt(const std::string& log, long long seq) {
    std::lock_guard lock(mutex_);
    if (depth_ > 0)
        if (const auto it = pendingLog_.find(log); it != pendingLog_.end()) {
            if (const auto row = it->second.rows.find(seq); row != it->second.rows.end()) return row->second;
            if (seq >= it->second.cutFrom) return std::nullopt;
        }
    if (options_.mode == Mode::Uncached) {
        const auto rows = LogView(log);
        const auto row = rows.find(seq);
        if (row == rows.end()) return std::nullopt;
        return row->second;
    }
    const auto it = logs_.find(log);
    if (it == logs_.end()) return std::nullopt;
    const auto row = it->second.find(seq);
    if (row == it->second.end()) return std::nullopt;
    return row->second;
}

size_t SqlitePreferenceStore::LogCount(const std::string& log) {
    std::lock_guard lock(mutex_);
    // The game's save asks before it writes: no edit of the batch yet, the count at once.
    const bool edited = depth_ > 0 && pendingLog_.count(log) != 0;
    if (options_.mode != Mode::Uncached && !edited) {
        const auto it = logs_.find(log);
        return it == logs_.end() ? 0 : it->second.size();
    }
    return LogView(log).size();
}

void SqlitePreferenceStore::PutLogRow(const std::string& log, long long seq, const std::string& text) {
    std::lock_guard lock(mutex_);
    WriteLog(log, [&](LogEdit& edit) { edit.rows.insert_or_assign(seq, text); });
}

void SqlitePreferenceStore::CutLog(const std::string& log, long long fromSeq) {
    std::lock_guard lock(mutex_);
    WriteLog(log, [&](LogEdit& edit) { CutEdit(edit, fromSeq); });
}

std::vector<std::string> SqlitePreferenceStore::LogNames() {
    std::lock_guard lock(mutex_);
    LogCache all;
    if (options_.mode == Mode::Uncached) {
        all = ReadLogRows(nullptr);
    } else {
        for (const auto& [log, rows] : logs_) all.emplace(log, std::map<long long, std::string>{});
    }
    if (depth_ > 0)
        for (const auto& [log, edit] : pendingLog_) all.emplace(log, std::map<long long, std::string>{});
    std::vector<std::string> names;
    for (const auto& [log, rows] : all)
        if (!LogView(log).empty()) names.push_back(log);
    return names;
}

// ================================================================== the event queue

struct SqliteEventQueue::Db {
    DbHandle db;
    StmtHandle push, count, dropOldest, addDropped, front, remove, begin, commit, rollback;

    [[noreturn]] void Fail(const std::string& path, const std::string& what, int code) const {
        std::string message = "event queue in " + Quoted(path) + ": " + what + ": ";
        message += db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(code);
        message += " (SQLite code " + std::to_string(code) + ")";
        if (IsDamage(code)) throw StoreDamagedError(message);
        throw StoreError(message);
    }
    StmtHandle Prepare(const std::string& path, const char* sql) const {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        StmtHandle stmt(raw);
        if (rc == SQLITE_OK) return stmt;
        // A table of that name with other columns is not ours.
        if ((rc & 0xff) == SQLITE_ERROR) {
            throw StoreDamagedError("event queue in " + Quoted(path) + ": cannot prepare \"" + sql +
                                    "\": " + sqlite3_errmsg(db.get()));
        }
        Fail(path, std::string("cannot prepare \"") + sql + "\"", rc);
    }
    void Step(const std::string& path, sqlite3_stmt* stmt, const char* what) const {
        StatementUse use(stmt);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(path, what, rc);
    }
    long long Single(const std::string& path, sqlite3_stmt* stmt, const char* what) const {
        StatementUse use(stmt);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) return 0;
        if (rc != SQLITE_ROW) Fail(path, what, rc);
        return sqlite3_column_int64(stmt, 0);
    }
    // Runs body inside one write transaction, rolled back when it throws.
    template <typename F>
    void Transaction(const std::string& path, F&& body) {
        Step(path, begin.get(), "cannot begin writing");
        try {
            body();
            Step(path, commit.get(), "cannot commit");
        } catch (...) {
            if (sqlite3_get_autocommit(db.get()) == 0) {
                StatementUse use(rollback.get());
                sqlite3_step(rollback.get());
            }
            throw;
        }
    }
};

SqliteEventQueue::SqliteEventQueue(const std::string& filePath, size_t capacity, int busyTimeoutMs)
    : db_(std::make_unique<Db>()), path_(filePath), capacity_(capacity < 1 ? 1 : capacity) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db_->db.reset(raw);
    if (rc != SQLITE_OK) {
        if (!db_->db) throw StoreError("event queue in " + Quoted(path_) + ": cannot open: out of memory");
        db_->Fail(path_, "cannot open", rc);
    }
    sqlite3_extended_result_codes(db_->db.get(), 1);
    sqlite3_busy_timeout(db_->db.get(), busyTimeoutMs);
    // The store has put the file in WAL mode; synchronous is a setting of each connection.
    // The queue is written on the game's thread, so it leaves the checkpoints, which
    // sync the file, to the store's writer thread.
    for (const char* sql : {"PRAGMA synchronous=NORMAL", "PRAGMA wal_autocheckpoint=0",
                            "CREATE TABLE IF NOT EXISTS event_queue ("
                            " id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL)",
                            "CREATE TABLE IF NOT EXISTS event_queue_dropped ("
                            " id INTEGER PRIMARY KEY CHECK (id = 1), count INTEGER NOT NULL)"}) {
        const int code = sqlite3_exec(db_->db.get(), sql, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) db_->Fail(path_, "cannot make the queue's tables", code);
    }
    Db& d = *db_;
    d.push = d.Prepare(path_, "INSERT INTO event_queue (body) VALUES (?1)");
    d.count = d.Prepare(path_, "SELECT count(*) FROM event_queue");
    d.dropOldest = d.Prepare(path_,
                             "DELETE FROM event_queue WHERE id IN"
                             " (SELECT id FROM event_queue ORDER BY id LIMIT ?1)");
    // The stored count as it is read: a damaged one (negative, or not a whole number)
    // as none, one beyond the largest integer as the largest. Adding to it stops at
    // the largest integer instead of running over.
    const std::string stored =
        "(CASE WHEN typeof(count) = 'integer' AND count >= 0 THEN count"
        " WHEN typeof(count) = 'real' AND count >= 9223372036854775807.0 THEN 9223372036854775807"
        " ELSE 0 END)";
    d.addDropped = d.Prepare(path_, ("INSERT INTO event_queue_dropped (id, count) VALUES (1, ?1)"
                                     " ON CONFLICT (id) DO UPDATE SET count = CASE WHEN " +
                                     stored +
                                     " > 9223372036854775807 - excluded.count THEN 9223372036854775807"
                                     " ELSE " +
                                     stored + " + excluded.count END")
                                        .c_str());
    d.front = d.Prepare(path_, "SELECT id, body FROM event_queue ORDER BY id LIMIT ?1");
    d.remove = d.Prepare(path_, "DELETE FROM event_queue WHERE id = ?1");
    d.begin = d.Prepare(path_, "BEGIN IMMEDIATE");
    d.commit = d.Prepare(path_, "COMMIT");
    d.rollback = d.Prepare(path_, "ROLLBACK");
    size_ = static_cast<size_t>(d.Single(path_, d.count.get(), "cannot count the queue"));
    StmtHandle dropped =
        d.Prepare(path_, ("SELECT " + stored + " FROM event_queue_dropped WHERE id = 1").c_str());
    dropped_ = d.Single(path_, dropped.get(), "cannot read the dropped count");
}

SqliteEventQueue::~SqliteEventQueue() = default;

void SqliteEventQueue::Push(const std::string& text) {
    Db& d = *db_;
    const long long excess = static_cast<long long>(size_ + 1) - static_cast<long long>(capacity_);
    d.Transaction(path_, [&] {
        {
            StatementUse use(d.push.get());
            int rc = BindText(d.push.get(), 1, text);
            if (rc == SQLITE_OK) rc = sqlite3_step(d.push.get());
            if (rc != SQLITE_DONE) d.Fail(path_, "cannot queue an event", rc);
        }
        if (excess <= 0) return;
        {
            StatementUse use(d.dropOldest.get());
            sqlite3_bind_int64(d.dropOldest.get(), 1, excess);
            const int rc = sqlite3_step(d.dropOldest.get());
            if (rc != SQLITE_DONE) d.Fail(path_, "cannot drop the oldest events", rc);
        }
        StatementUse use(d.addDropped.get());
        sqlite3_bind_int64(d.addDropped.get(), 1, excess);
        const int rc = sqlite3_step(d.addDropped.get());
        if (rc != SQLITE_DONE) d.Fail(path_, "cannot count the dropped events", rc);
    });
    if (excess > 0) {
        dropped_ = excess > std::numeric_limits<long long>::max() - dropped_
                       ? std::numeric_limits<long long>::max()
                       : dropped_ + excess;
        size_ = capacity_;
    } else {
        ++size_;
    }
}

std::vector<SqliteEventQueue::Item> SqliteEventQueue::Front(size_t count) {
    Db& d = *db_;
    std::vector<Item> items;
    StatementUse use(d.front.get());
    sqlite3_bind_int64(d.front.get(), 1, static_cast<sqlite3_int64>(count));
    int rc;
    while ((rc = sqlite3_step(d.front.get())) == SQLITE_ROW) {
        Item item;
        item.id = sqlite3_column_int64(d.front.get(), 0);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(d.front.get(), 1));
        const int size = sqlite3_column_bytes(d.front.get(), 1);
        if (text != nullptr) item.text.assign(text, static_cast<size_t>(size));
        items.push_back(std::move(item));
    }
    if (rc != SQLITE_DONE) d.Fail(path_, "cannot read the queue", rc);
    return items;
}

void SqliteEventQueue::Remove(const std::vector<long long>& ids) {
    if (ids.empty()) return;
    Db& d = *db_;
    d.Transaction(path_, [&] {
        for (const long long id : ids) {
            StatementUse use(d.remove.get());
            sqlite3_bind_int64(d.remove.get(), 1, id);
            const int rc = sqlite3_step(d.remove.get());
            if (rc != SQLITE_DONE) d.Fail(path_, "cannot remove a sent event", rc);
        }
    });
    size_ = static_cast<size_t>(d.Single(path_, d.count.get(), "cannot count the queue"));
}

}  // namespace core
