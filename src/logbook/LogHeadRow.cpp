/*
 * Builds and writes the head rows of stored logs in Log_Head. A caller first fills a LogHeadInsert
 * through trendRow or identityRow, then hands it to insert with the header and gas slots that
 * supply the other columns. Whether the row carries a LogNo or a Last date picks one of four
 * prepared statement texts. find and redate recognise existing heads by user, station, serial
 * number and kind, while remove goes by number.
 */
#include "logbook/LogHeadRow.h"

#include "common/DatabaseFile.h"
#include "common/NumberText.h"

#include "platform/LogDatabase.h"

#include <QStringList>

#include <cmath>

namespace LogHeadRow {

std::unique_ptr<LogDatabase> openExisting(const QString& path, QString* error)
{
    return modMain::OpenExistingDatabase(path, error);
}

QVariant single(float value)
{
    // A NaN or an infinity is stored as the NoData number, so it reaches the column as an ordinary
    // value and not as a Null or an infinity.
    if (!std::isfinite(value))
        return QVariant(double(NoData));
    return QVariant(NumberText::sevenDigitValue(value));
}

namespace {

// Stores one space for an empty text. LogGroup::ByShownValue trims it away again, so a FolderID
// written this way still groups under the placeholder.
QString blankIfEmpty(const QString& text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

} // namespace

LogHeadInsert trendRow(qint64 seqNo, LogKind types, qint64 romNum, const LogHeaderFields& header)
{
    LogHeadInsert row;
    row.SeqNo = seqNo;
    row.Names = blankIfEmpty(header.Names);
    row.Dates = header.Dates;
    row.Types = types;
    row.RomNum = romNum;
    row.UserID = header.UserID;
    row.StationID = header.StationID;
    row.SerialNo = header.SerialNo;
    row.FolderID = blankIfEmpty(header.FolderID);
    return row;
}

// Unlike trendRow, takes the name exactly as given, even when empty, and leaves FolderID at its
// default.
LogHeadInsert identityRow(qint64 seqNo, const QString& names, double dates, LogKind types, qint64 romNum,
                          const QString& userID, const QString& stationID, const QString& serialNo)
{
    LogHeadInsert row;
    row.SeqNo = seqNo;
    row.Names = names;
    row.Dates = dates;
    row.Types = types;
    row.RomNum = romNum;
    row.UserID = userID;
    row.StationID = stationID;
    row.SerialNo = serialNo;
    return row;
}

namespace {

// The columns of a head row in the order insert() binds them; the text is the
// same for every row of a variant, so it is made once.
QString headInsertText(bool withLogNo, bool withLast)
{
    QStringList columns{QStringLiteral("SeqNo"), QStringLiteral("Names"), QStringLiteral("Dates")};
    if (withLogNo)
        columns << QStringLiteral("LogNo");
    columns << QStringLiteral("UserID") << QStringLiteral("StationID") << QStringLiteral("SerialNo")
            << QStringLiteral("Types") << QStringLiteral("RomNum") << QStringLiteral("Interval")
            << QStringLiteral("Sampling") << QStringLiteral("FolderID") << QStringLiteral("Dcount")
            << QStringLiteral("LunchBreak") << QStringLiteral("LEL_lo") << QStringLiteral("LEL_hi")
            << QStringLiteral("ppm_lo") << QStringLiteral("ppm_hi") << QStringLiteral("vol_lo")
            << QStringLiteral("vol_hi");
    for (int g = 0; g < 5; ++g) {
        const QString p = QStringLiteral("Gas%1").arg(g + 1);
        // The order of these sixteen suffixes must stay that of the values insert() appends for
        // each gas; a swap would store readings in the wrong column without an SQL error.
        for (const char* c : {"Name", "Full", "Desit", "Enable", "Point", "Unit", "Max", "Avr", "Min", "MaxDate",
                              "MinDate", "Warning", "Alarm", "Stel", "Twa", "Ratio"})
            columns << p + QLatin1String(c);
    }
    if (withLast)
        columns << QStringLiteral("Last");
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO Log_Head (%1) VALUES (%2)")
        .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

} // namespace

bool insert(LogDatabase& db, const LogHeadInsert& row, const LogHeaderFields& header, const LogGasSlots& gases,
            QString* error)
{
    // Indexed by withLogNo + 2 * withLast.
    static const QString texts[] = {headInsertText(false, false), headInsertText(true, false),
                                    headInsertText(false, true), headInsertText(true, true)};
    QVariantList values;
    // Room for the longest row, which binds 101 values: 19 common ones, 5 gases of 16 each, LogNo
    // and Last.
    values.reserve(103);
    values << row.SeqNo << row.Names << LogDatabase::dateParam(row.Dates);
    if (row.withLogNo)
        values << header.LogNo;
    values << row.UserID << row.StationID << row.SerialNo << int(row.Types) << row.RomNum << header.Interval
           << int(header.Sampling) << row.FolderID << header.Dcount << int(header.LunchBreak);
    // Fills LEL_lo to vol_hi, so Ranges must give six values in that order; another count would
    // shift the gas values after them.
    for (qint32 r : header.Ranges)
        values << r;
    for (int g = 0; g < 5; ++g) {
        const LogGasSlot& gas = gases[static_cast<size_t>(g)];
        values << blankIfEmpty(gas.Name) << single(gas.Full) << single(gas.Desit) << gas.Enable << int(gas.Point)
               << blankIfEmpty(gas.Unit) << single(gas.Max) << single(gas.Avr) << single(gas.Min)
               << LogDatabase::dateParam(gas.MaxDate) << LogDatabase::dateParam(gas.MinDate) << single(gas.Warning)
               << single(gas.Alarm) << single(gas.Stel) << single(gas.Twa) << single(gas.Ratio);
    }
    if (row.Last)
        values << LogDatabase::dateParam(*row.Last);
    // Must test the same two conditions that appended LogNo and Last above, or marks and values
    // differ in number. A row with Last but no LogNo takes texts[2].
    return db.exec(texts[(row.withLogNo ? 1 : 0) + (row.Last ? 2 : 0)], values, error);
}

// Tells three results apart: nullopt when the query fails, -1 when no head matches, otherwise the
// lowest matching SeqNo. A caller must check for -1 before using the result as a log number. The
// identity texts are compared without trimming.
std::optional<qint64> find(LogDatabase& db, const QString& userID, const QString& stationID, const QString& serialNo,
                           LogKind types, QString* error)
{
    auto rows = db.query(QStringLiteral("SELECT SeqNo FROM Log_Head WHERE UserID=? AND StationID=? AND SerialNo=? "
                                        "AND Types=? ORDER BY SeqNo LIMIT 1"),
                         {userID, stationID, serialNo, int(types)}, error);
    if (!rows)
        return std::nullopt;
    if (!rows->next())
        return qint64(-1);
    return rows->value(QStringLiteral("SeqNo")).toLongLong();
}

// Goes by number alone, whatever the kind, and issues no statement for detail rows.
bool remove(LogDatabase& db, qint64 seqNo, QString* error)
{
    return db.exec(QStringLiteral("DELETE FROM Log_Head WHERE SeqNo=?"), {seqNo}, error);
}

bool redate(LogDatabase& db, const LogHeadInsert& row, QString* error)
{
    // A row dated so already is left alone: the event logs of one download
    // all date their head with the same second, and each rewrite of the wide
    // row and its date index costs as much as a new row.
    const QVariant date = LogDatabase::dateParam(row.Dates);
    // The date is bound twice, to set it and to skip rows that hold it. IS NOT also lets a Null
    // date be replaced, where <> would pass over it. SeqNo takes no part, so every head of this
    // identity and kind is redated, not just the one find() returns.
    return db.exec(QStringLiteral("UPDATE Log_Head SET Dates=? WHERE UserID=? AND StationID=? AND SerialNo=? "
                                  "AND Types=? AND Dates IS NOT ?"),
                   {date, row.UserID, row.StationID, row.SerialNo, int(row.Types), date}, error);
}

} // namespace LogHeadRow
