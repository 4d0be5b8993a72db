/*
 * Turns a tree node into the condition that selects its logs, by climbing from the node towards
 * the root and joining one clause for each folder on the way.
 */
#include "datatree/NodeWhere.h"

#include "app/KeyedTreeWidget.h"
#include "datatree/TreeKeys.h"

namespace NodeWhere {

NodeClause GroupClause(QChar letter, const QString& shownText)
{
    const std::optional<LogGroup::Column> column = TreeKeys::GroupingOf(letter);
    return column ? LogGroup::ByShownValue(*column, shownText) : NodeClause{};
}

NodeClause KindClause(ReportKind kind)
{
    return LogGroup::OfKind(kind.log());
}

NodeClause Join(const NodeClause& first, const NodeClause& second)
{
    return LogGroup::Join(first, second);
}

NodeClause MakeNodeWhere(const KeyedTreeWidget& tree, const QString& key)
{
    NodeClause result;
    for (const QTreeWidgetItem* node = tree.Item(key); node; node = node->parent()) {
        const QChar letter = TreeKeys::LetterOf(KeyedTreeWidget::KeyOf(node));
        if (letter == TreeKeys::RootLetter)
            break;
        NodeClause own;
        if (TreeKeys::IsGroupingLetter(letter)) {
            // The shown text is used because the key's value holds the whole escaped chain of
            // grouping texts, not this folder's text alone.
            own = GroupClause(letter, node->text(0));
        } else if (const TreeKeys::KindInfo* kind = TreeKeys::ByFolderLetter(letter)) {
            own = KindClause(kind->logKind);
        } else {
            // Item keys never stand in the tree; anything else selects nothing.
            return {};
        }
        // Conditions run from the node upwards: a type folder under a month under a serial number
        // gives type, month, serial number.
        result = Join(result, own);
    }
    return result;
}

} // namespace NodeWhere
