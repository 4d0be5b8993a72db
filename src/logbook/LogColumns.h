#pragma once
// Reading the columns of the current row of a stored log's query, as every
// page shows them: a Null never reaches a page as a number or a flag it did
// not store. Each reads through platform/RowValues, the one reading of a
// stored value, and only says what stands in the place of a missing one.
#include <QString>

#include <optional>

class Rows;

namespace LogColumns {

// The column as text; a Null reads as an empty text.
QString text(const Rows& rows, const QString& column);

// The column as a single-precision number; nullopt for a Null or a value
// that reads as no finite number of that range.
std::optional<float> number(const Rows& rows, const QString& column);
// The same, with `missing` in place of nullopt.
float number(const Rows& rows, const QString& column, float missing);

// The column as a whole number (a fraction rounds to the nearest, a half away
// from zero); `missing` for a Null or a value that reads as no number.
qint64 whole(const Rows& rows, const QString& column, qint64 missing = 0);
// The same, but nullopt only for a Null: a value that reads as no number
// gives 0, as a stored code that is no number has always shown.
std::optional<qint64> wholeOrNull(const Rows& rows, const QString& column);

// A date column as days since 1899-12-30; nullopt for a Null or a text that
// is no date.
std::optional<double> date(const Rows& rows, const QString& column);

// A Yes/No column as stored: any whole number other than 0 is true (older
// files hold -1, this program 1), and so is the text "true"; a Null or any
// other value is false.
bool flag(const Rows& rows, const QString& column);
// The same, but nullopt for a Null or a value that is no Yes/No.
std::optional<bool> flagOrNull(const Rows& rows, const QString& column);

} // namespace LogColumns
