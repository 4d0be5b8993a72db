#pragma once
// A log database made the way the program makes it, in a temporary data
// root, for the reports that read stored rows.
#include "support/SmallLogbook.h"

#include "platform/OleDate.h"

#include <gtest/gtest.h>

class PrintDatabase {
public:
    PrintDatabase() : path(logbook.path()), db(logbook.database())
    {
        EXPECT_TRUE(logbook.created()) << logbook.error().toStdString();
        EXPECT_TRUE(db);
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        QString error;
        ASSERT_TRUE(db->exec(sql, params, &error)) << error.toStdString();
    }

    // A Log_Head row of a kind with an identity.
    void head(qint64 seqNo, int kind, double date)
    {
        exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Names, Types, UserID, StationID, SerialNo, Dates, "
                            "Gas1Name, Gas1Full, Gas1Point, Gas1Unit, Gas1Enable) "
                            "VALUES (?, 'log', ?, 'USER-A', 'STATION-B', 'SERIAL-C', ?, 'CO', 500, 1, 'ppm', 1)"),
             {seqNo, kind, LogDatabase::dateParam(date)});
    }

    // An H2S alarm event of the log `relNo`.
    void alarmEvent(qint64 relNo, double date)
    {
        exec(QStringLiteral("INSERT INTO Alarm_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) "
                            "VALUES (1, ?, 0, 'H2S', -104, ?)"),
             {relNo, LogDatabase::dateParam(date)});
    }

    // A passed CO bump test (48 before, 50 after) of the log `relNo`.
    void bumpTest(qint64 relNo, double date)
    {
        exec(QStringLiteral("INSERT INTO Bump (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Point, Gas1Before, "
                            "Gas1After, Gas1Judge) VALUES (1, ?, ?, 'CO', 'ppm', 1, 48, 50, 2)"),
             {relNo, LogDatabase::dateParam(date)});
    }

    SmallLogbook logbook;
    QString path;
    LogDatabase* db;
};
