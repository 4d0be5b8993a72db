/*
 * Keeps the state of a table for a view: texts by cell, settings by column and row, and a sparse
 * store of cell formats that grows when a cell is first given one. Handlers change it through the
 * setters, which check the range and signal the change; the view reads it back through data(),
 * flags() and mergedRuns(). While redraw is off, changes of size, text, cell format or column
 * width only set pendingReset_, and setRedraw(true) answers them with one model reset. Edits and
 * ticks by the operator come in through setData(), where the edit hooks decide whether an entry is
 * taken.
 */
#include "app/FlexGridModel.h"

#include "graph/LongRgb.h"

#include <QBrush>

#include <algorithm>

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// Texts, widths and formats inside both the old and the new size survive. Negative sizes count as
// 0, and an unchanged size returns before any signal, so a repeated call does not reset the view.
void FlexGridModel::resize(int rows, int cols)
{
    rows = std::max(0, rows);
    cols = std::max(0, cols);
    if (rows == rows_ && cols == cols_)
        return;
    // The reset has to be announced while the old size still stands, and ended only once the
    // arrays, rows_ and cols_ agree again.
    if (redraw_)
        beginResetModel();
    texts_.resize(rows);
    for (QList<QString>& row : texts_)
        row.resize(cols);
    // Formats are only ever cut here, never grown: format() answers null past their end and
    // formatFor() makes room on demand. Cutting them matters, as otherwise old colours and notes
    // would come back when the grid grows again.
    formats_.resize(std::min<qsizetype>(formats_.size(), rows));
    for (QList<CellFormat>& row : formats_)
        if (row.size() > cols)
            row.resize(cols);
    // New columns start with -1, which stands for no width of their own; 0 would hide them in the
    // grid.
    colWidths_.resize(cols, -1);
    colHidden_.resize(cols, false);
    colAlignment_.resize(cols, AlignGeneral);
    colBreak_.resize(cols, CellBreak::AtBlank);
    mergeRow_.resize(rows, false);
    rows_ = rows;
    cols_ = cols;
    // The current cell stays within the new size; in an empty table it rests at 0, which is then
    // no existing cell.
    row_ = std::clamp(row_, 0, std::max(0, rows_ - 1));
    col_ = std::clamp(col_, 0, std::max(0, cols_ - 1));
    if (redraw_) {
        endResetModel();
        // Sent after the reset has ended, because the grid's slots read the new size and set
        // widths at once.
        emit columnWidthsChanged();
        emit mergeChanged();
    } else {
        pendingReset_ = true;
    }
}

void FlexGridModel::setRows(int rows)
{
    resize(rows, cols_);
}

void FlexGridModel::setCols(int cols)
{
    resize(rows_, cols);
}

// The count is not limited to the rows that exist, so it may be set before them; users of it such
// as setTopRow() limit it themselves. The whole table is signalled because the background of cells
// without a colour depends on it.
void FlexGridModel::setFixedRows(int rows)
{
    fixedRows_ = std::max(0, rows);
    if (redraw_ && rows_ > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

void FlexGridModel::setFixedCols(int cols)
{
    fixedCols_ = std::max(0, cols);
    if (redraw_ && rows_ > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

QString FlexGridModel::TextMatrix(int row, int col) const
{
    return inside(row, col) ? texts_[row][col] : QString();
}

// False means only that the cell does not exist. Writing the text already there succeeds without a
// signal, which spares the view a new measurement of its columns.
bool FlexGridModel::setTextMatrix(int row, int col, const QString& text)
{
    if (!inside(row, col))
        return false;
    if (texts_[row][col] == text)
        return true;
    texts_[row][col] = text;
    cellChanged(row, col);
    // A new text can join or split runs of equal cells, so the spans must be worked out again, but
    // only where this row merges at all.
    if (mergeCells_ != MergeNever && mergeRow_[row] && redraw_)
        emit mergeChanged();
    return true;
}

// Empties the texts only: size, colours, notes, check boxes, widths and merge settings stay as
// they are.
void FlexGridModel::Clear()
{
    for (QList<QString>& row : texts_)
        std::fill(row.begin(), row.end(), QString());
    if (redraw_ && rows_ > 0 && cols_ > 0) {
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
        emit mergeChanged();
    } else {
        pendingReset_ = true;
    }
}

// Sets the column count from the parts between the bars and writes them into row 0. "Name|Unit|"
// gives three columns, the last with an empty heading; an empty format still gives one column.
// Rows below the first keep their texts in the columns that remain.
void FlexGridModel::setFormatString(const QString& format)
{
    const QStringList parts = format.split(QLatin1Char('|'));
    setCols(int(parts.size()));
    // Without a row 0, setTextMatrix() would refuse the headings.
    if (rows_ < 1)
        setRows(1);
    for (int c = 0; c < int(parts.size()); ++c)
        setTextMatrix(0, c, parts[c]);
}

int FlexGridModel::ColWidth(int col) const
{
    return col >= 0 && col < cols_ ? colWidths_[col] : -1;
}

void FlexGridModel::setColWidth(int col, int twips)
{
    if (col < 0 || col >= cols_ || colWidths_[col] == twips)
        return;
    colWidths_[col] = twips;
    if (redraw_)
        emit columnWidthsChanged();
    else
        pendingReset_ = true;
}

bool FlexGridModel::ColHidden(int col) const
{
    return col >= 0 && col < cols_ && colHidden_[col];
}

void FlexGridModel::setColHidden(int col, bool hidden)
{
    if (col < 0 || col >= cols_ || colHidden_[col] == hidden)
        return;
    colHidden_[col] = hidden;
    if (redraw_)
        emit columnWidthsChanged();
    else
        pendingReset_ = true;
}

int FlexGridModel::ColAlignment(int col) const
{
    return col >= 0 && col < cols_ ? colAlignment_[col] : AlignGeneral;
}

CellBreak FlexGridModel::ColBreak(int col) const
{
    return col >= 0 && col < cols_ ? colBreak_[col] : CellBreak::AtBlank;
}

void FlexGridModel::setColBreak(int col, CellBreak rule)
{
    if (col < 0 || col >= cols_ || colBreak_[col] == rule)
        return;
    colBreak_[col] = rule;
    // The grid measures the column's texts anew.
    if (redraw_ && rows_ > 0)
        emit dataChanged(index(0, col), index(rows_ - 1, col));
}

void FlexGridModel::setColAlignment(int col, int alignment)
{
    if (col < 0 || col >= cols_)
        return;
    colAlignment_[col] = alignment;
    if (redraw_ && rows_ > 0)
        emit dataChanged(index(0, col), index(rows_ - 1, col));
}

void FlexGridModel::setMergeCells(int mode)
{
    mergeCells_ = mode;
    if (redraw_)
        emit mergeChanged();
}

bool FlexGridModel::MergeRow(int row) const
{
    return row >= 0 && row < rows_ && mergeRow_[row];
}

void FlexGridModel::setMergeRow(int row, bool merge)
{
    if (row < 0 || row >= rows_ || mergeRow_[row] == merge)
        return;
    mergeRow_[row] = merge;
    if (redraw_)
        emit mergeChanged();
}

// Gives pairs of first column and length for neighbouring cells with equal texts. The texts A, A,
// B, empty, empty give just {0, 2}: B stands alone, and empty cells are not merged.
QList<QPair<int, int>> FlexGridModel::mergedRuns(int row) const
{
    QList<QPair<int, int>> runs;
    if (mergeCells_ == MergeNever || !MergeRow(row))
        return runs;
    int start = 0;
    // Runs one past the last column, so that a run reaching the right edge is closed too; the test
    // c < cols_ comes first and keeps that step from reading a text.
    for (int c = 1; c <= cols_; ++c) {
        const bool sameAsStart = c < cols_ && texts_[row][c] == texts_[row][start];
        if (sameAsStart)
            continue;
        if (c - start >= 2 && !texts_[row][start].isEmpty())
            runs.append({start, c - start});
        start = c;
    }
    return runs;
}

// Null means the cell was never given room for a format, and callers then answer with their
// default. The pointer holds only until formats_ is resized.
const FlexGridModel::CellFormat* FlexGridModel::format(int row, int col) const
{
    if (row < 0 || row >= formats_.size() || col < 0 || col >= formats_[row].size())
        return nullptr;
    return &formats_[row][col];
}

// The caller must have checked the cell with inside(), since a row is widened to cols_ and col has
// to fall within that. Columns added later leave the row short until one of them is formatted.
FlexGridModel::CellFormat& FlexGridModel::formatFor(int row, int col)
{
    if (formats_.size() <= row)
        formats_.resize(row + 1);
    if (formats_[row].size() <= col)
        formats_[row].resize(cols_);
    return formats_[row][col];
}

std::optional<std::uint32_t> FlexGridModel::CellBackColorAt(int row, int col) const
{
    const CellFormat* f = format(row, col);
    return f ? f->back : std::nullopt;
}

// Passing no colour removes the cell's own one, so that a fixed cell shows the fixed colour again.
void FlexGridModel::setCellBackColorAt(int row, int col, std::optional<std::uint32_t> colour)
{
    if (!inside(row, col))
        return;
    formatFor(row, col).back = colour;
    cellChanged(row, col);
}

std::optional<std::uint32_t> FlexGridModel::CellForeColorAt(int row, int col) const
{
    const CellFormat* f = format(row, col);
    return f ? f->fore : std::nullopt;
}

void FlexGridModel::setCellForeColorAt(int row, int col, std::optional<std::uint32_t> colour)
{
    if (!inside(row, col))
        return;
    formatFor(row, col).fore = colour;
    cellChanged(row, col);
}

QString FlexGridModel::CellNoteAt(int row, int col) const
{
    const CellFormat* f = format(row, col);
    return f ? f->note : QString();
}

void FlexGridModel::setCellNoteAt(int row, int col, const QString& note)
{
    if (!inside(row, col))
        return;
    formatFor(row, col).note = note;
    cellChanged(row, col);
}

int FlexGridModel::CellAlignmentAt(int row, int col) const
{
    const CellFormat* f = format(row, col);
    // A negative alignment in the format means the cell has none of its own, as when only its
    // colour was set; the column's then applies.
    if (f && f->alignment >= 0)
        return f->alignment;
    return ColAlignment(col);
}

void FlexGridModel::setCellAlignmentAt(int row, int col, int alignment)
{
    if (!inside(row, col))
        return;
    formatFor(row, col).alignment = alignment;
    cellChanged(row, col);
}

int FlexGridModel::CellCheckedAt(int row, int col) const
{
    const CellFormat* f = format(row, col);
    return f ? f->checked : NoCheckBox;
}

void FlexGridModel::setCellCheckedAt(int row, int col, int state)
{
    if (!inside(row, col))
        return;
    // A state other than the two known ones takes the box away, and with it the operator's means
    // to tick the cell.
    formatFor(row, col).checked = (state == Checked || state == Unchecked) ? state : NoCheckBox;
    cellChanged(row, col);
}

// The corners may come in either order, and the block is cut to the table: rows 5 to -2 become 0
// to 5 where they exist. A block wholly outside leaves the loops empty, and an unknown setting
// changes nothing.
void FlexGridModel::Cell(int setting, int row1, int col1, int row2, int col2, const QVariant& value)
{
    const int r1 = std::max(0, std::min(row1, row2));
    const int r2 = std::min(rows_ - 1, std::max(row1, row2));
    const int c1 = std::max(0, std::min(col1, col2));
    const int c2 = std::min(cols_ - 1, std::max(col1, col2));
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            switch (setting) {
            case SettingAlignment:
                setCellAlignmentAt(r, c, value.toInt());
                break;
            case SettingBackColor:
                setCellBackColorAt(r, c, value.value<quint32>());
                break;
            case SettingForeColor:
                setCellForeColorAt(r, c, value.value<quint32>());
                break;
            default:
                break;
            }
        }
    }
}

void FlexGridModel::setTopRow(int row)
{
    // The top row is the first one below the fixed rows. With 2 fixed rows out of 10, a request
    // for 0 gives 2 and one for 50 gives 9. The inner max keeps the upper bound from falling below
    // the lower one, which std::clamp requires.
    const int first = std::min(fixedRows_, rows_);
    const int clamped = std::clamp(row, first, std::max(first, rows_ - 1));
    // This also ends the circle with the grid, whose scroll bar sets the top row and which scrolls
    // when the top row changes.
    if (clamped == topRow_)
        return;
    topRow_ = clamped;
    emit topRowChanged(topRow_);
}

void FlexGridModel::setRedraw(bool on)
{
    if (redraw_ == on)
        return;
    redraw_ = on;
    // The data has already changed by now, so the empty reset merely makes views read everything
    // anew. Widths and merged runs follow by their own signals, as in resize().
    if (on && pendingReset_) {
        pendingReset_ = false;
        beginResetModel();
        endResetModel();
        emit columnWidthsChanged();
        emit mergeChanged();
    }
}

void FlexGridModel::cellChanged(int row, int col)
{
    if (redraw_) {
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i);
    } else {
        pendingReset_ = true;
    }
}

int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent must get 0.
    return parent.isValid() ? 0 : rows_;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols_;
}

namespace {
// The quotient by 3 picks left, centre or right, the remainder top, middle or bottom: 7 gives 2
// and 1, so right and middle. Quotients above 2 fall back to left. AlignGeneral is dealt with in
// data() before this is called.
Qt::Alignment qtAlignment(int alignment)
{
    Qt::Alignment horizontal = Qt::AlignLeft;
    Qt::Alignment vertical = Qt::AlignVCenter;
    switch (alignment / 3) {
    case 1:
        horizontal = Qt::AlignHCenter;
        break;
    case 2:
        horizontal = Qt::AlignRight;
        break;
    default:
        break;
    }
    switch (alignment % 3) {
    case 0:
        vertical = Qt::AlignTop;
        break;
    case 2:
        vertical = Qt::AlignBottom;
        break;
    default:
        break;
    }
    return horizontal | vertical;
}
} // namespace

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !inside(index.row(), index.column()))
        return {};
    const int r = index.row();
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return texts_[r][c];
    case Qt::BackgroundRole: {
        // A cell's own colour goes before the fixed one, so a heading can be marked as well.
        if (const auto colour = CellBackColorAt(r, c))
            return QBrush(LongRgb::toQColor(*colour));
        if (r < fixedRows_ || c < fixedCols_)
            return QBrush(LongRgb::toQColor(FixedBackColor));
        return {};
    }
    case Qt::ForegroundRole:
        if (const auto colour = CellForeColorAt(r, c))
            return QBrush(LongRgb::toQColor(*colour));
        return {};
    case Qt::TextAlignmentRole: {
        const int alignment = CellAlignmentAt(r, c);
        if (alignment == AlignGeneral) {
            // General: numbers to the right, texts to the left.
            bool number = false;
            texts_[r][c].toDouble(&number);
            return QVariant::fromValue(number ? (Qt::AlignRight | Qt::AlignVCenter)
                                              : (Qt::AlignLeft | Qt::AlignVCenter));
        }
        return QVariant::fromValue(qtAlignment(alignment));
    }
    // The grid's delegate also takes this role as the sign of a marked cell, together with a
    // background.
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        const QString note = CellNoteAt(r, c);
        return note.isEmpty() ? QVariant() : QVariant(note);
    }
    case Qt::CheckStateRole: {
        const int state = CellCheckedAt(r, c);
        if (state == NoCheckBox)
            return {};
        return QVariant::fromValue(state == Checked ? Qt::Checked : Qt::Unchecked);
    }
    default:
        return {};
    }
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (inside(index.row(), index.column()) && CellCheckedAt(index.row(), index.column()) != NoCheckBox)
        result |= Qt::ItemIsUserCheckable;
    // Without a validateEdit hook no cell can be edited. The beforeEdit hook runs whenever flags
    // are asked for, not just when an editor opens, so it must bear repeated calls.
    if (editHooks_.validateEdit && inside(index.row(), index.column())
        && (!editHooks_.beforeEdit || editHooks_.beforeEdit(index.row(), index.column())))
        result |= Qt::ItemIsEditable;
    return result;
}

bool FlexGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !inside(index.row(), index.column()))
        return false;
    if (role == Qt::EditRole) {
        if (!editHooks_.validateEdit)
            return false;
        QString text = value.toString();
        // The hook may change the text. If it refuses, that text is kept for the delegate, which
        // puts it back into the open editor; if it agrees, the changed text is what gets stored.
        if (!editHooks_.validateEdit(index.row(), index.column(), text)) {
            refusedEditText_ = text;
            return false;
        }
        setTextMatrix(index.row(), index.column(), text);
        // Runs after the text is stored, so the hook reads the new value; it runs even when the
        // entry equals the old text.
        if (editHooks_.afterEdit)
            editHooks_.afterEdit(index.row(), index.column());
        return true;
    }
    if (role != Qt::CheckStateRole)
        return false;
    if (CellCheckedAt(index.row(), index.column()) == NoCheckBox)
        return false;
    // Anything but fully checked, a partial check included, counts as not ticked.
    const bool ticked = value.toInt() == Qt::Checked;
    setCellCheckedAt(index.row(), index.column(), ticked ? Checked : Unchecked);
    // Sent only for ticks arriving through setData(), not when code calls setCellCheckedAt(), and
    // after the new state can be read.
    emit cellCheckToggled(index.row(), index.column());
    return true;
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Column names come from the first fixed row, also for accessibility, since the grid hides its
    // real header. Without fixed rows, row 0 is ordinary data and the base class answers.
    if (orientation == Qt::Horizontal && fixedRows_ > 0 && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return TextMatrix(0, section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
