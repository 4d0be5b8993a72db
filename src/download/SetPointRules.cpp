/*
 * Picks the message for a set point rule that a gas breaks and fills in the values concerned. Each
 * function asks OptionChecks first and returns an empty string when the check passes. Only after a
 * refusal is a message chosen, by the direction of the alarm or by the bound passed.
 */
#include "download/SetPointRules.h"

#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "model/OptionChecks.h"
#include "model/clsInstrument.h"

namespace SetPointRules {

namespace {

// These four names give the faulty position, not the wanted one.
constexpr int WarningAboveAlarm = 22410;
constexpr int AlarmBelowWarning = 22411;
constexpr int WarningBelowAlarm = 22412;
constexpr int AlarmAboveWarning = 22413;
constexpr int AutoCalBelow = 22414;
constexpr int AutoCalAbove = 22415;
constexpr int OrderFault = 22416;
constexpr int FallingOxygenOrderFault = 22417;

QString shown(const clsInstrument& model, int gas, float value)
{
    return modGasCommon::ValueText(value, model.GasPoint(gas));
}

// A falling-oxygen alarm warns above its alarm point; every other gas below.
bool warnsAbove(const clsInstrument& model, int gas)
{
    return gas == 1 && model.AlarmO2() == 1;
}

} // namespace

QString WarningCellRule(const clsInstrument& model, int gas)
{
    if (OptionChecks::CheckAlarmOrder(model, gas))
        return {};
    // The value shown is the alarm point: a falling-oxygen warning of 19.0 refused against an
    // alarm of 19.5 gives WarningBelowAlarm with 19.5.
    return modMain::LoadResText(warnsAbove(model, gas) ? WarningBelowAlarm : WarningAboveAlarm,
                                {shown(model, gas, model.Alarm(gas))});
}

QString AlarmCellRule(const clsInstrument& model, int gas)
{
    if (OptionChecks::CheckAlarmOrder(model, gas))
        return {};
    return modMain::LoadResText(warnsAbove(model, gas) ? AlarmAboveWarning : AlarmBelowWarning,
                                {shown(model, gas, model.Warning(gas))});
}

QString AutoCalCellRule(const clsInstrument& model, int gas)
{
    const float value = model.AutoCalib(gas);
    if (OptionChecks::CheckAutoCalRange(model, gas, value))
        return {};
    const OptionChecks::AcceptedRange range = OptionChecks::AutoCalRange(model, gas);
    if (range.high && value > *range.high)
        return modMain::LoadResText(AutoCalAbove, {shown(model, gas, *range.high)});
    // A refused value that is not above an upper bound is told against the lower one, shown as 0
    // when the range has none.
    return modMain::LoadResText(AutoCalBelow, {shown(model, gas, range.low.value_or(0.0f))});
}

QString AlarmOrderFault(const clsInstrument& model, int gas)
{
    if (OptionChecks::CheckAlarmOrder(model, gas))
        return {};
    // Argument order matters: warning first, then alarm.
    return modMain::LoadResText(warnsAbove(model, gas) ? FallingOxygenOrderFault : OrderFault,
                                {shown(model, gas, model.Warning(gas)), shown(model, gas, model.Alarm(gas))});
}

} // namespace SetPointRules
