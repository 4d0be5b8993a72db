#pragma once
// The grid control of the windows: shows a FlexGridModel, with the fixed
// rows drawn as headings that stay at the top while the rows below them
// scroll (the model's TopRow is the first of those rows in view under the
// fixed ones), column widths taken from the model's twips, merged
// runs of equal cells and the first visible row kept in step with the model.
// Handlers work on model(); the widget adds only what needs a display (the
// last visible row). The last column without a width of its own fills the
// grid's remaining width, and no shown column is narrower than its widest
// text: the pages' widths in twips were measured for texts that do not
// always fit them (a long gas caption, a date, a narrow last column); where
// that would run the columns past the grid's edge, columns with room to
// spare narrow first. An entry the model refuses keeps its editor open with
// the typed text (or the text the check put in its place), so the operator
// can correct it or leave with Escape.
#include "app/FlexGridModel.h"

#include <QTableView>

#include <vector>

class FlexGridEditDelegate;

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // The height of a row of one line in a grid of this font: the line and
    // three pixels above and below it, so descenders stay clear of the grid
    // line. Every grid of the windows takes it.
    static int LineRowHeight(const QFontMetrics& metrics) { return metrics.height() + 6; }

    FlexGridModel& model() { return *model_; }
    const FlexGridModel& model() const { return *model_; }

    // The grid's own operations, forwarded so callers read like the pages.
    int Rows() const { return model_->Rows(); }
    void setRows(int rows) { model_->setRows(rows); }
    int Cols() const { return model_->Cols(); }
    void setCols(int cols) { model_->setCols(cols); }
    QString TextMatrix(int row, int col) const { return model_->TextMatrix(row, col); }
    bool setTextMatrix(int row, int col, const QString& text) { return model_->setTextMatrix(row, col, text); }
    int ColWidth(int col) const { return model_->ColWidth(col); }
    void setColWidth(int col, int twips) { model_->setColWidth(col, twips); }

    // Index of the last row that is at least partly in view.
    int BottomRow() const;

    // A display option of the grid (off unless a page turns it on): where
    // the columns at the width of their texts would run past the grid's
    // right edge, a cell's text may break onto a second line at a space (a
    // date before its time, a heading of two words; never in a column the
    // model keeps whole), the rows growing to two lines, when that keeps
    // every column in view; otherwise the grid scrolls sideways.
    bool WrapWhenNarrow() const { return wrapWhenNarrow_; }
    void setWrapWhenNarrow(bool on);

    // A point on the fixed rows finds their cell, not the row scrolled under them.
    QModelIndex indexAt(const QPoint& point) const override;
    // A fixed row's cell is where it is painted, also while the rows below
    // have scrolled: screen readers, editors and repaints look for it there.
    QRect visualRect(const QModelIndex& index) const override;
    // A row scrolled to is shown below the fixed rows, never under them.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColumnWidths();
    // Where the columns would run past the grid's right edge only because
    // texts widened some of them, the columns wider than their texts give up
    // their spare room first, in proportion to it, so every column shows
    // without scrolling sideways whenever the texts allow it.
    void giveUpSpareRoom(std::vector<int>& widths, const std::vector<int>& floors) const;
    // The last shown column when it has no width of its own, or -1.
    int fillColumn() const;
    void fitLastColumn(int floor);
    int textWidthOfColumn(int col) const;
    int measureTextWidthOfColumn(int col, bool twoLines) const;
    // Where the texts at their widths pass the right edge and the grid may
    // wrap, and two lines bring every column into view: lowers the floors
    // of the columns whose texts break at a space towards the width of their
    // texts on two lines, as far as the edge asks. Returns whether any
    // column now wraps.
    bool wrapWhereNarrow(std::vector<int>& floors) const;
    void setTwoLineRows(bool twoLines);
    void scheduleColumnWidths();
    void applySpans();
    void followTopRow(int row);
    // The fixed rows that exist, and the height they take at the top.
    int fixedRowCount() const;
    int fixedRowsHeight() const;
    // Whether the fixed rows have scrolled up out of their own place, so
    // that they are drawn over the top of the view.
    bool fixedRowsDrawnOver() const;
    // The first row below the fixed rows that is at least partly in view.
    int firstScrollingRowShown() const;
    void paintFixedRows();
    void scheduleSpans();

    FlexGridModel* model_;
    FlexGridEditDelegate* editDelegate_;
    bool spansPending_ = false;
    bool widthsPending_ = false;
    bool wrapWhenNarrow_ = false;
    bool wrapping_ = false;
    // Widest text of each column, measured once per change of the cells;
    // empty when they must be measured again.
    mutable std::vector<int> textWidths_;
    // The same on two lines broken at a space, or on one where none helps.
    mutable std::vector<int> twoLineWidths_;
};
