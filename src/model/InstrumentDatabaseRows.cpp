// clsInstrument and the log database: loading the instrument of a stored log
// from its Log_Head row, and keeping the latest calibration and bump-test rows.
#include "model/clsInstrument.h"

#include "common/DatabaseFile.h"
#include "common/NumberText.h"
#include "common/SharedFunctions.h"
#include "model/LogHeadRead.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "platform/RowValues.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcInstrumentModel)

namespace {

// Kind of modMain::BlankToDashes that stands for a plain field ("*").
constexpr int PlainFieldKind = 4;

// Gives null both when there is no database file and when opening it fails, but only the second is
// logged, under the name in operation. Callers treat both as nothing done and return false.
std::unique_ptr<LogDatabase> openExistingDatabase(const char* operation)
{
    const QString path = modMain::DatabasePath();
    // No file yet is no failure: there is nothing to load or keep.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    QString error;
    auto db = modMain::OpenExistingDatabase(path, &error);
    if (!db)
        qCWarning(lcInstrumentModel).noquote()
            << QStringLiteral("clsInstrument.%1: %2").arg(QLatin1String(operation), error);
    return db;
}

// Column readers: a Null, or a value that is no number of the column's kind,
// gives the stated default, so a damaged row never leaves garbage behind.
QString textOr(const Rows& rows, const QString& column, const QString& whenNull)
{
    return RowValues::text(rows, column).value_or(whenNull);
}

float singleOr(const Rows& rows, const QString& column, float whenNull)
{
    return RowValues::single(rows, column).value_or(whenNull);
}

// Tests the range before narrowing: a stored 40000 exceeds 32767 and gives whenNull, where a bare
// cast would turn it into -25536.
qint16 integerOr(const Rows& rows, const QString& column, qint16 whenNull)
{
    const std::optional<qint64> v = RowValues::whole(rows, column);
    if (!v || *v < std::numeric_limits<qint16>::min() || *v > std::numeric_limits<qint16>::max())
        return whenNull;
    return static_cast<qint16>(*v);
}

bool flagOr(const Rows& rows, const QString& column, bool whenNull)
{
    return RowValues::flag(rows, column).value_or(whenNull);
}

double dateOr(const Rows& rows, const QString& column, double whenNull)
{
    return RowValues::date(rows, column).value_or(whenNull);
}

// A single as the database keeps it: its shortest text of up to seven
// significant digits, so 0.1f is stored as 0.1.
QVariant singleParam(float value)
{
    // NaN and infinity have no decimal text to store, so they are kept as the NoData marker.
    if (!std::isfinite(value))
        return QVariant(double(clsInstrument::NoData));
    // Widening 0.1f directly to a double would store 0.10000000149011612 instead.
    return QVariant(NumberText::sevenDigitValue(value));
}

// Turns the slot index, which counts from 0, into the column number, which counts from 1: slot 0
// with "Name" gives Gas1Name, slot 4 gives Gas5Name.
QString gasColumn(int gas, const char* suffix)
{
    return QStringLiteral("Gas%1%2").arg(gas + 1).arg(QLatin1String(suffix));
}

// Names the table to write and the one column that differs outside the gas columns, with its
// value. The pointers are not owned; HistoryUpdate passes string literals, which outlive the call.
struct LatestRowTable {
    const char* table;
    const char* limitColumn;
    qint16 limit;
};

// Removes the identity's old row and inserts the new one. Runs inside the
// caller's transaction, so a failure anywhere leaves the old row in place.
bool replaceLatestRow(LogDatabase& db, const LatestRowTable& target, const clsInstrument& model,
                      const QStringList& gasSuffixes, const std::function<void(QVariantList&, int)>& gasValues)
{
    const QString table = QLatin1String(target.table);
    // The same dashed forms serve the search and the insert below. If one of them used the raw
    // text, a model with a blank identity would not find its own earlier row and would add
    // another.
    const QString userID = modMain::BlankToDashes(model.UserID(), modMain::UserIdKind);
    const QString serialNo = modMain::BlankToDashes(model.SerialNo(), modMain::SerialNoKind);
    const QString stationID = modMain::BlankToDashes(model.StationID(), modMain::StationIdKind);

    QString error;
    auto existing = db.query(QStringLiteral("SELECT SeqNo FROM %1 WHERE StationID=? AND UserID=? AND SerialNo=? "
                                            "ORDER BY SeqNo LIMIT 1")
                                 .arg(table),
                             {stationID, userID, serialNo}, &error);
    if (!existing) {
        qCWarning(lcInstrumentModel).noquote() << QStringLiteral("clsInstrument.HistoryUpdate: %1").arg(error);
        return false;
    }
    // Finding no row is normal for an identity stored for the first time; the insert then follows
    // without a delete.
    if (existing->next()) {
        const qint64 oldSeqNo = existing->value(QStringLiteral("SeqNo")).toLongLong();
        if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE SeqNo=?").arg(table), {oldSeqNo}, &error)) {
            qCWarning(lcInstrumentModel).noquote() << QStringLiteral("clsInstrument.HistoryUpdate: %1").arg(error);
            return false;
        }
    }
    const std::optional<qint64> seqNo = db.nextSeqNo(table);
    if (!seqNo) {
        qCWarning(lcInstrumentModel).noquote()
            << QStringLiteral("clsInstrument.HistoryUpdate: no new SeqNo for %1: %2").arg(table, db.lastError());
        return false;
    }

    // Columns and values are matched by position only, so both lists must grow in the same order.
    // For each gas, gasValues has to append exactly one value per entry of gasSuffixes. With the
    // nine calibration suffixes this makes 6 + 5 * 9 = 51 columns, with the eight bump suffixes 6
    // + 5 * 8 = 46.
    QStringList columns{QStringLiteral("SeqNo"),     QStringLiteral("UserID"),     QStringLiteral("SerialNo"),
                        QStringLiteral("StationID"), QStringLiteral("WriteDates"), QLatin1String(target.limitColumn)};
    QVariantList values{*seqNo, userID, serialNo, stationID, LogDatabase::dateParam(OleDate::now()), target.limit};
    for (int gas = 0; gas < clsInstrument::UsedSlots; ++gas) {
        for (const QString& suffix : gasSuffixes)
            columns << QStringLiteral("Gas%1%2").arg(gas + 1).arg(suffix);
        gasValues(values, gas);
    }
    // One placeholder per column keeps the statement in step with the column list. Table and
    // column names cannot be bound as parameters and are put into the text; the values are bound.
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    if (!db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 values, &error)) {
        qCWarning(lcInstrumentModel).noquote() << QStringLiteral("clsInstrument.HistoryUpdate: %1").arg(error);
        return false;
    }
    return true;
}

} // namespace

// Takes over identity, interval and gas values from the Log_Head row numbered seqNo. Members
// without a column here keep what the model held before, because the work starts from a copy of
// it. On false the model is unchanged.
bool clsInstrument::LoadDatabase(qint64 seqNo)
{
    auto db = openExistingDatabase("LoadDatabase");
    if (!db)
        return false;
    QString error;
    auto rows = LogHeadRead::Row(*db, seqNo, &error);
    if (!rows) {
        qCWarning(lcInstrumentModel).noquote() << QStringLiteral("clsInstrument.LoadDatabase: %1").arg(error);
        return false;
    }
    // A seqNo that matches no row gives false without a log entry, unlike a query that fails.
    if (!rows->next())
        return false;

    // Fill a copy and take it whole, so the model is never left half loaded.
    clsInstrument loaded(*this);
    // Access through the non-const pointer detaches the copy, so writes to x do not reach the
    // storage this model still uses. They also bypass the setters, so change flags keep their
    // state.
    InstrumentData& x = *loaded.d;
    x.UserID = modMain::BlankToDashes(textOr(*rows, QStringLiteral("UserID"), QString()), modMain::UserIdKind);
    x.StationID = modMain::BlankToDashes(textOr(*rows, QStringLiteral("StationID"), QString()), modMain::StationIdKind);
    x.SerialNo = modMain::BlankToDashes(textOr(*rows, QStringLiteral("SerialNo"), QString()), modMain::SerialNoKind);
    x.Intervals = integerOr(*rows, QStringLiteral("Interval"), 0);
    for (int gas = 0; gas < UsedSlots; ++gas) {
        GasSlot& s = x.Slots[static_cast<size_t>(gas)];
        s.GasName = modMain::BlankToDashes(textOr(*rows, gasColumn(gas, "Name"), QString()), PlainFieldKind);
        s.GasDesit = singleOr(*rows, gasColumn(gas, "Desit"), 0);
        s.GasPoint = integerOr(*rows, gasColumn(gas, "Point"), 0);
        // A missing unit becomes a single blank, whereas a missing name goes through
        // BlankToDashes.
        s.GasUnit = textOr(*rows, gasColumn(gas, "Unit"), QStringLiteral(" "));
        s.GasFullScale = singleOr(*rows, gasColumn(gas, "Full"), 0);
        // Only a stored false disables the gas; a Null or unreadable flag leaves it enabled.
        s.GasEnabled = flagOr(*rows, gasColumn(gas, "Enable"), true);
        // A missing reading becomes NoData, not 0, since 0 is a possible measured value.
        s.LogMax = singleOr(*rows, gasColumn(gas, "Max"), NoData);
        s.LogMin = singleOr(*rows, gasColumn(gas, "Min"), NoData);
        s.LogAvr = singleOr(*rows, gasColumn(gas, "Avr"), NoData);
        s.LogMaxDate = dateOr(*rows, gasColumn(gas, "MaxDate"), NoData);
        s.LogMinDate = dateOr(*rows, gasColumn(gas, "MinDate"), NoData);
    }
    *this = std::move(loaded);
    return true;
}

// Replaces this identity's latest calibration row and, if there is bump data, its latest bump row,
// in a single transaction. A failure in either table returns before the commit, so neither change
// is kept. False also covers a database file that does not exist yet.
bool clsInstrument::HistoryUpdate()
{
    auto db = openExistingDatabase("HistoryUpdate");
    if (!db)
        return false;
    // Declared after db, so it is destroyed first and the connection is still open when an early
    // return abandons the transaction.
    Transaction transaction(*db);
    if (!transaction.isActive()) {
        qCWarning(lcInstrumentModel).noquote()
            << QStringLiteral("clsInstrument.HistoryUpdate: %1").arg(db->lastError());
        return false;
    }

    const QStringList calibrationColumns{QStringLiteral("Name"),    QStringLiteral("Desit"),  QStringLiteral("Point"),
                                         QStringLiteral("Unit"),    QStringLiteral("Enable"), QStringLiteral("AutoCal"),
                                         QStringLiteral("CalDate"), QStringLiteral("Before"), QStringLiteral("After")};
    // The order of the values streamed in the lambda must follow calibrationColumns; a swap would
    // put values under the wrong column names.
    const bool calibrationDone = replaceLatestRow(
        *db, {"cLatestHist", "CalLimit", CalLimit()}, *this, calibrationColumns, [this](QVariantList& v, int gas) {
            v << GasName(gas) << singleParam(GasDesit(gas)) << GasPoint(gas) << GasUnit(gas) << GasEnabled(gas)
              << singleParam(AutoCalib(gas)) << LogDatabase::dateParam(CalibDate(gas)) << singleParam(CalibBefore(gas))
              << singleParam(CalibAfter(gas));
        });
    if (!calibrationDone)
        return false;

    // A bump-history read that failed leaves no date on any gas; such a model
    // must not replace the good row stored before.
    bool bumpData = false;
    // One dated gas is enough: with a date in slot 2 alone, the row is still written for all five
    // gases, the others with the date 0 passed to dateParam.
    for (int gas = 0; gas < UsedSlots; ++gas)
        bumpData = bumpData || BumpDates(gas) > 0;
    // When this test fails the stored bump row stays as it is, and the calibration row is still
    // committed below.
    if (BumpFunction() == 1 && bumpData) {
        const QStringList bumpColumns{QStringLiteral("Name"),     QStringLiteral("Desit"),
                                      QStringLiteral("Point"),    QStringLiteral("Unit"),
                                      QStringLiteral("Enable"),   QStringLiteral("Concentration"),
                                      QStringLiteral("BumpDate"), QStringLiteral("Result")};
        const bool bumpDone = replaceLatestRow(
            *db, {"cLatestBumpHist", "BumpLimit", BumpLimit()}, *this, bumpColumns, [this](QVariantList& v, int gas) {
                v << GasName(gas) << singleParam(GasDesit(gas)) << GasPoint(gas) << GasUnit(gas) << GasEnabled(gas)
                  << singleParam(BumpConcentration(gas)) << LogDatabase::dateParam(BumpDates(gas))
                  << singleParam(BumpResult(gas));
            });
        // Leaving here also gives up the calibration row written above, so the two tables do not
        // drift apart.
        if (!bumpDone)
            return false;
    }

    if (!transaction.commit()) {
        qCWarning(lcInstrumentModel).noquote()
            << QStringLiteral("clsInstrument.HistoryUpdate: commit refused: %1").arg(db->lastError());
        return false;
    }
    return true;
}
