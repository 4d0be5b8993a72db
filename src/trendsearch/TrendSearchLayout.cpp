/*
 * Computes the places and sizes of the window's controls by plain arithmetic in twips, with no
 * widget involved. Compute works from the outside in: the frame comes from the client size, the
 * top row and the space below it from the frame, and the rows of switches hang under the graph's
 * lower edge. Table and graph are both placed whichever of them is shown. Compute applies no
 * minimum itself, so the window is snapped with SnappedOuterSize first and the client size that
 * results is passed in.
 */
#include "trendsearch/TrendSearchLayout.h"

#include "common/Rounding.h"

#include <algorithm>

namespace TrendSearchLayout {

namespace {

constexpr double Gap = 120;
constexpr double FrameTop = 120;
constexpr double FrameBottomMargin = 180;
// The band at the right of the window that the frame leaves empty: a
// fraction of the width plus this.
constexpr double SideFraction = 0.12;
constexpr double SideExtra = 240;
// The graph leaves room below it for the two rows of switches.
constexpr double GraphFooter = 920;
constexpr double ButtonFraction = 0.12;
constexpr double SummaryFraction = 0.3;

int wholeTwips(double value)
{
    return int(roundHalfEven(value));
}

std::vector<ColumnWidth> fractionsOf(double width, const std::vector<double>& fractions)
{
    std::vector<ColumnWidth> widths;
    for (int c = 0; c < int(fractions.size()); ++c)
        widths.push_back({c, wholeTwips(width * fractions[size_t(c)])});
    return widths;
}

} // namespace

// Each case lists the leading columns as fractions of the width and leaves the last one out,
// except for eight columns, where all are listed. Three columns at a width of 10000 give 2900 and
// 3550.
std::vector<ColumnWidth> BrowseColumnWidths(int cols, double width)
{
    switch (cols) {
    case 2:
        return fractionsOf(width, {0.29});
    case 3:
        return fractionsOf(width, {0.29, 0.71 / 2});
    case 4:
        return fractionsOf(width, {0.07, 0.22, 0.71 / 2});
    case 5:
        return fractionsOf(width, {0.1, 0.3, 0.2, 0.2});
    case 6:
        return fractionsOf(width, {0.07, 0.19, 0.74 / 4, 0.74 / 4, 0.74 / 4});
    case 7:
        return fractionsOf(width, {0.07, 0.22, 0.14, 0.14, 0.14, 0.14});
    case 8:
        return fractionsOf(width, {0.07, 0.19, 0.74 / 6, 0.74 / 6, 0.74 / 6, 0.74 / 6, 0.74 / 6, 0.74 / 6});
    case 9:
        return fractionsOf(width, {0.05, 0.16, 0.07, 0.12, 0.12, 0.12, 0.12, 0.12});
    default:
        return {};
    }
}

// Two columns at a width of 8000 set just column 0, to 2080; column 1 is the last and is not
// listed.
std::vector<ColumnWidth> SummaryColumnWidths(int cols, double width)
{
    std::vector<ColumnWidth> widths;
    if (cols < 1)
        return widths;
    widths.push_back({0, wholeTwips(0.26 * width)});
    for (int c = 1; c <= cols - 2; ++c)
        widths.push_back({c, wholeTwips(0.74 * width / 4)});
    return widths;
}

// Each side is raised on its own: 12000 by 8000 becomes 12000 by 8250.
std::optional<std::pair<double, double>> SnappedOuterSize(double width, double height, bool minimised)
{
    if (minimised || (width >= MinimumWidth && height >= MinimumHeight))
        return std::nullopt;
    return std::make_pair(std::max(width, MinimumWidth), std::max(height, MinimumHeight));
}

Result Compute(const Input& in)
{
    Result r;
    // A client area of 11640 by 8250 gives a frame of 10003.2 by 8070.
    const double fw = in.ScaleWidth - SideFraction * in.ScaleWidth - SideExtra;
    const double fh = in.ScaleHeight - FrameBottomMargin;
    r.fraMenu = {0, FrameTop, fw, fh};

    r.HideCheckBoxes = !in.GraphSelected;
    r.ZoomVisible = in.GraphSelected;

    const double top = std::max(OptionTop, in.FrameContentTop);
    r.optBrowse[0] = {Gap, top, OptionWidths[0], OptionHeight};
    r.optBrowse[1] = {r.optBrowse[0].Right() + Gap, top, OptionWidths[1], OptionHeight};
    r.chkEvent = {r.optBrowse[1].Right() + Gap, top, EventOnlyWidth, EventOnlyHeight};

    const double belowOptions = top + OptionHeight + Gap;
    const double width = fw - 2 * Gap;
    if (in.SummaryVisible) {
        const TwipRect summary{Gap, belowOptions, width, SummaryFraction * fh};
        r.vfgSummary = summary;
        // The lower edges are the same with or without the summary: the table ends 120 twips above
        // the frame's bottom and the graph 800, which is the footer less one gap.
        r.vfgBrowse = {Gap, summary.Bottom() + Gap, width, fh - summary.Bottom() - 2 * Gap};
        r.zetGraph = {Gap, r.vfgBrowse.Top, width, fh - summary.Bottom() - GraphFooter};
    } else {
        r.vfgBrowse = {Gap, belowOptions, width, fh - top - OptionHeight - 2 * Gap};
        r.zetGraph = {Gap, belowOptions, width, fh - top - OptionHeight - GraphFooter};
    }

    const double row1 = r.zetGraph.Bottom() + Gap;
    const std::array<double, 4> columns{Gap, fw / 4, fw / 2, fw * 3 / 4};
    for (int i = 0; i < 4; ++i)
        r.chkBrowse[size_t(i)] = {columns[size_t(i)], row1, CheckWidths[size_t(i)], CheckHeight};
    const double row2 = row1 + CheckHeight;
    r.lblZoom = {Gap, row2, in.ZoomLabelWidth, in.ZoomLabelHeight};
    r.cmbBrowse = {r.lblZoom.Right() + 2 * Gap, row2, ZoomListWidth, in.ZoomListHeight};
    // Boxes 4 to 6 take columns 1 to 3, because the zoom caption and its list fill the start of
    // this row.
    for (int i = 4; i < 7; ++i)
        r.chkBrowse[size_t(i)] = {columns[size_t(i - 3)], row2, CheckWidths[size_t(i)], CheckHeight};

    // The buttons are laid from right to left, each from the left edge of its neighbour, so that
    // the last one ends level with the table.
    const double buttonWidth = ButtonFraction * width;
    const TwipRect returnButton{r.vfgBrowse.Left + width - buttonWidth, top, buttonWidth, EventOnlyHeight};
    const TwipRect summaryButton{returnButton.Left - buttonWidth - 2 * Gap, top, buttonWidth, EventOnlyHeight};
    const TwipRect exportButton{summaryButton.Left - buttonWidth, top, buttonWidth, EventOnlyHeight};
    const TwipRect printButton{exportButton.Left - buttonWidth, top, buttonWidth, EventOnlyHeight};
    r.cmdBrowse = {printButton, std::nullopt, exportButton, summaryButton, returnButton};

    r.BrowseColumns = BrowseColumnWidths(in.BrowseCols, width);
    if (in.SummaryVisible)
        r.SummaryColumns = SummaryColumnWidths(in.SummaryCols, r.vfgSummary->Width);
    return r;
}

} // namespace TrendSearchLayout
