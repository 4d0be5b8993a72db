#pragma once
// Texts the Log Browse tables, summary and export share: dates in the
// regional general form and in the export form, and the value texts of a
// gas (reading with unit, statistic, limit). Tables of tens of thousands of
// rows format a date per row, so the day part of a date is kept from the
// previous row when the day has not changed.
#include <QString>

#include <cstdint>

class GasInfoSource;

namespace BrowseFormat {

// The day part and the seconds of the day of a date value; nothing for a
// date before the epoch or beyond reason.
struct DayAndSeconds {
    qint64 day = 0;
    int seconds = 0;
};
bool splitDate(double oleDate, DayAndSeconds& out);

// "HH:mm:ss" of the seconds of a day.
QString timeOfDay(int seconds);

class DateTexts {
public:
    // The regional "General Date" (modMain::GeneralDateText) of a date value.
    QString general(double oleDate);
    // "yyyy/MM/dd HH:mm:ss", the date of every export line.
    QString exportText(double oleDate);

private:
    qint64 generalDay_ = -1;
    QString generalPart_;
    qint64 exportDay_ = -1;
    QString exportPart_;
};

// Gas 0 of a record as the tables and the export read it.
struct GasView {
    float full = -101.0f;
    int point = 0;
    QString unit;
    float ratio = -101.0f;
    float max = -101.0f;
    bool enabled = false;
    static GasView of(const GasInfoSource& record, int gas = 0);
};

// ValueText with the gas's decimals, passed through OverText with its full
// scale.
QString fullScaleText(float value, const GasView& gas);
// The unit suffix of a display mode (-173, -174, -175) for the gas.
QString unitSuffix(int mode, const GasView& gas);
// A reading of a table row: the full-scale text, and when it is a number the
// unit suffix of the mode.
QString readingText(float value, int mode, const GasView& gas);
// A number text followed by a blank and the unit; a word unchanged.
QString withUnit(const QString& text, const QString& unit);

} // namespace BrowseFormat
