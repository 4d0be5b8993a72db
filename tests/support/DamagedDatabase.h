#pragma once
// A log database whose file the engine still opens but whose check fails:
// rows enough for several pages, then the header of the last page overwritten,
// as a disk fault or a half-written copy leaves it.
#include "platform/LogDatabase.h"

#include <QFile>
#include <QFileInfo>

inline bool DamageDatabase(const QString& path)
{
    {
        auto db = LogDatabase::open(path);
        if (!db)
            return false;
        Transaction transaction(*db);
        for (int i = 1; i <= 400; ++i) {
            if (!db->exec(QStringLiteral("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {i, 1, i, QStringLiteral("2015-06-23 10:20:30"), 1}))
                return false;
        }
        if (!transaction.commit())
            return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 pageSize = 4096;
    const qint64 pages = file.size() / pageSize;
    if (pages < 3)
        return false;
    return file.seek((pages - 1) * pageSize) && file.write(QByteArray(16, '\xFF')) == 16;
}
