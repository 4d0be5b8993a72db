#pragma once
// Lets a test make the next commit of the log database fail the way a full
// disk or a pulled cable makes it fail: the sync of the rollback journal is
// refused, before the database file itself is touched. Only a commit syncs
// the journal (the test databases are far too small to spill their cache), so
// the failure lands exactly on the commit that follows failNextCommit().
//
// It puts a file layer of the engine in front of the default one for the
// lifetime of the object; connections opened meanwhile must be closed before
// it goes.
#include <sqlite3.h>

#include <atomic>
#include <cstddef>

class JournalSyncFailure {
public:
    JournalSyncFailure()
    {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.pNext = nullptr;
        vfs_.zName = "mv4820-journal-sync-failure";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &open;
        current() = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~JournalSyncFailure()
    {
        sqlite3_vfs_register(real_, 1);
        sqlite3_vfs_unregister(&vfs_);
        current() = nullptr;
    }
    JournalSyncFailure(const JournalSyncFailure&) = delete;
    JournalSyncFailure& operator=(const JournalSyncFailure&) = delete;

    void failNextCommit() { armed_ = true; }
    // Whether the armed failure has happened.
    bool struck() const { return !armed_ && struck_; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool journal;
    };

    static JournalSyncFailure*& current()
    {
        static JournalSyncFailure* instance = nullptr;
        return instance;
    }
    static sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        JournalSyncFailure* self = current();
        File* shim = reinterpret_cast<File*>(file);
        shim->base.pMethods = nullptr;
        shim->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        shim->journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
        const int rc = self->real_->xOpen(self->real_, name, shim->real, flags, outFlags);
        if (rc == SQLITE_OK && shim->real->pMethods)
            shim->base.pMethods = &methods();
        return rc;
    }

    static int sync(sqlite3_file* file, int flags)
    {
        JournalSyncFailure* self = current();
        if (self && reinterpret_cast<File*>(file)->journal && self->armed_.exchange(false)) {
            self->struck_ = true;
            return SQLITE_IOERR_FSYNC;
        }
        return realOf(file)->pMethods->xSync(realOf(file), flags);
    }

    static const sqlite3_io_methods& methods()
    {
        // Version 1: no shared memory and no memory mapping, which the
        // rollback journal of the log database never uses.
        static const sqlite3_io_methods m = {
            1,
            [](sqlite3_file* f) {
                const int rc = realOf(f)->pMethods->xClose(realOf(f));
                f->pMethods = nullptr;
                return rc;
            },
            [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
                return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
            },
            [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
                return realOf(f)->pMethods->xWrite(realOf(f), buffer, amount, offset);
            },
            [](sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); },
            &sync,
            [](sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); },
            [](sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); },
            [](sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); },
            [](sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); },
            [](sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); },
            [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); },
            [](sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); },
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
        };
        return m;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    std::atomic<bool> armed_{false};
    bool struck_ = false;
};
