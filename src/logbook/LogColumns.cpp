#include "logbook/LogColumns.h"

#include "platform/RowValues.h"
#include "platform/Rows.h"

namespace LogColumns {

QString text(const Rows& rows, const QString& column)
{
    return RowValues::text(rows, column).value_or(QString());
}

std::optional<float> number(const Rows& rows, const QString& column)
{
    return RowValues::single(rows, column);
}

float number(const Rows& rows, const QString& column, float missing)
{
    return number(rows, column).value_or(missing);
}

qint64 whole(const Rows& rows, const QString& column, qint64 missing)
{
    return RowValues::whole(rows, column).value_or(missing);
}

std::optional<qint64> wholeOrNull(const Rows& rows, const QString& column)
{
    if (rows.isNull(column))
        return std::nullopt;
    return RowValues::whole(rows, column).value_or(0);
}

std::optional<double> date(const Rows& rows, const QString& column)
{
    return RowValues::date(rows, column);
}

bool flag(const Rows& rows, const QString& column)
{
    return flagOrNull(rows, column).value_or(false);
}

std::optional<bool> flagOrNull(const Rows& rows, const QString& column)
{
    return RowValues::flag(rows, column);
}

} // namespace LogColumns
