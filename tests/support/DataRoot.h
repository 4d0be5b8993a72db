#pragma once
// A data root for tests: the given folder becomes the data root and the start
// folder, with the data folder of the trend files and a fresh log database
// made the way the program makes it. The program-wide paths point back where
// they were when it goes.
#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "platform/LogDatabase.h"

#include <QDir>
#include <QString>

#include <memory>

class DataRoot {
public:
    explicit DataRoot(const QString& folder) : oldStart_(Globals::StartFolder)
    {
        modMain::SetDataRoot(folder);
        QDir().mkpath(modMain::DataFolder());
        ready_ = modMain::CreateDatabase(modMain::DatabasePath(), &error_);
        Globals::StartFolder = folder;
    }
    ~DataRoot()
    {
        modMain::SetDataRoot(QString());
        Globals::StartFolder = oldStart_;
    }
    DataRoot(const DataRoot&) = delete;
    DataRoot& operator=(const DataRoot&) = delete;

    // The database was made; error() says why not.
    bool ready() const { return ready_; }
    const QString& error() const { return error_; }

    static std::unique_ptr<LogDatabase> open() { return LogDatabase::open(modMain::DatabasePath()); }
    // Rows of a table; -1 when it cannot be counted.
    static qint64 count(const QString& table)
    {
        auto db = open();
        auto rows = db ? db->query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table) : std::nullopt;
        return rows && rows->next() ? rows->value(QStringLiteral("n")).toLongLong() : -1;
    }

private:
    QString oldStart_;
    QString error_;
    bool ready_ = false;
};
