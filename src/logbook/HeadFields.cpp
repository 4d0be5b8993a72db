#include "logbook/HeadFields.h"

#include "platform/OleDate.h"

#include <cstdint>

namespace HeadFields {

float readingOf(const std::optional<float>& value)
{
    return value.value_or(NoData);
}

double momentOf(const std::optional<double>& value)
{
    // The clock only for a missing value: a log of thousands of rows would
    // otherwise ask it once a row.
    return value ? *value : OleDate::now();
}

QString textOf(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

qint32 whole(const std::optional<qint64>& value, qint32 whenMissing)
{
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        return whenMissing;
    return static_cast<qint32>(*value);
}

void applyIdentity(const StoredHead& head, LogHeaderFields& header)
{
    const QString blank = QStringLiteral(" ");
    header.set(BaseInfoIndex::UserID, head.userID.value_or(blank));
    header.set(BaseInfoIndex::StationID, head.stationID.value_or(blank));
    header.set(BaseInfoIndex::SerialNo, head.serialNo.value_or(blank));
}

void applyLogHead(const StoredHead& head, LogHeaderFields& header, bool withSampling)
{
    header.Names = head.names.value_or(QStringLiteral("Name None"));
    header.Dates = momentOf(head.dates);
    applyIdentity(head, header);
    header.Interval = whole(head.interval, 0);
    if (withSampling)
        header.Sampling = static_cast<qint16>(whole(head.sampling, 0));
    header.FolderID = head.folderID.value_or(QStringLiteral("00/00"));
}

void applyHistoryHead(const StoredHead& head, LogHeaderFields& header)
{
    applyIdentity(head, header);
    header.FolderID = head.folderID.value_or(QStringLiteral("00/00"));
    header.Dates = head.dates.value_or(header.Dates);
}

void applyRanges(const StoredHead& head, LogHeaderFields& header)
{
    header.LunchBreak = static_cast<qint16>(whole(head.lunchBreak, 0));
    for (size_t k = 0; k < header.Ranges.size(); ++k)
        header.Ranges[k] = whole(head.ranges[k], -101);
}

qint32 dcountOf(const StoredHead& head)
{
    return whole(head.dcount, 0);
}

double lastOf(const StoredHead& head)
{
    return head.last.value_or(OleDate::Empty);
}

LogKind kindOf(const StoredHead& head)
{
    return LogKinds::FromTypes(whole(head.types, KindNone));
}

void applyGas(const StoredGas& stored, LogGasSlot& gas, unsigned parts)
{
    if (parts & GasDescription) {
        gas.Name = stored.name.value_or(QString());
        gas.Full = stored.full.value_or(NoData);
        gas.Desit = stored.desit.value_or(NoData);
        gas.Point = static_cast<qint16>(whole(stored.point, -101));
        gas.Enable = stored.enable.value_or(true);
    }
    if (parts & GasUnit)
        gas.Unit = stored.unit.value_or(QString());
    if (parts & GasReadings) {
        gas.Avr = stored.avr.value_or(NoData);
        gas.Max = stored.max.value_or(NoData);
        gas.Min = stored.min.value_or(NoData);
        gas.MaxDate = stored.maxDate.value_or(-101.0);
        gas.MinDate = stored.minDate.value_or(-101.0);
    }
    if (parts & GasSetPoints) {
        gas.Warning = stored.warning.value_or(NoData);
        gas.Alarm = stored.alarm.value_or(NoData);
    }
    if (parts & GasExposure) {
        gas.Stel = stored.stel.value_or(NoData);
        gas.Twa = stored.twa.value_or(NoData);
        gas.Ratio = stored.ratio.value_or(NoData);
    }
}

} // namespace HeadFields
