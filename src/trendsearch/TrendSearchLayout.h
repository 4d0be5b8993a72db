#pragma once
// Where every control of the trend search window goes for a given client
// size and view, in twips, and the column widths of its two grids. A pure
// function of its input so that each size and view can be checked as a
// table; the window only applies the result. Places inside the frame are
// relative to the frame.
#include "app/TwipGeometry.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace TrendSearchLayout {

// Smallest outer size of the window.
constexpr double MinimumWidth = 11640;
constexpr double MinimumHeight = 8250;

// Design sizes the layout reads but never changes.
constexpr double OptionTop = 240;
constexpr double OptionHeight = 252;
constexpr std::array<double, 2> OptionWidths{1092, 972};
constexpr double EventOnlyWidth = 1575;
constexpr double EventOnlyHeight = 252;
constexpr std::array<double, 7> CheckWidths{1815, 1875, 1995, 2415, 2415, 855, 1035};
constexpr double CheckHeight = 252;
constexpr double ZoomListWidth = 1452;

struct Input {
    // Client size of the window.
    double ScaleWidth = 0;
    double ScaleHeight = 0;
    bool GraphSelected = false;
    bool SummaryVisible = false;
    int BrowseCols = 0;
    int SummaryCols = 0;
    // The zoom caption sizes itself to its text; the zoom list's height
    // follows its font.
    double ZoomLabelWidth = 0;
    double ZoomLabelHeight = 0;
    double ZoomListHeight = 0;
    // Where the frame's inside begins below its title; the top row never
    // lies higher (the design's row sat under a title drawn across the
    // frame's line, this style draws the line below the title).
    double FrameContentTop = 0;
};

struct ColumnWidth {
    int Col = 0;
    int Twips = 0;
    bool operator==(const ColumnWidth&) const = default;
};

struct Result {
    TwipRect fraMenu;
    std::array<TwipRect, 2> optBrowse;
    TwipRect chkEvent;
    // Left where it is while the summary is hidden.
    std::optional<TwipRect> vfgSummary;
    TwipRect vfgBrowse;
    TwipRect zetGraph;
    std::array<TwipRect, 7> chkBrowse;
    TwipRect lblZoom;
    TwipRect cmbBrowse;
    // Index 1 (the clipboard copy) is never shown and never moved.
    std::array<std::optional<TwipRect>, 5> cmdBrowse;
    // The check boxes are only ever hidden here, never shown.
    bool HideCheckBoxes = false;
    bool ZoomVisible = false;
    std::vector<ColumnWidth> BrowseColumns;
    std::vector<ColumnWidth> SummaryColumns;
};

Result Compute(const Input& input);

// The outer size a window of this size must take, or nullopt when it is
// large enough (or minimised, when it is left alone).
std::optional<std::pair<double, double>> SnappedOuterSize(double width, double height, bool minimised);

// Widths of the table's columns by its column count; none for a count the
// window does not know.
std::vector<ColumnWidth> BrowseColumnWidths(int cols, double width);
// Widths of the summary's columns: the caption column and up to four value
// columns; the last column keeps its own.
std::vector<ColumnWidth> SummaryColumnWidths(int cols, double width);

} // namespace TrendSearchLayout
