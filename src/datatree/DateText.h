#pragma once
// Dates of stored rows as the data page shows them: the regional "General
// Date" of the one shared formatter; "" for a value that is no date.
#include <QString>
#include <QVariant>

#include <optional>

namespace DateText {

QString General(double oleDate);
QString General(const std::optional<double>& oleDate);

} // namespace DateText
