#pragma once
// Factory layout of the option grid: the operator's tick or untick of a
// gas's Enable box switches that sensor on (choosing its gas from the gas
// table) or off (clearing its set points), after asking.
#include <functional>
#include <optional>

class frmMain;

namespace OptionSensorSwitch {

// The gas select dialog for a channel: the chosen candidate, or nullopt
// when the operator cancelled. Unset, switching a sensor on is cancelled.
inline std::function<std::optional<int>(int gas)> SelectGas;

// After the operator changed the Enable box of the grid row; the page is
// rebuilt from the model where the model changed.
void AfterToggle(frmMain& window, int row);

} // namespace OptionSensorSwitch
