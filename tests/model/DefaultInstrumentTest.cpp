// The default instrument model built from the settings' values: the values
// before the settings file is read are those of a new model (the two are
// written in different folders and must not drift apart), and every value
// reaches its member (gas 1 in slot 0).
#include "model/DefaultInstrument.h"

#include <gtest/gtest.h>

namespace {

// One comparable row of what the settings keep of the default model.
struct Kept {
    qint16 calLimit, lcdBackLight, alarmMode, intervals, dispCalLimit, calCheck;
    qint16 logOverWrite, flowValue, alarmO2, autoZero, demandZero;
    QString gasName, gasUnit;
    bool gasEnabled;
    qint16 gasPoint;
    float warning, alarm, stel, twa, gasDesit, gasFullScale, autoCalib;

    bool operator==(const Kept&) const = default;
};

Kept keptOf(const clsInstrument& m)
{
    return {m.CalLimit(),     m.LcdBackLight(), m.AlarmMode(),     m.Intervals(), m.DispCalLimit(), m.CalCheck(),
            m.LogOverWrite(), m.FlowValue(),    m.AlarmO2(),       m.AutoZero(),  m.DemandZero(),   m.GasName(0),
            m.GasUnit(0),     m.GasEnabled(0),  m.GasPoint(0),     m.Warning(0),  m.Alarm(0),       m.Stel(0),
            m.Twa(0),         m.GasDesit(0),    m.GasFullScale(0), m.AutoCalib(0)};
}

Kept keptOf(const DefaultModelValues& v)
{
    return {v.CalLimit,     v.LcdBackLight, v.AlarmMode,    v.Intervals, v.DispCalLimit, v.CalCheck,
            v.LogOverWrite, v.FlowValue,    v.AlarmO2,      v.AutoZero,  v.DemandZero,   v.GasName,
            v.GasUnit,      v.GasEnabled,   v.GasPoint,     v.Warning,   v.Alarm,        v.Stel,
            v.Twa,          v.GasDesit,     v.GasFullScale, v.AutoCalib};
}

TEST(DefaultInstrument, ValuesBeforeTheSettingsAreReadAreThoseOfANewModel)
{
    EXPECT_TRUE(keptOf(DefaultModelValues{}) == keptOf(clsInstrument()));
    EXPECT_TRUE(keptOf(DefaultInstrument(DefaultModelValues{})) == keptOf(clsInstrument()));
}

TEST(DefaultInstrument, EveryValueReachesItsMember)
{
    DefaultModelValues v;
    v.CalLimit = 60;
    v.LcdBackLight = 20;
    v.AlarmMode = 2;
    v.Intervals = 30;
    v.DispCalLimit = 1;
    v.CalCheck = 2;
    v.LogOverWrite = 3;
    v.FlowValue = 99;
    v.AlarmO2 = 4;
    v.AutoZero = 5;
    v.DemandZero = 6;
    v.GasName = QStringLiteral("CO ");
    v.GasUnit = QStringLiteral("ppm");
    v.GasEnabled = true;
    v.GasPoint = 1;
    v.Warning = 25;
    v.Alarm = 50;
    v.Stel = -1;
    v.Twa = 7;
    v.GasDesit = 0.5f;
    v.GasFullScale = 500;
    v.AutoCalib = 250;

    const clsInstrument m = DefaultInstrument(v);
    EXPECT_TRUE(keptOf(m) == keptOf(v));
    // Only gas 1 comes from the settings.
    EXPECT_EQ(m.GasName(1), clsInstrument().GasName(1));
    EXPECT_EQ(m.GasFullScale(1), clsInstrument().GasFullScale(1));
}

} // namespace
