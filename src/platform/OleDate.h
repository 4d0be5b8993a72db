#pragma once
// Dates in memory are OLE-style doubles: whole days since 1899-12-30 in the
// integer part, the time of day in the fraction. Before the epoch the integer
// part still counts days (towards the past) while the fraction keeps counting
// the time of day forwards, so -1.25 is 1899-12-29 06:00.
//
// Every date is a plain wall-clock time with no time zone: the instrument has
// none. QDateTime values handed out are therefore in UTC and must be read as
// wall clock (toString, date(), time()); use OleDate::now() for "now".
#include <QDateTime>
#include <QString>

#include <optional>

namespace OleDate {

// 1900-01-01 00:00:00, the value that stands for "no date" in records.
constexpr double Empty = 2.0;

// Wall-clock date and time of any QDateTime (its zone is ignored).
double fromDateTime(const QDateTime& dateTime);
// Rounded to whole seconds; invalid QDateTime for non-finite values or
// values beyond the years 100 to 9999.
QDateTime toDateTime(double oleDate);
// nullopt when the parts do not form a real date and time.
std::optional<double> make(int year, int month, int day, int hour, int minute, int second);
// "YYYY-MM-DD HH:MM:SS"; empty text for a value toDateTime cannot convert.
QString toSqlText(double oleDate);
// Accepts "YYYY-MM-DD HH:MM:SS" and a bare "YYYY-MM-DD".
std::optional<double> fromSqlText(const QString& text);
double addSeconds(double oleDate, qint64 seconds);
// One date to which many second counts are added (the samples of a log): the
// date is taken apart once. at(s) is addSeconds(date, s).
class SecondsAfter {
public:
    explicit SecondsAfter(double oleDate);
    double at(qint64 seconds) const;

private:
    double date_;
    std::optional<qint64> linear_;
};
// The wall-clock time of the computer now.
double now();
// Formats with a QDateTime pattern ("MM/dd HH:mm:ss"); empty text for a value
// that cannot be converted.
QString format(double oleDate, const QString& pattern);

} // namespace OleDate
