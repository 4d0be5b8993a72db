#pragma once
// Deleting stored logs: everything, a group (the logs below a tree node), or
// one log. Each deletion is one transaction: its statements land together
// or not at all. Trend files go only after the commit, each by its exact
// name (never a prefix or wildcard); a file that cannot be removed is left,
// logged and reported, and harms nothing. The files to remove are written
// down before the commit (PendingRemoval), so that a removal cut off after
// it is finished by the next start or the next deletion.
#include "logbook/LogGroup.h"

#include <QString>
#include <QStringList>

#include <functional>

class LogDatabase;

struct DeletionResult {
    bool ok = false;        // the statements committed
    qint64 logsDeleted = 0; // Log_Head rows removed
    QStringList filesLeft;  // trend files that could not be removed
    QString error;
};

namespace LogDeletion {

// Detail tables of every stored log, in the order they are emptied.
const QStringList& DetailTables();

// Called between the steps of a long deletion (each statement, each trend
// file), so the caller can keep its windows painted.
using Breather = std::function<void()>;

// All stored logs with their detail rows; then the trend files of the data
// folder (two-digit year and month folders, their *.Dat files, the folders
// left empty). cLatestHist and cLatestBumpHist stay. The data folder exists
// afterwards.
DeletionResult DeleteEverything(LogDatabase& database, const QString& dataFolder, const Breather& breathe = {});

// The logs the group condition selects. An empty one deletes nothing.
DeletionResult DeleteGroup(LogDatabase& database, const NodeClause& clause, const QString& dataFolder,
                           const Breather& breathe = {});

// One log of a kind (Log_Head.Types); a number that names no kind deletes
// nothing.
DeletionResult DeleteOne(LogDatabase& database, int logKind, qint64 seqNo, const QString& dataFolder);

// Tests only: runs before each statement of a deletion (by its text) and
// fails the deletion when it answers false.
void SetStatementHook(std::function<bool(const QString&)> hook);

} // namespace LogDeletion
