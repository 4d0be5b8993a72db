// The pages' questions to the stored logs, asked of one small database: which
// query, its arguments, and the rows it must answer (each row as one text).
#include "support/SmallLogbook.h"

#include "logbook/LogKind.h"
#include "logbook/LogQueries.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// A moment in June 2015 as a day number; only the day and time vary. Parts that make no date give
// 0, which would show up as a wrong date in the expected texts.
double at(int day, int hour, int minute, int second)
{
    return OleDate::make(2015, 6, day, hour, minute, second).value_or(0);
}

// Two alarm trends of SN1 near its interval trend, an event log of an empty
// station and user, a bar-hole trend whose serial differs only in case, and
// two latest calibrations, one with gas 1.
class PagesLogbook {
public:
    // The heads go in first, because the later UPDATE of Log_Head fills the row with SeqNo 1 and
    // would change nothing if that row were not there yet. The same holds for the UPDATE of
    // cLatestHist. Expected texts in the cases below depend on these values, so a changed row
    // usually means a changed expectation.
    PagesLogbook()
    {
        head(1, KindInterval, "INT1", "SN1", "ST1", "U1", "15/06", at(1, 10, 0, 0));
        // ALM1 starts 20 seconds after INT1 and ALM2 120 seconds after it. The AlarmTrendNear
        // cases rely on these two distances.
        head(2, KindAlarmTrend, "ALM1", "SN1", "ST1", "U1", "15/06", at(1, 10, 0, 20));
        head(3, KindAlarmTrend, "ALM2", "SN1", "ST1", "U1", "15/06", at(1, 10, 2, 0));
        head(4, KindAlarmEvents, "AEV", "SN2", "  ", QVariant(), "-----", at(2, 8, 0, 0));
        head(5, KindBarHole, "BAR", "sn1", "ST1", "U1", "15/07", at(3, 9, 0, 0));
        // The older event is inserted first, so the expected order H2S, CO can come only from
        // sorting by date downwards and not from the order of insertion.
        exec("INSERT INTO Alarm_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) VALUES (?, ?, ?, ?, ?, ?)",
             {1, 4, 1, "CO", -104, at(2, 7, 0, 0)});
        exec("INSERT INTO Alarm_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) VALUES (?, ?, ?, ?, ?, ?)",
             {2, 4, 2, "H2S", -103, at(2, 7, 30, 0)});
        // SN1 is written a day before SN2 and inserted before it, so "newest download first" must
        // turn the stored order around.
        exec("INSERT INTO cLatestHist (SeqNo, SerialNo, UserID, WriteDates) VALUES (?, ?, ?, ?)",
             {1, "SN1", "U1", at(4, 0, 0, 0)});
        exec("INSERT INTO cLatestHist (SeqNo, SerialNo, UserID, WriteDates) VALUES (?, ?, ?, ?)",
             {2, "SN2", "U2", at(5, 0, 0, 0)});
        // The interval trend's gas 1 and counts; its Last and gas 1 minimum stay Null.
        exec("UPDATE Log_Head SET Interval = ?, Dcount = ?, Sampling = ?, Gas1Name = ?, Gas1Unit = ?, Gas1Full = ?, "
             "Gas1Point = ?, Gas1Enable = ?, Gas1Max = ?, Gas1MaxDate = ?, Gas1Alarm = ? WHERE SeqNo = 1",
             {10, 42, 3, "CH4", "%LEL", 100, 1, -1, "12.5", at(1, 10, 1, 0), 20});
        // Name and code are both Null, for the case that expects an empty name and no code instead
        // of a 0.
        exec("INSERT INTO Trouble_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) VALUES (?, ?, ?, ?, ?, ?)",
             {1, 1, 1, QVariant(), QVariant(), at(1, 9, 0, 0)});
        exec("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) VALUES (?, ?, ?, ?, ?)",
             {1, 1, 1, at(1, 8, 0, 0), QVariant()});
        // The -1 stands for on and belongs to the later row, so newest first lists it ahead of the
        // Null of 08:00.
        exec("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) VALUES (?, ?, ?, ?, ?)",
             {2, 1, 2, at(1, 8, 30, 0), -1});
        exec("INSERT INTO SnapShot (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Full, Gas1Point, Gas1val) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {1, 1, at(1, 7, 0, 0), "O2", "%", 25, 1, QVariant()});
        // Before is a number held as text and must read as 48.5, while the text "n/a" must read as
        // no value. The columns left out here, such as the one behind "after", stay Null.
        exec("UPDATE cLatestHist SET CalLimit = ?, Gas1Name = ?, Gas1Point = ?, Gas1Enable = ?, Gas1CalDate = ?, "
             "Gas1Before = ?, Gas1AutoCal = ? WHERE SeqNo = 1",
             {30, "CH4", 1, -1, at(3, 0, 0, 0), "48.5", "n/a"});
    }
    // True only if the database opened and every statement of the constructor succeeded. The test
    // asks this before its first case.
    bool isValid() { return logbook_.isValid() && ok_; }
    LogDatabase& db() { return logbook_.db(); }

private:
    // Sampling is a fixed 0 in the statement; only the head with SeqNo 1 gets another value later.
    // The user is a QVariant so that a head can be stored with a Null user.
    void head(qint64 seqNo, int kind, const char* names, const char* serial, const char* station, const QVariant& user,
              const char* folder, double dates)
    {
        exec("INSERT INTO Log_Head (SeqNo, Types, Names, SerialNo, StationID, UserID, FolderID, Dates, Sampling) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)",
             {seqNo, kind, names, serial, station, user, folder, LogDatabase::dateParam(dates)});
    }
    // Takes the values by copy because it rewrites them. Every double is turned into a date
    // parameter, so a plain real number must not be passed as a double here: it would be stored as
    // a date. That is why readings are given as whole numbers or as texts such as "12.5".
    void exec(const char* sql, QVariantList values)
    {
        for (QVariant& v : values) {
            if (v.typeId() == QMetaType::Double)
                v = LogDatabase::dateParam(v.toDouble());
        }
        // Once one statement has failed, the && skips all later ones and ok_ stays false, so a
        // half-filled logbook is never reported as valid.
        ok_ = ok_ && logbook_.exec(QString::fromLatin1(sql), values);
    }

    SmallLogbook logbook_;
    bool ok_ = true;
};

// Shows each row as its number and name, for example "2 ALM1". A failed query gives "failed" and
// not an empty list, so a case that expects no rows cannot pass because the query broke. The texts
// are sorted, so these cases check which rows come back but not their order.
QStringList listed(const std::optional<std::vector<ListRow>>& rows)
{
    if (!rows)
        return {QStringLiteral("failed")};
    QStringList texts;
    for (const ListRow& r : *rows)
        texts << QStringLiteral("%1 %2").arg(r.seqNo.value_or(-1)).arg(r.names);
    texts.sort();
    return texts;
}

// Like the overloads below, it keeps a missing value apart from a stored 0 or No.
QString orNone(const std::optional<float>& value)
{
    return value ? QString::number(double(*value)) : QStringLiteral("none");
}

QString orNone(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QStringLiteral("none");
}

QString orNone(const std::optional<bool>& value)
{
    return value ? QString::number(*value) : QStringLiteral("none");
}

QString dateOrNone(const std::optional<double>& value)
{
    return value ? OleDate::toSqlText(*value) : QStringLiteral("none");
}

// The two optionals mean different things. An empty outer one is a query that failed, shown as
// "failed"; an empty inner one is a query that worked but found no head, shown as an empty list.
// Only when both are filled does fields get a head to read.
QStringList headText(const std::optional<std::optional<LogHead>>& answer,
                     const std::function<QStringList(const LogHead&)>& fields)
{
    if (!answer)
        return {QStringLiteral("failed")};
    return *answer ? fields(**answer) : QStringList{};
}

// Keeps the order of the rows, unlike listed, so these cases also check the sorting of the query.
// Callers must name Row themselves, because the compiler cannot work it out from a lambda passed
// as a std::function.
template <typename Row>
QStringList rowTexts(const std::optional<std::vector<Row>>& rows, const std::function<QString(const Row&)>& text)
{
    if (!rows)
        return {QStringLiteral("failed")};
    QStringList texts;
    for (const Row& r : *rows)
        texts << text(r);
    return texts;
}

QStringList gasNames(const std::optional<std::vector<DetailRow>>& rows)
{
    return rowTexts<DetailRow>(rows, [](const DetailRow& r) { return r.gasName; });
}

QStringList serials(const std::optional<std::vector<LatestHistory>>& rows)
{
    return rowTexts<LatestHistory>(rows, [](const LatestHistory& r) { return r.serialNo; });
}

// Wraps a single answer as a one-item list to fit the table; AlarmTrendNear answers -1 when it
// finds no trend.
QStringList number(qint64 value)
{
    return {QString::number(value)};
}

using LogGroup::Column;

// One question and its answer as texts. The database is passed in when the case runs, so the table
// can be built before the logbook exists.
struct QueryCase {
    const char* what;
    std::function<QStringList(LogDatabase&)> ask;
    QStringList expected;
};

// All cases run in table order on one logbook, so a case that changes data affects every case
// after it.
TEST(LogQueries, AnswerEachPageQuestionFromOneSmallLogbook)
{
    // The text shown for a blank identity. Asking for it must find the station stored as two
    // blanks, not one stored as dashes.
    const QString sixteenDashes(16, QLatin1Char('-'));
    // The same moment as INT1. The window from -30 to 45 seconds runs from 09:59:30 to 10:00:45,
    // so it holds ALM1 at 10:00:20 but not ALM2 at 10:02:00. With the window widened to 300
    // seconds both ways and a tolerance of 20, neither may be found, not even ALM1 at exactly 20
    // seconds.
    const double event = at(1, 10, 0, 0);
    const QueryCase cases[] = {
        {"tree rows: each identity, folder and kind once, a missing user as empty",
         [](LogDatabase& db) {
             // A failed query counts as no rows here, which still fails the case because four are
             // expected. Five heads give four rows, since ALM1 and ALM2 agree in all five columns.
             QStringList texts;
             for (const TreeRow& r : LogQueries::TreeRows(db).value_or(std::vector<TreeRow>{}))
                 texts << QStringList{r.serialNo, r.stationId, r.userId, r.folderId,
                                      QString::number(r.kind.value_or(-1))}
                              .join(QLatin1Char('|'));
             // Sorting goes by character code, so capitals come before small letters and "sn1"
             // ends up after "SN2".
             texts.sort();
             return texts;
         },
         {"SN1|ST1|U1|15/06|1", "SN1|ST1|U1|15/06|2", "SN2|  ||-----|5", "sn1|ST1|U1|15/07|9"}},
        {"node list of a kind",
         [](LogDatabase& db) { return listed(LogQueries::NodeListRows(db, LogGroup::OfKind(KindAlarmTrend))); },
         {"2 ALM1", "3 ALM2"}},
        {"node list of a serial compares without case",
         [](LogDatabase& db) {
             // The serial alone matches heads 1, 2, 3 and 5, since case is ignored; joining the
             // kind leaves only 5.
             return listed(LogQueries::NodeListRows(
                 db, LogGroup::Join(LogGroup::ByShownValue(Column::SerialNo, "SN1"), LogGroup::OfKind(KindBarHole))));
         },
         {"5 BAR"}},
        {"node list of a blank station by its placeholder",
         [&](LogDatabase& db) {
             return listed(LogQueries::NodeListRows(db, LogGroup::ByShownValue(Column::StationID, sixteenDashes)));
         },
         {"4 AEV"}},
        {"node list of a quoted station selects only itself",
         [](LogDatabase& db) {
             // The quotes must stay part of the value. If they ended the text inside the
             // statement, the Or part would be true for every row and all five heads would be
             // listed.
             return listed(LogQueries::NodeListRows(db, LogGroup::ByShownValue(Column::StationID, "x' Or 'a'='a")));
         },
         {}},
        {"node list of no group is empty, never everything",
         [](LogDatabase& db) { return listed(LogQueries::NodeListRows(db, NodeClause{})); },
         {}},
        {"head of a stored log",
         [](LogDatabase& db) {
             return headText(LogQueries::Head(db, 2), [](const LogHead& h) { return QStringList{h.names}; });
         },
         {"ALM1"}},
        {"head of a number stored nowhere",
         [](LogDatabase& db) {
             // The empty list expected here means the query worked and found nothing; a failure
             // would read "failed".
             return headText(LogQueries::Head(db, 99), [](const LogHead& h) { return QStringList{h.names}; });
         },
         {}},
        {"typed head: identity, dates, counts and gas 1 as stored",
         [](LogDatabase& db) {
             // gases counts from 0, so index 0 is the Gas1 columns. Last, the average and the
             // warning were never stored and must read "none", the stored -1 must read as enabled,
             // and the text "12.5" as a number.
             return headText(LogQueries::Head(db, 1), [](const LogHead& h) {
                 const HeadGas& g = h.gases[0];
                 return QStringList{QString::number(h.seqNo),
                                    QString::number(h.kind),
                                    h.names,
                                    h.serialNo + '|' + h.stationId + '|' + h.userId + '|' + h.folderId,
                                    dateOrNone(h.dates),
                                    dateOrNone(h.last),
                                    QStringLiteral("%1 %2 %3").arg(h.interval).arg(h.sampling).arg(h.dcount),
                                    g.name + ' ' + g.unit + ' ' + orNone(g.full) + ' ' + QString::number(g.point),
                                    QString::number(g.enabled),
                                    orNone(g.max) + ' ' + dateOrNone(g.maxDate) + ' ' + orNone(g.alarm),
                                    orNone(g.avr) + ' ' + orNone(g.warning)};
             });
         },
         {"1", "1", "INT1", "SN1|ST1|U1|15/06", "2015-06-01 10:00:00", "none", "10 3 42", "CH4 %LEL 100 1", "1",
          "12.5 2015-06-01 10:01:00 20", "none none"}},
        {"typed head of Null columns: empty texts, no numbers, gas off",
         [](LogDatabase& db) {
             // The fixture fills no gas columns of this head. The rules differ by field: a missing
             // full scale stays "none", while a missing point becomes 0 and a missing enable
             // becomes off.
             return headText(LogQueries::Head(db, 4), [](const LogHead& h) {
                 const HeadGas& g = h.gases[4];
                 return QStringList{'[' + h.userId + ']', '[' + g.name + ']', orNone(g.full), QString::number(g.point),
                                    QString::number(g.enabled)};
             });
         },
         {"[]", "[]", "none", "0", "0"}},
        {"one log of a kind",
         [](LogDatabase& db) { return listed(LogQueries::NodeListRows(db, LogGroup::OneLog(KindAlarmTrend, 3))); },
         {"3 ALM2"}},
        {"one log by a number of another kind",
         [](LogDatabase& db) { return listed(LogQueries::NodeListRows(db, LogGroup::OneLog(KindInterval, 3))); },
         {}},
        {"event rows of a log, newest first",
         [](LogDatabase& db) { return gasNames(LogQueries::DetailRows(db, KindAlarmEvents, 4)); },
         {"H2S", "CO"}},
        {"event rows with their codes and dates",
         [](LogDatabase& db) {
             // Shows the codes next to their dates, so a mix-up of rows would be seen as well as a
             // wrong order.
             return rowTexts<DetailRow>(LogQueries::DetailRows(db, KindAlarmEvents, 4), [](const DetailRow& r) {
                 return orNone(r.alarmType) + ' ' + dateOrNone(r.dates);
             });
         },
         {"-103 2015-06-02 07:30:00", "-104 2015-06-02 07:00:00"}},
        {"an event row of Null columns: no name and no code",
         [](LogDatabase& db) {
             return rowTexts<DetailRow>(LogQueries::DetailRows(db, KindTroubleEvents, 1), [](const DetailRow& r) {
                 return '[' + r.gasName + "] " + orNone(r.alarmType);
             });
         },
         {"[] none"}},
        {"power rows: on as stored by older files, a Null as no value",
         [](LogDatabase& db) {
             return rowTexts<DetailRow>(LogQueries::DetailRows(db, KindPowerEvents, 1),
                                        [](const DetailRow& r) { return orNone(r.powerOn); });
         },
         {"1", "none"}},
        {"snapshot row: gas 1 with a Null reading",
         [](LogDatabase& db) {
             return rowTexts<DetailRow>(LogQueries::DetailRows(db, KindSnapShot, 1), [](const DetailRow& r) {
                 return QStringList{r.gas.name, r.gas.unit, orNone(r.gas.full), QString::number(r.gas.point),
                                    orNone(r.gas.value)}
                     .join(' ');
             });
         },
         {"O2 % 25 1 none"}},
        {"detail rows of a kind with two tables are no question",
         [](LogDatabase& db) { return gasNames(LogQueries::DetailRows(db, KindInterval, 1)); },
         {"failed"}},
        {"the sensor history table may be missing",
         [](LogDatabase& db) {
             // Asks about one table the small logbook lacks and one it has, so an answer that is
             // the same for every kind fails.
             return QStringList{QString::number(LogQueries::HasDetailTable(db, KindSensorHistory)),
                                QString::number(LogQueries::HasDetailTable(db, KindAlarmEvents))};
         },
         {"0", "1"}},
        {"alarm trend nearest the event inside the window",
         [&](LogDatabase& db) { return number(LogQueries::AlarmTrendNear(db, 1, "SN1", event, -30, 45, 600)); },
         {"2"}},
        {"alarm trend after the window's end is not found",
         [&](LogDatabase& db) {
             // Moves the event to 09:59:00, so the window ends at 09:59:45. ALM1 is then 80
             // seconds after the event: well inside the tolerance of 600, yet past the window, so
             // the window must be what rules it out.
             return number(LogQueries::AlarmTrendNear(db, 1, "SN1", OleDate::addSeconds(event, -60), -30, 45, 600));
         },
         {"-1"}},
        {"alarm trend beyond the tolerance is not found",
         [&](LogDatabase& db) { return number(LogQueries::AlarmTrendNear(db, 1, "SN1", event, -300, 300, 20)); },
         {"-1"}},
        {"alarm trend of another serial is not found",
         [&](LogDatabase& db) { return number(LogQueries::AlarmTrendNear(db, 1, "O'Brien", event, -30, 45, 600)); },
         {"-1"}},
        {"latest calibrations, newest download first",
         [](LogDatabase& db) { return serials(LogQueries::LatestHistories(db, LogQueries::History::Calibration)); },
         {"SN2", "SN1"}},
        {"latest calibrations as typed rows; Null and text values are no numbers",
         [](LogDatabase& db) {
             return rowTexts<LatestHistory>(LogQueries::LatestHistories(db, LogQueries::History::Calibration),
                                            [](const LatestHistory& r) {
                                                // The parts are joined by single blanks, so an empty
                                                // gas name leaves two blanks in a row, as in the
                                                // expected text for SN2. The missing limit, point
                                                // and enable of SN2 read 0, while its missing date
                                                // and readings are "none".
                                                return QStringList{r.serialNo,
                                                                   r.userId,
                                                                   '[' + r.stationId + ']',
                                                                   dateOrNone(r.written),
                                                                   QString::number(r.limitDays),
                                                                   r.gasName,
                                                                   QString::number(r.point),
                                                                   QString::number(r.enabled),
                                                                   dateOrNone(r.date),
                                                                   orNone(r.before),
                                                                   orNone(r.after),
                                                                   orNone(r.autoCal)}
                                                    .join(' ');
                                            });
         },
         {"SN2 U2 [] 2015-06-05 00:00:00 0  0 0 none none none none",
          "SN1 U1 [] 2015-06-04 00:00:00 30 CH4 1 1 2015-06-03 00:00:00 48.5 none none"}},
        {"latest bump tests of a file without any",
         [](LogDatabase& db) { return serials(LogQueries::LatestHistories(db, LogQueries::History::Bump)); },
         {}},
        // Changes the logbook: the last case.
        {"deleting one instrument's latest calibration leaves the others",
         [](LogDatabase& db) {
             // The deletion has its own statement so that it is finished before the list is read
             // again. It answers the number of rows removed, here 1; a failure would show as -1.
             QStringList texts{QString::number(LogQueries::DeleteLatestCalibration(db, "SN1", "U1").value_or(-1))};
             return texts + serials(LogQueries::LatestHistories(db, LogQueries::History::Calibration));
         },
         {"1", "SN2"}},
    };
    PagesLogbook logbook;
    // Stops the test here if the fixture was not filled, since every case would then fail for a
    // reason unrelated to its query.
    ASSERT_TRUE(logbook.isValid());
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.ask(logbook.db()), c.expected);
    }
}

// The tree's rows are read in one scan of the table, not by the index walk a
// plain SELECT DISTINCT takes; they must still be the rows and the order that
// walk gives: case variants merged into the spelling stored first (by SeqNo,
// not by insertion), ordered by serial without case, then kind.
TEST(LogQueries, TreeRowsAreTheDistinctRowsInTheSerialIndexOrder)
{
    // A logbook of its own, without the rows of PagesLogbook, so that only the generated heads
    // count.
    SmallLogbook logbook;
    ASSERT_TRUE(logbook.isValid()) << logbook.error().toStdString();
    LogDatabase* db = logbook.database();
    // Holds case variants, a Null and an empty text. The last two both print as empty, so
    // different rows may look the same in the lists below.
    const QVariant serials[] = {"SN1", "sn1", "Sn2", "SN2", QVariant(), "", "AB", "ab"};
    const QVariant stations[] = {"ST", "st", QVariant(), "  "};
    const QVariant users[] = {"u", "U", "v"};
    const QVariant folders[] = {"15/06", "-----", "15/6"};
    // The text "x" and the Null are no kind numbers; both sides of the comparison print them as
    // "-".
    const QVariant kinds[] = {1, 2, 9, "x", QVariant()};
    // SeqNo in a scrambled order, so stored order and insertion order differ.
    unsigned seed = 7;
    // A small fixed generator, so each run builds the same rows and a failure can be repeated. The
    // unsigned arithmetic may wrap without harm, and the upper bits are used because the low bits
    // of such a generator repeat quickly. The first call turns seed 7 into 3429651764; shifted by
    // 16 that is 52332, and modulo 5 it gives 2, so the first row gets kind 9.
    const auto pick = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(n));
    };
    for (int i = 0; i < 200; ++i) {
        // 73 and 200 share no factor, so each number from 1 to 200 comes up exactly once: 1, 74,
        // 147, 20 and so on. Another step or row count must keep this, or numbers repeat.
        const qint64 seqNo = (i * 73) % 200 + 1;
        ASSERT_TRUE(
            db->exec("INSERT INTO Log_Head (SeqNo, Types, Names, SerialNo, StationID, UserID, FolderID) "
                     "VALUES (?, ?, 'n', ?, ?, ?, ?)",
                     {seqNo, kinds[pick(5)], serials[pick(8)], stations[pick(4)], users[pick(3)], folders[pick(3)]}));
    }
    // INDEXED BY makes SQLite refuse the statement if it cannot use this index, so the reference
    // order never silently comes from another plan. A renamed index stops the test at the next
    // line.
    auto walk = db->query("SELECT DISTINCT SerialNo, StationID, UserID, FolderID, Types FROM Log_Head "
                          "INDEXED BY Log_Head_SerialNo_Types");
    ASSERT_TRUE(walk);
    QStringList expected;
    while (walk->next()) {
        // Tells a kind that is a number from one that is not; toInt alone would give 0 for both
        // "x" and a stored 0.
        bool number = false;
        const int kind = walk->value(4).toInt(&number);
        expected << QStringList{walk->value(0).toString(), walk->value(1).toString(), walk->value(2).toString(),
                                walk->value(3).toString(), number ? QString::number(kind) : QStringLiteral("-")}
                        .join(QLatin1Char('|'));
    }
    QStringList actual;
    // A failed query leaves the list empty, which cannot equal the expected rows as long as there
    // are more than 50 of them.
    for (const TreeRow& r : LogQueries::TreeRows(*db).value_or(std::vector<TreeRow>{}))
        actual << QStringList{r.serialNo, r.stationId, r.userId, r.folderId,
                              r.kind ? QString::number(*r.kind) : QStringLiteral("-")}
                      .join(QLatin1Char('|'));
    // Guards the comparison below: without it, two empty or very short lists would agree and prove
    // nothing.
    EXPECT_GT(expected.size(), 50);
    // Neither list is sorted first, so this checks the order and the chosen spelling as well as
    // the set of rows.
    EXPECT_EQ(actual, expected);
}

} // namespace
