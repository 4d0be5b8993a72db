#include "logbook/TrendStore.h"

#include "common/DatabaseFile.h"
#include "logbook/LogGroup.h"
#include "logbook/LogHeadRow.h"
#include "logbook/LogRecordFields.h"
#include "logbook/LogWriteScope.h"
#include "logbook/PendingTrendFile.h"
#include "logbook/SecondRecords.h"
#include "logbook/SharedDatabase.h"
#include "logbook/StoredContent.h"
#include "logbook/TrendFile.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "platform/Transaction.h"

#include "common/SharedFunctions.h"

#include <QDebug>
#include <QFileInfo>

#include <set>

namespace TrendStore {

namespace {

// Writes the log's head row and detail rows, and gives the head's SeqNo;
// nullopt, with why, when the database failed.
std::optional<qint64> writeHeadAndRows(LogDatabase& db, const LogToStore& log, QString* why)
{
    const auto head = db.nextSeqNo(QStringLiteral("Log_Head"));
    if (!head) {
        *why = db.lastError();
        return std::nullopt;
    }
    LogHeadInsert row = LogHeadRow::trendRow(*head, log.types, log.instrument->RomNumber(), log.header);
    row.Last = log.last;
    if (!LogHeadRow::insert(db, row, log.header, log.gases, why))
        return std::nullopt;
    if (log.writeRows && !log.writeRows(db, *head, why))
        return std::nullopt;
    return head;
}

// Writes the log's head row and detail rows, and gives what they hold;
// nullopt, with why, when the database failed.
std::optional<QByteArray> writeRowsOf(LogDatabase& db, const LogToStore& log, QString* why)
{
    const std::optional<qint64> head = writeHeadAndRows(db, log, why);
    if (!head)
        return std::nullopt;
    return StoredContent::OfRows(db, *head, log.types, why);
}

// What the log would hold were it stored now: its rows written in a
// savepoint of their own, fingerprinted and taken out again.
std::optional<QByteArray> contentAsNew(LogDatabase& db, const LogToStore& log, QString* why)
{
    Transaction trial(db);
    if (!trial.isActive()) {
        *why = db.lastError();
        return std::nullopt;
    }
    return writeRowsOf(db, log, why);
    // Never committed: the destructor rolls the trial back.
}

// The rows the log would have were it stored now, as the text whose
// fingerprint contentAsNew gives (StoredContent::RowsText).
std::optional<QByteArray> rowsTextAsNew(LogDatabase& db, const LogToStore& log, QString* why)
{
    Transaction trial(db);
    if (!trial.isActive()) {
        *why = db.lastError();
        return std::nullopt;
    }
    const std::optional<qint64> head = writeHeadAndRows(db, log, why);
    if (!head)
        return std::nullopt;
    return StoredContent::RowsText(db, *head, log.types, why);
    // Never committed: the destructor rolls the trial back.
}

// Reports the reason a log was refused.
Outcome failedWith(const std::function<void(const QString& why)>& report, const QString& why)
{
    report(why);
    return Outcome::Failed;
}

// What identifies the log's head row, the samples its trend file must hold,
// and what it holds, for the read-back before an erase.
struct Held {
    qint64 samples = 0;
    QByteArray content;
    QByteArray samplesContent;
    bool differsOnFile = false;
    bool samplesUnread = false;
    QString names;
};

// The samples as the copy gives them, fingerprinted once: samples the pending
// file cannot give back are noted, never left out of the check.
void takeSamples(const LogToStore& log, Held& held)
{
    const std::optional<QByteArray> digest = log.pending->samplesDigest();
    held.samplesContent = digest.value_or(QByteArray());
    held.samplesUnread = log.pending->isBegun() && !digest;
}

StoredLogKey keyOf(const LogToStore& log, const Held& held)
{
    const LogHeaderFields& header = log.header;
    return StoredLogKey{.types = log.types,
                        .dates = header.Dates,
                        .userID = header.UserID,
                        .stationID = header.StationID,
                        .serialNo = header.SerialNo,
                        .names = held.names.isEmpty() ? header.Names : held.names,
                        .samples = held.samples,
                        .detailRows = log.detailRows,
                        .moments = {},
                        .content = held.content,
                        .samplesContent = held.samplesContent,
                        .differsOnFile = held.differsOnFile,
                        .samplesUnread = held.samplesUnread};
}

void noteStored(SharedDatabase* shared, const LogToStore& log, const Held& held)
{
    if (shared)
        shared->noteStored(keyOf(log, held));
}

// A log that failed once it was known for what it is: whether the database
// holds it all the same is for the check to find.
Outcome notStored(SharedDatabase* shared, const LogToStore& log, const Held& held,
                  const std::function<void(const QString& why)>& report, const QString& why)
{
    if (shared)
        shared->noteNotStored(keyOf(log, held));
    return failedWith(report, why);
}

// A second record of a log this copy has stored already (a snapshot the
// memory holds twice): the store keeps the first, whatever this one holds.
bool storedInThisCopy(SharedDatabase* shared, const LogToStore& log)
{
    if (!shared)
        return false;
    StoredLogKey thisLog;
    thisLog.types = log.types;
    thisLog.dates = log.header.Dates;
    thisLog.userID = log.header.UserID;
    thisLog.stationID = log.header.StationID;
    thisLog.serialNo = log.header.SerialNo;
    return shared->storedInThisCopy(thisLog);
}

// A log stored already (`stored` names it): its rows stand, and nothing of
// it is written but a trend file lost or cut short since. Never skipped
// unseen: what is on file is held against what this copy gives, and a
// difference is noted for the operator.
Outcome holdAgainstStored(LogDatabase& db, const LogToStore& log, const StoredName& stored, SharedDatabase* shared,
                          const std::function<void(const QString& why)>& report)
{
    QString reason;
    Held held;
    held.names = stored.names;
    if (log.pending) {
        log.pending->close();
        held.samples = log.pending->recordCount();
        takeSamples(log, held);
        if (log.countRows)
            log.countRows(log.header.Names.isEmpty() ? 0 : held.samples);
    }
    const std::optional<QByteArray> asCopied = contentAsNew(db, log, &reason);
    const std::optional<QByteArray> onFile =
        asCopied ? StoredContent::OfRows(db, stored.seqNo, log.types, &reason) : std::nullopt;
    if (!onFile) {
        if (log.pending)
            log.pending->discard();
        return failedWith(report, reason);
    }
    held.content = *asCopied;
    held.differsOnFile = *onFile != *asCopied;
    if (!held.samplesUnread) {
        // The instrument's ring has moved past the first record of a log
        // it recorded twice: this is the later one, kept apart already. The
        // first's rows and trend file stay as they are, whatever samples
        // this one has. A log kept so has a row there; for any other the
        // look-up finds none.
        const std::optional<bool> kept =
            SecondRecords::HoldsLog(db, stored.seqNo, log.types, held.content, held.samplesContent, &reason);
        if (!kept) {
            if (log.pending)
                log.pending->discard();
            return failedWith(report, reason);
        }
        if (*kept) {
            if (log.pending)
                log.pending->discard();
            held.differsOnFile = false;
            noteStored(shared, log, held);
            return Outcome::Duplicate;
        }
    }
    if (log.pending) {
        if (completeDuplicate(stored, *log.pending, &reason) == Outcome::Failed)
            return notStored(shared, log, held, report, reason);
        const QString file = stored.names.isEmpty() ? QString() : trendFilePath(stored.folderId, stored.names);
        // A file that cannot be read is not told as differing: the check
        // before an erase tells it as unreadable, with its name.
        const std::optional<QByteArray> onDisk =
            held.samplesContent.isEmpty() || file.isEmpty() ? std::nullopt : StoredContent::OfTrendFile(file);
        if (onDisk)
            held.differsOnFile = held.differsOnFile || *onDisk != held.samplesContent;
    }
    noteStored(shared, log, held);
    return Outcome::Duplicate;
}

// A later record of a log this copy has stored already (a snapshot the
// memory holds twice, two alarm trends of one start): the store keeps the
// first as the log, and this one, when it holds other values, apart from it
// (SecondRecords), its samples too; the first's rows and trend file stay as
// they are. Noted with what it holds, so that the check before an erase finds
// it on file as the first or as the one kept.
Outcome keepLaterRecord(LogWriteScope& scope, const LogToStore& log, const StoredName& stored, SharedDatabase* shared,
                        const std::function<void(const QString& why)>& report)
{
    LogDatabase& db = scope.db();
    QString reason;
    Held held;
    held.names = stored.names;
    QByteArray samples;
    if (log.pending) {
        log.pending->close();
        held.samples = log.pending->recordCount();
        const std::optional<QByteArray> bytes = log.pending->samples();
        held.samplesContent = bytes ? StoredContent::OfSamples(*bytes) : QByteArray();
        held.samplesUnread = log.pending->isBegun() && !bytes;
        samples = bytes.value_or(QByteArray());
        log.pending->discard();
        if (log.countRows)
            log.countRows(log.header.Names.isEmpty() ? 0 : held.samples);
    }
    const std::optional<QByteArray> text = rowsTextAsNew(db, log, &reason);
    const std::optional<QByteArray> onFile =
        text ? StoredContent::OfRows(db, stored.seqNo, log.types, &reason) : std::nullopt;
    if (!onFile)
        return notStored(shared, log, held, report, reason);
    held.content = StoredContent::OfRowsText(*text);
    const QString file = stored.names.isEmpty() ? QString() : trendFilePath(stored.folderId, stored.names);
    const std::optional<QByteArray> samplesOnFile =
        held.samplesContent.isEmpty() || file.isEmpty() ? std::nullopt : StoredContent::OfTrendFile(file);
    const bool asTheFirst =
        *onFile == held.content && (held.samplesContent.isEmpty() || samplesOnFile == held.samplesContent);
    if (!asTheFirst) {
        SecondRecords::Record record;
        record.head = stored.seqNo;
        record.kind = log.types;
        record.dates = log.header.Dates;
        record.values = *text;
        record.samples = samples;
        const std::optional<bool> kept = SecondRecords::Keep(db, record, &reason);
        if (!kept)
            return notStored(shared, log, held, report, reason);
        if (!scope.transaction().commit())
            return notStored(shared, log, held, report, db.lastError());
        if (*kept && shared)
            shared->noteSecondKept(keyOf(log, held), log.header.Dates);
    }
    noteStored(shared, log, held);
    return Outcome::Duplicate;
}

// A log not stored yet: its trend file kept apart from a stored log's, its
// rows written, and its samples put in place as they commit.
Outcome storeNew(LogWriteScope& scope, const LogToStore& log, SharedDatabase* shared,
                 const std::function<void(const QString& why)>& report)
{
    LogDatabase& db = scope.db();
    LogHeaderFields& header = log.header;
    QString reason;
    // Not on file: a log that fails from here on is known to be missing,
    // whatever of its rows and samples could be made.
    Held held;
    if (log.pending) {
        if (!keepTrendFileApart(db, header, *log.pending, &reason))
            return notStored(shared, log, held, report, reason);
        log.pending->close();
        if (!header.Names.isEmpty()) {
            held.samples = log.pending->isBegun() ? log.pending->recordCount()
                                                  : recordsIn(trendFilePath(header.FolderID, header.Names));
            takeSamples(log, held);
        }
        if (log.countRows)
            log.countRows(held.samples);
    }

    const std::optional<QByteArray> content = writeRowsOf(db, log, &reason);
    if (!content)
        return notStored(shared, log, held, report, reason);
    held.content = *content;

    if (log.pending) {
        if (!commitLog(*log.pending, scope.transaction(), db, shared, &reason))
            return notStored(shared, log, held, report, reason);
    } else if (!scope.transaction().commit()) {
        return notStored(shared, log, held, report, db.lastError());
    }
    noteStored(shared, log, held);
    return Outcome::Stored;
}

} // namespace

QString outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Stored:
        return QStringLiteral("stored");
    case Outcome::Duplicate:
        return QStringLiteral("stored already");
    case Outcome::NotStored:
        return QStringLiteral("nothing to store");
    case Outcome::InError:
        return QStringLiteral("in error, not stored");
    case Outcome::Failed:
        return QStringLiteral("storing failed");
    }
    return QStringLiteral("storing failed");
}

Outcome storeLog(const LogToStore& log, SharedDatabase* shared, const QString& databasePath,
                 const std::function<void(const QString& why)>& report)
{
    if (log.inError) {
        if (log.pending)
            log.pending->discard();
        report(QStringLiteral("record in error, not stored"));
        return Outcome::InError;
    }
    if (log.nothingToStore) {
        if (log.pending)
            log.pending->discard();
        return Outcome::NotStored;
    }
    if (!log.instrument)
        return failedWith(report, QStringLiteral("no instrument model to take the ROM number from"));
    LogWriteScope scope(shared, databasePath);
    if (!scope.isOpen())
        return failedWith(report, scope.error());
    LogDatabase& db = scope.db();
    const LogHeaderFields& header = log.header;
    QString reason;
    StoredName storedName;
    const auto stored =
        isStored(db, header.Dates, header.UserID, header.StationID, header.SerialNo, log.types, &reason, &storedName);
    if (!stored)
        return failedWith(report, reason);
    if (*stored) {
        // The store keeps the first record of a log the memory holds twice:
        // the second is not told as differing, and the first's rows and
        // trend file are not written from it.
        if (storedInThisCopy(shared, log))
            return keepLaterRecord(scope, log, storedName, shared, report);
        return holdAgainstStored(db, log, storedName, shared, report);
    }
    return storeNew(scope, log, shared, report);
}

bool insertRows(LogDatabase& db, const QString& table, const QString& statement, qint64 count,
                const std::function<QVariantList(qint64 seqNo, qint64 row)>& values, QString* why)
{
    if (count <= 0)
        return true;
    auto seq = db.nextSeqNo(table);
    if (!seq) {
        *why = db.lastError();
        return false;
    }
    for (qint64 row = 0; row < count; ++row) {
        if (!db.exec(statement, values((*seq)++, row), why))
            return false;
    }
    return true;
}

std::optional<bool> isStored(LogDatabase& db, double dates, const QString& userID, const QString& stationID,
                             const QString& serialNo, LogKind types, QString* error, StoredName* where)
{
    // Found through the Dates index: a start second holds a handful of logs,
    // while the (SerialNo, Types) index, which the planner would take for its
    // two columns, holds every log of the instrument and kind, so that each
    // stored log read them all. The unary + keeps SerialNo, that index's
    // first column, out of the choice and changes nothing else: the column
    // keeps its collation, and text is compared with text either way.
    auto rows = db.query(QStringLiteral("SELECT FolderID, Names, SeqNo FROM Log_Head WHERE Dates=? AND UserID=? "
                                        "AND +SerialNo=? AND StationID=? AND Types=? ORDER BY SeqNo LIMIT 1"),
                         {LogDatabase::dateParam(dates), userID, serialNo, stationID, int(types)}, error);
    if (!rows)
        return std::nullopt;
    if (!rows->next())
        return false;
    if (where) {
        where->folderId = rows->value(0).toString();
        where->names = rows->value(1).toString();
        where->seqNo = rows->value(2).toLongLong();
    }
    return true;
}

Outcome completeDuplicate(const StoredName& stored, PendingTrendFile& pending, QString* why)
{
    pending.close();
    const qint64 samples = pending.isBegun() ? pending.recordCount() : 0;
    const QString path = stored.names.isEmpty() ? QString() : trendFilePath(stored.folderId, stored.names);
    if (samples == 0 || path.isEmpty() || recordsIn(path) >= samples) {
        pending.discard();
        return Outcome::Duplicate;
    }
    qWarning().noquote() << "stored log" << stored.names << "has" << recordsIn(path) << "of its" << samples
                         << "samples in" << path << "; its trend file is written again";
    if (!pending.commitAs(path, why)) {
        pending.discard();
        return Outcome::Failed;
    }
    return Outcome::Duplicate;
}

QString trendFilePath(const QString& folderId, const QString& names)
{
    const auto where = modTrendFile::Locate(modMain::DataFolder(), folderId, names);
    return where ? where->filePath : QString();
}

qint64 recordsIn(const QString& path)
{
    if (path.isEmpty())
        return 0;
    // Looked at in its month folder: a link there is no trend file (its size
    // would be another file's), and a FIFO is never opened.
    const NoFollowFolder::Entry entry = modTrendFile::OpenFolderOf(path).entry(QFileInfo(path).fileName());
    return entry.kind == NoFollowFolder::Entry::Kind::File ? modTrendFile::RecordCount(entry.size) : 0;
}

QString mid(const QString& line, int position, int length)
{
    if (position < 1 || position > line.size())
        return {};
    return line.mid(position - 1, length);
}

namespace {
std::optional<int> twoDigits(const QString& text)
{
    if (text.size() != 2 || !modMain::IsDigits(text))
        return std::nullopt;
    return text.toInt();
}
} // namespace

std::optional<double> lineDate(const QString& yy, const QString& mm, const QString& dd)
{
    const auto y = twoDigits(yy);
    const auto m = twoDigits(mm);
    const auto d = twoDigits(dd);
    if (!y || !m || !d)
        return std::nullopt;
    return OleDate::make(2000 + *y, *m, *d, 0, 0, 0);
}

std::optional<qint64> lineTime(const QString& hh, const QString& nn, const QString& ss)
{
    const auto h = twoDigits(hh);
    const auto n = twoDigits(nn);
    const auto s = twoDigits(ss);
    if (!h || !n || !s || *h > 23 || *n > 59 || *s > 59)
        return std::nullopt;
    return qint64(*h) * 3600 + *n * 60 + *s;
}

std::optional<QString> unusedTrendName(LogDatabase& db, double dates, const QString& folderId, const QString& names,
                                       QString* error)
{
    const QString dataFolder = modMain::DataFolder();
    // Case folded: on some file systems names that differ in case only are one file.
    const auto fileOf = [&dataFolder](const QString& folder, const QString& name) {
        const auto where = modTrendFile::Locate(dataFolder, folder, name);
        return where ? where->filePath.toCaseFolded() : QString();
    };
    if (fileOf(folderId, names).isEmpty())
        return names;
    // A name is made from the start second, so only logs of that start can share it.
    const NodeClause withFile = LogGroup::WithTrendFile();
    auto rows = db.query(QStringLiteral("SELECT Names, FolderID FROM Log_Head WHERE Dates=? AND ") + withFile.sql,
                         QVariantList{LogDatabase::dateParam(dates)} + withFile.values, error);
    if (!rows)
        return std::nullopt;
    std::set<QString> taken;
    while (rows->next()) {
        const QString file = fileOf(rows->value(1).toString(), rows->value(0).toString());
        if (!file.isEmpty())
            taken.insert(file);
    }
    QString candidate = names;
    for (int k = 2; taken.count(fileOf(folderId, candidate)); ++k)
        candidate = names + QLatin1Char('~') + QString::number(k);
    return candidate;
}

bool keepTrendFileApart(LogDatabase& db, LogHeaderFields& header, PendingTrendFile& pending, QString* error)
{
    if (header.Names.isEmpty())
        return true;
    const auto name = unusedTrendName(db, header.Dates, header.FolderID, header.Names, error);
    if (!name)
        return false;
    if (*name == header.Names)
        return true;
    qInfo().noquote() << "trend log" << header.Names
                      << "starts in the same second as a stored log of the same name; its samples are kept as" << *name;
    header.Names = *name;
    if (pending.isBegun())
        pending.setFinalPath(trendFilePath(header.FolderID, header.Names));
    return true;
}

bool commitLog(PendingTrendFile& pending, Transaction& transaction, LogDatabase& db, SharedDatabase* shared,
               QString* why)
{
    // Inside a store step the file waits for the step's commit, which puts
    // the files of all its logs in place at once.
    if (shared && shared->holdsStep() && transaction.isNested()) {
        StagedTrendFile staged;
        if (!pending.stage(staged, why))
            return false;
        if (!transaction.commit()) {
            PendingTrendFiles::dropStaged(staged);
            if (why)
                *why = db.lastError();
            return false;
        }
        shared->stageFile(staged);
        return true;
    }
    if (!pending.commit(why)) {
        // A file put in place but not made durable goes again with the rows.
        pending.undoCommit();
        return false;
    }
    if (!transaction.commit()) {
        pending.undoCommit();
        if (why)
            *why = db.lastError();
        return false;
    }
    return true;
}

} // namespace TrendStore
