#pragma once
// Dates of stored rows as the data page shows them: the regional "General
// Date" of the one shared formatter; "" for a value that is no date.
#include <QFont>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace DateText {

QString General(double oleDate);
QString General(const std::optional<double>& oleDate);

// The widest text General can give in the locale's date format for the
// face: the widest day and month of a year, the widest year, and the time
// of the widest digits. A column sized for it shows every date whole,
// whichever rows are in view.
QString WidestGeneral(const QFont& font, const QLocale& locale = QLocale::system());

// The same for many dates in a row: the regional settings are read once,
// and each day's date text is made once (a folder lists many logs a day).
class GeneralFormatter {
public:
    GeneralFormatter();
    QString operator()(const std::optional<double>& oleDate) const;

private:
    QLocale locale_;
    mutable QHash<qint64, QString> days_; // Julian day to its short date text
};

} // namespace DateText
