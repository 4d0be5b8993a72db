/*
 * Works out which values a gas set point or auto-calibration value may take, given the full
 * scales, the alarm mode and the points already stored in the model. SetPointRange and
 * AutoCalRange build the bounds, and the matching Check functions only test a value against them.
 * CheckAlarmOrder stands apart and compares the two stored points with each other, so the model
 * must already hold them.
 */
#include "model/OptionChecks.h"

#include "model/clsInstrument.h"

namespace OptionChecks {

namespace {

// Single-precision bounds: a typed 20.9 is the single nearest to 20.9 and
// must pass against the same single.
constexpr float OxygenLow = 18.0f;
constexpr float OxygenHigh = 25.0f;
constexpr float OxygenModeOneHigh = 20.9f;
constexpr float ToxicHigh = 30.0f;
constexpr float OtherHigh = 200.0f;
// With a full scale of 100 the alarm point of gas 0 may go up to 60.
constexpr float AlarmShareOfFullScale = 0.6f;

bool isOxygenName(const QString& name)
{
    // The whole name as the instrument reports it: no trimming, case counts.
    return name == QLatin1String("O2") || name == QLatin1String("OXY");
}

} // namespace

float DefaultAutoCalLimit(int gas)
{
    switch (gas) {
    case 0:
        return 10.0f;
    case 1:
        return 19.5f;
    case 2:
        return 10.0f;
    case 3:
        return 25.0f;
    default:
        return 0.0f;
    }
}

// `any` is tested first: a default range has no bounds either and would otherwise accept
// everything.
bool AcceptedRange::contains(float v) const
{
    return any && (!low || v >= *low) && (!high || v <= *high);
}

AcceptedRange SetPointRange(const clsInstrument& model, int gas, int setPoint)
{
    const auto between = [](float low, float high) { return AcceptedRange{true, low, high}; };
    if (setPoint < WarningKind || setPoint > TwaKind)
        return {};
    const bool stelOrTwa = setPoint == StelKind || setPoint == TwaKind;
    switch (gas) {
    case 0:
        if (stelOrTwa)
            return {};
        if (setPoint == WarningKind)
            return {true, 0.0f, std::nullopt};
        // No lower bound, so a negative (not set) alarm point passes.
        return {true, std::nullopt, static_cast<float>(model.GasFullScale(0) * AlarmShareOfFullScale)};
    case 1:
        if (stelOrTwa)
            return {};
        switch (model.AlarmO2()) {
        case 0:
            return between(OxygenLow, OxygenHigh);
        case 1:
            return between(OxygenLow, OxygenModeOneHigh);
        case 2:
            // In mode 2 each point is limited by the other one as stored, so the answer depends on
            // which of them was written to the model first.
            if (setPoint == WarningKind)
                return {true, std::nullopt, model.Alarm(1)};
            return between(model.Warning(1), model.GasFullScale(1));
        default:
            return {};
        }
    case 2:
        return between(0.0f, ToxicHigh);
    case 3:
        return between(0.0f, OtherHigh);
    default:
        return {};
    }
}

bool CheckSetPointRange(const clsInstrument& model, int gas, float v, int setPoint)
{
    return SetPointRange(model, gas, setPoint).contains(v);
}

bool CheckAlarmOrder(const clsInstrument& model, int gas)
{
    const float warning = model.Warning(gas);
    const float alarm = model.Alarm(gas);
    // Must precede the comparisons, or an unset point would count as a very low one.
    if (warning < 0.0f || alarm < 0.0f)
        return true;
    // A falling-oxygen alarm warns above the alarm point.
    if (gas == 1 && model.AlarmO2() == 1)
        return warning >= alarm;
    return warning <= alarm;
}

AcceptedRange AutoCalRange(const clsInstrument& model, int gas)
{
    const float limit = DefaultAutoCalLimit(gas);
    const float warning = model.Warning(gas);
    // Oxygen is recognised by name here, whereas the set-point checks go by gas index 1.
    if (isOxygenName(model.GasName(gas))) {
        // Oxygen is capped from above: a warning point of 19 gives 0 to 19.
        if (model.AlarmO2() == 2 || warning < 0.0f)
            return {true, 0.0f, limit};
        return {true, 0.0f, warning};
    }
    // Other gases are bounded from below: with a warning point of 10, 10 passes and 9 does not.
    return {true, warning < 0.0f ? limit : warning, std::nullopt};
}

bool CheckAutoCalRange(const clsInstrument& model, int gas, float v)
{
    // Negative values are let through first, as each range starts at 0 or higher.
    return v < 0.0f || AutoCalRange(model, gas).contains(v);
}

} // namespace OptionChecks
