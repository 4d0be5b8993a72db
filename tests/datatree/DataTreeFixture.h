#pragma once
// A small stored-data fixture: a database of ten Log_Head rows (two serials,
// two stations, an empty user, two months, histories and events under
// "-----", one power event), their detail rows and trend files, in a data
// root of its own. Tests of the tree, list, grids and deletion read it.
#include "support/TempFolder.h"

#include "common/DatabaseFile.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <ostream>

class KeyedTreeWidget;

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

class DataStore {
public:
    // A data root of its own, or the given one (a window's start folder)
    // whose database exists already.
    explicit DataStore(const QString& root = QString());
    bool isValid() const { return database_ != nullptr; }
    LogDatabase& db() { return *database_; }
    QString root() const { return root_; }
    QString dataFolder() const { return modMain::DataFolderFor(root_); }

    bool insert(const HeadRow& row);
    bool exec(const QString& sql, const QVariantList& values = {});
    qint64 count(const QString& table, const QString& where = QString(), const QVariantList& values = {});
    // Writes `records` trend records (gas 1 = value of record n is n) to the
    // log's file; `extraBytes` more bytes make a cut last record.
    QString writeTrendFile(const QString& folderId, const QString& names, qint64 records, qint64 extraBytes = 0,
                           float recordValue361 = 0);
    // A file in the month folder that is no trend file of any stored log.
    QString writeFile(const QString& folderId, const QString& fileName);

    // The ten rows of the fixture, with detail rows and trend files.
    void fillStandard();

    static double date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
    {
        return OleDate::make(year, month, day, hour, minute, second).value_or(0);
    }

private:
    TempFolder folder_;
    QString root_;
    std::unique_ptr<LogDatabase> database_;
};

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// One line per node in tree order: two blanks per level, the text, " (" the
// letter ")".
QStringList Outline(const KeyedTreeWidget& tree);
