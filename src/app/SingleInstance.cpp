/*
 * Keeps one running copy by means of a QLockFile: acquire() tries the lock once without waiting,
 * sorts the result into three outcomes and keeps a reason text for the two that fail. The lock
 * lasts as long as the QLockFile in lock_, since destroying that object releases it.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString SingleInstance::defaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("mv4820.lock"));
}

SingleInstance::SingleInstance(QString lockPath) : path_(std::move(lockPath)) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Outcome SingleInstance::acquire()
{
    // Without this, a second call would replace the QLockFile and so let go of the lock already
    // held.
    if (held())
        return Outcome::Acquired;
    failure_.clear();
    QDir().mkpath(QFileInfo(path_).absolutePath());
    lock_ = std::make_unique<QLockFile>(path_);
    // A running copy may run for days: only a lock whose process has gone
    // counts as stale, never one that is merely old.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return Outcome::Acquired;
    const QLockFile::LockError error = lock_->error();
    // The error has to be read before this, as it goes with the lock object.
    lock_.reset();
    if (error == QLockFile::LockFailedError) {
        failure_ = QStringLiteral("another copy of the program holds %1").arg(path_);
        return Outcome::AnotherRunning;
    }
    failure_ = error == QLockFile::PermissionError ? QStringLiteral("no permission to create %1").arg(path_)
                                                   : QStringLiteral("cannot create %1").arg(path_);
    return Outcome::Unavailable;
}

bool SingleInstance::held() const
{
    return lock_ && lock_->isLocked();
}
