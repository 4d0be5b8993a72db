/*
 * Builds the conditions, with their bound values, that pick rows of Log_Head; it runs no query
 * itself. Only fixed column names are written into the SQL, while kinds, numbers and shown texts
 * travel as values, so their order must match that of the question marks. Join keeps this order
 * when it chains two conditions.
 */
#include "logbook/LogGroup.h"

#include "common/SharedFunctions.h"

#include <QStringList>

namespace LogGroup {

namespace {

QString columnName(Column column)
{
    switch (column) {
    case Column::SerialNo:
        return QStringLiteral("SerialNo");
    case Column::StationID:
        return QStringLiteral("StationID");
    case Column::UserID:
        return QStringLiteral("UserID");
    case Column::FolderID:
        break;
    }
    return QStringLiteral("FolderID");
}

// The BlankToDashes kind of a column; the month folder has its own.
int placeholderKind(Column column)
{
    switch (column) {
    case Column::SerialNo:
        return modMain::SerialNoKind;
    case Column::StationID:
        return modMain::StationIdKind;
    case Column::UserID:
        return modMain::UserIdKind;
    case Column::FolderID:
        break;
    }
    return 4;
}

} // namespace

NodeClause ByShownValue(Column column, const QString& shownText)
{
    // BlankToDashes in SQL: blanks trimmed, an empty or missing value shown
    // as the placeholder of its kind.
    NodeClause clause;
    // The first mark takes the placeholder, the second the shown text. A stored ' ab ' trims to
    // 'ab' and matches a shown 'AB'; a blank becomes Null through NULLIF, then the placeholder.
    clause.sql = QStringLiteral("(COALESCE(NULLIF(TRIM(%1), ''), ?) COLLATE NOCASE) = ?").arg(columnName(column));
    clause.values = {modMain::BlankToDashes(QString(), placeholderKind(column)), shownText};
    return clause;
}

NodeClause OfKind(LogKind logKind)
{
    return {QStringLiteral("Types = ?"), {logKind}};
}

NodeClause OneLog(LogKind logKind, qint64 seqNo)
{
    return {QStringLiteral("Types = ? And SeqNo = ?"), {logKind, seqNo}};
}

NodeClause WithTrendFile()
{
    NodeClause clause;
    QStringList marks;
    for (const LogKind kind : LogKinds::TrendFileKinds()) {
        marks << QStringLiteral("?");
        clause.values << int(kind);
    }
    clause.sql = QStringLiteral("Types IN (%1)").arg(marks.join(QStringLiteral(", ")));
    return clause;
}

NodeClause Join(const NodeClause& first, const NodeClause& second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    NodeClause joined;
    // Neither side gets parentheses, so a condition with a bare Or would group wrongly here.
    joined.sql = first.sql + QStringLiteral(" And ") + second.sql;
    joined.values = first.values + second.values;
    return joined;
}

} // namespace LogGroup
