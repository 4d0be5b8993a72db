#pragma once
// The group of stored logs below a node of the stored-data tree: the
// grouping and type folders from the node up to the first level. The root
// and a key that names no node give an empty group.
#include "logbook/LogGroup.h"
#include "logbook/ReportKind.h"

#include <QChar>
#include <QString>

class KeyedTreeWidget;

namespace NodeWhere {

// The clause of one grouping node (S, T, U, M) with its shown text.
NodeClause GroupClause(QChar letter, const QString& shownText);
// The clause of one type folder.
NodeClause KindClause(ReportKind kind);
// "a And b": both conditions with their values in order.
NodeClause Join(const NodeClause& first, const NodeClause& second);

// The clauses of the node and of every ancestor up to the first level.
NodeClause MakeNodeWhere(const KeyedTreeWidget& tree, const QString& key);

} // namespace NodeWhere
