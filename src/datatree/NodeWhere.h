#pragma once
// The condition on Log_Head that selects the stored logs below a node of the
// stored-data tree. It carries `?` placeholders and the values to bind, so a
// station ID such as  x' Or 'a'='a  selects only its own group. Grouping
// nodes compare the column as the tree shows it (trimmed, the placeholder
// for an empty value, without regard to case), so a node always selects
// exactly the logs it was built from.
#include <QChar>
#include <QString>
#include <QVariantList>

class KeyedTreeWidget;

struct NodeClause {
    // The condition without "Where"; empty for the root and for a key that
    // names no node: callers must treat the root on its own and never run
    // an empty condition as "everything".
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
};

namespace NodeWhere {

// The clause of one grouping node (S, T, U, M) with its shown text.
NodeClause GroupClause(QChar letter, const QString& shownText);
// The clause of one type folder.
NodeClause KindClause(int logKind);
// "a And b": both conditions with their values in order.
NodeClause Join(const NodeClause& first, const NodeClause& second);

// The clauses of the node and of every ancestor up to the first level.
NodeClause MakeNodeWhere(const KeyedTreeWidget& tree, const QString& key);

// The column's value as the tree shows it: SQL text with one placeholder
// for the placeholder text, which ShownValues gives.
QString ShownExpression(QChar groupingLetter);

} // namespace NodeWhere
