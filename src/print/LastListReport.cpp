#include "print/LastListReport.h"

#include "app/FlexGridModel.h"
#include "graph/TwipSurface.h"
#include "print/ReportFrame.h"
#include "print/ReportSurface.h"

#include <QStringList>

namespace {

QStringList rowCells(const FlexGridModel& grid, int row)
{
    QStringList cells;
    for (int col = 0; col < LastListReport::PrintedColumns; ++col)
        cells << grid.TextMatrix(row, col);
    return cells;
}

void dataRowAlign(ReportFrame& frame)
{
    frame.setAllAlign(AlignLeft);
    frame.ColumnAlign[0] = AlignCentre;
}

void headingRow(ReportFrame& frame, const FlexGridModel& grid)
{
    frame.setAllAlign(AlignCentre);
    frame.PrintRow(rowCells(grid, 0));
}

// The column edges were measured for short identities: a full-length serial
// number or a 16-character ID of wide letters runs over the next column, so
// the identity and date columns take their widest text in the size they
// print at, and the columns right of each move on. The list's number is
// centred in its own narrow column; the last column has no right edge.
void fitColumns(ReportFrame& frame, const FlexGridModel& grid)
{
    for (int col = 1; col + 1 < LastListReport::PrintedColumns; ++col) {
        QStringList texts;
        for (int row = 0; row < grid.Rows(); ++row)
            texts << grid.TextMatrix(row, col);
        frame.FitColumn(col, texts);
    }
}

bool printList(ReportFrame& frame, const FlexGridModel& grid, double firstEdge, double formFontPoints)
{
    TwipSurface& page = frame.page();
    // A page that stayed portrait takes the list at a smaller size; every
    // page header sets 9 points again, so the size is given back after each.
    const bool reduced = frame.surface().orientation() == ReportSurface::Portrait;
    const double reducedPoints = LastListReport::PortraitFontFactor * formFontPoints;
    if (reduced)
        page.setFontSize(reducedPoints);
    frame.setColumnFractions({firstEdge, 0.04, 0.17, 0.27, 0.37, 0.57, 0.57});
    fitColumns(frame, grid);
    dataRowAlign(frame);
    page.setForeColor(0);
    page.setCurrentY(page.scaleHeight() * ReportFrame::FirstLineFraction);
    frame.RuleLine();
    frame.BlankRow();
    headingRow(frame, grid);
    dataRowAlign(frame);
    const int last = grid.Rows() - 1;
    for (int row = 1; row <= last; ++row) {
        frame.PrintRow(rowCells(grid, row));
        if (frame.PageBreakDue(row == last)) {
            if (!frame.ContinuationPage())
                return false;
            if (reduced)
                page.setFontSize(reducedPoints);
            headingRow(frame, grid);
            frame.RuleLine();
            dataRowAlign(frame);
        }
    }
    frame.ClosingRule();
    return true;
}

} // namespace

namespace LastListReport {

bool PrintLastCalibration(ReportFrame& frame, const FlexGridModel& grid, double formFontPoints)
{
    return printList(frame, grid, 0.02, formFontPoints);
}

bool PrintLastBumpTest(ReportFrame& frame, const FlexGridModel& grid, double formFontPoints)
{
    return printList(frame, grid, 0.0, formFontPoints);
}

} // namespace LastListReport
