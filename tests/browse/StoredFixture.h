/*
 * Puts one log of a chosen kind into the log database per call and hands back the SeqNo of its
 * head row, so that a test can look the log up. Interval and alarm logs write their trend file
 * first and then run the record's Update; histories and snapshots go through their records; event
 * logs are inserted as plain SQL rows. The helpers share no object and meet only in the database
 * and the trend folders, so the data root must be set and the database made before the first call.
 */
#pragma once
// A small stored fixture: one log of every kind the Log Browse page shows,
// stored through the records' own Update (trend samples in their trend
// files), or, for the event kinds whose records only store what the image
// gives, as rows of their tables.
#include "BrowseFixture.h"

#include "common/DatabaseFile.h"
#include "logbook/TrendFile.h"
#include "logbook/TrendStore.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"
#include "records/events/clsHistory.h"
#include "records/trend/clsSnapShot.h"

#include <gtest/gtest.h>

#include <map>

namespace StoredFixture {

using namespace BrowseFixture;

// Each call opens a connection of its own, and callers use the pointer unchecked, so the database
// file has to exist by then.
inline std::unique_ptr<LogDatabase> db()
{
    return LogDatabase::open(modMain::DatabasePath());
}

inline qint64 lastSeqNo()
{
    // MAX over an empty table still yields one row, holding NULL, which reads as 0; -1 therefore
    // stands for a failed query, not for an empty table.
    auto rows = db()->query(QStringLiteral("SELECT MAX(SeqNo) AS s FROM Log_Head"));
    return rows && rows->next() ? rows->value(QStringLiteral("s")).toLongLong() : -1;
}

// The ASSERT macros return from this helper only: after a failed open or close the caller still
// goes on to Update, with the failure already recorded.
inline void writeTrendFile(const QString& folderId, const QString& names, const std::vector<Sample>& samples)
{
    modTrendFile::CreateTrendFolders(modMain::DataFolder(), folderId);
    TrendFileWriter w;
    ASSERT_TRUE(w.open(TrendStore::trendFilePath(folderId, names), true));
    for (size_t i = 0; i < samples.size(); ++i) {
        // The sample supplies the first and last of the five channels; the three between hold
        // -101. Records are numbered from 1, so samples[0] becomes record 1.
        const std::array<float, 5> values{samples[i].value, -101, -101, -101, samples[i].channel4};
        w.writeRecord(qint64(i) + 1, at(samples[i].second), values);
    }
    ASSERT_TRUE(w.close());
}

// An interval trend with an end date, its samples in its trend file.
inline qint64 storeInterval(const clsInstrument& model, const std::vector<Sample>& samples,
                            const std::vector<Event>& events, const Gas& gas, const QString& names, double last)
{
    auto r = interval({}, events, gas);
    r->setGasBaseInfo(BaseInfoIndex::Names, names);
    r->setInstrument(&model);
    // The folder is fixed and the names choose the file, so two logs stored under the same names
    // address the same trend file.
    writeTrendFile(QStringLiteral("06/15"), names, samples);
    EXPECT_TRUE(r->Update());
    // Update reports only success, so the number is read back as the highest SeqNo; nothing else
    // may add a head row in between.
    const qint64 seqNo = lastSeqNo();
    EXPECT_TRUE(
        db()->exec(QStringLiteral("UPDATE Log_Head SET Last=? WHERE SeqNo=?"), {LogDatabase::dateParam(last), seqNo}));
    return seqNo;
}

inline qint64 storeAlarm(const clsInstrument& model, const std::vector<float>& values, const Gas& gas, double moment,
                         const QString& names)
{
    auto r = alarm({}, gas);
    r->setGasBaseInfo(BaseInfoIndex::Names, names);
    // The moment dates the head only; the sample times come from at() and do not follow it.
    r->setGasBaseInfo(BaseInfoIndex::Dates, moment);
    r->setInstrument(&model);
    std::vector<Sample> samples;
    // Values lie 5 seconds apart: three of them fall at seconds 0, 5 and 10.
    for (size_t i = 0; i < values.size(); ++i)
        samples.push_back({int(i) * 5, values[i]});
    writeTrendFile(QStringLiteral("06/15"), names, samples);
    EXPECT_TRUE(r->Update());
    return lastSeqNo();
}

inline qint64 storeHistory(const clsInstrument& model, bool bump)
{
    clsHistory r;
    setIdentity(r, QStringLiteral("History"));
    // Sampling decides the kind stored: 1 gives head type 10 and 0 gives type 3, the types
    // searched for after the update.
    r.setGasBaseInfo(BaseInfoIndex::Sampling, bump ? 1 : 0);
    Gas gas;
    gas.point = 1;
    setGas(r, gas);
    r.setInstrument(&model);
    r.setDcount(2);
    // Entry 0 is one day in, with 12.5 before, 50 after and judge 2; entry 1 is two days in, with
    // -131 before, 51 after and judge 1.
    for (int i = 0; i < 2; ++i) {
        r.setDates(i, at(86400 * (i + 1)));
        r.setGasName(0, i, QStringLiteral("CO"));
        r.setBefore(0, i, i == 0 ? 12.5f : -131.0f);
        r.setAfter(0, i, 50.0f + float(i));
        r.setJudge(0, i, float(2 - i));
    }
    EXPECT_TRUE(r.HistoryUpdate());
    // The head is found by type, not by highest number, so the database should hold no other log
    // of this type.
    auto rows = db()->query(QStringLiteral("SELECT SeqNo FROM Log_Head WHERE Types=?"), {bump ? 10 : 3});
    const qint64 seqNo = rows && rows->next() ? rows->value(0).toLongLong() : -1;
    // The head row is dated with the download; the fixture keeps one date.
    EXPECT_TRUE(db()->exec(QStringLiteral("UPDATE Log_Head SET Dates=? WHERE SeqNo=?"),
                           {LogDatabase::dateParam(at(2 * 86400 + 60)), seqNo}));
    return seqNo;
}

inline qint64 storeSnapshot(const clsInstrument& model)
{
    clsSnapShot r;
    setIdentity(r, QStringLiteral("ss23102000_SN00000001"));
    setGas(r, Gas{});
    r.setGasValue(0, 30.0f);
    r.setGasEvent(0, 0, 0x03); // warning and alarm bits: alarm
    r.setInstrument(&model);
    EXPECT_TRUE(r.Update());
    return lastSeqNo();
}

// Event logs: a head row and detail rows (newest first when read).
inline qint64 storeEvents(int kind, bool withSensorTable = false)
{
    auto d = db();
    // The head's number is drawn first because each detail row carries it in RelNo.
    const qint64 seqNo = *d->nextSeqNo(QStringLiteral("Log_Head"));
    EXPECT_TRUE(d->exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Names, Types, Dates, SerialNo, StationID, UserID) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {seqNo, QStringLiteral("Events"), kind, LogDatabase::dateParam(Start),
                         QStringLiteral("SN00000001"), QStringLiteral("ST01"), QStringLiteral("USER01")}));
    if (kind == 5 || kind == 6) {
        const QString table = kind == 5 ? QStringLiteral("Alarm_Event") : QStringLiteral("Trouble_Event");
        // Seconds and codes, inserted oldest first. For kind 6 the row at second 60 is named Body
        // instead of the gas.
        const std::vector<std::pair<int, int>> events{{0, -104}, {60, -193}, {120, -101}};
        for (const auto& [second, code] : events) {
            EXPECT_TRUE(d->exec(QStringLiteral("INSERT INTO %1 (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) "
                                               "VALUES (?, ?, ?, ?, ?, ?)")
                                    .arg(table),
                                {*d->nextSeqNo(table), seqNo, 1,
                                 kind == 6 && second == 60 ? QStringLiteral("Body") : QStringLiteral("CO(500ppm)"),
                                 code, LogDatabase::dateParam(at(second))}));
        }
    } else if (kind == 7) {
        // The SeqNo values 1 and 2 are fixed, so this branch can run once per database; a second
        // run would collide on the key.
        EXPECT_TRUE(d->exec(
            QStringLiteral("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) VALUES (1, ?, 1, ?, 1)"),
            {seqNo, LogDatabase::dateParam(at(0))}));
        EXPECT_TRUE(
            d->exec(QStringLiteral(
                        "INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) VALUES (2, ?, 2, ?, NULL)"),
                    {seqNo, LogDatabase::dateParam(at(60))}));
    } else if (kind == 8 && withSensorTable) {
        // The program's schema does not create this table itself, so the fixture does. A second
        // CREATE in the same database would fail.
        EXPECT_TRUE(
            d->exec(QStringLiteral("CREATE TABLE SensorHistory (SeqNo INTEGER, RelNo INTEGER, SensorNo INTEGER, "
                                   "GasName TEXT, FullScale REAL, Dates TEXT)")));
        EXPECT_TRUE(d->exec(QStringLiteral("INSERT INTO SensorHistory VALUES (1, ?, 3, 'CO', 500, ?)"),
                            {seqNo, OleDate::toSqlText(at(0))}));
        EXPECT_TRUE(d->exec(QStringLiteral("INSERT INTO SensorHistory VALUES (2, ?, NULL, NULL, NULL, ?)"),
                            {seqNo, OleDate::toSqlText(at(60))}));
    }
    return seqNo;
}

} // namespace StoredFixture
