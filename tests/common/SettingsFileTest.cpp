// The settings file: what each line sets, what ends the reading, what the
// writer writes, and that damaged files never do harm.
#include "common/AppSettings.h"
#include "common/Globals.h"
#include "common/SettingsFile.h"
#include "model/GasTable.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>

namespace {

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        AppSettings() = AppSettingsData{};
        GasTable() = GasTableData{};
        GasTable().ResetToBuiltIn();
        Globals::TrendSearchBefore = -30;
        Globals::TrendSearchAfter = 45;
        path = folder.file(QStringLiteral("MV4820.ini"));
    }
    void TearDown() override
    {
        AppSettings() = AppSettingsData{};
        GasTable() = GasTableData{};
    }

    void writeRaw(const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void writeLines(const QString& text) { writeRaw(text.toUtf8()); }
    QStringList fileLines()
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    }
    QString lineWithKey(const QString& key)
    {
        for (const QString& l : fileLines())
            if (l.startsWith(key + QLatin1Char('\t')) || l == key + QLatin1Char('\t'))
                return l;
        return {};
    }

    TempFolder folder;
    QString path;
};

struct LineCase {
    const char* name;
    QString content;              // lines of the file, "\n" between them
    int stoppedAtLine;            // 0: read to the end
    std::function<void()> check;
};

AppSettingsData& S()
{
    return AppSettings();
}

const GasTableEntry& entry(int e)
{
    return *GasTable().entry(0, e);
}

std::vector<LineCase> lineCases()
{
    return {
        {"keys match without case", "font\t'Arial'\t10\tTrue\tfalse\tTRUE", 0,
         [] {
             EXPECT_EQ(S().Font.Name, QStringLiteral("Arial"));
             EXPECT_EQ(S().Font.Size, 10.0f);
             EXPECT_TRUE(S().Font.Bold);
             EXPECT_FALSE(S().Font.Italic);
             EXPECT_TRUE(S().Font.Underline);
         }},
        {"FONT upper case, size not a number", "FONT\t'Courier New'\tbig", 0,
         [] {
             EXPECT_EQ(S().Font.Name, QStringLiteral("Courier New"));
             EXPECT_EQ(S().Font.Size, 9.0f);
         }},
        {"empty quoted value keeps its place", "Font\t''\t12", 0,
         [] {
             EXPECT_EQ(S().Font.Name, QString());
             EXPECT_EQ(S().Font.Size, 12.0f);
         }},
        {"number fallbacks", "Delay\tabc\nTimeout\tx\nRetry\t\nCalUnitOnWait\t?\nCalSpanOnWait\t-\nCalSpanOffWait\tz",
         0,
         [] {
             EXPECT_EQ(S().Delay, 100);
             EXPECT_EQ(S().Timeout, 3);
             EXPECT_EQ(S().Retry, 3);   // key alone: skipped, keeps 3
             EXPECT_EQ(S().CalUnitOnWait, 120);
             EXPECT_EQ(S().CalSpanOnWait, 120);
             EXPECT_EQ(S().CalSpanOffWait, 30);
         }},
        {"too large ends the reading", "Delay\t7\nTimeout\t99999\nRetry\t9", 2,
         [] {
             EXPECT_EQ(S().Delay, 7);
             EXPECT_EQ(S().Timeout, 3);
             EXPECT_EQ(S().Retry, 3);
         }},
        {"whole numbers round halves to even", "Calib. Range\t2.5\nDelay\t3.5\nRetry\t-2.5", 0,
         [] {
             EXPECT_EQ(S().CalibRange[0], 2.0f);
             EXPECT_EQ(S().Delay, 4);
             EXPECT_EQ(S().Retry, -2);
         }},
        {"key without value is skipped", "Factory Record Suffix\nDataLocation\t\nMV-4820\t", 0,
         [] {
             EXPECT_EQ(S().FactoryRecordSuffix, QString());
             EXPECT_EQ(S().DataLocation, QString());
             EXPECT_EQ(S().Password, QString());
         }},
        {"texts and flags", "Factory Record Suffix\t_A\nDataLocation\t/srv/mv data\nSerial Log File\ton\n"
                            "Auto Load Mode\tTrue\tx\nCompletely View\tFalse\nCompletely Read\ttrue\n"
                            "Data Select\tTrue\tfalse\tTRUE\nLimitDays\t14",
         0,
         [] {
             EXPECT_EQ(S().FactoryRecordSuffix, QStringLiteral("_A"));
             EXPECT_EQ(S().DataLocation, QStringLiteral("/srv/mv data"));
             EXPECT_TRUE(S().SerialLogOn);
             EXPECT_TRUE(S().AutoLoad);
             EXPECT_FALSE(S().AutoRemove);
             EXPECT_FALSE(S().CompletelyView);
             EXPECT_TRUE(S().CompletelyRead);
             EXPECT_EQ(S().DataSelect, (std::array<bool, 3>{true, false, true}));
             EXPECT_EQ(S().LimitDays, 14);
         }},
        {"runs of TABs are one separator", "Size Values\t\t2\t\t9000.5\t7000\nPrt Width\t\t\t2", 0,
         [] {
             EXPECT_EQ(S().WindowState, 2);
             EXPECT_EQ(S().WindowWidth, 9000.5f);
             EXPECT_EQ(S().WindowHeight, 7000.0f);
             EXPECT_EQ(S().PrintWidth[0], 2.0f);
             EXPECT_EQ(S().PrintWidth[1], 1.0f);   // missing: its fallback
         }},
        {"a ';' in a bare value drops the text before it", "DataLocation\t/data;x\nFactory Record Suffix\ta\tb;c", 0,
         [] {
             EXPECT_EQ(S().DataLocation, QString());
             EXPECT_EQ(S().FactoryRecordSuffix, QStringLiteral("a"));
         }},
        {"graph colours", "Graph Color\t255\tx\t65280\t-16777211", 0,
         [] {
             EXPECT_EQ(S().ScaleColor, 255u);
             EXPECT_EQ(S().BackColor, 15790320u);
             EXPECT_EQ(S().CursorColor, 65280u);
             EXPECT_EQ(static_cast<qint32>(S().GraphColor[0]), -16777211);
         }},
        {"default model values through its setters", "DefaultValue1\t60\t20\t0\t30\t1\t2\nDefaultValue2\t0\t99\t0\t1\t0",
         0,
         [] {
             clsInstrument& m = S().DefaultModel();
             EXPECT_EQ(m.CalLimit(), 60);
             EXPECT_EQ(m.LcdBackLight(), 20);
             EXPECT_EQ(m.AlarmMode(), 0);
             EXPECT_EQ(m.Intervals(), 30);
             EXPECT_EQ(m.DispCalLimit(), 1);   // the writer's 1 reads back as On
             EXPECT_EQ(m.CalCheck(), 2);
             EXPECT_EQ(m.LogOverWrite(), 0);
             EXPECT_EQ(m.FlowValue(), 99);
             EXPECT_EQ(m.AlarmO2(), 0);
             EXPECT_EQ(m.AutoZero(), 1);
             EXPECT_EQ(m.DemandZero(), 0);
             EXPECT_TRUE(m.Change_CalLimit());
             EXPECT_TRUE(m.Change_Interval());
         }},
        {"default value fallbacks, display switch as a flag", "DefaultValue1\ta\tb\tc\td\tTRUE\tf\nDefaultValue2\tx", 0,
         [] {
             clsInstrument& m = S().DefaultModel();
             EXPECT_EQ(m.CalLimit(), 90);
             EXPECT_EQ(m.LcdBackLight(), 30);
             EXPECT_EQ(m.AlarmMode(), 1);
             EXPECT_EQ(m.Intervals(), 5);
             EXPECT_EQ(m.DispCalLimit(), 1);
             EXPECT_EQ(m.CalCheck(), 0);
             EXPECT_EQ(m.FlowValue(), 128);
             EXPECT_EQ(m.DemandZero(), 1);
         }},
        {"gas 1 of the default model",
         "Gas Inst\t1\t'CO '\tTRUE\tTrue\t1\t'ppm'\t25\t50\t-1\t-1\t0.5\t500\t250\t200\t255", 0,
         [] {
             clsInstrument& m = S().DefaultModel();
             EXPECT_EQ(m.GasName(0), QStringLiteral("CO "));
             EXPECT_TRUE(m.GasEnabled(0));
             EXPECT_TRUE(S().GasLocked[0]);
             EXPECT_EQ(m.GasPoint(0), 1);
             EXPECT_EQ(m.GasUnit(0), QStringLiteral("ppm"));
             EXPECT_EQ(m.Warning(0), 25.0f);
             EXPECT_EQ(m.Alarm(0), 50.0f);
             EXPECT_EQ(m.Stel(0), -101.0f);
             EXPECT_EQ(m.Twa(0), -101.0f);
             EXPECT_EQ(m.GasDesit(0), 0.5f);
             EXPECT_EQ(m.GasFullScale(0), 500.0f);
             EXPECT_EQ(m.AutoCalib(0), 250.0f);
             EXPECT_EQ(S().FactAutoCal[0], 200.0f);
             EXPECT_EQ(S().GraphColor[0], 255u);
         }},
        {"gas 2 ends the reading", "Gas Inst\t2\t'CO'\tTRUE\nDelay\t9", 1,
         [] {
             EXPECT_EQ(S().DefaultModel().GasName(1), QString());
             EXPECT_EQ(S().Delay, 0);
         }},
        {"gas number not a number: line ignored", "Gas Inst\tone\t'CO'\nDelay\t9", 0,
         [] {
             EXPECT_EQ(S().DefaultModel().GasName(0), QString());
             EXPECT_EQ(S().Delay, 9);
         }},
        {"gas table entry 9 is accepted", "ChgGas\t1\t9\t'NH3'\tTRUE\tFalse\t1\t'ppm'\t25\t50\t-1\t-1\t0.5\t100\t50", 0,
         [] {
             const GasTableEntry& e = entry(8);
             EXPECT_EQ(e.Name, QStringLiteral("NH3"));
             EXPECT_TRUE(e.Enabled);
             EXPECT_FALSE(e.Locked);
             EXPECT_EQ(e.Points, 1);
             EXPECT_EQ(e.Unit, QStringLiteral("ppm"));
             EXPECT_EQ(e.Warning, 25.0f);
             EXPECT_EQ(e.Alarm, 50.0f);
             EXPECT_EQ(e.Stel, -101.0f);
             EXPECT_EQ(e.Twa, -101.0f);
             EXPECT_EQ(e.Digit, 0.5f);
             EXPECT_EQ(e.FullScale, 100.0f);
             EXPECT_EQ(e.AutoCal, 50.0f);
         }},
        {"gas table entry 10 ends the reading", "ChgGas\t1\t10\t'X'\nDelay\t9", 1,
         [] { EXPECT_EQ(S().Delay, 0); }},
        {"gas table channel 2 ends the reading and keeps the entry", "ChgGas\t2\t1\t'X'\tFALSE", 1,
         [] {
             EXPECT_EQ(entry(0).Name, QStringLiteral("CH4"));
             EXPECT_TRUE(entry(0).Enabled);
         }},
        {"trend search window", "Trend Search\t-10\t20", 0,
         [] {
             EXPECT_EQ(Globals::TrendSearchBefore, -10);
             EXPECT_EQ(Globals::TrendSearchAfter, 20);
         }},
        {"a later line of the same key wins", "Retry\t5\nRETRY\t6", 0, [] { EXPECT_EQ(S().Retry, 6); }},
        {"damaged password ends the reading", "Retry\t5\nMV-4820\t!!\nDelay\t9", 2,
         [] {
             EXPECT_EQ(S().Retry, 5);
             EXPECT_EQ(S().Password, QString());
             EXPECT_EQ(S().Delay, 0);
         }},
        {"too few values: missing ones are empty", "Gas Inst\t1\t'CO'", 0,
         [] {
             clsInstrument& m = S().DefaultModel();
             EXPECT_EQ(m.GasName(0), QStringLiteral("CO"));
             EXPECT_FALSE(m.GasEnabled(0));
             EXPECT_EQ(m.GasPoint(0), 0);
             EXPECT_EQ(m.Warning(0), 0.0f);
             EXPECT_EQ(S().GraphColor[0], 0u);
         }},
        {"more than 51 values ends the reading", QStringLiteral("Retry\t5\nDelay") + QString(QStringLiteral("\t1")).repeated(60)
                                                     + QStringLiteral("\nTimeout\t9"),
         2,
         [] {
             EXPECT_EQ(S().Retry, 5);
             EXPECT_EQ(S().Timeout, 3);
         }},
        {"an overlong line ends the reading", QStringLiteral("Retry\t5\nDelay\t") + QString(40000, QLatin1Char('7'))
                                                 + QStringLiteral("\nTimeout\t9"),
         2, [] { EXPECT_EQ(S().Timeout, 3); }},
        {"CR-only line ends and comments", ";comment\rRetry\t5\t; note\rDelay\t6\r", 0,
         [] {
             EXPECT_EQ(S().Retry, 5);
             EXPECT_EQ(S().Delay, 6);
         }},
    };
}

TEST_F(SettingsFile, EachLineSetsItsValues)
{
    for (const LineCase& c : lineCases()) {
        SetUp();
        writeLines(c.content);
        const SettingsReadResult result = modMain::ReadSettingsFile(path);
        EXPECT_TRUE(result.fileFound) << c.name;
        EXPECT_EQ(result.stoppedAtLine, c.stoppedAtLine) << c.name << ": " << result.reason.toStdString();
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST_F(SettingsFile, MissingFileChangesNothing)
{
    S().Retry = 7;
    const SettingsReadResult result = modMain::ReadSettingsFile(path);
    EXPECT_FALSE(result.fileFound);
    EXPECT_EQ(S().Retry, 7);
}

TEST_F(SettingsFile, BinaryJunkNeverStopsTheProgram)
{
    QRandomGenerator random(4820);
    for (int round = 0; round < 50; ++round) {
        SetUp();
        QByteArray bytes = "Retry\t5\r\n";
        const int size = int(random.bounded(1, 4096));
        for (int i = 0; i < size; ++i)
            bytes.append(char(random.bounded(256)));
        writeRaw(bytes);
        modMain::ReadSettingsFile(path);
        EXPECT_EQ(S().Retry, 5);
    }
    // Larger than any settings file: the beginning is still read.
    SetUp();
    writeRaw(QByteArray("Retry\t6\r\n") + QByteArray(3 << 20, '\x01'));
    const SettingsReadResult result = modMain::ReadSettingsFile(path);
    EXPECT_EQ(S().Retry, 6);
    EXPECT_NE(result.stoppedAtLine, 0);
}

TEST_F(SettingsFile, FirstWriteCountsOneAndWritesDefaultsForZero)
{
    S().Timeout = 0;
    S().Delay = 0;
    S().Retry = 0;
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    EXPECT_EQ(lineWithKey(QStringLiteral("Execute Count")), QStringLiteral("Execute Count\t1"));
    EXPECT_EQ(lineWithKey(QStringLiteral("Timeout")), QStringLiteral("Timeout\t3"));
    EXPECT_EQ(lineWithKey(QStringLiteral("Delay")), QStringLiteral("Delay\t300"));
    EXPECT_EQ(lineWithKey(QStringLiteral("Retry")), QStringLiteral("Retry\t3"));
}

TEST_F(SettingsFile, WritesEveryKeyInItsOrder)
{
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    QStringList keys;
    for (const QString& l : fileLines())
        if (!l.isEmpty() && !l.startsWith(QLatin1Char(';')))
            keys << l.section(QLatin1Char('\t'), 0, 0);
    const QStringList expected{
        "Execute Count", "Serial Log File", "Factory Record Suffix", "IrCOMM Num", "COMM Settings", "Timeout",
        "Delay", "Retry", "Auto Load Mode", "Font", "Graph Color", "Calib. Range", "DefaultValue1", "DefaultValue2",
        "Gas Inst", "ChgGas", "ChgGas", "ChgGas", "ChgGas", "ChgGas", "ChgGas", "ChgGas", "ChgGas",
        "CalUnitOnWait", "CalSpanOnWait", "CalSpanOffWait", "Data Select", "Size Values", "Prt Width",
        "Completely View", "Trend Search", "Completely Read", "MV-4820", "DataLocation", "Instrument Password"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(lineWithKey(QStringLiteral("ChgGas")),
              QStringLiteral("ChgGas\t1\t1\t'CH4'\tTRUE\tFalse\t0\t'%LEL'\t10\t50\t-1\t-1\t1\t100\t10"));
    EXPECT_EQ(lineWithKey(QStringLiteral("Graph Color")), QStringLiteral("Graph Color\t1\t15790320\t16728128\t65280"));
}

TEST_F(SettingsFile, WriteThenReadGivesTheSameSettings)
{
    S().ExecuteCount = 41;
    S().SerialLogOn = true;
    S().FactoryRecordSuffix = QStringLiteral("_lab");
    S().Delay = 250;
    S().AutoLoad = true;
    S().Font = FontSetting{QStringLiteral("DejaVu Sans"), 10.5f, true, false, true};
    S().ScaleColor = 0x123456;
    S().GraphColor[0] = 0xFF00FF;
    S().CalibRange[0] = 40;
    S().GasLocked[0] = true;
    S().FactAutoCal[0] = 12.5f;
    S().DataSelect = {true, true, false};
    S().WindowState = 2;
    S().WindowWidth = 15000;
    S().PrintWidth = {2.5f, 3};
    S().CompletelyView = false;
    S().CompletelyRead = true;
    S().Password = QStringLiteral("dwo");
    S().DataLocation = QStringLiteral("/var/lib/mv4820");
    S().InstrumentUserPassword = QStringLiteral("0815");
    Globals::TrendSearchBefore = -60;
    clsInstrument& m = S().DefaultModel();
    m.setCalLimit(120);
    m.setDispCalLimit(1);
    m.setFlowValue(200);
    m.setGasName(0, QStringLiteral("O2"));
    m.setGasEnabled(0, true);
    m.setGasUnit(0, QStringLiteral("vol%"));
    m.setStel(0, -101);
    m.setGasFullScale(0, 25);
    GasTable().entry(0, 2)->Name = QStringLiteral("H2S");
    GasTable().entry(0, 2)->FullScale = 30;
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    const QStringList first = fileLines();

    const AppSettingsData written = S();
    AppSettings() = AppSettingsData{};
    GasTable() = GasTableData{};
    Globals::TrendSearchBefore = 0;
    const SettingsReadResult result = modMain::ReadSettingsFile(path);
    EXPECT_EQ(result.stoppedAtLine, 0) << result.reason.toStdString();

    EXPECT_EQ(S().ExecuteCount, 42);
    EXPECT_TRUE(S().SerialLogOn);
    EXPECT_EQ(S().FactoryRecordSuffix, written.FactoryRecordSuffix);
    EXPECT_EQ(S().Delay, 250);
    EXPECT_TRUE(S().AutoLoad);
    EXPECT_EQ(S().Font.Name, written.Font.Name);
    EXPECT_EQ(S().Font.Size, 10.5f);
    EXPECT_TRUE(S().Font.Bold);
    EXPECT_TRUE(S().Font.Underline);
    EXPECT_EQ(S().ScaleColor, 0x123456u);
    EXPECT_EQ(S().GraphColor[0], 0xFF00FFu);
    EXPECT_EQ(S().CalibRange[0], 40.0f);
    EXPECT_TRUE(S().GasLocked[0]);
    EXPECT_EQ(S().FactAutoCal[0], 12.5f);
    EXPECT_EQ(S().DataSelect, written.DataSelect);
    EXPECT_EQ(S().WindowState, 2);
    EXPECT_EQ(S().WindowWidth, 15000.0f);
    EXPECT_EQ(S().PrintWidth, written.PrintWidth);
    EXPECT_FALSE(S().CompletelyView);
    EXPECT_TRUE(S().CompletelyRead);
    EXPECT_EQ(S().Password, QStringLiteral("dwo"));
    EXPECT_EQ(S().DataLocation, written.DataLocation);
    EXPECT_EQ(S().InstrumentUserPassword, QStringLiteral("0815"));
    EXPECT_EQ(Globals::TrendSearchBefore, -60);
    EXPECT_EQ(S().DefaultModel().CalLimit(), 120);
    EXPECT_EQ(S().DefaultModel().DispCalLimit(), 1);
    EXPECT_EQ(S().DefaultModel().FlowValue(), 200);
    EXPECT_EQ(S().DefaultModel().GasName(0), QStringLiteral("O2"));
    EXPECT_EQ(S().DefaultModel().GasUnit(0), QStringLiteral("vol%"));
    EXPECT_EQ(S().DefaultModel().Stel(0), -101.0f);
    EXPECT_EQ(S().DefaultModel().GasFullScale(0), 25.0f);
    EXPECT_EQ(GasTable().entry(0, 2)->Name, QStringLiteral("H2S"));
    EXPECT_EQ(GasTable().entry(0, 2)->FullScale, 30.0f);

    // The built-in STEL and TWA of -1 come back as "no value".
    EXPECT_EQ(GasTable().entry(0, 0)->Stel, -101.0f);

    // From then on a write, read and write again differs only in the count
    // and the date line.
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    const QStringList second = fileLines();
    modMain::ReadSettingsFile(path);
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    const QStringList third = fileLines();
    ASSERT_EQ(second.size(), third.size());
    EXPECT_EQ(first.size(), second.size());
    for (qsizetype i = 0; i < second.size(); ++i) {
        if (second[i].startsWith(QStringLiteral("Execute Count")) || second[i].startsWith(QStringLiteral(";      Last update")))
            continue;
        EXPECT_EQ(second[i].toStdString(), third[i].toStdString());
    }
}

TEST_F(SettingsFile, PasswordsAreStoredScrambledTwice)
{
    S().Password = QStringLiteral("secret");
    S().InstrumentUserPassword = QStringLiteral("8261");
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    const QString stored = lineWithKey(QStringLiteral("MV-4820")).section(QLatin1Char('\t'), 1);
    EXPECT_EQ(stored.size(), 24);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    EXPECT_FALSE(all.contains("secret"));
    EXPECT_FALSE(all.contains("8261"));

    S().Password.clear();
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    EXPECT_EQ(lineWithKey(QStringLiteral("MV-4820")), QStringLiteral("MV-4820\t"));
}

TEST_F(SettingsFile, TextValuesCannotAddLines)
{
    S().FactoryRecordSuffix = QStringLiteral("a\r\nDelay\t5");
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    AppSettings() = AppSettingsData{};
    modMain::ReadSettingsFile(path);
    EXPECT_EQ(S().Delay, 300);   // the written default, not 5
}

TEST(SettingsScramble, RoundTripsAndRefusesDamage)
{
    const QString texts[] = {QString(), QStringLiteral("a"), QStringLiteral("dwo"), QStringLiteral("Pamus 8261"),
                             QString::fromUtf8("パスワード")};
    for (const QString& t : texts) {
        const QString once = modMain::ScrambleText(t);
        EXPECT_EQ(once.size(), 2 * t.size());
        EXPECT_EQ(modMain::UnscrambleText(once), t);
        EXPECT_EQ(modMain::UnscrambleText(modMain::UnscrambleText(modMain::ScrambleText(once)).value_or(QString())), t);
        EXPECT_EQ(modMain::UnscrambleText(once + QLatin1Char('A')), t);   // a last unpaired character is ignored
    }
    EXPECT_FALSE(modMain::UnscrambleText(QStringLiteral("!!")).has_value());
    EXPECT_FALSE(modMain::UnscrambleText(QStringLiteral("ZA")).has_value());
}

} // namespace
