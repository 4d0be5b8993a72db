#pragma once
// Why a file or folder of the start or data folder could not be made,
// opened, read, written, locked or put in place, or why an entry there is not
// taken as the file the program wants under its name. The platform layer
// answers with the kind, the path it is about and the system's error number;
// the program's log reads logText(), and the operator reads it in their
// language (common/FileFailureText).
#include <QString>

#include <cstdint>
#include <utility>

struct FileFailure {
    enum class Kind : std::uint8_t {
        None,
        Link,         // a symbolic link under the file's name, never followed
        LinkedFolder, // a folder on the way is a link or no folder, not followed
        Folder,       // a folder under the file's name
        NotPlainFile, // a FIFO, a device or a socket under the file's name
        OtherNames,   // a plain file with another name (a hard link), not written in place
        NoName,       // no name a file or folder can have ("", "..", "a/b")
        // The system refused; systemError says why.
        NotOpened,
        NotMade,
        NotRemoved,
        NotPlaced, // the file written (`from`) could not take the name `path`
        NotWritten,
        NotRead,
        NotSynced,
        NotLocked, // a plain file the system does not let lock
        // Not a kind: the number of kinds, kept last so that a kind added
        // above is counted wherever every kind must have its words.
        Count,
    };

    FileFailure() = default;
    FileFailure(Kind kind, QString path, int systemError = 0, QString from = {})
        : kind(kind)
        , path(std::move(path))
        , systemError(systemError)
        , from(std::move(from))
    {
    }

    Kind kind = Kind::None;
    QString path;
    int systemError = 0;
    QString from; // NotPlaced only

    bool failed() const { return kind != Kind::None; }
    // English, for the program's log and the tests; a failure without a path
    // (a write to an open file) is the system's reason alone.
    QString logText() const;
};
