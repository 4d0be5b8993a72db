// The pages' questions to the stored logs, asked of one small database: which
// query, its arguments, and the rows it must answer (each row as one text).
#include "support/TempFolder.h"

#include "common/DatabaseFile.h"
#include "logbook/LogKind.h"
#include "logbook/LogQueries.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

double at(int day, int hour, int minute, int second)
{
    return OleDate::make(2015, 6, day, hour, minute, second).value_or(0);
}

// Two alarm trends of SN1 near its interval trend, an event log of an empty
// station and user, a bar-hole trend whose serial differs only in case, and
// two latest calibrations.
class SmallLogbook {
public:
    SmallLogbook()
    {
        const QString path = modMain::DatabasePathFor(folder_.path());
        if (modMain::CreateDatabase(path))
            database_ = LogDatabase::open(path);
        head(1, KindInterval, "INT1", "SN1", "ST1", "U1", "15/06", at(1, 10, 0, 0));
        head(2, KindAlarmTrend, "ALM1", "SN1", "ST1", "U1", "15/06", at(1, 10, 0, 20));
        head(3, KindAlarmTrend, "ALM2", "SN1", "ST1", "U1", "15/06", at(1, 10, 2, 0));
        head(4, KindAlarmEvents, "AEV", "SN2", "  ", QVariant(), "-----", at(2, 8, 0, 0));
        head(5, KindBarHole, "BAR", "sn1", "ST1", "U1", "15/07", at(3, 9, 0, 0));
        exec("INSERT INTO Alarm_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) VALUES (?, ?, ?, ?, ?, ?)",
             {1, 4, 1, "CO", -104, at(2, 7, 0, 0)});
        exec("INSERT INTO Alarm_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) VALUES (?, ?, ?, ?, ?, ?)",
             {2, 4, 2, "H2S", -103, at(2, 7, 30, 0)});
        exec("INSERT INTO cLatestHist (SeqNo, SerialNo, UserID, WriteDates) VALUES (?, ?, ?, ?)",
             {1, "SN1", "U1", at(4, 0, 0, 0)});
        exec("INSERT INTO cLatestHist (SeqNo, SerialNo, UserID, WriteDates) VALUES (?, ?, ?, ?)",
             {2, "SN2", "U2", at(5, 0, 0, 0)});
    }
    bool isValid() const { return database_ != nullptr && ok_; }
    LogDatabase& db() { return *database_; }

private:
    void head(qint64 seqNo, int kind, const char* names, const char* serial, const char* station, const QVariant& user,
              const char* folder, double dates)
    {
        exec("INSERT INTO Log_Head (SeqNo, Types, Names, SerialNo, StationID, UserID, FolderID, Dates, Sampling) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)",
             {seqNo, kind, names, serial, station, user, folder, LogDatabase::dateParam(dates)});
    }
    void exec(const char* sql, QVariantList values)
    {
        for (QVariant& v : values) {
            if (v.typeId() == QMetaType::Double)
                v = LogDatabase::dateParam(v.toDouble());
        }
        ok_ = ok_ && database_ && database_->exec(QString::fromLatin1(sql), values);
    }

    TempFolder folder_;
    std::unique_ptr<LogDatabase> database_;
    bool ok_ = true;
};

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

QStringList column(std::optional<Rows> rows, const char* name)
{
    if (!rows)
        return {QStringLiteral("failed")};
    QStringList texts;
    while (rows->next())
        texts << rows->value(QLatin1String(name)).toString();
    return texts;
}

QStringList number(qint64 value)
{
    return {QString::number(value)};
}

using LogGroup::Column;

struct QueryCase {
    const char* what;
    std::function<QStringList(LogDatabase&)> ask;
    QStringList expected;
};

TEST(LogQueries, AnswerEachPageQuestionFromOneSmallLogbook)
{
    const QString sixteenDashes(16, QLatin1Char('-'));
    const double event = at(1, 10, 0, 0);
    const QueryCase cases[] = {
        {"tree rows: each identity, folder and kind once, a missing user as empty",
         [](LogDatabase& db) {
             QStringList texts;
             for (const TreeRow& r : LogQueries::TreeRows(db).value_or(std::vector<TreeRow>{}))
                 texts << QStringList{r.serialNo, r.stationId, r.userId, r.folderId,
                                      QString::number(r.kind.value_or(-1))}
                              .join(QLatin1Char('|'));
             texts.sort();
             return texts;
         },
         {"SN1|ST1|U1|15/06|1", "SN1|ST1|U1|15/06|2", "SN2|  ||-----|5", "sn1|ST1|U1|15/07|9"}},
        {"node list of a kind",
         [](LogDatabase& db) { return listed(LogQueries::NodeListRows(db, LogGroup::OfKind(KindAlarmTrend))); },
         {"2 ALM1", "3 ALM2"}},
        {"node list of a serial compares without case",
         [](LogDatabase& db) {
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
             return listed(LogQueries::NodeListRows(db, LogGroup::ByShownValue(Column::StationID, "x' Or 'a'='a")));
         },
         {}},
        {"node list of no group is empty, never everything",
         [](LogDatabase& db) { return listed(LogQueries::NodeListRows(db, NodeClause{})); },
         {}},
        {"head of a stored log", [](LogDatabase& db) { return column(LogQueries::Head(db, 2), "Names"); }, {"ALM1"}},
        {"head of a number stored nowhere",
         [](LogDatabase& db) { return column(LogQueries::Head(db, 99), "Names"); },
         {}},
        {"one log of a kind",
         [](LogDatabase& db) { return listed(LogQueries::NodeListRows(db, LogGroup::OneLog(KindAlarmTrend, 3))); },
         {"3 ALM2"}},
        {"one log by a number of another kind",
         [](LogDatabase& db) { return listed(LogQueries::NodeListRows(db, LogGroup::OneLog(KindInterval, 3))); },
         {}},
        {"event rows of a log, newest first",
         [](LogDatabase& db) { return column(LogQueries::DetailRows(db, KindAlarmEvents, 4), "GasName"); },
         {"H2S", "CO"}},
        {"detail rows of a kind with two tables are no question",
         [](LogDatabase& db) { return column(LogQueries::DetailRows(db, KindInterval, 1), "SeqNo"); },
         {"failed"}},
        {"the sensor history table may be missing",
         [](LogDatabase& db) {
             return QStringList{QString::number(LogQueries::HasDetailTable(db, KindSensorHistory)),
                                QString::number(LogQueries::HasDetailTable(db, KindAlarmEvents))};
         },
         {"0", "1"}},
        {"alarm trend nearest the event inside the window",
         [&](LogDatabase& db) { return number(LogQueries::AlarmTrendNear(db, 1, "SN1", event, -30, 45, 600)); },
         {"2"}},
        {"alarm trend after the window's end is not found",
         [&](LogDatabase& db) {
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
         [](LogDatabase& db) {
             return column(LogQueries::LatestHistories(db, LogQueries::History::Calibration), "SerialNo");
         },
         {"SN2", "SN1"}},
        {"latest bump tests of a file without any",
         [](LogDatabase& db) { return column(LogQueries::LatestHistories(db, LogQueries::History::Bump), "SerialNo"); },
         {}},
        // Changes the logbook: the last case.
        {"deleting one instrument's latest calibration leaves the others",
         [](LogDatabase& db) {
             QStringList texts{QString::number(LogQueries::DeleteLatestCalibration(db, "SN1", "U1").value_or(-1))};
             return texts + column(LogQueries::LatestHistories(db, LogQueries::History::Calibration), "SerialNo");
         },
         {"1", "SN2"}},
    };
    SmallLogbook logbook;
    ASSERT_TRUE(logbook.isValid());
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.ask(logbook.db()), c.expected);
    }
}

} // namespace
