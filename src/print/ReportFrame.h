#pragma once
// The frame every report body prints in: the page header, the row printer
// with its column edges and cell alignments, the rule lines and the page
// break of the table bodies. Positions are twips on the report surface;
// column edges are set by each body as fractions of the printable width.
#include "logbook/ReportKind.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <initializer_list>

class ReportSurface;
class TwipSurface;

// How PrintRow places a cell's text in its column.
enum CellAlign : int {
    AlignLeft = 0,
    AlignCentre = 1,
    AlignRight = 2,          // ends at four fifths of the column
    AlignRightIfNumber = 3,  // right when numeric, else centred
    AlignCentreIfNumber = 4, // centred when numeric or holding "---", else left
};

class ReportFrame {
public:
    static constexpr int Columns = 11;
    static constexpr double FirstLineFraction = 1.0 / 20.0; // of the printable height
    static constexpr double PageBreakFraction = 0.95;       // of the printable height
    static constexpr double ContinuationFraction = 0.1;     // of the printable width
    static constexpr double HeaderPoints = 12.0;
    static constexpr double BodyPoints = 9.0;
    // The least room, in twips, a printed text keeps to each edge of its
    // column, so neighbouring cells never touch.
    static constexpr double CellMargin = 40.0;

    // formFontName: the face of the report form's own font, which the page
    // header gives a printer.
    ReportFrame(ReportSurface& surface, ReportKind dataType, const QString& formFontName);

    ReportSurface& surface() { return surface_; }
    TwipSurface& page();
    ReportKind DataType() const { return dataType_; }
    // The Sampling header field of an alarm trend: 2 heads it as an interval trend.
    void setSampling(int sampling) { sampling_ = sampling; }

    std::array<double, Columns> ColumnPos{};
    std::array<int, Columns> ColumnAlign{};
    // ColumnPos(first ...) = fraction x the printable width.
    void setColumnFractions(std::initializer_list<double> fractions, int first = 0);
    void setAllAlign(int code);
    // Column edges are fractions measured for the faces the reports were
    // drawn for; a wider face, a longer regional date or a five-digit row
    // number may not fit. A column whose widest text and its margins do not
    // fit grows, and every edge right of it moves right by as much.
    void FitColumn(int column, const QStringList& texts);

    void PrintPageHeader();
    // One row: cell i at column i by its alignment, then one row step down.
    // An empty list only moves down.
    void PrintRow(const QStringList& cells);
    // A blank row: one empty cell.
    void BlankRow() { PrintRow(QStringList{QString()}); }
    // The thin rule 30 twips below the print position (which follows it), or
    // the heavy closing rule.
    void RuleLine();
    void ClosingRule();
    // A table body begins a new page after an entry when this is true.
    bool PageBreakDue(bool lastEntry);
    // New page, its header, and the print position at the continuation
    // height; false when the device refused the page or the operator
    // stopped the job (Cancelled()).
    bool ContinuationPage();
    // Told the number of each new page; answers false to stop the job.
    void setPageWatcher(std::function<bool(int page)> watcher) { pageWatcher_ = std::move(watcher); }
    bool Cancelled() const { return cancelled_; }

    // The header's suffix of a report kind ("  (Interval Trend)"); empty
    // outside 1 to 12.
    static QString HeaderSuffix(ReportKind dataType, int sampling);
    // X of a text of width textWidth in a column of width width, from the
    // column's left edge.
    static double CellX(int code, const QString& text, double width, double textWidth);
    static bool IsNumericText(const QString& text);

private:
    // Prints at the current position and keeps the line.
    void printKeepingLine(const QString& text);

    ReportSurface& surface_;
    ReportKind dataType_;
    int sampling_ = 0;
    QString formFontName_;
    std::function<bool(int)> pageWatcher_;
    bool cancelled_ = false;
};
