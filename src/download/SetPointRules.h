#pragma once
// The rules of the gas set points in the operator's words: what a cell
// marked red on the option page breaks, and why Update refuses to send. The
// checks themselves are OptionChecks'; each rule is worded here alone.
#include <QString>

class clsInstrument;

namespace SetPointRules {

// The rule the warning or the alarm cell of the gas breaks, naming the other
// point; "" while the two are in order (OptionChecks::CheckAlarmOrder).
QString WarningCellRule(const clsInstrument& model, int gas);
QString AlarmCellRule(const clsInstrument& model, int gas);
// The bound the stored auto-calibration value passes; "" while it fits
// (OptionChecks::CheckAutoCalRange).
QString AutoCalCellRule(const clsInstrument& model, int gas);
// The two points and the rule they break together, for the box that
// refuses Update; "" while they are in order.
QString AlarmOrderFault(const clsInstrument& model, int gas);

} // namespace SetPointRules
