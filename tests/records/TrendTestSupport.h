#pragma once
// A data root for trend-record tests: a temporary folder holding the log
// database, the data folder of the trend files and the start folder (serial
// log, raw exports). The program-wide paths point into it while it lives.
#include "support/DataRoot.h"
#include "support/TempFolder.h"

#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <memory>

class TrendDataRoot {
public:
    TrendDataRoot() : root_(folder_.path()) { instrument_.setRomNumber(4820); }
    ~TrendDataRoot()
    {
        Globals::CondensedSwitch = false;
        Globals::RawExportSwitch = false;
    }

    QString path() const { return folder_.path(); }
    QString file(const QString& name) const { return folder_.file(name); }
    const clsInstrument* instrument() const { return &instrument_; }

    std::unique_ptr<LogDatabase> db() const { return LogDatabase::open(modMain::DatabasePath()); }
    qint64 count(const QString& table) const
    {
        auto rows = db()->query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
        return rows && rows->next() ? rows->value(QStringLiteral("n")).toLongLong() : -1;
    }
    // Files (not folders) under the data folder, relative to it.
    QStringList trendFiles() const
    {
        QStringList found;
        const QDir root(modMain::DataFolder());
        QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << root.relativeFilePath(it.next());
        found.sort();
        return found;
    }

private:
    TempFolder folder_;
    DataRoot root_;
    clsInstrument instrument_;
};
