#include "app/FlexGrid.h"

#include "app/TextBreaks.h"
#include "app/UiShared.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

#include <cmath>

namespace {
// A column without a width of its own shows this wide.
constexpr int DefaultColumnTwips = 960;
// Rows looked at for a column's widest text: a long table repeats the same
// few forms of text, and measuring all of its rows would cost a refill.
constexpr int MeasuredRows = 1000;
// The frame that shows a marked cell as the current one.
constexpr int MarkedFrameWidth = 2;
} // namespace

// Hands the editor's value to the model and remembers whether it was taken:
// the view's own delegate reports nothing of a refusal.
// Draws the cells, breaking a text as the column's rule allows.
class FlexGridEditDelegate : public TextBreaks::Delegate {
public:
    explicit FlexGridEditDelegate(FlexGrid* grid)
        : TextBreaks::Delegate([grid](const QModelIndex& index) { return grid->model().ColBreak(index.column()); },
                               grid)
    {
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QByteArray name = editor->metaObject()->userProperty().name();
        if (name.isEmpty())
            return;
        const QVariant typed = editor->property(name.constData());
        refused_ = !model->setData(index, typed, Qt::EditRole);
        // Colouring the cell while checking it puts the stored value back
        // into the editor; what stays there is the check's answer to the
        // entry (the typed text unless the check replaced it).
        if (refused_) {
            const auto* grid = qobject_cast<const FlexGridModel*>(model);
            editor->setProperty(name.constData(), grid ? QVariant(grid->RefusedEditText()) : typed);
        }
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A cell marked by a failed check keeps its colour while it is the
        // current one: the highlight would hide the very cell just typed.
        // The current cell shows by a frame in the highlight colour then.
        if (!(option.state & QStyle::State_Selected) || index.data(Qt::ToolTipRole).toString().isEmpty()
            || !index.data(Qt::BackgroundRole).isValid()) {
            TextBreaks::Delegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem marked(option);
        marked.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        TextBreaks::Delegate::paint(painter, marked, index);
        painter->save();
        const int width = MarkedFrameWidth;
        QPen pen(option.palette.color(QPalette::Highlight), width);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(width / 2.0, width / 2.0, -width / 2.0 - 1, -width / 2.0 - 1));
        painter->restore();
    }

    // Whether the last entry was refused; asking clears it.
    bool takeRefused() const
    {
        const bool refused = refused_;
        refused_ = false;
        return refused;
    }

private:
    mutable bool refused_ = false;
};

FlexGrid::FlexGrid(QWidget* parent)
    : QTableView(parent)
    , model_(new FlexGridModel(this))
    , editDelegate_(new FlexGridEditDelegate(this))
{
    setModel(model_);
    setItemDelegate(editDelegate_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(LineRowHeight(fontMetrics()));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    connect(model_, &FlexGridModel::columnWidthsChanged, this, &FlexGrid::applyColumnWidths);
    connect(model_, &FlexGridModel::mergeChanged, this, &FlexGrid::scheduleSpans);
    connect(model_, &FlexGridModel::modelReset, this, &FlexGrid::scheduleSpans);
    connect(model_, &FlexGridModel::topRowChanged, this, &FlexGrid::followTopRow);
    connect(model_, &FlexGridModel::modelReset, this, &FlexGrid::scheduleColumnWidths);
    connect(model_, &FlexGridModel::dataChanged, this, &FlexGrid::scheduleColumnWidths);
    connect(model_, &FlexGridModel::rowsInserted, this, &FlexGrid::scheduleColumnWidths);
    connect(model_, &FlexGridModel::columnsInserted, this, &FlexGrid::scheduleColumnWidths);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) {
        const int top = firstScrollingRowShown();
        if (top >= 0)
            model_->setTopRow(top);
    });
    // Fixed rows drawn over the view are not where the view repaints a
    // changed cell.
    connect(model_, &FlexGridModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex&) {
        if (from.row() < fixedRowCount() && fixedRowsDrawnOver())
            viewport()->update();
    });
    // The current cell follows the operator's clicks.
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        model_->setRow(index.row());
        model_->setCol(index.column());
    });
}

void FlexGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter or Tab on a refused entry: the editor stays with what was typed.
    // Escape and leaving the cell close it as usual (the cell keeps its value).
    const bool refused = editDelegate_->takeRefused();
    if (refused && hint != QAbstractItemDelegate::NoHint && hint != QAbstractItemDelegate::RevertModelCache) {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        editor->setFocus();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

int FlexGrid::BottomRow() const
{
    const int last = rowAt(viewport()->height() - 1);
    if (last >= 0)
        return last;
    return model_->Rows() - 1;
}

void FlexGrid::applyColumnWidths()
{
    widthsPending_ = false;
    const double tpp = UiShared::twipsPerPixelX(this);
    const int cols = model_->Cols();
    std::vector<int> given(size_t(cols), -1); // -1: not shown
    std::vector<int> floors(size_t(cols), 0);
    for (int c = 0; c < cols; ++c) {
        setColumnHidden(c, model_->ColHidden(c));
        const int twips = model_->ColWidth(c);
        // A width of 0 hides the column on purpose.
        if (twips == 0 || model_->ColHidden(c))
            continue;
        given[size_t(c)] = std::max(0, int(std::lround((twips >= 0 ? twips : DefaultColumnTwips) / tpp)));
        floors[size_t(c)] = textWidthOfColumn(c);
    }
    const bool wrap = wrapWhenNarrow_ && wrapWhereNarrow(floors);
    setTwoLineRows(wrap);
    std::vector<int> widths(size_t(cols), 0);
    for (int c = 0; c < cols; ++c)
        widths[size_t(c)] = given[size_t(c)] >= 0 ? std::max(given[size_t(c)], floors[size_t(c)]) : 0;
    // The column that fills the rest keeps its default width at least.
    const int fill = fillColumn();
    const int fillFloor = fill >= 0 ? floors[size_t(fill)] : 0;
    if (fill >= 0)
        floors[size_t(fill)] = widths[size_t(fill)];
    giveUpSpareRoom(widths, floors);
    for (int c = 0; c < cols; ++c) {
        if (!model_->ColHidden(c))
            setColumnWidth(c, widths[size_t(c)]);
    }
    fitLastColumn(fillFloor);
}

bool FlexGrid::wrapWhereNarrow(std::vector<int>& floors) const
{
    long total = 0;
    for (int floor : floors)
        total += floor;
    const long excess = total - viewport()->width();
    if (excess <= 0)
        return false;
    if (twoLineWidths_.size() != floors.size())
        twoLineWidths_.assign(floors.size(), -1);
    long gain = 0;
    std::vector<int> two(floors.size(), 0);
    for (size_t c = 0; c < floors.size(); ++c) {
        if (floors[c] == 0)
            continue;
        int& known = twoLineWidths_[c];
        if (known < 0)
            known = measureTextWidthOfColumn(int(c), true);
        two[c] = std::min(known, floors[c]);
        gain += floors[c] - two[c];
    }
    // Where two lines would not bring every column into view either, the
    // rows keep one line (as many rows in view as may be) and the grid
    // scrolls sideways.
    if (gain <= 0 || gain < excess)
        return false;
    // Each column that can wrap gives up its share of what passes the edge,
    // in proportion to what wrapping saves it, never below two lines.
    const double share = std::min(1.0, double(excess) / double(gain));
    bool wraps = false;
    for (size_t c = 0; c < floors.size(); ++c) {
        const int narrower = std::max(two[c], floors[c] - int(std::ceil((floors[c] - two[c]) * share)));
        wraps = wraps || narrower < floors[c];
        floors[c] = narrower;
    }
    return wraps;
}

void FlexGrid::setTwoLineRows(bool twoLines)
{
    if (twoLines == wrapping_)
        return;
    wrapping_ = twoLines;
    setWordWrap(twoLines);
    const QFontMetricsF metrics(font());
    verticalHeader()->setDefaultSectionSize(
        LineRowHeight(fontMetrics())
        + (twoLines ? TextBreaks::Height(2, metrics) - TextBreaks::Height(1, metrics) : 0));
}

void FlexGrid::setWrapWhenNarrow(bool on)
{
    if (on == wrapWhenNarrow_)
        return;
    wrapWhenNarrow_ = on;
    applyColumnWidths();
}

void FlexGrid::giveUpSpareRoom(std::vector<int>& widths, const std::vector<int>& floors) const
{
    long total = 0;
    long spare = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
        total += widths[c];
        spare += widths[c] - floors[c];
    }
    const long excess = total - viewport()->width();
    if (excess <= 0 || spare <= 0)
        return;
    const double share = std::min(1.0, double(excess) / double(spare));
    for (size_t c = 0; c < widths.size(); ++c)
        widths[c] = std::max(floors[c], widths[c] - int(std::ceil((widths[c] - floors[c]) * share)));
}

int FlexGrid::fillColumn() const
{
    int last = model_->Cols() - 1;
    while (last >= 0 && model_->ColHidden(last))
        --last;
    if (last < 0 || model_->ColWidth(last) >= 0)
        return -1;
    return last;
}

int FlexGrid::textWidthOfColumn(int col) const
{
    if (textWidths_.size() != size_t(model_->Cols())) {
        textWidths_.assign(size_t(model_->Cols()), -1);
    }
    int& known = textWidths_[size_t(col)];
    if (known < 0)
        known = measureTextWidthOfColumn(col, false);
    return known;
}

int FlexGrid::measureTextWidthOfColumn(int col, bool twoLines) const
{
    const QFont face = font();
    // The delegate draws a text inside these margins; the grid line takes a
    // pixel of the column.
    const int margins = 2 * TextBreaks::TextMargin(this) + 1;
    const CellBreak rule = model_->ColBreak(col);
    const auto width = [&face, twoLines, rule](const QString& text) {
        return TextBreaks::NarrowestRoom(text, face, twoLines ? 2 : 1, rule);
    };
    int widest = 0;
    const int rows = std::min(model_->Rows(), MeasuredRows);
    for (int r = 0; r < rows; ++r) {
        // A text merged across several columns needs none of them wider.
        if (columnSpan(r, col) > 1)
            continue;
        const QString text = model_->TextMatrix(r, col);
        if (!text.isEmpty())
            widest = std::max(widest, width(text) + margins);
    }
    return widest;
}

void FlexGrid::scheduleColumnWidths()
{
    textWidths_.clear();
    twoLineWidths_.clear();
    if (widthsPending_)
        return;
    widthsPending_ = true;
    // Once the page has written all its cells, and after the merged runs.
    QTimer::singleShot(0, this, &FlexGrid::applyColumnWidths);
}

void FlexGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        wrapping_ = false;
        setWordWrap(false);
        verticalHeader()->setDefaultSectionSize(LineRowHeight(fontMetrics()));
        scheduleColumnWidths();
    }
}

void FlexGrid::fitLastColumn(int floor)
{
    // The last shown column without a width of its own takes the room the
    // others leave (never less than the default): the pages give widths to
    // all but the last, and a date there was cut at the default width.
    const int last = fillColumn();
    if (last < 0)
        return;
    int others = 0;
    for (int c = 0; c < last; ++c)
        others += isColumnHidden(c) ? 0 : columnWidth(c);
    const int byDefault = int(std::lround(DefaultColumnTwips / UiShared::twipsPerPixelX(this)));
    setColumnWidth(last, std::max({byDefault, floor, viewport()->width() - others}));
}

void FlexGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // How much spare room the columns give up depends on the grid's width.
    applyColumnWidths();
}

void FlexGrid::scheduleSpans()
{
    if (spansPending_)
        return;
    spansPending_ = true;
    // Many cells change in a row while a page fills a grid; the spans are
    // worked out once after that.
    QTimer::singleShot(0, this, &FlexGrid::applySpans);
}

void FlexGrid::applySpans()
{
    spansPending_ = false;
    clearSpans();
    for (int r = 0; r < model_->Rows(); ++r) {
        if (!model_->MergeRow(r))
            continue;
        for (const auto& run : model_->mergedRuns(r))
            setSpan(r, run.first, 1, run.second);
    }
    // A merged text no longer widens its columns.
    textWidths_.clear();
    twoLineWidths_.clear();
    applyColumnWidths();
}

void FlexGrid::followTopRow(int row)
{
    if (firstScrollingRowShown() != row)
        scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
}

// ---- Fixed rows ----------------------------------------------------------------

int FlexGrid::fixedRowCount() const
{
    return std::clamp(model_->FixedRows(), 0, model_->Rows());
}

int FlexGrid::fixedRowsHeight() const
{
    int height = 0;
    for (int r = 0; r < fixedRowCount(); ++r)
        height += isRowHidden(r) ? 0 : rowHeight(r);
    return height;
}

bool FlexGrid::fixedRowsDrawnOver() const
{
    return fixedRowCount() > 0 && rowViewportPosition(0) < 0;
}

int FlexGrid::firstScrollingRowShown() const
{
    const int top = rowAt(fixedRowsHeight());
    return top >= 0 ? top : rowAt(0);
}

QModelIndex FlexGrid::indexAt(const QPoint& point) const
{
    if (fixedRowsDrawnOver() && point.y() >= 0 && point.y() < fixedRowsHeight()) {
        int y = 0;
        for (int r = 0; r < fixedRowCount(); ++r) {
            y += isRowHidden(r) ? 0 : rowHeight(r);
            const int col = columnAt(point.x());
            if (point.y() < y)
                return col >= 0 ? model_->index(r, col) : QModelIndex();
        }
    }
    return QTableView::indexAt(point);
}

QRect FlexGrid::visualRect(const QModelIndex& index) const
{
    QRect rect = QTableView::visualRect(index);
    if (rect.isNull() || index.row() >= fixedRowCount() || isRowHidden(index.row()) || !fixedRowsDrawnOver())
        return rect;
    // The same band paintFixedRows draws, from the top of the view down.
    int y = 0;
    for (int r = 0; r < index.row(); ++r)
        y += isRowHidden(r) ? 0 : rowHeight(r);
    rect.moveTop(y);
    return rect;
}

void FlexGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || index.row() < fixedRowCount())
        return;
    // Each step brings the row down by one row (or by the pixels missing);
    // the fixed rows are that many steps at most.
    QScrollBar* bar = verticalScrollBar();
    const int band = fixedRowsHeight();
    for (int step = 0;
         step <= fixedRowCount() && rowViewportPosition(index.row()) < band && bar->value() > bar->minimum(); ++step) {
        const int missing = band - rowViewportPosition(index.row());
        bar->setValue(bar->value() - (verticalScrollMode() == ScrollPerPixel ? missing : 1));
    }
}

void FlexGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The view moves its pixels along, the fixed rows drawn over it too.
    if (dy != 0 && fixedRowCount() > 0)
        viewport()->update();
}

void FlexGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (fixedRowsDrawnOver())
        paintFixedRows();
}

void FlexGrid::paintFixedRows()
{
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor gridColour =
        QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const int cols = model_->Cols();
    int y = 0;
    for (int r = 0; r < fixedRowCount(); ++r) {
        if (isRowHidden(r))
            continue;
        const int height = rowHeight(r);
        for (int c = 0; c < cols; c += std::max(1, columnSpan(r, c))) {
            if (isColumnHidden(c))
                continue;
            int width = 0;
            for (int k = c; k < std::min(cols, c + std::max(1, columnSpan(r, c))); ++k)
                width += isColumnHidden(k) ? 0 : columnWidth(k);
            const QRect cell(columnViewportPosition(c), y, width, height);
            if (width <= 0 || !cell.intersects(viewport()->rect()))
                continue;
            const QModelIndex index = model_->index(r, c);
            painter.fillRect(cell, palette().brush(QPalette::Base));
            QStyleOptionViewItem item = option;
            item.rect = showGrid() ? cell.adjusted(0, 0, -1, -1) : cell;
            item.index = index;
            itemDelegateForIndex(index)->paint(&painter, item, index);
            if (showGrid()) {
                painter.setPen(QPen(gridColour, 0, gridStyle()));
                painter.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
                painter.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
            }
        }
        y += height;
    }
}
