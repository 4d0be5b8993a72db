#pragma once
// A fresh log database in a temporary data root, made the way the program
// makes it, and a live instrument model to store records with.
#include "support/SmallLogbook.h"

#include "model/clsInstrument.h"

#include <QFile>
#include <QVariantList>

#include <gtest/gtest.h>

class EventTestDatabase {
public:
    EventTestDatabase() : logbook({QString(), true, false}), path(logbook.path()), created(logbook.created())
    {
        EXPECT_TRUE(created) << logbook.error().toStdString();
        instrument.setRomNumber(4820);
        instrument.setUserID(QStringLiteral("LIVEUSER"));
        instrument.setStationID(QStringLiteral("LIVESTATION"));
        instrument.setSerialNo(QStringLiteral("LIVESERIAL"));
    }

    std::unique_ptr<LogDatabase> open() const { return logbook.open(); }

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

    SmallLogbook logbook;
    QString path;
    bool created = false;
    clsInstrument instrument;
};
