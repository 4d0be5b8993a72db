#include "platform/RowValues.h"

#include "platform/Rows.h"

#include <cmath>
#include <limits>

namespace RowValues {

std::optional<QString> text(const Rows& rows, const QString& column)
{
    const QVariant value = rows.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

std::optional<double> number(const Rows& rows, const QString& column)
{
    const QVariant value = rows.value(column);
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<float> single(const Rows& rows, const QString& column)
{
    const std::optional<double> v = number(rows, column);
    if (!v || std::fabs(*v) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(*v);
}

std::optional<qint64> whole(const Rows& rows, const QString& column)
{
    const QVariant value = rows.value(column);
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 v = value.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<double> date(const Rows& rows, const QString& column)
{
    return rows.date(column);
}

std::optional<bool> flag(const Rows& rows, const QString& column)
{
    const QVariant value = rows.value(column);
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (ok)
        return number != 0;
    const QString word = value.toString().trimmed();
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

} // namespace RowValues
