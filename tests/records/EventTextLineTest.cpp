// The text-line entries of the event and history collections (no part of the
// program feeds them; they keep their line rules).
#include "support/TempFolder.h"

#include "common/Globals.h"
#include "platform/OleDate.h"
#include "records/events/clsAlarmEvents.h"
#include "records/events/clsHistorys.h"
#include "records/events/clsPowerEvents.h"
#include "records/events/clsTroubleEvents.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The first two characters of a line are the record number, the third is C for alarms or D for
// troubles, and the fourth picks the part to fill. Lines with the same number meet in one record,
// found under a key such as "01 L".
TEST(EventTextLineTest, AlarmAndTroubleLinesFillTheirRecord)
{
    clsAlarmEvents alarms;
    struct Case {
        QString line;
        bool result;
    };
    const Case cases[] = {
        {QStringLiteral("01CD150623102030......."), false}, // 23 characters: too short for CD
        {QStringLiteral("01CD150623102030........"), true},
        {QStringLiteral("01C1025...................."), true},
        {QStringLiteral("01C0025...................."), false},
        {QStringLiteral("01CBSERIAL123456 0003......"), true},
        {QStringLiteral("01CAUSER-ONE   STATION-1 ..."), true},
        {QStringLiteral("XXCD150623102030........"), false},
        {QStringLiteral("01CD1506231020"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(alarms.SetDatas(c.line, false), c.result) << c.line.toStdString();

    // The refused XX line must not have made a record of its own.
    ASSERT_EQ(alarms.Count(), 1);
    const clsAlarmEvent& r = *alarms.Item(QStringLiteral("01 L"));
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::Dates).toDouble(), *OleDate::make(2015, 6, 23, 10, 20, 30));
    // Name and folder are both derived from the date line: day 23 and time 102030 give ae23102030,
    // month and year give 06/15.
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::Names).toString(), QStringLiteral("ae23102030"));
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::FolderID).toString(), QStringLiteral("06/15"));
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::SerialNo).toString(), QStringLiteral("SERIAL123456"));
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::UserID).toString(), QStringLiteral("USER-ONE"));
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::StationID).toString(), QStringLiteral("STATION-1"));
    EXPECT_EQ(r.DataCount(), 3);
    EXPECT_EQ(r.GasNo(0), 0);
    EXPECT_EQ(r.Events(0), -104);
    EXPECT_FALSE(r.Error());

    clsTroubleEvents troubles;
    // Month 13 does not refuse the line: the call returns true and the record is marked with Error
    // instead.
    EXPECT_TRUE(troubles.SetDatas(QStringLiteral("02DD151323102030........"), true));
    EXPECT_TRUE(troubles.Item(QStringLiteral("02 L"))->Error());
    EXPECT_FALSE(troubles.SetDatas(QStringLiteral("02D0..................."), true));
    // A refused line is kept with a line break in front, and it adds no item.
    EXPECT_EQ(troubles.FailLine(), QStringLiteral("\r\n02D0..................."));
    EXPECT_EQ(troubles.Item(QStringLiteral("02 L"))->DataCount(), 0);
}

TEST(EventTextLineTest, GasLineSetsGasesFourAndFive)
{
    // The line has 69 characters, the least that is taken, as left(68) below shows. Each
    // replacement is as long as the text it replaces, so the later columns keep their places.
    QString line = QStringLiteral("01CC") + QString(65, QLatin1Char(' '));
    line.replace(4, 3, QStringLiteral("H2S"));
    line.replace(46, 5, QStringLiteral("100.0"));
    line.replace(51, 5, QStringLiteral("  0.1"));
    line.replace(56, 4, QStringLiteral("****"));
    clsTroubleEvent r;
    ASSERT_TRUE(r.SetDataDC(line, false));
    EXPECT_EQ(r.GasListInfo(3, GasInfoIndex::Name).toString(), QStringLiteral("H2S"));
    EXPECT_FLOAT_EQ(r.GasListInfo(3, GasInfoIndex::Full).toFloat(), 100.0f);
    EXPECT_EQ(r.GasListInfo(3, GasInfoIndex::Point).toInt(), 1);
    EXPECT_TRUE(r.GasListInfo(3, GasInfoIndex::Enable).toBool());
    // The columns of the fifth gas are still blank, which leaves it disabled.
    EXPECT_FALSE(r.GasListInfo(4, GasInfoIndex::Enable).toBool());
    EXPECT_FALSE(r.SetDataDC(line.left(68), false));
}

TEST(EventTextLineTest, PowerLinesAddEvents)
{
    TempFolder start;
    // A bad line makes the program write SerialLog.log into this global folder, so it points to a
    // temporary one. It is cleared at the end because other tests share the global.
    Globals::StartFolder = start.path();
    clsPowerEvents power;
    EXPECT_TRUE(power.SetDatas(QStringLiteral("05FD1603011200001111...."), false));
    // With 23 characters this line is one shorter than the others and is refused.
    EXPECT_TRUE(power.SetDatas(QStringLiteral("05FD160301120001000...."), false) == false);
    // An unknown part code is accepted but adds no event.
    EXPECT_TRUE(power.SetDatas(QStringLiteral("05XX1603011200011111...."), false));
    // Month 13 still adds an event, with date 0, and marks the record. Together with the first
    // line that makes the two items counted below.
    EXPECT_TRUE(power.SetDatas(QStringLiteral("05FD1613011200011111...."), false));
    ASSERT_EQ(power.Count(), 1);
    const clsPowerEvent& r = *power.Item(1);
    ASSERT_EQ(r.DataCount(), 2);
    EXPECT_EQ(r.Dates(0), *OleDate::make(2016, 3, 1, 12, 0, 0));
    EXPECT_TRUE(r.Flags(0));
    EXPECT_EQ(r.Dates(1), 0.0);
    EXPECT_TRUE(r.Error());
    EXPECT_TRUE(QFile::exists(start.file(QStringLiteral("SerialLog.log"))));
    Globals::StartFolder.clear();
}

TEST(EventTextLineTest, HistoryLinesJoinRowsByDate)
{
    TempFolder start;
    Globals::StartFolder = start.path();
    clsHistorys histories;
    EXPECT_FALSE(histories.SetDatas(0, QStringLiteral("01150623102030"), false));
    EXPECT_TRUE(histories.SetDatas(0, QStringLiteral("0115062310203050.0 100.0CH4       "), false));
    // The same date as the line before, so gas 2 joins row 0 instead of opening a new row.
    EXPECT_TRUE(histories.SetDatas(2, QStringLiteral("01150623102030  3.0  5.0CO        "), false));
    // The time 109999 does not exist, so the row is dated with the day alone and the record
    // marked. OVER is kept as the marker -107.
    EXPECT_TRUE(histories.SetDatas(0, QStringLiteral("01150623109999OVER 100.0CH4       "), false));
    ASSERT_EQ(histories.Count(), 1);
    const clsHistory& r = *histories.Item(1);
    ASSERT_EQ(r.Dcount(), 2);
    EXPECT_FLOAT_EQ(r.Before(0, 0), 50.0f);
    EXPECT_FLOAT_EQ(r.Before(2, 0), 3.0f);
    EXPECT_EQ(r.GasName(2, 0), QStringLiteral("CO"));
    EXPECT_EQ(r.Dates(1), *OleDate::make(2015, 6, 23, 0, 0, 0)); // a bad time keeps the day
    EXPECT_FLOAT_EQ(r.Before(0, 1), -107.0f);
    EXPECT_TRUE(r.Error());
    Globals::StartFolder.clear();
}

TEST(EventTextLineTest, AddHistoryKeepsAtMost300Rows)
{
    clsHistory r;
    for (int i = 0; i < 310; ++i)
        r.AddHistory(0, 40000.0 + i, float(i), 0.0f, QStringLiteral("CH4"), 0);
    EXPECT_EQ(r.Dcount(), 300);
    r.AddHistory(1, 40005.0, 7.0f, 8.0f, QStringLiteral("O2"), 0);
    // The sixth call of the loop passed date 40005.0, yet a full record takes nothing more, not
    // even another gas for a date it was given before: gas 1 stays at -101, no value.
    EXPECT_FLOAT_EQ(r.Before(1, 5), -101.0f);
    clsHistory s;
    s.AddHistory(0, 1.0, 1, 1, {}, 0);
    s.AddHistory(0, 2.0, 2, 2, {}, 0);
    // AddHistory joins equal dates, so two rows can share one only when it is set directly.
    s.setDates(1, 1.0); // rows 0 and 1 now share a date: the last one is taken
    s.AddHistory(0, 1.0, 9, 9, {}, 0);
    EXPECT_FLOAT_EQ(s.Before(0, 1), 9.0f);
    EXPECT_FLOAT_EQ(s.Before(0, 0), 1.0f);
}

} // namespace
