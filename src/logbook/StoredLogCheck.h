#pragma once
// Reading back what a download stored, before the instrument's memory is
// erased: every log a store reported stored (or found stored already) must
// have its head row in the log database, found by its identity and kind (and
// its start, for a trend log), a trend log its trend file with at least the
// samples read, and the head every detail row that the image gave the log:
// at least as many rows in each of its kind's tables as the image held, and
// each event and history row by its own key. A trigger, another program, a
// clause of a table or a lost write could leave a store's success without
// its rows; the erase would then lose them.
#include "logbook/LogKind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A row of an event or history log as the image gave it: its moment, and
// for an alarm or trouble event its gas and code too.
struct StoredMoment {
    double dates = 0.0;
    int gasNo = 0;
    int alarmType = 0;
};

// Filled by the names of its fields (designated initializers): nine fields of
// like types given by position are easily given in the wrong order.
struct StoredLogKey {
    LogKind types = KindNone;
    // The start of a trend log; none for the event and history logs, whose
    // one head row per identity and kind is dated with the last download.
    std::optional<double> dates;
    // Identity as stored (through modMain::BlankToDashes).
    QString userID;
    QString stationID;
    QString serialNo;
    // The log's name, for the message.
    QString names;
    // Samples its trend file must hold at least; 0 for a log without one.
    qint64 samples = 0;
    // Rows its head must hold at least in each of its kind's detail tables,
    // in the order of LogKinds::DetailTables: a trend log's samples and
    // events, a snapshot's reading.
    std::vector<qint64> detailRows;
    // The rows of an event or history log, each of which its head must hold
    // in its kind's detail table (the same row given twice is one row).
    std::vector<StoredMoment> moments;
    // What a trend log or snapshot holds as the copy gave it (StoredContent):
    // its head and detail rows, and its samples; empty where nothing is
    // compared (an event or history log, whose one head gathers the rows of
    // every download).
    QByteArray content;
    QByteArray samplesContent;
    // Found stored already, and what is on file is not what the copy gave.
    bool differsOnFile = false;
};

namespace StoredLogCheck {

// The moments of an event or history log's `count` rows, row i's given by
// `momentOf(i)`: what the read-back looks for.
template <class MomentOf>
std::vector<StoredMoment> Moments(int count, MomentOf momentOf)
{
    std::vector<StoredMoment> moments;
    moments.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        moments.push_back(momentOf(i));
    return moments;
}

// The logs of `keys` that the database at `path` and the data folder do not
// hold, one text each (the log and what is missing); empty when all are
// there. nullopt, with the reason, when the database could not be read.
std::optional<QStringList> Missing(const QString& path, const std::vector<StoredLogKey>& keys, QString* error);

// The logs of `keys` whose head, detail rows or trend values on file are not
// what their copy gave (StoredLogKey::content, samplesContent): stored earlier
// from a wrong copy, by an older version, or changed since. A log not found at
// all is Missing's, not counted here. nullopt, with the reason, when the
// database could not be read.
std::optional<std::vector<StoredLogKey>> Differing(const QString& path, const std::vector<StoredLogKey>& keys,
                                                   QString* error);

} // namespace StoredLogCheck
