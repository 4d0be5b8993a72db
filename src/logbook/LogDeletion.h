#pragma once
// Deleting stored logs: everything, a group (the logs below a tree node), or
// one log. Each deletion is one transaction: its statements land together
// or not at all. Trend files go only after the commit, each by its exact
// name (never a prefix or wildcard); a file that cannot be removed is left,
// logged and reported, and harms nothing. The files to remove are written
// down before the commit (PendingRemoval), so that a removal cut off after
// it is finished by the next start or the next deletion. The sensor history
// table is made by another program: only deleting one sensor-history log
// takes rows out of it; deleting everything or a group leaves its rows.
#include "logbook/LogGroup.h"
#include "logbook/LogKind.h"
#include "logbook/LogQueries.h"

#include <QString>
#include <QStringList>

#include <functional>

class LogDatabase;

// What a deletion did. Only Deleted changed anything: a caller that takes a
// row off its list must see that outcome, never merely "no failure".
enum class DeletionOutcome {
    Deleted,  // the statements committed (a group that selected no log too)
    Replaced, // the number no longer names the log the operator was shown
              // (another database in the file's place, another program's
              // change, or no log at all): nothing was deleted
    Failed,   // nothing was deleted; the reason in `error`
};

struct DeletionResult {
    DeletionOutcome outcome = DeletionOutcome::Failed;
    qint64 logsDeleted = 0; // Log_Head rows removed
    QStringList filesLeft;  // trend files that could not be removed
    QString error;
};

namespace LogDeletion {

// The detail tables this program writes, in the order a deletion of
// everything or of a group empties them; the sensor history table is not
// among them.
const QStringList& DetailTables();

// Called between the steps of a long deletion (each statement, each trend
// file), so the caller can keep its windows painted.
using Breather = std::function<void()>;

// All stored logs with the rows of the detail tables above (the sensor
// history's rows stay); then the trend files of the data folder (two-digit year and month folders, their *.Dat files, the folders
// left empty). cLatestHist and cLatestBumpHist stay. The data folder exists
// afterwards.
DeletionResult DeleteEverything(LogDatabase& database, const QString& dataFolder, const Breather& breathe = {});

// The logs the group condition selects, with their rows in the detail tables
// above; their sensor history rows stay. An empty condition deletes nothing.
DeletionResult DeleteGroup(LogDatabase& database, const NodeClause& clause, const QString& dataFolder,
                           const Breather& breathe = {});

// One log of a kind (Log_Head.Types) with the rows of that kind's detail
// tables (a sensor-history log's among them), as the list showed it: the row
// numbered shown.seqNo is deleted only while it is still of that kind with
// the name, serial number and start the list read (checked inside the
// deletion's transaction). Otherwise nothing is deleted and the outcome is
// Replaced.
DeletionResult DeleteOne(LogDatabase& database, LogKind logKind, const ListRow& shown, const QString& dataFolder);

// Tests only: runs before each statement of a deletion (by its text) and
// fails the deletion when it answers false.
void SetStatementHook(std::function<bool(const QString&)> hook);

} // namespace LogDeletion
