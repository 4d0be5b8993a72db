/*
 * Prints the first three columns of an on-screen table as a report, with one layout each for
 * interval, snapshot and alarm trends. PrintBrowseTable sets the column edges, fits the number and
 * date columns to their contents, centres the columns and then picks a table printer by report
 * kind. The printers rely on that centring for their first heading; those that can continue on a
 * new page restore it themselves. A refused page ends the interval and alarm printers with false,
 * while the snapshot printer tests for no page break.
 */
#include "print/BrowseTableReport.h"

#include "app/FlexGridModel.h"
#include "app/UiTexts.h"
#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "graph/TwipSurface.h"
#include "logbook/LogRecordFields.h"
#include "print/ReportFrame.h"
#include "records/trend/clsSnapShot.h"

#include <QStringList>

using namespace UiTexts;

namespace {

QStringList cellsOf(const FlexGridModel& table, int row)
{
    return {table.TextMatrix(row, 0), table.TextMatrix(row, 1), table.TextMatrix(row, 2)};
}

void heading(ReportFrame& frame, const QString& caption)
{
    frame.PrintRow({modMain::LoadResText(TextNo), modMain::LoadResText(TextDateTime), caption});
    frame.RuleLine();
}

// The texts a column prints: its heading and the cells of rows 1 to last.
QStringList columnTexts(const FlexGridModel& table, int col, int last, const QString& heading)
{
    QStringList out{heading};
    for (int r = 1; r <= last; ++r)
        out << table.TextMatrix(r, col);
    return out;
}

// The row numbers of a long trend reach five digits and the dates follow
// the regional format, so the number and date columns take what they hold.
void fitColumns(ReportFrame& frame, const FlexGridModel& table, int last)
{
    frame.FitColumn(0, columnTexts(table, 0, last, modMain::LoadResText(TextNo)));
    frame.FitColumn(1, columnTexts(table, 1, last, modMain::LoadResText(TextDateTime)));
}

// A stored colour of 0 counts as no colour, just like a cell that has none set.
bool coloured(const FlexGridModel& table, int row, int col)
{
    const std::optional<std::uint32_t> back = table.CellBackColorAt(row, col);
    return back && *back != 0;
}

bool intervalTable(ReportFrame& frame, const FlexGridModel& table, const QString& caption)
{
    const int n = table.Rows() - 1;
    heading(frame, caption);
    for (int r = 1; r <= n; ++r) {
        for (int col = 0; col < 3; ++col)
            frame.ColumnAlign[col] = coloured(table, r, col) ? AlignLeft : AlignCentre;
        frame.PrintRow(cellsOf(table, r));
        if (frame.PageBreakDue(r == n)) {
            if (!frame.ContinuationPage())
                return false;
            // The row just printed may have left a column aligned left, so all are centred again
            // before the heading is repeated.
            frame.setAllAlign(AlignCentre);
            heading(frame, caption);
        }
    }
    return true;
}

bool alarmTable(ReportFrame& frame, const FlexGridModel& table, const QString& caption)
{
    const int n = table.Rows() - 1;
    heading(frame, caption);
    frame.ColumnAlign[1] = AlignLeft;
    TwipSurface& page = frame.page();
    for (int r = 1; r <= n; ++r) {
        frame.PrintRow(cellsOf(table, r));
        // Row 0 is the table's heading, so row 361 is the data row with index 360. The line is
        // drawn at the height reached after that row and before the page break test, so it stays
        // on the row's page. A shorter table gets no line.
        if (r == BrowseTableReport::AlarmMomentRow) {
            page.setCurrentX(0.0);
            page.drawLine(0.0, page.currentY(), page.scaleWidth(), page.currentY(), 0);
            page.setCurrentX(page.scaleWidth());
        }
        if (frame.PageBreakDue(r == n)) {
            if (!frame.ContinuationPage())
                return false;
            frame.ColumnAlign[1] = AlignCentre;
            heading(frame, caption);
            frame.ColumnAlign[1] = AlignLeft;
        }
    }
    return true;
}

// The table of a snapshot holds a heading and two rows; the report prints
// up to three, and only those the table has.
void snapshotTable(ReportFrame& frame, const FlexGridModel& table, const QString& caption)
{
    heading(frame, caption);
    frame.ColumnAlign[1] = AlignLeft;
    // A table with a heading and two rows has Rows() = 3, so last is min(3, 2) = 2; without data
    // rows the loop does not run.
    const int last = std::min(BrowseTableReport::SnapshotRows, table.Rows() - 1);
    for (int r = 1; r <= last; ++r)
        frame.PrintRow(cellsOf(table, r));
}

} // namespace

namespace BrowseTableReport {

int SnapshotSlot(const clsSnapShot& record)
{
    return record.GasValue(0).toFloat() == NoData ? 4 : 0;
}

bool PrintBrowseTable(ReportFrame& frame, const FlexGridModel& table, const GasInfoSource* record)
{
    frame.setColumnFractions({0.02, 0.05, 0.25, 0.40, 0.55, 0.70, 0.85, 1.0});
    // Must match the row limit in the table printers, so that the columns are fitted to exactly
    // the rows that get printed.
    const int last = frame.DataType() == KindSnapShot ? std::min(SnapshotRows, table.Rows() - 1) : table.Rows() - 1;
    fitColumns(frame, table, last);
    frame.setAllAlign(AlignCentre);
    frame.page().setForeColor(0);
    frame.BlankRow();
    frame.BlankRow();
    switch (frame.DataType().log()) {
    case KindInterval:
        return intervalTable(frame, table, modGasCommon::GasCaption(record, 0));
    case KindSnapShot: {
        // The cast yields null for a null record or one of another type; slot 0 then supplies the
        // caption.
        const auto* snap = dynamic_cast<const clsSnapShot*>(record);
        snapshotTable(frame, table, modGasCommon::GasCaption(record, snap ? SnapshotSlot(*snap) : 0));
        return true;
    }
    default:
        return alarmTable(frame, table, modGasCommon::GasCaption(record, 0));
    }
}

} // namespace BrowseTableReport
