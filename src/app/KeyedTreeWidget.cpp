#include "app/KeyedTreeWidget.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <vector>

KeyedTreeWidget::KeyedTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setItemDelegate(
        new TextBreaks::Delegate([this](const QModelIndex& index) { return ColumnBreak(index.column()); }, this));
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

void KeyedTreeWidget::WidenColumnsToContent()
{
    // Measured on the rows the view can show, not on up to a thousand rows
    // around them: a list of a fleet's logs would lay out text for each.
    header()->setResizeContentsPrecision(0);
    for (int c = 0; c < columnCount(); ++c) {
        const int content = std::max(sizeHintForColumn(c), header()->sectionSizeHint(c));
        if (columnWidth(c) < content)
            setColumnWidth(c, content);
    }
}

void KeyedTreeWidget::setColumnBreaks(const QList<CellBreak>& rules)
{
    breaks_ = rules;
}

CellBreak KeyedTreeWidget::ColumnBreak(int column) const
{
    return column >= 0 && column < breaks_.size() ? breaks_[column] : CellBreak::Never;
}

void KeyedTreeWidget::FitColumnsIntoView()
{
    setWordWrap(false);
    const int count = columnCount();
    const int rows = topLevelItemCount();
    if (count <= 0 || rows <= 0)
        return;
    std::vector<int> widths(static_cast<size_t>(count));
    int total = 0;
    for (int c = 0; c < count; ++c) {
        widths[size_t(c)] = columnWidth(c);
        total += widths[size_t(c)];
    }
    const int rowHeight = sizeHintForRow(0);
    // Rows that will pass the bottom bring the vertical scroll bar, which
    // the viewport has not yet given room to while the list is filled.
    const bool barToCome = verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && !verticalScrollBar()->isVisible();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    int room = viewport()->width();
    if (barToCome && rows * rowHeight > viewport()->height())
        room -= bar;
    if (total <= room || rowHeight <= 0)
        return;

    // Measured, as the widths were, on the rows the view can show.
    const QFontMetricsF metrics(font());
    const int margins = 2 * TextBreaks::TextMargin(this);
    const int measured = std::min(rows, viewport()->height() / rowHeight + 1);
    std::vector<int> narrower = widths;
    int narrowTotal = 0;
    for (int c = 0; c < count; ++c) {
        if (ColumnBreak(c) != CellBreak::Never) {
            int widest = header()->sectionSizeHint(c);
            for (int r = 0; r < measured; ++r) {
                const QString text = model()->index(r, c).data(Qt::DisplayRole).toString();
                widest = std::max(widest, TextBreaks::NarrowestRoom(text, metrics, 2, ColumnBreak(c)) + margins);
            }
            narrower[size_t(c)] = std::min(widths[size_t(c)], widest);
        }
        narrowTotal += narrower[size_t(c)];
    }
    // Taller rows may bring the vertical bar only now.
    const int twoLines = rowHeight + TextBreaks::Height(2, metrics) - TextBreaks::Height(1, metrics);
    if (barToCome && room == viewport()->width() && rows * twoLines > viewport()->height())
        room -= bar;
    // Breaking brings not every column into view: the texts keep their one
    // line, the rows as many as fit, and the list scrolls sideways.
    if (narrowTotal >= total || narrowTotal > room)
        return;
    setWordWrap(true);
    for (int c = 0; c < count; ++c)
        setColumnWidth(c, narrower[size_t(c)]);
    // The view measures a row on one line: each row is given the height of
    // two. (A size hint needs a width: the first column's.)
    // The model is quiet meanwhile: each hint would tell the view of its
    // row, looked up among all rows, which makes a fleet's list quadratic;
    // the layout below takes them all at once.
    const QSize tall(narrower.front(), twoLines);
    {
        const QSignalBlocker quiet(model());
        for (int r = 0; r < rows; ++r)
            topLevelItem(r)->setSizeHint(0, tall);
    }
    doItemsLayout();
}

void KeyedTreeWidget::ClearItems()
{
    items_.clear();
    clear();
}
