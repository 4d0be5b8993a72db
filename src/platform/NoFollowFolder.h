#pragma once
// A folder below a folder of the program's own, in a tree that others may
// change (a data folder shared with other computers and users). Each folder
// below the base is opened without following a link, and every file of it is
// made, opened, renamed and removed relative to the folder so opened: a link
// put in place of a folder, before or while the program works in it, never
// leads its writes or removals elsewhere.
#include "platform/FileFailure.h"

#include <QString>
#include <QStringList>

#include <functional>

#include <sys/types.h>

class NoFollowFolder {
public:
    enum class Status {
        Open,
        Missing, // a folder on the way does not exist (and was not to be made)
        Linked,  // a folder on the way is a link, or no folder at all
        Failed,  // the system refused (rights, a full disk, ...)
    };

    // Opens `base` as it is (it is the caller's own folder, links and all),
    // then each of `below` in turn without following a link; with `create`,
    // a missing one is made, and the folder it was made in is synced at once,
    // so the new folder's name is on the disk before any file in it is named
    // by a commit. A name of `below` that is empty, "." or "..", or holds a
    // "/", is refused as Failed.
    static NoFollowFolder open(const QString& base, const QStringList& below, bool create);
    // As open(), but `folder` itself is one of the program's own too: its
    // parent is opened as it is, and `folder` and each of `below` without
    // following a link (with `create`, a missing one is made). A link or
    // anything but a folder at `folder` gives Linked, and nothing is reached
    // through it.
    static NoFollowFolder openWithoutLinks(const QString& folder, const QStringList& below, bool create);

    // Tests only: told the parent's path each time a folder made by open()
    // has had its parent synced.
    static void setMadeFolderObserver(std::function<void(const QString& parent)> observer);

    NoFollowFolder() = default;
    ~NoFollowFolder();
    NoFollowFolder(NoFollowFolder&& other) noexcept;
    NoFollowFolder& operator=(NoFollowFolder&& other) noexcept;
    NoFollowFolder(const NoFollowFolder&) = delete;
    NoFollowFolder& operator=(const NoFollowFolder&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    Status status() const { return status_; }
    // Why the folder is not open; none when it is.
    const FileFailure& failure() const { return failure_; }
    // The same for the log; empty when the folder is open.
    QString error() const { return failure_.logText(); }
    // The folder's path, for messages.
    const QString& path() const { return path_; }
    QString filePath(const QString& name) const;

    // Opens a file of the folder with open(2) `flags` (a link is never
    // followed); -1, with errno set, when it cannot.
    int openFile(const QString& name, int flags, mode_t mode = 0666) const;
    // Opens `name` like openFile, but uses it only when it is a plain file:
    // a FIFO or device someone put under the name is never waited on. -1
    // otherwise, with errno kept from the open (ENOENT: nothing there) and
    // why in `failure`; `size` gets the file's size.
    int openPlainFile(const QString& name, int flags, FileFailure* failure = nullptr, qint64* size = nullptr,
                      mode_t mode = 0666) const;
    // True when `name` is a plain file of the folder (a link is not).
    bool isFile(const QString& name) const;
    // What stands under `name`, looked at without opening it (a FIFO is
    // never waited on) and without following a link.
    struct Entry {
        enum class Kind { Missing, File, Link, Folder, Other };
        Kind kind = Kind::Missing;
        qint64 size = 0;
        qint64 links = 0; // the names the file has (more than 1: hard-linked)
    };
    Entry entry(const QString& name) const;
    // True when `name` (not followed) is the very file open as `fd`.
    bool names(const QString& name, int fd) const;
    // Removes the entry `name` when it is no folder (a link itself, never
    // what it points at); true when no such entry remains.
    bool removeFile(const QString& name) const;
    // Removes the sub-folder `name` when it is empty; false otherwise.
    bool removeFolder(const QString& name) const;
    // Renames an entry of the folder to `to` in `target` (this folder or
    // another), replacing an entry of that name; with `replace` false an
    // entry of that name is kept and the rename fails.
    bool rename(const QString& from, const NoFollowFolder& target, const QString& to, bool replace = true) const;
    // The names of the entries of the folder ("." and ".." left out).
    QStringList entryNames() const;
    // Syncs the folder's entries to the disk (a file just made or renamed).
    bool sync(FileFailure* failure = nullptr) const;

private:
    void close();

    int fd_ = -1;
    Status status_ = Status::Failed;
    QString path_;
    FileFailure failure_;
};
