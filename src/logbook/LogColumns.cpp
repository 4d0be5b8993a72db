#include "logbook/LogColumns.h"

#include "platform/Rows.h"

namespace LogColumns {

namespace {

bool flagOf(const QVariant& value)
{
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (ok)
        return number != 0;
    return value.toBool();
}

} // namespace

QString text(const Rows& rows, const QString& column)
{
    const QVariant value = rows.value(column);
    return value.isNull() ? QString() : value.toString();
}

std::optional<float> number(const Rows& rows, const QString& column)
{
    bool ok = false;
    const double value = rows.value(column).toDouble(&ok);
    return ok ? std::optional<float>(float(value)) : std::nullopt;
}

float number(const Rows& rows, const QString& column, float missing)
{
    return number(rows, column).value_or(missing);
}

qint64 whole(const Rows& rows, const QString& column, qint64 missing)
{
    bool ok = false;
    const qint64 value = rows.value(column).toLongLong(&ok);
    return ok ? value : missing;
}

std::optional<qint64> wholeOrNull(const Rows& rows, const QString& column)
{
    const QVariant value = rows.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

std::optional<double> date(const Rows& rows, const QString& column)
{
    return rows.date(column);
}

bool flag(const Rows& rows, const QString& column)
{
    return flagOrNull(rows, column).value_or(false);
}

std::optional<bool> flagOrNull(const Rows& rows, const QString& column)
{
    const QVariant value = rows.value(column);
    if (value.isNull())
        return std::nullopt;
    return flagOf(value);
}

} // namespace LogColumns
