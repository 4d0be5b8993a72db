#include "app/KeyedTreeWidget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The option a wrapping text is laid out with: lines break at a space,
// or at any letter where a word is wider than its place.
QTextOption breakAnywhere(Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Draws a text that wraps and holds no space where it breaks: a serial
// number, an ID or a log's name breaks at any letter instead of ending in
// "...". Every other text is drawn by the style as before.
class BreakAnywhereDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget* view = opt.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, view);
        // The style's own margin inside the text's place.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const QRect room = textRect.adjusted(margin, 0, -margin, 0);
        if (!(opt.features & QStyleOptionViewItem::WrapText) || opt.text.isEmpty()
            || opt.fontMetrics.horizontalAdvance(opt.text) <= room.width()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QString text = opt.text;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (opt.state & QStyle::State_Active)                                ? QPalette::Normal
                                                                                : QPalette::Inactive;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(
            group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRectF(room), text, breakAnywhere(opt.displayAlignment));
        painter->restore();
    }
};

} // namespace

KeyedTreeWidget::KeyedTreeWidget(QWidget* parent) : QTreeWidget(parent) {}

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

int KeyedTreeWidget::WrappedHeight(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    layout.setTextOption(breakAnywhere(Qt::AlignLeft));
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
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

void KeyedTreeWidget::WrapColumnsIntoView()
{
    const int count = columnCount();
    if (count <= 0)
        return;
    std::vector<int> widths(static_cast<size_t>(count));
    std::vector<int> floors(widths.size());
    int total = 0;
    for (int c = 0; c < count; ++c) {
        widths[size_t(c)] = columnWidth(c);
        floors[size_t(c)] = std::min(widths[size_t(c)], header()->sectionSizeHint(c));
        total += widths[size_t(c)];
    }
    const int rows = topLevelItemCount();
    const int rowHeight = rows > 0 ? sizeHintForRow(0) : 0;
    // Rows that will pass the bottom bring the vertical scroll bar, which
    // the viewport has not yet given room to while the list is filled.
    const bool barToCome = verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && !verticalScrollBar()->isVisible();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    int room = viewport()->width();
    if (barToCome && rows * rowHeight > viewport()->height())
        room -= bar;
    const bool wrap = total > room;
    setWordWrap(wrap);
    if (!wrap || rowHeight <= 0)
        return;
    if (!dynamic_cast<BreakAnywhereDelegate*>(itemDelegate()))
        setItemDelegate(new BreakAnywhereDelegate(this));

    // The widest columns narrowed alike to the highest cap at which all fit,
    // then the height the rows' texts need, broken into lines, above one
    // line: measured, as the widths were, on the rows the view can show.
    const QFontMetrics metrics(font());
    const int measured = std::min(rows, viewport()->height() / rowHeight + 1);
    const auto fit = [&](int space) {
        const auto widthAt = [&](int cap) {
            int sum = 0;
            for (size_t c = 0; c < widths.size(); ++c)
                sum += std::max(floors[c], std::min(widths[c], cap));
            return sum;
        };
        int low = 0;
        int high = *std::max_element(widths.begin(), widths.end());
        while (low < high) {
            const int cap = (low + high + 1) / 2;
            if (widthAt(cap) <= space)
                low = cap;
            else
                high = cap - 1;
        }
        for (int c = 0; c < count; ++c)
            setColumnWidth(c, std::max(floors[size_t(c)], std::min(widths[size_t(c)], low)));
        int extra = 0;
        for (int r = 0; r < measured; ++r) {
            for (int c = 0; c < count; ++c) {
                const QModelIndex index = model()->index(r, c);
                const QString text = index.data(Qt::DisplayRole).toString();
                const int oneLine = metrics.horizontalAdvance(text);
                const int textRoom = columnWidth(c) - (sizeHintForIndex(index).width() - oneLine);
                if (text.isEmpty() || textRoom <= 0 || oneLine <= textRoom)
                    continue;
                extra = std::max(extra, WrappedHeight(text, font(), textRoom) - metrics.height());
            }
        }
        return extra;
    };
    int extra = fit(room);
    // Rows grown taller may pass the bottom only now.
    if (barToCome && room == viewport()->width() && rows * (rowHeight + extra) > viewport()->height())
        extra = fit(room - bar);
    if (extra <= 0)
        return;
    // The view measures a row on one line: each row is given the taller
    // height. (A size hint needs a width: the first column's, as measured.)
    const QSize tall(widths.front(), rowHeight + extra);
    for (int r = 0; r < rows; ++r)
        topLevelItem(r)->setSizeHint(0, tall);
    doItemsLayout();
}

void KeyedTreeWidget::ClearItems()
{
    items_.clear();
    clear();
}
