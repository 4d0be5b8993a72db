#pragma once
// Reading back what a download stored, before the instrument's memory is
// erased: every log a store reported stored (or found stored already) must
// have its head row in the log database, found by its identity and kind (and
// its start, for a trend log), and a trend log its trend file with at least
// the samples read. A trigger, another program or a lost write could leave a
// store's success without its rows; the erase would then lose the log.
#include "logbook/LogKind.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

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
};

namespace StoredLogCheck {

// The logs of `keys` that the database at `path` and the data folder do not
// hold, one text each (the log and what is missing); empty when all are
// there. nullopt, with the reason, when the database could not be read.
std::optional<QStringList> Missing(const QString& path, const std::vector<StoredLogKey>& keys, QString* error);

} // namespace StoredLogCheck
