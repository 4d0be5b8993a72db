#include "app/KeyedTreeWidget.h"

#include "app/ColumnFit.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>
#include <vector>

namespace {

// Draws the cells as TextBreaks does and gives every row the height of two
// lines while the list's texts break.
class ListDelegate : public TextBreaks::Delegate {
public:
    explicit ListDelegate(KeyedTreeWidget* view)
        : TextBreaks::Delegate([view](const QModelIndex& index) { return view->ColumnBreak(index.column()); }, view)
        , view_(view)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem oneLine(option);
        oneLine.features &= ~QStyleOptionViewItem::WrapText;
        QSize size = TextBreaks::Delegate::sizeHint(oneLine, index);
        if (view_->BrokenRowHeight() > 0)
            size.setHeight(std::max(size.height(), view_->BrokenRowHeight()));
        return size;
    }

private:
    const KeyedTreeWidget* view_;
};

// A header whose sections ask for the room their labels take as drawn. Qt's
// header measures every label in bold, as a highlighted section shows it,
// and counts the sort arrow's room in every section once an arrow is shown.
// This header highlights no section, so its labels are drawn in the list's
// own font, and only the sorted section draws the arrow: measured Qt's way,
// the labels asked for about two letters more than they show, and five
// columns so measured passed the list's edge (by 6 px at the smallest
// window and 9 pt, where the date fits on two lines).
class ListHeader : public QHeaderView {
public:
    explicit ListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // As a tree view's own header is set up.
        setSectionsMovable(true);
        setStretchLastSection(true);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (!highlightSections())
            size.rwidth() -= boldExcess(logicalIndex);
        if (isSortIndicatorShown() && logicalIndex != sortIndicatorSection()) {
            QStyleOptionHeader option;
            initStyleOption(&option);
            size.rwidth() -= size.height() + style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
        }
        return size;
    }

private:
    // How much wider the section's label is in bold than in the font it is
    // drawn with, both measured as the style measures a label.
    int boldExcess(int logicalIndex) const
    {
        if (!model())
            return 0;
        const QVariant text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole);
        const QVariant fontRole = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
        const QFont drawn = fontRole.canConvert<QFont>() ? fontRole.value<QFont>() : font();
        QFont bold = drawn;
        bold.setBold(true);
        const QString label = text.toString();
        return std::max(0, QFontMetrics(bold).size(0, label).width() - QFontMetrics(drawn).size(0, label).width());
    }
};

} // namespace

KeyedTreeWidget::KeyedTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setHeader(new ListHeader(this));
    setItemDelegate(new ListDelegate(this));
}

QTreeWidgetItem* KeyedTreeWidget::Add(const QString& parentKey, const QString& key, const QString& text)
{
    if (key.isEmpty() || items_.contains(key))
        return nullptr;
    QTreeWidgetItem* item = nullptr;
    if (parentKey.isEmpty()) {
        item = new QTreeWidgetItem(this);
    } else {
        QTreeWidgetItem* parentItem = items_.value(parentKey);
        if (!parentItem)
            return nullptr;
        item = new QTreeWidgetItem(parentItem);
    }
    item->setText(0, text);
    item->setData(0, KeyRole, key);
    items_.insert(key, item);
    return item;
}

int KeyedTreeWidget::AddTopLevel(const QList<QTreeWidgetItem*>& rows)
{
    QList<QTreeWidgetItem*> accepted;
    accepted.reserve(rows.size());
    items_.reserve(items_.size() + rows.size());
    for (QTreeWidgetItem* row : rows) {
        const QString key = KeyOf(row);
        if (key.isEmpty() || items_.contains(key)) {
            delete row;
            continue;
        }
        items_.insert(key, row);
        accepted.append(row);
    }
    addTopLevelItems(accepted);
    return int(accepted.size());
}

QTreeWidgetItem* KeyedTreeWidget::Item(const QString& key) const
{
    return items_.value(key);
}

QString KeyedTreeWidget::KeyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

void KeyedTreeWidget::forget(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    items_.remove(KeyOf(item));
}

bool KeyedTreeWidget::Remove(const QString& key)
{
    QTreeWidgetItem* item = items_.value(key);
    if (!item)
        return false;
    forget(item);
    delete item;
    return true;
}

void KeyedTreeWidget::setColumnBreaks(const QList<CellBreak>& rules)
{
    breaks_ = rules;
}

CellBreak KeyedTreeWidget::ColumnBreak(int column) const
{
    return column >= 0 && column < breaks_.size() ? breaks_[column] : CellBreak::Never;
}

void KeyedTreeWidget::setColumnWidest(const QStringList& texts)
{
    widest_ = texts;
}

void KeyedTreeWidget::LayOutColumns(const std::vector<double>& shares)
{
    setWordWrap(false);
    brokenRowHeight_ = 0;
    const int count = columnCount();
    const int rows = topLevelItemCount();
    // The room as it will be once the rows are in: the scroll bars the list
    // showed before (a longer list, columns that passed the edge) go where
    // these rows and columns need none. Measured with them, the viewport
    // lost a bar's width or height that the new rows did not need.
    const QSize open = maximumViewportSize();
    // Measured on the rows the view can show, not on a fleet's logs.
    const QFontMetricsF metrics(font());
    const int margins = 2 * TextBreaks::TextMargin(this);
    // The cells are measured as the view measures them, but without the
    // view's own layout of every row, which runs once the heights are known.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const auto cellHint = [&](int row, int column) {
        const QModelIndex index = model()->index(row, column);
        return itemDelegateForIndex(index)->sizeHint(option, index);
    };
    // A text no row may hold, measured as a cell of the column.
    const auto textHint = [&](const QString& text) {
        QStyleOptionViewItem cell = option;
        cell.features |= QStyleOptionViewItem::HasDisplay;
        cell.text = text;
        return style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), this).width();
    };
    int rowHeight = 0;
    for (int c = 0; c < count && rows > 0; ++c)
        rowHeight = std::max(rowHeight, cellHint(0, c).height());
    const int measured = rowHeight > 0 ? std::min(rows, open.height() / rowHeight + 1) : 0;
    // Rows that pass the bottom bring the vertical scroll bar.
    const bool mayScroll = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    const int bar = verticalScrollBar()->sizeHint().width();
    const auto roomFor = [&](int lineHeight) {
        return mayScroll && rows * lineHeight > open.height() ? open.width() - bar : open.width();
    };
    const int width = roomFor(rowHeight);
    std::vector<ColumnFit::Column> columns(static_cast<size_t>(std::max(0, count)));
    for (int c = 0; c < count; ++c) {
        ColumnFit::Column& column = columns[size_t(c)];
        column.share = c < int(shares.size()) ? int(width * shares[size_t(c)]) : 0;
        column.whole = header()->sectionSizeHint(c);
        for (int r = 0; r < measured; ++r)
            column.whole = std::max(column.whole, cellHint(r, c).width());
        const QString widestText = c < widest_.size() ? widest_[c] : QString();
        if (!widestText.isEmpty())
            column.whole = std::max(column.whole, textHint(widestText));
        column.broken = column.whole;
        if (ColumnBreak(c) != CellBreak::Never) {
            int widest = header()->sectionSizeHint(c);
            if (!widestText.isEmpty())
                widest = std::max(widest, TextBreaks::NarrowestRoom(widestText, font(), 2, ColumnBreak(c)) + margins);
            for (int r = 0; r < measured; ++r) {
                const QString text = model()->index(r, c).data(Qt::DisplayRole).toString();
                widest = std::max(widest, TextBreaks::NarrowestRoom(text, font(), 2, ColumnBreak(c)) + margins);
            }
            column.broken = std::min(column.whole, widest);
        }
    }
    ColumnFit::Widths fitted = ColumnFit::Fit(columns, width);
    const int twoLines = rowHeight + TextBreaks::Height(2, metrics) - TextBreaks::Height(1, metrics);
    // Taller rows may bring the vertical bar only now.
    if (fitted.twoLines && roomFor(twoLines) < roomFor(rowHeight))
        fitted = ColumnFit::Fit(columns, roomFor(twoLines));
    // The last column stretches over the room the others leave; where the
    // columns pass the edge and the list scrolls sideways, a stretched last
    // column would shrink to the header's default and cut its texts.
    int total = 0;
    for (int c = 0; c < count; ++c)
        total += fitted.widths[size_t(c)];
    header()->setStretchLastSection(total <= roomFor(fitted.twoLines ? twoLines : rowHeight));
    for (int c = 0; c < count; ++c)
        setColumnWidth(c, fitted.widths[size_t(c)]);
    if (fitted.twoLines && rowHeight > 0) {
        // Every row is as high as every other: the delegate gives each the
        // height of two lines.
        setWordWrap(true);
        brokenRowHeight_ = twoLines;
    }
    // The view lays its rows out once, at their height.
    scheduleDelayedItemsLayout();
    executeDelayedItemsLayout();
}

void KeyedTreeWidget::ClearItems()
{
    items_.clear();
    clear();
}
