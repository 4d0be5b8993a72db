#pragma once
// The checks of the gas set points and the auto-calibration (span gas)
// value that the option page and its Update command apply before anything
// is sent to the instrument. They read the model only and change nothing.
#include <QtGlobal>

#include <optional>

class clsInstrument;

namespace OptionChecks {

// Set-point kinds, also the option grid's value columns in its standard layout.
enum SetPointKind : int { WarningKind = 1, AlarmKind = 2, StelKind = 3, TwaKind = 4 };

// Default span limits by gas index, for a gas without a warning point or an
// oxygen channel in alarm mode 2.
float DefaultAutoCalLimit(int gas);

// The values an entry may take: between the bounds, a missing bound open;
// none at all where `any` is false.
struct AcceptedRange {
    bool any = false;
    std::optional<float> low;
    std::optional<float> high;
    bool contains(float v) const;
};

// The values set point `setPoint` (a SetPointKind) of gas `gas` takes.
AcceptedRange SetPointRange(const clsInstrument& model, int gas, int setPoint);
// The values at or above 0 the auto-calibration value of the gas takes.
AcceptedRange AutoCalRange(const clsInstrument& model, int gas);

// True when v is allowed for set point `setPoint` (a SetPointKind; any other
// number is refused) of gas `gas` (bounds inclusive).
bool CheckSetPointRange(const clsInstrument& model, int gas, float v, int setPoint);
// True when the stored warning and alarm points of the gas are in order, or
// either is not set (negative).
bool CheckAlarmOrder(const clsInstrument& model, int gas);
// True when v is an acceptable auto-calibration value for the gas; a not-set
// (negative) value always is.
bool CheckAutoCalRange(const clsInstrument& model, int gas, float v);

} // namespace OptionChecks
