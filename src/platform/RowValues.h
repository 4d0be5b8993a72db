#pragma once
// Reading one column of the current row of a query, the one way every stored
// row is read: a Null, or a value that reads as nothing of the kind asked for,
// gives nullopt, and the caller says what stands in its place. The
// conversions are Qt's, so a text column holding a number reads as that
// number and a fraction read as a whole number rounds to the nearest.
#include <QString>

#include <optional>

class Rows;

namespace RowValues {

// The column as text; nullopt only for a Null.
std::optional<QString> text(const Rows& rows, const QString& column);

// The column as a finite number; nullopt for a Null, a value that reads as
// no number, or an infinite or undefined one.
std::optional<double> number(const Rows& rows, const QString& column);
// The same within the range of a single-precision number.
std::optional<float> single(const Rows& rows, const QString& column);

// The column as a whole number (a half away from zero); nullopt for a Null
// or a value that reads as no number.
std::optional<qint64> whole(const Rows& rows, const QString& column);

// A date column as days since 1899-12-30; nullopt for a Null or a text that
// is no date.
std::optional<double> date(const Rows& rows, const QString& column);

// A Yes/No column: any whole number other than 0 is true (older files hold
// -1, this program 1), as are the texts "true" and "false" in any case;
// nullopt for a Null and any other value.
std::optional<bool> flag(const Rows& rows, const QString& column);

} // namespace RowValues
