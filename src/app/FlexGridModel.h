#pragma once
// The table behind every grid of the windows, without any display: cell
// texts by row and column, a number of fixed (heading) rows and columns,
// rows whose equal neighbouring cells merge, alignments, cell colours,
// column widths in twips, the current cell and the first visible row. Page
// handlers fill and read it headless; FlexGrid shows it.
#include "app/CellBreak.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Cell alignments as the grid numbers them.
    enum Alignment : int {
        AlignLeftTop = 0,
        AlignLeftCenter = 1,
        AlignLeftBottom = 2,
        AlignCenterTop = 3,
        AlignCenterCenter = 4,
        AlignCenterBottom = 5,
        AlignRightTop = 6,
        AlignRightCenter = 7,
        AlignRightBottom = 8,
        AlignGeneral = 9,
    };
    // Settings of Cell() over a range of cells.
    enum CellSetting : int { SettingAlignment = 2, SettingBackColor = 6, SettingForeColor = 7 };
    // Merging modes: 0 never; any other mode merges equal neighbouring cells
    // of the rows whose merge flag is set.
    enum MergeMode : int { MergeNever = 0, MergeFree = 1, MergeRestrictRows = 2 };

    static constexpr std::uint32_t FixedBackColor = 0xC8D0D4; // RGB(212, 208, 200)

    explicit FlexGridModel(QObject* parent = nullptr);

    int Rows() const { return rows_; }
    void setRows(int rows);
    int Cols() const { return cols_; }
    void setCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int rows);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int cols);

    // Empty text outside the table; a write outside is ignored and answers
    // false.
    QString TextMatrix(int row, int col) const;
    bool setTextMatrix(int row, int col, const QString& text);
    // The texts of every cell are emptied; sizes and formats stay.
    void Clear();
    // "Gas|Enable|Current Reading": as many columns as parts, the parts in
    // the first row.
    void setFormatString(const QString& format);

    // Column width in twips; -1 is the grid's default.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    bool ColHidden(int col) const;
    void setColHidden(int col, bool hidden);
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);
    // How the column's texts may break where the grid wraps (TextBreaks):
    // at a blank unless a page keeps a column of identities whole.
    CellBreak ColBreak(int col) const;
    void setColBreak(int col, CellBreak rule);

    int MergeCells() const { return mergeCells_; }
    void setMergeCells(int mode);
    bool MergeRow(int row) const;
    void setMergeRow(int row, bool merge);
    // Runs of equal neighbouring texts of one row that show as one cell:
    // first column and length, only runs of two or more.
    QList<QPair<int, int>> mergedRuns(int row) const;

    // Current cell.
    int Row() const { return row_; }
    void setRow(int row) { row_ = row; }
    int Col() const { return col_; }
    void setCol(int col) { col_ = col; }

    // Colours are Long RGB (0x00BBGGRR); nullopt is the grid's own colour.
    std::optional<std::uint32_t> CellBackColorAt(int row, int col) const;
    void setCellBackColorAt(int row, int col, std::optional<std::uint32_t> colour);
    std::optional<std::uint32_t> CellForeColorAt(int row, int col) const;
    void setCellForeColorAt(int row, int col, std::optional<std::uint32_t> colour);
    // Why a cell is marked (a check it fails), for the operator's eye and a
    // screen reader alike: the cell's tooltip and accessible description.
    // "" marks nothing.
    QString CellNoteAt(int row, int col) const;
    void setCellNoteAt(int row, int col, const QString& note);
    int CellAlignmentAt(int row, int col) const;
    void setCellAlignmentAt(int row, int col, int alignment);
    // A check box in the cell, as the grid numbers its states: 0 none,
    // 1 ticked, 2 not ticked. The operator toggles a box the cell holds.
    enum CheckState : int { NoCheckBox = 0, Checked = 1, Unchecked = 2 };
    int CellCheckedAt(int row, int col) const;
    void setCellCheckedAt(int row, int col, int state);
    // The current cell's colour and alignment.
    std::optional<std::uint32_t> CellBackColor() const { return CellBackColorAt(row_, col_); }
    void setCellBackColor(std::uint32_t colour) { setCellBackColorAt(row_, col_, colour); }
    int CellAlignment() const { return CellAlignmentAt(row_, col_); }
    void setCellAlignment(int alignment) { setCellAlignmentAt(row_, col_, alignment); }
    // One setting over the rectangle of cells; out-of-table parts are cut.
    void Cell(int setting, int row1, int col1, int row2, int col2, const QVariant& value);

    // First scrollable row shown; the view follows it.
    int TopRow() const { return topRow_; }
    void setTopRow(int row);

    // While off, changes are kept but not shown; turning it on shows them
    // all at once.
    bool Redraw() const { return redraw_; }
    void setRedraw(bool on);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The texts of the first fixed row, so screen readers announce them as
    // the column headings.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The operator's click on a box, or the text of an edit (see Editing).
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Editing by the operator, off unless a page asks for it. beforeEdit
    // decides whether a cell opens an editor; validateEdit gets the typed
    // text, may replace it, and refuses it by answering false (the cell then
    // keeps what it showed). Programmatic writes never pass through them.
    struct EditHooks {
        std::function<bool(int row, int col)> beforeEdit;
        std::function<bool(int row, int col, QString& text)> validateEdit;
        std::function<void(int row, int col)> afterEdit;
    };
    void setEditHooks(EditHooks hooks) { editHooks_ = std::move(hooks); }
    // What validateEdit left as the text of the last entry it refused: the
    // editor shows it, so a hook may answer a refusal with a text of its own.
    const QString& RefusedEditText() const { return refusedEditText_; }

signals:
    // The operator ticked or cleared a box (never raised by setCellCheckedAt).
    void cellCheckToggled(int row, int col);
    void columnWidthsChanged();
    void mergeChanged();
    void topRowChanged(int row);

private:
    struct CellFormat {
        std::optional<std::uint32_t> back;
        std::optional<std::uint32_t> fore;
        int alignment = -1;
        int checked = NoCheckBox;
        QString note;
    };
    bool inside(int row, int col) const { return row >= 0 && col >= 0 && row < rows_ && col < cols_; }
    void resize(int rows, int cols);
    void cellChanged(int row, int col);
    const CellFormat* format(int row, int col) const;
    CellFormat& formatFor(int row, int col);

    int rows_ = 0;
    int cols_ = 0;
    int fixedRows_ = 1;
    int fixedCols_ = 0;
    QList<QList<QString>> texts_;
    QList<QList<CellFormat>> formats_; // grows on first use per row
    QList<int> colWidths_;
    QList<bool> colHidden_;
    QList<int> colAlignment_;
    QList<CellBreak> colBreak_;
    QList<bool> mergeRow_;
    int mergeCells_ = MergeNever;
    EditHooks editHooks_;
    QString refusedEditText_;
    int row_ = 0;
    int col_ = 0;
    int topRow_ = 0;
    bool redraw_ = true;
    bool pendingReset_ = false;
};
