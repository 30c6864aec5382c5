#include "core/PowerCutVfs.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Our file: the system's file right behind it in the same block.
struct File {
    sqlite3_file base;
    PowerCutVfs* owner;
    bool watched;
    std::string path;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

int Close(sqlite3_file* f) {
    File* file = Of(f);
    const int rc = file->Real()->pMethods->xClose(file->Real());
    file->path.~basic_string();
    return rc;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return Of(f)->Real()->pMethods->xRead(Of(f)->Real(), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    File* file = Of(f);
    const int rc = file->Real()->pMethods->xWrite(file->Real(), buffer, amount, offset);
    if (rc == SQLITE_OK && file->watched) {
        file->owner->Record({PowerCutVfs::Op::Kind::Write, file->path, offset,
                             std::string(static_cast<const char*>(buffer), static_cast<size_t>(amount))});
    }
    return rc;
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    File* file = Of(f);
    const int rc = file->Real()->pMethods->xTruncate(file->Real(), size);
    if (rc == SQLITE_OK && file->watched)
        file->owner->Record({PowerCutVfs::Op::Kind::Truncate, file->path, size, {}});
    return rc;
}
int Sync(sqlite3_file* f, int flags) {
    File* file = Of(f);
    if (file->watched && file->owner->SyncsFail()) return SQLITE_IOERR_FSYNC;
    const int rc = file->Real()->pMethods->xSync(file->Real(), flags);
    if (rc == SQLITE_OK && file->watched)
        file->owner->Record({PowerCutVfs::Op::Kind::Sync, file->path, 0, {}});
    return rc;
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Of(f)->Real()->pMethods->xFileSize(Of(f)->Real(), size);
}
int Lock(sqlite3_file* f, int level) { return Of(f)->Real()->pMethods->xLock(Of(f)->Real(), level); }
int Unlock(sqlite3_file* f, int level) { return Of(f)->Real()->pMethods->xUnlock(Of(f)->Real(), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Of(f)->Real()->pMethods->xCheckReservedLock(Of(f)->Real(), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Of(f)->Real()->pMethods->xFileControl(Of(f)->Real(), op, arg);
}
int SectorSize(sqlite3_file* f) { return Of(f)->Real()->pMethods->xSectorSize(Of(f)->Real()); }
int DeviceCharacteristics(sqlite3_file* f) {
    return Of(f)->Real()->pMethods->xDeviceCharacteristics(Of(f)->Real());
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Of(f)->Real()->pMethods->xShmMap(Of(f)->Real(), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Of(f)->Real()->pMethods->xShmLock(Of(f)->Real(), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Of(f)->Real()->pMethods->xShmBarrier(Of(f)->Real()); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Of(f)->Real()->pMethods->xShmUnmap(Of(f)->Real(), deleteFlag);
}
// Version 2: no memory-mapped reads, every page comes through Read.
const sqlite3_io_methods kMethods = {2,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     nullptr,
                                     nullptr};

sqlite3_vfs* Real(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

PowerCutVfs* owner = nullptr;  // one at a time

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = Of(f);
    file->base.pMethods = nullptr;
    const int rc = Real(vfs)->xOpen(Real(vfs), name, file->Real(), flags, outFlags);
    if (file->Real()->pMethods == nullptr) return rc;
    new (&file->path) std::string(name != nullptr ? name : "");
    file->owner = owner;
    file->watched = name != nullptr && owner->Watches(file->path);
    file->base.pMethods = &kMethods;
    return rc;
}
int Delete(sqlite3_vfs* vfs, const char* name, int dirSync) {
    return Real(vfs)->xDelete(Real(vfs), name, dirSync);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return Real(vfs)->xAccess(Real(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return Real(vfs)->xFullPathname(Real(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return Real(vfs)->xDlOpen(Real(vfs), name); }
void DlError(sqlite3_vfs* vfs, int size, char* out) { Real(vfs)->xDlError(Real(vfs), size, out); }
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return Real(vfs)->xDlSym(Real(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) { Real(vfs)->xDlClose(Real(vfs), handle); }
int Randomness(sqlite3_vfs* vfs, int size, char* out) { return Real(vfs)->xRandomness(Real(vfs), size, out); }
int Sleep(sqlite3_vfs* vfs, int us) { return Real(vfs)->xSleep(Real(vfs), us); }
int CurrentTime(sqlite3_vfs* vfs, double* out) { return Real(vfs)->xCurrentTime(Real(vfs), out); }
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return Real(vfs)->xGetLastError ? Real(vfs)->xGetLastError(Real(vfs), size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return Real(vfs)->xCurrentTimeInt64(Real(vfs), out);
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Apply(std::string& bytes, const PowerCutVfs::Op& op, size_t length) {
    if (op.kind == PowerCutVfs::Op::Kind::Truncate) {
        bytes.resize(static_cast<size_t>(op.offset));
        return;
    }
    const size_t at = static_cast<size_t>(op.offset);
    if (bytes.size() < at + length) bytes.resize(at + length, '\0');
    std::copy_n(op.bytes.begin(), length, bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

PowerCutVfs::PowerCutVfs(const fs::path& folder) : folder_(fs::absolute(folder)) {
    if (owner != nullptr) throw std::logic_error("one PowerCutVfs at a time");
    sqlite3_initialize();
    real_ = sqlite3_vfs_find(nullptr);
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.find("-shm") == std::string::npos)
            initial_[entry.path().string()] = ReadWhole(entry.path());
    }
    vfs_.iVersion = 2;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    vfs_.zName = "power-cut";
    vfs_.pAppData = real_;
    vfs_.xOpen = Open;
    vfs_.xDelete = Delete;
    vfs_.xAccess = Access;
    vfs_.xFullPathname = FullPathname;
    vfs_.xDlOpen = DlOpen;
    vfs_.xDlError = DlError;
    vfs_.xDlSym = DlSym;
    vfs_.xDlClose = DlClose;
    vfs_.xRandomness = Randomness;
    vfs_.xSleep = Sleep;
    vfs_.xCurrentTime = CurrentTime;
    vfs_.xGetLastError = GetLastError;
    vfs_.xCurrentTimeInt64 = CurrentTimeInt64;
    owner = this;
    sqlite3_vfs_register(&vfs_, 1);
}

PowerCutVfs::~PowerCutVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);  // the system's the default again
    owner = nullptr;
}

bool PowerCutVfs::Watches(const std::string& path) const {
    const fs::path file(path);
    return file.parent_path() == folder_ && file.filename().string().find("-shm") == std::string::npos;
}

void PowerCutVfs::Record(Op op) {
    std::lock_guard lock(mutex_);
    ops_.push_back(std::move(op));
}

bool PowerCutVfs::SyncsFail() {
    std::lock_guard lock(mutex_);
    return failSyncs_;
}

void PowerCutVfs::FailSyncs(bool fail) {
    std::lock_guard lock(mutex_);
    failSyncs_ = fail;
}

std::vector<PowerCutVfs::Op> PowerCutVfs::Ops() {
    std::lock_guard lock(mutex_);
    return ops_;
}

size_t PowerCutVfs::OpCount() {
    std::lock_guard lock(mutex_);
    return ops_.size();
}

std::map<std::string, std::string> PowerCutVfs::AfterPowerCut(size_t cut, std::mt19937& random) {
    const std::vector<Op> ops = Ops();
    cut = std::min(cut, ops.size());
    std::map<std::string, std::string> disk = initial_;
    std::map<std::string, size_t> lastSync;  // per file: ops before this index are on the disk
    for (size_t i = 0; i < cut; ++i)
        if (ops[i].kind == Op::Kind::Sync) lastSync[ops[i].file] = i + 1;
    std::map<std::string, bool> touched;
    for (size_t i = 0; i < cut; ++i) {
        const Op& op = ops[i];
        if (op.kind == Op::Kind::Sync) continue;
        touched[op.file] = true;
        std::string& bytes = disk[op.file];
        if (i < lastSync[op.file]) {
            Apply(bytes, op, op.bytes.size());
            continue;
        }
        // Not synced yet: the disk may have it, part of it or none of it.
        const int fate = std::uniform_int_distribution<int>(0, 2)(random);
        if (fate == 0) continue;
        size_t length = op.bytes.size();
        if (fate == 1 && op.kind == Op::Kind::Write && length > 512) {
            length = 512 * std::uniform_int_distribution<size_t>(0, (length - 1) / 512)(random);
        }
        Apply(bytes, op, length);
    }
    std::map<std::string, std::string> files;
    for (auto& [path, bytes] : disk)
        if (initial_.count(path) || touched.count(path)) files[fs::path(path).filename().string()] = bytes;
    return files;
}

}  // namespace testing_support
