#include "download/FactoryRecords.h"

#include "model/clsInstrument.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(FactoryRecords, ConverterLinesInVolts)
{
    clsInstrument model;
    model.setAnalogValue(0, 1234);
    model.setAnalogValue(7, 0);
    const QStringList lines = FactoryRecords::AdcLines(model);
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("MV-4820 Analog to Digital Converter Values List"));
    EXPECT_EQ(lines[1], QStringLiteral("ch0 HC  AMP(L)\t: 1.234V"));
    EXPECT_EQ(lines[8], QStringLiteral("ch7 BATT. REF.\t: 0.000V"));
}

TEST(FactoryRecords, SuffixNeverLeavesTheFolder)
{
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
    EXPECT_EQ(FactoryRecords::CsvField(QStringLiteral("say \"x\"")), QStringLiteral("\"say \"\"x\"\"\""));
    EXPECT_EQ(FactoryRecords::CsvField(QStringLiteral("a\r\nb")), QStringLiteral("\"a\r\nb\""));
}
