#pragma once
// The lock file beside the log database (MV4820.LCK): held open by the running
// program and naming it in two lines, the computer and the user, so a copy
// started elsewhere on the shared data folder can tell who has the database.
#include "platform/FileLock.h"

#include <QString>

#include <optional>

struct LockHolder {
    QString computer;
    QString user;
};

class DatabaseLock {
public:
    enum class Status {
        Held,
        HeldElsewhere,
        // The lock file cannot be used (a link, a folder or another thing
        // that is no plain file in its place, or it cannot be locked or
        // written): no copy may take the database as its own.
        Refused,
        // The folder does not let the lock file be made: nothing can be
        // written there, the database neither.
        Failed,
    };
    struct Result {
        Status status = Status::Failed;
        LockHolder holder; // HeldElsewhere: who has it, as far as the file tells
        QString error;     // Refused, Failed: why
    };

    // The database path less its last four characters, then ".LCK".
    static QString LockPathFor(const QString& databasePath);
    // COMPUTERNAME and USERNAME when set (as on the Windows program's
    // computers), else the host name and the login name.
    static QString ComputerName();
    static QString UserName();
    // The two lines of a lock file; nullopt when it cannot be read.
    static std::optional<LockHolder> ReadHolder(const QString& lockPath);

    Result take(const QString& databasePath);
    bool isHeld() const;
    QString lockPath() const;
    // Closes and deletes the lock file.
    void release();

private:
    FileLock file_;
};
