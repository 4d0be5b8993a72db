#include "app/KeyedTreeWidget.h"

#include <QHeaderView>

#include <algorithm>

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

void KeyedTreeWidget::ClearItems()
{
    items_.clear();
    clear();
}
