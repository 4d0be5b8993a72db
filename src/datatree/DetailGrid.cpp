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
#include "logbook/TrendFile.h"
#include "platform/OleDate.h"

#include <QDebug>
#include <QFile>

#include <cmath>

using namespace UiTexts;

namespace DetailGrid {

namespace {

const QString Dashes = QStringLiteral("-----");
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

QString text(const Rows& rows, const QString& column)
{
    return rows.value(column).toString();
}

float number(const Rows& rows, const QString& column, float missing = -101.0f)
{
    const QVariant v = rows.value(column);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? float(d) : missing;
}

qint64 whole(const Rows& rows, const QString& column)
{
    return rows.value(column).toLongLong();
}

// Gas 1 of a Log_Head row as the trend grids show it.
struct Gas {
    bool enabled = false;
    QString name;
    QString unit;
    float full = -101.0f;
    int point = 0;

    QString caption() const { return modGasCommon::GasCaptionOf(name, unit, full, point); }
    QString reading(float v) const
    {
        return enabled ? modGasCommon::OverText(modGasCommon::ValueText(v, point), full) : Dashes;
    }
    QString limit(float v) const { return enabled ? modGasCommon::ValueText(v, point) : Dashes; }
};

Gas gasOf(const Rows& head)
{
    Gas gas;
    gas.enabled = head.value(QStringLiteral("Gas1Enable")).toBool();
    gas.name = text(head, QStringLiteral("Gas1Name"));
    gas.unit = text(head, QStringLiteral("Gas1Unit"));
    gas.full = number(head, QStringLiteral("Gas1Full"));
    gas.point = int(whole(head, QStringLiteral("Gas1Point")));
    return gas;
}

void appendUnits(FlexGridModel& grid, const QList<int>& rows, const QString& unit)
{
    for (int row : rows) {
        const QString value = grid.TextMatrix(row, 1);
        if (NumberText::isNumeric(value))
            grid.setTextMatrix(row, 1, value + QLatin1Char(' ') + unit);
    }
}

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

std::optional<Rows> headRow(LogDatabase* database, std::optional<qint64> seqNo)
{
    if (!database || !seqNo)
        return std::nullopt;
    QString error;
    auto rows = LogQueries::Head(*database, *seqNo, &error);
    if (!rows) {
        qWarning() << "Detail grid: the stored log" << *seqNo << "cannot be read:" << error;
        return std::nullopt;
    }
    if (!rows->next())
        return std::nullopt;
    return rows;
}

// Steps 1, 2 of every trend grid: size, merging and the title row.
void startTrendGrid(FlexGridModel& grid, int rows)
{
    grid.setCols(2);
    grid.setRows(rows);
    grid.setMergeCells(FlexGridModel::MergeRestrictRows);
    writeRow(grid, 0, {res(TextProperty), res(TextValue), res(TextValue), res(TextValue), res(TextValue)});
    grid.setMergeRow(0, true);
}

void writeIdentityRows(FlexGridModel& grid, const Rows& head)
{
    writeRow(grid, 1, {res(TextName), text(head, QStringLiteral("Names"))});
    writeRow(
        grid, 3,
        {res(TextSerialNo), modMain::BlankToDashes(text(head, QStringLiteral("SerialNo")), modMain::SerialNoKind)});
    writeRow(
        grid, 4,
        {res(TextStationId), modMain::BlankToDashes(text(head, QStringLiteral("StationID")), modMain::StationIdKind)});
    writeRow(grid, 5,
             {res(TextUserId), modMain::BlankToDashes(text(head, QStringLiteral("UserID")), modMain::UserIdKind)});
}

QString generalDate(const Rows& head, const QString& column)
{
    return DateText::General(head.date(column));
}

void fillAlarmTrend(FlexGridModel& grid, LogDatabase* database, std::optional<qint64> seqNo, const QString& dataFolder,
                    DetailResult& result)
{
    if (seqNo)
        result.alarmMoment = ReadAlarmMomentValue(database, *seqNo, dataFolder);
    startTrendGrid(grid, 12);
    const auto head = headRow(database, seqNo);
    if (!head)
        return;
    const Gas gas = gasOf(*head);
    writeIdentityRows(grid, *head);
    writeRow(grid, 2, {res(TextAlarmDate), generalDate(*head, QStringLiteral("Dates"))});
    writeRow(grid, 6, {res(TextDataCount), QString::number(whole(*head, QStringLiteral("Dcount")))});
    writeRow(grid, 7, {res(TextInterval), QString::number(whole(*head, QStringLiteral("Interval")))});
    writeRow(grid, 8, {res(TextGasFullScale), gas.caption()});
    writeRow(grid, 9, {res(TextValue), gas.reading(result.alarmMoment.value_or(-101.0f))});
    writeRow(grid, 10, {res(TextWarning), gas.limit(number(*head, QStringLiteral("Gas1Warning")))});
    writeRow(grid, 11, {res(TextAlarm), gas.limit(number(*head, QStringLiteral("Gas1Alarm")))});
    appendUnits(grid, {9, 10, 11}, gas.unit);
    finishTrendLayout(grid);
}

void fillSnapshot(FlexGridModel& grid, LogDatabase* database, std::optional<qint64> seqNo)
{
    startTrendGrid(grid, 10);
    const auto head = headRow(database, seqNo);
    qint64 heldSeqNo = 0;
    bool enabled = false;
    if (head) {
        writeIdentityRows(grid, *head);
        writeRow(grid, 2, {res(TextSamplingDateTime), generalDate(*head, QStringLiteral("Dates"))});
        writeRow(grid, 6, {Dashes, Dashes});
        writeRow(grid, 7, {Dashes, Dashes});
        heldSeqNo = whole(*head, QStringLiteral("SeqNo"));
        enabled = head->value(QStringLiteral("Gas1Enable")).toBool();
    }
    std::optional<Rows> snap;
    if (database && head) {
        snap = LogQueries::DetailRows(*database, KindSnapShot, heldSeqNo);
    }
    if (snap && snap->next()) {
        Gas gas;
        gas.enabled = enabled;
        gas.name = text(*snap, QStringLiteral("Gas1Name"));
        gas.unit = text(*snap, QStringLiteral("Gas1Unit"));
        gas.full = number(*snap, QStringLiteral("Gas1Full"));
        gas.point = int(whole(*snap, QStringLiteral("Gas1Point")));
        writeRow(grid, 8, {res(TextGasFullScale), gas.caption()});
        writeRow(grid, 9, {res(TextSnapShotConcentration), gas.reading(number(*snap, QStringLiteral("Gas1val")))});
        appendUnits(grid, {9}, gas.unit);
    }
    finishTrendLayout(grid);
}

void fillIntervalTrend(FlexGridModel& grid, LogDatabase* database, std::optional<qint64> seqNo, bool barHole)
{
    startTrendGrid(grid, 14);
    const auto head = headRow(database, seqNo);
    if (!head)
        return;
    const Gas gas = gasOf(*head);
    writeIdentityRows(grid, *head);
    const std::optional<double> last = head->date(QStringLiteral("Last"));
    QString span = generalDate(*head, QStringLiteral("Dates")) + res(TextDateRangeTo);
    if (last && std::fabs(*last - OleDate::Empty) >= 0.5 / 86400.0)
        span += DateText::General(*last);
    writeRow(grid, 2, {res(TextSamplingDateTime), span});
    if (barHole)
        writeRow(grid, 6, {Dashes, Dashes});
    else
        writeRow(grid, 6, {res(TextDataCount), QString::number(whole(*head, QStringLiteral("Dcount")))});
    writeRow(grid, 7, {res(TextInterval), QString::number(whole(*head, QStringLiteral("Interval")))});
    writeRow(grid, 8, {res(TextGasFullScale), gas.caption()});
    QString average = gas.reading(number(*head, QStringLiteral("Gas1Avr")));
    if (NumberText::isNumeric(average))
        average += QLatin1Char(' ') + gas.unit;
    writeRow(grid, 9, {res(TextAvg), average});
    writeRow(grid, 10, {res(TextMax), gas.reading(number(*head, QStringLiteral("Gas1Max")))});
    const QString maxTime = gas.enabled
        ? modMain::FormatEventTime(number(*head, QStringLiteral("Gas1Max")),
                                   head->date(QStringLiteral("Gas1MaxDate")).value_or(OleDate::Empty))
        : Dashes;
    writeRow(grid, 11, {res(TextMaxDateTime), maxTime});
    writeRow(grid, 12, {res(TextWarning), gas.limit(number(*head, QStringLiteral("Gas1Warning")))});
    writeRow(grid, 13, {res(TextAlarm), gas.limit(number(*head, QStringLiteral("Gas1Alarm")))});
    appendUnits(grid, {9, 10, 11, 12, 13}, gas.unit);
    finishTrendLayout(grid);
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
        DetailResult alarm;
        fillAlarmTrend(grid, database, seqNo, dataFolder, alarm);
        result.alarmMoment = alarm.alarmMoment;
    } else if (EventDetail::Handles(letter)) {
        EventDetail::Fill(grid, database, letter, seqNo);
    }
    grid.setRedraw(redraw);
    return result;
}

float ReadAlarmMomentValue(LogDatabase* database, qint64 seqNo, const QString& dataFolder)
{
    const auto head = headRow(database, seqNo);
    if (!head)
        return -101.0f;
    const QString folderId = text(*head, QStringLiteral("FolderID"));
    if (!modTrendFile::IsMonthFolderId(folderId))
        return -101.0f;
    const auto where = modTrendFile::Locate(dataFolder, folderId, text(*head, QStringLiteral("Names")));
    if (!where)
        return -101.0f;
    QFile file(where->filePath);
    if (!file.open(QIODevice::ReadOnly))
        return -101.0f;
    // Whole records only: a last record cut short is not there.
    const qint64 records = file.size() / modTrendFile::RecordSize;
    if (records < AlarmMomentRecord)
        return -101.0f;
    return modTrendFile::ReadTrendValue(file, AlarmMomentRecord, 1).value_or(-101.0f);
}

int AlarmScrollTopRow(int lastVisibleRow)
{
    return int(roundHalfEven(AlarmMomentRecord - lastVisibleRow / 2.0 + 1.0));
}

} // namespace DetailGrid
