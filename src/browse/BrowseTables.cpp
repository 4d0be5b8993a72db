/*
 * Builds the summary grid and the detail table of each log kind. A fill sizes its grid through
 * resetGrid, writes the texts, and then sets column alignments before the cell formats that
 * deviate from them. FillSummary has to run before FillIntervalTable, which rewrites rows 2 and 6
 * of that summary once it knows where the trend ended and how many events it hid. For the sensor
 * history FillSummary leaves the grid alone, and FillEventTable makes the summary from the log's
 * head row.
 */
#include "browse/BrowseTables.h"

#include "app/FlexGridModel.h"
#include "app/UiTexts.h"
#include "app/frmMain.h"
#include "browse/BrowseFormat.h"
#include "common/GasCommon.h"
#include "common/LongRgb.h"
#include "common/MessageCatalog.h"
#include "common/NumberText.h"
#include "common/SharedFunctions.h"
#include "common/TrendRules.h"
#include "logbook/LogQueries.h"
#include "logbook/LogRecordFields.h"
#include "platform/OleDate.h"
#include "records/events/clsAlarmEvent.h"
#include "records/events/clsHistory.h"
#include "records/events/clsPowerEvent.h"
#include "records/events/clsTroubleEvent.h"
#include "records/trend/clsAlarm.h"
#include "records/trend/clsInterval.h"
#include "records/trend/clsSnapShot.h"

#include <QVariantList>

#include <cmath>
#include <memory>
#include <vector>

using namespace UiTexts;

using modMain::LoadResText;
using FG = FlexGridModel;

namespace BrowseTables {

namespace {

using LongRgb::make;
constexpr std::uint32_t SummaryGasBack = make(224, 224, 224);
constexpr std::uint32_t EntryShade = make(240, 240, 240);
constexpr std::uint32_t AlarmRowBack = make(255, 0, 0);

void row(FG& grid, int r, const QStringList& texts, bool pad = false)
{
    QVariantList values;
    values.reserve(texts.size());
    for (const QString& t : texts)
        values.append(t);
    frmMain::SetGridRow(grid, r, 0, pad, values);
}

// Overwrites the alignment of every column, so callers set the columns that differ after this
// call.
void alignAll(FG& grid, int alignment)
{
    for (int c = 0; c < grid.Cols(); ++c)
        grid.setColAlignment(c, alignment);
}

// Formats the cells of row 0 alone, so a left-aligned column still has a centred heading.
void centreHeading(FG& grid)
{
    grid.Cell(FG::SettingAlignment, 0, 0, 0, grid.Cols() - 1, FG::AlignCenterCenter);
}

// Starts with an empty day cache each time, which suits single dates. The long sample tables keep
// one DateTexts across their rows instead.
QString dateText(double date)
{
    BrowseFormat::DateTexts texts;
    return texts.general(date);
}

bool isEmptyDate(double date)
{
    return date == OleDate::Empty;
}

// Avg and Max of the trend summaries.
QString statisticText(float value, const BrowseFormat::GasView& gas)
{
    // The gas's maximum decides for both statistics: a record without a maximum shows dashes for
    // Avg as well, whatever its value holds.
    if (gas.max == NoData)
        return QStringLiteral("-----");
    return BrowseFormat::withUnit(BrowseFormat::fullScaleText(value, gas), gas.unit);
}

// Warning and Alarm of the trend summaries.
QString limitText(float value, const BrowseFormat::GasView& gas)
{
    // Here the enable flag decides, and the limit is written with the gas's decimals without
    // passing through the full-scale text.
    if (!gas.enabled)
        return QStringLiteral("-----");
    return BrowseFormat::withUnit(modGasCommon::ValueText(value, gas.point), gas.unit);
}

QString samplingRange(double start, double last)
{
    // A record with no end date shows an open range: the start and the joining text with nothing
    // after it.
    if (isEmptyDate(last))
        return dateText(start) + LoadResText(TextDateRangeTo);
    return dateText(start) + LoadResText(TextDateRangeTo) + dateText(last);
}

template <typename Record>
QStringList identityRows(const Record& r, int idCaption, int id)
{
    return {LoadResText(idCaption), r.GasBaseInfo(id).toString()};
}

// Rows 0 to 8 have the same place in each trend summary. An alarm trend adds Warning and Alarm as
// rows 9 and 10, 11 rows in all; the others put Avg, Max and the date of the maximum at 9 to 11
// first, which moves the limits to 12 and 13 and makes 14. A row added or moved here also changes
// the fixed row numbers in the formatting below and in FillIntervalTable.
void fillTrendSummary(FG& s, LogKind kind, const GasInfoSource& gasSource, const QVariant& names, double dates,
                      const QVariant& last, const QVariant& serial, const QVariant& station, const QVariant& user,
                      const QVariant& interval, qint64 dataCount, qint64 eventCount)
{
    const BrowseFormat::GasView gas = BrowseFormat::GasView::of(gasSource);
    const bool alarm = kind == KindAlarmTrend;
    resetGrid(s, alarm ? 11 : 14, 2);
    s.setMergeCells(FG::MergeRestrictRows);
    row(s, 0, {LoadResText(TextProperty), LoadResText(TextValue)}, true);
    row(s, 1, {LoadResText(TextName), names.toString()}, true);
    if (alarm)
        row(s, 2, {LoadResText(TextAlarmDate), dateText(dates)}, true);
    else
        row(s, 2, {LoadResText(TextSamplingDateTime), samplingRange(dates, last.toDouble())}, true);
    row(s, 3, {LoadResText(TextSerialNo), serial.toString()}, true);
    row(s, 4, {LoadResText(TextStationId), station.toString()}, true);
    row(s, 5, {LoadResText(TextUserId), user.toString()}, true);
    // A bar-hole log gets dashes here so that the rows below keep their places. For an interval
    // log the events count along with the samples; FillIntervalTable later takes the hidden unit
    // events off again.
    if (kind == KindBarHole)
        row(s, 6, {QStringLiteral("-----"), QStringLiteral("-----")}, true);
    else
        row(s, 6, {LoadResText(TextDataCount), QString::number(alarm ? dataCount : dataCount + eventCount)}, true);
    row(s, 7, {LoadResText(TextInterval), interval.toString()}, true);
    row(s, 8, {LoadResText(TextGasFullScale), modGasCommon::GasCaption(gasSource, 0)}, true);
    const float avr = gasSource.GasListInfo(0, GasInfoIndex::Avr).toFloat();
    const float max = gasSource.GasListInfo(0, GasInfoIndex::Max).toFloat();
    const float warning = gasSource.GasListInfo(0, GasInfoIndex::Warning).toFloat();
    const float alarmPoint = gasSource.GasListInfo(0, GasInfoIndex::Alarm).toFloat();
    int r = 9;
    if (!alarm) {
        row(s, r++, {LoadResText(TextAvg), statisticText(avr, gas)}, true);
        row(s, r++, {LoadResText(TextMax), statisticText(max, gas)}, true);
        // Without a maximum its stored date means nothing, so the row shows dashes instead of a
        // formatted date.
        const QString maxDate = max == NoData
            ? QStringLiteral("-----")
            : modMain::FormatEventTime(max, gasSource.GasListInfo(0, GasInfoIndex::MaxDate).toDouble());
        row(s, r++, {LoadResText(TextMaxDateTime), maxDate}, true);
    }
    row(s, r++, {LoadResText(TextWarning), limitText(warning, gas)}, true);
    row(s, r++, {LoadResText(TextAlarm), limitText(alarmPoint, gas)}, true);

    const int lastRow = s.Rows() - 1;
    s.Cell(FG::SettingBackColor, 8, 1, 8, 1, SummaryGasBack);
    centreHeading(s);
    // The texts of rows 1 to 7 are left-aligned, while values from the gas row down are centred.
    // The date of the maximum in row 11 is the exception, and an alarm trend has no such row,
    // hence the condition.
    s.Cell(FG::SettingAlignment, 1, 0, 7, 1, FG::AlignLeftCenter);
    s.Cell(FG::SettingAlignment, 8, 1, lastRow, 1, FG::AlignCenterCenter);
    if (!alarm)
        s.Cell(FG::SettingAlignment, 11, 0, 11, 1, FG::AlignLeftCenter);
    for (int rr = 0; rr <= lastRow; ++rr)
        s.setMergeRow(rr, rr <= 7);
}

// A snapshot has a heading, name, date and three identity rows, 6 in all; the other kinds have the
// heading, the identity rows and a date at the end, 5 in all. The same Dates field is captioned as
// the sampling time for a snapshot and as the last download for the rest.
template <typename Record>
void fillIdentitySummary(FG& s, const Record& r, bool snapshot)
{
    resetGrid(s, snapshot ? 6 : 5, 2);
    s.setMergeCells(FG::MergeRestrictRows);
    row(s, 0, {LoadResText(TextProperty), LoadResText(TextValue)}, true);
    int n = 1;
    if (snapshot) {
        row(s, n++, {LoadResText(TextName), r.GasBaseInfo(BaseInfoIndex::Names).toString()}, true);
        row(s, n++, {LoadResText(TextSamplingDateTime), dateText(r.GasBaseInfo(BaseInfoIndex::Dates).toDouble())},
            true);
    }
    row(s, n++, identityRows(r, TextSerialNo, BaseInfoIndex::SerialNo), true);
    row(s, n++, identityRows(r, TextStationId, BaseInfoIndex::StationID), true);
    row(s, n++, identityRows(r, TextUserId, BaseInfoIndex::UserID), true);
    if (!snapshot)
        row(s, n++, {LoadResText(TextLastDownload), dateText(r.GasBaseInfo(BaseInfoIndex::Dates).toDouble())}, true);
    centreHeading(s);
    s.Cell(FG::SettingAlignment, 1, 0, 3, s.Cols() - 1, FG::AlignLeftCenter);
}

// An empty record of the kind stands in for one the page never loaded.
template <typename Record>
const Record& orEmpty(Record* record, std::unique_ptr<Record>& holder)
{
    // The result refers either to the caller's record or to the object in holder, so holder must
    // live as long as the reference is used. Callers therefore declare it in the same block as the
    // fill.
    if (record)
        return *record;
    if (!holder)
        holder = std::make_unique<Record>();
    return *holder;
}

// A missing date gives an empty text, not the formatted form of a zero date.
QString optionalDateText(const std::optional<double>& date)
{
    return date ? dateText(*date) : QString();
}

} // namespace

// Callers set merging, alignments and colours after this call, because anything set earlier is
// lost.
void resetGrid(FG& grid, int rows, int cols)
{
    // Shrinking to nothing drops every cell format, column alignment and
    // merge flag; the grid then grows again with defaults. The column widths
    // are the page layout's, set for this many columns: a refill of the same
    // table ("Event Only", "Condensed") keeps them, or every column would
    // fall back to the default width until the window is next resized.
    std::vector<int> widths;
    if (grid.Cols() == cols) {
        for (int c = 0; c < cols; ++c)
            widths.push_back(grid.ColWidth(c));
    }
    grid.setRows(0);
    grid.setCols(0);
    grid.setMergeCells(FG::MergeNever);
    grid.setCols(cols);
    grid.setRows(rows);
    // The list is empty when the column count has changed, and the new columns then keep their
    // default width.
    for (int c = 0; c < int(widths.size()); ++c)
        grid.setColWidth(c, widths[size_t(c)]);
}

// Returns false only for a kind without a summary, after reducing the grid to one cell. A missing
// record is no failure: the captions appear with the values of an empty record.
bool FillSummary(FG& s, ReportKind shown, const Records& records)
{
    const LogKind kind = shown.log();
    switch (kind) {
    // Both kinds read the same interval record; the kind passed on decides whether the data count
    // is shown.
    case KindInterval:
    case KindBarHole: {
        std::unique_ptr<clsInterval> empty;
        const clsInterval& r = orEmpty(records.interval, empty);
        fillTrendSummary(s, kind, r, r.GasBaseInfo(BaseInfoIndex::Names),
                         r.GasBaseInfo(BaseInfoIndex::Dates).toDouble(), r.GasBaseInfo(BaseInfoIndex::Last),
                         r.GasBaseInfo(BaseInfoIndex::SerialNo), r.GasBaseInfo(BaseInfoIndex::StationID),
                         r.GasBaseInfo(BaseInfoIndex::UserID), r.GasBaseInfo(BaseInfoIndex::Interval), r.DataCount(),
                         r.EventCount());
        return true;
    }
    case KindAlarmTrend: {
        std::unique_ptr<clsAlarm> empty;
        const clsAlarm& r = orEmpty(records.alarm, empty);
        // An alarm trend shows a single date, so no end date is passed, and its event count is 0.
        fillTrendSummary(
            s, kind, r, r.GasBaseInfo(BaseInfoIndex::Names), r.GasBaseInfo(BaseInfoIndex::Dates).toDouble(), QVariant(),
            r.GasBaseInfo(BaseInfoIndex::SerialNo), r.GasBaseInfo(BaseInfoIndex::StationID),
            r.GasBaseInfo(BaseInfoIndex::UserID), r.GasBaseInfo(BaseInfoIndex::Interval), r.DataCount(), 0);
        return true;
    }
    case KindCalHistory:
    case KindBumpTest: {
        std::unique_ptr<clsHistory> empty;
        fillIdentitySummary(s, orEmpty(records.history, empty), false);
        return true;
    }
    case KindAlarmEvents: {
        std::unique_ptr<clsAlarmEvent> empty;
        fillIdentitySummary(s, orEmpty(records.alarmEvents, empty), false);
        return true;
    }
    case KindTroubleEvents: {
        std::unique_ptr<clsTroubleEvent> empty;
        fillIdentitySummary(s, orEmpty(records.troubleEvents, empty), false);
        return true;
    }
    case KindPowerEvents: {
        std::unique_ptr<clsPowerEvent> empty;
        fillIdentitySummary(s, orEmpty(records.powerEvents, empty), false);
        return true;
    }
    case KindSnapShot: {
        std::unique_ptr<clsSnapShot> empty;
        fillIdentitySummary(s, orEmpty(records.snapShot, empty), true);
        return true;
    }
    // The grid is not touched here, since FillEventTable fills this summary from the database.
    case KindSensorHistory:
        return true;
    default:
        resetGrid(s, 1, 1);
        return false;
    }
}

IntervalTableResult FillIntervalTable(FG& table, FG& summary, clsInterval& record, bool eventOnly, bool condensed,
                                      bool debugRows)
{
    IntervalTableResult result;
    const BrowseFormat::GasView gas = BrowseFormat::GasView::of(record);
    const qint64 dataCount = record.DataCount();
    const qint64 eventCount = record.EventCount();
    // Counts the heading, the samples unless only events are wanted, and all events: 100 samples
    // and 8 events give 109 rows, or 9 with eventOnly. Unit events that turn out to be hidden are
    // taken off at the end.
    const qint64 maxRows = 1 + (eventOnly ? 0 : dataCount) + eventCount;

    // The grid takes its largest size at once; growing it row by row would
    // copy every row again for each new one.
    resetGrid(table, int(maxRows), 3);
    table.setTextMatrix(0, 0, LoadResText(TextNo));
    table.setTextMatrix(0, 1, LoadResText(TextDateTime));
    table.setTextMatrix(0, 2, modGasCommon::GasCaption(record, 0));
    // Runs parallel to the grid rows, so entry r is the date of row r. Entry 0 belongs to the
    // heading and stays 0.
    result.rowDates.assign(size_t(maxRows), 0.0);

    // A date far ahead lets the tests against trendEnd pass without a special case until an event
    // really ends the trend.
    const double neverEnds = *OleDate::make(2099, 1, 1, 0, 0, 0);
    double trendEnd = neverEnds;
    int mode = SpecialValue::UnitLel;
    qint64 shown = 0;
    qint64 sampleRows = 0;
    qint64 hidden = 0;
    std::vector<int> colouredRows;
    BrowseFormat::DateTexts dates;

    // The walk mixes samples and events in the record's own order, which the unit mode depends on:
    // each unit event applies to the readings that follow it. Positive numbers are samples and
    // negative ones are events, both counted from 1, and 0 ends the walk.
    record.setGetOrder(0);
    for (qint64 k = record.getOrder(); k != 0; k = record.getOrder()) {
        if (k > 0) {
            // Samples are passed over before the date test, so in an event-only table only a later
            // event can end the walk.
            if (eventOnly)
                continue;
            const qint64 i = k - 1;
            const double date = record.DateTimes(i);
            // Entries with exactly the end date are still shown; the first later one stops the
            // walk.
            if (date > trendEnd) {
                result.endedEarly = true;
                break;
            }
            const int r = int(shown + 1);
            table.setTextMatrix(r, 0, QString::number(r));
            table.setTextMatrix(r, 1, dates.general(date));
            table.setTextMatrix(r, 2, BrowseFormat::readingText(record.GasValue(0, i).toFloat(), mode, gas));
            result.rowDates[size_t(r)] = date;
            ++shown;
            ++sampleRows;
            continue;
        }
        const qint64 j = -k - 1;
        const double date = record.EventDateTimes(j);
        if (date > trendEnd) {
            result.endedEarly = true;
            break;
        }
        const int code = int(std::lround(record.GasEvent(0, j).toFloat()));
        // The mode changes even when the event itself gets no row. With debugRows the event goes
        // on below and is listed like any other.
        if (code == SpecialValue::UnitLel || code == SpecialValue::UnitPpm || code == SpecialValue::UnitVol) {
            mode = code;
            if (!debugRows) {
                ++hidden;
                continue;
            }
        }
        const int r = int(shown + 1);
        table.setTextMatrix(r, 0, QString::number(r));
        table.setTextMatrix(r, 1, dates.general(date));
        // Codes below NoData have a text, and those with a colour other than 0 are painted and
        // remembered. The remaining codes show dashes.
        if (code < SpecialValue::NoData) {
            const std::uint32_t colour = TrendRules::SpecialValueColor(code, 0);
            if (colour != 0) {
                table.setCellBackColorAt(r, 2, colour);
                colouredRows.push_back(r);
            }
            table.setTextMatrix(r, 2, modGasCommon::ValueText(float(code), gas.point));
        } else {
            table.setTextMatrix(r, 2, QStringLiteral("-----"));
        }
        result.rowDates[size_t(r)] = date;
        // When fix001 returns false for this event, its date becomes the end of the trend. The
        // event itself still gets its row, and later entries are cut off by the date tests above.
        if (!TrendRules::fix001(code, sampleRows))
            trendEnd = date;
        ++shown;
    }

    const double last = record.GasBaseInfo(BaseInfoIndex::Last).toDouble();
    // The range in the summary is rewritten only if entries were really cut off, and a record
    // without an end date keeps its open range.
    if (result.endedEarly && !isEmptyDate(last)) {
        const double start = record.GasBaseInfo(BaseInfoIndex::Dates).toDouble();
        row(summary, 2,
            {LoadResText(TextSamplingDateTime), dateText(start) + LoadResText(TextDateRangeTo) + dateText(trendEnd)},
            true);
    }
    // Counts what the record holds less the hidden unit events, so the samples are included even
    // when the table lists events only.
    row(summary, 6, {LoadResText(TextDataCount), QString::number(dataCount + eventCount - hidden)}, true);

    // Shown rows are packed from the top, so the spare ones lie at the end. When the walk reaches
    // its end, 109 rows with 3 hidden events shrink to 106, and the date list is cut to the same
    // length.
    const qint64 rows = maxRows - hidden;
    table.setRows(int(rows));
    result.rowDates.resize(size_t(rows));
    alignAll(table, FG::AlignCenterCenter);
    table.setColAlignment(1, FG::AlignLeftCenter);
    centreHeading(table);
    // Coloured cells are left-aligned one by one after the column alignment is set. In a table of
    // more than LeftAlignRowLimit rows they stay centred unless it is condensed.
    if (rows <= LeftAlignRowLimit || condensed) {
        for (int r : colouredRows)
            table.setCellAlignmentAt(r, 2, FG::AlignLeftCenter);
    }
    result.shownRows = shown;
    result.hiddenRows = hidden;
    result.trendEnd = trendEnd;
    return result;
}

void FillAlarmTable(FG& table, const clsAlarm& record)
{
    const BrowseFormat::GasView gas = BrowseFormat::GasView::of(record);
    const int count = record.DataCount();
    resetGrid(table, count + 1, 3);
    table.setTextMatrix(0, 0, LoadResText(TextNo));
    table.setTextMatrix(0, 1, LoadResText(TextDateTime));
    table.setTextMatrix(0, 2, modGasCommon::GasCaption(record, 0));
    BrowseFormat::DateTexts dates;
    for (int i = 0; i < count; ++i) {
        table.setTextMatrix(i + 1, 0, QString::number(i + 1));
        table.setTextMatrix(i + 1, 1, dates.general(record.DateTimes(i)));
        // This walk meets no unit events, so every reading takes the suffix of the LEL mode.
        table.setTextMatrix(i + 1, 2, BrowseFormat::readingText(record.value(0, i), SpecialValue::UnitLel, gas));
    }
    // MomentRow counts samples from 0 and the heading takes grid row 0, hence the + 1. A record
    // too short to reach that row gets no red row.
    const int momentRow = clsAlarm::MomentRow + 1;
    if (table.Rows() > momentRow)
        table.Cell(FG::SettingBackColor, momentRow, 1, momentRow, 2, AlarmRowBack);
    alignAll(table, FG::AlignCenterCenter);
    table.setColAlignment(1, FG::AlignLeftCenter);
    centreHeading(table);
}

int AlarmTopRow(int lastVisibleFromTop1)
{
    // Half the visible rows are placed above the alarm row: with 20 visible the result is
    // MomentRow + 1 - 10 + 1, or MomentRow - 8. An odd count leaves a half, which goes to the even
    // neighbour, so 51.5 becomes 52 and 50.5 becomes 50.
    const double top = double(clsAlarm::MomentRow + 1) - double(lastVisibleFromTop1) / 2.0 + 1.0;
    return int(std::nearbyint(top)); // the default rounding mode: halves to even
}

void FillHistoryTable(FG& table, const clsHistory& record, LogKind kind)
{
    const bool bump = kind == KindBumpTest;
    // An entry takes 4 rows for a bump test, the last one for the verdict, and 3 otherwise. Two
    // bump tests need 2 * 4 + 1 = 9 rows and start at rows 1 and 5.
    const int perEntry = bump ? 4 : 3;
    const int n = record.DataCount();
    const BrowseFormat::GasView gas = BrowseFormat::GasView::of(record);
    resetGrid(table, perEntry * n + 1, 4);
    row(table, 0, {LoadResText(TextNo), LoadResText(TextDateTime), QString(), QString()});
    for (int i = 0; i < n; ++i) {
        const int r = perEntry * i + 1;
        row(table, r, {QString::number(i + 1), dateText(record.Dates(i)), LoadResText(TextGas), record.GasName(0, i)});
        // Both kinds share the record's Before and After fields. For a bump test these are
        // captioned as the test result and the concentration.
        row(table, r + 1,
            {QString(), QString(), LoadResText(bump ? TextTestResult : TextBefore),
             modGasCommon::ValueText(record.Before(0, i), gas.point)});
        row(table, r + 2,
            {QString(), QString(), LoadResText(bump ? TextConcentration : TextAfter),
             modGasCommon::ValueText(record.After(0, i), gas.point)});
        if (bump) {
            // The verdict is stored as a float and rounded before the comparison: 2 passes, 1
            // fails and any other value shows dashes.
            const int judge = int(std::lround(record.Judge(0, i)));
            const QString text = judge == 2 ? QStringLiteral("PASS")
                : judge == 1                ? QStringLiteral("FAIL")
                                            : QStringLiteral("-----");
            row(table, r + 3, {QString(), QString(), LoadResText(TextJudge), text});
        }
    }
    for (int r = 1; r < table.Rows(); ++r) {
        // Picks the first row of each entry: 1, 5, 9 with four rows per entry and 1, 4, 7 with
        // three.
        if (r % perEntry == 1)
            table.Cell(FG::SettingBackColor, r, 1, r, table.Cols() - 1, EntryShade);
    }
    alignAll(table, FG::AlignCenterCenter);
    table.setColAlignment(1, FG::AlignLeftCenter);
    table.setColAlignment(2, FG::AlignLeftCenter);
    centreHeading(table);
    for (int r = 1; r < table.Rows(); ++r) {
        if (r % perEntry == 1)
            table.setCellAlignmentAt(r, 3, FG::AlignLeftCenter);
        // The unit is added in one pass over the finished column. Words such as PASS or the dashes
        // come back unchanged, so only number texts gain a unit.
        table.setTextMatrix(r, 3, BrowseFormat::withUnit(table.TextMatrix(r, 3), gas.unit));
    }
}

void FillSnapshotTable(FG& table, const clsSnapShot& record)
{
    resetGrid(table, 3, 3);
    // When channel 0 has no data the snapshot is taken from channel 4. Caption, decimals, unit,
    // reading and status must all use this same channel, or the table would mix two gases.
    const int g = record.GasValue(0).toFloat() == NoData ? 4 : 0;
    const BrowseFormat::GasView gas = BrowseFormat::GasView::of(record, g);
    const QString reading =
        BrowseFormat::withUnit(BrowseFormat::fullScaleText(record.GasValue(g).toFloat(), gas), gas.unit);
    const int status = modGasCommon::StatusToCode(int(std::lround(record.GasEvent(g, 0).toFloat())));
    row(table, 0, {LoadResText(TextNo), LoadResText(TextDateTime), modGasCommon::GasCaption(record, g)});
    row(table, 1, {QStringLiteral("1"), dateText(record.GasBaseInfo(BaseInfoIndex::Dates).toDouble()), reading});
    // The status sits under the reading as a second line of the same entry, so its number and date
    // cells stay empty.
    row(table, 2, {QString(), QString(), modGasCommon::ValueText(float(status), gas.point)});
    const std::uint32_t colour = TrendRules::SpecialValueColor(status, 0);
    if (colour != 0)
        table.setCellBackColorAt(2, 2, colour);
    alignAll(table, FG::AlignCenterCenter);
    table.setColAlignment(1, FG::AlignLeftCenter);
    centreHeading(table);
}

bool FillEventTable(FG& table, FG& summary, LogKind kind, qint64 seqNo, LogDatabase& database, QString* error)
{
    // Other kinds leave both grids untouched and count as success.
    if (!LogKinds::IsEventKind(kind))
        return true;
    QStringList headings{LoadResText(TextNo), LoadResText(TextDateTime)};
    switch (kind) {
    case KindAlarmEvents:
        headings << QStringLiteral("Gas") << QStringLiteral("Event");
        break;
    case KindTroubleEvents:
        headings << QStringLiteral("Gas/Body") << QStringLiteral("Event");
        break;
    case KindPowerEvents:
        headings << QStringLiteral("Power");
        break;
    default:
        headings << QStringLiteral("SensorNO") << QStringLiteral("Gas") << QStringLiteral("FullScale");
        break;
    }
    // Only the heading row exists at first; the table grows once, when the number of detail rows
    // is known, and keeps its headings if a query fails.
    resetGrid(table, 1, int(headings.size()));
    table.setMergeCells(FG::MergeRestrictRows);
    row(table, 0, headings);

    bool ok = true;
    qint64 relNo = 0;
    // Two levels have to be told apart: no outer value means the query failed, while an empty
    // inner one means there is no such log. The second is no error and leaves relNo at 0.
    const auto head = LogQueries::Head(database, seqNo, error);
    if (!head)
        ok = false;
    else if (*head)
        relNo = (*head)->seqNo;

    if (kind == KindSensorHistory) {
        resetGrid(summary, 4, 2);
        summary.setMergeCells(FG::MergeRestrictRows);
        // Null both after a failed query and for a log not found, so the summary still gets its
        // captions, with blank values.
        const LogHead* found = head && *head ? &**head : nullptr;
        row(summary, 0, {LoadResText(TextProperty), LoadResText(TextValue)}, true);
        row(summary, 1, {LoadResText(TextSerialNo), found ? found->serialNo : QString()}, true);
        row(summary, 2, {LoadResText(TextUserId), found ? found->userId : QString()}, true);
        row(summary, 3, {LoadResText(TextLastDownload), found ? optionalDateText(found->dates) : QString()}, true);
        summary.Cell(FG::SettingAlignment, 0, 0, 0, summary.Cols() - 1, FG::AlignCenterCenter);
        summary.Cell(FG::SettingAlignment, 1, 0, 3, summary.Cols() - 1, FG::AlignLeftCenter);
    }

    // The sensor history table is not made by this program; without it the
    // table shows its headings alone.
    if (ok && (kind != KindSensorHistory || LogQueries::HasDetailTable(database, kind))) {
        const auto detail = LogQueries::DetailRows(database, kind, relNo, error);
        if (!detail) {
            ok = false;
        } else if (!detail->empty()) {
            table.setRows(int(detail->size()) + 1);
            int r = 1;
            for (const DetailRow& d : *detail) {
                QStringList texts{QString::number(r), optionalDateText(d.dates)};
                switch (kind) {
                case KindAlarmEvents:
                case KindTroubleEvents:
                    // An event without a stored type gets an empty cell, not the text of code 0.
                    texts << d.gasName << (d.alarmType ? modGasCommon::CodeText(int(*d.alarmType)) : QString());
                    break;
                case KindPowerEvents:
                    // No value is an "OFF", as the export writes it.
                    texts << (d.powerOn.value_or(false) ? QStringLiteral("ON") : QStringLiteral("OFF"));
                    break;
                default:
                    texts << d.sensorNo << d.gasName << d.fullScale;
                    break;
                }
                row(table, r, texts);
                ++r;
            }
        }
    }

    alignAll(table, FG::AlignLeftCenter);
    table.setColAlignment(0, FG::AlignCenterCenter);
    // Only the sensor history has five columns, so column 4, its full scale, exists for this kind
    // alone.
    if (kind == KindSensorHistory)
        table.setColAlignment(4, FG::AlignCenterCenter);
    centreHeading(table);
    return ok;
}

} // namespace BrowseTables
