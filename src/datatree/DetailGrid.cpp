/*
 * Turns the key of a tree node or list row into the texts and formats of a grid model. Fill takes
 * the letter and stored number out of the key, clears the grid and hands it to the filler for that
 * letter; event and history letters go on to EventDetail. The trend fillers read the log's header
 * through headOf, write its first gas to fixed row numbers and end with finishTrendLayout, which
 * depends on those numbers. An alarm trend also takes one reading from the log's trend file,
 * through ReadAlarmMomentValue.
 */
#include "datatree/DetailGrid.h"

#include "app/FlexGridModel.h"
#include "app/UiTexts.h"
#include "app/frmMain.h"
#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "common/SharedFunctions.h"
#include "datatree/DateText.h"
#include "datatree/EventDetail.h"
#include "datatree/TreeKeys.h"
#include "logbook/LogKind.h"
#include "logbook/LogQueries.h"
#include "logbook/LogRecordFields.h"
#include "logbook/TrendFile.h"
#include "platform/OleDate.h"

#include <QDebug>
#include <QFile>

#include <cmath>

using namespace UiTexts;

namespace DetailGrid {

namespace {

const QString Dashes = QStringLiteral("-----");
// Counted from 1: a file of exactly 361 whole records is long enough.
constexpr int AlarmMomentRecord = 361;

QString res(int id)
{
    return modMain::LoadResText(id);
}

void writeRow(FlexGridModel& grid, int row, const QStringList& values)
{
    QVariantList cells;
    for (const QString& v : values)
        cells << v;
    frmMain::SetGridRow(grid, row, 0, false, cells);
}

// Gas 1 of a stored log as the trend grids show it.
struct Gas {
    bool enabled = false;
    QString name;
    QString unit;
    float full = NoData;
    int point = 0;

    QString caption() const { return modGasCommon::GasCaptionOf(name, unit, full, point); }
    // A disabled gas shows dashes whatever v holds. OverText gets the formatted text together with
    // the full scale, a step limit() leaves out for the warning and alarm levels.
    QString reading(float v) const
    {
        return enabled ? modGasCommon::OverText(modGasCommon::ValueText(v, point), full) : Dashes;
    }
    QString limit(float v) const { return enabled ? modGasCommon::ValueText(v, point) : Dashes; }
};

Gas gasOf(const HeadGas& head)
{
    Gas gas;
    gas.enabled = head.enabled;
    gas.name = head.name;
    gas.unit = head.unit;
    gas.full = head.full.value_or(NoData);
    gas.point = int(head.point);
    return gas;
}

// Tests the text already in column 1, so it must follow the writeRow calls for these rows: "12.5"
// becomes "12.5 ppm", while dashes stay as they are.
void appendUnits(FlexGridModel& grid, const QList<int>& rows, const QString& unit)
{
    for (int row : rows) {
        const QString value = grid.TextMatrix(row, 1);
        if (NumberText::isNumeric(value))
            grid.setTextMatrix(row, 1, value + QLatin1Char(' ') + unit);
    }
}

// Expects the row plan of the trend grids: property lines in rows 1 to 7, which merge, the gas
// caption in row 8 and its values below, which do not. The columns are aligned left first and the
// cell ranges centred after that, so the order matters. For an alarm trend of 12 rows the centred
// range is rows 8 to 11.
void finishTrendLayout(FlexGridModel& grid)
{
    const int last = grid.Rows() - 1;
    grid.setCellBackColorAt(8, 1, CaptionBackColor);
    for (int c = 0; c < grid.Cols(); ++c)
        grid.setColAlignment(c, FlexGridModel::AlignLeftCenter);
    grid.Cell(FlexGridModel::SettingAlignment, 0, 0, 0, grid.Cols() - 1, FlexGridModel::AlignCenterCenter);
    grid.Cell(FlexGridModel::SettingAlignment, 8, 1, last, grid.Cols() - 1, FlexGridModel::AlignCenterCenter);
    for (int r = 1; r <= last; ++r)
        grid.setMergeRow(r, r <= 7);
}

// Head answers on two levels: an empty outer result is a failed read and is logged, an empty inner
// one is a log that is not there and is passed on quietly. Callers get nullopt for both, as they
// do without a database or number.
std::optional<LogHead> headOf(LogDatabase* database, std::optional<qint64> seqNo)
{
    if (!database || !seqNo)
        return std::nullopt;
    QString error;
    auto head = LogQueries::Head(*database, *seqNo, &error);
    if (!head) {
        qWarning() << "Detail grid: the stored log" << *seqNo << "cannot be read:" << error;
        return std::nullopt;
    }
    return *head;
}

// Steps 1, 2 of every trend grid: size, merging and the title row.
void startTrendGrid(FlexGridModel& grid, int rows)
{
    grid.setCols(2);
    grid.setRows(rows);
    grid.setMergeCells(FlexGridModel::MergeRestrictRows);
    // Written before the log is looked up, so a log that cannot be read still gets its titles.
    writeRow(grid, 0, {res(TextProperty), res(TextValue), res(TextValue), res(TextValue), res(TextValue)});
    grid.setMergeRow(0, true);
}

// Leaves row 2 to the caller, because its caption and date text differ by kind of log.
void writeIdentityRows(FlexGridModel& grid, const LogHead& head)
{
    writeRow(grid, 1, {res(TextName), head.names});
    writeRow(grid, 3, {res(TextSerialNo), modMain::BlankToDashes(head.serialNo, modMain::SerialNoKind)});
    writeRow(grid, 4, {res(TextStationId), modMain::BlankToDashes(head.stationId, modMain::StationIdKind)});
    writeRow(grid, 5, {res(TextUserId), modMain::BlankToDashes(head.userId, modMain::UserIdKind)});
}

// The reading goes into result before the header is checked, so it is set even when the grid stops
// at its title row. ReadAlarmMomentValue looks up the header again by itself.
void fillAlarmTrend(FlexGridModel& grid, LogDatabase* database, std::optional<qint64> seqNo, const QString& dataFolder,
                    DetailResult& result)
{
    if (seqNo)
        result.alarmMoment = ReadAlarmMomentValue(database, *seqNo, dataFolder);
    startTrendGrid(grid, 12);
    const auto head = headOf(database, seqNo);
    if (!head)
        return;
    const HeadGas& gas1 = head->gases[0];
    const Gas gas = gasOf(gas1);
    writeIdentityRows(grid, *head);
    writeRow(grid, 2, {res(TextAlarmDate), DateText::General(head->dates)});
    writeRow(grid, 6, {res(TextDataCount), QString::number(head->dcount)});
    writeRow(grid, 7, {res(TextInterval), QString::number(head->interval)});
    writeRow(grid, 8, {res(TextGasFullScale), gas.caption()});
    writeRow(grid, 9, {res(TextValue), gas.reading(result.alarmMoment.value_or(NoData))});
    writeRow(grid, 10, {res(TextWarning), gas.limit(gas1.warning.value_or(NoData))});
    writeRow(grid, 11, {res(TextAlarm), gas.limit(gas1.alarm.value_or(NoData))});
    appendUnits(grid, {9, 10, 11}, gas.unit);
    finishTrendLayout(grid);
}

// Caption, unit, decimals and value come from the first snapshot record, but whether the gas is
// enabled comes from the log's header. If the header is missing, or the records are empty or
// cannot be read, rows 8 and 9 stay blank and the layout is still applied.
void fillSnapshot(FlexGridModel& grid, LogDatabase* database, std::optional<qint64> seqNo)
{
    startTrendGrid(grid, 10);
    const auto head = headOf(database, seqNo);
    std::optional<std::vector<DetailRow>> snap;
    if (head) {
        writeIdentityRows(grid, *head);
        writeRow(grid, 2, {res(TextSamplingDateTime), DateText::General(head->dates)});
        writeRow(grid, 6, {Dashes, Dashes});
        writeRow(grid, 7, {Dashes, Dashes});
        snap = LogQueries::DetailRows(*database, KindSnapShot, head->seqNo);
    }
    if (snap && !snap->empty()) {
        const DetailGas& snapGas = snap->front().gas;
        Gas gas;
        gas.enabled = head->gases[0].enabled;
        gas.name = snapGas.name;
        gas.unit = snapGas.unit;
        gas.full = snapGas.full.value_or(NoData);
        gas.point = int(snapGas.point);
        writeRow(grid, 8, {res(TextGasFullScale), gas.caption()});
        writeRow(grid, 9, {res(TextSnapShotConcentration), gas.reading(snapGas.value.value_or(NoData))});
        appendUnits(grid, {9}, gas.unit);
    }
    finishTrendLayout(grid);
}

void fillIntervalTrend(FlexGridModel& grid, LogDatabase* database, std::optional<qint64> seqNo, bool barHole)
{
    startTrendGrid(grid, 14);
    const auto head = headOf(database, seqNo);
    if (!head)
        return;
    const HeadGas& gas1 = head->gases[0];
    const Gas gas = gasOf(gas1);
    writeIdentityRows(grid, *head);
    const std::optional<double> last = head->last;
    QString span = DateText::General(head->dates) + res(TextDateRangeTo);
    // OLE dates count days, so 0.5 / 86400 is half a second. A last date closer than that to
    // OleDate::Empty counts as not set, and the span then ends after the "to" text.
    if (last && std::fabs(*last - OleDate::Empty) >= 0.5 / 86400.0)
        span += DateText::General(*last);
    writeRow(grid, 2, {res(TextSamplingDateTime), span});
    if (barHole)
        writeRow(grid, 6, {Dashes, Dashes});
    else
        writeRow(grid, 6, {res(TextDataCount), QString::number(head->dcount)});
    writeRow(grid, 7, {res(TextInterval), QString::number(head->interval)});
    writeRow(grid, 8, {res(TextGasFullScale), gas.caption()});
    // The average gets its unit here already. Text such as "3.2 ppm" is no longer numeric, so
    // appendUnits below passes over row 9 and does not add the unit twice.
    QString average = gas.reading(gas1.avr.value_or(NoData));
    if (NumberText::isNumeric(average))
        average += QLatin1Char(' ') + gas.unit;
    writeRow(grid, 9, {res(TextAvg), average});
    const float max = gas1.max.value_or(NoData);
    writeRow(grid, 10, {res(TextMax), gas.reading(max)});
    const QString maxTime = gas.enabled ? modMain::FormatEventTime(max, gas1.maxDate.value_or(OleDate::Empty)) : Dashes;
    writeRow(grid, 11, {res(TextMaxDateTime), maxTime});
    writeRow(grid, 12, {res(TextWarning), gas.limit(gas1.warning.value_or(NoData))});
    writeRow(grid, 13, {res(TextAlarm), gas.limit(gas1.alarm.value_or(NoData))});
    appendUnits(grid, {9, 10, 11, 12, 13}, gas.unit);
    finishTrendLayout(grid);
    // Has to follow finishTrendLayout, which centres column 1 from row 8 down and would undo this.
    grid.Cell(FlexGridModel::SettingAlignment, 11, 0, 11, 1, FlexGridModel::AlignLeftCenter);
}

} // namespace

void Reset(FlexGridModel& grid, int cols, int rows)
{
    grid.setRows(0);
    grid.setCols(0);
    grid.setMergeCells(FlexGridModel::MergeNever);
    grid.setCols(cols);
    grid.setRows(rows);
}

void FillFolder(FlexGridModel& grid)
{
    Reset(grid, 2, 2);
    writeRow(grid, 0, {res(TextProperty), res(TextValue)});
    writeRow(grid, 1, {res(TextType), res(TextFolder)});
    for (int c = 0; c < grid.Cols(); ++c)
        grid.setColAlignment(c, FlexGridModel::AlignLeftCenter);
    grid.Cell(FlexGridModel::SettingAlignment, 0, 0, 0, grid.Cols() - 1, FlexGridModel::AlignCenterCenter);
}

// A letter that no branch knows leaves the two-row grid with its titles only, and the buttons stay
// enabled.
DetailResult Fill(FlexGridModel& grid, LogDatabase* database, const QString& key, const QString& dataFolder)
{
    DetailResult result;
    const QChar letter = TreeKeys::LetterOf(key);
    const std::optional<qint64> seqNo = TreeKeys::ItemSeqNo(key);
    // Q (sensor change) leaves the current item to the list's handlers.
    const TreeKeys::KindInfo* item = TreeKeys::ByItemLetter(letter);
    if (item && letter != u'Q' && seqNo) {
        result.currentKind = item->logKind;
        result.currentSeqNo = *seqNo;
    }

    // The earlier state is put back at the end, so a caller that had already stopped redrawing
    // keeps it stopped. An early return added below would have to restore it too.
    const bool redraw = grid.Redraw();
    grid.setRedraw(false);
    Reset(grid, 2, 2);
    writeRow(grid, 0, {res(TextDetailProperty), res(TextDetailValue)});

    if (TreeKeys::IsFolderLetter(letter)) {
        FillFolder(grid);
        result.buttonsEnabled = false;
    } else if (letter == u'G' || letter == u'a') {
        fillIntervalTrend(grid, database, seqNo, letter == u'a');
    } else if (letter == u'c') {
        fillSnapshot(grid, database, seqNo);
    } else if (letter == u'K') {
        // Filled apart from result and only the reading copied back, so the current item set above
        // stays as it is.
        DetailResult alarm;
        fillAlarmTrend(grid, database, seqNo, dataFolder, alarm);
        result.alarmMoment = alarm.alarmMoment;
    } else if (EventDetail::Handles(letter)) {
        EventDetail::Fill(grid, database, letter, seqNo);
    }
    grid.setRedraw(redraw);
    return result;
}

// Each step needs the one before: the header gives folder and name, these give the path, and the
// file's size tells whether the record exists before it is read. A caller cannot tell the failures
// apart, since they share one value.
float ReadAlarmMomentValue(LogDatabase* database, qint64 seqNo, const QString& dataFolder)
{
    const auto head = headOf(database, seqNo);
    if (!head)
        return -101.0f;
    if (!modTrendFile::IsMonthFolderId(head->folderId))
        return -101.0f;
    const auto where = modTrendFile::Locate(dataFolder, head->folderId, head->names);
    if (!where)
        return -101.0f;
    QFile file;
    if (!modTrendFile::OpenForReading(where->filePath, file))
        return -101.0f;
    // Whole records only: a last record cut short is not there.
    const qint64 records = file.size() / modTrendFile::RecordSize;
    if (records < AlarmMomentRecord)
        return -101.0f;
    return modTrendFile::ReadTrendValue(file, AlarmMomentRecord, 1).value_or(-101.0f);
}

// With 20 as the last visible row the sum is 361 - 10 + 1 = 352, and rows 352 to 371 have 361 in
// their middle. With 25 it is 349.5, which goes to 350; dividing by 2.0 keeps that half.
int AlarmScrollTopRow(int lastVisibleRow)
{
    return int(roundHalfEven(AlarmMomentRecord - lastVisibleRow / 2.0 + 1.0));
}

} // namespace DetailGrid
