#pragma once
// A fresh log database in a temporary data root, made the way the program
// makes it, and a live instrument model to store records with.
#include "support/TempFolder.h"

#include "common/DatabaseFile.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"

#include <QFile>
#include <QVariantList>

#include <gtest/gtest.h>

class EventTestDatabase {
public:
    EventTestDatabase()
    {
        modMain::SetDataRoot(folder.path());
        path = modMain::DatabasePath();
        QString error;
        created = modMain::CreateDatabase(path, &error);
        EXPECT_TRUE(created) << error.toStdString();
        instrument.setRomNumber(4820);
        instrument.setUserID(QStringLiteral("LIVEUSER"));
        instrument.setStationID(QStringLiteral("LIVESTATION"));
        instrument.setSerialNo(QStringLiteral("LIVESERIAL"));
    }

    std::unique_ptr<LogDatabase> open() const { return LogDatabase::open(path); }

    // The rows of a query (empty Rows when it fails, which fails the test).
    Rows rows(const QString& sql, const QVariantList& params = {}) const
    {
        auto db = open();
        if (!db) {
            ADD_FAILURE() << "database does not open";
            return {};
        }
        QString error;
        auto r = db->query(sql, params, &error);
        if (!r) {
            ADD_FAILURE() << error.toStdString();
            return {};
        }
        return *r;
    }
    int count(const QString& table) const
    {
        Rows r = rows(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(table));
        return r.next() ? r.value(QStringLiteral("n")).toInt() : -1;
    }
    bool exec(const QString& sql, const QVariantList& params = {}) const
    {
        auto db = open();
        return db && db->exec(sql, params);
    }
    // Removes the database file: storing must then fail without creating it.
    void remove() const { QFile::remove(path); }

    TempFolder folder;
    QString path;
    bool created = false;
    clsInstrument instrument;
};
