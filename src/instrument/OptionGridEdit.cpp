/*
 * Decides which option grid cells may be edited and turns a typed text into a stored value or a
 * refusal that names the accepted range. validateEdit maps row and column to a gas and a kind of
 * value, checks and rounds the number with the help of OptionChecks, and stores it in the model.
 * The cell text of a stored value is read back from the model, so that both agree. The grid itself
 * is not written here; the caller gets the text to show in the Outcome.
 */
#include "instrument/OptionGridEdit.h"

#include "app/FlexGridModel.h"
#include "app/UiTexts.h"
#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/NumberText.h"
#include "instrument/InstrumentGrids.h"
#include "instrument/OptionGrid.h"
#include "model/OptionChecks.h"
#include "model/clsInstrument.h"

#include <algorithm>

namespace OptionGridEdit {

namespace {

constexpr int AutoCalKind = 5;

QString shown(const clsInstrument& model, int gas, float value)
{
    return modGasCommon::ValueText(value, model.GasPoint(gas));
}

void storeSetPoint(clsInstrument& model, int gas, int kind, float value)
{
    switch (kind) {
    case OptionChecks::WarningKind:
        model.setWarning(gas, value);
        break;
    case OptionChecks::AlarmKind:
        model.setAlarm(gas, value);
        break;
    case OptionChecks::StelKind:
        model.setStel(gas, value);
        break;
    // TWA is the remaining kind: validateEdit lets only the four set point kinds through to here,
    // so a new kind needs its own case.
    default:
        model.setTwa(gas, value);
        break;
    }
}

float storedSetPoint(const clsInstrument& model, int gas, int kind)
{
    switch (kind) {
    case OptionChecks::WarningKind:
        return model.Warning(gas);
    case OptionChecks::AlarmKind:
        return model.Alarm(gas);
    case OptionChecks::StelKind:
        return model.Stel(gas);
    default:
        return model.Twa(gas);
    }
}

// The range in the cell's own notation; a negative bound (a value not set)
// leaves nothing to take below it, and none is taken below 0 anyway: a
// negative entry is rounded to 0.
QString acceptsText(const clsInstrument& model, int gas, const OptionChecks::AcceptedRange& range, bool noDataToo)
{
    using namespace UiTexts;
    const bool hasLow = range.low.has_value() && range.low.value() >= 0.0f;
    const bool hasHigh = range.high.has_value();
    const float low = hasLow ? range.low.value() : 0.0f;
    const float high = hasHigh ? range.high.value() : 0.0f;
    // Crossed bounds mean that no value fits: low 20 with high 15 gives the text for nothing
    // accepted, not a range from 20 to 15.
    if (!range.any || (hasHigh && (high < 0.0f || low > high)))
        return modMain::LoadResText(TextAcceptedNothing);
    const auto number = [&](float v) { return QVariant(shown(model, gas, v)); };
    if (hasLow && hasHigh)
        return modMain::LoadResText(noDataToo ? TextAcceptedBetweenOrNoData : TextAcceptedBetween,
                                    {number(low), number(high)});
    if (hasHigh)
        return modMain::LoadResText(TextAcceptedUpTo, {number(high)});
    return modMain::LoadResText(TextAcceptedFrom, {number(low)});
}

Outcome refused(const QString& text, const QString& accepts = {})
{
    return {false, text, accepts};
}

} // namespace

bool MayEdit(const FlexGridModel& grid, int row, int col)
{
    // Bounds are tested before the colour is read; column 0 holds the gas caption.
    if (row < OptionGrid::GasRow || col < 1 || row >= grid.Rows() || col >= grid.Cols())
        return false;
    return grid.CellBackColorAt(row, col) != FlexGridModel::FixedBackColor;
}

Outcome validateEdit(clsInstrument& model, int row, int col, const QString& text, bool factory)
{
    const int gas = OptionGrid::GasOfRow(row);
    if (gas < 0 || gas >= clsInstrument::UsedSlots)
        return refused(text);
    // The Enable column pushes the values one place right: column 6 is kind 5 in the factory
    // layout, as column 5 is in the plain one.
    const int kind = factory ? col - 1 : col;
    const QString trimmed = text.trimmed();
    const std::optional<double> number = NumberText::toNumber(trimmed);

    if (factory && col == OptionGrid::EnableColumn) {
        // The sensor box itself: its state is handled after the edit.
        if (trimmed.isEmpty())
            return {true, InstrumentGrids::Dashes, {}};
        // A number or dashes is passed back as typed and the model stays untouched; other text is
        // refused without an accepted range.
        if (number || trimmed.contains(QStringLiteral("--")))
            return {true, text, {}};
        return refused(text);
    }
    if (kind < OptionChecks::WarningKind || kind > AutoCalKind)
        return refused(text);

    if (kind == AutoCalKind) {
        Outcome outcome;
        if (trimmed.isEmpty() || (!number && trimmed.contains(QStringLiteral("--")))) {
            // The one value that may be cleared: "no data".
            model.setAutoCalib(gas, clsInstrument::NoData);
            outcome.accepted = true;
        } else if (number) {
            const float v = float(*number);
            // The typed number is checked as it stands and rounded only when it is stored, the
            // reverse of the set points further down.
            outcome.accepted =
                v >= 0.0f && v <= model.GasFullScale(gas) && OptionChecks::CheckAutoCalRange(model, gas, v);
            if (outcome.accepted)
                model.setAutoCalib(gas, modGasCommon::RoundToStep(v, model.GasDesit(gas)));
        }
        // The factory layout shows the stored value again even when refused.
        if (outcome.accepted || factory || trimmed.isEmpty())
            outcome.text = shown(model, gas, model.AutoCalib(gas));
        else
            outcome.text = text;
        if (!outcome.accepted) {
            OptionChecks::AcceptedRange range = OptionChecks::AutoCalRange(model, gas);
            // The full scale caps the range told to the operator, as it caps the check above: a
            // limit of 120 on a scale of 100 is shown as 100.
            range.high = std::min(range.high.value_or(model.GasFullScale(gas)), model.GasFullScale(gas));
            outcome.accepts = acceptsText(model, gas, range, true);
        }
        return outcome;
    }

    // Warning, alarm, STEL and TWA cannot be cleared from the grid.
    const QString accepts = acceptsText(model, gas, OptionChecks::SetPointRange(model, gas, kind), false);
    if (trimmed.isEmpty())
        return refused(InstrumentGrids::Dashes, accepts);
    if (!number)
        return refused(text, accepts);
    // Rounding comes first, so the range and length checks see the very number that is stored.
    const float rounded = modGasCommon::RoundToStep(float(*number), model.GasDesit(gas));
    if (!OptionChecks::CheckSetPointRange(model, gas, rounded, kind))
        return refused(text, accepts);
    // The instrument takes a set point as five characters: a longer number
    // would arrive cut to its last five.
    if (!modGasCommon::FitsValue5(rounded, model.GasPoint(gas)))
        return refused(text, accepts);
    storeSetPoint(model, gas, kind, rounded);
    return {true, shown(model, gas, storedSetPoint(model, gas, kind)), {}};
}

} // namespace OptionGridEdit
