#pragma once
// The header fields and gas descriptions that every log record holds, with the
// index-addressed access (GasBaseInfo, GasListInfo) through which pages,
// reports and exports read them.
//
// Variants: texts are QString, whole numbers int, single-precision values
// float, dates the OLE double (days since 1899-12-30) and Enable a bool.
// An index that names no field reads as an invalid QVariant.
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace BaseInfoIndex {
enum : int {
    Names = 0,
    LogNo = 1,
    Dates = 2,
    Last = 3,
    UserID = 4,
    StationID = 5,
    SerialNo = 6,
    FolderID = 7,
    Interval = 8,
    Sampling = 9,
    Dcount = 10,
    LunchBreak = 11,
    LEL_lo = 12,
    LEL_hi = 13,
    ppm_lo = 14,
    ppm_hi = 15,
    vol_lo = 16,
    vol_hi = 17,
};
} // namespace BaseInfoIndex

namespace GasInfoIndex {
enum : int {
    Name = 0,
    Full = 1,
    Desit = 2,
    Point = 3,
    Unit = 4,
    Max = 5,
    Min = 6,
    Avr = 7,
    MaxDate = 8,
    MinDate = 9,
    Enable = 10,
    Warning = 11,
    Alarm = 12,
    Stel = 13,
    Twa = 14,
    Ratio = 15,
};
} // namespace GasInfoIndex

// The value held in place of a missing reading, limit or description.
constexpr float NoData = -101.0f;

// Loose conversions used by the index setters: a number or a text that reads
// as one; a date value (QDateTime, QDate, an OLE double or SQL date text).
std::optional<double> variantNumber(const QVariant& value);
std::optional<double> variantDate(const QVariant& value);

struct LogHeaderFields {
    QString Names;
    qint32 LogNo = 0;
    double Dates = 2.0; // 1900-01-01
    // Identity texts are always held as modMain::BlankToDashes gives them.
    QString UserID;
    QString StationID;
    QString SerialNo;
    QString FolderID;
    qint32 Interval = 0;
    qint16 Sampling = 0;
    qint32 Dcount = 0;
    qint16 LunchBreak = 0;
    // LEL_lo, LEL_hi, ppm_lo, ppm_hi, vol_lo, vol_hi.
    std::array<qint32, 6> Ranges{};

    LogHeaderFields();
    // Back to the cleared state; LogNo keeps its value.
    void clear();

    QVariant get(int index) const;
    // Ignores an index that names no field and a value of the wrong kind.
    void set(int index, const QVariant& value);
};

struct LogGasSlot {
    QString Name;
    float Full = NoData;
    float Desit = NoData;
    qint16 Point = -101;
    QString Unit;
    float Max = NoData;
    float Min = NoData;
    float Avr = NoData;
    double MaxDate = 2.0;
    double MinDate = 2.0;
    bool Enable = false;
    float Warning = NoData;
    float Alarm = NoData;
    float Stel = NoData;
    float Twa = NoData;
    float Ratio = NoData;

    void clear() { *this = LogGasSlot(); }

    QVariant get(int index) const;
    // Ignores an index outside 0..15 and a value of the wrong kind.
    void set(int index, const QVariant& value);
};

// Six gas descriptions: slots 0 to 4 are gases 1 to 5 of the database columns;
// a header may describe a sixth gas, which nothing stores.
using LogGasSlots = std::array<LogGasSlot, 6>;

// GasListInfo of a record: slots 0 to 4 are readable; others read invalid.
QVariant gasListInfo(const LogGasSlots& gases, int gas, int index);
void setGasListInfo(LogGasSlots& gases, int gas, int index, const QVariant& value);
