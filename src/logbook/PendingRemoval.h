#pragma once
// The trend files a deletion is about to remove, written down before its rows
// are committed. A deletion cut off after its commit (killed, power lost)
// leaves files that no row names any more; the next start, or the next
// deletion, reads the list and finishes their removal.
//
// The list is a text file in the data folder: a first line that names it,
// then one trend file a line as "yy/mm/<name>.Dat", relative to the data
// folder. It lies in a folder others may write, so it is read as outside
// input: bounded in size, every line checked to name a trend file of a
// two-digit year and month folder, nothing followed out of the data folder
// (each file is removed relative to its month folder, opened without
// following a link), and a file is only removed while no stored log names
// it. The list itself is used only while it is a plain file.
#include <QString>
#include <QStringList>

#include <functional>

class LogDatabase;

namespace PendingRemoval {

// Where the list lies: <data folder>/Deletion.pending.
QString ListPath(const QString& dataFolder);

// The relative name ("yy/mm/<name>.Dat") of a trend file of the data folder;
// empty for a path that is not one.
QString RelativeName(const QString& dataFolder, const QString& filePath);

// Writes the list and makes it durable (file and folder synced) before the
// caller commits. False, with the reason, when it cannot.
bool Write(const QString& dataFolder, const QStringList& relativeNames, QString* error = nullptr);

// The entries of the list that name a trend file inside the data folder;
// nothing for a list that is missing, too large, or not of this program.
QStringList Read(const QString& dataFolder);

// Removes the list (the removal it describes is over, or never began).
void Clear(const QString& dataFolder);

struct Outcome {
    bool found = false; // a list was there
    int removed = 0;    // files removed now
    QStringList kept;   // listed files a stored log still names
    QStringList left;   // listed files that could not be removed
};

// Removes the listed files that no stored log names any more, then the
// list. A database that cannot be asked which files it names keeps the list
// and every file for the next time.
Outcome Finish(LogDatabase& database, const QString& dataFolder);
// The same on a connection of its own to the database at `databasePath`.
Outcome Finish(const QString& databasePath, const QString& dataFolder);

// Tests only: runs with the entry ("yy/mm/<name>.Dat") after its file was
// found removable and before it is removed.
void SetRemovalHook(std::function<void(const QString&)> hook);

} // namespace PendingRemoval
