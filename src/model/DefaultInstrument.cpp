/*
 * Builds an instrument model out of the plain default values of the settings, handing each one to
 * the matching setter of a fresh clsInstrument and returning the result by value.
 */
#include "model/DefaultInstrument.h"

clsInstrument DefaultInstrument(const DefaultModelValues& values)
{
    clsInstrument m;
    m.setCalLimit(values.CalLimit);
    m.setLcdBackLight(values.LcdBackLight);
    m.setAlarmMode(values.AlarmMode);
    m.setIntervals(values.Intervals);
    m.setDispCalLimit(values.DispCalLimit);
    m.setCalCheck(values.CalCheck);
    m.setLogOverWrite(values.LogOverWrite);
    m.setFlowValue(values.FlowValue);
    m.setAlarmO2(values.AlarmO2);
    m.setAutoZero(values.AutoZero);
    m.setDemandZero(values.DemandZero);

    // Slots count from 0, so gas 1 sits at index 0; the slots after it stay as the constructor
    // made them.
    constexpr int gas1 = 0;
    m.setGasName(gas1, values.GasName);
    m.setGasEnabled(gas1, values.GasEnabled);
    m.setGasPoint(gas1, values.GasPoint);
    m.setGasUnit(gas1, values.GasUnit);
    m.setWarning(gas1, values.Warning);
    m.setAlarm(gas1, values.Alarm);
    m.setStel(gas1, values.Stel);
    m.setTwa(gas1, values.Twa);
    m.setGasDesit(gas1, values.GasDesit);
    m.setGasFullScale(gas1, values.GasFullScale);
    m.setAutoCalib(gas1, values.AutoCalib);
    return m;
}
