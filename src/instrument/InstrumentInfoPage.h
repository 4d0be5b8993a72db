#pragma once
// The Instruments page without its widgets: which of its three states it
// is in, the identity texts, and the three grids (last calibration with its
// due days, last bump test with its due days, warning and alarm points),
// filled into display-free grid models.
#include "instrument/DueDates.h"

#include <QString>

#include <array>

class FlexGridModel;
class clsInstrument;

namespace InstrumentInfoPage {

enum class State { NotConnected, SampleData, Connected };

// Not connected while the link is idle (status 0 or 1) or the model holds no
// settings read from an instrument, unless a stored log's instrument is shown.
State ChooseState(int linkStatus, bool commFlags, bool sampleLoaded);
// Messages 5057, 5058, 5059.
QString Caption(State state);

// The value boxes of the identity frame: serial number, station ID, user ID,
// ROM number (five digits at least) and SUM; all empty when not connected.
struct IdentityTexts {
    QString serialNo;
    QString stationId;
    QString userId;
    QString romNumber;
    QString sum;
};
IdentityTexts Identity(State state, const clsInstrument& model);

// What a fill reads besides the shown model.
struct FillContext {
    State state = State::NotConnected;
    // The settings' default instrument; its gas 0 is shown when not connected.
    const clsInstrument* defaults = nullptr;
    DueDates::DueClock clock;
    // A span calibration of gas 0 runs (OpState 4 with gas 0 selected).
    bool spanOfGas0 = false;
};

// Grid columns of the due cells.
constexpr int CalibrationDueColumn = 5;
constexpr int BumpDueColumn = 4;

void FillCalibrationGrid(FlexGridModel& grid, const clsInstrument& model, const FillContext& context);
void FillBumpGrid(FlexGridModel& grid, const clsInstrument& model, const FillContext& context);
void FillSensorGrid(FlexGridModel& grid, const clsInstrument& model, const FillContext& context);

// A calibration dated within the last two hours (later than now minus two
// hours, not later than now) counts as a span that took.
bool SpanTook(double calibDate, double now);

} // namespace InstrumentInfoPage
