/*
 * Lays out report pages in twips on the surface's current page. The page's print position is the
 * shared state: each row or rule starts from it and leaves it lower for the next. Column edges and
 * alignments must be set before PrintRow reads them, and texts are measured in the font then in
 * force, so the font comes before FitColumn. A table body asks PageBreakDue after an entry and
 * calls ContinuationPage when it is true, which repeats the header.
 */
#include "print/ReportFrame.h"

#include "common/NumberText.h"
#include "common/SharedFunctions.h"
#include "graph/TwipSurface.h"
#include "platform/OleDate.h"
#include "print/ReportSurface.h"

#include <algorithm>

namespace {

constexpr std::uint32_t Black = 0;
constexpr double RuleDrop = 30.0;
constexpr double ThinRule = 1.0;
constexpr double HeavyRule = 4.0;

} // namespace

ReportFrame::ReportFrame(ReportSurface& surface, ReportKind dataType, const QString& formFontName)
    : surface_(surface)
    , dataType_(dataType)
    , formFontName_(formFontName)
{
}

TwipSurface& ReportFrame::page()
{
    return surface_.twips();
}

void ReportFrame::setColumnFractions(std::initializer_list<double> fractions, int first)
{
    const double width = page().scaleWidth();
    int i = first;
    for (double fraction : fractions) {
        if (i >= Columns)
            break;
        ColumnPos[i++] = fraction * width;
    }
}

void ReportFrame::FitColumn(int column, const QStringList& texts)
{
    // The last column has no right edge to move.
    if (column < 0 || column + 1 >= Columns)
        return;
    TwipSurface& s = page();
    double widest = 0.0;
    for (const QString& text : texts)
        if (!text.isEmpty())
            widest = std::max(widest, s.textWidth(text));
    const double rightEdge = ColumnPos[column + 1];
    // With edges at 1000 and 2000 and a widest text of 1100, the shortfall is 1100 + 80 - 1000 =
    // 180 twips.
    const double shortfall = widest + 2.0 * CellMargin - (rightEdge - ColumnPos[column]);
    if (widest <= 0.0 || shortfall <= 0.0)
        return;
    // Edges are compared by position, not just by index: columns a body never set still stand at 0
    // and must stay there.
    for (int i = column + 1; i < Columns; ++i)
        if (ColumnPos[i] >= rightEdge)
            ColumnPos[i] += shortfall;
}

void ReportFrame::setAllAlign(int code)
{
    ColumnAlign.fill(code);
}

QString ReportFrame::HeaderSuffix(ReportKind dataType, int sampling)
{
    switch (dataType.number()) {
    case KindInterval:
        return QStringLiteral("  (Interval Trend)");
    case KindAlarmTrend:
        return sampling == 2 ? QStringLiteral("  (Interval Trend)") : QStringLiteral("  (Alarm Trend)");
    case KindCalHistory:
        return QStringLiteral("  (Calibration History)");
    case ReportKind::LastCalibrationList:
        return QStringLiteral("  (Last Calibration)");
    case KindAlarmEvents:
        return QStringLiteral("  (Alarm Event)");
    case KindTroubleEvents:
        return QStringLiteral("  (Trouble Event)");
    case KindPowerEvents:
        return QStringLiteral("  (Power Event)");
    case KindSensorHistory:
        return QStringLiteral("  (Sensor History)");
    case KindBarHole:
        return QStringLiteral("  (Bar Hole)");
    case KindBumpTest:
        return QStringLiteral("  (Bump Test)");
    case KindSnapShot:
        return QStringLiteral("  (Snap Shot)");
    case ReportKind::LastBumpTestList:
        return QStringLiteral("  (Last Bump Test)");
    default:
        return {};
    }
}

bool ReportFrame::IsNumericText(const QString& text)
{
    return NumberText::isNumeric(text);
}

double ReportFrame::CellX(int code, const QString& text, double width, double textWidth)
{
    const double centred = (width - textWidth) / 2.0;
    // In a column 1000 wide, a text of 300 starts at 1000 - 300 - 200 = 500 and so ends at 800.
    const double right = width - textWidth - 0.2 * width;
    switch (code) {
    case AlignCentre:
        return centred;
    case AlignRight:
        return right;
    case AlignRightIfNumber:
        return IsNumericText(text) ? right : centred;
    case AlignCentreIfNumber:
        return IsNumericText(text) || text.contains(QLatin1String("---")) ? centred : 0.0;
    default:
        return 0.0;
    }
}

void ReportFrame::printKeepingLine(const QString& text)
{
    TwipSurface& s = page();
    const double x = s.currentX();
    const double y = s.currentY();
    if (!text.isEmpty())
        s.printText(text);
    // Set from the saved position, so the next text follows on the same line wherever printText
    // left off. The header's title and suffix join up this way.
    s.setCurrentX(x + s.textWidth(text));
    s.setCurrentY(y);
}

void ReportFrame::PrintPageHeader()
{
    TwipSurface& s = page();
    s.setForeColor(Black);
    if (s.isPrinter() && !formFontName_.isEmpty())
        surface_.setFontName(formFontName_);
    s.setFontSize(HeaderPoints);
    s.setFontBold(true);
    s.setCurrentX(0.02 * s.scaleWidth() + 10.0);
    s.setCurrentY(10.0);
    printKeepingLine(QStringLiteral("MV-4820 Data Logger"));
    printKeepingLine(HeaderSuffix(dataType_, sampling_));

    // The smaller size must be set before the date is measured: its right end is placed 300 twips
    // short of the printable width.
    s.setFontSize(BodyPoints);
    const QString date = modMain::GeneralDateText(OleDate::now());
    s.setCurrentX(s.scaleWidth() - s.textWidth(date) - 300.0);
    s.setCurrentY(10.0);
    s.printText(date);
    s.setFontBold(false);
}

void ReportFrame::PrintRow(const QStringList& cells)
{
    TwipSurface& s = page();
    // Taken from a fixed letter, so rows are equally high whatever they hold, empty ones included.
    const double step = 1.1 * s.textHeight(QStringLiteral("W"));
    s.setCurrentX(ColumnPos[0]);
    const qsizetype count = std::min<qsizetype>(cells.size(), Columns);
    for (qsizetype i = 0; i < count; ++i) {
        const QString& text = cells[i];
        // The last column has no right edge, so it can only start at its left.
        const double width = i + 1 < Columns ? ColumnPos[i + 1] - ColumnPos[i] : 0.0;
        const int code = i + 1 < Columns ? ColumnAlign[i] : AlignLeft;
        s.setCurrentX(ColumnPos[i] + CellX(code, text, width, text.isEmpty() ? 0.0 : s.textWidth(text)));
        printKeepingLine(text);
    }
    s.setCurrentY(s.currentY() + step);
}

void ReportFrame::RuleLine()
{
    TwipSurface& s = page();
    s.setPenWidth(ThinRule);
    s.setCurrentX(0.0);
    const double y = s.currentY() + RuleDrop;
    s.drawLine(0.0, y, s.scaleWidth(), y, Black);
    s.setCurrentX(s.scaleWidth());
    s.setCurrentY(y);
}

void ReportFrame::ClosingRule()
{
    TwipSurface& s = page();
    s.setPenWidth(HeavyRule);
    s.setCurrentX(0.0);
    const double y = s.currentY() + RuleDrop;
    s.drawLine(0.0, y, s.scaleWidth(), y, Black);
    s.setCurrentX(s.scaleWidth());
    s.setCurrentY(y);
    // Later lines that set no width of their own are thin again.
    s.setPenWidth(ThinRule);
}

bool ReportFrame::PageBreakDue(bool lastEntry)
{
    TwipSurface& s = page();
    // The last entry never breaks, which avoids a page with nothing but its header. On a height of
    // 15000 the break is due below 14250.
    return s.isPrinter() && !lastEntry && s.currentY() > PageBreakFraction * s.scaleHeight();
}

bool ReportFrame::ContinuationPage()
{
    if (!surface_.NewPage())
        return false;
    // Asked after NewPage, so the number is that of the page just begun. A refused page leaves
    // Cancelled() false, which lets the caller tell the two failures apart.
    if (pageWatcher_ && !pageWatcher_(surface_.pageNumber())) {
        cancelled_ = true;
        return false;
    }
    PrintPageHeader();
    // Must follow the header, which moves the print position itself. A printable width of 11000
    // puts the first row at 1100.
    page().setCurrentY(ContinuationFraction * page().scaleWidth());
    return true;
}
