#pragma once
// An exclusive lock on a small file that stays open while the program runs.
// The lock belongs to the open file: it ends when the holder closes the file
// or dies, so a file left behind by a crash blocks nobody. Other programs can
// still read the file's content (who holds it).
#include <QByteArray>
#include <QString>

#include <optional>

class FileLock {
public:
    enum class Outcome { Acquired, HeldElsewhere, Failed };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens (creating when missing) and locks the file, then replaces its
    // content. HeldElsewhere when another open of the file holds the lock,
    // in this program or another; Failed when the file cannot be opened or
    // written (error tells why).
    Outcome acquire(const QString& path, const QByteArray& content, QString* error = nullptr);
    bool isHeld() const;
    QString path() const;
    // Gives the lock up; with removeFile the file is deleted first, while it
    // is still held, so nobody takes a lock on a file about to vanish.
    void release(bool removeFile);

    // Up to maxBytes of the file; nullopt when it cannot be read.
    static std::optional<QByteArray> readContent(const QString& path, qint64 maxBytes = 4096);

private:
    int fd_ = -1;
    QString path_;
};
