#pragma once
// A log database made the way the program makes it, for the tests that store
// a few logs of their own and read, print or delete them: in a temporary
// folder of its own or in a given data root, made the program's data root
// when asked. The data tree, deletion, the pages' queries, the reports, the
// records and the instrument's rows fill it each their own way; the standard
// fill is ten Log_Head rows (two serials, two stations, an empty user, two
// months, histories and events under "-----", one power event), their detail
// rows and trend files.
#include "support/TempFolder.h"

#include "common/DatabaseFile.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"

#include <QDir>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

struct HeadRow {
    qint64 seqNo = 0;
    int types = 1;
    QString names;
    QString serialNo;
    QString stationId;
    QString userId = QString(16, QLatin1Char('-'));
    QString folderId;
    double dates = 0;
    double last = OleDate::Empty;
    int sampling = 0;
    qint64 dcount = 0;
    qint64 interval = 10;
    bool gas1Enable = true;
    QString gas1Name = QStringLiteral("CO");
    QString gas1Unit = QStringLiteral("ppm");
    double gas1Full = 500;
    int gas1Point = 1;
    double gas1Avr = 12.5;
    double gas1Max = 40;
    double gas1MaxDate = 0;
    double gas1Warning = 25;
    double gas1Alarm = 50;
};

class SmallLogbook {
public:
    struct Place {
        QString root;             // empty: a temporary folder of its own
        bool programRoot = false; // the program's data root from now on
        bool dataFolder = false;  // with the (empty) folder of the trend files
    };

    SmallLogbook() : SmallLogbook(Place()) {}
    explicit SmallLogbook(const Place& place)
        : root_(place.root.isEmpty() ? folder_.path() : place.root)
        , path_(modMain::DatabasePathFor(root_))
    {
        if (place.programRoot)
            modMain::SetDataRoot(root_);
        if (place.dataFolder)
            QDir().mkpath(modMain::DataFolderFor(root_));
        created_ = modMain::CreateDatabase(path_, &error_);
    }
    SmallLogbook(const SmallLogbook&) = delete;
    SmallLogbook& operator=(const SmallLogbook&) = delete;

    // The database was made (error() says why not) and opens.
    bool isValid() { return database() != nullptr; }
    bool created() const { return created_; }
    const QString& error() const { return error_; }
    const QString& root() const { return root_; }
    const QString& path() const { return path_; }
    QString dataFolder() const { return modMain::DataFolderFor(root_); }

    // The connection the fixture keeps, opened at first use.
    LogDatabase* database()
    {
        if (!database_ && created_)
            database_ = LogDatabase::open(path_, &error_);
        return database_.get();
    }
    LogDatabase& db() { return *database(); }
    // A connection of its own, as the program opens one for each piece of work.
    std::unique_ptr<LogDatabase> open() const { return LogDatabase::open(path_); }

    bool exec(const QString& sql, const QVariantList& values = {}, QString* error = nullptr)
    {
        LogDatabase* d = database();
        return d && d->exec(sql, values, error);
    }
    // Rows of a table, with an optional condition; -1 when it cannot be counted.
    qint64 count(const QString& table, const QString& where = QString(), const QVariantList& values = {})
    {
        LogDatabase* d = database();
        QString sql = QStringLiteral("SELECT COUNT(*) AS N FROM ") + table;
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
        auto rows = d ? d->query(sql, values) : std::nullopt;
        return rows && rows->next() ? rows->value(QStringLiteral("N")).toLongLong() : -1;
    }

    bool insert(const HeadRow& row);
    // Writes `records` trend records (gas 1 = value of record n is n) to the
    // log's file; `extraBytes` more bytes make a cut last record.
    QString writeTrendFile(const QString& folderId, const QString& names, qint64 records, qint64 extraBytes = 0,
                           float recordValue361 = 0);
    // A file in the month folder that is no trend file of any stored log.
    QString writeFile(const QString& folderId, const QString& fileName);

    // The ten rows of the standard fill, with detail rows and trend files.
    void fillStandard();

    static double date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
    {
        return OleDate::make(year, month, day, hour, minute, second).value_or(0);
    }

private:
    TempFolder folder_;
    QString root_;
    QString path_;
    QString error_;
    bool created_ = false;
    std::unique_ptr<LogDatabase> database_;
};
