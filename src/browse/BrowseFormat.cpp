/*
 * Formats dates and gas readings for the log browser. Dates are split into a day and a second of
 * the day, so that DateTexts converts a day once and then adds only the time for each row.
 * Readings go through a GasView, a copy of the gas settings taken from the record once, and get a
 * unit only if their text is a number.
 */
#include "browse/BrowseFormat.h"

#include "common/GasCommon.h"
#include "common/NumberText.h"
#include "common/SharedFunctions.h"
#include "logbook/LogRecordFields.h"
#include "platform/OleDate.h"
#include "records/trend/RawExport.h"

#include <cmath>

namespace BrowseFormat {

namespace {
constexpr qint64 SecondsPerDay = 86400;
// Years 100 to 9999 in date values, as OleDate converts them.
constexpr double FirstDay = -657434.0;
constexpr double LastDay = 2958465.0;

// Works for 0 to 99 only; a larger number would give a character that is not a digit.
void appendTwo(QString& text, int n)
{
    text.append(QLatin1Char(char('0' + n / 10)));
    text.append(QLatin1Char(char('0' + n % 10)));
}
} // namespace

bool splitDate(double oleDate, DayAndSeconds& out)
{
    // Only dates on or after the epoch split by plain division; the rest
    // (never written by the instrument) go the long way.
    if (!std::isfinite(oleDate) || oleDate < 0.0 || oleDate > LastDay)
        return false;
    // Rounded to whole seconds before splitting, so a moment just short of midnight moves to the
    // next day instead of showing 24:00:00. For example, 0.999999 gives 86400 seconds, thus day 1
    // and second 0, and 1.5 gives day 1 and second 43200.
    const qint64 total = std::llround(oleDate * double(SecondsPerDay));
    out.day = total / SecondsPerDay;
    out.seconds = int(total % SecondsPerDay);
    return true;
}

// Expects seconds within one day, as splitDate delivers them: 45296 becomes 12:34:56.
QString timeOfDay(int seconds)
{
    QString text;
    text.reserve(8);
    appendTwo(text, seconds / 3600);
    text.append(QLatin1Char(':'));
    appendTwo(text, (seconds / 60) % 60);
    text.append(QLatin1Char(':'));
    appendTwo(text, seconds % 60);
    return text;
}

QString DateTexts::general(double oleDate)
{
    DayAndSeconds split;
    if (!splitDate(oleDate, split)) {
        const QDateTime moment = OleDate::toDateTime(oleDate);
        return moment.isValid() ? modMain::GeneralDateText(moment) : QString();
    }
    // Rows mostly follow each other within a day, so the costly conversion runs only when the day
    // changes.
    if (split.day != generalDay_) {
        // The shared general date of the day's midnight is the day alone.
        generalPart_ = modMain::GeneralDateText(OleDate::toDateTime(double(split.day)));
        generalDay_ = split.day;
    }
    if (split.seconds == 0)
        return generalPart_;
    return generalPart_ + QLatin1Char(' ') + timeOfDay(split.seconds);
}

QString DateTexts::exportText(double oleDate)
{
    DayAndSeconds split;
    if (!splitDate(oleDate, split))
        return RawExport::exportDateText(oleDate);
    if (split.day != exportDay_) {
        const QString midnight = RawExport::exportDateText(double(split.day));
        // Cuts the eight characters of the midnight time and keeps whatever stands between date
        // and time, so the export text of midnight must end in HH:MM:SS.
        exportPart_ = midnight.left(midnight.size() - 8);
        exportDay_ = split.day;
    }
    return exportPart_ + timeOfDay(split.seconds);
}

GasView GasView::of(const GasInfoSource& record, int gas)
{
    GasView view;
    const QVariant full = record.GasListInfo(gas, GasInfoIndex::Full);
    // A setting the record does not have becomes -101, as for ratio and max below, and not the 0
    // that an invalid QVariant would convert to.
    view.full = full.isValid() ? full.toFloat() : -101.0f;
    view.point = record.GasListInfo(gas, GasInfoIndex::Point).toInt();
    view.unit = record.GasListInfo(gas, GasInfoIndex::Unit).toString();
    const QVariant ratio = record.GasListInfo(gas, GasInfoIndex::Ratio);
    view.ratio = ratio.isValid() ? ratio.toFloat() : -101.0f;
    const QVariant max = record.GasListInfo(gas, GasInfoIndex::Max);
    view.max = max.isValid() ? max.toFloat() : -101.0f;
    view.enabled = record.GasListInfo(gas, GasInfoIndex::Enable).toBool();
    return view;
}

QString fullScaleText(float value, const GasView& gas)
{
    return modGasCommon::OverText(modGasCommon::ValueText(value, gas.point), gas.full);
}

QString unitSuffix(int mode, const GasView& gas)
{
    return modGasCommon::UnitSuffix(mode, gas.ratio, 0.0f, gas.full, QString(), gas.unit);
}

QString readingText(float value, int mode, const GasView& gas)
{
    const QString text = fullScaleText(value, gas);
    // The full-scale text need not be a number, and then it stands without a unit.
    if (NumberText::isNumeric(text))
        return text + unitSuffix(mode, gas);
    return text;
}

QString withUnit(const QString& text, const QString& unit)
{
    // Puts a blank before the unit, so "12" with "ppm" gives "12 ppm", while dashes come back
    // unchanged.
    if (NumberText::isNumeric(text))
        return text + QLatin1Char(' ') + unit;
    return text;
}

} // namespace BrowseFormat
