/*
 * Reads one Log_Head row by its number into a typed StoredHead. ReadFrom opens the database and
 * hands it to Read, which runs the query, steps to the row and has headOf convert it, with gasOf
 * filling each gas. The outer optional is empty on failure, the inner one when there is no such
 * row, so callers must test both in that order.
 */
#include "logbook/StoredHead.h"

#include "common/DatabaseFile.h"
#include "model/LogHeadRead.h"
#include "platform/LogDatabase.h"
#include "platform/RowValues.h"

namespace StoredHeads {

namespace {

StoredGas gasOf(const Rows& rows, int number)
{
    // Builds the column name from gas number and field: 2 and "Name" give "Gas2Name".
    const auto c = [number](const char* field) {
        return QStringLiteral("Gas%1%2").arg(number).arg(QLatin1String(field));
    };
    StoredGas gas;
    gas.name = RowValues::text(rows, c("Name"));
    gas.unit = RowValues::text(rows, c("Unit"));
    gas.full = RowValues::single(rows, c("Full"));
    gas.desit = RowValues::single(rows, c("Desit"));
    gas.point = RowValues::whole(rows, c("Point"));
    gas.enable = RowValues::flag(rows, c("Enable"));
    gas.avr = RowValues::single(rows, c("Avr"));
    gas.max = RowValues::single(rows, c("Max"));
    gas.min = RowValues::single(rows, c("Min"));
    gas.maxDate = RowValues::date(rows, c("MaxDate"));
    gas.minDate = RowValues::date(rows, c("MinDate"));
    gas.warning = RowValues::single(rows, c("Warning"));
    gas.alarm = RowValues::single(rows, c("Alarm"));
    gas.stel = RowValues::single(rows, c("Stel"));
    gas.twa = RowValues::single(rows, c("Twa"));
    gas.ratio = RowValues::single(rows, c("Ratio"));
    return gas;
}

// The caller must already have stepped onto a row with next(), as values are taken from the
// current one.
StoredHead headOf(const Rows& rows)
{
    StoredHead head;
    head.seqNo = RowValues::whole(rows, QStringLiteral("SeqNo"));
    head.types = RowValues::whole(rows, QStringLiteral("Types"));
    head.names = RowValues::text(rows, QStringLiteral("Names"));
    head.dates = RowValues::date(rows, QStringLiteral("Dates"));
    head.last = RowValues::date(rows, QStringLiteral("Last"));
    head.userID = RowValues::text(rows, QStringLiteral("UserID"));
    head.stationID = RowValues::text(rows, QStringLiteral("StationID"));
    head.serialNo = RowValues::text(rows, QStringLiteral("SerialNo"));
    head.folderID = RowValues::text(rows, QStringLiteral("FolderID"));
    head.interval = RowValues::whole(rows, QStringLiteral("Interval"));
    head.sampling = RowValues::whole(rows, QStringLiteral("Sampling"));
    head.dcount = RowValues::whole(rows, QStringLiteral("Dcount"));
    head.lunchBreak = RowValues::whole(rows, QStringLiteral("LunchBreak"));
    // Same order and length as StoredHead::ranges, since the loop pairs them by index: ranges[2]
    // is ppm_lo. A shorter list would be read past its end.
    const char* ranges[] = {"LEL_lo", "LEL_hi", "ppm_lo", "ppm_hi", "vol_lo", "vol_hi"};
    for (size_t k = 0; k < head.ranges.size(); ++k)
        head.ranges[k] = RowValues::whole(rows, QLatin1String(ranges[k]));
    // Columns count gases from 1 and the array from 0, so gases[0] comes from the Gas1 columns and
    // gases[4] from Gas5.
    for (int g = 0; g < int(head.gases.size()); ++g)
        head.gases[size_t(g)] = gasOf(rows, g + 1);
    return head;
}

} // namespace

std::optional<std::optional<StoredHead>> Read(LogDatabase& database, qint64 seqNo, QString* error)
{
    auto rows = LogHeadRead::Row(database, seqNo, error);
    if (!rows)
        return std::nullopt;
    // The inner type is spelled out because a plain nullopt would empty the outer optional and
    // read as a failed statement.
    if (!rows->next())
        return std::optional<StoredHead>();
    return std::optional<StoredHead>(headOf(*rows));
}

std::optional<std::optional<StoredHead>> ReadFrom(const QString& path, qint64 seqNo, QString* error)
{
    // Held in a local so that the database stays open until Read has copied the row's values out.
    const auto database = modMain::OpenExistingDatabase(path, error);
    if (!database)
        return std::nullopt;
    return Read(*database, seqNo, error);
}

} // namespace StoredHeads
