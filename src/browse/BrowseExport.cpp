/*
 * Turns one stored log into separated text. Write builds a LineWriter on the device, and writeLog
 * picks the layout from the kind. Trends, histories and snapshots are read from the record objects
 * already loaded, event logs straight from the database. The layout functions send their lines to
 * the writer, which quotes, encodes and buffers them. A write failure is remembered in the writer,
 * so most layouts run on without checking it and the last flush in writeLog reports it. A failed
 * query is reported by its own text and leaves the system error at 0.
 */
#include "browse/BrowseExport.h"

#include "app/UiTexts.h"
#include "browse/BrowseFormat.h"
#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/NumberText.h"
#include "common/SharedFunctions.h"
#include "logbook/LogQueries.h"
#include "logbook/LogRecordFields.h"
#include "platform/OleDate.h"
#include "records/events/clsHistory.h"
#include "records/trend/clsAlarm.h"
#include "records/trend/clsInterval.h"
#include "records/trend/clsSnapShot.h"

#include <QFileDevice>
#include <QIODevice>

#include <cerrno>
#include <cmath>
#include <memory>

using namespace UiTexts;

using modMain::LoadResText;

namespace BrowseExport {

namespace {

constexpr int PumpEveryRows = 512;
// A threshold, not a limit: the buffer is written out once it holds at least this much, so one
// long line may take it further.
constexpr qsizetype FlushBytes = 64 * 1024;

// Collects the lines as UTF-8 and writes them in large blocks. Nothing is flushed on destruction,
// so the user must call flush() at the end or the tail of the text is lost. The device is held by
// reference and has to outlive the writer.
class LineWriter {
public:
    LineWriter(QIODevice& out, QChar separator) : out_(out), separator_(separator) {}
    // The separator goes between fields only, so an empty last field shows as a trailing
    // separator: the fields "a", "" and "" give "a,," with a comma.
    void line(const QStringList& fields)
    {
        QString text;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                text.append(separator_);
            text.append(field(fields[i], separator_));
        }
        raw(text);
        raw(QStringLiteral("\r\n"));
    }
    void endLine() { raw(QStringLiteral("\r\n")); }
    // The last line of a snapshot: its fields end with a separator.
    void fieldsOnly(const QStringList& fields)
    {
        for (const QString& f : fields) {
            raw(field(f, separator_));
            raw(QString(separator_));
        }
    }
    void raw(const QString& text)
    {
        buffer_.append(text.toUtf8());
        if (buffer_.size() >= FlushBytes)
            flush();
    }
    bool flush()
    {
        // After a failure nothing more is sent to the device, since ok_ is never set back to true;
        // a later block would otherwise land behind a gap in the text.
        if (ok_ && !buffer_.isEmpty())
            writeAll();
        // Emptied after a failure as well, so that a layout which does not check ok() can run to
        // its end without the buffer growing.
        buffer_.clear();
        return ok_;
    }
    bool ok() const { return ok_; }
    // Why the text could not be written: the device's reason, or the full
    // disk when the device took only part of it and gave none.
    QString failure() const { return failure_; }
    int systemError() const { return systemError_; }

private:
    // A file system that fills up takes part of a write without an error;
    // the write of the rest then fails with the system's reason.
    void writeAll()
    {
        qsizetype done = 0;
        while (done < buffer_.size()) {
            // Each turn offers only the part not yet taken: if 40000 of 65536 bytes were accepted,
            // the next call starts at byte 40000 with 25536 left.
            const qint64 written = out_.write(buffer_.constData() + done, buffer_.size() - done);
            // Zero counts as a failure too; without that a device that accepts nothing would keep
            // this loop running forever.
            if (written <= 0) {
                // Saved before anything else is called, because later library calls may overwrite
                // errno.
                const int error = errno;
                ok_ = false;
                const bool gaveReason = written < 0 && deviceGaveReason();
                failure_ = gaveReason ? out_.errorString() : LoadResText(TextDiskFull);
                // The number from errno is used only together with a reason from the device. In
                // the other cases, also when errno is 0, the caller gets ENOSPC, so a failed write
                // never reports 0.
                systemError_ = gaveReason && error != 0 ? error : ENOSPC;
                return;
            }
            done += qsizetype(written);
        }
    }

    // Only a QFileDevice can be asked for an error code. For any other kind of device the error
    // string is taken as the reason.
    bool deviceGaveReason() const
    {
        const auto* file = qobject_cast<const QFileDevice*>(&out_);
        return !file || file->error() != QFileDevice::NoError;
    }

    QIODevice& out_;
    QChar separator_;
    QByteArray buffer_;
    bool ok_ = true;
    QString failure_;
    int systemError_ = 0;
};

// Stores the reason if the caller wants one and returns false, so that a failing branch can report
// and leave in a single statement.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// A value without statistics becomes five dashes with no unit. An enabled one still gets its unit
// only when the text is numeric, which withUnit checks.
QString statistic(bool enabled, const QString& text, const QString& unit)
{
    if (!enabled)
        return QStringLiteral("-----");
    return BrowseFormat::withUnit(text, unit);
}

// A template because the record classes are passed as they are; each needs only GasBaseInfo. Event
// logs have no such record and write the same three lines from their head row.
template <typename Record>
void identity(LineWriter& w, const Record& r)
{
    w.line({LoadResText(TextSerialNo), r.GasBaseInfo(BaseInfoIndex::SerialNo).toString()});
    w.line({LoadResText(TextStationId), r.GasBaseInfo(BaseInfoIndex::StationID).toString()});
    w.line({LoadResText(TextUserId), r.GasBaseInfo(BaseInfoIndex::UserID).toString()});
}

// A reading of a trend row: the full-scale text with its unit, the unit in a
// field of its own in the separated-unit layout.
void appendReading(QStringList& fields, float value, int mode, const BrowseFormat::GasView& gas, bool unitField)
{
    const QString text = BrowseFormat::fullScaleText(value, gas);
    const QString unit = NumberText::isNumeric(text) ? BrowseFormat::unitSuffix(mode, gas) : QString();
    // In the separated layout the unit field is written even when it is empty, so a reading that
    // is not a number still fills two columns.
    if (unitField)
        fields << text << unit;
    else
        fields << text + unit;
}

// Writes the property block and the statistics for both kinds, then the rows for an interval trend
// only. False means that the device failed; the caller fetches the reason from the writer. The
// record is not const because reading its rows in order moves a position kept inside it.
bool writeInterval(LineWriter& w, LogKind kind, clsInterval& r, const Options& o)
{
    BrowseFormat::DateTexts dates;
    const BrowseFormat::GasView gas = BrowseFormat::GasView::of(r);
    // The statistics count as present when the record has a maximum other than NoData; without
    // one, each of the five statistic cells shows dashes.
    const bool enabled = gas.max != NoData;
    const bool unitField = o.filterIndex > 3;
    const bool barHole = kind == KindBarHole;
    const double last = r.GasBaseInfo(BaseInfoIndex::Last).toDouble();
    const double start = r.GasBaseInfo(BaseInfoIndex::Dates).toDouble();

    w.line({barHole ? QStringLiteral("MV-4820 Data Sample (Bar Hole)")
                    : QStringLiteral("MV-4820 Data Sample (Interval Trend)")});
    w.line({LoadResText(TextProperty), LoadResText(TextValue)});
    w.line({LoadResText(TextName), r.GasBaseInfo(BaseInfoIndex::Names).toString()});
    // A log without a last moment keeps the range text but leaves its end open.
    w.line({LoadResText(TextSamplingDateTime),
            dates.exportText(start) + LoadResText(TextDateRangeTo)
                + (last == OleDate::Empty ? QString() : dates.exportText(last))});
    identity(w, r);
    if (barHole)
        w.line({QStringLiteral("-----"), QStringLiteral("-----")});
    else
        w.line({LoadResText(TextDataCount), QString::number(r.DataCount() + r.EventCount())});
    w.line({LoadResText(TextInterval), r.GasBaseInfo(BaseInfoIndex::Interval).toString()});
    w.line({LoadResText(TextGasFullScale), LoadResText(TextAvg), LoadResText(TextMax), LoadResText(TextMaxDateTime),
            LoadResText(TextWarning), LoadResText(TextAlarm)});
    // Kept as a number because it is needed twice: for the text of the maximum and for
    // FormatEventTime, which takes it together with the moment of the maximum.
    const float max = r.GasListInfo(0, GasInfoIndex::Max).toFloat();
    w.line(
        {modGasCommon::GasCaption(r, 0),
         statistic(enabled, BrowseFormat::fullScaleText(r.GasListInfo(0, GasInfoIndex::Avr).toFloat(), gas), gas.unit),
         statistic(enabled, BrowseFormat::fullScaleText(max, gas), gas.unit),
         enabled ? modMain::FormatEventTime(max, r.GasListInfo(0, GasInfoIndex::MaxDate).toDouble())
                 : QStringLiteral("-----"),
         statistic(enabled, modGasCommon::ValueText(r.GasListInfo(0, GasInfoIndex::Warning).toFloat(), gas.point),
                   gas.unit),
         statistic(enabled, modGasCommon::ValueText(r.GasListInfo(0, GasInfoIndex::Alarm).toFloat(), gas.point),
                   gas.unit),
         QString()});
    w.endLine();
    // A bar hole log ends after its statistics with a second empty line and has no sample rows.
    if (barHole) {
        w.endLine();
        return true;
    }
    w.line({LoadResText(TextNo), LoadResText(TextDateTime), modGasCommon::GasCaption(r, 0)});

    qint64 n = 0;
    // The unit in force for the samples that follow. It starts as LEL and changes when the walk
    // meets a unit event, so the rows must be handled strictly in the order getOrder gives.
    int mode = SpecialValue::UnitLel;
    qint64 steps = 0;
    r.setGetOrder(0);
    // getOrder merges samples and events into one sequence: a positive number is a sample, a
    // negative one an event, both counted from 1, and 0 ends the walk. So 3 means sample 2 and -1
    // means event 0.
    for (qint64 k = r.getOrder(); k != 0; k = r.getOrder()) {
        // Steps are counted apart from n, because skipped unit events must also bring the next
        // pump nearer. The first call comes at step 512.
        if (o.pump && ++steps % PumpEveryRows == 0)
            o.pump();
        // A long trend stops here soon after a block could not be written, instead of formatting
        // the remaining rows for nothing.
        if (!w.ok())
            return false;
        if (k > 0) {
            const qint64 i = k - 1;
            QStringList fields{QString::number(++n), dates.exportText(r.DateTimes(i))};
            appendReading(fields, r.GasValue(0, i).toFloat(), mode, gas, unitField);
            w.line(fields);
            continue;
        }
        const qint64 j = -k - 1;
        // Events are stored as floating-point values; rounding gives a whole code that can be
        // compared exactly.
        const int code = int(std::lround(r.GasEvent(0, j).toFloat()));
        if (code == SpecialValue::UnitLel || code == SpecialValue::UnitPpm || code == SpecialValue::UnitVol) {
            mode = code;
            // Skipped before n is raised, so the row numbers stay without gaps when unit events
            // are left out.
            if (!o.debugRows)
                continue;
        }
        QStringList fields{QString::number(++n), dates.exportText(r.EventDateTimes(j))};
        // With separate unit fields an event row gets an empty field ahead of its code, which
        // makes it as wide as a sample row.
        if (unitField)
            fields << QString();
        fields << modGasCommon::ValueText(float(code), gas.point);
        w.line(fields);
    }
    return true;
}

// Has no result of its own: a failed write stays recorded in the writer and comes out at the final
// flush.
void writeAlarm(LineWriter& w, const clsAlarm& r, const Options& o)
{
    BrowseFormat::DateTexts dates;
    const BrowseFormat::GasView gas = BrowseFormat::GasView::of(r);
    const bool unitField = o.filterIndex > 3;
    w.line({QStringLiteral("MV-4820 Data Sample (Alarm Trend)")});
    w.line({LoadResText(TextProperty), LoadResText(TextValue)});
    w.line({LoadResText(TextName), r.GasBaseInfo(BaseInfoIndex::Names).toString()});
    w.line({LoadResText(TextAlarmDate), dates.exportText(r.GasBaseInfo(BaseInfoIndex::Dates).toDouble())});
    identity(w, r);
    w.line({LoadResText(TextDataCount), QString::number(r.DataCount())});
    w.line({LoadResText(TextInterval), r.GasBaseInfo(BaseInfoIndex::Interval).toString()});
    w.line({LoadResText(TextGasFullScale), LoadResText(TextWarning), LoadResText(TextAlarm)});
    w.line({modGasCommon::GasCaption(r, 0),
            statistic(gas.enabled,
                      modGasCommon::ValueText(r.GasListInfo(0, GasInfoIndex::Warning).toFloat(), gas.point), gas.unit),
            statistic(gas.enabled, modGasCommon::ValueText(r.GasListInfo(0, GasInfoIndex::Alarm).toFloat(), gas.point),
                      gas.unit),
            QString(), QString()});
    w.line({LoadResText(TextNo), LoadResText(TextDateTime), modGasCommon::GasCaption(r, 0)});
    for (int i = 0; i < r.DataCount(); ++i) {
        QStringList fields{QString::number(i + 1), dates.exportText(r.DateTimes(i))};
        // No unit events are read for this kind, so each reading is shown in LEL mode.
        appendReading(fields, r.value(0, i), SpecialValue::UnitLel, gas, unitField);
        w.line(fields);
    }
    w.endLine();
}

// Serves calibration and bump test logs with one layout. An entry takes three lines, the first
// with number, date and gas, the next two with its values, and a bump test adds a fourth with the
// verdict.
void writeHistory(LineWriter& w, LogKind kind, const clsHistory& r)
{
    BrowseFormat::DateTexts dates;
    const BrowseFormat::GasView gas = BrowseFormat::GasView::of(r);
    const bool bump = kind == KindBumpTest;
    w.line({bump ? QStringLiteral("MV-4820 Data Sample (Bump Test)")
                 : QStringLiteral("MV-4820 Data Sample (Cal. History)")});
    identity(w, r);
    w.line({LoadResText(TextLastDownload), dates.exportText(r.GasBaseInfo(BaseInfoIndex::Dates).toDouble())});
    w.endLine();
    w.line({LoadResText(TextNo), LoadResText(TextDateTime), QString(), QString()});
    for (int i = 0; i < r.DataCount(); ++i) {
        w.line({QString::number(i + 1), dates.exportText(r.Dates(i)), LoadResText(TextGas), r.GasName(0, i)});
        QStringList before{QString(), QString(), LoadResText(bump ? TextTestResult : TextBefore)};
        appendReading(before, r.Before(0, i), SpecialValue::UnitLel, gas, false);
        w.line(before);
        QStringList after{QString(), QString(), LoadResText(bump ? TextConcentration : TextAfter)};
        appendReading(after, r.After(0, i), SpecialValue::UnitLel, gas, false);
        w.line(after);
        if (bump) {
            // The verdict is stored as a float: 2 is a pass, 1 a fail, and whatever else it rounds
            // to is shown as dashes.
            const int judge = int(std::lround(r.Judge(0, i)));
            w.line({QString(), QString(), LoadResText(TextJudge),
                    judge == 2       ? QStringLiteral("PASS")
                        : judge == 1 ? QStringLiteral("FAIL")
                                     : QStringLiteral("-----")});
        }
    }
    w.endLine();
}

// Reads the head row first, then the detail rows by the head's number. Lines written before a
// failing detail query may already be on the device, so false means an incomplete text.
bool writeEvents(LineWriter& w, LogKind kind, qint64 seqNo, LogDatabase* database, QString* error)
{
    if (!database)
        return fail(error, QStringLiteral("no database"));
    QString why;
    const auto answer = LogQueries::Head(*database, seqNo, &why);
    // Two levels of optional are told apart: the outer one is empty when the query failed, the
    // inner one when it ran but found no such log.
    if (!answer)
        return fail(error, why);
    if (!*answer)
        return fail(error, QStringLiteral("log %1 is not stored").arg(seqNo));
    const LogHead& head = **answer;
    BrowseFormat::DateTexts dates;
    auto dateOf = [&dates](const std::optional<double>& date) { return date ? dates.exportText(*date) : QString(); };

    static const char* const titles[] = {"Alarm Events", "Trouble Events", "Power Events", "Sensor History"};
    // Indexes the titles directly, so the four event kinds must keep consecutive values in the
    // order of this array. writeLog lets no other kind in here.
    const int index = kind - KindAlarmEvents;
    w.line({QStringLiteral("MV-4820 Data Sample (%1)").arg(QLatin1String(titles[index]))});
    w.line({LoadResText(TextSerialNo), head.serialNo});
    w.line({LoadResText(TextStationId), head.stationId});
    w.line({LoadResText(TextUserId), head.userId});
    w.line({LoadResText(TextLastDownload), dateOf(head.dates)});
    w.endLine();
    QStringList heading{LoadResText(TextNo), LoadResText(TextDateTime)};
    switch (kind) {
    case KindAlarmEvents:
        heading << QStringLiteral("Gas") << QStringLiteral("Event");
        break;
    case KindTroubleEvents:
        heading << QStringLiteral("Gas/Body") << QStringLiteral("Event");
        break;
    case KindPowerEvents:
        heading << QStringLiteral("Power");
        break;
    default:
        heading << QStringLiteral("SensorNO") << QStringLiteral("Gas") << QStringLiteral("FullScale");
        break;
    }
    w.line(heading);

    // A database may lack the detail table for sensor history. That counts as an empty log, with
    // its heading and no rows, and not as an error.
    if (kind == KindSensorHistory && !LogQueries::HasDetailTable(*database, kind)) {
        w.endLine();
        return true;
    }
    const auto detail = LogQueries::DetailRows(*database, kind, head.seqNo, &why);
    if (!detail)
        return fail(error, why);
    qint64 n = 0;
    for (const DetailRow& d : *detail) {
        QStringList fields{QString::number(++n), dateOf(d.dates)};
        switch (kind) {
        case KindAlarmEvents:
        case KindTroubleEvents:
            fields << d.gasName << (d.alarmType ? modGasCommon::CodeText(int(*d.alarmType)) : QString());
            break;
        case KindPowerEvents:
            // A missing power state is written as OFF.
            fields << (d.powerOn.value_or(false) ? QStringLiteral("ON") : QStringLiteral("OFF"));
            break;
        default:
            fields << d.sensorNo << d.gasName << d.fullScale;
            break;
        }
        w.line(fields);
    }
    w.endLine();
    return true;
}

void writeSnapshot(LineWriter& w, const clsSnapShot& r)
{
    BrowseFormat::DateTexts dates;
    const BrowseFormat::GasView gas = BrowseFormat::GasView::of(r);
    const double date = r.GasBaseInfo(BaseInfoIndex::Dates).toDouble();
    w.line({QStringLiteral("MV-4820 Data Sample (Snap Shot)")});
    w.line({LoadResText(TextProperty), LoadResText(TextValue)});
    w.line({LoadResText(TextName), r.GasBaseInfo(BaseInfoIndex::Names).toString()});
    w.line({LoadResText(TextSamplingDateTime), dates.exportText(date)});
    identity(w, r);
    w.endLine();
    w.line({LoadResText(TextNo), LoadResText(TextDateTime), modGasCommon::GasCaption(r, 0)});
    // The first event of a snapshot holds its status, which is converted to a code before it is
    // shown in the last column.
    const int status = modGasCommon::StatusToCode(int(std::lround(r.GasEvent(0, 0).toFloat())));
    w.fieldsOnly({QStringLiteral("1"), dates.exportText(date),
                  BrowseFormat::fullScaleText(r.GasValue(0).toFloat(), gas),
                  modGasCommon::ValueText(float(status), gas.point)});
    w.endLine();
}

// Lets the layouts run without a loaded record by handing them a default-constructed one. The
// caller owns the holder, which must live as long as the returned reference is used.
template <typename Record>
const Record& orEmpty(Record* record, std::unique_ptr<Record>& holder)
{
    if (record)
        return *record;
    holder = std::make_unique<Record>();
    return *holder;
}

} // namespace

QString field(const QString& text, QChar separator)
{
    // Only the separator in use forces quotes, so a comma in a tab-separated file stays bare. The
    // text a"b becomes "a""b" with either separator.
    const bool mustQuote = text.contains(separator) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!mustQuote)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

bool writeLog(LineWriter& w, LogKind kind, const BrowseTables::Records& records, qint64 seqNo, LogDatabase* database,
              const Options& options, QString* error)
{
    switch (kind) {
    case KindInterval:
    case KindBarHole: {
        std::unique_ptr<clsInterval> empty;
        // Does by hand what orEmpty does for the others, because that returns a const reference
        // and writeInterval needs a record it can change.
        clsInterval& r = records.interval ? *records.interval : *(empty = std::make_unique<clsInterval>());
        if (!writeInterval(w, kind, r, options))
            return fail(error, w.failure());
        break;
    }
    case KindAlarmTrend: {
        std::unique_ptr<clsAlarm> empty;
        writeAlarm(w, orEmpty(records.alarm, empty), options);
        break;
    }
    case KindCalHistory:
    case KindBumpTest: {
        std::unique_ptr<clsHistory> empty;
        writeHistory(w, kind, orEmpty(records.history, empty));
        break;
    }
    case KindAlarmEvents:
    case KindTroubleEvents:
    case KindPowerEvents:
    case KindSensorHistory:
        if (!writeEvents(w, kind, seqNo, database, error))
            return false;
        break;
    case KindSnapShot: {
        std::unique_ptr<clsSnapShot> empty;
        writeSnapshot(w, orEmpty(records.snapShot, empty));
        break;
    }
    // A kind without a layout writes nothing and still counts as success.
    default:
        break;
    }
    // Writes what is left in the buffer and also brings up a failure from any earlier block, so it
    // has to stay the last step for each kind.
    if (!w.flush())
        return fail(error, w.failure());
    return true;
}

} // namespace

bool Write(QIODevice& out, LogKind kind, const BrowseTables::Records& records, qint64 seqNo, LogDatabase* database,
           const Options& options, QString* error, int* systemError)
{
    LineWriter w(out, options.separator);
    const bool written = writeLog(w, kind, records, seqNo, database, options, error);
    // A failed query leaves the writer's number at 0, which lets the caller tell it from a failed
    // write.
    if (systemError)
        *systemError = written ? 0 : w.systemError();
    return written;
}

} // namespace BrowseExport
