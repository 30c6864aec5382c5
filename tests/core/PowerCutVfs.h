#pragma once
// A file system under SQLite that remembers what would be on the disk after a power
// cut. Made the default while it lives, it hands every file to the system's own and
// writes down, for the files of one folder, every write, truncation and sync. What a
// power cut leaves of a file is what its syncs put on the disk, plus any part of what
// was written after its last sync: any of those writes, whole or torn.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace testing_support {

class PowerCutVfs {
public:
    struct Op {
        enum class Kind { Write, Truncate, Sync };
        Kind kind = Kind::Write;
        std::string file;          // the file's full path
        sqlite3_int64 offset = 0;  // where a write starts; a truncation's new size
        std::string bytes;         // what a write wrote
    };

    // Watches the files in folder (those already there are read as they stand: the
    // disk's content when watching starts).
    explicit PowerCutVfs(const std::filesystem::path& folder);
    // Every connection opened through it must be closed first.
    ~PowerCutVfs();
    PowerCutVfs(const PowerCutVfs&) = delete;
    PowerCutVfs& operator=(const PowerCutVfs&) = delete;

    // What was done so far, in order.
    std::vector<Op> Ops();
    size_t OpCount();
    // The syncs of files of the folder fail (SQLITE_IOERR_FSYNC) while fail is true.
    void FailSyncs(bool fail);

    // The folder's files after a power cut once the first `cut` ops were done: each
    // file as its last sync within them left it, then each later write of it kept
    // whole, torn at a random 512-byte boundary, or lost, and a later truncation kept
    // or lost. Files by name (no folder) to their bytes; a file never written is absent.
    std::map<std::string, std::string> AfterPowerCut(size_t cut, std::mt19937& random);

    // Records an op (the file side calls it).
    void Record(Op op);
    bool Watches(const std::string& path) const;
    bool SyncsFail();

private:
    std::filesystem::path folder_;
    std::map<std::string, std::string> initial_;  // by full path
    std::mutex mutex_;
    std::vector<Op> ops_;
    bool failSyncs_ = false;
    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
};

}  // namespace testing_support
