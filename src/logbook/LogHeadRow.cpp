#include "logbook/LogHeadRow.h"

#include "common/DatabaseFile.h"

#include "platform/LogDatabase.h"
#include "platform/OleDate.h"

#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace LogHeadRow {

std::unique_ptr<LogDatabase> openExisting(const QString& path, QString* error)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("log database %1 does not exist").arg(path);
        return nullptr;
    }
    // A file refused at start-up (damaged, another program's) is never written to.
    if (const QString refusal = modMain::DatabaseRefusal(path); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return nullptr;
    }
    return LogDatabase::open(path, error);
}

QVariant single(float value)
{
    if (!std::isfinite(value))
        return QVariant(double(NoData));
    return QVariant(QString::number(double(value), 'g', 7).toDouble());
}

namespace {

QString blankIfEmpty(const QString& text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

} // namespace

LogHeadInsert trendRow(qint64 seqNo, int types, qint64 romNum, const LogHeaderFields& header)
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

LogHeadInsert identityRow(qint64 seqNo, const QString& names, double dates, int types, qint64 romNum,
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
QString headInsertText(bool withLogNo)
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
        for (const char* c : {"Name", "Full", "Desit", "Enable", "Point", "Unit", "Max", "Avr", "Min", "MaxDate",
                              "MinDate", "Warning", "Alarm", "Stel", "Twa", "Ratio"})
            columns << p + QLatin1String(c);
    }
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
    static const QString withLogNo = headInsertText(true);
    static const QString withoutLogNo = headInsertText(false);
    QVariantList values;
    values.reserve(102);
    values << row.SeqNo << row.Names << LogDatabase::dateParam(row.Dates);
    if (row.withLogNo)
        values << header.LogNo;
    values << row.UserID << row.StationID << row.SerialNo << row.Types << row.RomNum << header.Interval
           << int(header.Sampling) << row.FolderID << header.Dcount << int(header.LunchBreak);
    for (qint32 r : header.Ranges)
        values << r;
    for (int g = 0; g < 5; ++g) {
        const LogGasSlot& gas = gases[static_cast<size_t>(g)];
        values << blankIfEmpty(gas.Name) << single(gas.Full) << single(gas.Desit) << gas.Enable << int(gas.Point)
               << blankIfEmpty(gas.Unit) << single(gas.Max) << single(gas.Avr) << single(gas.Min)
               << LogDatabase::dateParam(gas.MaxDate) << LogDatabase::dateParam(gas.MinDate) << single(gas.Warning)
               << single(gas.Alarm) << single(gas.Stel) << single(gas.Twa) << single(gas.Ratio);
    }
    return db.exec(row.withLogNo ? withLogNo : withoutLogNo, values, error);
}

std::optional<qint64> find(LogDatabase& db, const QString& userID, const QString& stationID, const QString& serialNo,
                           int types, QString* error)
{
    auto rows = db.query(QStringLiteral("SELECT SeqNo FROM Log_Head WHERE UserID=? AND StationID=? AND SerialNo=? "
                                        "AND Types=? ORDER BY SeqNo LIMIT 1"),
                         {userID, stationID, serialNo, types}, error);
    if (!rows)
        return std::nullopt;
    if (!rows->next())
        return qint64(-1);
    return rows->value(QStringLiteral("SeqNo")).toLongLong();
}

QString text(const Rows& rows, const QString& column, const QString& whenNull)
{
    return rows.isNull(column) ? whenNull : rows.value(column).toString();
}

float single(const Rows& rows, const QString& column, float whenNull)
{
    if (rows.isNull(column))
        return whenNull;
    bool ok = false;
    const double v = rows.value(column).toDouble(&ok);
    return ok && std::isfinite(v) ? static_cast<float>(v) : whenNull;
}

qint32 whole(const Rows& rows, const QString& column, qint32 whenNull)
{
    if (rows.isNull(column))
        return whenNull;
    bool ok = false;
    const qint64 v = rows.value(column).toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return whenNull;
    return static_cast<qint32>(v);
}

double date(const Rows& rows, const QString& column, double whenNull)
{
    return rows.date(column).value_or(whenNull);
}

bool flag(const Rows& rows, const QString& column, bool whenNull)
{
    if (rows.isNull(column))
        return whenNull;
    const QVariant v = rows.value(column);
    if (v.typeId() == QMetaType::QString)
        return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v.toString().toInt() != 0;
    return v.toLongLong() != 0;
}

void readIdentity(const Rows& rows, LogHeaderFields& header)
{
    header.set(BaseInfoIndex::UserID, text(rows, QStringLiteral("UserID"), QStringLiteral(" ")));
    header.set(BaseInfoIndex::StationID, text(rows, QStringLiteral("StationID"), QStringLiteral(" ")));
    header.set(BaseInfoIndex::SerialNo, text(rows, QStringLiteral("SerialNo"), QStringLiteral(" ")));
}

void readRanges(const Rows& rows, LogHeaderFields& header)
{
    const char* ranges[] = {"LEL_lo", "LEL_hi", "ppm_lo", "ppm_hi", "vol_lo", "vol_hi"};
    for (size_t k = 0; k < header.Ranges.size(); ++k)
        header.Ranges[k] = whole(rows, QLatin1String(ranges[k]), -101);
}

void readTrendHead(const Rows& r, LogHeaderFields& header)
{
    header.Names = text(r, QStringLiteral("Names"), QStringLiteral("Name None"));
    header.Dates = date(r, QStringLiteral("Dates"), OleDate::now());
    readIdentity(r, header);
    header.Interval = whole(r, QStringLiteral("Interval"), 0);
    header.Sampling = static_cast<qint16>(whole(r, QStringLiteral("Sampling"), 0));
    header.FolderID = text(r, QStringLiteral("FolderID"), QStringLiteral("00/00"));
}

void readGas(const Rows& r, int number, LogGasSlot& gas)
{
    const auto c = [number](const char* field) {
        return QStringLiteral("Gas%1%2").arg(number).arg(QLatin1String(field));
    };
    gas.Name = text(r, c("Name"), QString());
    gas.Full = single(r, c("Full"), NoData);
    gas.Desit = single(r, c("Desit"), NoData);
    gas.Point = static_cast<qint16>(whole(r, c("Point"), -101));
    gas.Unit = text(r, c("Unit"), QString());
    gas.Avr = single(r, c("Avr"), NoData);
    gas.Max = single(r, c("Max"), NoData);
    gas.Min = single(r, c("Min"), NoData);
    gas.MaxDate = date(r, c("MaxDate"), -101.0);
    gas.MinDate = date(r, c("MinDate"), -101.0);
    gas.Enable = flag(r, c("Enable"), true);
    gas.Warning = single(r, c("Warning"), NoData);
    gas.Alarm = single(r, c("Alarm"), NoData);
    gas.Stel = single(r, c("Stel"), NoData);
    gas.Twa = single(r, c("Twa"), NoData);
    gas.Ratio = single(r, c("Ratio"), NoData);
}

} // namespace LogHeadRow
