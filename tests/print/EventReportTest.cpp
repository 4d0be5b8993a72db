// The event and sensor-history reports, read from a stored log.
#include "PrintDatabase.h"
#include "PrintTestSupport.h"

#include "common/SharedFunctions.h"
#include "print/EventReport.h"

using namespace PrintTest;

namespace {

// OLE dates count days, so whole numbers added to this move the day and fractions move the time.
// Eight o'clock keeps a time in the printed text, unlike the midnight dates used further down.
const double Day = *OleDate::make(2024, 3, 5, 8, 0, 0);
constexpr double Minute = 1.0 / 1440.0;

struct Printed {
    std::unique_ptr<RecordingReportSurface> surface = std::make_unique<RecordingReportSurface>();
    bool ok = false;
    QString error;
    // Heights start again on each page, so looking up a row by its height in this joined list is
    // sound only for a report of one page. Tests that cross a page break take the pages singly.
    QList<RecordedOp> all() const
    {
        QList<RecordedOp> ops;
        for (const auto& page : surface->pages())
            ops += page;
        return ops;
    }
};

// The frame carries the kind, which selects the report, and seqNo selects the log in the database
// at path. Failure is returned in ok and error and not checked here, because some tests expect it.
Printed report(int kind, const QString& path, qint64 seqNo)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    Printed p;
    ReportFrame frame(*p.surface, kind, QString());
    frame.PrintPageHeader();
    p.ok = EventReport::PrintEventReport(frame, path, seqNo, &p.error);
    return p;
}

QString general(double date)
{
    return modMain::GeneralDateText(OleDate::toDateTime(date));
}

// A table name cannot be bound as a parameter, so it is put into the statement text while the
// values are bound. relNo ties the event to the head with that SeqNo. The gas is a QVariant so
// that a Null can be stored.
void addEvent(PrintDatabase& db, const char* table, qint64 seqNo, qint64 relNo, double date, const QVariant& gas,
              int type)
{
    db.exec(QStringLiteral("INSERT INTO %1 (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) VALUES (?, ?, 0, ?, ?, ?)")
                .arg(QLatin1String(table)),
            {seqNo, relNo, gas, type, LogDatabase::dateParam(date)});
}

} // namespace

TEST(EventReportTest, OtherKindsPrintTwoBlankRowsAndOpenNothing)
{
    // The path leads to no database, so success here shows that the kind is decided before any
    // file is opened.
    const Printed p = report(3, QStringLiteral("/nonexistent/MV4820.mdb"), 1);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(textList(p.all()).size(), 3); // the page header alone
    EXPECT_DOUBLE_EQ(p.surface->twips().currentY(), 190 + 2 * RowStep);
}

TEST(EventReportTest, AlarmEventsNewestFirstWithHeadBlock)
{
    PrintDatabase db;
    // The head is stored first, with its number, the kind of report and the download date. The
    // events below belong to it through RelNo 7.
    db.head(7, 5, Day);
    addEvent(db, "Alarm_Event", 1, 7, Day, "CO", -103);
    addEvent(db, "Alarm_Event", 2, 7, Day + Minute, "H2S", -104);
    addEvent(db, "Alarm_Event", 3, 7, Day + 2 * Minute, "O2", -101);
    // The same table holds events of several logs; this one belongs to log 8 and must not be
    // printed for log 7.
    addEvent(db, "Alarm_Event", 4, 8, Day, "other log", -104);
    const Printed p = report(5, db.path, 7);
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    const QList<RecordedOp> ops = p.all();
    const RecordedOp* serial = findText(ops, "Serial No.");
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(rowAt(ops, serial->y1), (QStringList{"Serial No.", "SERIAL-C"}));
    EXPECT_NEAR(findText(ops, "SERIAL-C")->x1, 0.4 * 11000, 1e-6);
    EXPECT_EQ(rowAt(ops, findText(ops, "Last Download")->y1).value(1), general(Day));
    const RecordedOp* heading = findText(ops, "Event");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(rowAt(ops, heading->y1), (QStringList{"No", "Date/Time", "Gas", "Event"}));
    // Rows start one step and the rule's 30 twips below the heading. The other tests of this
    // report count their rows the same way.
    const double first = heading->y1 + RowStep + 30;
    // The printed number follows the print order, not SeqNo: the event stored third is the newest
    // and becomes number 1.
    EXPECT_EQ(rowAt(ops, first), (QStringList{"1", general(Day + 2 * Minute), "O2"})); // -101: empty event
    EXPECT_EQ(rowAt(ops, first + RowStep), (QStringList{"2", general(Day + Minute), "H2S", "ALARM"}));
    EXPECT_EQ(rowAt(ops, first + 2 * RowStep).value(3), "WARNING");
    EXPECT_FALSE(hasText(ops, "other log"));
    // Numbers centred in 0.02-0.1, dates at 0.1.
    EXPECT_NEAR(findText(ops, "2")->x1, 220 + (880 - CharWidth) / 2, 1e-6);
    EXPECT_NEAR(findText(ops, "H2S")->x1, 0.4 * 11000, 1e-6);
}

TEST(EventReportTest, DatesAtMidnightLeaveTheTimeOut)
{
    PrintDatabase db;
    const double midnight = *OleDate::make(2025, 6, 10, 0, 0, 0);
    db.head(9, 5, midnight);
    addEvent(db, "Alarm_Event", 1, 9, midnight, "CO", -104);
    const Printed p = report(5, db.path, 9);
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    const QList<RecordedOp> ops = p.all();
    const QString dateOnly = modMain::GeneralDateText(midnight);
    // Guards the comparisons below: they prove something only if the expected text really has no
    // time in it.
    ASSERT_FALSE(dateOnly.contains("00:00:00"));
    EXPECT_EQ(rowAt(ops, findText(ops, "Last Download")->y1).value(1), dateOnly);
    EXPECT_EQ(rowAt(ops, findText(ops, "1")->y1), (QStringList{"1", dateOnly, "CO", "ALARM"}));
}

TEST(EventReportTest, TroubleAndPowerAndNullCells)
{
    PrintDatabase db;
    db.head(2, 6, Day);
    addEvent(db, "Trouble_Event", 1, 2, Day, "Body", -131);
    addEvent(db, "Trouble_Event", 2, 2, Day + Minute, QVariant(), -104);
    const Printed trouble = report(6, db.path, 2);
    ASSERT_TRUE(trouble.ok) << trouble.error.toStdString();
    const QList<RecordedOp> troubleOps = trouble.all();
    const RecordedOp* heading = findText(troubleOps, "Gas/Body");
    ASSERT_NE(heading, nullptr);
    const double first = heading->y1 + RowStep + 30;
    // A Null gas name prints an empty cell.
    EXPECT_EQ(rowAt(troubleOps, first), (QStringList{"1", general(Day + Minute), "ALARM"}));
    EXPECT_EQ(rowAt(troubleOps, first + RowStep).value(2), "Body");

    db.head(3, 7, Day);
    db.exec("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) VALUES (1, 3, 1, ?, 1)",
            {LogDatabase::dateParam(Day)});
    db.exec("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) VALUES (2, 3, 2, ?, 0)",
            {LogDatabase::dateParam(Day + Minute)});
    const Printed power = report(7, db.path, 3);
    ASSERT_TRUE(power.ok);
    const QList<RecordedOp> powerOps = power.all();
    const RecordedOp* powerHeading = findText(powerOps, "Power");
    ASSERT_NE(powerHeading, nullptr);
    // The row with Power_Type 0 is a minute later and so comes first. 0 prints as OFF and 1 as ON.
    EXPECT_EQ(rowAt(powerOps, powerHeading->y1 + RowStep + 30).value(2), "OFF");
    EXPECT_EQ(rowAt(powerOps, powerHeading->y1 + 2 * RowStep + 30).value(2), "ON");
}

TEST(EventReportTest, LogWithoutRowsPrintsHeadBlockOnly)
{
    PrintDatabase db;
    db.head(4, 5, Day);
    const Printed p = report(5, db.path, 4);
    ASSERT_TRUE(p.ok);
    // Without rows even the column heading is left out, not just the rows under it.
    EXPECT_FALSE(hasText(p.all(), "Event"));
    EXPECT_EQ(lines(p.all()).size(), 1); // the head block's rule
}

TEST(EventReportTest, MissingSensorHistoryTablePrintsTheHeadBlockAlone)
{
    PrintDatabase db;
    db.head(5, 8, Day);
    // Makes sure that the database as created lacks this table; otherwise the first half of the
    // test would only show a log without rows.
    ASSERT_FALSE(db.db->tableExists("SensorHistory"));
    const Printed p = report(8, db.path, 5);
    // A missing table counts as an empty history, not as an error. Only a missing log makes the
    // job fail.
    EXPECT_TRUE(p.ok);
    EXPECT_TRUE(hasText(p.all(), "Last Download"));
    EXPECT_FALSE(hasText(p.all(), "SensorNO"));

    db.exec("CREATE TABLE SensorHistory (SeqNo INTEGER, RelNo INTEGER, SensorNo INTEGER, GasName TEXT, "
            "FullScale REAL, Dates TEXT)");
    db.exec("INSERT INTO SensorHistory VALUES (1, 5, 3, 'CO', 500, ?)", {LogDatabase::dateParam(Day)});
    // The same database is printed again after the table was added, so its presence has to be
    // looked up on each print.
    const Printed with = report(8, db.path, 5);
    ASSERT_TRUE(with.ok);
    const QList<RecordedOp> withOps = with.all();
    const RecordedOp* heading = findText(withOps, "SensorNO");
    ASSERT_NE(heading, nullptr);
    // The full scale is stored as a REAL but printed without decimals when it is whole.
    EXPECT_EQ(rowAt(withOps, heading->y1 + RowStep + 30), (QStringList{"1", general(Day), "3", "CO", "500"}));
}

TEST(EventReportTest, MissingLogFailsTheJob)
{
    PrintDatabase db;
    // No head was stored, so there is no log 99. That differs from a log whose head exists but has
    // no events, which still prints.
    const Printed p = report(5, db.path, 99);
    EXPECT_FALSE(p.ok);
    EXPECT_FALSE(p.error.isEmpty());
}

TEST(EventReportTest, NumberingGoesOnAcrossPagesUnderARepeatedHeading)
{
    PrintDatabase db;
    db.head(6, 5, Day);
    const int count = 150;
    {
        // One commit covers all the inserts. The block ends before the report is made, since the
        // report reads the database by its path and needs the rows committed.
        Transaction together(*db.db);
        for (int i = 0; i < count; ++i)
            addEvent(db, "Alarm_Event", i + 1, 6, Day + i * Minute, "CO", -104);
        ASSERT_TRUE(together.commit());
    }
    const Printed p = report(5, db.path, 6);
    ASSERT_TRUE(p.ok);
    const auto pages = p.surface->pages();
    // Three pages are needed: the second shows the repeated heading and the third the end of the
    // numbering.
    ASSERT_EQ(pages.size(), 3);
    // Page 2: header, heading at 0.1 x width, rule, then the next number.
    const QList<RecordedOp>& second = pages[1];
    EXPECT_FALSE(hasText(second, "Last Download"));
    EXPECT_EQ(rowAt(second, 1100), (QStringList{"No", "Date/Time", "Gas", "Event"}));
    const QString firstOnSecond = rowAt(second, 1100 + RowStep + 30).value(0);
    // The last text of a full page should be the event of its last row, and its height leads back
    // to that row's number. Any other text gives an empty string, which counts as 0 in the
    // comparison.
    const QString lastOnFirst =
        texts(pages[0]).last().text == "ALARM" ? rowAt(pages[0], texts(pages[0]).last().y1).value(0) : QString();
    EXPECT_EQ(firstOnSecond.toInt(), lastOnFirst.toInt() + 1);
    EXPECT_EQ(rowAt(pages[2], texts(pages[2]).last().y1).value(0), QString::number(count));
}

TEST(EventReportTest, LongLogsNumberPastTheSixteenBitRange)
{
    PrintDatabase db;
    db.head(9, 7, Day);
    // More than 32767, the largest signed 16-bit number, so the row numbers have to pass that
    // limit.
    const int count = 33000;
    {
        Transaction together(*db.db);
        for (int i = 0; i < count; ++i)
            db.exec("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) VALUES (?, 9, ?, ?, 1)",
                    {i + 1, i, LogDatabase::dateParam(Day + i * Minute)});
        ASSERT_TRUE(together.commit());
    }
    const Printed p = report(7, db.path, 9);
    ASSERT_TRUE(p.ok);
    const QList<RecordedOp> last = p.surface->pages().last();
    EXPECT_EQ(rowAt(last, texts(last).last().y1).value(0), QString::number(count));
    // The first number that a signed 16-bit counter could not hold must be printed as it is,
    // without wrapping to a negative one.
    EXPECT_TRUE(hasText(p.all(), "32768"));
}
