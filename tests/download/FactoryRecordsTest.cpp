/*
 * Checks the texts built from an instrument model: the converter value list, the path of the
 * settings record and the CSV record itself. Most record tests start from one model with valid
 * settings, change a few of them and look at the resulting fields by column. The file tests append
 * records to a temporary folder and read them back through a small CSV splitter, so that quoting,
 * line ends and column count are checked together. A fixed current time keeps the date columns
 * predictable.
 */
#include "download/FactoryRecords.h"

#include "support/TempFolder.h"

#include "common/MessageCatalog.h"
#include "model/clsInstrument.h"
#include "platform/OleDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

TEST(FactoryRecords, ConverterLinesInVolts)
{
    clsInstrument model;
    // Values are held in thousandths of a volt: 1234 is shown as 1.234V, and 0 still gets three
    // decimals.
    model.setAnalogValue(0, 1234);
    model.setAnalogValue(7, 0);
    const QStringList lines = FactoryRecords::AdcLines(model);
    // One heading and eight channels, so channel n stands at index n + 1 and channel 7 is the last
    // line.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("MV-4820 Analog to Digital Converter Values List"));
    EXPECT_EQ(lines[1], QStringLiteral("ch0 HC  AMP(L)\t: 1.234V"));
    EXPECT_EQ(lines[8], QStringLiteral("ch7 BATT. REF.\t: 0.000V"));
}

TEST(FactoryRecords, SuffixNeverLeavesTheFolder)
{
    // Only path text is computed here, so the folder need not exist.
    const QString folder = QStringLiteral("/tmp/start");
    struct Case {
        QString suffix, name;
    } const cases[] = {
        {QString(), QStringLiteral("MV4820_Setting.csv")},
        {QStringLiteral("A"), QStringLiteral("MV4820_SettingA.csv")},
        {QStringLiteral("line-2_b.1"), QStringLiteral("MV4820_Settingline-2_b.1.csv")},
        {QStringLiteral("../../etc/x"), QStringLiteral("MV4820_Setting....etcx.csv")},
        {QStringLiteral("a\\b:c*?"), QStringLiteral("MV4820_Settingabc.csv")},
    };
    // Separators and characters such as : * ? are dropped while dots, dashes and underscores stay.
    // "../../etc/x" becomes "....etcx", which is a plain part of the file name and no longer
    // climbs out of the folder.
    for (const Case& c : cases) {
        const QString path = FactoryRecords::SettingsRecordPath(folder, c.suffix);
        EXPECT_EQ(QFileInfo(path).fileName(), c.name) << c.suffix.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder) << c.suffix.toStdString();
    }
}

TEST(FactoryRecords, FieldsQuotedOnlyWhenNeeded)
{
    EXPECT_EQ(FactoryRecords::CsvField(QStringLiteral("STATION 1")), QStringLiteral("STATION 1"));
    EXPECT_EQ(FactoryRecords::CsvField(QStringLiteral("A,B")), QStringLiteral("\"A,B\""));
    // An inner quote is doubled and the whole field is wrapped, so say "x" ends in three quotes:
    // two for the inner one and one that closes the field.
    EXPECT_EQ(FactoryRecords::CsvField(QStringLiteral("say \"x\"")), QStringLiteral("\"say \"\"x\"\"\""));
    EXPECT_EQ(FactoryRecords::CsvField(QStringLiteral("a\r\nb")), QStringLiteral("\"a\r\nb\""));
}

namespace {

// Fields of one CSV line, quotes honoured.
QStringList splitCsv(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // The doubled quote has to be tested before the single one, otherwise its first half
            // would close the field. The length check keeps the look-ahead inside the line when a
            // quote is the last character.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"'))
                field += line[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it, so it is added here.
    fields << field;
    return fields;
}

// Expected texts are looked up rather than written out, so the comparisons hold in whichever
// language is selected.
QString res(int id)
{
    return modMain::LoadResText(id);
}

// An instrument whose every coded setting is inside its list.
clsInstrument recordedInstrument()
{
    clsInstrument m;
    m.setSerialNo(QStringLiteral("SN0001"));
    m.setStationID(QStringLiteral("ST1"));
    m.setUserID(QStringLiteral("USER1"));
    m.setRomNumber(4321);
    m.setSUM(QStringLiteral("AB12"));
    m.setAlarmMode(1);
    m.setCalLimit(180);
    m.setDispCalLimit(1);
    m.setCalCheck(0);
    m.setIntervals(60);
    m.setSpecType(QStringLiteral("0"));
    m.setAlarmO2(0);
    m.setFlowLevel(12);
    m.setBumpTime(3);
    m.setBumpThreshold(4);
    m.setBumpFailCalTime(1);
    m.setBhTime(2);
    m.setGasEnabled(0, true);
    m.setGasName(0, QStringLiteral("CH4"));
    m.setGasPoint(0, 0);
    m.setWarning(0, 10);
    m.setAlarm(0, 50);
    // This value marks a limit that is not set; the record shows it as five asterisks instead of a
    // number.
    m.setStel(0, -101);
    m.setAutoCalib(0, 50);
    m.setCalibDate(0, *OleDate::make(2023, 4, 5, 6, 7, 8));
    m.setCalibBefore(0, 48);
    m.setCalibAfter(0, 50);
    return m;
}

// Passed in place of the clock, so the first column is known in advance.
const double Now = *OleDate::make(2024, 1, 2, 3, 4, 5);

} // namespace

TEST(FactoryRecords, SettingsFieldsFollowTheModel)
{
    // Columns counted from 1 as the record file's readers count them.
    struct Case {
        const char* name;
        // Applied to a fresh model for each case, so no change carries over to the next. An empty
        // function tests the base model.
        std::function<void(clsInstrument&)> change;
        int column;
        QString expected;
    } const cases[] = {
        {"PC time", [](clsInstrument&) {}, 1, QStringLiteral("2024/01/02 03:04:05")},
        {"instrument time", [](clsInstrument& m) { m.setSysDateOffset(1.5); }, 2,
         QStringLiteral("2023/12/31 15:04:05")},
        {"ROM padded", [](clsInstrument& m) { m.setRomNumber(123); }, 5, QStringLiteral("00123")},
        {"ROM cut to its last five", [](clsInstrument& m) { m.setRomNumber(1234567); }, 5, QStringLiteral("34567")},
        {"latch", [](clsInstrument&) {}, 9, res(8006)},
        {"alarm mode 2 resets", [](clsInstrument& m) { m.setAlarmMode(2); }, 9, res(8005)},
        {"cal limit shown", [](clsInstrument&) {}, 11, QStringLiteral("ON")},
        {"cal limit -1 is off", [](clsInstrument& m) { m.setDispCalLimit(-1); }, 11, QStringLiteral("OFF")},
        {"cal check", [](clsInstrument& m) { m.setCalCheck(1); }, 12, res(8013)},
        {"cal check out of list", [](clsInstrument& m) { m.setCalCheck(3); }, 12, QString()},
        {"domestic", [](clsInstrument&) {}, 15, res(8016)},
        {"foreign", [](clsInstrument& m) { m.setSpecType(QStringLiteral("1")); }, 15, res(8017)},
        {"oxygen H-L", [](clsInstrument&) {}, 16, QStringLiteral("H-L")},
        {"oxygen L-LL", [](clsInstrument& m) { m.setAlarmO2(2); }, 16, QStringLiteral("L-LL")},
        {"flow level", [](clsInstrument&) {}, 21, QStringLiteral("12")},
        {"bump time", [](clsInstrument&) {}, 24, QStringLiteral("90")},
        {"bump time out of list", [](clsInstrument& m) { m.setBumpTime(4); }, 24, QString()},
        {"bump threshold", [](clsInstrument&) {}, 25, QStringLiteral("50")},
        {"bump threshold below list", [](clsInstrument& m) { m.setBumpThreshold(-1); }, 25, QString()},
        {"bump fail cal time", [](clsInstrument&) {}, 26, QStringLiteral("120")},
        {"bump fail cal time out of list", [](clsInstrument& m) { m.setBumpFailCalTime(2); }, 26, QString()},
        {"bar hole time", [](clsInstrument&) {}, 29, QStringLiteral("60")},
        {"bar hole time out of list", [](clsInstrument& m) { m.setBhTime(3); }, 29, QString()},
        {"gas", [](clsInstrument&) {}, 31, QStringLiteral("CH4")},
        {"warning in five", [](clsInstrument&) {}, 32, QStringLiteral("   10")},
        {"unset STEL", [](clsInstrument&) {}, 34, QStringLiteral("*****")},
        {"calibration date", [](clsInstrument&) {}, 37, QStringLiteral("2023/04/05 06:07:08")},
        {"after calibration", [](clsInstrument&) {}, 39, QStringLiteral("   50")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsInstrument model = recordedInstrument();
        c.change(model);
        const QStringList fields = FactoryRecords::SettingsRecordFields(model, Now);
        // Stops here on a wrong length, since the next line indexes into the list.
        ASSERT_EQ(fields.size(), FactoryRecords::SettingsRecordColumns);
        EXPECT_EQ(fields[c.column - 1], c.expected);
    }
}

TEST(FactoryRecords, GasNotInUseGivesDashes)
{
    clsInstrument model = recordedInstrument();
    model.setGasEnabled(0, false);
    model.setLcBuzzer(1);
    const QStringList fields = FactoryRecords::SettingsRecordFields(model, Now);
    ASSERT_EQ(fields.size(), FactoryRecords::SettingsRecordColumns);
    // The gas block is columns 31 to 39, nine in all. Its values are still set in the model, but a
    // gas that is not enabled hides them behind dashes.
    EXPECT_EQ(fields.mid(30), QStringList(9, QStringLiteral("-----")));
    // Column 30 comes just before the gas block and must keep its own value.
    EXPECT_EQ(fields[29], QStringLiteral("ON"));
}

TEST(FactoryRecords, RecordFileHasOneTitleLineAndFullLines)
{
    TempFolder folder;
    const QString path = FactoryRecords::SettingsRecordPath(folder.path(), QStringLiteral("A"));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("MV4820_SettingA.csv"));

    clsInstrument first = recordedInstrument();
    clsInstrument second = recordedInstrument();
    // The comma forces quotes around this field; unquoted, it would push the later columns one
    // place to the right.
    second.setStationID(QStringLiteral("ST,2"));
    // The codes set to 9 from here on lie outside their lists. They must leave empty fields, not
    // drop columns.
    second.setCalCheck(9);
    second.setBumpTime(9);
    second.setBumpThreshold(9);
    second.setBumpFailCalTime(9);
    second.setBhTime(9);
    ASSERT_TRUE(FactoryRecords::AppendSettingsRecord(path, first, Now));
    // The file now exists, so this call must add a record without a second title line.
    ASSERT_TRUE(FactoryRecords::AppendSettingsRecord(path, second, Now));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // The final line end is cut off first, otherwise the split would give an empty fourth entry.
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    const QStringList titles = splitCsv(lines[0]);
    EXPECT_EQ(titles, FactoryRecords::SettingsTitleFields());
    EXPECT_EQ(titles[0], res(5212));
    EXPECT_EQ(titles[4], QStringLiteral("ROM"));
    EXPECT_EQ(titles[38], res(9003));
    EXPECT_FALSE(lines[1].contains(QLatin1Char('"')));
    EXPECT_TRUE(lines[2].contains(QStringLiteral(",\"ST,2\",")));
    // Holds for the title line and both records, including the one with the comma and the blank
    // codes.
    for (const QString& line : lines)
        EXPECT_EQ(splitCsv(line).size(), FactoryRecords::SettingsRecordColumns) << line.toStdString();
}

TEST(FactoryRecords, UnwritableRecordFileIsRefusedQuietly)
{
    TempFolder folder;
    const QString taken = FactoryRecords::SettingsRecordPath(folder.path(), QString());
    ASSERT_TRUE(QDir().mkpath(taken)); // a folder of the file's name
    // The parent folder does not exist, so the file cannot be created in it.
    const QString missing = FactoryRecords::SettingsRecordPath(folder.file(QStringLiteral("gone")), QString());
    for (const QString& path : {taken, missing}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(FactoryRecords::AppendSettingsRecord(path, recordedInstrument(), Now));
    }
    // The failed append must not have created the missing folder as a side effect.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("gone"))));
}
