/*
 * Gives the trend records their common steps for storing a log: the check whether it is stored
 * already, the path and record count of its trend file, the parsing of text-line fields, and the
 * commit. The samples live in a file and the rows in the database, so commitLog has to bring two
 * separate commits together.
 */
#include "records/trend/TrendStore.h"

#include "common/DatabaseFile.h"
#include "common/OleDate.h"
#include "platform/LogDatabase.h"
#include "platform/Transaction.h"
#include "records/trend/PendingTrendFile.h"
#include "records/trend/TrendFile.h"

#include "common/SharedFunctions.h"

#include <QFileInfo>

namespace TrendStore {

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

std::optional<bool> isStored(LogDatabase& db, double dates, const QString& userID, const QString& stationID,
                             const QString& serialNo, int types, QString* error)
{
    // The values follow the placeholders, where SerialNo comes before StationID, unlike the order
    // of the function's arguments.
    auto rows = db.query(QStringLiteral("SELECT SeqNo FROM Log_Head WHERE Dates=? AND UserID=? AND SerialNo=? "
                                        "AND StationID=? AND Types=? LIMIT 1"),
                         {LogDatabase::dateParam(dates), userID, serialNo, stationID, types}, error);
    // A failed query must stay apart from "not stored", or the log could be written a second time.
    if (!rows)
        return std::nullopt;
    return rows->count() > 0;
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
    const QFileInfo info(path);
    return info.isFile() ? modTrendFile::RecordCount(info.size()) : 0;
}

QString mid(const QString& line, int position, int length)
{
    // Position 1 is the first character: position 3 with length 2 in "FD0912" gives "09". A start
    // outside the line gives an empty text.
    if (position < 1 || position > line.size())
        return {};
    return line.mid(position - 1, length);
}

namespace {
std::optional<int> twoDigits(const QString& text)
{
    // Checked before toInt, which would also take a sign or a leading blank.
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
    // Only the digits are checked here; month and day go to OleDate::make as they are.
    return OleDate::make(2000 + *y, *m, *d, 0, 0, 0);
}

std::optional<qint64> lineTime(const QString& hh, const QString& nn, const QString& ss)
{
    const auto h = twoDigits(hh);
    const auto n = twoDigits(nn);
    const auto s = twoDigits(ss);
    if (!h || !n || !s || *h > 23 || *n > 59 || *s > 59)
        return std::nullopt;
    // Seconds since midnight: 01:02:03 gives 3600 + 120 + 3 = 3723.
    return qint64(*h) * 3600 + *n * 60 + *s;
}

bool commitLog(PendingTrendFile& pending, Transaction& transaction, LogDatabase& db, QString* why)
{
    // The file goes first because its rename can be undone, while committed rows cannot; in the
    // other order a failed rename would leave rows that name a missing file.
    if (!pending.commit(why))
        return false;
    if (!transaction.commit()) {
        pending.undoCommit();
        if (why)
            *why = db.lastError();
        return false;
    }
    return true;
}

} // namespace TrendStore
