#include "datatree/NodeWhere.h"

#include "app/KeyedTreeWidget.h"
#include "common/SharedFunctions.h"
#include "datatree/TreeKeys.h"

namespace NodeWhere {

QString ShownExpression(QChar groupingLetter)
{
    // BlankToDashes in SQL: blanks trimmed, an empty or missing value shown
    // as the placeholder of its kind.
    return QStringLiteral("COALESCE(NULLIF(TRIM(%1), ''), ?)").arg(TreeKeys::GroupingColumn(groupingLetter));
}

NodeClause GroupClause(QChar letter, const QString& shownText)
{
    if (!TreeKeys::IsGroupingLetter(letter))
        return {};
    NodeClause clause;
    clause.sql = QStringLiteral("(%1 COLLATE NOCASE) = ?").arg(ShownExpression(letter));
    clause.values = {modMain::BlankToDashes(QString(), TreeKeys::PlaceholderKind(letter)), shownText};
    return clause;
}

NodeClause KindClause(int logKind)
{
    return {QStringLiteral("Types = ?"), {logKind}};
}

NodeClause Join(const NodeClause& first, const NodeClause& second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    NodeClause joined;
    joined.sql = first.sql + QStringLiteral(" And ") + second.sql;
    joined.values = first.values + second.values;
    return joined;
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
            own = GroupClause(letter, node->text(0));
        } else if (const TreeKeys::KindInfo* kind = TreeKeys::ByFolderLetter(letter)) {
            own = KindClause(kind->logKind);
        } else {
            // Item keys never stand in the tree; anything else selects nothing.
            return {};
        }
        result = Join(result, own);
    }
    return result;
}

} // namespace NodeWhere
