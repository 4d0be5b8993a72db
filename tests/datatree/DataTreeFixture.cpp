/*
 * Flattens a tree widget into text lines, visiting each top-level item depth first, so that a
 * node's line stands directly before those of its children.
 */
#include "DataTreeFixture.h"

#include "app/KeyedTreeWidget.h"
#include "common/SharedFunctions.h"

namespace {

void outlineOf(const QTreeWidgetItem* item, int depth, QStringList& lines)
{
    // The letter is the last word of the node's key.
    lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0) + QStringLiteral(" (")
            + modMain::LastWord(KeyedTreeWidget::KeyOf(item)) + QLatin1Char(')');
    for (int i = 0; i < item->childCount(); ++i)
        outlineOf(item->child(i), depth + 1, lines);
}

} // namespace

QStringList Outline(const KeyedTreeWidget& tree)
{
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        outlineOf(tree.topLevelItem(i), 0, lines);
    return lines;
}
