// Golden detail grids of every layout, the alarm-moment read and the scroll
// formula of an opened alarm trend.
#include "DataTreeFixture.h"
#include "support/BoundedChild.h"

#include "app/FlexGridModel.h"
#include "common/MessageCatalog.h"
#include "datatree/DateText.h"
#include "datatree/DetailGrid.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Sixteen hyphens, the User ID text that the golden trend and snapshot grids expect.
const QString Dashes16(16, QLatin1Char('-'));

// Flattens the grid into one string per row. Empty cells keep their separators, so an empty row
// reads " | " with two columns and " |  |  | " with four.
QStringList texts(const FlexGridModel& grid)
{
    QStringList rows;
    for (int r = 0; r < grid.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.Cols(); ++c)
            cells << grid.TextMatrix(r, c);
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

// Expected dates run through the program's own formatter, so the goldens check which date a cell
// holds and not how a date is written.
QString gd(double date)
{
    return DateText::General(date);
}

// Gives each test its own store with the standard logs and one grid. A test changes rows by SQL
// and fills again. Since the same grid is filled each time, comparing the whole text after a later
// fill also shows that nothing of the earlier layout remains.
class DetailGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The goldens are English texts, and the language is set by a static call, so it must not
        // be left to whatever an earlier test chose.
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a store
        // that did not open.
        ASSERT_TRUE(store.isValid());
        store.fillStandard();
    }
    DetailResult fill(const QString& key) { return DetailGrid::Fill(grid, &store.db(), key, store.dataFolder()); }
    // Adds n records bound to the log relNo, one hour apart from 1 January 2016, midnight, so the
    // last one inserted is the newest. The extra columns and values go into the SQL as they stand,
    // and each must therefore begin with a comma.
    void insertEvents(const char* table, qint64 relNo, int n, const QString& extraColumns = {},
                      const QString& extraValues = {})
    {
        for (int i = 0; i < n; ++i) {
            // Dates count in days, so i / 24.0 is i hours: of 25 records the last has i = 24 and
            // falls on 2 January, 00:00.
            const double when = DataStore::date(2016, 1, 1) + i / 24.0;
            store.exec(QStringLiteral("INSERT INTO %1 (SeqNo, RelNo, Dates%2) VALUES (?, ?, ?%3)")
                           .arg(QString::fromLatin1(table), extraColumns, extraValues),
                       {nextSeqNo_++, relNo, LogDatabase::dateParam(when)});
        }
    }

    DataStore store;
    FlexGridModel grid;

private:
    // Goes on counting across calls, so two calls of insertEvents in one test give their records
    // different numbers.
    qint64 nextSeqNo_ = 1000;
};

TEST_F(DetailGridTest, FolderKeysShowTypeFolderAndDisableTheButtons)
{
    // The letter at the end decides the layout. What stands before it may be a number, a month or
    // dashes with a name, and the grid is the same.
    for (const char* key : {"0 #", "A1 S", "06/15 M", "06/15 I", "06/15 J", "-----|x N", "07/15 O"}) {
        const DetailResult r = fill(QString::fromLatin1(key));
        EXPECT_EQ(texts(grid), (QStringList{"Property | Value", "Type | Folder"})) << key;
        EXPECT_FALSE(r.buttonsEnabled) << key;
        EXPECT_FALSE(r.currentKind) << key;
        EXPECT_EQ(grid.CellAlignmentAt(0, 0), FlexGridModel::AlignCenterCenter);
    }
    // The letter F gets no folder text: the caption row and one empty row remain, and unlike for a
    // folder the buttons stay enabled.
    const DetailResult unknown = fill(QStringLiteral("5 F"));
    EXPECT_EQ(texts(grid), (QStringList{"Property | Value", " | "}));
    EXPECT_TRUE(unknown.buttonsEnabled);
}

// Pins all fourteen rows. Other tests address these rows by number: 8 is the gas caption, 9 the
// average, 10 the maximum, 11 its date, 12 the warning and 13 the alarm level. A row added or
// moved here changes those tests too.
TEST_F(DetailGridTest, IntervalTrendGolden)
{
    const DetailResult r = fill(QStringLiteral("1 G"));
    EXPECT_TRUE(r.buttonsEnabled);
    EXPECT_EQ(r.currentKind, 1);
    EXPECT_EQ(r.currentSeqNo, 1);
    // The sampling range of this log has no end, so its text stops after " to ".
    const QStringList expected{
        "Property | Value",
        "Name | iv_A1_0601",
        "Sampling Date/Time | " + gd(DataStore::date(2015, 6, 1, 8)) + " to ",
        "Serial No. | A1",
        "Station ID | ST1",
        "User ID | " + Dashes16,
        "Data Count | 0",
        "Interval Time (sec) | 10",
        "Gas(FullScale) | CO(500.0ppm)",
        "Avg | 12.5 ppm",
        "Max | 40.0 ppm",
        "Max Date/Time | 06/01 08:00:00",
        "Warning | 25.0 ppm",
        "Alarm | 50.0 ppm",
    };
    EXPECT_EQ(texts(grid), expected);
    EXPECT_EQ(grid.MergeCells(), FlexGridModel::MergeRestrictRows);
    EXPECT_TRUE(grid.MergeRow(0));
    // Row 7 is the last row that may merge equal neighbouring cells; from the gas caption in row 8
    // merging is off.
    EXPECT_TRUE(grid.MergeRow(7));
    EXPECT_FALSE(grid.MergeRow(8));
    EXPECT_EQ(grid.CellBackColorAt(8, 1), DetailGrid::CaptionBackColor);
    EXPECT_EQ(grid.CellAlignmentAt(9, 1), FlexGridModel::AlignCenterCenter);
    EXPECT_EQ(grid.CellAlignmentAt(11, 1), FlexGridModel::AlignLeftCenter);
    EXPECT_EQ(grid.ColAlignment(0), FlexGridModel::AlignLeftCenter);
}

TEST_F(DetailGridTest, BarHoleSnapshotAndAlarmTrendGoldens)
{
    EXPECT_EQ(fill(QStringLiteral("2 a")).currentKind, 9);
    EXPECT_EQ(texts(grid)[6], QStringLiteral("----- | -----"));
    // Both cells of row 6 hold the same dashes, and they merge into a single run across the row.
    EXPECT_EQ(grid.mergedRuns(6).size(), 1);

    const DetailResult snap = fill(QStringLiteral("4 c"));
    EXPECT_EQ(snap.currentKind, 11);
    const QStringList snapshot{
        "Property | Value",
        "Name | ss_A1_0702",
        "Sampling Date/Time | " + gd(DataStore::date(2015, 7, 2, 9)),
        "Serial No. | A1",
        "Station ID | ST2",
        "User ID | " + Dashes16,
        "----- | -----",
        "----- | -----",
        "Gas(FullScale) | CO(500.0ppm)",
        "Concentration | 12.5 ppm",
    };
    EXPECT_EQ(texts(grid), snapshot);

    const DetailResult alarm = fill(QStringLiteral("3 K"));
    EXPECT_EQ(alarm.currentKind, 2);
    // The moment is read through the pointer-like result on the next line, so an empty one must
    // end the test here.
    ASSERT_TRUE(alarm.alarmMoment);
    EXPECT_FLOAT_EQ(*alarm.alarmMoment, 33.5f);
    // Twelve rows: a single Value row stands where the interval trend has average, maximum and
    // maximum date, which moves Warning to row 10 and Alarm to row 11. The value is the same 33.5
    // that the result carries as a number.
    const QStringList alarmTrend{
        "Property | Value", "Name | al_A1_0701",        "Alarm Date/Time | " + gd(DataStore::date(2015, 7, 1, 9)),
        "Serial No. | A1",  "Station ID | ST1",         "User ID | " + Dashes16,
        "Data Count | 0",   "Interval Time (sec) | 10", "Gas(FullScale) | CO(500.0ppm)",
        "Value | 33.5 ppm", "Warning | 25.0 ppm",       "Alarm | 50.0 ppm",
    };
    EXPECT_EQ(texts(grid), alarmTrend);
}

TEST_F(DetailGridTest, DisabledGasOverRangeAndMissingLogs)
{
    // A maximum of 600 comes out as the word OVER, and a warning level of -101, the no-data value,
    // as dashes.
    store.exec(QStringLiteral("UPDATE Log_Head SET Gas1Max = 600, Gas1Warning = -101 WHERE SeqNo = 5"));
    fill(QStringLiteral("5 G"));
    EXPECT_EQ(grid.TextMatrix(10, 1), QStringLiteral("OVER"));
    EXPECT_EQ(grid.TextMatrix(12, 1), QStringLiteral("-----"));

    // The maximum of 600 is still stored, yet with the gas disabled and its name empty every
    // reading row from 9 to 13 must show dashes.
    store.exec(QStringLiteral("UPDATE Log_Head SET Gas1Enable = 0, Gas1Name = '' WHERE SeqNo = 5"));
    fill(QStringLiteral("5 G"));
    EXPECT_EQ(grid.TextMatrix(8, 1), QStringLiteral("----(---)"));
    for (int row : {9, 10, 11, 12, 13})
        EXPECT_EQ(grid.TextMatrix(row, 1), QStringLiteral("-----")) << row;

    // No log has the number 77. The kind still follows from the letter G, and the full
    // fourteen-row layout appears with an empty name.
    const DetailResult missing = fill(QStringLiteral("77 G"));
    EXPECT_EQ(missing.currentKind, 1);
    EXPECT_EQ(grid.Rows(), 14);
    EXPECT_EQ(grid.TextMatrix(1, 1), QString());
    // A key whose number is no number names no log and changes no current item.
    EXPECT_FALSE(fill(QStringLiteral("7x G")).currentKind);
}

TEST_F(DetailGridTest, AlarmMomentReadsOnlyWholeRecords)
{
    // The first two fields set the length of the trend file, the third is the value put into it,
    // and the last is what the read must return, where -101 stands for no reading.
    struct Case {
        qint64 records;
        qint64 extraBytes;
        float stored;
        float expected;
    };
    // The read needs 361 whole records; 27 bytes of the last one are not enough. A stored 0 counts
    // as never written, which is why a measured zero is stored as -100 and has to come back as 0.
    const Case cases[] = {
        {361, 0, 33.5f, 33.5f},  {360, 0, 33.5f, -101.0f}, {360, 27, 33.5f, -101.0f}, // 360 whole records and a cut one
        {361, 0, 0.0f, -101.0f},                                                      // never written
        {361, 0, -100.0f, 0.0f},                                                      // a measured zero
    };
    // Each case writes the same file name again, so the read has to follow the new length and
    // content.
    for (const Case& c : cases) {
        store.writeTrendFile(QStringLiteral("07/15"), QStringLiteral("al_A1_0701"), c.records, c.extraBytes, c.stored);
        EXPECT_FLOAT_EQ(DetailGrid::ReadAlarmMomentValue(&store.db(), 3, store.dataFolder()), c.expected)
            << c.records << "+" << c.extraBytes;
    }
    // Takes the stored -100 through the whole grid: the Value row must read as a real zero with
    // its unit, neither as dashes nor as a negative number.
    store.writeTrendFile(QStringLiteral("07/15"), QStringLiteral("al_A1_0701"), 361, 0, -100.0f);
    fill(QStringLiteral("3 K"));
    EXPECT_EQ(grid.TextMatrix(9, 1), QStringLiteral("0.0 ppm"));
    // A FolderID that is no month names no file.
    store.exec(QStringLiteral("UPDATE Log_Head SET FolderID = '../..' WHERE SeqNo = 3"));
    EXPECT_FLOAT_EQ(DetailGrid::ReadAlarmMomentValue(&store.db(), 3, store.dataFolder()), -101.0f);
    // A number without a log gives the same -101 as an unusable folder or a short file, so the
    // result alone does not tell the cause.
    EXPECT_FLOAT_EQ(DetailGrid::ReadAlarmMomentValue(&store.db(), 999, store.dataFolder()), -101.0f);
}

// The data folder is shared: a FIFO under the trend file's name once held
// the data page for ever; a trend file in a linked month folder is another
// root's. Neither is read. The read runs in a child, so a hang fails the test.
TEST_F(DetailGridTest, AlarmMomentIsReadOnlyFromAPlainFileOfItsOwnFolder)
{
    const QString file = store.writeTrendFile(QStringLiteral("07/15"), QStringLiteral("al_A1_0701"), 361, 0, 33.5f);
    // Proves that the file can be read where it stands, so the -101 below comes from the link and
    // not from a bad file.
    ASSERT_FLOAT_EQ(DetailGrid::ReadAlarmMomentValue(&store.db(), 3, store.dataFolder()), 33.5f);
    const QString month = QFileInfo(file).path();
    const QString moved = month + QStringLiteral(".real");
    // The month folder moves aside and a link takes its name. The path and the file's content stay
    // as they were; just the kind of the folder entry changes.
    ASSERT_TRUE(QDir().rename(month, moved));
    ASSERT_TRUE(QFile::link(moved, month));
    EXPECT_FLOAT_EQ(DetailGrid::ReadAlarmMomentValue(&store.db(), 3, store.dataFolder()), -101.0f);

    // The order matters: removing the month path deletes the link and not the folder behind it,
    // which frees the name for the real folder. The trend file goes last, so that the FIFO can
    // take its name.
    ASSERT_TRUE(QFile::remove(month) && QDir().rename(moved, month) && QFile::remove(file));
    // Opening a FIFO for reading normally blocks until a writer opens it, and this one has no
    // writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    const QString path = store.path();
    const QString data = store.dataFolder();
    // The child opens the database by its path, as a connection should not be shared between
    // processes. It ends with 0 if the read gave -101 and with 1 if the database did not open or
    // another value came back. An empty result means that it did not end in time.
    const std::optional<int> ended = RunInChildWithin([&] {
        auto db = LogDatabase::open(path);
        return db && DetailGrid::ReadAlarmMomentValue(db.get(), 3, data) == -101.0f ? 0 : 1;
    });
    ASSERT_TRUE(ended) << "the read waited on the FIFO";
    EXPECT_EQ(*ended, 0);
}

TEST(AlarmScroll, RowOfTheAlarmMomentComesToTheMiddle)
{
    // Worked through: 21 gives 362 - 10.5 = 351.5, which goes up to 352, while 23 gives 350.5,
    // which goes down to 350. Rounding halves upwards would fail on 23 with 351.
    struct Case {
        int last;
        int top;
    };
    // 361 - last / 2 + 1, a half to the even neighbour.
    const Case cases[] = {{20, 352}, {21, 352}, {23, 350}, {19, 352}, {1, 362}, {0, 362}, {40, 342}};
    for (const Case& c : cases)
        EXPECT_EQ(DetailGrid::AlarmScrollTopRow(c.last), c.top) << c.last;
}

TEST_F(DetailGridTest, PowerEventCountsAroundTheTenRecordBoundary)
{
    struct Case {
        int records;
        int rows;
        QString countRow;
    };
    // Up to ten records take a row each below the caption, and an empty log keeps one blank row,
    // hence two rows for 0 as for 1. From eleven on the grid stays at eleven rows: row 9 is blank
    // and row 10 holds the total, which leaves rows 1 to 8 for records.
    const Case cases[] = {
        {0, 2, {}}, {1, 2, {}}, {10, 11, {}}, {11, 11, "... | Total 11 Datas"}, {25, 11, "... | Total 25 Datas"}};
    for (const Case& c : cases) {
        // The table is emptied first, so that the total counts this case's records alone.
        store.exec(QStringLiteral("DELETE FROM Power_Event"));
        insertEvents("Power_Event", 10, c.records, QStringLiteral(", Power_Type"), QStringLiteral(", 1"));
        const DetailResult r = fill(QStringLiteral("10 P"));
        EXPECT_EQ(r.currentKind, 7);
        EXPECT_EQ(grid.Cols(), 2);
        EXPECT_EQ(grid.Rows(), c.rows) << c.records;
        EXPECT_EQ(texts(grid)[0], QStringLiteral("DateTime | Power"));
        if (c.records > 0) {
            // The newest record comes first: it is the last one inserted, c.records - 1 hours
            // after the start.
            EXPECT_EQ(grid.TextMatrix(1, 0), gd(DataStore::date(2016, 1, 1) + (c.records - 1) / 24.0));
            EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("ON"));
        }
        if (!c.countRow.isEmpty()) {
            EXPECT_EQ(texts(grid)[10], c.countRow);
            EXPECT_EQ(texts(grid)[9], QStringLiteral(" | "));
        }
        // The caption row may not merge here, unlike that of the interval trend.
        EXPECT_FALSE(grid.MergeRow(0));
    }
}

TEST_F(DetailGridTest, EventWordsAndTroubleCountRow)
{
    fill(QStringLiteral("8 V"));
    EXPECT_EQ(texts(grid)[0], QStringLiteral("DateTime | Gas | Event"));
    EXPECT_EQ(grid.TextMatrix(1, 1) + " " + grid.TextMatrix(1, 2), QStringLiteral("CO ALARM"));
    store.exec(QStringLiteral("DELETE FROM Trouble_Event"));
    // An alarm type of -101 has no event word, so the third cell must stay empty while the record
    // still counts towards the 25.
    insertEvents("Trouble_Event", 9, 25, QStringLiteral(", GasName, Alarm_Type"), QStringLiteral(", 'Body', -101"));
    fill(QStringLiteral("9 W"));
    EXPECT_EQ(texts(grid)[0], QStringLiteral("DateTime | Gas/Body | Event"));
    EXPECT_EQ(grid.TextMatrix(1, 2), QString());
    // With three columns the total spreads over all the cells, where the power events put it into
    // one.
    EXPECT_EQ(texts(grid)[10], QStringLiteral("... | Total | 25 Datas"));
}

TEST_F(DetailGridTest, HistoriesShowTheirNewestRecordsWithTheirOwnCaptions)
{
    fill(QStringLiteral("6 H"));
    EXPECT_EQ(texts(grid),
              (QStringList{"DateTime | Gas | Before | After",
                           gd(DataStore::date(2015, 6, 4, 10)) + " | CO(500.0ppm) | 0.5 ppm | 250.0 ppm"}));
    fill(QStringLiteral("7 b"));
    EXPECT_EQ(texts(grid)[1], gd(DataStore::date(2015, 6, 5, 10)) + " | CO(500.0ppm) | 48.0 ppm | 50.0 ppm | PASS");

    // Twelve calibrations: the eleven newest and a count row.
    store.exec(QStringLiteral("DELETE FROM cHistory"));
    // The before reading of -118 shows as dashes without its unit, though the blank that parts the
    // two stays: "----- ".
    insertEvents("cHistory", 6, 12, QStringLiteral(", Gas1Name, Gas1Unit, Gas1Point, Gas1Before, Gas1After"),
                 QStringLiteral(", 'CO', 'ppm', 1, -118, 250"));
    fill(QStringLiteral("6 H"));
    // Fourteen rows are the caption, eleven records in rows 1 to 11, a blank row 12 and the count
    // in row 13. Row 11, checked below, is thus the last record shown.
    EXPECT_EQ(grid.Rows(), 14);
    EXPECT_EQ(texts(grid)[13], QStringLiteral("... | Total | 12 | Datas"));
    EXPECT_EQ(texts(grid)[12], QStringLiteral(" |  |  | "));
    EXPECT_EQ(grid.TextMatrix(11, 2), QStringLiteral("----- "));
    EXPECT_EQ(grid.TextMatrix(11, 1), QStringLiteral("CO(500.0ppm)"));

    // Bump tests take six rows each; three show in rows 1, 7 and 13.
    store.exec(QStringLiteral("DELETE FROM Bump"));
    insertEvents("Bump", 7, 3, QStringLiteral(", Gas1Name, Gas1Unit, Gas1Point, Gas1Before, Gas1After, Gas1Judge"),
                 QStringLiteral(", 'CO', 'ppm', 0, -101, 50, 2"));
    fill(QStringLiteral("7 b"));
    // One caption row and three times six rows make 19. The date stands in the first row of each
    // six, so row 2 has none.
    EXPECT_EQ(grid.Rows(), 19);
    for (int row : {1, 7, 13})
        EXPECT_EQ(grid.TextMatrix(row, 4), QStringLiteral("-----")) << row;
    EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("----- "));
    EXPECT_EQ(grid.TextMatrix(2, 0), QString());
    // With these eight the log holds eleven bump tests, too many to list. Two remain, in rows 1 to
    // 6 and 7 to 12, and the count row follows directly as row 13, without a blank row between.
    insertEvents("Bump", 7, 8, QStringLiteral(", Gas1Name, Gas1Unit, Gas1Point, Gas1Before, Gas1After, Gas1Judge"),
                 QStringLiteral(", 'CO', 'ppm', 0, 48, 50, 1"));
    fill(QStringLiteral("7 b"));
    EXPECT_EQ(grid.Rows(), 14);
    EXPECT_EQ(texts(grid)[13], QStringLiteral("... | Total | 11 | Datas | "));
    EXPECT_EQ(grid.TextMatrix(7, 0).isEmpty(), false);
}

// Each record is captioned with its own gas: the header's full scale only for
// the header's gas, none for another gas (a record stores none), also among
// the newest records of a long log. A record without a gas, or a log whose
// header slot holds none (no name, or the no-data full scale), shows the
// empty caption and no readings.
TEST_F(DetailGridTest, HistoryRecordsShowTheirOwnGasOrNoData)
{
    struct Case {
        const char* headName;
        double headFull;
        QStringList expected; // caption|before of the three newest records
    };
    // Caption and before reading of a record without data, joined the way the comparison below
    // joins the two cells.
    const QString none = QStringLiteral("----(---)|-----");
    // The records stay the same in all four cases. Readings appear just in the first, where the
    // header has both a name and a full scale; lacking either one blanks every record, even one
    // that names its own gas.
    const Case cases[] = {
        {"CO", 500, {"H2S(ppm)|1.0 ppm", none, "CO(500.0ppm)|1.0 ppm"}},
        {"", -101, {none, none, none}},
        {"CO", -101, {none, none, none}},
        {"", 500, {none, none, none}},
    };
    // The gases in the order shown, newest first: another gas than the header's, no gas, and the
    // header's gas.
    const char* names[] = {"H2S", "", "CO"};
    for (const char* table : {"cHistory", "Bump"}) {
        const bool bump = QLatin1String(table) == QLatin1String("Bump");
        const qint64 seqNo = bump ? 7 : 6;
        // A short log shows every record; a long one its newest (bump tests: two).
        for (int count : {3, 12}) {
            store.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
            // Record i is dated i days before 28 January, so the first inserted is the newest and
            // i is also its place in the grid. Twelve records reach back to 17 January, and from
            // the third on all are CO.
            for (int i = 0; i < count; ++i) {
                store.exec(QStringLiteral("INSERT INTO %1 (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Point, "
                                          "Gas1Before, Gas1After, Gas1Enable) VALUES (?, ?, ?, ?, 'ppm', 1, 1, 7, 1)")
                               .arg(QLatin1String(table)),
                           {50 + i, seqNo, LogDatabase::dateParam(DataStore::date(2016, 1, 28 - i)),
                            QString::fromLatin1(names[std::min(i, 2)])});
            }
            // A long bump log shows two records, so its third expectation is tried just with the
            // short log.
            const int shown = bump && count > 10 ? 2 : 3;
            for (const Case& c : cases) {
                store.exec(QStringLiteral("UPDATE Log_Head SET Gas1Name = ?, Gas1Full = ? WHERE SeqNo = ?"),
                           {QString::fromLatin1(c.headName), c.headFull, seqNo});
                fill(QString::number(seqNo) + (bump ? QStringLiteral(" b") : QStringLiteral(" H")));
                for (int i = 0; i < shown; ++i) {
                    // Bump tests begin in rows 1, 7 and 13, calibrations in rows 1, 2 and 3.
                    const int row = bump ? 6 * i + 1 : i + 1;
                    const QString where = QStringLiteral("%1 of %2 header %3/%4 row %5")
                                              .arg(QLatin1String(table))
                                              .arg(count)
                                              .arg(QLatin1String(c.headName))
                                              .arg(c.headFull)
                                              .arg(row);
                    EXPECT_EQ(grid.TextMatrix(row, 1) + "|" + grid.TextMatrix(row, 2), c.expected[i])
                        << where.toStdString();
                    // The after reading of 7 is stored and its gas enabled, yet it must be dashed
                    // along with the before reading. The judge cell of a bump test is left empty
                    // instead of dashed.
                    if (c.expected[i] == none) {
                        EXPECT_EQ(grid.TextMatrix(row, 3), QStringLiteral("-----")) << where.toStdString();
                        if (bump) {
                            EXPECT_EQ(grid.TextMatrix(row, 4), QString()) << "judge of " << where.toStdString();
                        }
                    }
                }
            }
        }
    }
}

TEST_F(DetailGridTest, SensorChangeHistoryWithoutItsTableShowsNoRecords)
{
    HeadRow q;
    q.seqNo = 60;
    q.types = 8;
    q.names = QStringLiteral("sc");
    q.folderId = QStringLiteral("-----");
    ASSERT_TRUE(store.insert(q));
    // Makes sure of the premise: if the standard store had this table, the first half of the test
    // would prove nothing.
    ASSERT_FALSE(store.db().tableExists(QStringLiteral("SensorHistory")));
    const DetailResult r = fill(QStringLiteral("60 Q"));
    // Without the table the log does not become the current item, although its head row exists;
    // the captions still appear above one blank row.
    EXPECT_FALSE(r.currentKind);
    EXPECT_EQ(texts(grid), (QStringList{"DateTime | SensorNO | Gas | FullScale", " |  |  | "}));

    // The table is added while the store stays open, so the next fill has to look for it again and
    // may not rely on its earlier absence.
    ASSERT_TRUE(store.exec(QStringLiteral(
        "CREATE TABLE SensorHistory (SeqNo INTEGER, RelNo INTEGER, SensorNo INTEGER, GasName TEXT, FullScale REAL, "
        "Dates DATETIME)")));
    // The values follow the column order above: 60 is the RelNo that ties the record to the log.
    store.exec(QStringLiteral("INSERT INTO SensorHistory VALUES (1, 60, 2, 'CO', 500, '2016-01-01 00:00:00')"));
    fill(QStringLiteral("60 Q"));
    // The full scale stands alone as 500, without the decimal and the unit it has in the gas
    // captions of the other layouts.
    EXPECT_EQ(grid.TextMatrix(1, 1) + "|" + grid.TextMatrix(1, 2) + "|" + grid.TextMatrix(1, 3),
              QStringLiteral("2|CO|500"));
    // A midnight date is the day alone, as on paper.
    EXPECT_EQ(grid.TextMatrix(1, 0), QLocale::system().toString(QDate(2016, 1, 1), QLocale::ShortFormat));
    EXPECT_EQ(grid.ColAlignment(3), FlexGridModel::AlignCenterCenter);
}

} // namespace
