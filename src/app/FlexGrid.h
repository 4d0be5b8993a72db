#pragma once
// The grid control of the windows: shows a FlexGridModel, with the fixed
// rows drawn as headings, column widths taken from the model's twips, merged
// runs of equal cells and the first visible row kept in step with the model.
// Handlers work on model(); the widget adds only what needs a display (the
// last visible row). The last column without a width of its own fills the
// grid's remaining width. An entry the model refuses keeps its editor open
// with the typed text (or the text the check put in its place), so the
// operator can correct it or leave with Escape.
#include "app/FlexGridModel.h"

#include <QTableView>

class FlexGridEditDelegate;

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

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

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColumnWidths();
    void fitLastColumn();
    void applySpans();
    void followTopRow(int row);
    void scheduleSpans();

    FlexGridModel* model_;
    FlexGridEditDelegate* editDelegate_;
    bool spansPending_ = false;
};
