/*
 * Turns alarm samples, interval samples, interval events and snapshot readings into bound column
 * lists for their detail tables, and reads events and snapshots back. The three trend inserts pass
 * a statement and a lambda to TrendStore::insertRows, which takes the table's next SeqNo once and
 * counts it up row by row; a snapshot is a single row and takes its own number. Binding is by
 * position, so each column list must keep the order of its SQL text. No transaction is opened or
 * committed here: rows inserted before a failure are the caller's to roll back.
 */
#include "logbook/TrendRows.h"

#include "logbook/LogHeadRow.h"
#include "logbook/TrendStore.h"
#include "platform/LogDatabase.h"
#include "platform/RowValues.h"

#include <QStringList>

namespace TrendRows {

bool insertAlarmSamples(LogDatabase& db, qint64 head, qint64 count, const std::function<AlarmSample(qint64 row)>& rowAt,
                        QString* why)
{
    // Capturing `rowAt` by reference is enough because insertRows calls the lambda only while it
    // runs. The three fixed columns and five values fill the eight placeholders in order.
    const auto values = [head, &rowAt](qint64 seqNo, qint64 row) {
        const AlarmSample s = rowAt(row);
        QVariantList columns{seqNo, head, LogDatabase::dateParam(s.date)};
        for (float v : s.values)
            columns << LogHeadRow::single(v);
        return columns;
    };
    // `why` must not be null: insertRows writes the reason straight through it when it gets no
    // SeqNo.
    return TrendStore::insertRows(db, QStringLiteral("Alarm_Data"),
                                  QStringLiteral("INSERT INTO Alarm_Data (SeqNo,RelNo,Datetimes,Gas1Value,Gas2Value,"
                                                 "Gas3Value,Gas4Value,Gas5Value) VALUES (?,?,?,?,?,?,?,?)"),
                                  count, values, why);
}

bool insertIntervalSamples(LogDatabase& db, qint64 head, qint64 count,
                           const std::function<IntervalSample(qint64 row)>& rowAt, QString* why)
{
    const auto values = [head, &rowAt](qint64 seqNo, qint64 row) {
        const IntervalSample s = rowAt(row);
        // Four fixed columns and four gas values make the eight bound here; a fifth gas would need
        // a column and a placeholder in the statement too.
        QVariantList columns{seqNo, head, LogDatabase::dateParam(s.date), LogDatabase::dateParam(s.eventTime)};
        for (float v : s.values)
            columns << LogHeadRow::single(v);
        return columns;
    };
    return TrendStore::insertRows(db, QStringLiteral("Interval_Data"),
                                  QStringLiteral("INSERT INTO Interval_Data (SeqNo,RelNo,Datetimes,EvtTime,Gas1Value,"
                                                 "Gas2Value,Gas3Value,Gas4Value) VALUES (?,?,?,?,?,?,?,?)"),
                                  count, values, why);
}

bool insertIntervalEvents(LogDatabase& db, qint64 head, qint64 count,
                          const std::function<IntervalEvent(qint64 row)>& rowAt, QString* why)
{
    const auto values = [head, &rowAt](qint64 seqNo, qint64 row) {
        const IntervalEvent e = rowAt(row);
        QVariantList columns{seqNo, head, LogDatabase::dateParam(e.date), LogDatabase::dateParam(e.baseDate)};
        // Codes are bound as integers, though intervalEvents() reads the first one back as a
        // float.
        for (int code : e.codes)
            columns << code;
        return columns;
    };
    return TrendStore::insertRows(db, QStringLiteral("Interval_Event"),
                                  QStringLiteral("INSERT INTO Interval_Event (SeqNo,RelNo,Datetimes,BaseDate,Gas1Event,"
                                                 "Gas2Event,Gas3Event,Gas4Event,Gas5Event) VALUES (?,?,?,?,?,?,?,?,?)"),
                                  count, values, why);
}

std::optional<std::vector<StoredIntervalEvent>> intervalEvents(LogDatabase& db, qint64 head, double baseDate,
                                                               QString* error)
{
    // `baseDate` goes through the same dateParam() as on insert, so the equality test compares
    // like with like.
    auto rows = db.query(QStringLiteral("SELECT * FROM Interval_Event WHERE RelNo=? AND BaseDate=? ORDER BY SeqNo"),
                         {head, LogDatabase::dateParam(baseDate)}, error);
    // A failed statement gives nullopt, while a log without matching events gives an empty vector.
    if (!rows)
        return std::nullopt;
    std::vector<StoredIntervalEvent> events;
    events.reserve(size_t(rows->count()));
    while (rows->next()) {
        StoredIntervalEvent e;
        e.seqNo = RowValues::whole(*rows, QStringLiteral("SeqNo")).value_or(0);
        e.date = RowValues::date(*rows, QStringLiteral("DateTimes"));
        e.gas1 = RowValues::single(*rows, QStringLiteral("Gas1Event"));
        events.push_back(e);
    }
    return events;
}

namespace {

// The columns of a reading row in the order insertSnapShot() binds them; the
// text is the same for every row, so it is made once.
QString snapShotInsertText(size_t gasCount)
{
    QStringList columns{QStringLiteral("SeqNo"),     QStringLiteral("RelNo"),    QStringLiteral("UserID"),
                        QStringLiteral("StationID"), QStringLiteral("SerialNo"), QStringLiteral("WriteDates"),
                        QStringLiteral("Dates")};
    // Column names count gases from 1: g = 0 gives Gas1Name to Gas1sts. Five gases make 7 + 5 * 8
    // = 47 columns.
    for (size_t g = 0; g < gasCount; ++g) {
        const QString p = QStringLiteral("Gas%1").arg(g + 1);
        for (const char* c : {"Name", "Full", "Desit", "Point", "Unit", "Enable", "val", "sts"})
            columns << p + QLatin1String(c);
    }
    // The placeholders are counted from the column list, so the two cannot drift apart.
    return QStringLiteral("INSERT INTO SnapShot (%1) VALUES (%2)")
        .arg(columns.join(QLatin1Char(',')), QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
}

} // namespace

bool insertSnapShot(LogDatabase& db, const SnapShotInsert& reading, QString* why)
{
    const auto detail = db.nextSeqNo(QStringLiteral("SnapShot"));
    if (!detail) {
        if (why)
            *why = db.lastError();
        return false;
    }
    QVariantList values{*detail,
                        reading.head,
                        reading.userID,
                        reading.stationID,
                        reading.serialNo,
                        LogDatabase::dateParam(reading.written),
                        LogDatabase::dateParam(reading.dates)};
    // Stands in when the reading has no gas descriptions, so its values and status are still
    // stored; being static, it outlives the reference bound to it.
    static const LogGasSlots undescribed{};
    const LogGasSlots& gases = reading.gases ? *reading.gases : undescribed;
    for (size_t g = 0; g < reading.values.size(); ++g) {
        const LogGasSlot& gas = gases[g];
        // These eight values must follow the suffix order in snapShotInsertText(). An empty name
        // or unit is stored as one space.
        values << (gas.Name.isEmpty() ? QStringLiteral(" ") : gas.Name) << LogHeadRow::single(gas.Full)
               << LogHeadRow::single(gas.Desit) << int(gas.Point)
               << (gas.Unit.isEmpty() ? QStringLiteral(" ") : gas.Unit) << gas.Enable
               << LogHeadRow::single(reading.values[g]) << reading.status[g];
    }
    // Built on the first call from the array size that also bounds the loop above, so columns and
    // values agree in number.
    static const QString insert = snapShotInsertText(std::tuple_size_v<decltype(SnapShotInsert::values)>);
    return db.exec(insert, values, why);
}

std::optional<std::optional<StoredSnapShot>> snapShotReading(LogDatabase& db, qint64 head, QString* error)
{
    auto rows = db.query(QStringLiteral("SELECT * FROM SnapShot WHERE RelNo=?"), {head}, error);
    if (!rows)
        return std::nullopt;
    // The typed empty optional fills the outer one, meaning the query worked but found no reading;
    // a plain nullopt here would read as a failed statement.
    if (!rows->next())
        return std::optional<StoredSnapShot>();
    StoredSnapShot reading;
    reading.seqNo = RowValues::whole(*rows, QStringLiteral("SeqNo")).value_or(0);
    for (size_t g = 0; g < reading.values.size(); ++g) {
        reading.values[g] = RowValues::single(*rows, QStringLiteral("Gas%1val").arg(g + 1));
        reading.status[g] = RowValues::single(*rows, QStringLiteral("Gas%1sts").arg(g + 1));
    }
    return std::optional<StoredSnapShot>(reading);
}

} // namespace TrendRows
