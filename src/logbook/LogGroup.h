#pragma once
// The condition on Log_Head that selects a group of stored logs: the logs
// below a node of the stored-data tree, a kind, or one log. It carries `?`
// placeholders and the values to bind, so a station ID such as
//  x' Or 'a'='a  selects only its own group. A grouping compares the column
// as the tree shows it (trimmed, the placeholder for an empty value, without
// regard to case), so a node always selects exactly the logs it was built
// from.
#include "logbook/LogKind.h"

#include <QString>
#include <QVariantList>

struct NodeClause {
    // The condition without "Where"; empty for "no group": callers must treat
    // the root on its own and never run an empty condition as "everything".
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
};

namespace LogGroup {

// The identity and month columns the tree groups by.
enum class Column { SerialNo, StationID, UserID, FolderID };

// The logs whose column, as the tree shows it, is `shownText`.
NodeClause ByShownValue(Column column, const QString& shownText);
// The logs of one kind (Log_Head.Types).
NodeClause OfKind(LogKind logKind);
// The logs of the kinds that keep their samples in a trend file.
NodeClause WithTrendFile();
// One stored log of a kind: a stale number of another kind selects nothing.
NodeClause OneLog(LogKind logKind, qint64 seqNo);
// "a And b": both conditions with their values in order.
NodeClause Join(const NodeClause& first, const NodeClause& second);

} // namespace LogGroup
