// The settings file: what each line sets, which lines are left out, the text
// encodings it is read in, how passwords are kept, what the writer writes,
// and that damaged files never do harm.
#include "common/SettingsFile.h"
#include "common/AppSettings.h"
#include "common/GasTable.h"
#include "common/Globals.h"
#include "common/ProgramPassword.h"
#include "support/BoundedChild.h"
#include "support/FileContent.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <sys/stat.h>

namespace {

// Hands out a reference to the one settings object the reader and writer work on, so a test can
// plant a value before a call and look at the same object after it.
AppSettingsData& S()
{
    return AppSettings();
}

// The index counts from 0 while the file counts gas entries from 1: "ChgGas 1 9" is looked up as
// entry(8). The pointer is dereferenced unchecked, so e must be an entry the table has.
const GasTableEntry& entry(int e)
{
    return *GasTable().entry(0, e);
}

// Puts back everything a settings line can change, as that state is global and outlives a test.
// The two trend search limits stand apart from AppSettingsData and need their own lines. The table
// is emptied first and then filled with the built-in gases, which some cases rely on (entry 0 is
// CH4).
void resetState()
{
    AppSettings() = AppSettingsData{};
    GasTable() = GasTableData{};
    GasTable().ResetToBuiltIn();
    Globals::TrendSearchBefore = -30;
    Globals::TrendSearchAfter = 45;
}

// The form in which the instrument password is written, and in which a program password may still
// stand in a file that is read. Each pass doubles the length, so 4 characters become 16.
QString scrambledTwice(const QString& text)
{
    return modMain::ScrambleText(modMain::ScrambleText(text));
}

// Every message logged while it lives.
class LogCapture {
public:
    // The list is shared by every capture, so it is cleared before the handler goes in; otherwise
    // the messages of an earlier round would be found again. Two captures must not overlap for the
    // same reason.
    LogCapture()
    {
        captured().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { captured() << text; });
    }
    // Puts the former handler back, so messages logged after the capture go where they went
    // before.
    ~LogCapture() { qInstallMessageHandler(previous_); }
    QString all() const { return captured().join(QLatin1Char('\n')); }

private:
    // The handler is a plain function pointer, so its lambda can capture nothing and cannot reach
    // a member. A static list is the place both it and all() can get at.
    static QStringList& captured()
    {
        static QStringList lines;
        return lines;
    }
    QtMessageHandler previous_;
};

// Gives each test its own folder and freshly reset global settings. The file itself is not made,
// so a test that wants one writes it with writeRaw or through the writer, then looks at the
// outcome through fileLines, lineWithKey and valueOf.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        resetState();
        path = folder.file(QStringLiteral("MV4820.ini"));
    }
    // The shipped defaults go back first: a new AppSettingsData takes its instrument password from
    // them when it is built, so the other order could carry a changed default into the next test.
    void TearDown() override
    {
        ResetShippedDefaults();
        AppSettings() = AppSettingsData{};
        GasTable() = GasTableData{};
    }

    // Writes the bytes as they are, without text mode, so line ends, NULs and damaged encodings
    // reach the reader unchanged. The ASSERT leaves only this helper when the open fails; the
    // calling test runs on.
    void writeRaw(const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // EXPECT and not ASSERT, as a gtest ASSERT cannot stand in a function that returns a value.
    // When the open fails, the test is marked as failed and gets no bytes.
    QByteArray fileBytes()
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Splits at CR LF alone, so a line the writer ended in any other way would stay joined to its
    // neighbour and fail the comparisons.
    QStringList fileLines() { return QString::fromUtf8(fileBytes()).split(QStringLiteral("\r\n")); }
    // The TAB is part of the match, so a key does not match a longer one that starts alike. The
    // first match is returned: for "ChgGas", which stands on several lines, that is the first
    // entry. No match gives an empty string.
    QString lineWithKey(const QString& key)
    {
        for (const QString& l : fileLines())
            if (l.startsWith(key + QLatin1Char('\t')))
                return l;
        return {};
    }
    // Everything after the first TAB, further TABs included: "Auto Load Mode", True, True gives
    // both flags with the TAB between them.
    QString valueOf(const QString& key) { return lineWithKey(key).section(QLatin1Char('\t'), 1); }

    TempFolder folder;
    QString path;
};

// One row of the table: the text goes through a real file, then the reported line numbers are
// compared and the check looks at the global settings.
struct LineCase {
    const char* name;
    QString content;    // lines of the file, "\n" between them
    // Counted from 1, with blank lines and comment lines counted too. A key without a value is not
    // listed here, although it sets nothing.
    QList<int> skipped; // lines left out
    // Runs after the read and captures nothing, so it sees the settings as they are at that
    // moment, not as they were when the table was built.
    std::function<void()> check;
};

// The rows do not depend on each other, as the state is reset before each one. A new row has to
// list every line it expects to be reported as left out, since that list is compared whole.
std::vector<LineCase> lineCases()
{
    // A table laid out by hand: a name, the file text, the lines left out, the check.
    // clang-format off
    return {
        {"keys match without case", "font\t'Arial'\t10\tTrue\tfalse\tTRUE", {},
         [] {
             // The quotes belong to the notation in the file and are gone from the value. Flags
             // are read in any case as well: True, false and TRUE give bold on, italic off and
             // underline on.
             EXPECT_EQ(S().Font.Name, QStringLiteral("Arial"));
             EXPECT_EQ(S().Font.Size, 10.0f);
             EXPECT_TRUE(S().Font.Bold);
             EXPECT_FALSE(S().Font.Italic);
             EXPECT_TRUE(S().Font.Underline);
         }},
        // U+017F upper-cases to S, and U+0131 to I: the key is Serial Log File.
        {"keys match as upper-cased, beyond ASCII too", QStringLiteral(u"\u017Ferial Log F\u0131le\tON\nFonts\t'X'"), {2},
         [] {
             EXPECT_TRUE(S().SerialLogOn);
             // A key has to match as a whole: "Fonts" begins with a known key but is an unknown
             // one, so its line is left out and reported.
             EXPECT_NE(S().Font.Name, QStringLiteral("X"));
         }},
        // Unknown keys are left out by line number: the numbers show where the lines end.
        {"lines end at CR LF, CR or LF", "a\t1\r\nb\t1\rc\t1\n\rd\t1\r\n\r\ne\t1\r", {1, 2, 3, 5, 7}, [] {}},
        {"FONT upper case, size not a number", "FONT\t'Courier New'\tbig", {},
         [] {
             EXPECT_EQ(S().Font.Name, QStringLiteral("Courier New"));
             // "big" is no number, so the size falls back to 9. The line still counts as read and
             // its font name is used.
             EXPECT_EQ(S().Font.Size, 9.0f);
         }},
        {"empty quoted value keeps its place", "Font\t''\t12", {},
         [] {
             // Runs of TABs count as one separator, so a value cannot be left empty by writing
             // nothing. The two quotes hold its place; without them 12 would move up and become
             // the name.
             EXPECT_EQ(S().Font.Name, QString());
             EXPECT_EQ(S().Font.Size, 12.0f);
         }},
        {"a font size past the largest the windows take is kept as written", "Font\t'Arial'\t72", {},
         [] { EXPECT_EQ(S().Font.Size, 72.0f); }},
        {"number fallbacks", "Delay\tabc\nTimeout\tx\nRetry\t\nCalUnitOnWait\t?\nCalSpanOnWait\t-\nCalSpanOffWait\tz",
         {},
         [] {
             // Three different numbers meet in Delay: untouched settings hold 0, text that is no
             // number gives 100, and a 0 in the file or at writing stands for 300.
             EXPECT_EQ(S().Delay, 100);
             EXPECT_EQ(S().Timeout, 3);
             EXPECT_EQ(S().Retry, 3);   // key alone: skipped, keeps 3
             EXPECT_EQ(S().CalUnitOnWait, 120);
             EXPECT_EQ(S().CalSpanOnWait, 120);
             EXPECT_EQ(S().CalSpanOffWait, 30);
         }},
        {"a number too large leaves its line out, the next lines are read", "Delay\t7\nTimeout\t99999\nRetry\t9", {2},
         [] {
             EXPECT_EQ(S().Delay, 7);
             // 99999 does not fit the 16-bit field, so the line is left out and the default 3
             // stays. A number that fits but lies outside the link's range, such as 900, is moved
             // to the limit instead.
             EXPECT_EQ(S().Timeout, 3);
             EXPECT_EQ(S().Retry, 9);
         }},
        {"one value too large leaves the whole line out",
         "Graph Color\t255\t99999999999\nGas Inst\t1\t'CO'\tTRUE\tTrue\t1\t'ppm'\t25\t1e39\nDefaultValue2\t0\t99\t0\t1\t70000",
         {1, 2, 3},
         [] {
             // The first colour, 255, was readable, yet the default 1 is still there: a line takes
             // effect as a whole or not at all.
             EXPECT_EQ(S().ScaleColor, 1u);
             EXPECT_EQ(S().DefaultModel.GasName, QString());
             // 1e39 is beyond the largest float (about 3.4e38). It is the eighth value of its
             // line, and still neither the gas name nor the lock flag before it has been stored.
             EXPECT_FALSE(S().GasLocked[0]);
             EXPECT_EQ(S().DefaultModel.FlowValue, DefaultModelValues().FlowValue);
         }},
        {"whole numbers round halves to even, the range keeps its fraction",
         "Calib. Range\t2.5\nDelay\t3.5\nCalUnitOnWait\t-2.5",
         {},
         [] {
             // The range is a float and keeps its half, while the two fields below are whole
             // numbers and get rounded: 3.5 goes to 4 and -2.5 to -2, the even neighbour in both
             // cases.
             EXPECT_EQ(S().CalibRange[0], 2.5f);
             EXPECT_EQ(S().Delay, 4);
             // The negative result is kept. Retry, Timeout and Delay are moved into a range when
             // read, which is not done to this wait.
             EXPECT_EQ(S().CalUnitOnWait, -2);
         }},
        {"a decimal comma reads as the point", "Calib. Range\t40,5\nSize Values\t2\t9000,25\t7000\nPrt Width\t2,5\t1.5\n"
                                                "Delay\t3,5",
         {},
         [] {
             EXPECT_EQ(S().CalibRange[0], 40.5f);
             EXPECT_EQ(S().WindowWidth, 9000.25f);
             // Comma and point may stand side by side on one line, as each number is read for
             // itself.
             EXPECT_EQ(S().PrintWidth, (std::array<float, 2>{2.5f, 1.5f}));
             // The comma is taken as the point before the rounding, so 3,5 is the half that rounds
             // to the even 4. Cutting the text at the comma would give 3.
             EXPECT_EQ(S().Delay, 4);
         }},
        {"key without value is skipped", "Factory Record Suffix\nDataLocation\t\nMV-4820\t", {},
         [] {
             // A key alone and a key followed by just a TAB are treated alike: the setting keeps
             // what it had, and the line is not reported as left out.
             EXPECT_EQ(S().FactoryRecordSuffix, QString());
             EXPECT_EQ(S().DataLocation, QString());
             EXPECT_EQ(S().Password, QString());
         }},
        {"texts and flags", "Factory Record Suffix\t_A\nDataLocation\t/srv/mv data\nSerial Log File\ton\n"
                            "Auto Load Mode\tTrue\tx\nCompletely View\tFalse\nCompletely Read\ttrue\n"
                            "Data Select\tTrue\tfalse\tTRUE\nLimitDays\t14",
         {},
         [] {
             EXPECT_EQ(S().FactoryRecordSuffix, QStringLiteral("_A"));
             EXPECT_EQ(S().DataLocation, QStringLiteral("/srv/mv data"));
             EXPECT_TRUE(S().SerialLogOn);
             EXPECT_TRUE(S().AutoLoad);
             // The second value is "x". A flag is on when the text reads as true; other text turns
             // it off without costing the line its first flag.
             EXPECT_FALSE(S().AutoRemove);
             EXPECT_FALSE(S().CompletelyView);
             EXPECT_TRUE(S().CompletelyRead);
             EXPECT_EQ(S().DataSelect, (std::array<bool, 3>{true, false, true}));
             EXPECT_EQ(S().LimitDays, 14);
         }},
        {"runs of TABs are one separator", "Size Values\t\t2\t\t9000.5\t7000\nPrt Width\t\t\t2", {},
         [] {
             // Two or three TABs in a row do not create empty values, so 2, 9000.5 and 7000 land
             // in the first three places.
             EXPECT_EQ(S().WindowState, 2);
             EXPECT_EQ(S().WindowWidth, 9000.5f);
             EXPECT_EQ(S().WindowHeight, 7000.0f);
             EXPECT_EQ(S().PrintWidth[0], 2.0f);
             EXPECT_EQ(S().PrintWidth[1], 1.0f);   // missing: its fallback
         }},
        {"graph colours", "Graph Color\t255\tx\t65280\t-16777211", {},
         [] {
             EXPECT_EQ(S().ScaleColor, 255u);
             // "x" is no number and gives this colour's fallback, 15790320 or 0xF0F0F0. The values
             // after it keep their places.
             EXPECT_EQ(S().BackColor, 15790320u);
             EXPECT_EQ(S().CursorColor, 65280u);
             // A negative colour is valid and keeps its 32 bits: -16777211 is stored as
             // 0xFF000005. The cast back to a signed number shows that nothing was cut off or
             // clamped.
             EXPECT_EQ(static_cast<qint32>(S().GraphColor[0]), -16777211);
         }},
        {"default model values through its setters", "DefaultValue1\t60\t20\t0\t30\t1\t2\nDefaultValue2\t0\t99\t0\t1\t0",
         {},
         [] {
             DefaultModelValues& m = S().DefaultModel;
             // The six values of DefaultValue1 go to CalLimit through CalCheck in this order. The
             // place on the line alone decides the field, so the order must not change.
             EXPECT_EQ(m.CalLimit, 60);
             EXPECT_EQ(m.LcdBackLight, 20);
             EXPECT_EQ(m.AlarmMode, 0);
             EXPECT_EQ(m.Intervals, 30);
             EXPECT_EQ(m.DispCalLimit, 1);
             EXPECT_EQ(m.CalCheck, 2);
             // From here on the five values come from the DefaultValue2 line.
             EXPECT_EQ(m.LogOverWrite, 0);
             EXPECT_EQ(m.FlowValue, 99);
             EXPECT_EQ(m.AlarmO2, 0);
             EXPECT_EQ(m.AutoZero, 1);
             EXPECT_EQ(m.DemandZero, 0);
         }},
        {"default value fallbacks", "DefaultValue1\ta\tb\tc\td\te\tf\nDefaultValue2\tx", {},
         [] {
             DefaultModelValues& m = S().DefaultModel;
             EXPECT_EQ(m.CalLimit, 90);
             EXPECT_EQ(m.LcdBackLight, 30);
             EXPECT_EQ(m.AlarmMode, 1);
             EXPECT_EQ(m.Intervals, 5);
             EXPECT_EQ(m.DispCalLimit, 0);
             EXPECT_EQ(m.CalCheck, 0);
             // The DefaultValue2 line holds a single value, so the flow value and DemandZero are
             // missing rather than unreadable. They still end at 128 and 1.
             EXPECT_EQ(m.FlowValue, 128);
             EXPECT_EQ(m.DemandZero, 1);
         }},
        {"gas 1 of the default model",
         "Gas Inst\t1\t'CO '\tTRUE\tTrue\t1\t'ppm'\t25\t50\t-1\t-1\t0.5\t500\t250\t200\t255", {},
         [] {
             DefaultModelValues& m = S().DefaultModel;
             // The blank inside the quotes is part of the name; values are not trimmed.
             EXPECT_EQ(m.GasName, QStringLiteral("CO "));
             EXPECT_TRUE(m.GasEnabled);
             // One line feeds several places: the lock flag, the factory calibration value and the
             // colour go to the settings themselves, the rest to the default model.
             EXPECT_TRUE(S().GasLocked[0]);
             EXPECT_EQ(m.GasPoint, 1);
             EXPECT_EQ(m.GasUnit, QStringLiteral("ppm"));
             EXPECT_EQ(m.Warning, 25.0f);
             EXPECT_EQ(m.Alarm, 50.0f);
             // -1 in the file means that there is no value and is held as -101 in memory. The
             // writer turns it into -1 again, as the write, read and write test shows.
             EXPECT_EQ(m.Stel, -101.0f);
             EXPECT_EQ(m.Twa, -101.0f);
             EXPECT_EQ(m.GasDesit, 0.5f);
             EXPECT_EQ(m.GasFullScale, 500.0f);
             EXPECT_EQ(m.AutoCalib, 250.0f);
             EXPECT_EQ(S().FactAutoCal[0], 200.0f);
             // The last value sets the same colour as the fourth value of "Graph Color". As later
             // lines win, the one further down in the file decides; the writer puts "Gas Inst"
             // after "Graph Color".
             EXPECT_EQ(S().GraphColor[0], 255u);
         }},
        {"gas 2 is left out", "Gas Inst\t2\t'CO'\tTRUE\nDelay\t9", {1},
         [] {
             // Just gas number 1 is taken from this key. Another number, or text in its place,
             // leaves the line out, and the line after it is read as usual.
             EXPECT_EQ(S().DefaultModel.GasName, QString());
             EXPECT_EQ(S().Delay, 9);
         }},
        {"gas number not a number is left out", "Gas Inst\tone\t'CO'\nDelay\t9", {1},
         [] {
             EXPECT_EQ(S().DefaultModel.GasName, QString());
             EXPECT_EQ(S().Delay, 9);
         }},
        {"gas table entry 9 is accepted", "ChgGas\t1\t9\t'NH3'\tTRUE\tFalse\t1\t'ppm'\t25\t50\t-1\t-1\t0.5\t100\t50", {},
         [] {
             // Entry 9 in the file is index 8 here. The highest number accepted is 9, although the
             // writer puts out eight entries for the built-in table.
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
        {"gas table entry 10 and channel 2 are left out", "ChgGas\t1\t10\t'X'\nChgGas\t2\t1\t'X'\tFALSE\nDelay\t9", {1, 2},
         [] {
             // The second line names channel 2 with entry 1. Had the channel been ignored, entry 0
             // would now be called X and be switched off.
             EXPECT_EQ(entry(0).Name, QStringLiteral("CH4"));
             EXPECT_TRUE(entry(0).Enabled);
             EXPECT_EQ(S().Delay, 9);
         }},
        {"trend search window", "Trend Search\t-10\t20", {},
         [] {
             EXPECT_EQ(Globals::TrendSearchBefore, -10);
             EXPECT_EQ(Globals::TrendSearchAfter, 20);
         }},
        {"a later line of the same key wins", "Retry\t5\nRETRY\t6", {}, [] { EXPECT_EQ(S().Retry, 6); }},
        {"unknown keys are left out, keys written for support are not", "Colour\t5\nIrCOMM Num\t3\nRetry\t6", {1},
         [] { EXPECT_EQ(S().Retry, 6); }},
        {"too few values: missing ones are empty", "Gas Inst\t1\t'CO'", {},
         [] {
             // On a gas line a missing value becomes empty, off or 0. This differs from the
             // DefaultValue lines, where missing values get a fallback such as 128.
             DefaultModelValues& m = S().DefaultModel;
             EXPECT_EQ(m.GasName, QStringLiteral("CO"));
             EXPECT_FALSE(m.GasEnabled);
             EXPECT_EQ(m.GasPoint, 0);
             EXPECT_EQ(m.Warning, 0.0f);
             // A missing colour is stored as 0 too and replaces the default 65280, so a shortened
             // gas line does change the colour.
             EXPECT_EQ(S().GraphColor[0], 0u);
         }},
        {"more than 51 values leaves the line out",
         QStringLiteral("Retry\t5\nDelay") + QString(QStringLiteral("\t1")).repeated(60) + QStringLiteral("\nTimeout\t9"),
         {2},
         [] {
             EXPECT_EQ(S().Retry, 5);
             // Delay is still the 0 of fresh settings. None of the 60 values was used, not even
             // the first, which would have been valid taken by itself.
             EXPECT_EQ(S().Delay, 0);
             EXPECT_EQ(S().Timeout, 9);
         }},
        {"an overlong line is left out",
         QStringLiteral("Retry\t5\nDelay\t") + QString(40000, QLatin1Char('7')) + QStringLiteral("\nTimeout\t9"), {2},
         [] {
             // 40000 digits are refused for the length of the line. Reading goes on at the next
             // line end, so Timeout is still set.
             EXPECT_EQ(S().Delay, 0);
             EXPECT_EQ(S().Timeout, 9);
         }},
        // A NUL would cut the path handed to the system short; a relative
        // folder would depend on where the program was started from.
        {"bad data locations are left out",
         QStringLiteral("DataLocation\t/srv/mv") + QChar(0) + QStringLiteral("/../../etc\nDataLocation\tData/logs\n"
                                                                          "DataLocation\t/srv/a\x01" "b\n"
                                                                          "Factory Record Suffix\t_A/../../x\n"
                                                                          "Factory Record Suffix\t_\x02"),
         {1, 2, 3, 4, 5},
         [] {
             EXPECT_EQ(S().DataLocation, QString());
             EXPECT_EQ(S().FactoryRecordSuffix, QString());
         }},
        {"CR-only line ends and comments", ";comment\rRetry\t5\t; note\rDelay\t6\r", {},
         [] {
             // A ";" ends the line's content, so the note does not count as a second value. A line
             // that is nothing but a comment is not reported as left out.
             EXPECT_EQ(S().Retry, 5);
             EXPECT_EQ(S().Delay, 6);
         }},
    };
    // clang-format on
}

// Runs each row through a real file. stoppedAtLine has to stay 0 in all of them: a line left out
// is reported in skippedLines, but reading goes on behind it.
TEST_F(SettingsFile, EachLineSetsItsValues)
{
    for (const LineCase& c : lineCases()) {
        SCOPED_TRACE(c.name);
        // The reset has to come before the read, as many rows check that a value is still at its
        // default.
        resetState();
        writeRaw(c.content.toUtf8());
        const SettingsReadResult result = modMain::ReadSettingsFile(path);
        EXPECT_TRUE(result.fileFound);
        EXPECT_EQ(result.stoppedAtLine, 0) << result.reason.toStdString();
        EXPECT_EQ(result.skippedLines, c.skipped);
        c.check();
    }
}

TEST_F(SettingsFile, CalibrationDisplaySwitchReadsOnFromEveryForm)
{
    // The row with 2 shows that this is not a test for "other than 0": 1, -1 and the word true
    // switch on, other numbers and texts switch off.
    const struct {
        const char* value;
        int expected;
    } cases[] = {{"1", 1}, {"-1", 1}, {"TRUE", 1}, {"true", 1}, {"1.0", 1}, {"0", 0}, {"2", 0}, {"False", 0}, {"x", 0}};
    for (const auto& c : cases) {
        resetState();
        // Starts from the opposite of the expected value. If the reader left the field alone, the
        // check would fail instead of passing by luck.
        S().DefaultModel.DispCalLimit = c.expected == 1 ? 0 : 1;
        modMain::ReadSettingsBytes(QByteArray("DefaultValue1\t90\t30\t1\t5\t") + c.value + "\t0");
        EXPECT_EQ(S().DefaultModel.DispCalLimit, c.expected) << c.value;
    }
}

namespace {
// The text as an editor saves it in UTF-16: the byte order mark first.
QByteArray utf16(QStringConverter::Encoding encoding, QStringView text)
{
    // The encoder is made anew for each text because it puts the mark in front once, at the start
    // of its output.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}
} // namespace

// Shows how the encoding is found: by a byte order mark, by the NUL halves of UTF-16, as UTF-8
// when the bytes are valid, and as Windows-1252 otherwise. That last choice covers the whole text:
// the lone C3 of the cut sequence comes out as Ã.
TEST_F(SettingsFile, ReadsUtf8AndFilesOfTheWindowsProgram)
{
    const struct {
        const char* name;
        QByteArray bytes;
        QString font;
    } cases[] = {
        {"UTF-8", "Font\t'Caf\xC3\xA9 \xE2\x82\xAC'\t10", QString::fromUtf8("Café €")},
        {"UTF-8 with a byte order mark",
         "\xEF\xBB\xBF"
         "Font\t'\xE6\x98\x8E\xE6\x9C\x9D'\t10",
         QString::fromUtf8("明朝")},
        {"Windows-1252", "Font\t'Caf\xE9 \x80 \x9F'\t10", QString::fromUtf8("Café € Ÿ")},
        {"Windows-1252, undefined codes", "Font\t'\x81\x8D'\t10", QString(QChar(0x81)) + QChar(0x8D)},
        {"a cut UTF-8 sequence", "Font\t'Caf\xC3'\t10", QString::fromUtf8("CafÃ")},
        // An editor's "Unicode" save: every line would be an unknown key if
        // read byte by byte.
        {"UTF-16 little-endian with its mark", utf16(QStringConverter::Utf16LE, u"Font\t'Café 明朝'\t10"),
         QString::fromUtf8("Café 明朝")},
        {"UTF-16 big-endian with its mark", utf16(QStringConverter::Utf16BE, u"Font\t'Café'\t10"),
         QString::fromUtf8("Café")},
        // Saved without the mark: known by the NUL halves of its characters,
        // also with a character whose own low half is NUL (U+4E00).
        {"UTF-16 little-endian without a mark",
         QStringEncoder(QStringConverter::Utf16LE).encode(u"Retry\t5\r\nFont\t'一明朝'\t10\r\n"),
         QString::fromUtf8("一明朝")},
        {"UTF-16 big-endian without a mark", QStringEncoder(QStringConverter::Utf16BE).encode(u"Font\t'Café'\t10"),
         QString::fromUtf8("Café")},
    };
    for (const auto& c : cases) {
        resetState();
        const SettingsReadResult result = modMain::ReadSettingsBytes(c.bytes);
        // With the wrong encoding the key would be unknown and its line reported here, so an empty
        // list already shows that the keys were understood.
        EXPECT_TRUE(result.skippedLines.isEmpty()) << c.name;
        EXPECT_EQ(S().Font.Name, c.font) << c.name;
        EXPECT_EQ(S().Font.Size, 10.0f) << c.name;
    }
}

// A file of which not one line could be read is kept beside under a free
// name, so the settings written at the end of the run do not replace it; a
// file with one line read, or nothing but comments, stays where it is.
TEST_F(SettingsFile, AFileOfWhichNoLineCouldBeReadIsKeptBeside)
{
    // The rows build on each other, as they share one folder: the second file becomes ".unread2"
    // because ".unread" of the first row is still there. The UTF-32 text gives its length, 7
    // characters of 4 bytes, since its NULs would otherwise end it early. An empty keptAs means
    // that the file stays.
    const struct {
        const char* name;
        QByteArray content;
        const char* keptAs;
    } cases[] = {
        {"another program's file", "[General]\nRetry=5\n", ".unread"},
        {"UTF-32 without a mark",
         QByteArray("R\0\0\0e\0\0\0t\0\0\0r\0\0\0y\0\0\0\t\0\0\0"
                    "5\0\0\0",
                    28),
         ".unread2"},
        {"one line read", "[General]\nRetry\t5\n", ""},
        {"comments only", ";      MV-4820\r\n\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetState();
        writeRaw(c.content);
        const SettingsReadResult result = modMain::ReadSettingsFile(path);
        const QString keptAs = *c.keptAs ? path + QString::fromLatin1(c.keptAs) : QString();
        EXPECT_EQ(result.keptAs, keptAs);
        EXPECT_EQ(modMain::NothingRead(result), !keptAs.isEmpty());
        // Kept beside means moved: the old name is free afterwards. In the other rows the file is
        // still at its place.
        EXPECT_EQ(QFileInfo::exists(path), keptAs.isEmpty());
        // The write is what could do harm, so the kept copy is compared byte for byte after it and
        // not before.
        ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
        if (!keptAs.isEmpty()) {
            QFile kept(keptAs);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), c.content);
        }
    }
}

// A FIFO at MV4820.ini held the start in its open for good. It is read
// without waiting, told as a file that could not be read, and kept: neither
// moved aside nor replaced when the settings are written.
TEST_F(SettingsFile, AFifoAtTheSettingsFileIsToldAndKeptWithoutWaiting)
{
    // Opening a FIFO for reading normally waits until some process opens it for writing. Nobody
    // does so here, so a plain open would not return.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // The calls run under a time limit, and an empty result means that they did not end in time.
    // The outcome travels as a number: 0 when everything was as wanted, 1 otherwise.
    const std::optional<int> ended = RunInChildWithin([&] {
        const SettingsReadResult result = modMain::ReadSettingsFile(path);
        // keptAs is the path itself, with no ".unread" added: the FIFO was not moved, but the
        // caller learns that nothing was read and where the thing stands.
        const bool told = result.stoppedAtLine == 1 && result.keptAs == path && modMain::NothingRead(result);
        // The write has to fail here. A success would mean that a plain file had taken the FIFO's
        // place.
        return told && !modMain::WriteSettingsFile(path).ok ? 0 : 1;
    });
    ASSERT_TRUE(ended) << "the settings file's open waited on the FIFO";
    EXPECT_EQ(*ended, 0);
    struct stat info {};
    // lstat looks at the entry itself, which must still be a FIFO after both the read and the
    // write.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A link at the settings file, the operator's or one planted in a shared
// start folder (the program cannot tell them apart), is read through but
// never written through: the settings go into a plain file in its place,
// and what it led to, and the folder that holds it, stay as they were (no
// file made there, none replaced or removed).
TEST_F(SettingsFile, ALinkAtTheSettingsFileIsReadThroughButNeverWrittenThrough)
{
    const struct {
        const char* name;
        bool leadsToAFile;
    } cases[] = {{"a link to a file elsewhere", true}, {"a dangling link", false}};
    // A missing file gives a marker text, so it cannot be mistaken for a file that exists and is
    // empty.
    const auto contentOf = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder elsewhere;
        const QString theirs = elsewhere.file(QStringLiteral("profile.sh"));
        // A neighbour with the ending ".new" is put beside the target, so a write that built its
        // new file over there under that name would change its content or the folder listing.
        const QString theirsNew = theirs + QStringLiteral(".new");
        ASSERT_TRUE(WriteFileContent(theirsNew, "their own .new"));
        if (c.leadsToAFile) {
            ASSERT_TRUE(WriteFileContent(theirs, "Retry\t6\r\n"));
        }
        const QStringList before = QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // The round before left a plain file at this path, and QFile::link does not replace an
        // existing name.
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(theirs, path));
        // 0 differs from the 6 in the linked file, so the check after the read tells a value that
        // was read from one left alone. With the dangling link it has to stay 0.
        S().Retry = 0;

        const SettingsReadResult read = modMain::ReadSettingsFile(path);
        // The target is reported for a dangling link too, where there was no file to read.
        EXPECT_EQ(read.linkedTo, theirs);
        EXPECT_EQ(S().Retry, c.leadsToAFile ? 6 : 0);
        // 5 differs from the 6 behind the link, so it shows which of the two files the write went
        // to.
        S().Retry = 5;
        const SettingsWriteResult written = modMain::WriteSettingsFile(path);
        ASSERT_TRUE(written.ok) << written.error.toStdString();
        EXPECT_EQ(written.replacedLink, theirs);

        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_EQ(valueOf(QStringLiteral("Retry")), QStringLiteral("5"));
        // The same listing as before means that no file was made, renamed or removed in the other
        // folder. For the dangling link it also means that its target was not created.
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        EXPECT_EQ(contentOf(theirsNew), QByteArray("their own .new"));
        if (c.leadsToAFile) {
            EXPECT_EQ(contentOf(theirs), QByteArray("Retry\t6\r\n"));
        }
        // The plain file is the program's own now: nothing more to tell.
        EXPECT_TRUE(modMain::WriteSettingsFile(path).replacedLink.isEmpty());
    }
}

TEST_F(SettingsFile, MissingFileChangesNothing)
{
    // 7 is not the default, so a reader that reset the settings when it found no file would be
    // noticed.
    S().Retry = 7;
    const SettingsReadResult result = modMain::ReadSettingsFile(path);
    EXPECT_FALSE(result.fileFound);
    EXPECT_EQ(S().Retry, 7);
}

TEST_F(SettingsFile, BinaryJunkNeverStopsTheProgram)
{
    // The fixed seed gives the same 50 blocks of junk in each run, so a failure can be repeated.
    QRandomGenerator random(4820);
    for (int round = 0; round < 50; ++round) {
        resetState();
        // The valid line stands before the junk and is the one checked: whatever follows must
        // neither undo it nor keep it from being read. Delay after the junk is not checked.
        QByteArray bytes = "Retry\t5\r\n";
        const int size = int(random.bounded(1, 4096));
        for (int i = 0; i < size; ++i)
            bytes.append(char(random.bounded(256)));
        modMain::ReadSettingsBytes(bytes + "\r\nDelay\t6");
        EXPECT_EQ(S().Retry, 5);
    }
    // Larger than any settings file: the lines within the limit are read.
    resetState();
    // The second line is 3 MiB long and has no end. Unlike a line that is merely too long, it goes
    // past the limit for the whole file.
    writeRaw(QByteArray("Retry\t6\r\n") + QByteArray(3 << 20, '\x01'));
    const SettingsReadResult result = modMain::ReadSettingsFile(path);
    EXPECT_EQ(S().Retry, 6);
    EXPECT_EQ(result.stoppedAtLine, 2);
}

TEST_F(SettingsFile, FirstWriteCountsOneAndWritesDefaultsForZero)
{
    // 0 stands for "not set" in these three fields. The writer puts the number that will really be
    // used in its place: 3, 300 and 3.
    S().Timeout = 0;
    S().Delay = 0;
    S().Retry = 0;
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    // The writer adds one to the count before it writes, so fresh settings with 0 give 1; in a
    // later test 41 gives 42.
    EXPECT_EQ(lineWithKey(QStringLiteral("Execute Count")), QStringLiteral("Execute Count\t1"));
    EXPECT_EQ(lineWithKey(QStringLiteral("Timeout")), QStringLiteral("Timeout\t3"));
    EXPECT_EQ(lineWithKey(QStringLiteral("Delay")), QStringLiteral("Delay\t300"));
    EXPECT_EQ(lineWithKey(QStringLiteral("Retry")), QStringLiteral("Retry\t3"));
}

// A disk that fills up while the settings are written: the old file stays
// whole (automatic mode, data folder, passwords), and the writer says why.
TEST_F(SettingsFile, AFullDiskKeepsTheOldFile)
{
    const QByteArray old = "Auto Load Mode\tTrue\tTrue\r\nDataLocation\t/srv/mv\r\n";
    writeRaw(old);
    S().DataLocation = QStringLiteral("/srv/other");
    SettingsWriteResult result;
    {
        // The limit lives in its own block, so it is lifted before the file is looked at and
        // written again below.
        FileSizeLimit full(1024); // less than the file needs
        ASSERT_TRUE(full.active());
        result = modMain::WriteSettingsFile(path);
    }
    EXPECT_FALSE(result.ok);
    // EFBIG is the system's error for a file that grows past its size limit, which is how the full
    // disk is imitated here. The writer passes on the system's own text.
    EXPECT_EQ(result.error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(fileBytes(), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("MV4820.ini")})
        << "the unfinished file is gone";

    // The same write goes through once there is room, so the failed try left nothing behind that
    // stands in its way.
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    EXPECT_EQ(valueOf(QStringLiteral("DataLocation")), QStringLiteral("/srv/other"));
}

// The link's values are bounded to what it can work with, the same way when
// read and when written: what is saved is what the link used.
// A value moved into the link's range is said in the program's log, by its
// line, as written and as used; "not set" (0) and a value not read as a
// number (left at its default) are not moved.
TEST_F(SettingsFile, LinkSettingsAreBoundedAlikeWhenReadAndWrittenAndAMovedValueIsLogged)
{
    // The rows show the ranges: Retry 1 to 10, Timeout 1 to 60, Delay 1 to 600. A number outside
    // goes to the nearer end (30000 becomes 600, -3 becomes 1), except 0, which stands for the
    // default and is not called moved.
    const struct {
        const char* key;
        const char* inFile;
        // A pointer to the member, so that one loop can check three different fields.
        qint16 AppSettingsData::*field;
        qint16 used;
        bool moved;
    } cases[] = {
        {"Retry", "0", &AppSettingsData::Retry, 3, false},       {"Retry", "-4", &AppSettingsData::Retry, 1, true},
        {"Retry", "20", &AppSettingsData::Retry, 10, true},      {"Retry", "7", &AppSettingsData::Retry, 7, false},
        {"Timeout", "0", &AppSettingsData::Timeout, 3, false},   {"Timeout", "-1", &AppSettingsData::Timeout, 1, true},
        {"Timeout", "900", &AppSettingsData::Timeout, 60, true}, {"Timeout", "5", &AppSettingsData::Timeout, 5, false},
        {"Delay", "0", &AppSettingsData::Delay, 300, false},     {"Delay", "30000", &AppSettingsData::Delay, 600, true},
        {"Delay", "-3", &AppSettingsData::Delay, 1, true},       {"Delay", "abc", &AppSettingsData::Delay, 100, false},
        {"Delay", "600", &AppSettingsData::Delay, 600, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.inFile);
        resetState();
        writeRaw(QByteArray("; link\n") + c.key + '\t' + c.inFile);
        LogCapture log;
        const SettingsReadResult result = modMain::ReadSettingsFile(path);
        EXPECT_TRUE(result.skippedLines.isEmpty());
        EXPECT_EQ(S().*c.field, c.used);
        // Taken before the write below, so these are the messages of the read alone.
        const QString logged = log.all();
        if (c.moved) {
            EXPECT_TRUE(logged.contains(QStringLiteral("line 2"))) << logged.toStdString();
            // The log has to hold both sides: the value as it stood in the file ("Retry 20") and
            // the one that took its place ("10 is used").
            EXPECT_TRUE(
                logged.contains(QStringLiteral("%1 %2").arg(QLatin1StringView(c.key), QLatin1StringView(c.inFile))))
                << logged.toStdString();
            EXPECT_TRUE(logged.contains(QStringLiteral("%1 is used").arg(c.used))) << logged.toStdString();
        } else {
            EXPECT_TRUE(logged.isEmpty()) << logged.toStdString();
        }
        ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
        // The value used is what gets saved: "abc" for Delay comes back as 100, and 900 for
        // Timeout as 60.
        EXPECT_EQ(valueOf(QString::fromLatin1(c.key)), QString::number(c.used));
    }
}

TEST_F(SettingsFile, WritesEveryKeyInItsOrder)
{
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    QStringList keys;
    // Comment lines and the empty piece after the last line end are not settings. What remains is
    // reduced to its key.
    for (const QString& l : fileLines())
        if (!l.isEmpty() && !l.startsWith(QLatin1Char(';')))
            keys << l.section(QLatin1Char('\t'), 0, 0);
    // The order is part of the check, and so is the number of "ChgGas" lines: the built-in table
    // gives eight. A new key in the writer has to be entered here at its place.
    const QStringList expected{"Execute Count",
                               "Serial Log File",
                               "Factory Record Suffix",
                               "IrCOMM Num",
                               "COMM Settings",
                               "Timeout",
                               "Delay",
                               "Retry",
                               "Auto Load Mode",
                               "Font",
                               "Graph Color",
                               "Calib. Range",
                               "DefaultValue1",
                               "DefaultValue2",
                               "Gas Inst",
                               "ChgGas",
                               "ChgGas",
                               "ChgGas",
                               "ChgGas",
                               "ChgGas",
                               "ChgGas",
                               "ChgGas",
                               "ChgGas",
                               "CalUnitOnWait",
                               "CalSpanOnWait",
                               "CalSpanOffWait",
                               "Data Select",
                               "Size Values",
                               "Prt Width",
                               "Completely View",
                               "Trend Search",
                               "Completely Read",
                               "MV-4820",
                               "DataLocation",
                               "Instrument Password"};
    EXPECT_EQ(keys, expected);
    // The first of the eight lines. Channel and entry are written counting from 1, texts stand in
    // quotes, and the two limits without a value are written as -1.
    EXPECT_EQ(lineWithKey(QStringLiteral("ChgGas")),
              QStringLiteral("ChgGas\t1\t1\t'CH4'\tTRUE\tFalse\t0\t'%LEL'\t10\t50\t-1\t-1\t1\t100\t10"));
    EXPECT_EQ(lineWithKey(QStringLiteral("Graph Color")), QStringLiteral("Graph Color\t1\t16777215\t255\t65280"));
}

// Write, read and write again: the same file but for the count and the date.
TEST_F(SettingsFile, WriteReadWriteGivesTheSameFile)
{
    S().ExecuteCount = 41;
    S().SerialLogOn = true;
    // The TAB would split the value in two. It is written as a blank, which is why "_lab A" is
    // expected below.
    S().FactoryRecordSuffix = QStringLiteral("_lab\tA");
    S().Delay = 250;
    S().AutoLoad = true;
    S().Font = FontSetting{QString::fromUtf8("ＭＳ ゴシック"), 10.33333f, true, false, true};
    S().ScaleColor = 0x123456;
    S().GraphColor[0] = 0xFF00FF;
    S().CalibRange[0] = 40.5f;
    S().GasLocked[0] = true;
    S().FactAutoCal[0] = 12.5f;
    S().DataSelect = {true, true, false};
    S().WindowState = 2;
    S().WindowWidth = 15000.75f;
    // The largest float is the hard case for the digits written: rounded upwards as text, it would
    // be too large when read and cost the whole line.
    S().WindowHeight = std::numeric_limits<float>::max();
    S().PrintWidth = {2.5f, 3};
    S().CompletelyView = false;
    S().CompletelyRead = true;
    S().Password = QStringLiteral("dwo");
    S().DataLocation = QString::fromUtf8("/var/lib/mv4820/Données;2");
    S().InstrumentUserPassword = QStringLiteral("0815");
    Globals::TrendSearchBefore = -60;
    DefaultModelValues& m = S().DefaultModel;
    m.CalLimit = 120;
    m.DispCalLimit = 1;
    m.FlowValue = 200;
    m.GasName = QStringLiteral("O2");
    m.GasEnabled = true;
    m.GasUnit = QStringLiteral("vol%");
    m.Warning = 1.2345678f; // needs more than seven digits
    m.Alarm = 0.1f;
    // One limit is set to -1 and the other to -101. Both mean "no value" and must look the same in
    // the two files.
    m.Stel = -1;
    m.Twa = -101;
    m.GasFullScale = 25;
    GasTable().entry(0, 2)->Name = QStringLiteral("H2S");
    GasTable().entry(0, 2)->FullScale = 30;
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    const QStringList first = fileLines();
    // Copied after the write, not before: writing replaces the plain program password with its
    // hash, and that hash is what must come back.
    const AppSettingsData written = S();

    resetState();
    const SettingsReadResult result = modMain::ReadSettingsFile(path);
    EXPECT_EQ(result.stoppedAtLine, 0) << result.reason.toStdString();
    EXPECT_TRUE(result.skippedLines.isEmpty());

    EXPECT_EQ(S().ExecuteCount, 42);
    EXPECT_EQ(S().FactoryRecordSuffix, QStringLiteral("_lab A"));
    EXPECT_EQ(S().Font.Name, written.Font.Name);
    EXPECT_EQ(S().CalibRange[0], 40.5f);
    EXPECT_EQ(S().WindowWidth, 15000.75f);
    EXPECT_EQ(S().WindowHeight, std::numeric_limits<float>::max());
    // The font size is written with six significant digits, so 10.33333 comes back as 10.3333. The
    // warning limit below keeps all of its digits.
    EXPECT_EQ(S().Font.Size, 10.3333f);
    EXPECT_EQ(S().DataLocation, written.DataLocation);
    EXPECT_EQ(S().InstrumentUserPassword, QStringLiteral("0815"));
    EXPECT_EQ(S().Password, written.Password);
    // The password was set in lower case and is asked for in upper case: the comparison ignores
    // case, also after a hash has gone through the file.
    EXPECT_TRUE(ProgramPassword::PasswordMatches(QStringLiteral("DWO")));
    EXPECT_EQ(S().DefaultModel.DispCalLimit, 1);
    EXPECT_EQ(S().DefaultModel.Warning, 1.2345678f);
    EXPECT_EQ(S().DefaultModel.Stel, -101.0f);
    EXPECT_EQ(GasTable().entry(0, 2)->Name, QStringLiteral("H2S"));
    EXPECT_EQ(GasTable().entry(0, 0)->Stel, -101.0f); // the built-in -1: no value

    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    const QStringList second = fileLines();
    // An ASSERT, because the loop below uses the same index for both lists and must not run past
    // the shorter one.
    ASSERT_EQ(first.size(), second.size());
    for (qsizetype i = 0; i < first.size(); ++i) {
        // The second write raises the count again and sets a new date, so these two lines may
        // differ.
        if (first[i].startsWith(QStringLiteral("Execute Count"))
            || first[i].startsWith(QStringLiteral(";      Last update")))
            continue;
        EXPECT_EQ(first[i].toStdString(), second[i].toStdString());
    }
}

TEST_F(SettingsFile, TextValuesCannotAddLinesOrMoveValues)
{
    // Written as it is, this text would end its line and start one that sets Delay to 5.
    S().FactoryRecordSuffix = QStringLiteral("a\r\nDelay\t5");
    // A bare TAB would push "y" into the place of the size, and the 12 checked below would be
    // lost.
    S().Font.Name = QStringLiteral("x\ty");
    S().Font.Size = 12;
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    // The settings are wiped first, so what is checked afterwards can come from the file alone.
    AppSettings() = AppSettingsData{};
    modMain::ReadSettingsFile(path);
    EXPECT_EQ(S().Delay, 300); // the written default, not 5
    EXPECT_EQ(S().Font.Size, 12.0f);
}

TEST_F(SettingsFile, TextValuesWithQuotesAndSemicolonsReadBackWhole)
{
    // Quotes and ";" are what the file's reader treats specially ("COMM
    // Settings" is written for the reader's information only, never read).
    const QStringList texts{QStringLiteral("/home/o'brien/MV 4820"), QStringLiteral("a;b'c"), QStringLiteral("''"),
                            QStringLiteral("'x'"), QStringLiteral("it's; 'twice'")};
    for (const QString& text : texts) {
        // The data location must be an absolute folder and the suffix holds
        // no folder separator: the reader leaves other values out.
        const QString location = text.startsWith(QLatin1Char('/')) ? text : QStringLiteral("/data/") + text;
        // For the first text this gives "homeo'brienMV 48201". Each field gets a digit of its own
        // at the end, so a value that turned up in the wrong field would be noticed.
        const QString suffix = QString(text).remove(QLatin1Char('/')) + QStringLiteral("1");
        S().DataLocation = location;
        S().FactoryRecordSuffix = suffix;
        S().Font.Name = text + QStringLiteral("3");
        S().DefaultModel.GasName = text + QStringLiteral("4");
        S().DefaultModel.GasUnit = text + QStringLiteral("5");
        GasTableEntry* entry = GasTable().entry(0, 0);
        ASSERT_NE(entry, nullptr);
        entry->Name = text + QStringLiteral("6");
        entry->Unit = text + QStringLiteral("7");
        ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
        AppSettings() = AppSettingsData{};
        // The table is emptied and not filled with the built-in gases, so the names checked below
        // have to come from the file.
        GasTable() = GasTableData{};
        modMain::ReadSettingsFile(path);
        EXPECT_EQ(S().DataLocation, location);
        EXPECT_EQ(S().FactoryRecordSuffix, suffix);
        EXPECT_EQ(S().Font.Name, text + QStringLiteral("3"));
        EXPECT_EQ(S().DefaultModel.GasName, text + QStringLiteral("4"));
        EXPECT_EQ(S().DefaultModel.GasUnit, text + QStringLiteral("5"));
        ASSERT_NE(GasTable().entry(0, 0), nullptr);
        EXPECT_EQ(GasTable().entry(0, 0)->Name, text + QStringLiteral("6"));
        EXPECT_EQ(GasTable().entry(0, 0)->Unit, text + QStringLiteral("7"));
    }
}

// --- Passwords ---------------------------------------------------------------

TEST_F(SettingsFile, ProgramPasswordIsWrittenAsItsHashOnly)
{
    S().Password = QStringLiteral("Secret"); // a plain default, as the reset gives it
    S().InstrumentUserPassword = QStringLiteral("8261");
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    // Writing also changes the settings in memory: the plain text is gone from there and the hash
    // stands in its place.
    EXPECT_TRUE(ProgramPassword::IsHashed(S().Password));
    EXPECT_EQ(valueOf(QStringLiteral("MV-4820")), S().Password);
    // The instrument password is scrambled and not hashed, so it can be turned back into its text
    // when the file is read.
    EXPECT_EQ(valueOf(QStringLiteral("Instrument Password")), scrambledTwice(QStringLiteral("8261")));
    const QByteArray all = fileBytes();
    // The upper-case form is looked for as well, since passwords match without regard to case and
    // might be stored that way.
    for (const char* secret : {"Secret", "SECRET", "8261"})
        EXPECT_FALSE(all.contains(secret)) << secret;
    EXPECT_FALSE(all.contains(scrambledTwice(QStringLiteral("Secret")).toUtf8()));

    // The hash is kept as it is: a second write stores the same text.
    const QString hash = S().Password;
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    EXPECT_EQ(valueOf(QStringLiteral("MV-4820")), hash);

    S().Password.clear();
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    // An empty password is written as the key and a TAB. The reader takes that as a key without a
    // value and leaves the setting alone.
    EXPECT_EQ(lineWithKey(QStringLiteral("MV-4820")), QStringLiteral("MV-4820\t"));
}

TEST_F(SettingsFile, PasswordOfTheWindowsProgramBecomesAHash)
{
    // The scrambled form is turned into a hash while the file is read, not at the next write, as
    // the checks before the write show.
    writeRaw((QStringLiteral("MV-4820\t") + scrambledTwice(QStringLiteral("Pamus 7"))).toUtf8());
    const SettingsReadResult result = modMain::ReadSettingsFile(path);
    EXPECT_TRUE(result.skippedLines.isEmpty());
    EXPECT_TRUE(ProgramPassword::IsHashed(S().Password));
    EXPECT_TRUE(ProgramPassword::PasswordMatches(QStringLiteral("pamus 7")));
    // The first word alone must not match: the blank and what follows it belong to the password.
    EXPECT_FALSE(ProgramPassword::PasswordMatches(QStringLiteral("pamus")));

    const QString hash = S().Password;
    ASSERT_TRUE(modMain::WriteSettingsFile(path).ok);
    // A value that is already a hash is written as it is. Hashing it once more would lock the user
    // out.
    EXPECT_EQ(valueOf(QStringLiteral("MV-4820")), hash);
    AppSettings() = AppSettingsData{};
    modMain::ReadSettingsFile(path);
    EXPECT_EQ(S().Password, hash);
}

TEST_F(SettingsFile, DamagedPasswordsAreLeftOutAndNeverLogged)
{
    // A real hash is needed, as some of the rows are made from it by cutting it short or making it
    // longer. It is held in a variable because the reset in each round clears the settings.
    const QString hash = [] {
        EXPECT_TRUE(ProgramPassword::SetPassword(QStringLiteral("kept")));
        return AppSettings().Password;
    }();
    const struct {
        const char* name;
        QString line;
    } cases[] = {
        {"not scrambled", QStringLiteral("MV-4820\t!!")},
        {"scrambled to nothing", QStringLiteral("MV-4820\tAA")},
        {"hash cut short", QStringLiteral("MV-4820\t") + hash.left(30)},
        {"hash with a bad cost", QStringLiteral("MV-4820\t$argon2id$v=19$m=x,t=2,p=1$abc$def")},
        {"hash too long", QStringLiteral("MV-4820\t") + hash + QString(200, QLatin1Char('A'))},
        {"instrument password not scrambled", QStringLiteral("Instrument Password\t~~~~")},
        {"password line of too many values",
         QStringLiteral("MV-4820\t") + scrambledTwice(QStringLiteral("topsecret"))
             + QString(QStringLiteral("\tx")).repeated(60)},
    };
    for (const auto& c : cases) {
        resetState();
        // The good hash is the password in force, so a damaged line that cleared or replaced it
        // would show.
        S().Password = hash;
        LogCapture log;
        // The second line is valid, so its value shows that a damaged password does not end the
        // reading.
        const SettingsReadResult result = modMain::ReadSettingsBytes((c.line + QStringLiteral("\nRetry\t6")).toUtf8());
        EXPECT_EQ(result.skippedLines, QList<int>{1}) << c.name;
        EXPECT_EQ(S().Password, hash) << c.name;
        EXPECT_EQ(S().InstrumentUserPassword, ShippedDefault(QStringLiteral("InstrumentPassword"))) << c.name;
        EXPECT_EQ(S().Retry, 6) << c.name;
        const QString logged = log.all();
        EXPECT_TRUE(logged.contains(QStringLiteral("line 1"))) << c.name;
        // The log may name the line but must not hold the value, so its first eight characters are
        // looked for.
        EXPECT_FALSE(logged.contains(c.line.section(QLatin1Char('\t'), 1, 1).left(8))) << c.name;
    }
}

TEST(SettingsScramble, RoundTripsAndRefusesDamage)
{
    const QString texts[] = {QString(), QStringLiteral("a"), QStringLiteral("dwo"), QStringLiteral("Pamus 8261"),
                             QString::fromUtf8("パスワード")};
    for (const QString& t : texts) {
        const QString once = modMain::ScrambleText(t);
        // Each character becomes two, so five characters give ten and an empty text stays empty.
        EXPECT_EQ(once.size(), 2 * t.size());
        EXPECT_EQ(modMain::UnscrambleText(once), t);
        // Goes through the double form used in the file. Should the inner step fail, value_or puts
        // in an empty text, which then differs from every text but the empty one.
        EXPECT_EQ(modMain::UnscrambleText(modMain::UnscrambleText(modMain::ScrambleText(once)).value_or(QString())), t);
        EXPECT_EQ(modMain::UnscrambleText(once + QLatin1Char('A')), t); // a last unpaired character is ignored
    }
    EXPECT_FALSE(modMain::UnscrambleText(QStringLiteral("!!")).has_value());
    // Damage gives no value at all rather than a wrong text. The second sample consists of plain
    // letters, so it is not just foreign characters that are refused.
    EXPECT_FALSE(modMain::UnscrambleText(QStringLiteral("ZA")).has_value());
}

// --- Shipped defaults --------------------------------------------------------

TEST(ShippedDefaults, ComeWithTheProgram)
{
    // These tests do not use the fixture, so they set the global defaults themselves and do not
    // count on what an earlier test left.
    ResetShippedDefaults();
    // The language tag is matched in any case, and an empty one gives the same as EN. JP and FR
    // both give the other password.
    const struct {
        const char* tag;
        const char* password;
    } cases[] = {{"EN", "dwo"}, {"en", "dwo"}, {"", "dwo"}, {"JP", "Pamus"}, {"FR", "Pamus"}};
    for (const auto& c : cases)
        EXPECT_EQ(ShippedDefaultPassword(QString::fromLatin1(c.tag)), QString::fromLatin1(c.password)) << c.tag;
    EXPECT_EQ(AppSettingsData{}.InstrumentUserPassword, QStringLiteral("8261"));
}

TEST(ShippedDefaults, ComeFromTheShippedTextOnly)
{
    // The text follows the rules of the settings file: keys in any case, quotes around a value,
    // comments after ";". The junk line must not stop the default after it from being read.
    SetShippedDefaultsText(QStringLiteral("; comment\r\ndefaultpasswordEN\t'a b'\nInstrumentPassword\t1234\t; note\n"
                                          "junk line\nDefaultPasswordDE\tgeheim"));
    EXPECT_EQ(ShippedDefaultPassword(QStringLiteral("EN")), QStringLiteral("a b"));
    EXPECT_EQ(ShippedDefaultPassword(QStringLiteral("de")), QStringLiteral("geheim"));
    EXPECT_EQ(ShippedDefaultPassword(QStringLiteral("JP")), QString()); // no fallback shipped
    // The default is looked up when the object is built, so it follows the text set just before.
    // Objects that exist already are not changed.
    EXPECT_EQ(AppSettingsData{}.InstrumentUserPassword, QStringLiteral("1234"));
    SetShippedDefaultsText(QString());
    EXPECT_EQ(AppSettingsData{}.InstrumentUserPassword, QString());
    // Puts the program's own defaults back, as there is no TearDown here to do it for the tests
    // that follow.
    ResetShippedDefaults();
    EXPECT_EQ(ShippedDefaultPassword(QStringLiteral("EN")), QStringLiteral("dwo"));
}

} // namespace
