#pragma once
// A full disk for SQLite, without a small file system: a file layer over the default one that,
// while the disk is "full", fails whatever needs new space the way the default layer reports
// it on a real full disk. Writes inside a file's present size still succeed, as they do there.
#include <cerrno>
#include <stdexcept>

#include <sqlite3.h>

namespace sd::testing {

class FullDiskVfs {
public:
    enum class Disk {
        HasRoom,
        Full,       // ENOSPC: a growing write is SQLITE_FULL; growing the shared index
                    // is SQLITE_IOERR_SHMSIZE with ENOSPC as the system error
        OverQuota,  // EDQUOT: a growing write is SQLITE_IOERR_WRITE with EDQUOT
    };

    // Installed as the default file layer for as long as the object lives.
    FullDiskVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        if (!real_ || Active()) throw std::logic_error("FullDiskVfs: no default layer, or nested");
        vfs_ = *real_;
        vfs_.pNext = nullptr;
        vfs_.zName = "sd-full-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &Open;
        vfs_.xGetLastError = &GetLastError;
        Active() = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDiskVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        Active() = nullptr;
    }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void Set(Disk disk) { disk_ = disk; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // the default layer's file, placed right after this one
    };
    static_assert(sizeof(File) % 8 == 0);

    static FullDiskVfs*& Active() {
        static FullDiskVfs* active = nullptr;
        return active;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    // Records the system error the default layer would leave behind.
    static int Fail(int rc, int systemErrno) {
        Active()->lastErrno_ = systemErrno;
        errno = systemErrno;
        return rc;
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* own = reinterpret_cast<File*>(file);
        own->base.pMethods = nullptr;
        own->real = reinterpret_cast<sqlite3_file*>(own + 1);
        sqlite3_vfs* real = Active()->real_;
        const int rc = real->xOpen(real, name, own->real, flags, outFlags);
        if (own->real->pMethods) own->base.pMethods = &Methods();
        return rc;
    }

    static int GetLastError(sqlite3_vfs*, int size, char* text) {
        FullDiskVfs* self = Active();
        if (self->disk_ != Disk::HasRoom && self->lastErrno_ != 0) return self->lastErrno_;
        return self->real_->xGetLastError(self->real_, size, text);
    }

    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        sqlite3_file* real = Real(f);
        const Disk disk = Active()->disk_;
        if (disk != Disk::HasRoom) {
            sqlite3_int64 size = 0;
            real->pMethods->xFileSize(real, &size);
            if (offset + amount > size) {
                return disk == Disk::Full ? Fail(SQLITE_FULL, 0) : Fail(SQLITE_IOERR_WRITE, EDQUOT);
            }
        }
        return real->pMethods->xWrite(real, data, amount, offset);
    }

    static int ShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
        sqlite3_file* real = Real(f);
        const Disk disk = Active()->disk_;
        if (disk == Disk::HasRoom || !extend) {
            return real->pMethods->xShmMap(real, page, pageSize, extend, out);
        }
        // Mapping what is there needs no room; growing the index does.
        const int rc = real->pMethods->xShmMap(real, page, pageSize, 0, out);
        if (rc != SQLITE_OK || *out) return rc;
        return Fail(SQLITE_IOERR_SHMSIZE, disk == Disk::Full ? ENOSPC : EDQUOT);
    }

    static const sqlite3_io_methods& Methods() {
        static const sqlite3_io_methods methods = {
            3,
            [](sqlite3_file* f) {
                sqlite3_file* real = Real(f);
                const int rc = real->pMethods->xClose(real);
                f->pMethods = nullptr;
                return rc;
            },
            [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
                return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
            },
            &Write,
            [](sqlite3_file* f, sqlite3_int64 size) {
                return Real(f)->pMethods->xTruncate(Real(f), size);
            },
            [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* size) {
                return Real(f)->pMethods->xFileSize(Real(f), size);
            },
            [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
            [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
            [](sqlite3_file* f, int* out) {
                return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
            },
            [](sqlite3_file* f, int op, void* arg) {
                return Real(f)->pMethods->xFileControl(Real(f), op, arg);
            },
            [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
            [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
            &ShmMap,
            [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            },
            [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
            [](sqlite3_file* f, int deleteFlag) {
                return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
            },
            [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
                return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
            },
            [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
                return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
            },
        };
        return methods;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    Disk disk_ = Disk::HasRoom;
    int lastErrno_ = 0;
};

}  // namespace sd::testing
