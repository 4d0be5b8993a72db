/*
 * Builds a small logbook for tests: head rows in Log_Head, detail rows in the tables that point
 * back to them, and trend files on disk. A head row and its detail rows are tied by number, the
 * detail's RelNo being the head's SeqNo, while a trend file is tied to its head row by folder and
 * name through modTrendFile::Locate. fillStandard puts a fixed set together from the other
 * methods; insert and the two file writers also serve for adding single pieces.
 */
#include "support/SmallLogbook.h"

#include "logbook/TrendFile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

// The values bind by position, so a new column needs its place mark and its value at the same
// place in all three lists. A gas1MaxDate of 0 counts as not set, and the row's own date is stored
// instead.
bool SmallLogbook::insert(const HeadRow& r)
{
    return exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Types, Names, SerialNo, StationID, UserID, FolderID, "
                               "Dates, Last, Sampling, Dcount, Interval, Gas1Enable, Gas1Name, Gas1Unit, Gas1Full, "
                               "Gas1Point, Gas1Avr, Gas1Max, Gas1MaxDate, Gas1Warning, Gas1Alarm) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.seqNo,
                 r.types,
                 r.names,
                 r.serialNo,
                 r.stationId,
                 r.userId,
                 r.folderId,
                 LogDatabase::dateParam(r.dates),
                 LogDatabase::dateParam(r.last),
                 r.sampling,
                 r.dcount,
                 r.interval,
                 r.gas1Enable,
                 r.gas1Name,
                 r.gas1Unit,
                 r.gas1Full,
                 r.gas1Point,
                 r.gas1Avr,
                 r.gas1Max,
                 LogDatabase::dateParam(r.gas1MaxDate == 0 ? r.dates : r.gas1MaxDate),
                 r.gas1Warning,
                 r.gas1Alarm});
}

QString SmallLogbook::writeTrendFile(const QString& folderId, const QString& names, qint64 records, qint64 extraBytes,
                                     float recordValue361)
{
    // An empty path tells the caller that no place was found for the file or that it could not be
    // opened.
    const auto where = modTrendFile::Locate(dataFolder(), folderId, names);
    if (!where)
        return {};
    QDir().mkpath(where->folder);
    QFile file(where->filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // Zero-filled, so what the loop leaves alone in a record reads as 0, and extraBytes adds a
    // tail of zeros that is no whole record when it is smaller than RecordSize.
    QByteArray bytes(int(records * modTrendFile::RecordSize + extraBytes), '\0');
    for (qint64 n = 1; n <= records; ++n) {
        const qint64 at = (n - 1) * modTrendFile::RecordSize;
        // Records lie one second apart, n / 86400.0 being n seconds as a part of a day: record 361
        // is 6 minutes 1 second after the start date. That start is the same for every file,
        // whatever date its head row has.
        qToLittleEndian(date(2015, 7, 1) + n / 86400.0, bytes.data() + at);
        // Each record holds its own number, so one read from the wrong place shows. Only a file of
        // 361 records or more uses recordValue361.
        const float value = n == 361 ? recordValue361 : float(n);
        qToLittleEndian(value, bytes.data() + at + 8);
    }
    file.write(bytes);
    return where->filePath;
}

QString SmallLogbook::writeFile(const QString& folderId, const QString& fileName)
{
    // Only the folder of the result is used, so "x" never becomes a file name.
    const auto where = modTrendFile::Locate(dataFolder(), folderId, QStringLiteral("x"));
    QDir().mkpath(where->folder);
    const QString path = where->folder + QLatin1Char('/') + fileName;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("other");
    return path;
}

void SmallLogbook::fillStandard()
{
    // Rows 6 to 10 carry this mark in place of a month folder and get no trend file.
    const QString history = QStringLiteral("-----");
    auto row = [](qint64 seq, int types, const char* name, const char* serial, const char* station, QString folder,
                  double when) {
        HeadRow r;
        r.seqNo = seq;
        r.types = types;
        r.names = QString::fromLatin1(name);
        r.serialNo = QString::fromLatin1(serial);
        r.stationId = QString::fromLatin1(station);
        r.folderId = folder;
        r.dates = when;
        return r;
    };
    // SeqNo order is not date order: rows 3 and 4 are of July, rows 5 to 10 of June again.
    const HeadRow rows[] = {
        row(1, 1, "iv_A1_0601", "A1", "ST1", QStringLiteral("06/15"), date(2015, 6, 1, 8)),
        row(2, 9, "bh_A1_0602", "A1", "ST1", QStringLiteral("06/15"), date(2015, 6, 2, 8)),
        row(3, 2, "al_A1_0701", "A1", "ST1", QStringLiteral("07/15"), date(2015, 7, 1, 9)),
        row(4, 11, "ss_A1_0702", "A1", "ST2", QStringLiteral("07/15"), date(2015, 7, 2, 9)),
        row(5, 1, "iv_B2_0603", "B2", "ST1", QStringLiteral("06/15"), date(2015, 6, 3, 8)),
        row(6, 3, "ch_A1", "A1", "ST1", history, date(2015, 6, 4)),
        row(7, 10, "bt_A1", "A1", "ST1", history, date(2015, 6, 5)),
        row(8, 5, "ae_B2", "B2", "ST2", history, date(2015, 6, 6)),
        row(9, 6, "te_B2", "B2", "ST2", history, date(2015, 6, 7)),
        row(10, 7, "pe_A1", "A1", "ST1", history, date(2015, 6, 8)),
    };
    for (const HeadRow& r : rows)
        insert(r);
    // The second number is the head row's SeqNo: (3, 5) belongs to iv_B2_0603. Renumbering the
    // rows above means changing it here and in the inserts below.
    exec(QStringLiteral("INSERT INTO Interval_Data (SeqNo, RelNo) VALUES (1, 1), (2, 2), (3, 5)"));
    exec(QStringLiteral("INSERT INTO Interval_Event (SeqNo, RelNo) VALUES (1, 1), (2, 5)"));
    exec(QStringLiteral("INSERT INTO Alarm_Data (SeqNo, RelNo) VALUES (1, 3)"));
    exec(QStringLiteral("INSERT INTO SnapShot (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Full, Gas1Point, Gas1val) "
                        "VALUES (1, 4, '2015-07-02 09:00:00', 'CO', 'ppm', 500, 1, 12.5)"));
    exec(QStringLiteral("INSERT INTO cHistory (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Point, Gas1Before, "
                        "Gas1After) VALUES (1, 6, '2015-06-04 10:00:00', 'CO', 'ppm', 1, 0.5, 250)"));
    exec(QStringLiteral("INSERT INTO Bump (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Point, Gas1Before, Gas1After, "
                        "Gas1Judge) VALUES (1, 7, '2015-06-05 10:00:00', 'CO', 'ppm', 1, 48, 50, 2)"));
    exec(QStringLiteral("INSERT INTO Alarm_Event (SeqNo, RelNo, GasName, Alarm_Type, Dates) "
                        "VALUES (1, 8, 'CO', -104, '2015-06-06 10:00:00')"));
    exec(QStringLiteral("INSERT INTO Trouble_Event (SeqNo, RelNo, GasName, Alarm_Type, Dates) "
                        "VALUES (1, 9, 'Body', -132, '2015-06-07 10:00:00')"));
    exec(QStringLiteral("INSERT INTO Power_Event (SeqNo, RelNo, Dates, Power_Type) "
                        "VALUES (1, 10, '2015-06-08 10:00:00', 1)"));
    // These two tables are filled by serial number, without a RelNo, and B2 has no row in either.
    exec(QStringLiteral("INSERT INTO cLatestHist (SeqNo, SerialNo) VALUES (1, 'A1')"));
    exec(QStringLiteral("INSERT INTO cLatestBumpHist (SeqNo, SerialNo) VALUES (1, 'A1')"));
    writeTrendFile(QStringLiteral("06/15"), QStringLiteral("iv_A1_0601"), 20);
    writeTrendFile(QStringLiteral("06/15"), QStringLiteral("bh_A1_0602"), 20);
    // 400 records reach past number 361, so this file holds the 33.5; the files of 20 records do
    // not get that far.
    writeTrendFile(QStringLiteral("07/15"), QStringLiteral("al_A1_0701"), 400, 0, 33.5f);
    writeTrendFile(QStringLiteral("06/15"), QStringLiteral("iv_B2_0603"), 20);
}
