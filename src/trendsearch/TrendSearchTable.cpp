/*
 * Fills the two grid models from an alarm trend record. FillSummary and FillTable follow the same
 * course: redraw off, the grid emptied and sized, the texts written row by row through SetGridRow,
 * colours and alignment set on top, redraw on again. Cell texts come from SampleText and
 * PointText, which add a unit to numbers and leave marks and codes bare. The grid must have its
 * rows and columns before a text or a colour is written, so the sizing calls stay ahead of the
 * rest.
 */
#include "trendsearch/TrendSearchTable.h"

#include "app/FlexGridModel.h"
#include "app/UiTexts.h"
#include "app/frmMain.h"
#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "common/SharedFunctions.h"
#include "logbook/LogRecordFields.h"
#include "records/trend/clsAlarm.h"

#include <algorithm>

namespace TrendSearchTable {

namespace {

using namespace UiTexts;

constexpr int SummaryRows = 11;
// The first row that is not merged. The merging and the alignment ranges below both split here, so
// a row added above must move this and the two rows after it.
constexpr int GasRow = 8;
constexpr int WarningRow = 9;
constexpr int AlarmRow = 10;

QString text(int id)
{
    return modMain::LoadResText(id);
}

float gasSingle(const clsAlarm& record, int field)
{
    return record.GasListInfo(0, field).toFloat();
}

} // namespace

// Repacks the texts as variants, the form the main window's row writer takes, and leaves the rules
// for the row to it.
void SetGridRow(FlexGridModel& grid, int row, int firstCol, bool fillRest, const QStringList& values)
{
    QVariantList cells;
    for (const QString& value : values)
        cells << value;
    frmMain::SetGridRow(grid, row, firstCol, fillRest, cells);
}

QString SampleText(const clsAlarm& record, int sample)
{
    using namespace GasInfoIndex;
    const float value = record.value(0, sample);
    const float fullScale = gasSingle(record, Full);
    const int decimals = record.GasListInfo(0, Point).toInt();
    // The full-scale check comes before the number test: when it replaces the value by a mark that
    // is no number, the unit is left off.
    QString cell = modGasCommon::OverText(modGasCommon::ValueText(value, decimals), fullScale);
    if (NumberText::isNumeric(cell)) {
        cell += modGasCommon::UnitSuffix(SpecialValue::UnitLel, gasSingle(record, Ratio), value, fullScale, QString(),
                                         record.GasListInfo(0, Unit).toString());
    }
    return cell;
}

// The enable flag is tested first, so a disabled gas shows dashes whatever point is stored for it.
QString PointText(const clsAlarm& record, int gasField)
{
    using namespace GasInfoIndex;
    if (!record.GasListInfo(0, Enable).toBool())
        return QStringLiteral("-----");
    QString cell = modGasCommon::ValueText(gasSingle(record, gasField), record.GasListInfo(0, Point).toInt());
    if (NumberText::isNumeric(cell))
        cell += QLatin1Char(' ') + record.GasListInfo(0, Unit).toString();
    return cell;
}

void FillSummary(const clsAlarm& record, FlexGridModel& summary)
{
    using namespace BaseInfoIndex;
    summary.setRedraw(false);
    // No colour or alignment of an earlier fill survives.
    summary.setRows(0);
    summary.Clear();
    summary.setCols(2);
    summary.setRows(SummaryRows);
    summary.setMergeCells(FlexGridModel::MergeRestrictRows);

    const auto base = [&record](int index) { return record.GasBaseInfo(index).toString(); };
    const QString count = QString::number(record.DataCount());
    const QString interval = QString::number(record.GasBaseInfo(Interval).toLongLong());
    SetGridRow(summary, 0, 0, true, {text(TextProperty), text(TextValue)});
    SetGridRow(summary, 1, 0, true, {text(TextName), base(Names)});
    SetGridRow(summary, 2, 0, true,
               {text(TextAlarmDate), modMain::GeneralDateText(record.GasBaseInfo(Dates).toDouble())});
    SetGridRow(summary, 3, 0, true, {text(TextSerialNo), base(SerialNo)});
    SetGridRow(summary, 4, 0, true, {text(TextStationId), base(StationID)});
    SetGridRow(summary, 5, 0, true, {text(TextUserId), base(UserID)});
    SetGridRow(summary, 6, 0, true, {text(TextDataCount), count});
    SetGridRow(summary, 7, 0, true, {text(TextInterval), interval});
    // The gas rows hold one text per column, so nothing is repeated to the end of the row.
    SetGridRow(summary, GasRow, 0, false, {text(TextGasFullScale), modGasCommon::GasCaption(record, 0)});
    SetGridRow(summary, WarningRow, 0, false, {text(TextWarning), PointText(record, GasInfoIndex::Warning)});
    SetGridRow(summary, AlarmRow, 0, false, {text(TextAlarm), PointText(record, GasInfoIndex::Alarm)});

    const int lastCol = summary.Cols() - 1;
    const int lastRow = summary.Rows() - 1;
    summary.Cell(FlexGridModel::SettingBackColor, GasRow, 1, GasRow, lastCol, GasRowColour);
    summary.Cell(FlexGridModel::SettingAlignment, 0, 0, 0, lastCol, FlexGridModel::AlignCenterCenter);
    summary.Cell(FlexGridModel::SettingAlignment, 1, 0, GasRow - 1, lastCol, FlexGridModel::AlignLeftCenter);
    summary.Cell(FlexGridModel::SettingAlignment, GasRow, 1, lastRow, lastCol, FlexGridModel::AlignCenterCenter);
    // Rows 0 to 7 may merge equal neighbours, which joins a value repeated by fillRest; the gas
    // rows keep their cells apart.
    for (int row = 0; row <= lastRow; ++row)
        summary.setMergeRow(row, row < GasRow);
    summary.setRedraw(true);
}

void FillTable(const clsAlarm& record, FlexGridModel& table)
{
    // A negative count is taken as empty, which leaves the header row alone.
    const int count = std::max(0, record.DataCount());
    table.setRedraw(false);
    table.setRows(0);
    table.Clear();
    table.setCols(3);
    table.setRows(count + 1);

    SetGridRow(table, 0, 0, false, {text(TextNo), text(TextDateTime), modGasCommon::GasCaption(record, 0)});
    for (int i = 0; i < count; ++i) {
        // Row 0 is the header, so sample i stands in row i + 1 and sample 360 in row 361, the
        // moment's row.
        SetGridRow(table, i + 1, 0, false,
                   {QString::number(i + 1), modMain::GeneralDateText(record.DateTimes(i)), SampleText(record, i)});
    }
    // Rows beyond the moment exist only for a trend as the instrument keeps it.
    if (table.Rows() > MomentRow)
        table.Cell(FlexGridModel::SettingBackColor, MomentRow, 1, MomentRow, 2, MomentColour);

    for (int c = 0; c < table.Cols(); ++c)
        table.setColAlignment(c, FlexGridModel::AlignCenterCenter);
    // The date column differs from the loop's setting, and the header cells are centred after it,
    // so the order of these three steps matters.
    table.setColAlignment(1, FlexGridModel::AlignLeftCenter);
    table.Cell(FlexGridModel::SettingAlignment, 0, 0, 0, table.Cols() - 1, FlexGridModel::AlignCenterCenter);
    table.setTopRow(1);
    table.setRedraw(true);
}

// With row 20 as the last in view the result is 361 - 10 + 1 = 352, which puts the moment tenth of
// twenty rows. With 21 the sum is 351.5 and rounds to the even 352.
int CentredTopRow(int bottomRowFromTop)
{
    return int(roundHalfEven(MomentRow - bottomRowFromTop / 2.0 + 1));
}

} // namespace TrendSearchTable
