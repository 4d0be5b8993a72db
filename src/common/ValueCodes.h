#pragma once
// Negative codes held in place of a reading, limit or event where no number
// can be given. They are stored in the database and in trend files, so the
// numbers never change.
namespace SpecialValue {

constexpr int NoData = -101;
constexpr int Normal = -102;
constexpr int Warning = -103;
constexpr int Alarm = -104;
constexpr int Stel = -105;
constexpr int Twa = -106;
constexpr int Over = -107;
// Marker words of the instrument memory: FE FE and DD DD.
constexpr int MarkerFE = -118;
constexpr int MarkerDD = -121;
// Failures of the first group (-130 to -137) and of the second (-150 to -157);
// -158 is the second group back to normal.
constexpr int FailAir = -130;
constexpr int FailFirstLast = -137;
constexpr int FailAlkaline = -150;
constexpr int FailSecondNormal = -158;
// Operation words (-170 to -180); three of them name the unit of a mode.
constexpr int CalOn = -170;
constexpr int UnitLel = -173;
constexpr int UnitPpm = -174;
constexpr int UnitVol = -175;
constexpr int OperationLast = -180;
// Ends of alarm states (-193 to -197).
constexpr int EndWarning = -193;
constexpr int EndOver = -197;

// Raw 16-bit words that may reach a display unconverted.
constexpr int RawWordDD = 56797; // DD DD
constexpr int RawWordFF07 = 65287;
constexpr int RawWordFF = 65535;

// A written 0 in a trend file.
constexpr int StoredZero = -100;

} // namespace SpecialValue
