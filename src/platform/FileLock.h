#pragma once
// An exclusive lock on a small file that stays open while the program runs.
// The lock belongs to the open file: it ends when the holder closes the file
// or dies, so a file left behind by a crash blocks nobody. Other programs can
// still read the file's content (who holds it). The file is never reached
// through a symbolic link, and only a plain file of its own is used: the
// folder may be writable by others, and nothing outside it is touched.
#include "platform/FileFailure.h"

#include <QByteArray>
#include <QString>

#include <optional>

class FileLock {
public:
    enum class Outcome {
        Acquired,
        HeldElsewhere,
        // Something at the path that is not a plain file of its own (a
        // symbolic link, a folder, a device, a file with other names too), or
        // a file that cannot be locked or written: left exactly as it is.
        Refused,
        // The folder does not let the file be made (missing, no right,
        // read-only): nothing else can be written there either.
        Failed,
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens (creating when missing) and locks the file, then replaces its
    // content. HeldElsewhere when another open of the file holds the lock,
    // in this program or another; Refused or Failed as above. error tells
    // why in English, for the log.
    Outcome acquire(const QString& path, const QByteArray& content, QString* error = nullptr);
    // What the entry is, when the last acquire refused it for its kind (a
    // link, a folder, no plain file, other names) or because the system does
    // not let it lock (NotLocked, with the system's error); nullopt after a
    // refusal for another system reason and after any other outcome.
    std::optional<FileFailure> refusedEntry() const;
    bool isHeld() const;
    QString path() const;
    // Gives the lock up; with removeFile the file is deleted first, while it
    // is still held, so nobody takes a lock on a file about to vanish.
    void release(bool removeFile);

    // Up to maxBytes of the file; nullopt when it cannot be read or is no
    // plain file of its own (a link is not followed).
    static std::optional<QByteArray> readContent(const QString& path, qint64 maxBytes = 4096);

private:
    int fd_ = -1;
    QString path_;
    std::optional<FileFailure> refusedEntry_;
};
